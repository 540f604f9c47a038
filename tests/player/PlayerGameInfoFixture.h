// A small design data for the player state, the skills, the quests and the balance formulas, made in
// memory and loaded through the table library, with an engine on a simulated clock and a scripted random
// source; and recording fakes of the services the player state reaches.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "DesignFixture.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "player/GlobalFunction.h"
#include "player/CEventInfo.h"
#include "player/PlayerGameInfoLinks.h"
#include "support/ScriptedRandom.h"
#include "ui/UIFunction.h"

namespace statetest {

using AT = CommDefine::AbilityType;
using QT = CommDefine::QuestType;
using ST = CommDefine::SkillType;

// Indexes of the fixture.
enum : int32_t {
  // Items of every kind have different indexes, because one lookup by index serves them all. Rows
  // of other tables may repeat a number: 1 is the gem, the player row, the laser and the first
  // quest chain.
  kGem = 1, kGold = 2, kRebirth = 3,
  kPilot = 101, kPilot2 = 102, kShip = 201, kShip2 = 202,
  kUserGun = 301, kUserGun2 = 302,
  kSmallBase = 311, kMediumBase = 312, kLargeBase = 313, kSmallGun = 314, kNormalGun = 320,
  kRelic = 401, kRelic2 = 402,
  kBox = 4001, kBoxZeroFirst = 4002,
  kPlayerRow = 1,
  kLaser = 1, kVolley = 2, kHeal = 3, kDamageUp = 4, kFireBomb = 5,
  kFireItem = 901, kElectricItem = 903,
  // Stage levels above this number start again at the first row, so level 60 is played on row 10.
  kStages = 50,
  kKillChain = 1, kStageChain = 2, kCollectChain = 3, kBossChain = 4, kEnchantChain = 5, kLevelChain = 6,
  kSlotChain = 7,
};

// Builds the rows and links them by pointer. The base class owns the rows of the main file and
// this class owns the texts. The order is Build, then changes by the test, then Load: a row
// changed after Load no longer reaches the loaded tables.
class StateDesign : public playertest::DesignData {
 public:
  // Numbers the rows by itself and remembers the latest row for each name, so that a test can find
  // a key again and change it before loading.
  rtDataKeyValue& Key(const std::string& key, float number, const std::string& text = "") {
    auto& k = Add<rtDataKeyValue>(++m_nextKey);
    k.m_strKey = key;
    k.m_fValue = number;
    k.m_strValue = text;
    m_keys[key] = &k;
    return k;
  }
  // The count check matters: operator[] alone would add an empty entry for an unknown name.
  rtDataKeyValue* FindKey(const std::string& key) { return m_keys.count(key) ? m_keys[key] : nullptr; }

  // Shortcut for an enchant row with a single ability and a single value.
  template <class E>
  E& EnchantLevel(int32_t index, int level, AT kind, float value) {
    return Enchant<E>(index, level, {kind}, {value});
  }

  // Makes a weapon with enchant rows for levels 0 to 3. The row index packs weapon and level:
  // weapon 311 at level 2 gets 30000 + 3110 + 2 = 33112 and the value 0.2. With one digit for the
  // level, two weapons cannot collide. The grade is B until the caller changes it through the
  // returned reference.
  rtDataWeapon& Weapon(int32_t index, CommDefine::WeaponDetailType detail, CommDefine::WeaponType size) {
    auto& w = Add<rtDataWeapon>(index);
    w.m_eItemType = CommDefine::ItemType::IT_Weapon;
    w.m_eWeaponDetailType = detail;
    w.m_eWeaponType = size;
    w.m_eWeaponGrade = CommDefine::WeaponGrade::WG_B;
    for (int level = 0; level <= 3; ++level) {
      auto& e = EnchantLevel<rtDataWeaponEnchant>(30000 + index * 10 + level, level, AT::AT_AllDamage, 0.1f * level);
      w.listWeaponEnchant.AppendLinkData(e.Index, &e);
    }
    return w;
  }

  // The reward item is not linked here; Chain does that.
  rtDataQuest& Quest(int32_t index, QT kind, double target, int param = 0) {
    auto& q = Add<rtDataQuest>(index);
    q.m_eQuestType = kind;
    q.m_dConditionCount = target;
    q.m_nConditionParam = param;
    q.m_dRewardCount = 10;
    q.m_strViewDescription = "$strKey_Quest_" + std::to_string(index);
    return q;
  }

