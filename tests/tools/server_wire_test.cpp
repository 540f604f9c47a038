// The stand-in server at the HTTP level: envelope, login, tokens, malformed requests, fault switches,
// persistence.
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/files.h"
#include "server/limits.h"
#include "server/rules.h"
#include "server/store.h"

#include "tools/server_fixture.h"
#include "support/TempFolder.h"

namespace servertest {
namespace {

// The expected keys are not in alphabetical order, so the comparison passes only while Json keeps
// insertion order and the record is built in this order.
TEST_F(ServerTest, LoginBuildsTheWholeRecordWithEveryKeyInOrder) {
  Json d = Login();
  std::vector<std::string> keys;
  for (auto& [k, v] : d.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "access_token", "player_select_id", "player_level", "spaceship_equip_id", "character_equip_id",
                      "user_weapon_uid", "slot_info", "cur_adventure_stage_level", "best_adventure_stage_level",
                      "stage_clear_reweard_level", "tutorial_info", "item", "item_character", "item_spaceship",
                      "item_weapon", "item_artifact", "gem", "gold", "rebirth_point", "skill", "quest_info",
                      "next_show_ads_last_time", "sc_power_time", "sc_get_gem_time", "sc_skill_cool_time",
                      "rebirth_count", "event"}));
  EXPECT_EQ(d["player_select_id"], 100);
  EXPECT_EQ(d["character_equip_id"], 10);
  EXPECT_EQ(d["spaceship_equip_id"], 20);
  ASSERT_EQ(d["item_character"].size(), 1u);
  ASSERT_EQ(d["item_spaceship"].size(), 1u);
  EXPECT_TRUE(d["item"].empty());
  // Seven slots, each carrying the base auto weapon of its size; the base user weapon equipped.
  ASSERT_EQ(d["slot_info"].size(), 7u);
  // Seven slot weapons plus the one user weapon make eight.
  ASSERT_EQ(d["item_weapon"].size(), 8u);
  for (auto& slot : d["slot_info"]) {
    int pos = slot["bySlotPos"];
    // Each slot is joined to its weapon through the unique id. The pointer stays null when no
    // weapon has that id, so the check below must stop the test before it is dereferenced.
    const Json* w = nullptr;
    for (auto& it : d["item_weapon"])
      if (it["CUID"] == slot["lEquipWeaponUID"]) w = &it;
    ASSERT_NE(w, nullptr) << pos;
    EXPECT_EQ((*w)["ItemType"], "CIIT_AutoWeapon");
    EXPECT_EQ((*w)["nEquipPos"], pos);
    EXPECT_EQ((*w)["bBaseWeapon"], true);
    // The weapon depends on the slot position: 1 and 2 expect 40, 3 and 4 expect 42, and higher
    // ones such as 5 expect 43.
    EXPECT_EQ((*w)["nDataIndex"], pos <= 2 ? 40 : pos <= 4 ? 42 : 43);
  }
  // Stays false if no weapon carries user_weapon_uid, so a dangling id fails the test just as a
  // wrong type or index does.
  bool userWeapon = false;
  for (auto& it : d["item_weapon"])
    if (it["CUID"] == d["user_weapon_uid"]) userWeapon = it["ItemType"] == "CIIT_UserWeapon" && it["nDataIndex"] == 30;
  EXPECT_TRUE(userWeapon);
  EXPECT_EQ(d["skill"].size(), 2u);
  EXPECT_EQ(d["quest_info"], Json::parse(R"([{"nQuestListIndex":300,"nCurQuestIndex":301,
      "dCurConditionCount":0.0,"bGetedReward":false}])"));
  EXPECT_EQ(d["tutorial_info"], Json::array());  // a phase's record comes with its completion
  EXPECT_EQ(d["next_show_ads_last_time"], "2016-01-01T00:00:00Z");
  EXPECT_EQ(d["sc_power_time"], "0001-01-01T00:00:00Z");
  // Unique ids are distinct and whole numbers.
  std::set<int64_t> ids;
  for (auto* list : {"item_character", "item_spaceship", "item_weapon"})
    for (auto& it : d[list]) ids.insert(it["CUID"].get<int64_t>());
  // One character, one spaceship and eight weapons give ten ids. The set drops duplicates, so an
  // id shared even between two lists would leave fewer.
  EXPECT_EQ(ids.size(), 10u);
}

