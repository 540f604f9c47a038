/*
 * Maps request paths to their rules and holds what rules share: loading a player or a shared value
 * on first use, issuing tokens, building a new player and the login reply. FindRule turns a path
 * into a function that reads the request, works on the Context's document and returns a Reply. The
 * document acts as a cache over the store, with the values as loaded kept beside it. Pointers into
 * it hold only until an insertion moves entries, so FindPlayer sets the player pointer again after
 * adding one. The account, check, event and shop listing rules come last.
 */
#include <algorithm>

#include "server/limits.h"
#include "server/rules_internal.h"
#include "server/store.h"

namespace server {

const std::vector<PathRule>& PathRules() {
  // A function-local static is built once, on the first call, and never changes, so the pointers
  // FindRule returns stay valid for the rest of the run. The path text is the lookup key, odd
  // spellings included, so altering a letter makes that path unknown.
  static const std::vector<PathRule> rules = {
      {"auth/login", false, RuleLogin},
      {"auth/refreshTokenKey", true, RuleRefreshTokenKey},
      {"check/onServerCheck", false, RuleServerCheck},
      {"check/onVersionCheck", false, RuleVersionCheck},
      {"event/onGetEvent", false, RuleGetEvent},
      {"shop/onGetShopInfo", false, RuleGetShopInfo},
      {"shop/onBuyShopItem", true, RuleBuyShopItem},
      {"rank/getRankInfo", true, RuleGetRankInfo},
      {"rank/getRankRewradResult", true, RuleGetRankRewardResult},
      {"rank/rewardRankResult", true, RuleRewardRankResult},
      {"rank/playRank", true, RulePlayRank},
      {"equip/equipCharacter", true, RuleEquipCharacter},
      {"equip/equipSpaceship", true, RuleEquipSpaceship},
      {"equip/equipWeapon", true, RuleEquipWeapon},
      {"equip/unequipWeapon", true, RuleUnEquipWeapon},
      {"artifact/buyArtifact", true, RuleBuyArtifact},
      {"artifact/levelupArtifact", true, RuleLevelupArtifact},
      {"stage/stageClear", true, RuleStageClear},
      {"stage/stageFail", true, RuleStageFail},
      {"stage/getVideoRewardItemIfno", true, RuleGetVideoReward},
      {"stage/updateVideoRewardItemIfno", true, RuleUpdateVideoReward},
      {"stage/updateInfo", true, RuleUpdateInfo},
      {"stage/onTimeWarp", true, RuleTimeWarp},
      {"game/onAdsReward", true, RuleAdsReward},
      {"game/onGoldExchange", true, RuleGoldExchange},
      {"game/onSpecialContents", true, RuleSpecialContents},
      {"game/onRebirth", true, RuleRebirth},
      {"game/onTutorial", true, RuleTutorial},
      {"quest/updateQuest", true, RuleUpdateQuest},
      {"quest/rewardQuest", true, RuleRewardQuest},
      {"enchant/onEnchantCharacter", true, RuleEnchantCharacter},
      {"enchant/onEnchantSpaceShip", true, RuleEnchantSpaceShip},
      {"enchant/onEnchantWeapon", true, RuleEnchantWeapon},
      {"enchant/onDisassembleWeapon", true, RuleDisassembleWeapon},
  };
  return rules;
}

// Compares the whole path, case included, row by row; null means that no rule answers it.
const PathRule* FindRule(const std::string& path) {
  for (auto& r : PathRules())
    if (path == r.path) return &r;
  return nullptr;
}

Json* Context::FindPlayer(const std::string& id) {
  Json& players = doc["players"];
  // The document comes first, so a player already changed by this request is not replaced by the
  // stored entry.
  if (auto it = players.find(id); it != players.end()) return &*it;
  if (!store) return nullptr;
  std::shared_ptr<const Json> entry = store->LoadPlayer(id);
  if (!entry) return nullptr;
  // The rule edits a copy in the document, while the shared entry stays as loaded and can tell
  // later what changed.
  loadedPlayers[id] = entry;
  Json* found = &(players[id] = *entry);
  // The insertion may have moved the other entries.
  if (!uid.empty() && id != uid) player = &players[uid];
  return found;
}

Json WorkingDocument() {
  return Json{{"players", Json::object()}, {"issued_tokens", Json::array()}, {"ranking", nullptr},
              {"next_rank_result_id", nullptr}};
}

// The key must be one that WorkingDocument sets up, because at() throws for an unknown key instead
// of adding it. A slot is filled once per request: loadedShared remembers the load, so later calls
// return the same slot with the edits made so far.
Json& Context::Shared(const char* key, const Json& fallback) {
  Json& slot = doc.at(key);
  if (!loadedShared.count(key)) {
    std::shared_ptr<const Json> value = store ? store->LoadShared(key) : nullptr;
    slot = value ? *value : fallback;
    // The fallback is noted as the loaded value too, so a slot left at its fallback still equals
    // its starting point.
    loadedShared[key] = value ? value : std::make_shared<const Json>(fallback);
  }
  return slot;
}

// Only the digest goes into the document; the token itself is returned for the reply. An empty
// token is handed back before anything is recorded, and callers must treat it as failure.
std::string Context::IssueToken(const std::string& owner) {
  std::string token = Store::NewToken();
  if (token.empty()) return token;
  doc["issued_tokens"].push_back(
      Json{{"digest", TokenDigest(token)}, {"uid", owner}, {"expires", now + options.tokenLifetimeSeconds}});
  return token;
}

namespace {

// An empty slot: weapon uid 0 stands for no weapon, and NewPlayer overwrites it when the catalog
// has a base weapon for the position.
Json Slot(int pos) {
  Json s = Json::object();
  s["bySlotPos"] = pos;
  s["nSlotLevel"] = 0;
  s["lEquipWeaponUID"] = 0;
  s["nSkillIndex"] = 0;
  s["bOpened"] = false;
  return s;
}

}  // namespace

// Builds the entry in two passes: first every record field with a plain starting value, then the
// items, slots, skills and quests taken from the catalog. LoginData reads the record by key
// without defaults, so a field it sends has to be set here.
Json NewPlayer(const Catalog& catalog, const std::string& uid, int64_t now) {
  Json player = Json::object();
  player["profile"] = Json{{"uid", uid}, {"created", DateText(now)}};
  player["state"] = Json{{"next_cuid", 1}};

  Json r = Json::object();
  r["player_select_id"] = catalog.playerIndex;
  r["player_level"] = 1;
  r["spaceship_equip_id"] = 0;
  r["character_equip_id"] = 0;
  r["user_weapon_uid"] = 0;
  r["slot_info"] = Json::array();
  r["cur_adventure_stage_level"] = 1;
  r["best_adventure_stage_level"] = 1;
  r["stage_clear_reweard_level"] = 0;
  r["tutorial_info"] = Json::array();
  r["item"] = Json::array();
  r["gem"] = 0.0;
  r["gold"] = 0.0;
  r["rebirth_point"] = 0.0;
  r["skill"] = Json::array();
  r["quest_info"] = Json::array();
  r["next_show_ads_last_time"] = "2016-01-01T00:00:00Z";
  r["sc_power_time"] = kZeroDate;
  r["sc_get_gem_time"] = kZeroDate;
  r["sc_skill_cool_time"] = kZeroDate;
  r["rebirth_count"] = 0;
  r["event"] = Json::array();
  player["record"] = std::move(r);

  // The rules' helpers work on a context; a throw-away one serves for the new record.
  Json doc = WorkingDocument();
  // These are default options, so ctx.catalog() is not the catalog passed in; the code below reads
  // the parameter directly. With no store and an empty uid, this context neither loads nor saves
  // anything.
  Options opts;
  std::mt19937 rng;
  Context ctx{doc, opts, now, rng, {}, nullptr, nullptr, {}, {}};
  // Lets record() and state() reach the player being built, so this must come before the first
  // item is made.
  ctx.player = &player;
  Json& rec = player["record"];
  // Appends one level 1 item to the record and returns its uid. Weapons also get a position and
  // the base mark; a position of -1 means in no slot. Items of kind kBase get neither field.
  auto add = [&](int index, const char* kind, bool base, int pos) -> int64_t {
    Json item = rec::NewItem(ctx, index, 1, kind);
    if (std::string(kind) != rec::kBase) {
      item["nEquipPos"] = pos;
      item["bBaseWeapon"] = base;
    }
    rec["item"].push_back(item);
    return rec::Cuid(item);
  };
  if (catalog.baseSpaceShip) {
    rec["spaceship_equip_id"] = catalog.baseSpaceShip;
    add(catalog.baseSpaceShip, rec::kBase, false, -1);
  }
  if (catalog.baseCharacter) {
    rec["character_equip_id"] = catalog.baseCharacter;
    add(catalog.baseCharacter, rec::kBase, false, -1);
  }
  for (int pos = 0; pos < 7; ++pos) {
    Json slot = Slot(pos);
    // Positions 0 to 2 take the small base weapon, 3 and 4 the medium one, 5 and 6 the large one.
    // Position 4, for example, fails the first test and passes the second. A catalog index of 0
    // leaves the slot empty.
    int weapon = pos <= 2 ? catalog.baseSmallWeapon : pos <= 4 ? catalog.baseMediumWeapon : catalog.baseLargeWeapon;
    if (weapon) slot["lEquipWeaponUID"] = add(weapon, rec::kAutoWeapon, true, pos);
    rec["slot_info"].push_back(slot);
  }
  // The user weapon sits in no slot; user_weapon_uid alone marks it as the one in use.
  if (catalog.baseUserWeapon) rec["user_weapon_uid"] = add(catalog.baseUserWeapon, rec::kUserWeapon, true, -1);
  for (int skill : catalog.skills)
    rec["skill"].push_back(Json{{"nSkillIndex", skill}, {"nSkillLevel", 0}, {"LastUseTime", kZeroDate}});
  for (auto& chain : catalog.questChains)
    rec["quest_info"].push_back(Json{{"nQuestListIndex", chain.index},
                                     {"nCurQuestIndex", chain.firstQuest},
                                     {"dCurConditionCount", 0.0},
                                     {"bGetedReward", false}});
  // No tutorial records: the client adds a phase's record when it is done and sends the list.
  return player;
}

// The entry is const, so reading a missing key cannot add it: the keys listed here and below must
// exist in the record.
Json LoginData(const Json& player, const std::string& token, const Catalog& catalog) {
  const Json& r = player["record"];
  Json d = Json::object();
  d["access_token"] = token;
  for (const char* key : {"player_select_id", "player_level", "spaceship_equip_id", "character_equip_id",
                          "user_weapon_uid", "slot_info", "cur_adventure_stage_level", "best_adventure_stage_level",
                          "stage_clear_reweard_level", "tutorial_info"})
    d[key] = r[key];
  // Items by kind; the client reads the five lists one after the other.
  Json lists[5] = {Json::array(), Json::array(), Json::array(), Json::array(), Json::array()};
  for (auto& item : r["item"]) {
    const CatalogItem* row = catalog.Item(rec::Index(item));
    int list = 0;
    // Weapons are recognised by the item itself first, so they reach list 3 even without a catalog
    // row. Anything else without a row, or of a type not named here, stays in list 0, the plain
    // items.
    if (rec::IsWeapon(item) || (row && row->itemType == design::kItemWeapon)) list = 3;
    else if (row && row->itemType == design::kItemCharacter) list = 1;
    else if (row && row->itemType == design::kItemSpaceShip) list = 2;
    else if (row && row->itemType == design::kItemArtifact) list = 4;
    lists[list].push_back(item);
  }
  d["item"] = lists[0];
  d["item_character"] = lists[1];
  d["item_spaceship"] = lists[2];
  d["item_weapon"] = lists[3];
  d["item_artifact"] = lists[4];
  for (const char* key : {"gem", "gold", "rebirth_point", "skill", "quest_info", "next_show_ads_last_time",
                          "sc_power_time", "sc_get_gem_time", "sc_skill_cool_time", "rebirth_count", "event"})
    d[key] = r[key];
  return d;
}

// The window runs for two hours from the start of the current hour: at now = 7300 it starts at
// 7200 and ends at 14400. Calls within the same hour give the same times.
Json MaintenanceNotice(int64_t now) {
  Json n = Json::object();
  n["title"] = "Maintenance";
  n["description"] = "The game server is being maintained.";
  n["start_check"] = DateText(now - now % 3600);
  n["end_check"] = DateText(now - now % 3600 + 7200);
  return n;
}

// A uid is text without control characters (C0, DEL or C1; the request's JSON is valid UTF-8).
static bool PrintableUid(const std::string& uid) {
  for (size_t i = 0; i < uid.size(); ++i) {
    const auto c = static_cast<unsigned char>(uid[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c == 0xC2 && i + 1 < uid.size() && static_cast<unsigned char>(uid[i + 1]) <= 0x9F) return false;
  }
  return true;
}

// Finds or creates the player named by the request's uid, refreshes the profile and issues a
// token. The input is checked in full before the document is touched, so a malformed request
// creates no player.
Reply RuleLogin(Context& ctx, const Json& req) {
  std::optional<std::string> uid = ReadText(req, "uid");
  if (!uid || uid->empty() || uid->size() > limits::kMaxUidBytes || !PrintableUid(*uid)) return Fail(code::kFail);
  // An absent optional field gets a default, but one that is present and unreadable leaves the
  // optional empty and fails the login below.
  std::optional<std::string> nick = req.contains("nickName") ? ReadText(req, "nickName") : std::string();
  std::optional<int64_t> platform = req.contains("paltform") ? ReadInt(req, "paltform") : int64_t{0};
  std::optional<int64_t> device = req.contains("device") ? ReadInt(req, "device") : int64_t{0};
  std::optional<std::string> model = req.contains("device_model") ? ReadText(req, "device_model") : std::string();
  if (!nick || !platform || !device || !model) return Fail(code::kFail);

  Json* found = ctx.FindPlayer(*uid);
  Json& player = found ? *found : (ctx.doc["players"][*uid] = NewPlayer(ctx.catalog(), *uid, ctx.now));
  Json& profile = player["profile"];
  // Checked before the profile is written or a token issued. A new entry has no such key and
  // counts as not blocked.
  if (profile.value("blocked", false)) return Fail(code::kAccountBlock);
  profile["nickName"] = nick->empty() ? std::string("guest") : rec::CutText(*nick, limits::kMaxNameBytes);
  profile["paltform"] = *platform;
  profile["device"] = *device;
  profile["device_model"] = rec::CutText(*model, limits::kMaxModelBytes);
  profile["last_login"] = DateText(ctx.now);

  std::string token = ctx.IssueToken(*uid);
  if (token.empty()) return Fail(code::kFail);
  return Reply{code::kSuccess, LoginData(player, token, ctx.catalog())};
}

Reply RuleRefreshTokenKey(Context& ctx, const Json&) {
  // The old token stays valid until it expires: a request built with it may still be on its way.
  std::string token = ctx.IssueToken(ctx.uid);
  if (token.empty()) return Fail(code::kFail);
  return Reply{code::kSuccess, Json{{"access_token", token}}};
}

Reply RuleServerCheck(Context&, const Json&) { return Reply{}; }

Reply RuleVersionCheck(Context& ctx, const Json& req) {
  // A request without a store number is answered as store 1; the reply repeats the number used.
  std::optional<int64_t> store = req.contains("store") ? ReadInt(req, "store") : int64_t{1};
  if (!store) return Fail(code::kFail);
  return Reply{code::kSuccess, Json{{"store", *store}, {"version", ctx.options.clientVersion}}};
}

Reply RuleGetEvent(Context& ctx, const Json&) {
  return Reply{code::kSuccess, Json{{"EventInfoItem", ctx.options.events}}};
}

Reply RuleGetShopInfo(Context& ctx, const Json&) {
  Json rows = Json::array();
  for (auto& s : ctx.catalog().shop) {
    Json r = Json::object();
    r["id"] = s.id;
    r["BonusItemCount"] = s.bonusCount;
    r["BuyItemCount"] = s.buyCount;
    // Limits outside 0 to 255 are cut to fit, so 300 is shown as 255. RuleBuyShopItem compares
    // with the uncut limit.
    r["BuyLimitedCount"] = std::clamp(s.limit, 0, 255);
    r["PaymentItemCount"] = s.price;
    // Empty texts in this row are sent as "0", never as an empty string.
    r["MarketProductID"] = s.marketProductId.empty() ? "0" : s.marketProductId;
    r["ShopImageName"] = s.imageName.empty() ? "0" : s.imageName;
    r["ShopItemDescription"] = s.description.empty() ? "0" : s.description;
    r["ViewName"] = s.viewName.empty() ? "0" : s.viewName;
    r["ShopCategoryType"] = s.category;
    r["TagType"] = s.tag;
    r["MarketID"] = s.market;
    r["indexBonusItem"] = s.bonusItem;
    r["indexBuyItem"] = s.buyItem;
    r["indexPaymentItem"] = s.paymentItem;
    rows.push_back(std::move(r));
  }
  return Reply{code::kSuccess, Json{{"shop_info", rows}}};
}

}  // namespace server
