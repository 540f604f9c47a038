/*
 * Reads and changes one player's JSON record: items are found by linear search, currencies are
 * top-level keys, and reported fields are copied in from requests. Grant and Pay look a design
 * index up in the catalog to choose between a currency and an item record, and note each change in
 * a Changes that Put later writes into the reply. The Take functions store values as they go, so
 * entries before a malformed one are already in the record when they return false. Lookups return
 * pointers into the record's arrays, which hold only until something is appended to or removed
 * from that array.
 */
#include "server/record.h"

#include <algorithm>
#include <cmath>

#include "server/limits.h"

namespace server::rec {

// An index without a catalog row and a weapon of another detail type both come out as the base
// kind.
const char* KindFor(const Catalog& catalog, int index) {
  const CatalogItem* item = catalog.Item(index);
  if (!item || item->itemType != design::kItemWeapon) return kBase;
  if (item->weaponDetail == design::kWeaponUser) return kUserWeapon;
  if (item->weaponDetail == design::kWeaponAuto) return kAutoWeapon;
  return kBase;
}

bool IsWeapon(const Json& item) {
  std::string kind = item.value("ItemType", std::string(kBase));
  return kind == kUserWeapon || kind == kAutoWeapon;
}

// Only builds the record; the caller appends it. The counter moves on at once, so an id is not
// given out twice even if the record is dropped. Ids start at 1, which leaves 0 to mean no weapon
// in the equip fields.
Json NewItem(Context& ctx, int index, double count, const char* kind) {
  Json& state = ctx.state();
  int64_t cuid = state.value("next_cuid", int64_t{1});
  state["next_cuid"] = cuid + 1;
  Json item = Json::object();
  item["ItemType"] = kind;
  item["CUID"] = cuid;
  item["nDataIndex"] = index;
  item["nLevel"] = 0;
  item["dCount"] = count;
  if (std::string(kind) != kBase) {
    item["nEquipPos"] = -1;
    item["bBaseWeapon"] = false;
  }
  return item;
}

Json* ByCuid(Json& record, int64_t cuid) {
  // On a record without "item" the non-const lookup inserts a null, which iterates as empty and
  // becomes an array at the first push_back.
  for (auto& item : record["item"])
    if (Cuid(item) == cuid) return &item;
  return nullptr;
}

Json* FirstByIndex(Json& record, int index) {
  for (auto& item : record["item"])
    if (Index(item) == index && !IsWeapon(item)) return &item;
  return nullptr;
}

int64_t Cuid(const Json& item) { return item.value("CUID", int64_t{0}); }
int Index(const Json& item) { return item.value("nDataIndex", 0); }
int Level(const Json& item) { return item.value("nLevel", 0); }
double Count(const Json& item) { return item.value("dCount", 0.0); }
int Pos(const Json& item) { return item.value("nEquipPos", -1); }
bool IsBase(const Json& item) { return item.value("bBaseWeapon", false); }

// A weapon counts as equipped if any of three places says so: the record's user weapon id, a
// slot's weapon id, or its own position. The record must contain "slot_info", since indexing a
// const object by a missing key is undefined.
bool IsEquipped(const Json& record, const Json& item) {
  if (!IsWeapon(item)) return false;
  if (record.value("user_weapon_uid", int64_t{0}) == Cuid(item)) return true;
  for (auto& slot : record["slot_info"])
    if (slot.value("lEquipWeaponUID", int64_t{0}) == Cuid(item)) return true;
  return Pos(item) >= 0;
}

const char* CurrencyKey(int goodsType) {
  switch (goodsType) {
    case design::kGoodsGem: return "gem";
    case design::kGoodsCoin: return "gold";
    case design::kGoodsRebirthPoint: return "rebirth_point";
    default: return nullptr;
  }
}

double Currency(const Json& record, int goodsType) {
  const char* key = CurrencyKey(goodsType);
  return key ? record.value(key, 0.0) : 0.0;
}

double ClampAmount(double amount) {
  // Comparisons with NaN are false, so clamp would let it through; it has to be caught first.
  // Infinity becomes kMaxAmount and -5 becomes 0.
  if (std::isnan(amount)) return 0;
  return std::clamp(amount, 0.0, limits::kMaxAmount);
}

void SetCurrency(Json& record, int goodsType, double amount) {
  if (const char* key = CurrencyKey(goodsType)) record[key] = ClampAmount(amount);
}

void AddCurrency(Json& record, int goodsType, double amount) {
  SetCurrency(record, goodsType, Currency(record, goodsType) + amount);
}

std::string CutText(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[end] is the first byte to be dropped. While it is a continuation byte the cut would split
  // a character, so the end moves back to the lead byte and drops that too: "aé" is 61 C3 A9, and
  // a limit of 2 gives "a".
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Keeps a copy, not a reference, so a record changed again must be touched again. The latest copy
// replaces the earlier one with the same id.
void Changes::Touch(const Json& item) {
  for (auto& e : items)
    if (Cuid(e) == Cuid(item)) {
      e = item;
      return;
    }
  items.push_back(item);
}

// Writes the totals the record holds at this moment, not the differences, so it belongs after the
// last change. The goods constants index the flags directly and must stay within 0 to 3.
void Changes::Put(Json& data, const Json& record) const {
  for (int g = design::kGoodsGem; g <= design::kGoodsRebirthPoint; ++g)
    if (currency[g]) data[CurrencyKey(g)] = Currency(record, g);
  if (!items.empty()) data["item"] = items;
}

void Grant(Context& ctx, int index, double count, Changes& changes, Json* shown) {
  if (count <= 0 || index == 0) return;
  Json& record = ctx.record();
  const CatalogItem* row = ctx.catalog().Item(index);
  // Currencies go only into the flags, never into shown. A goods row without a currency key falls
  // through and is held as a counted item.
  if (row && row->itemType == design::kItemGoods && CurrencyKey(row->goodsType)) {
    AddCurrency(record, row->goodsType, count);
    changes.currency[row->goodsType] = true;
    return;
  }
  if (row && row->itemType == design::kItemWeapon) {
    // At most 100 weapon records come from one grant, and fractions are dropped: 250 gives 100,
    // 2.7 gives 2. Taking the minimum before the cast also keeps the value within int.
    int n = static_cast<int>(std::min(count, 100.0));
    for (int i = 0; i < n; ++i) {
      Json item = NewItem(ctx, index, 1, KindFor(ctx.catalog(), index));
      record["item"].push_back(item);
      changes.Touch(item);
      if (shown) shown->push_back(item);
    }
    return;
  }
  if (Json* held = FirstByIndex(record, index)) {
    (*held)["dCount"] = ClampAmount(Count(*held) + count);
    changes.Touch(*held);
    if (shown) shown->push_back(*held);
    return;
  }
  Json item = NewItem(ctx, index, count, kBase);
  record["item"].push_back(item);
  changes.Touch(item);
  if (shown) shown->push_back(item);
}

// The balance is checked before anything is written, so a failure code leaves the record as it
// was. Paying the exact balance is allowed and leaves 0.
int Pay(Context& ctx, int index, double price, Changes& changes) {
  if (price <= 0) return code::kSuccess;
  Json& record = ctx.record();
  const CatalogItem* row = ctx.catalog().Item(index);
  if (row && row->itemType == design::kItemGoods && CurrencyKey(row->goodsType)) {
    double held = Currency(record, row->goodsType);
    if (held < price)
      return row->goodsType == design::kGoodsGem    ? code::kGemNotEnough
             : row->goodsType == design::kGoodsCoin ? code::kGoldNotEnough
                                                    : code::kHartNotEnough;
    SetCurrency(record, row->goodsType, held - price);
    changes.currency[row->goodsType] = true;
    return code::kSuccess;
  }
  Json* held = index ? FirstByIndex(record, index) : nullptr;
  if (!held || Count(*held) < price) return code::kCurrencyNoData;
  (*held)["dCount"] = Count(*held) - price;
  // An item paid down to zero keeps its record and id, and the reply shows it with count 0.
  changes.Touch(*held);
  return code::kSuccess;
}

std::optional<double> ReadAmount(const Json& obj, std::string_view key) {
  std::optional<double> v = ReadDouble(obj, key);
  if (!v || *v < 0 || *v > limits::kMaxAmount) return std::nullopt;
  return v;
}

std::optional<int64_t> ReadLevel(const Json& obj, std::string_view key, int64_t least) {
  std::optional<int64_t> v = ReadInt(obj, key);
  if (!v || *v < least || *v > limits::kMaxLevel) return std::nullopt;
  return v;
}

// Absent gold fails only when it is required, but a malformed value fails either way. The reported
// figure replaces the stored one and is not added to it.
bool TakeGold(Context& ctx, const Json& request, bool required) {
  if (!request.contains("gold")) return !required;
  std::optional<double> gold = ReadAmount(request, "gold");
  if (!gold) return false;
  ctx.record()["gold"] = *gold;
  return true;
}

bool TakeLevel(Context& ctx, const Json& request) {
  if (!request.contains("player_level")) return true;
  std::optional<int64_t> level = ReadLevel(request, "player_level", 1);
  if (!level) return false;
  ctx.record()["player_level"] = *level;
  return true;
}

Json* Slot(Json& record, int pos) {
  for (auto& slot : record["slot_info"])
    if (slot.value("bySlotPos", -1) == pos) return &slot;
  return nullptr;
}

int SlotSize(int pos) {
  if (pos >= 0 && pos <= 2) return design::kSizeSmall;
  if (pos == 3 || pos == 4) return design::kSizeMedium;
  if (pos == 5 || pos == 6) return design::kSizeLarge;
  return design::kSizeNone;
}

bool TakeSlots(Context& ctx, const Json& request) {
  if (!request.contains("slot_info")) return true;
  std::optional<Json> list = ReadArray(request, "slot_info");
  if (!list) return false;
  for (auto& e : *list) {
    std::optional<Json> el = AsObject(e);
    if (!el) return false;
    std::optional<int64_t> pos = ReadInt(*el, "bySlotPos");
    // The range is checked before the narrowing cast; otherwise 4294967297 could turn into
    // position 1.
    if (!pos || *pos < 0 || *pos > 255) return false;
    Json* slot = Slot(ctx.record(), static_cast<int>(*pos));
    if (!slot) continue;  // slots are the server's; a report never adds one
    // Equipment changes only through the equip paths, so the slot keeps its weapon.
    if (el->contains("nSlotLevel")) {
      auto v = ReadLevel(*el, "nSlotLevel");
      if (!v) return false;
      (*slot)["nSlotLevel"] = *v;
    }
    if (el->contains("nSkillIndex")) {
      auto v = ReadLevel(*el, "nSkillIndex");
      if (!v) return false;
      (*slot)["nSkillIndex"] = *v;
    }
    if (el->contains("bOpened")) {
      auto v = ReadBool(*el, "bOpened");
      if (!v) return false;
      (*slot)["bOpened"] = *v;
    }
  }
  return true;
}

bool TakeSkills(Context& ctx, const Json& request) {
  if (!request.contains("skill_info")) return true;
  std::optional<Json> list = ReadArray(request, "skill_info");
  if (!list) return false;
  for (auto& e : *list) {
    std::optional<Json> el = AsObject(e);
    if (!el) return false;
    std::optional<int64_t> index = ReadInt(*el, "nSkillIndex");
    if (!index) return false;
    Json* skill = nullptr;
    // The scan does not stop at a match, so with duplicate indexes the last entry is the one
    // updated.
    for (auto& s : ctx.record()["skill"])
      if (s.value("nSkillIndex", int64_t{-1}) == *index) skill = &s;
    if (!skill) continue;
    if (el->contains("nSkillLevel")) {
      auto v = ReadLevel(*el, "nSkillLevel");
      if (!v) return false;
      (*skill)["nSkillLevel"] = *v;
    }
    if (el->contains("LastUseTime")) {
      auto text = ReadText(*el, "LastUseTime");
      std::optional<int64_t> t = text ? ParseDate(*text) : std::nullopt;
      // The time is stored as rewritten by DateText, not in the client's own wording.
      if (!t) return false;
      (*skill)["LastUseTime"] = DateText(*t);
    }
  }
  return true;
}

bool TakeQuests(Context& ctx, const Json& request) {
  if (!request.contains("quest_info")) return true;
  std::optional<Json> list = ReadArray(request, "quest_info");
  if (!list) return false;
  for (auto& e : *list) {
    std::optional<Json> el = AsObject(e);
    if (!el) return false;
    std::optional<int64_t> index = ReadInt(*el, "nQuestListIndex");
    if (!index) return false;
    Json* chain = nullptr;
    for (auto& q : ctx.record()["quest_info"])
      if (q.value("nQuestListIndex", int64_t{-1}) == *index) chain = &q;
    if (!chain) continue;
    // The client counts; the chain's position and its reward flags move only through "quest/rewardQuest".
    if (el->contains("dCurConditionCount")) {
      auto v = ReadAmount(*el, "dCurConditionCount");
      if (!v) return false;
      (*chain)["dCurConditionCount"] = *v;
    }
  }
  return true;
}

// Unlike slots, skills and quests, a phase the record lacks is added. An entry without "ePhase"
// means phase 0 and one without "bDone" means not done, so an empty object sets phase 0 to not
// done.
bool TakeTutorial(Context& ctx, const Json& request) {
  if (!request.contains("tutorial_info")) return true;
  std::optional<Json> list = ReadArray(request, "tutorial_info");
  if (!list) return false;
  Json& tutorial = ctx.record()["tutorial_info"];
  for (auto& e : *list) {
    std::optional<Json> el = AsObject(e);
    if (!el) return false;
    int64_t phase = 0;
    if (el->contains("ePhase")) {
      auto v = ReadInt(*el, "ePhase");
      // The range also bounds growth: a known phase is updated in place, so reports can add at
      // most 256 entries.
      if (!v || *v < 0 || *v > 255) return false;
      phase = *v;
    }
    bool done = false;
    if (el->contains("bDone")) {
      auto v = ReadBool(*el, "bDone");
      if (!v) return false;
      done = *v;
    }
    // Looked up afresh for each entry, because the push_back below may move the array's elements.
    Json* rec = nullptr;
    for (auto& t : tutorial)
      if (t.value("ePhase", int64_t{-1}) == phase) {
        rec = &t;
        break;
      }
    if (rec) (*rec)["bDone"] = done;
    else tutorial.push_back(Json{{"ePhase", phase}, {"bDone", done}});
  }
  return true;
}

}  // namespace server::rec