TEST_F(ServerTest, LoginAgainKeepsTheRecordAndEveryUnexpiredTokenWorks) {
  Login();
  // The next Login replaces token, so the first one has to be copied here to be tried afterwards.
  std::string first = token;
  // Gives the record values a fresh one would not have, so that finding 1234 and level 3 after the
  // second login shows that the record was kept and not rebuilt.
  ASSERT_EQ(Post("stage/updateInfo", Req({{"gold", 1234.0}, {"player_level", 3}})).result(), 1);
  Json again = Login("player-1", "Ann2");
  EXPECT_NE(token, first);
  EXPECT_EQ(again["gold"], 1234.0);
  EXPECT_EQ(again["player_level"], 3);
  EXPECT_EQ(Post("quest/updateQuest", Json{{"token_key", first}, {"quest_info", Json::array()}}).result(), 1);
  EXPECT_EQ(srv.server().Player("player-1")["profile"]["nickName"], "Ann2");
  // Tokens are kept as digests only.
  EXPECT_EQ(std::string(srv.server().Document().dump()).find(token), std::string::npos);
}

TEST_F(ServerTest, TokenChecks) {
  Login();
  struct Case {
    const char* name;
    Json request;
    int result;
  };
  // A token_key that is absent, unknown or empty gives 100 in each case. An expired one gives 101,
  // as the clock steps below show.
  const Case cases[] = {
      {"missing", Json{{"gold", 1.0}}, 100},
      {"unknown", Json{{"token_key", "0123"}, {"gold", 1.0}}, 100},
      {"empty", Json{{"token_key", ""}, {"gold", 1.0}}, 100},
      {"valid", Req({{"gold", 1.0}}), 1},
  };
  for (auto& c : cases) EXPECT_EQ(Post("stage/updateInfo", c.request).result(), c.result) << c.name;

  // Time moves only by hand here. At 3599 seconds after the login the token still works, and at
  // 3601 it has expired. The refreshed token is issued at 3599, so it is two seconds old when the
  // first one fails.
  srv.clock().Advance(3599);
  EXPECT_EQ(Post("stage/updateInfo", Req({{"gold", 2.0}})).result(), 1);
  auto refreshed = Post("auth/refreshTokenKey", Req());
  ASSERT_EQ(refreshed.result(), 1);
  // Kept apart from token on purpose: Req goes on sending the old token, which the expiry checks
  // below need.
  std::string fresh = refreshed.data()["access_token"];
  srv.clock().Advance(2);
  EXPECT_EQ(Post("stage/updateInfo", Req({{"gold", 3.0}})).result(), 101);  // the old one has expired
  // An expired token cannot be exchanged for a new one, so a refresh has to come before expiry.
  EXPECT_EQ(Post("auth/refreshTokenKey", Req()).result(), 101);
  EXPECT_EQ(Post("stage/updateInfo", Json{{"token_key", fresh}, {"gold", 4.0}}).result(), 1);
  EXPECT_EQ(Record()["gold"], 4.0);
}