  // A chain of quests of one kind with the targets, indexes chain*10+1, +2, ...
  rtDataQuestList& Chain(int32_t chain, QT kind, std::vector<double> targets, int param = 0) {
    // Example: chain 1 with targets 100, 500 and 1000 makes quests 11, 12 and 13. An eleventh
    // target would get 1 * 10 + 11 = 21, which is the first quest of chain 2.
    auto& list = Add<rtDataQuestList>(chain);
    list.m_strViewDescription = "Reach {0}";
    rtDataQuest* before = nullptr;
    for (size_t i = 0; i < targets.size(); ++i) {
      auto& q = Quest(chain * 10 + static_cast<int32_t>(i) + 1, kind, targets[i], param);
      // Needs the gold row, so Build must have made the goods before the first chain.
      q.linkQuestRewardItem.AppendLinkData(kGold, m_gold);
      // The list links only the first quest and each quest links its successor. The last one has
      // no link, which marks the end of the chain.
      if (before) before->linkNextQuest.AppendLinkData(q.Index, &q);
      else list.linkFirstQuest.AppendLinkData(q.Index, &q);
      before = &q;
    }
    return list;
  }

  // Makes one level row per cool time, and the ability value grows with the level. The laser's
  // {30, 12.5} with value 2 gives row 101 (level 1, limit 10, damage 2) and row 102 (level 2,
  // limit 20, damage 4). An empty list makes a skill without levels.
  rtDataSkill& Skill(int32_t index, ST kind, std::vector<float> coolTimes, AT ability, float value) {
    auto& s = Add<rtDataSkill>(index);
    s.m_eSkillType = kind;
    s.m_strViewDescription = "$strKey_Skill_" + std::to_string(index);
    for (size_t i = 0; i < coolTimes.size(); ++i) {
      auto& l = Add<rtDataSkillLevel>(index * 100 + static_cast<int32_t>(i) + 1);
      l.m_nLevel = static_cast<int32_t>(i) + 1;
      l.m_nLevelLimit = 10 * (static_cast<int32_t>(i) + 1);
      l.m_fCoolTime = coolTimes[i];
      l.m_fSkillTime = 5.0f;
      l.m_arrayAbilityType = {ability};
      l.m_arrayAbilityValue = {value * static_cast<float>(i + 1)};
      s.listSkillLevel.AppendLinkData(l.Index, &l);
    }
    return s;
  }

