// What the server's rules need of the design data: item kinds, enchant prices, quest chains, stage and
// rebirth rewards, special contents, the shop catalogue and the tuning lists. Filled from the compiled
// design tables, or by hand in tests; an empty catalogue still serves a consistent (if bare) game.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace server {

// The design data's enumerations, by value.
namespace design {
inline constexpr int kItemCash = 1, kItemAds = 2, kItemGoods = 3, kItemCharacter = 4, kItemSpaceShip = 5,
                     kItemWeapon = 6, kItemRandomBox = 7, kItemArtifact = 8;
inline constexpr int kGoodsGem = 1, kGoodsCoin = 2, kGoodsRebirthPoint = 3;
inline constexpr int kWeaponNormal = 0, kWeaponUser = 1, kWeaponAuto = 2;       // detail type
inline constexpr int kSizeNone = 0, kSizeSmall = 1, kSizeMedium = 2, kSizeLarge = 3;  // size class
inline constexpr int kScGoldExchange = 1, kScAdsBuff = 2, kScGetGem = 3, kScInitSkillCoolTime = 4;
inline constexpr int kShopGem = 1, kShopCharacter = 2, kShopSpaceShip = 3, kShopRandomBox = 4;
}  // namespace design

struct EnchantStep {
  int level = 0;
  int paymentItem = 0;
  double paymentCount = 0;
};

struct GachaEntry {
  int item = 0;
  int weight = 0;
};

struct CatalogItem {
  int index = 0;
  int itemType = 0;      // design::kItem*
  int goodsType = 0;     // design::kGoods* for goods
  int weaponDetail = 0;  // design::kWeapon* for weapons
  int weaponSize = 0;    // design::kSize* for weapons
  int grade = 0;         // weapon or artifact grade, 0 (D) to 4 (S)
  std::vector<EnchantStep> enchant;  // characters, spaceships, weapons: one step per level
  int boxDraws = 0;                  // random boxes: draws per opening
  std::vector<GachaEntry> gacha;     // random boxes: weighted entries, in link order
};

struct QuestStep {
  int index = 0;
  int next = 0;  // 0: last quest of its chain
  double target = 0;
  int rewardItem = 0;
  double rewardCount = 0;
};

struct QuestChain {
  int index = 0;
  int firstQuest = 0;
};

struct RebirthRow {
  int rebirthCount = 0;
  int minLevel = 0;
  int bonusPoints = 0;
  int rewardItem = 0;
};

struct SpecialContent {
  int index = 0;
  int type = 0;  // design::kSc*
  float coolTime = 0;
  int getItem = 0;
  int getCount = 0;
  int paymentCount = 0;
};

struct StageReward {
  int level = 0;  // first stage level that pays the item
  int step = 0;   // then every step levels (0: that level alone)
  int item = 0;
};

// One offer of the shop catalogue; its keys are the ones the client reads.
struct ShopRow {
  int id = 0;
  int buyItem = 0;
  int buyCount = 0;
  int bonusItem = 0;
  int bonusCount = 0;
  int paymentItem = 0;
  float price = 0;
  int limit = 0;  // purchases per player, 0 for no limit
  int category = 0;
  int tag = 0;
  int market = 0;
  std::string marketProductId;
  std::string imageName;
  std::string description;
  std::string viewName;
};

struct RankBracket {
  int rankMin = 0;
  int rankMax = 0;
  int item1 = 0;
  int count1 = 0;
  int item2 = 0;
  int count2 = 0;
};

struct Catalog {
  std::map<int, CatalogItem> items;  // group Item, by index

  // The new player (the Player row named by "InGameFirstPlayerIndex" and its base links).
  int playerIndex = 0;
  int baseCharacter = 0, baseSpaceShip = 0, baseUserWeapon = 0;
  int baseSmallWeapon = 0, baseMediumWeapon = 0, baseLargeWeapon = 0;
  std::vector<int> skills;  // every Skill row
  std::vector<QuestChain> questChains;
  std::map<int, QuestStep> quests;

  std::vector<RebirthRow> rebirths;  // table order
  std::vector<SpecialContent> specialContents;
  std::vector<StageReward> stageRewards;
  std::vector<ShopRow> shop;
  std::vector<RankBracket> rankBrackets;

  // Tuning constants.
  std::vector<int> artifactBuyCost;  // "InGameArtifactBuyCost"
  int artifactBuyCostGap = 0;        // "InGameArtifactBuyCostGap"
  std::vector<int> artifactLevelUpCost;  // "InGameArtifactLevelUpCost", per grade
  std::vector<int> rebirthStage;         // "InGameRebirthStage"
  std::vector<float> rebirthPointAddRate;  // "InGameRebirthPointAddRate"
  int rebirthMinPoint = 0;                 // "InGameRebirthMinPoint"
  std::vector<int> disassembleGem;         // "InGameWeaponDisassembleGem", per grade
  double showAdsCoolTime = 0;              // "InGameShowAdsCoolTime", seconds

  const CatalogItem* Item(int index) const;
  // The design index of the Goods row of a goods kind, 0 without one.
  int GoodsIndex(int goodsType) const;
  const QuestStep* Quest(int index) const;
  const SpecialContent* Special(int index) const;
  const ShopRow* Shop(int id) const;
  // The rebirth row for a rebirth count: the first with that count, else the last row; none when empty.
  const RebirthRow* Rebirth(int rebirthCount) const;
  // Rebirth points for reaching a stage, as the client shows them.
  double RebirthPoint(int stage) const;
  // Price in rebirth points of the next artifact when n are owned.
  int ArtifactBuyCost(int owned) const;
  // The item a stage clear pays at that level, 0 for none.
  int StageRewardItem(int stageLevel) const;
  // Every artifact row, by index.
  std::vector<int> Artifacts() const;
};

}  // namespace server