TEST_F(ServerTest, MalformedRequestsFailWithoutChangingAnything) {
  Login();
  // A snapshot of the whole document lets one comparison after all the bad requests catch a change
  // anywhere, not just in the fields they name.
  Json before = srv.server().Document();
  struct Case {
    const char* name;
    std::string body;
    std::string type;
  };
  // The bodies are percent-encoded form data: %7Bnope reads as {nope, which does not parse, and
  // %5B1%5D as [1], which parses but is not an object.
  const Case cases[] = {
      {"no field", "other=1", "application/x-www-form-urlencoded"},
      {"not JSON", "data=%7Bnope", "application/x-www-form-urlencoded"},
      {"an array", "data=%5B1%5D", "application/x-www-form-urlencoded"},
      {"empty", "", "application/x-www-form-urlencoded"},
  };
  for (auto& c : cases) {
    auto r = srv.PostRaw("stage/updateInfo", c.body, c.type);
    // The HTTP status stays 200 for a bad body; the failure is reported by result 0 in the
    // envelope.
    EXPECT_EQ(r.status, 200) << c.name;
    EXPECT_EQ(r.result(), 0) << c.name;
  }
  // Each of these carries a valid token, so the refusal comes from the values. Several pair a good
  // gold with one bad field: if gold were stored before the other field was checked, the document
  // comparison below would fail.
  const Json wrong[] = {
      Req({{"gold", "abc"}}), Req({{"gold", -5.0}}), Req({{"gold", nullptr}}), Req(),
      Req({{"gold", 1.0}, {"slot_info", "[{"}}), Req({{"gold", 1.0}, {"slot_info", Json::array({1})}}),
      Req({{"gold", 1.0}, {"skill_info", Json::array({Json{{"nSkillIndex", 200}, {"LastUseTime", "yesterday"}}})}}),
      Req({{"gold", 1.0}, {"quest_info", Json{{"a", 1}}}}),
  };
  for (auto& w : wrong) EXPECT_EQ(Post("stage/updateInfo", w).result(), 0) << w.dump();
  EXPECT_EQ(srv.server().Document(), before);
  // Values the client may write as strings are read all the same.
  EXPECT_EQ(Post("stage/updateInfo", Req({{"gold", "77.5"}, {"player_level", "4"}})).result(), 1);
  // The text 77.5 must come back as a number, since a stored string would not compare equal to it.
  EXPECT_EQ(Record()["gold"], 77.5);
  EXPECT_EQ(Record()["player_level"], 4);
  // An unknown path is the case that shows up in the HTTP status, unlike a malformed body on a
  // known path.
  EXPECT_EQ(srv.PostRaw("no/such", "data=%7B%7D", "application/x-www-form-urlencoded").status, 404);
}

// No login comes first, so these requests carry no token and must still answer 1.
TEST_F(ServerTest, UnauthenticatedPathsAnswerWhatTheClientReads) {
  EXPECT_EQ(Post("check/onServerCheck", Json::object()).result(), 1);
  auto version = Post("check/onVersionCheck", Json{{"store", 1}});
  ASSERT_EQ(version.result(), 1);
  EXPECT_EQ(version.data(), Json::parse(R"({"store":1,"version":""})"));
  auto events = Post("event/onGetEvent", Json::object());
  ASSERT_EQ(events.result(), 1);
  EXPECT_EQ(events.data()["EventInfoItem"].size(), 1u);
  auto shop = Post("shop/onGetShopInfo", Json::object());
  ASSERT_EQ(shop.result(), 1);
  ASSERT_EQ(shop.data()["shop_info"].size(), 2u);
  Json row = shop.data()["shop_info"][1];
  for (const char* key : {"id", "BonusItemCount", "BuyItemCount", "BuyLimitedCount", "PaymentItemCount",
                          "MarketProductID", "ShopImageName", "ShopItemDescription", "ViewName", "ShopCategoryType",
                          "TagType", "MarketID", "indexBonusItem", "indexBuyItem", "indexPaymentItem"})
    EXPECT_TRUE(row.contains(key)) << key;
  EXPECT_EQ(row["ShopImageName"], "box_icon");
  EXPECT_EQ(row["ViewName"], "0");  // the client reads "0" as no text
}