  // The order follows the links: goods before boxes and chains, weapons and skills before the
  // player row, because a link needs the finished row. Meant to run once per object, since a
  // second run would add every row again.
  void Build() {
    auto goods = [&](int32_t index, CommDefine::GoodsType kind) -> rtDataGoods& {
      auto& g = Add<rtDataGoods>(index);
      g.m_eItemType = CommDefine::ItemType::IT_Goods;
      g.m_eGoodsType = kind;
      return g;
    };
    goods(kGem, CommDefine::GoodsType::GT_Gem);
    m_gold = &goods(kGold, CommDefine::GoodsType::GT_Coin);
    goods(kRebirth, CommDefine::GoodsType::GT_RebirthPoint);

    for (int32_t index : {kPilot, kPilot2}) {
      auto& c = Add<rtDataCharacter>(index);
      c.m_eItemType = CommDefine::ItemType::IT_Character;
      for (int level = 0; level <= 2; ++level) {
        // Levels 0 to 2 are worth 0, 0.5 and 1.0. The index packs the level as for weapons: pilot
        // 101 at level 1 is row 11011.
        auto& e = EnchantLevel<rtDataCharacterEnchant>(10000 + index * 10 + level, level, AT::AT_UserDamage,
                                                       0.5f * level);
        c.listCharacterEnchant.AppendLinkData(e.Index, &e);
      }
    }
    for (int32_t index : {kShip, kShip2}) {
      auto& s = Add<rtDataSpaceShip>(index);
      s.m_eItemType = CommDefine::ItemType::IT_SpaceShip;
      for (int level = 0; level <= 2; ++level) {
        // Levels 0 to 2 are worth 0, 0.25 and 0.5; ship 201 at level 2 is row 22012.
        auto& e = EnchantLevel<rtDataSpaceShipEnchant>(20000 + index * 10 + level, level, AT::AT_SpaeceShipHPUp,
                                                       0.25f * level);
        s.listSpaceShipEnchant.AppendLinkData(e.Index, &e);
      }
    }
    using WDT = CommDefine::WeaponDetailType;
    using WT = CommDefine::WeaponType;
    auto& user = Weapon(kUserGun, WDT::WDT_User, WT::WT_None);
    Weapon(kUserGun2, WDT::WDT_User, WT::WT_None);
    auto& small = Weapon(kSmallBase, WDT::WDT_Auto, WT::WT_Small);
    auto& medium = Weapon(kMediumBase, WDT::WDT_Auto, WT::WT_Medium);
    auto& large = Weapon(kLargeBase, WDT::WDT_Auto, WT::WT_Larger);
    // Of the same size as the small base weapon but of another grade, so tests can tell a base
    // weapon from a found one.
    Weapon(kSmallGun, WDT::WDT_Auto, WT::WT_Small).m_eWeaponGrade = CommDefine::WeaponGrade::WG_S;
    Weapon(kNormalGun, WDT::WDT_Normal, WT::WT_Small);

    for (int32_t index : {kRelic, kRelic2}) {
      auto& a = Add<rtDataArtifact>(index);
      a.m_eItemType = CommDefine::ItemType::IT_Artifact;
      // No enchant rows: an artifact's values are scaled by its level instead.
      a.m_arrayAbilityType = {AT::AT_GetGold};
      a.m_arrayAbilityValue = {0.1f};
    }

    // Random boxes: weights 1 and 1 (gem, gold); 0, 3 and 1 (gem, gold, rebirth point).
    auto box = [&](int32_t index, std::vector<std::pair<int, const rtDataItem*>> rows) {
      auto& b = Add<rtDataRandomBox>(index);
      b.m_eItemType = CommDefine::ItemType::IT_RandomBox;
      b.m_nItemCount = 3;
      for (size_t i = 0; i < rows.size(); ++i) {
        // Rows are numbered from the box: box 4002 gets 40020, 40021 and 40022, which leaves room
        // for ten rows per box.
        auto& g = Add<rtDataGacha>(index * 10 + static_cast<int32_t>(i));
        g.m_nGachaValue = rows[i].first;
        g.linkGachaItem.AppendLinkData(rows[i].second->Index, rows[i].second);
        b.linkGacha.AppendLinkData(g.Index, &g);
      }
    };
    const rtDataItem* gem = Row<rtDataGoods>(kGem);
    const rtDataItem* rebirth = Row<rtDataGoods>(kRebirth);
    box(kBox, {{1, gem}, {1, m_gold}});
    // The weight of 0 stands first on purpose, as the edge case of a weighted draw; the weights
    // add up to 4.
    box(kBoxZeroFirst, {{0, gem}, {3, m_gold}, {1, rebirth}});

    auto& laser = Skill(kLaser, ST::ST_Laser, {30.0f, 12.5f}, AT::AT_UserDamage, 2.0f);
    auto& volley = Skill(kVolley, ST::ST_VolleyFire, {20.0f, 18.0f}, AT::AT_AllDamage, 0.5f);
    auto& heal = Skill(kHeal, ST::ST_Heal, {40.0f}, AT::AT_Heal, 0.3f);
    auto& damage = Skill(kDamageUp, ST::ST_DamageUp, {25.0f}, AT::AT_AllDamage, 1.5f);
    // Has no level rows and is not linked to the player. It is reached through the special items
    // below.
    auto& bomb = Skill(kFireBomb, ST::ST_FireBomb, {}, AT::AT_None, 0);
    for (auto [index, kind, value] : {std::tuple{kFireItem, CommDefine::SpecialItemType::SIT_Fire, 4},
                                      std::tuple{kElectricItem, CommDefine::SpecialItemType::SIT_Electric, 3}}) {
      auto& item = Add<rtDataSpecialItem>(index);
      item.m_eSpecialItemType = kind;
      item.m_nItemValue = value;
      item.m_fDamageRate = 1.5f;
      item.linkSkill.AppendLinkData(bomb.Index, &bomb);
    }

    auto& player = Add<rtDataPlayer>(kPlayerRow);
    player.linkBaseWeapon.AppendLinkData(user.Index, &user);
    player.linkBaseSmallWeapon.AppendLinkData(small.Index, &small);
    player.linkBaseMediumWeapon.AppendLinkData(medium.Index, &medium);
    player.linkBaseLargeWeapon.AppendLinkData(large.Index, &large);
    // The order of these links is the order of the player's skill list. The fire bomb is left out.
    for (rtDataSkill* s : {&laser, &volley, &heal, &damage}) player.linkActiveSkill.AppendLinkData(s->Index, s);

    // Rows run from 1 without a gap, so a level can be mapped to a row by counting.
    for (int32_t i = 1; i <= kStages; ++i) Add<rtDataStage>(i);

    // Slots 0..6: initial attack 10, initial price 1000 (slot 6: 0.5); three slot skills at levels 1, 5, 10.
    for (int32_t pos = 0; pos <= 6; ++pos) {
      // The row index is the position plus one, while the unique number is the position itself;
      // the two must not be mixed up.
      auto& slot = Add<rtDataAutoWeaponSlot>(pos + 1);
      slot.m_nSlotUniqueNumber = pos;
      slot.m_dInitAttackValue = 10;
      slot.m_dInitLevelUpCost = pos == 6 ? 0.5 : 1000;
      for (int k = 0; k < 3; ++k) {
        // Slot 6 gets the rows 160 to 162. The active levels come out as 1 for k = 0, then 1 * 5 =
        // 5 and 2 * 5 = 10.
        auto& ability = Add<rtDataAutoWeaponSlotAbility>(100 + pos * 10 + k);
        ability.m_nActiveLevel = k == 0 ? 1 : k * 5;
        slot.listSlotAbility.AppendLinkData(ability.Index, &ability);
      }
    }

    for (int32_t count : {0, 1, 2}) {
      // Here too the index is one above the value: rebirth count 0 is row 1.
      auto& r = Add<rtDataRebirth>(count + 1);
      r.m_nRebirthCount = count;
    }

    Chain(kKillChain, QT::QT_Monster, {100, 500, 1000});
    Chain(kStageChain, QT::QT_StageClear, {30, 60});
    Chain(kCollectChain, QT::QT_ItemCollection, {2500});
    // A monster quest like the first chain, but with the condition parameter 1, so that the two
    // can be told apart.
    Chain(kBossChain, QT::QT_Monster, {3}, 1);
    Chain(kEnchantChain, QT::QT_ItemEnchant, {1, 2});
    Chain(kLevelChain, QT::QT_UserLevel, {1});
    Chain(kSlotChain, QT::QT_WeaponLevel, {1});

    // A key holds either a number or a text. Lists are written as text in brackets with colons
    // between the entries, and their number stays 0.
    Key("MD5HashKey", 0, "state-test-key");
    Key("InGameStageRewardGoldRate", 0, "[0.5:1.0]");
    Key("InGameWeaponDisassembleGem", 0, "[1:2:5:10:20]");
    Key("InGameBaseFirstDamageUpValueLevel", 5);
    Key("InGameBaseDamageUpValueLevel", 10);
    Key("InGameBasePlayerDamageUpRateValue", 0, "[1.5:2.0]");
    Key("InGameBaseWeaponDamageUpRateValue", 0, "[1.5:2.0]");
    Key("InGamePlayerLevelUpGoldPaymentRateValue", 1.1f);
    Key("InGamePlayerLevelUpInitGoldPaymentValue", 100);
    Key("InGameArtifactBuyCost", 0, "[10:20:40]");
    Key("InGameArtifactBuyCostGap", 30);
    Key("InGameArtifactLevelUpCost", 0, "[5:10:20:40:80]");
    Key("InGameRebirthStage", 0, "[10:20:30]");
    Key("InGameRebirthPointAddRate", 0, "[1:2:3]");
    Key("InGameRebirthMinPoint", 5);
    Key("InGameSlotLevelUpGoldPaymentRateValue", 1.12f);
    Key("InGameWeaponSkillGoldRate", 2.5f);
    // The fraction is deliberate: the advert time test expects 59 whole seconds.
    Key("InGameShowAdsCoolTime", 59.9f);
    Key("UIGoodsMeasureString", 0, "[K:M:B]");
  }

