#include <climits>
#include <cmath>

#include "server/rules_internal.h"

namespace server {

namespace {

// The stage replies: "item" only when the reply grants one (the client starts each stage reply from no
// reward item).
Json StageReply(double gem, const Json& item, bool videoReward) {
  Json d = Json::object();
  d["gem"] = static_cast<int64_t>(gem);
  if (!item.is_null()) d["item"] = item;
  d["video_reward"] = videoReward;
  return d;
}

Reply Malformed() { return Fail(code::kFail); }

const char* SpecialTimeKey(int type) {
  switch (type) {
    case design::kScAdsBuff: return "sc_power_time";
    case design::kScGetGem: return "sc_get_gem_time";
    case design::kScInitSkillCoolTime: return "sc_skill_cool_time";
    default: return nullptr;
  }
}

// Seconds of a video cool-down whose design time is the given one.
double CoolDown(const Context& ctx, double designSeconds) { return designSeconds * std::max(0.0, ctx.options.rules.coolDownRate); }

}  // namespace

int DrawBoxItem(const CatalogItem& box, std::mt19937& rng) {
  int64_t sum = 0;
  for (auto& g : box.gacha) sum += std::max(0, g.weight);
  if (sum <= 0) return 0;
  // A pick below the weight sum falls in exactly one entry's share of it.
  int64_t d = std::uniform_int_distribution<int64_t>(0, sum - 1)(rng);
  int64_t run = 0;
  for (auto& g : box.gacha) {
    run += std::max(0, g.weight);
    if (d < run) return g.item;
  }
  return 0;
}

// Grants a design row, opening random boxes: each draw becomes its own item.
void GrantOpened(Context& ctx, int index, int count, rec::Changes& changes, Json& shown) {
  const CatalogItem* row = ctx.catalog().Item(index);
  if (row && row->itemType == design::kItemRandomBox) {
    int draws = std::min(100, std::max(1, row->boxDraws) * std::max(1, count));
    for (int i = 0; i < draws; ++i)
      if (int item = DrawBoxItem(*row, ctx.rng)) rec::Grant(ctx, item, 1, changes, &shown);
    return;
  }
  rec::Grant(ctx, index, count, changes, &shown);
}

Reply RuleStageClear(Context& ctx, const Json& req) {
  Json& r = ctx.record();
  const double goldBefore = r.value("gold", 0.0);
  std::optional<int64_t> num = ReadInt(req, "stage_clear_num");
  if (!num || !rec::TakeGold(ctx, req, true) || !rec::TakeLevel(ctx, req) || !rec::TakeSlots(ctx, req))
    return Malformed();
  int best = r.value("best_adventure_stage_level", 1);
  // Only the current stage is played, so a clear of any other (one already cleared and claimed again, or
  // one beyond the best) is refused.
  if (*num != r.value("cur_adventure_stage_level", 1)) return Fail(code::kFail);

  double gem = ctx.options.rules.stageClearGem;
  Json item;  // none
  if (int reward = ctx.catalog().StageRewardItem(static_cast<int>(*num))) {
    // The client adds the reply's item as a received record: a record of a row it holds (other than a
    // weapon) only adds its count to what it holds, so such an item travels as a fresh record of 1.
    const CatalogItem* row = ctx.catalog().Item(reward);
    bool goods = row && row->itemType == design::kItemGoods && rec::CurrencyKey(row->goodsType);
    bool weapon = row && row->itemType == design::kItemWeapon;
    Json* held = goods || weapon ? nullptr : rec::FirstByIndex(r, reward);
    if (goods && row->goodsType == design::kGoodsGem) {
      gem += 1;  // paid as the reply's gems
    } else if (goods) {
      rec::AddCurrency(r, row->goodsType, 1);
      item = rec::NewItem(ctx, reward, 1, rec::kBase);
    } else if (held) {
      (*held)["dCount"] = rec::ClampAmount(rec::Count(*held) + 1);
      item = rec::NewItem(ctx, reward, 1, rec::kBase);
    } else {
      rec::Changes changes;
      Json shown = Json::array();
      rec::Grant(ctx, reward, 1, changes, &shown);
      if (!shown.empty()) item = shown[0];
    }
  }
  rec::AddCurrency(r, design::kGoodsGem, gem);
  int next = static_cast<int>(*num) + 1;
  r["cur_adventure_stage_level"] = next;
  if (best < next) r["best_adventure_stage_level"] = next;
  // The gold this clear added is the most that its video bonus is reckoned on.
  const double paid = std::max(0.0, r.value("gold", 0.0) - goldBefore);
  ctx.state()["video_bonus"] = Json{{"stage", *num}, {"offered", false}, {"paid", paid}};
  NoteRankStage(ctx, next);
  return Reply{code::kSuccess, StageReply(gem, item, true)};
}

Reply RuleStageFail(Context& ctx, const Json& req) {
  if (!rec::TakeQuests(ctx, req) || !rec::TakeGold(ctx, req, true) || !rec::TakeLevel(ctx, req)) return Malformed();
  ctx.state().erase("video_bonus");
  // The fail offer's bonus is drawn and credited on the device; the next report brings its gold.
  return Reply{code::kSuccess, StageReply(0, Json(), true)};
}

Reply RuleGetVideoReward(Context& ctx, const Json& req) {
  // "gold" here is the stage's gold reward, the base of the bonus, not the player's gold. The client names
  // it, so it counts only up to the gold that the clear added.
  std::optional<double> named = rec::ReadAmount(req, "gold");
  if (!named) return Malformed();
  Json& state = ctx.state();
  if (!state.contains("video_bonus")) return Fail(code::kNoData);
  const double base = std::min(*named, state["video_bonus"].value("paid", 0.0));
  double gold = rec::ClampAmount(std::floor(base * ctx.options.rules.videoBonusGoldRate));
  int gem = ctx.options.rules.videoBonusGem;
  state["video_bonus"]["offered"] = true;
  state["video_bonus"]["gold"] = gold;
  state["video_bonus"]["gem"] = gem;
  Json d = StageReply(gem, Json(), false);
  d["gold"] = gold;
  return Reply{code::kSuccess, d};
}

Reply RuleUpdateVideoReward(Context& ctx, const Json&) {
  Json& state = ctx.state();
  if (!state.contains("video_bonus") || !state["video_bonus"].value("offered", false)) return Fail(code::kNoData);
  double gold = state["video_bonus"].value("gold", 0.0);
  int gem = state["video_bonus"].value("gem", 0);
  state.erase("video_bonus");  // claimed once
  Json& r = ctx.record();
  rec::AddCurrency(r, design::kGoodsCoin, gold);
  rec::AddCurrency(r, design::kGoodsGem, gem);
  Json d = StageReply(gem, Json(), false);
  d["gold"] = gold;
  return Reply{code::kSuccess, d};
}

Reply RuleUpdateInfo(Context& ctx, const Json& req) {
  if (!rec::TakeQuests(ctx, req) || !rec::TakeGold(ctx, req, true) || !rec::TakeLevel(ctx, req) ||
      !rec::TakeSlots(ctx, req) || !rec::TakeSkills(ctx, req))
    return Malformed();
  return Reply{};
}

Reply RuleTimeWarp(Context& ctx, const Json& req) {
  std::optional<int64_t> level = ReadInt(req, "stage_level");
  if (!level) return Malformed();
  Json& r = ctx.record();
  if (r.value("rebirth_count", 0) <= 0) return Fail(code::kTimeWarpUsableAfterRebirth);
  if (*level < 1) return Fail(code::kTimeWarpDoNotUsable);
  // As the time-warp screen offers it: the whole part of the best stage times 0.2, in single precision.
  int usable = static_cast<int>(static_cast<float>(r.value("best_adventure_stage_level", 1)) * 0.2f);
  if (*level > usable) return Fail(code::kTimeWarpUsableStageLevelOver);
  r["cur_adventure_stage_level"] = *level;
  ctx.state().erase("video_bonus");
  return Reply{code::kSuccess, Json{{"cur_adventure_stage_level", *level}}};
}

Reply RuleAdsReward(Context& ctx, const Json& req) {
  Json& r = ctx.record();
  double before = r.value("gold", 0.0);
  if (!rec::TakeQuests(ctx, req) || !rec::TakeGold(ctx, req, true)) return Malformed();
  // One reward per cool-down: the next is due at "next_show_ads_last_time".
  std::optional<int64_t> due = ParseDate(r.value("next_show_ads_last_time", std::string(kZeroDate)));
  if (due && ctx.now + ctx.options.rules.specialCoolSlackSeconds < *due) return Fail(code::kScCoolTimeError);
  int gem = ctx.options.rules.adsRewardGem;
  rec::AddCurrency(r, design::kGoodsGem, gem);
  r["next_show_ads_last_time"] = DateText(ctx.now + static_cast<int64_t>(CoolDown(ctx, ctx.catalog().showAdsCoolTime)));
  // The client credits the gold it computed itself; the reply's gold only says how much that was.
  double gold = std::clamp(std::floor(r.value("gold", 0.0) - before), 0.0, static_cast<double>(INT_MAX));
  return Reply{code::kSuccess, Json{{"gem", gem}, {"gold", static_cast<int64_t>(gold)}}};
}

Reply RuleGoldExchange(Context& ctx, const Json& req) {
  std::optional<double> gemAfter = rec::ReadAmount(req, "gem");
  if (!gemAfter || !rec::TakeGold(ctx, req, true)) return Malformed();
  Json& r = ctx.record();
  double held = r.value("gem", 0.0);
  int price = 0;
  for (auto& s : ctx.catalog().specialContents)
    if (s.type == design::kScGoldExchange) price = s.paymentCount;
  if (price > 0) {
    if (held < price) return Fail(code::kGemNotEnough);
    r["gem"] = held - price;  // the server's own balance less the price
  } else {
    if (*gemAfter > held) return Fail(code::kGemNotEnough);
    r["gem"] = *gemAfter;
  }
  return Reply{};
}

Reply RuleSpecialContents(Context& ctx, const Json& req) {
  std::optional<int64_t> index = ReadInt(req, "data_index");
  std::optional<int64_t> type = ReadInt(req, "type");
  std::optional<int64_t> value = req.contains("data_value") ? ReadInt(req, "data_value") : int64_t{0};
  if (!index || !type || !value) return Malformed();
  const SpecialContent* row = ctx.catalog().Special(static_cast<int>(*index));
  const char* timeKey = SpecialTimeKey(static_cast<int>(*type));
  if (!row || row->type != *type || !timeKey) return Fail(code::kScNoneType);
  Json& r = ctx.record();
  std::optional<int64_t> last = ParseDate(r.value(timeKey, std::string(kZeroDate)));
  if (last && static_cast<double>(ctx.now - *last + ctx.options.rules.specialCoolSlackSeconds) < CoolDown(ctx, row->coolTime))
    return Fail(code::kScCoolTimeError);
  r[timeKey] = DateText(ctx.now);
  if (row->type == design::kScGetGem) {
    // The client flies these gems to its counter; the reply names nothing.
    rec::Changes changes;
    rec::Grant(ctx, row->getItem ? row->getItem : ctx.catalog().GoodsIndex(design::kGoodsGem), row->getCount,
               changes, nullptr);
  }
  return Reply{};
}

void ResetProgress(Context& ctx, Json& data) {
  Json& r = ctx.record();
  r["player_level"] = 1;
  r["cur_adventure_stage_level"] = 1;
  r["gold"] = 0.0;
  for (auto& slot : r["slot_info"]) {
    slot["nSlotLevel"] = 0;
    slot["nSkillIndex"] = 0;
    slot["bOpened"] = false;
  }
  for (auto& skill : r["skill"]) skill["nSkillLevel"] = 0;
  ctx.state().erase("video_bonus");
  data["player_level"] = 1;
  data["cur_adventure_stage_level"] = 1;
  data["gold"] = 0.0;
  data["slot_info"] = r["slot_info"];
  data["skill"] = r["skill"];
}

Reply RuleRebirth(Context& ctx, const Json&) {
  Json& r = ctx.record();
  int count = r.value("rebirth_count", 0);
  const RebirthRow* row = ctx.catalog().Rebirth(count);
  if (row && r.value("player_level", 1) < row->minLevel) return Fail(code::kRebirthMinLevelError);
  double points = ctx.catalog().RebirthPoint(r.value("cur_adventure_stage_level", 1)) + (row ? row->bonusPoints : 0);

  rec::Changes changes;
  Json shown = Json::array();
  if (row && row->rewardItem) GrantOpened(ctx, row->rewardItem, 1, changes, shown);
  Json data = Json::object();
  ResetProgress(ctx, data);
  r["rebirth_count"] = count + 1;
  rec::AddCurrency(r, design::kGoodsRebirthPoint, std::floor(points));
  changes.currency[design::kGoodsRebirthPoint] = true;
  data["rebirth_count"] = count + 1;
  changes.Put(data, r);
  data["add_item"] = shown;
  return Reply{code::kSuccess, data};
}

Reply RuleTutorial(Context& ctx, const Json& req) {
  if (!req.contains("tutorial_info") || !rec::TakeTutorial(ctx, req)) return Malformed();
  return Reply{};
}

Reply RuleUpdateQuest(Context& ctx, const Json& req) {
  if (!rec::TakeQuests(ctx, req)) return Malformed();
  return Reply{};
}

Reply RuleRewardQuest(Context& ctx, const Json& req) {
  std::optional<int64_t> listIndex = ReadInt(req, "nQuestListIndex");
  std::optional<int64_t> questIndex = ReadInt(req, "nCurQuestIndex");
  if (!listIndex || !questIndex) return Malformed();
  Json* chain = nullptr;
  for (auto& q : ctx.record()["quest_info"])
    if (q.value("nQuestListIndex", int64_t{-1}) == *listIndex) chain = &q;
  if (!chain) return Fail(code::kQuestNoInfo);
  const QuestStep* step = ctx.catalog().Quest(static_cast<int>(*questIndex));
  if (chain->value("nCurQuestIndex", int64_t{-1}) != *questIndex || !step) return Fail(code::kQuestNoData);
  if (chain->value("bGetedReward", false)) return Fail(code::kQuestAlreadyRewardItem);
  // The count that earns the reward is the stored one, reported before this claim; the claim's own list
  // is taken as a report only after the check.
  if (chain->value("dCurConditionCount", 0.0) < step->target) return Fail(code::kQuestConditionCountError);
  if (!rec::TakeQuests(ctx, req) || !rec::TakeGold(ctx, req, true)) return Malformed();

  Json data = Json::object();
  const CatalogItem* row = ctx.catalog().Item(step->rewardItem);
  if (row && row->itemType == design::kItemGoods) {
    // The client flies a currency reward to its counter and credits it there; the reply must not carry
    // the new total too, or the reward would be counted twice.
    rec::Changes changes;
    rec::Grant(ctx, step->rewardItem, step->rewardCount, changes, nullptr);
    Json shown = Json{{"ItemType", rec::kBase}, {"CUID", 0}, {"nDataIndex", step->rewardItem}, {"nLevel", 0},
                      {"dCount", step->rewardCount}};
    data["add_item"] = Json::array({shown});
  } else {
    rec::Changes changes;
    Json shown = Json::array();
    GrantOpened(ctx, step->rewardItem, static_cast<int>(step->rewardCount), changes, shown);
    changes.Put(data, ctx.record());
    data["add_item"] = shown;
  }
  // The chain moves on as the client moves it: reward taken, then the next quest with the count kept.
  (*chain)["bGetedReward"] = true;
  if (step->next && ctx.catalog().Quest(step->next)) {
    (*chain)["nCurQuestIndex"] = step->next;
    (*chain)["bGetedReward"] = false;
  }
  return Reply{code::kSuccess, data};
}

}  // namespace server