TEST_F(ServerTest, FaultSwitchesFailTheRequestAndChangeNothing) {
  Login();
  using K = server::Fault::Kind;
  struct Case {
    const char* name;
    server::Fault fault;
    bool transportFails;  // the client sees no complete answer
  };
  // Aims a fault at the one path this test posts to. With times at 1 it is used up by a single
  // request, so the cases do not leak into each other.
  auto fault = [](K kind, int result = 0) {
    server::Fault f;
    f.path = "stage/stageClear";
    f.kind = kind;
    f.result = result;
    // Longer than the 200 ms the client waits below, so a held request ends in a client timeout
    // and not in a late answer.
    f.holdMs = 300;
    f.times = 1;
    return f;
  };
  const Case cases[] = {
      {"result 0", fault(K::Result, 0), false},     {"result 101", fault(K::Result, 101), false},
      {"error page", fault(K::ErrorPage), false},   {"truncated", fault(K::Truncate), false},
      {"dropped", fault(K::Drop), true},            {"no answer", fault(K::Hang), true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, before the fault is added, so a change is pinned on the case that
    // made it.
    Json before = srv.server().Document();
    srv.server().faults().Add(c.fault);
    auto r = srv.Post("stage/stageClear", Req({{"stage_clear_num", 1}, {"gold", 500.0}, {"player_level", 1}}), 200);
    if (c.transportFails) {
      // Either no status arrived at all or what arrived did not parse; both count as no complete
      // answer.
      EXPECT_TRUE(r.status == 0 || !r.json) << r.body;
    } else if (c.fault.kind == K::Result) {
      EXPECT_EQ(r.result(), c.fault.result);
    } else if (c.fault.kind == K::ErrorPage) {
      // The npos test is needed because npos is the largest size_t and would pass the second
      // condition by itself. That condition asks for at least two characters of page ahead of the
      // message.
      size_t at = r.body.find("Fatal error</b>:");
      EXPECT_TRUE(at != std::string::npos && at > 1) << r.body;
    } else {
      // A truncated answer must deliver some bytes and yet fail to parse, which sets it apart from
      // a dropped connection.
      EXPECT_FALSE(r.json.has_value()) << r.body;
      EXPECT_FALSE(r.body.empty());
    }
    EXPECT_EQ(srv.server().Document(), before);
    EXPECT_TRUE(srv.server().faults().List().empty());  // used once
  }
  // The next request works and is applied.
  auto ok = Post("stage/stageClear", Req({{"stage_clear_num", 1}, {"gold", 500.0}, {"player_level", 1}}));
  EXPECT_EQ(ok.result(), 1);
  // Clearing stage 1 moves the current stage to 2. The same request failed six times above without
  // moving it.
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 2);
}