  // An English text of the language file loaded with the tables.
  void Text(const std::string& key, const std::string& value) {
    // The row goes into its own list and not through Add, so it stays out of the main file. The
    // next index follows from the number of texts so far.
    auto row = std::make_unique<rtDataLanguageEnglish>(rtDataEnum::TABLE::LanguageEnglish,
                                                       static_cast<int32_t>(m_texts.size()) + 1);
    row->m_strKey = key;
    row->m_strValue = value;
    m_texts.push_back(std::move(row));
  }

  // The tables as the main file, then the texts as the English language file.
  bool Load() {
    if (!DesignData::Load()) return false;
    // Makes sure that the language file has at least one row.
    if (m_texts.empty()) Text("$strKey_UI_OK", "OK");
    std::vector<const rtData*> rows;
    for (const auto& r : m_texts) rows.push_back(r.get());
    // The texts are encoded and sealed into file bytes first, so loading them takes the same path
    // as a real language file.
    const std::vector<uint8_t> file = rtDataFileWriter::Seal(rtDataFileWriter::EncodePlain(rows));
    return OrbaltDataManager::LoadLanguageData(file, rtDataEnum::TABLE::LanguageEnglish) == LL_ERR_SUCCESS;
  }

  // Finds a row of this builder by index and type, as two tables may use the same number. A base
  // type such as rtDataItem matches its derived rows too. Returns null when there is none.
  template <class R>
  const R* Row(int32_t index) const {
    for (const auto& r : m_rows)
      if (r->Index == index && dynamic_cast<const R*>(r.get())) return static_cast<const R*>(r.get());
    return nullptr;
  }

