/*
 * Keeps the weekly player ranking in the shared "ranking" document, as one table of entries for
 * each week, keyed by player. A player joins by starting a ranked run, which resets progress and
 * stamps the week on the player's state; from then on stage clears and info requests copy the
 * current score into the table. The request rules close the weeks that are over before they touch
 * the rankings. Closing puts results into the placed players' own state, where they wait to be
 * claimed by id.
 */
#include <algorithm>

#include "server/rules_internal.h"

namespace server {

namespace {

// Weeks run from Monday 00:00 UTC.
int64_t Week(int64_t now) {
  // The epoch fell on a Thursday, so three days are added to put the week border on Monday:
  // 1970-01-05 00:00 is 345600, plus 259200 makes 604800, the start of week 1.
  int64_t t = now + 3 * 86400;
  // Division rounds toward zero, so a negative time is shifted first to round down: t = -1 becomes
  // -604800 and gives week -1, not 0.
  return (t >= 0 ? t : t - 604799) / 604800;
}

Json& Weeks(Context& ctx) {
  Json& ranking = ctx.Shared("ranking", Json::object());
  if (!ranking.is_object()) ranking = Json::object();
  if (!ranking.contains("weeks")) ranking["weeks"] = Json::object();
  return ranking["weeks"];
}

int RankType(const Context& ctx) { return ctx.options.rules.rankType; }

// Rank type 2 scores by the furthest stage of the ranked run, any other type by the player level.
int64_t Score(Context& ctx) {
  if (RankType(ctx) == 2) return ctx.state().value("rank_stage", 1);
  return ctx.record().value("player_level", 1);
}

Json Entry(Context& ctx) {
  return Json{{"nickname", (*ctx.player)["profile"].value("nickName", std::string("guest"))},
              {"player_select_id", ctx.record().value("character_equip_id", 0)},
              {"level", Score(ctx)}};
}

bool Joined(Context& ctx) { return ctx.state().value("rank_week", int64_t{-1}) == Week(ctx.now); }

// The caller's own entry of this week follows its record.
void Refresh(Context& ctx) {
  if (!Joined(ctx)) return;
  Weeks(ctx)[std::to_string(Week(ctx.now))]["players"][ctx.uid] = Entry(ctx);
}

std::vector<std::pair<std::string, Json>> Sorted(const Json& players) {
  std::vector<std::pair<std::string, Json>> out;
  for (auto& [uid, e] : players.items()) out.emplace_back(uid, e);
  // Ranks are positions and are not shared: levels 30, 50, 30 take ranks 2, 1 and 3, equal levels
  // keeping the table's order.
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) {
    return a.second.value("level", 0) > b.second.value("level", 0);
  });
  return out;
}

// Weeks that are over get their standings once; every placed player receives a result to claim.
void CloseWeeks(Context& ctx) {
  Json& weeks = Weeks(ctx);
  int64_t current = Week(ctx.now);
  for (auto& [key, week] : weeks.items()) {
    if (week.value("closed", false) || std::stoll(key) >= current) continue;
    // The mark stays with the week, so a later request skips it and no result is handed out twice.
    week["closed"] = true;
    auto standings = Sorted(week["players"]);
    for (size_t i = 0; i < standings.size(); ++i) {
      int rank = static_cast<int>(i) + 1;
      const RankBracket* bracket = nullptr;
      for (auto& b : ctx.catalog().rankBrackets)
        if (rank >= b.rankMin && rank <= b.rankMax) {
          bracket = &b;
          break;
        }
      // A rank outside the brackets, or a player who is not found, gets no result but still uses
      // up its place for those below.
      Json* placed = bracket ? ctx.FindPlayer(standings[i].first) : nullptr;
      if (!placed) continue;
      // One counter serves all players and weeks, so an id names a single result when a claim
      // looks for it.
      Json& next = ctx.Shared("next_rank_result_id", Json(1));
      int64_t id = next.is_number_integer() ? next.get<int64_t>() : 1;
      next = id + 1;
      Json result = Json::object();
      result["id"] = id;
      result["game_type"] = week.value("type", 1);
      result["rank"] = rank;
      result["player_select_id"] = standings[i].second.value("player_select_id", 0);
      result["level"] = standings[i].second.value("level", 0);
      result["indexRewadItem1"] = bracket->item1;
      result["RewardItemCount1"] = bracket->count1;
      result["indexRewadItem2"] = bracket->item2;
      result["RewardItemCount2"] = bracket->count2;
      Json& results = (*placed)["state"]["rank_results"];
      if (!results.is_array()) results = Json::array();
      results.push_back(std::move(result));
    }
  }
}