TEST_F(ServerTest, FaultSwitchScopeDelayAndMaintenance) {
  Login();
  // Neither path nor times is set. The empty path matches both requests below, and the fault is
  // still active for the second, so it is not used up by the first.
  server::Fault all;
  all.kind = server::Fault::Kind::Result;
  all.result = 0;
  srv.server().faults().Add(all);  // every path, until cleared
  EXPECT_EQ(Post("quest/updateQuest", Req({{"quest_info", Json::array()}})).result(), 0);
  EXPECT_EQ(Post("check/onServerCheck", Json::object()).result(), 0);
  srv.server().faults().Clear();

  server::Fault check;
  check.path = "check/onServerCheck";
  check.kind = server::Fault::Kind::Result;
  check.result = 97;
  srv.server().faults().Add(check);
  auto notice = Post("check/onServerCheck", Json::object());
  // This result comes with notice data, so the answer must hold the four keys checked next and not
  // just a number.
  EXPECT_EQ(notice.result(), 97);
  for (const char* key : {"title", "description", "start_check", "end_check"}) EXPECT_TRUE(notice.data().contains(key));
  EXPECT_EQ(Post("quest/updateQuest", Req({{"quest_info", Json::array()}})).result(), 1);  // other paths
  srv.server().faults().Clear();

  // A plain delay answers, late, and applies the request.
  server::Fault slow;
  slow.path = "stage/updateInfo";
  slow.delayMs = 50;
  slow.times = 1;
  srv.server().faults().Add(slow);
  // The delay passes in real time, so it is measured with the steady clock and not with the test
  // clock that Advance moves.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Post("stage/updateInfo", Req({{"gold", 9.0}})).result(), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_EQ(Record()["gold"], 9.0);

  // A delay whose client gives up first (it never sees the answer) is not applied, nor waited out.
  slow.delayMs = 3000;
  // The earlier fault had times at 1 and is spent, so it is added again with the longer delay.
  srv.server().faults().Add(slow);
  // Read before the request is sent. If it were read afterwards, the server might already have
  // counted the request and the wait below would run to its limit.
  const uint64_t handled = srv.server().handled();
  start = std::chrono::steady_clock::now();
  // The client gives up after 30 ms, far short of the 3000 ms delay, and sees status 0.
  EXPECT_EQ(srv.Post("stage/updateInfo", Req({{"gold", 11.0}}), 30).status, 0);
  // The client returns before the server is done with the request, so the test polls the counter,
  // for two seconds at the most, before it looks at the record.
  while (srv.server().handled() == handled && std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GT(srv.server().handled(), handled);
  // Finishing within one second shows that the server noticed the client had gone and cut the 3000
  // ms delay short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // Still 9 from the earlier request; 11 would mean the abandoned request had been applied.
  EXPECT_EQ(Record()["gold"], 9.0);
}

TEST(ServerFaults, ParsedFromJson) {
  std::vector<server::Fault> faults;
  std::string why;
  ASSERT_TRUE(server::ParseFaults(Json::parse(R"([{"path":"/auth/login","result":98,"times":2},
      {"path":"stage/stageClear","hang":true,"hold_ms":10},{"delay_ms":5},{"path":"a","truncate":true}])"),
                                  faults, &why))
      << why;
  ASSERT_EQ(faults.size(), 4u);
  // The leading slash is dropped while parsing, so a path may be written with or without it.
  EXPECT_EQ(faults[0].path, "auth/login");
  EXPECT_EQ(faults[0].result, 98);
  EXPECT_EQ(faults[0].times, 2);
  EXPECT_EQ(faults[1].kind, server::Fault::Kind::Hang);
  // A missing path is accepted and stays empty, and a delay with no result or kind is enough to
  // make a fault.
  EXPECT_EQ(faults[2].path, "");
  // The inputs are a path with no effect, a result given as text, two kinds at once, an unknown
  // key, a negative delay and a bare number.
  for (const char* bad : {R"({"path":"a"})", R"({"result":"x"})", R"({"hang":true,"drop":true})", R"({"bogus":1})",
                          R"({"delay_ms":-1})", "3"}) {
    std::vector<server::Fault> out;
    EXPECT_FALSE(server::ParseFaults(Json::parse(bad), out, &why)) << bad;
  }
}

TEST_F(ServerTest, AStoreSurvivesARestart) {
  Login();
  ASSERT_EQ(Post("stage/stageClear", Req({{"stage_clear_num", 1}, {"gold", 250.5}, {"player_level", 2}})).result(), 1);
  // The document is captured after a stage clear, so the comparison covers earned progress as well
  // as the login and its token.
  Json before = srv.server().Document();
  srv.Restart();
  EXPECT_EQ(srv.server().Document(), before);
  EXPECT_EQ(Post("stage/updateInfo", Req({{"gold", 300.0}})).result(), 1);  // the token is still known
  EXPECT_EQ(Record()["best_adventure_stage_level"], 2);
  for (auto& e : std::filesystem::directory_iterator(srv.dataDir())) {
    const std::string name = e.path().filename().string();
    // rfind with start 0 can match only at the beginning, which makes this a prefix test:
    // players.db with any suffix passes, and any other file name fails.
    EXPECT_EQ(name.rfind("players.db", 0), 0u) << name;  // the database and its write-ahead log only
  }
}

