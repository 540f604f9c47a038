/*
 * Turns the design tables into the Catalog the server works from. LoadDesignCatalog reads the
 * table file into a local store and passes it to CatalogFromDesign, which copies the item rows,
 * then the player's starting items, the other row lists and the key values. Links between rows
 * become plain item or quest indices on the way. The shop offers and ranking brackets are made
 * last, because they search the items already copied and leave out the base character and ship.
 */
#include "server/design_catalog.h"

#include <charconv>
#include <filesystem>

#include "data/OrbaltDataManager.h"
#include "engine/files.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"

namespace server {

namespace {

// "[1:2.5:3]" as numbers; an item that does not parse is 0, as the client reads these lists.
template <class T>
std::vector<T> BracketList(const std::string& text) {
  std::vector<T> out;
  std::string_view s(text);
  if (!s.empty() && s.front() == '[') s.remove_prefix(1);
  if (!s.empty() && s.back() == ']') s.remove_suffix(1);
  // Empty text and "[]" give an empty list. Past this point each colon starts another item, so
  // "[1::3]" gives 1, 0, 3 and "[1:]" gives 1, 0: positions in the list are kept even where a
  // value is missing.
  if (s.empty()) return out;
  for (;;) {
    size_t colon = s.find(':');
    // Without a further colon the count is npos, and substr takes all that is left as the last
    // item.
    std::string_view item = s.substr(0, colon);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    // The number has to fill the whole item: "2x" stops before the end and counts as 0, not 2.
    if (ec != std::errc() || p != item.data() + item.size()) v = 0;
    // For an int list the cast cuts the fraction off, so 2.5 becomes 2.
    out.push_back(static_cast<T>(v));
    if (colon == std::string_view::npos) break;
    s.remove_prefix(colon + 1);
  }
  return out;
}

// Fits each row type that has these three members, which lets weapons, characters and space ships
// share one conversion. The order of the list is kept.
template <class Row>
std::vector<EnchantStep> Steps(const rtDataLinkList<Row>& list) {
  std::vector<EnchantStep> out;
  for (const Row* e : list)
    out.push_back({e->m_nLevel, e->linkPaymentItem.GetDataIndex(), static_cast<double>(e->m_PaymentItemCount)});
  return out;
}

// Offers each character and space ship except the base ones for 200 gems, and each random box for
// 30, one unit at a time. The base indices must be set before this runs, or the starting items
// would be on sale too. With a gem index of 0 no offer is added.
void DefaultShop(Catalog& c) {
  int gem = c.GoodsIndex(design::kGoodsGem);
  if (!gem) return;
  // One counter runs through all three loops: with two characters and one ship on offer, the first
  // box gets id 4. Adding an item row can therefore shift the ids of later offers.
  int id = 1;
  auto add = [&](int item, int category, float price) {
    ShopRow r;
    r.id = id++;
    r.buyItem = item;
    r.buyCount = 1;
    r.paymentItem = gem;
    r.price = price;
    r.category = category;
    c.shop.push_back(r);
  };
  for (auto& [index, item] : c.items)
    if (item.itemType == design::kItemCharacter && index != c.baseCharacter) add(index, design::kShopCharacter, 200);
  for (auto& [index, item] : c.items)
    if (item.itemType == design::kItemSpaceShip && index != c.baseSpaceShip) add(index, design::kShopSpaceShip, 200);
  for (auto& [index, item] : c.items)
    if (item.itemType == design::kItemRandomBox) add(index, design::kShopRandomBox, 30);
}

// The brackets join without a gap: rank 1, 2 to 3, 4 to 10 and 11 to 50. The first random box
// found is added to the top two; without one, both its index and its count are 0.
void DefaultBrackets(Catalog& c) {
  int gem = c.GoodsIndex(design::kGoodsGem);
  int box = 0;
  for (auto& [index, item] : c.items)
    if (item.itemType == design::kItemRandomBox && !box) box = index;
  c.rankBrackets = {{1, 1, gem, 500, box, box ? 1 : 0},
                    {2, 3, gem, 300, box, box ? 1 : 0},
                    {4, 10, gem, 100, 0, 0},
                    {11, 50, gem, 30, 0, 0}};
}

}  // namespace

// Starts from an empty catalogue, so on failure the old content is gone and the items may already
// be filled in. Only the first player key and the Player row it names are required.
bool CatalogFromDesign(const rtDataMethod& m, Catalog& c, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  c = Catalog();
  if (const rtDataIndexMap* items = m.GetGroup(rtDataEnum::GROUP::Item)) {
    for (const auto& e : *items) {
      const auto* row = dynamic_cast<const rtDataItem*>(e.row);
      if (!row) continue;
      CatalogItem& it = c.items[row->Index];
      it.index = row->Index;
      it.itemType = static_cast<int>(row->m_eItemType);
      // An item row may be of a more derived type, and each cast that succeeds adds the fields of
      // that type. Weapons and artifacts both write grade, from different enums, so a grade means
      // something only together with the item type.
      if (auto* g = dynamic_cast<const rtDataGoods*>(row)) it.goodsType = static_cast<int>(g->m_eGoodsType);
      if (auto* w = dynamic_cast<const rtDataWeapon*>(row)) {
        it.weaponDetail = static_cast<int>(w->m_eWeaponDetailType);
        it.weaponSize = static_cast<int>(w->m_eWeaponType);
        it.grade = static_cast<int>(w->m_eWeaponGrade);
        it.enchant = Steps(w->listWeaponEnchant);
      }
      if (auto* ch = dynamic_cast<const rtDataCharacter*>(row)) it.enchant = Steps(ch->listCharacterEnchant);
      if (auto* s = dynamic_cast<const rtDataSpaceShip*>(row)) it.enchant = Steps(s->listSpaceShipEnchant);
      if (auto* b = dynamic_cast<const rtDataRandomBox*>(row)) {
        it.boxDraws = b->m_nItemCount;
        for (const rtDataGacha* g : b->linkGacha) it.gacha.push_back({g->linkGachaItem.GetDataIndex(), g->m_nGachaValue});
      }
      if (auto* a = dynamic_cast<const rtDataArtifact*>(row)) it.grade = static_cast<int>(a->m_eArtifactGrade);
    }
  }

  auto value = [&](const char* key) { return m.GetKeyValue(key); };
  const rtDataKeyValue* first = value("InGameFirstPlayerIndex");
  if (!first) return fail("the design data has no \"InGameFirstPlayerIndex\"");
  c.playerIndex = static_cast<int>(first->m_fValue);
  const rtDataPlayer* player = m.Get<rtDataPlayer>(c.playerIndex);
  if (!player) return fail("the design data has no Player row " + std::to_string(c.playerIndex));
  c.baseCharacter = player->linkBaseCharacter.GetDataIndex();
  c.baseSpaceShip = player->linkBaseSpaceShip.GetDataIndex();
  c.baseUserWeapon = player->linkBaseWeapon.GetDataIndex();
  c.baseSmallWeapon = player->linkBaseSmallWeapon.GetDataIndex();
  c.baseMediumWeapon = player->linkBaseMediumWeapon.GetDataIndex();
  c.baseLargeWeapon = player->linkBaseLargeWeapon.GetDataIndex();

  for (const rtDataSkill* s : m.Rows<rtDataSkill>()) c.skills.push_back(s->Index);
  // Quest chains are followed by index: a chain holds its first quest, and each entry in quests
  // holds the next one.
  for (const rtDataQuestList* q : m.Rows<rtDataQuestList>())
    c.questChains.push_back({q->Index, q->linkFirstQuest.GetDataIndex()});
  for (const rtDataQuest* q : m.Rows<rtDataQuest>())
    c.quests[q->Index] = {q->Index, q->linkNextQuest.GetDataIndex(), q->m_dConditionCount,
                          q->linkQuestRewardItem.GetDataIndex(), q->m_dRewardCount};
  // The braces fill the structs by position, so a field added or moved in the Catalog's types has
  // to be matched here.
  for (const rtDataRebirth* r : m.Rows<rtDataRebirth>())
    c.rebirths.push_back({r->m_nRebirthCount, r->m_nUserMinLevel, r->m_nBonusRebirthPoint,
                          r->linkRebirthRewardItem.GetDataIndex()});
  for (const rtDataSpecialContents* s : m.Rows<rtDataSpecialContents>())
    c.specialContents.push_back({s->Index, static_cast<int>(s->m_eSpecialContentsType), s->m_fCoolTime,
                                 s->linkSpecialGetItem.GetDataIndex(), s->m_GetItemCount, s->m_PaymentItemCount});
  for (const rtDataStageClearReward* s : m.Rows<rtDataStageClearReward>())
    c.stageRewards.push_back(
        {s->m_nRewardStageLevel, s->m_nRewardStageLevelStep, s->linkStageClearRewardItem.GetDataIndex()});

  // A missing key is no error from here on: it reads as an empty list or as 0.
  auto list = [&](const char* key) { return value(key) ? value(key)->m_strValue : std::string(); };
  auto number = [&](const char* key) { return value(key) ? value(key)->m_fValue : 0.0f; };
  c.artifactBuyCost = BracketList<int>(list("InGameArtifactBuyCost"));
  c.artifactBuyCostGap = static_cast<int>(number("InGameArtifactBuyCostGap"));
  c.artifactLevelUpCost = BracketList<int>(list("InGameArtifactLevelUpCost"));
  c.rebirthStage = BracketList<int>(list("InGameRebirthStage"));
  c.rebirthPointAddRate = BracketList<float>(list("InGameRebirthPointAddRate"));
  c.rebirthMinPoint = static_cast<int>(number("InGameRebirthMinPoint"));
  c.disassembleGem = BracketList<int>(list("InGameWeaponDisassembleGem"));
  c.showAdsCoolTime = static_cast<int64_t>(number("InGameShowAdsCoolTime"));

  DefaultShop(c);
  DefaultBrackets(c);
  return true;
}

// While the file cannot be read or parsed, the caller's catalogue stays as it was; it is reset
// only once CatalogFromDesign starts.
bool LoadDesignCatalog(const std::string& folder, Catalog& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::string path = (std::filesystem::path(folder) / OrbaltDataManager::kMainFile).string();
  std::string bytes;
  if (!engine::ReadWholeFile(path, bytes)) return fail("no design tables at " + path);
  // A store of its own: the game's store (which a client in the same process may use) is left alone.
  rtDataMethod store;
  store.Init();
  // The load can fail by returning false or by throwing, and both become a reason that names the
  // path. Filling the catalogue happens outside the try, so an exception from there reaches the
  // caller.
  try {
    std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!store.LoadFromBinary(span, static_cast<int32_t>(bytes.size()), false))
      return fail(path + " is not a design table file");
  } catch (const std::exception& e) {
    return fail(path + ": " + e.what());
  }
  return CatalogFromDesign(store, out, error);
}

}  // namespace server
