/*
 * Changes what a player owns or wears: shop purchases, equipping, enchanting, artifacts and taking
 * weapons apart. A rule reads its ids from the request, finds the items in the record, checks
 * them, takes any payment and then edits the record in place. Where several things may change, a
 * rec::Changes collects them and Put turns them into the reply's data. Item pointers point into
 * the record's item list, so an item is erased only after the last use of such a pointer. Equipped
 * weapons are noted both on the item and in its slot, and the two must agree.
 */
#include "server/rules_internal.h"

namespace server {

namespace {

Reply Malformed() { return Fail(code::kFail); }

bool KindIs(const Catalog& catalog, int index, int itemType) {
  const CatalogItem* row = catalog.Item(index);
  return !row || row->itemType == itemType;  // without design data every row may be of any kind
}

// Gives kSizeNone when the catalog has no row for the item; callers let that size fit any slot.
int WeaponSize(const Catalog& catalog, const Json& item) {
  const CatalogItem* row = catalog.Item(rec::Index(item));
  return row ? row->weaponSize : design::kSizeNone;
}

// Shared by characters and spaceships, which are worn by catalog index, not by item uid. The key
// names both the record field to set and the field sent back. Owning the item is checked before
// its kind, so an item not held answers kItemNoInfo whatever its type.
Reply Equip(Context& ctx, const Json& req, int itemType, const char* key) {
  std::optional<int64_t> index = ReadInt(req, "item_index");
  if (!index || !rec::TakeGold(ctx, req, false)) return Malformed();
  Json* held = rec::FirstByIndex(ctx.record(), static_cast<int>(*index));
  if (!held) return Fail(code::kItemNoInfo);
  if (!KindIs(ctx.catalog(), static_cast<int>(*index), itemType)) return Fail(code::kEquipNotMatchError);
  ctx.record()[key] = *index;
  return Reply{code::kSuccess, Json{{key, *index}}};
}

Reply Enchant(Context& ctx, Json& item) {
  const CatalogItem* row = ctx.catalog().Item(rec::Index(item));
  const EnchantStep* step = nullptr;
  // Steps are found by the level they lead to, not by their place in the list: a level 3 item
  // needs a step with level 4. With no such step, or no catalog row, the item counts as fully
  // enchanted.
  int next = rec::Level(item) + 1;
  if (row)
    for (auto& s : row->enchant)
      if (s.level == next) {
        step = &s;
        break;
      }
  if (!step) return Fail(code::kEnchantMaxCount);
  rec::Changes changes;
  // Payment comes before the level is raised, so a player who cannot pay gets an error and the
  // item keeps its level.
  if (int c = rec::Pay(ctx, step->paymentItem, step->paymentCount, changes); c != code::kSuccess) return Fail(c);
  item["nLevel"] = next;
  changes.Touch(item);
  Json data = Json::object();
  changes.Put(data, ctx.record());
  return Reply{code::kSuccess, data};
}

// Does nothing when no item has the uid. Erasing shifts the later items, so pointers and
// references to items obtained before the call must not be used after it; the return also ends the
// loop before its iterator is used again.
void EraseItem(Json& record, int64_t cuid) {
  Json& items = record["item"];
  for (auto it = items.begin(); it != items.end(); ++it)
    if (rec::Cuid(*it) == cuid) {
      items.erase(it);
      return;
    }
}

}  // namespace

Reply RuleBuyShopItem(Context& ctx, const Json& req) {
  std::optional<int64_t> id = ReadInt(req, "item_index");
  if (!id || !rec::TakeGold(ctx, req, true)) return Malformed();
  const ShopRow* row = ctx.catalog().Shop(static_cast<int>(*id));
  if (!row) return Fail(code::kItemNoInfo);
  Json& bought = ctx.state()["shop_bought"];
  // A player who has bought nothing yet has no such key; the lookup adds it as null, and it
  // becomes an object before counts are read from it.
  if (!bought.is_object()) bought = Json::object();
  std::string key = std::to_string(row->id);
  int times = bought.value(key, 0);
  // A limit of 0 or less means no limit. With a limit of 1 the first purchase sees 0 and passes,
  // and the second sees 1 and is refused.
  if (row->limit > 0 && times >= row->limit) return Fail(code::kShopAlreadyBuyItem);
  const CatalogItem* buy = ctx.catalog().Item(row->buyItem);
  bool unique = buy && (buy->itemType == design::kItemCharacter || buy->itemType == design::kItemSpaceShip);
  // A character or spaceship can be owned once, so a second purchase is refused before payment,
  // even through another shop row.
  if (unique && rec::FirstByIndex(ctx.record(), row->buyItem)) return Fail(code::kShopAlreadyBuyItem);

  rec::Changes changes;
  if (int c = rec::Pay(ctx, row->paymentItem, row->price, changes); c != code::kSuccess) return Fail(c);
  Json data = Json::object();
  // A row with a count of 0 or less still grants one item.
  int count = std::max(1, row->buyCount);
  // A random box is opened at once, and what was drawn goes into add_item; other goods are granted
  // as they are, and a character or spaceship just once whatever the row's count.
  if (buy && buy->itemType == design::kItemRandomBox) {
    Json shown = Json::array();
    GrantOpened(ctx, row->buyItem, count, changes, shown);
    data["add_item"] = shown;
  } else {
    rec::Grant(ctx, row->buyItem, unique ? 1 : count, changes, nullptr);
  }
  if (row->bonusItem && row->bonusCount > 0) rec::Grant(ctx, row->bonusItem, row->bonusCount, changes, nullptr);
  bought[key] = times + 1;
  changes.Put(data, ctx.record());
  // Gem rows also report the row's own counts, without the minimum of 1 applied above.
  if (row->category == design::kShopGem) {
    data["buy_count"] = row->buyCount;
    data["bonus_count"] = row->bonusCount;
  }
  return Reply{code::kSuccess, data};
}

Reply RuleEquipCharacter(Context& ctx, const Json& req) {
  return Equip(ctx, req, design::kItemCharacter, "character_equip_id");
}

Reply RuleEquipSpaceship(Context& ctx, const Json& req) {
  return Equip(ctx, req, design::kItemSpaceShip, "spaceship_equip_id");
}

// Handles two kinds of weapon. A user weapon only changes user_weapon_uid, and unequip_uid plays
// no part beyond being readable; an auto weapon swaps places with the one named by unequip_uid.
Reply RuleEquipWeapon(Context& ctx, const Json& req) {
  std::optional<int64_t> equipUid = ReadInt(req, "equip_uid");
  std::optional<int64_t> unequipUid = req.contains("unequip_uid") ? ReadInt(req, "unequip_uid") : int64_t{0};
  if (!equipUid || !unequipUid || !rec::TakeGold(ctx, req, false)) return Malformed();
  Json& r = ctx.record();
  Json* w = rec::ByCuid(r, *equipUid);
  if (!w || !rec::IsWeapon(*w)) return Fail(code::kItemNoInfo);
  if ((*w)["ItemType"] == rec::kUserWeapon) {
    r["user_weapon_uid"] = *equipUid;
    return Reply{code::kSuccess, Json{{"user_weapon_uid", *equipUid}}};
  }
  // An auto weapon takes the slot of the weapon it replaces.
  Json* u = rec::ByCuid(r, *unequipUid);
  // The new weapon must be in no slot and the old one must be an auto weapon in a slot; otherwise
  // one weapon could end up in two slots.
  if (rec::Pos(*w) >= 0 || !u || (*u)["ItemType"] != rec::kAutoWeapon || rec::Pos(*u) < 0)
    return Fail(code::kEquipNotMatchError);
  // Read before the old weapon is set to -1. If the old one is at 3 and the new one at -1, they
  // end at -1 and 3, and slot 3 gets the new uid.
  int pos = rec::Pos(*u);
  Json* slot = rec::Slot(r, pos);
  int size = WeaponSize(ctx.catalog(), *w);
  if (!slot || (size != design::kSizeNone && size != rec::SlotSize(pos))) return Fail(code::kEquipNotMatchError);
  (*u)["nEquipPos"] = -1;
  (*w)["nEquipPos"] = pos;
  (*slot)["lEquipWeaponUID"] = *equipUid;
  return Reply{code::kSuccess, Json{{"slot_info", Json::array({*slot})}, {"item", Json::array({*u, *w})}}};
}

// Taking a weapon off means putting a base weapon in its place, so no position is left empty. If
// no base weapon fits, the request fails before anything in the record's equipment has changed.
Reply RuleUnEquipWeapon(Context& ctx, const Json& req) {
  std::optional<int64_t> uid = ReadInt(req, "unequip_uid");
  if (!uid || !rec::TakeGold(ctx, req, false)) return Malformed();
  Json& r = ctx.record();
  Json* w = rec::ByCuid(r, *uid);
  if (!w || !rec::IsWeapon(*w)) return Fail(code::kItemNoInfo);
  // Base weapons are the replacements, so they cannot be taken off themselves; RuleEquipWeapon can
  // still swap one out.
  if (rec::IsBase(*w)) return Fail(code::kUnequipBaseWeaponError);
  if ((*w)["ItemType"] == rec::kUserWeapon) {
    if (r.value("user_weapon_uid", int64_t{0}) != *uid) return Fail(code::kEquipNotMatchError);
    for (auto& item : r["item"])
      if (item["ItemType"] == rec::kUserWeapon && rec::IsBase(item)) {
        r["user_weapon_uid"] = rec::Cuid(item);
        return Reply{code::kSuccess, Json{{"user_weapon_uid", rec::Cuid(item)}}};
      }
    return Fail(code::kBaseWeaponNoInfo);
  }
  // An auto weapon leaves its slot to a base weapon of the slot's size.
  int pos = rec::Pos(*w);
  Json* slot = pos >= 0 ? rec::Slot(r, pos) : nullptr;
  if (!slot) return Fail(code::kEquipNotMatchError);
  for (auto& item : r["item"]) {
    // Only a base auto weapon that is in no slot can step in, such as one that RuleEquipWeapon
    // moved out earlier. The first one whose size fits is taken.
    if (item["ItemType"] != rec::kAutoWeapon || !rec::IsBase(item) || rec::Pos(item) >= 0) continue;
    int size = WeaponSize(ctx.catalog(), item);
    if (size != design::kSizeNone && size != rec::SlotSize(pos)) continue;
    (*w)["nEquipPos"] = -1;
    item["nEquipPos"] = pos;
    (*slot)["lEquipWeaponUID"] = rec::Cuid(item);
    return Reply{code::kSuccess, Json{{"slot_info", Json::array({*slot})}, {"item", Json::array({*w, item})}}};
  }
  return Fail(code::kBaseWeaponNoInfo);
}

// Sells one artifact chosen at random from those the player lacks. The price depends on how many
// are already owned, so both are worked out in one pass over the catalog's artifacts.
Reply RuleBuyArtifact(Context& ctx, const Json&) {
  Json& r = ctx.record();
  std::vector<int> missing;
  int owned = 0;
  for (int index : ctx.catalog().Artifacts()) {
    if (rec::FirstByIndex(r, index)) ++owned;
    else missing.push_back(index);
  }
  if (missing.empty()) return Fail(code::kArtifactBuyMax);
  rec::Changes changes;
  int rebirthIndex = ctx.catalog().GoodsIndex(design::kGoodsRebirthPoint);
  int cost = ctx.catalog().ArtifactBuyCost(owned);
  // The balance is checked here for both ways of paying below. Without a catalog index for rebirth
  // points, the cost is taken straight from the record.
  if (r.value("rebirth_point", 0.0) < cost) return Fail(code::kHartNotEnough);
  if (rebirthIndex) rec::Pay(ctx, rebirthIndex, cost, changes);
  else r["rebirth_point"] = r.value("rebirth_point", 0.0) - cost;
  changes.currency[design::kGoodsRebirthPoint] = true;
  // The distribution includes both ends, hence size() - 1; the list cannot be empty here because
  // of the check above. Each missing artifact is equally likely.
  int pick = missing[std::uniform_int_distribution<size_t>(0, missing.size() - 1)(ctx.rng)];
  Json shown = Json::array();
  rec::Grant(ctx, pick, 1, changes, &shown);
  Json data = Json::object();
  changes.Put(data, r);
  data["add_item"] = shown;
  return Reply{code::kSuccess, data};
}

Reply RuleLevelupArtifact(Context& ctx, const Json& req) {
  std::optional<int64_t> index = ReadInt(req, "item_index");
  if (!index) return Malformed();
  Json& r = ctx.record();
  const CatalogItem* row = ctx.catalog().Item(static_cast<int>(*index));
  Json* held = rec::FirstByIndex(r, static_cast<int>(*index));
  // The catalog row is required here, unlike in KindIs, because its grade sets the price.
  if (!held || !row || row->itemType != design::kItemArtifact) return Fail(code::kArtifactNoInfo);
  const auto& costs = ctx.catalog().artifactLevelUpCost;
  // A grade outside the table uses the nearest end: with three entries, grade 5 takes the last and
  // -1 the first. An empty table makes the upgrade free.
  int perLevel = costs.empty() ? 0 : costs[std::min<size_t>(std::max(0, row->grade), costs.size() - 1)];
  // The price grows with the level being reached: at 10 per level, going from level 4 to 5 costs
  // 50. Multiplying as double keeps large values from overflowing an int.
  double cost = static_cast<double>(perLevel) * (rec::Level(*held) + 1);
  if (r.value("rebirth_point", 0.0) < cost) return Fail(code::kHartNotEnough);
  r["rebirth_point"] = r.value("rebirth_point", 0.0) - cost;
  (*held)["nLevel"] = rec::Level(*held) + 1;
  rec::Changes changes;
  changes.currency[design::kGoodsRebirthPoint] = true;
  changes.Touch(*held);
  Json data = Json::object();
  changes.Put(data, r);
  return Reply{code::kSuccess, data};
}

Reply RuleEnchantCharacter(Context& ctx, const Json& req) {
  std::optional<int64_t> index = ReadInt(req, "item_index");
  if (!index || !rec::TakeGold(ctx, req, true)) return Malformed();
  Json* held = rec::FirstByIndex(ctx.record(), static_cast<int>(*index));
  // Without a catalog row the kind passes, but Enchant then finds no step and answers
  // kEnchantMaxCount.
  if (!held || !KindIs(ctx.catalog(), static_cast<int>(*index), design::kItemCharacter)) return Fail(code::kItemNoInfo);
  return Enchant(ctx, *held);
}

Reply RuleEnchantSpaceShip(Context& ctx, const Json& req) {
  std::optional<int64_t> index = ReadInt(req, "item_index");
  if (!index || !rec::TakeGold(ctx, req, true)) return Malformed();
  Json* held = rec::FirstByIndex(ctx.record(), static_cast<int>(*index));
  if (!held || !KindIs(ctx.catalog(), static_cast<int>(*index), design::kItemSpaceShip)) return Fail(code::kItemNoInfo);
  return Enchant(ctx, *held);
}

Reply RuleEnchantWeapon(Context& ctx, const Json& req) {
  std::optional<int64_t> uid = ReadInt(req, "item_uid");
  std::optional<int64_t> delUid = ReadInt(req, "del_item_uid");
  if (!uid || !delUid || !rec::TakeGold(ctx, req, true)) return Malformed();
  Json& r = ctx.record();
  Json* target = rec::ByCuid(r, *uid);
  if (!target || !rec::IsWeapon(*target)) return Fail(code::kItemNoInfo);
  Json* material = rec::ByCuid(r, *delUid);
  if (!material || !rec::IsWeapon(*material)) return Fail(code::kEnchantDelItemNoInfo);
  // A weapon cannot be its own material, and both must share a catalog index.
  if (*uid == *delUid || rec::Index(*target) != rec::Index(*material)) return Fail(code::kEnchantNoSameWeapon);
  // The client cannot remove an equipped or base weapon, so neither is accepted as the material.
  if (rec::IsBase(*material) || rec::IsEquipped(r, *material)) return Fail(code::kEnchantDelItemNoInfo);
  // The material is erased only after success, so a failed payment does not cost the weapon.
  // Erasing earlier could also shift the target while Enchant still works on it.
  Reply reply = Enchant(ctx, *target);
  if (reply.result == code::kSuccess) EraseItem(r, *delUid);
  return reply;
}

Reply RuleDisassembleWeapon(Context& ctx, const Json& req) {
  std::optional<int64_t> uid = ReadInt(req, "item_uid");
  if (!uid || !rec::TakeGold(ctx, req, true)) return Malformed();
  Json& r = ctx.record();
  Json* w = rec::ByCuid(r, *uid);
  if (!w || !rec::IsWeapon(*w)) return Fail(code::kItemNoInfo);
  if (rec::IsBase(*w) || rec::IsEquipped(r, *w)) return Fail(code::kEquipNotMatchError);
  const CatalogItem* row = ctx.catalog().Item(rec::Index(*w));
  const auto& gems = ctx.catalog().disassembleGem;
  int gem = 0;
  // The grade picks the reward and is held within the table as in RuleLevelupArtifact; a weapon
  // without a catalog row counts as grade 0, and an empty table pays nothing.
  if (!gems.empty()) gem = gems[std::min<size_t>(std::max(0, row ? row->grade : 0), gems.size() - 1)];
  rec::AddCurrency(r, design::kGoodsGem, gem);
  EraseItem(r, *uid);
  // Not merged by the client: "gem" is the reward, which the client flies to its counter.
  return Reply{code::kSuccess, Json{{"gem", gem}, {"add_item", Json::array()}}};
}

}  // namespace server