TEST(ServerStore, AFileThatIsNoStoreStopsTheStart) {
  testsupport::TempFolder tmp("orbalt-server-badstore");
  const std::string& dir = tmp.path();
  // The file has to be in place before Start, which is the call expected to refuse it.
  ASSERT_TRUE(engine::WriteFileAtomic(dir + "/players.json", "{ not json"));
  server::Options o;
  o.dataDir = dir;
  server::GameServer s(o);
  std::string why;
  EXPECT_FALSE(s.Start(&why));
  // The message must name the file, so that whoever starts the server knows which one to look at.
  EXPECT_NE(why.find("players.json"), std::string::npos);
}


// Requests read players from the store's parsed copies; those must always be what the database holds.
TEST(ServerStore, ParsedCopiesFollowCommitsAndRollbacks) {
  testsupport::TempFolder tmp("orbalt-server-cache");
  server::Store store(tmp.path());
  std::string why;
  ASSERT_TRUE(store.Open(&why)) << why;
  // A player that is not there loads as an empty pointer; the helper turns that into a null Json,
  // so a comparison with a number fails instead of crashing.
  auto gold = [](const server::SharedJson& entry) { return entry ? (*entry)["record"]["gold"] : Json(); };
  auto entry = [](double g) { return Json{{"record", {{"gold", g}}}}; };
  // Opens a second Store on the same folder. It shares no parsed copies with the first, so it
  // shows what was really committed.
  auto fromDisk = [&](const std::string& uid) {
    server::Store other(tmp.path());
    return other.Open(nullptr) ? gold(other.LoadPlayer(uid)) : Json();
  };

  // The chain stops at the first step that fails, so nothing is saved without a transaction and
  // nothing is committed after a failed save.
  ASSERT_TRUE(store.Begin() && store.SavePlayer("p", entry(1)) && store.Commit());
  // The transaction is left open here so that the next load happens before any commit.
  ASSERT_TRUE(store.Begin() && store.SavePlayer("p", entry(2)));
  EXPECT_EQ(gold(store.LoadPlayer("p")), 2.0);  // the open transaction sees its own write
  store.Rollback();
  // The load above may have left a parsed copy holding 2. Rollback has to discard it, or this
  // would read a value the database never kept.
  EXPECT_EQ(gold(store.LoadPlayer("p")), 1.0);
  ASSERT_TRUE(store.Begin() && store.SavePlayer("q", entry(5)));
  store.Rollback();
  // A player whose first save is rolled back must be absent again, not served from a copy.
  EXPECT_FALSE(store.LoadPlayer("q"));
  ASSERT_TRUE(store.Begin() && store.SavePlayer("p", entry(3)) && store.Commit());
  EXPECT_EQ(gold(store.LoadPlayer("p")), 3.0);
  EXPECT_EQ(fromDisk("p"), 3.0);

  ASSERT_TRUE(store.Import(Json{{"players", {{"r", entry(9)}}}}, &why)) << why;
  // Import replaces the whole content. The copy of p that was loaded a moment ago must go too,
  // although nobody saved or deleted p itself.
  EXPECT_FALSE(store.LoadPlayer("p"));
  EXPECT_EQ(gold(store.LoadPlayer("r")), 9.0);

  // More players than the copies kept: every one still reads back as written.
  const int n = static_cast<int>(server::ValueCache::kMaxValues) + 50;
  // All the saves share one transaction, so the limit on kept copies is passed by 50 while the
  // writes are still uncommitted.
  ASSERT_TRUE(store.Begin());
  for (int i = 0; i < n; ++i) ASSERT_TRUE(store.SavePlayer("u" + std::to_string(i), entry(i)));
  ASSERT_TRUE(store.Commit());
  // Steps of 97 sample players over the whole range, early and late writes alike, without reading
  // each one.
  for (int i = 0; i < n; i += 97) EXPECT_EQ(gold(store.LoadPlayer("u" + std::to_string(i))), double(i)) << i;
  EXPECT_EQ(gold(store.LoadPlayer("u0")), 0.0);
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST_F(ServerTest, EveryPathThatCarriesATokenChecksIt) {
  Login();
  size_t withToken = 0;
  // The loop follows the server's own rule table, so a path added there is tested with no change
  // to this list of requests.
  for (auto& rule : server::PathRules()) {
    auto r = Post(rule.path, Json::object());
    if (rule.token) {
      ++withToken;
      EXPECT_EQ(r.result(), 100) << rule.path;
    } else {
      // Without a token these paths may still refuse the empty request for other reasons; they
      // just must not report a token error.
      EXPECT_NE(r.result(), 100) << rule.path;
    }
    // The envelope has to hold data even when the request is refused.
    EXPECT_TRUE(r.json && r.json->contains("data")) << rule.path;
  }
  // Both counts are fixed on purpose: adding a path means updating the total and, if it takes a
  // token, the count below as well. The difference of five is the set named there.
  EXPECT_EQ(server::PathRules().size(), 34u);
  EXPECT_EQ(withToken, 29u);  // all but the login, the two checks, the event list and the shop catalogue
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST_F(ServerTest, APlayerKeepsAFewLiveTokensAndExpiredOnesAreDropped) {
  std::vector<std::string> tokens;
  for (int i = 0; i < 20; ++i) {
    Login();
    // Login overwrites token each time, so the test collects them all, oldest first.
    tokens.push_back(token);
  }
  const size_t kept = static_cast<size_t>(server::limits::kMaxTokensPerPlayer);
  EXPECT_EQ(srv.server().TokenCount(), kept);
  // The newest tokens survive. If the limit were 8, for example, tokens 0 to 11 would answer 100
  // and 12 to 19 would answer 1, since 12 + 8 is no longer below 20.
  for (size_t i = 0; i < tokens.size(); ++i)
    EXPECT_EQ(Post("stage/updateInfo", Json{{"token_key", tokens[i]}, {"gold", 1.0}}).result(),
              i + kept < tokens.size() ? 100 : 1)
        << i;
  // A day after expiry a token is gone for good, when the next one is issued.
  srv.clock().Advance(3600 + 86400);
  // A login by another player is enough to remove the first player's old tokens, which leaves just
  // the new one.
  Login("player-2", "Bob");
  EXPECT_EQ(srv.server().TokenCount(), 1u);
  // The answer is 100 and not 101: the server no longer remembers that this token ever existed.
  EXPECT_EQ(Post("stage/updateInfo", Json{{"token_key", tokens.back()}, {"gold", 1.0}}).result(), 100);
}

TEST_F(ServerTest, ALoginReadsNoneOfTheOtherPlayersLiveTokens) {
  // Many players' live tokens, and a few long expired.
  Json doc = srv.server().Document();
  // Taken from the test clock, because the server judges expiry by that clock and not by the time
  // of day.
  const int64_t now = server::UnixSeconds(srv.clock().UtcNow());
  for (int i = 0; i < 3000; ++i)
    doc["tokens"]["live-" + std::to_string(i)] = Json{{"uid", "p" + std::to_string(i % 500)}, {"expires", now + 3600}};
  // Two days past expiry is beyond the one day for which an expired token is still remembered, so
  // these five are due for removal.
  for (int i = 0; i < 5; ++i)
    doc["tokens"]["old-" + std::to_string(i)] = Json{{"uid", "gone"}, {"expires", now - 2 * 86400}};
  // Restarts the server with the prepared document as its content.
  srv.Restart(&doc);
  Login();
  // 3000 live ones plus the token just issued; the five old ones are no longer counted.
  EXPECT_EQ(srv.server().TokenCount(), 3001u);  // the expired ones went with the first login
  // Read after the first login, which had expired tokens to clear away. The second has none, so
  // its difference shows whether a login walks through live tokens.
  const uint64_t before = srv.server().ScanSteps();
  Login("player-2", "Bob");
  EXPECT_EQ(srv.server().ScanSteps() - before, 0u);
  EXPECT_EQ(srv.server().TokenCount(), 3002u);
}

}  // namespace
}  // namespace servertest