 private:
  int32_t m_nextKey = 0;
  std::vector<std::unique_ptr<rtData>> m_texts;
  // Points to rows owned by the base class.
  std::map<std::string, rtDataKeyValue*> m_keys;
  // Set by Build and used by Chain for every reward.
  const rtDataGoods* m_gold = nullptr;
};

// 2017-03-05 09:07:03 UTC.
inline engine::SystemTime StartTime() {
  return std::chrono::sys_days{std::chrono::year{2017} / 3 / 5} + std::chrono::hours{9} + std::chrono::minutes{7} +
         std::chrono::seconds{3};
}

// An engine on a simulated clock with a captured log and a scripted random source; the design data built
// (tests may change it) and loaded by LoadDesign().
struct StateTest : ::testing::Test {
  // The log, the clock and the random source stand before the engine, which holds pointers to
  // them. Members are destroyed in reverse order, so the engine goes first.
  engine::CaptureLog log;
  engine::SimulatedClock clock{StartTime()};
  ScriptedRandom random;
  engine::Engine e{engine::PlatformOptions{.log = &log, .clock = &clock, .random = &random}};
  StateDesign design;

  void SetUp() override {
    // The tables and the caches are static and would otherwise carry over from an earlier test.
    OrbaltDataManager::Reset();
    GlobalFunction::ClearCache();
    UIFunction::ClearMeasure();
    // Only built, not loaded, so a test can still change a row or a key before it calls
    // LoadDesign.
    design.Build();
  }
  void TearDown() override {
    GlobalFunction::ClearCache();
    UIFunction::ClearMeasure();
    OrbaltDataManager::Reset();
  }
  // Loads the tables first, as InitGlobalInfo fills its cache from them. A failed ASSERT leaves
  // only this function, not the test that called it.
  void LoadDesign() {
    ASSERT_TRUE(design.Load());
    ASSERT_TRUE(GlobalFunction::InitGlobalInfo()) << "the fixture's design data should pass the cache check";
  }
  size_t Errors(const std::string& text) const { return log.Count(text); }
};

// What the player state asked of the services, in order.
class RecordingLinks final : public PlayerGameInfoLinks {
 public:
  // Each request leaves one text in calls, made of a name and its main values, so a test can
  // compare the order as well as the content. The answer is whatever accept holds.
  bool OnSendUpdateQuestInfo(const std::string& token) override {
    calls.push_back("quest:" + token);
    return accept;
  }
  bool OnSendTutorial(const std::string& token, const std::vector<CTutorialInfoPtr>& list) override {
    calls.push_back("tutorial:" + token + ":" + std::to_string(list.size()));
    return accept;
  }
  void SendLeaderBoardScore(int32_t score) override { calls.push_back("score:" + std::to_string(score)); }
  void InitAds() override { calls.push_back("ads"); }
  engine::DateTime GetCurUtcTimeZone() override { return serverTime; }
  void SetCurRefreshTokenKeyTime() override { calls.push_back("token-clock"); }
  void SaveEvenInfo(CEventInfo&) override { calls.push_back("event-save"); }
  // The notice list is filled only when a test has set a file text; otherwise the call is just
  // recorded.
  void LoadEventInfo(CEventInfo& notice) override {
    calls.push_back("event-load");
    if (!eventFile.empty()) notice.StartJsonDecode(eventFile);
  }

  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    // A search from the end that starts at position 0 can match only at the beginning, so this
    // tests the prefix. "event" would count loads and saves together.
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  std::vector<std::string> calls;
  bool accept = true;
  engine::DateTime serverTime;
  std::string eventFile;
};

// A player unit that records what the player state asked of it.
class FakeUnit final : public IPlayerUnit {
 public:
  void OnDeleteAutoWeapon(int pos) override { deleted.push_back(pos); }
  void SetLevel(int level) override { levels.push_back(level); }
  std::optional<double> GetUserWeaponAttackValue() const override { return attack; }
  AbilityInfo GetAbilityInfo() const override { return abilities; }

  std::vector<int> deleted;
  std::vector<int> levels;
  // Empty until a test sets it, which stands for a unit without an attack value.
  std::optional<double> attack;
  AbilityInfo abilities;
};

}  // namespace statetest