Json Brackets(const Context& ctx) {
  Json list = Json::array();
  for (auto& b : ctx.options.catalog.rankBrackets)
    list.push_back(Json{{"RankMin", b.rankMin},
                        {"RankMax", b.rankMax},
                        {"indexRewadItem1", b.item1},
                        {"RewardItemCount1", b.count1},
                        {"indexRewadItem2", b.item2},
                        {"RewardItemCount2", b.count2}});
  return list;
}

Json RankInfo(Context& ctx) {
  Refresh(ctx);
  int64_t week = Week(ctx.now);
  // If nobody has joined yet, this adds the week with a null "players"; the is_object checks below
  // turn that into a count of 0 and an empty list.
  const Json& players = Weeks(ctx)[std::to_string(week)]["players"];
  Json d = Json::object();
  d["rank_infos"] = Json{{"rank_game_type", RankType(ctx)},
                         {"rank_week", week},
                         {"rank_user_count", players.is_object() ? players.size() : 0}};
  d["rank_my"] = Entry(ctx);
  Json list = Json::array();
  if (RankType(ctx) != 0 && Joined(ctx) && players.is_object()) {
    auto sorted = Sorted(players);
    for (size_t i = 0; i < sorted.size() && static_cast<int>(i) < ctx.options.rules.rankListSize; ++i)
      list.push_back(sorted[i].second);
  }
  d["rank_my_info"] = list;
  d["rank_reweard_info"] = Brackets(ctx);
  return d;
}

}  // namespace

void NoteRankStage(Context& ctx, int stageLevel) {
  if (!Joined(ctx)) return;
  // A time warp can send the player back, so the higher stage stands: at 12, a later clear that
  // reports 4 leaves 12.
  ctx.state()["rank_stage"] = std::max(ctx.state().value("rank_stage", 1), stageLevel);
  Refresh(ctx);
}

Reply RuleGetRankInfo(Context& ctx, const Json&) {
  CloseWeeks(ctx);
  // The type is kept with the week because CloseWeeks copies it into the results once the week is
  // over.
  Weeks(ctx)[std::to_string(Week(ctx.now))]["type"] = RankType(ctx);
  return Reply{code::kSuccess, RankInfo(ctx)};
}

Reply RuleGetRankRewardResult(Context& ctx, const Json&) {
  CloseWeeks(ctx);
  Json results = ctx.state().value("rank_results", Json::array());
  return Reply{code::kSuccess, Json{{"rank_reweard_result", results}}};
}

Reply RuleRewardRankResult(Context& ctx, const Json& req) {
  std::optional<int64_t> id = ReadInt(req, "reward_id");
  if (!id) return Fail(code::kFail);
  CloseWeeks(ctx);
  Json& results = ctx.state()["rank_results"];
  if (!results.is_array()) return Fail(code::kNoData);
  for (auto it = results.begin(); it != results.end(); ++it) {
    if (it->value("id", int64_t{0}) != *id) continue;
    // Copied first, since the erase destroys the element that the iterator points at.
    Json result = *it;
    results.erase(it);  // claimed once
    rec::Changes changes;
    Json data = Json::object();
    Json reveals = Json::array();
    for (int n : {1, 2}) {
      int item = result.value(n == 1 ? "indexRewadItem1" : "indexRewadItem2", 0);
      int count = result.value(n == 1 ? "RewardItemCount1" : "RewardItemCount2", 0);
      if (!item || count <= 0) continue;
      // A currency reward raises its total, which the reply carries as the balance after the claim (the
      // key the client's merge reads); anything else is granted and revealed.
      Json shown = Json::array();
      GrantOpened(ctx, item, count, changes, shown);
      if (!shown.empty()) reveals.push_back(shown);
    }
    // Runs after both rewards, so that the balances in the reply include the two of them.
    changes.Put(data, ctx.record());
    data["add_item"] = reveals;
    return Reply{code::kSuccess, data};
  }
  // A failed reply makes Transact roll back, so weeks closed above are open again and the next
  // successful request closes them.
  return Fail(code::kNoData);
}

Reply RulePlayRank(Context& ctx, const Json&) {
  if (RankType(ctx) == 0) return Fail(code::kFail);
  if (ctx.record().value("rebirth_count", 0) < 1) return Fail(code::kRebirthMinLevelError);
  CloseWeeks(ctx);
  int64_t week = Week(ctx.now);
  Weeks(ctx)[std::to_string(week)]["type"] = RankType(ctx);
  // A ranked run starts over as a rebirth does, without points or a reward.
  Json data = Json::object();
  ResetProgress(ctx, data);
  ctx.state()["rank_week"] = week;
  // A second run in the same week starts from 1 again, and Refresh overwrites the earlier entry.
  // Refresh needs rank_week set by then, or Joined turns it away.
  ctx.state()["rank_stage"] = 1;
  Refresh(ctx);
  Json info = RankInfo(ctx);
  for (auto& [k, v] : info.items()) data[k] = v;
  return Reply{code::kSuccess, data};
}

}  // namespace server
