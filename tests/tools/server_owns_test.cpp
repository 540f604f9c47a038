// What the stand-in server owns although the client states its gold: impossible amounts and levels are
// refused, sums stay finite, a reward is paid once per clear, cool-down or reported count, the random box
// draws in proportion, and a new player's tutorial progress is kept.
#include <cmath>
#include <limits>
#include <map>

#include "server/limits.h"
#include "server/rules_internal.h"
#include "tools/server_fixture.h"

namespace servertest {
namespace {

using server::limits::kMaxAmount;
using server::limits::kMaxLevel;

Json Slot(int pos, Json level) { return Json::array({Json{{"bySlotPos", pos}, {"nSlotLevel", level}}}); }

TEST_F(ServerTest, ImpossibleAmountsAndLevelsAreRefusedAndChangeNothing) {
  Login();
  const double inf = std::numeric_limits<double>::infinity();
  Json quests = Json::array({Json{{"nQuestListIndex", 300}, {"dCurConditionCount", 1e300}}});
  Json skills = Json::array({Json{{"nSkillIndex", 200}, {"nSkillLevel", kMaxLevel + 1}}});
  struct Case {
    const char* name;
    const char* path;
    Json request;
  };
  const Case cases[] = {
      {"negative gold", "stage/updateInfo", Req({{"gold", -1.0}})},
      {"gold above the ceiling", "stage/updateInfo", Req({{"gold", kMaxAmount * 10}})},
      {"gold 1e308", "stage/updateInfo", Req({{"gold", 1e308}})},
      {"infinite gold as text", "stage/updateInfo", Req({{"gold", "inf"}})},
      {"not-a-number gold as text", "stage/updateInfo", Req({{"gold", "nan"}})},
      {"gold overflowing to infinity", "stage/updateInfo", Req({{"gold", "1e400"}})},
      {"level 0", "stage/updateInfo", Req({{"gold", 1.0}, {"player_level", 0}})},
      {"level above the ceiling", "stage/updateInfo", Req({{"gold", 1.0}, {"player_level", kMaxLevel + 1}})},
      {"slot level above the ceiling", "stage/updateInfo", Req({{"gold", 1.0}, {"slot_info", Slot(0, 2e9)}})},
      {"negative slot level", "stage/updateInfo", Req({{"gold", 1.0}, {"slot_info", Slot(0, -3)}})},
      {"skill level above the ceiling", "stage/updateInfo", Req({{"gold", 1.0}, {"skill_info", skills}})},
      {"quest count above the ceiling", "quest/updateQuest", Req({{"quest_info", quests}})},
      {"gems above the ceiling", "game/onGoldExchange", Req({{"gem", 1e200}, {"gold", 1.0}})},
      {"stage clear gold infinite", "stage/stageClear", Req({{"stage_clear_num", 1}, {"gold", inf}})},
  };
  const Json before = srv.server().Document();
  for (auto& c : cases) {
    auto r = Post(c.path, c.request);
    EXPECT_EQ(r.result(), server::code::kFail) << c.name << ": " << r.body;
  }
  EXPECT_EQ(srv.server().Document(), before);
  // At the ceilings themselves the values are taken.
  ASSERT_EQ(Post("stage/updateInfo", Req({{"gold", kMaxAmount}, {"player_level", kMaxLevel}})).result(), 1);
  EXPECT_EQ(Record()["gold"], kMaxAmount);
}

TEST_F(ServerTest, SumsStayFiniteAtTheCeiling) {
  Login();
  // A store written before the ceilings held 1e308 gems; a reward on top must not reach infinity.
  Edit([](Json& r) { r["gem"] = 1e308; });
  ASSERT_EQ(Post("stage/stageClear", Req({{"stage_clear_num", 1}, {"gold", kMaxAmount}})).result(), 1);
  ASSERT_EQ(Post("stage/getVideoRewardItemIfno", Req({{"stage_clear_num", 0}, {"gold", kMaxAmount}})).result(), 1);
  auto claim = Post("stage/updateVideoRewardItemIfno", Req());
  ASSERT_EQ(claim.result(), 1);
  Json login = Login();
  for (const char* key : {"gold", "gem"}) {
    ASSERT_TRUE(login[key].is_number()) << key << ": " << login[key].dump();
    EXPECT_EQ(login[key].get<double>(), kMaxAmount) << key;
  }
  // And the record still takes reports.
  EXPECT_EQ(Post("stage/updateInfo", Req({{"gold", 5.0}})).result(), 1);
}

TEST_F(ServerTest, ARewardIsPaidOncePerClearCoolDownAndReportedCount) {
  Login();
  // A stage clear claimed again: the stage is no longer the current one.
  ASSERT_EQ(Post("stage/stageClear", Req({{"stage_clear_num", 1}, {"gold", 100.0}, {"player_level", 1}})).result(), 1);
  Json cleared = srv.server().Document();
  EXPECT_EQ(Post("stage/stageClear", Req({{"stage_clear_num", 1}, {"gold", 200.0}, {"player_level", 1}})).result(), 0);
  EXPECT_EQ(srv.server().Document(), cleared);

  // The video bonus is reckoned on the gold the clear added, whatever base the client names.
  auto offer = Post("stage/getVideoRewardItemIfno", Req({{"stage_clear_num", 0}, {"gold", 1e9}}));
  ASSERT_EQ(offer.result(), 1);
  EXPECT_EQ(offer.data()["gold"], 100.0);
  ASSERT_EQ(Post("stage/updateVideoRewardItemIfno", Req()).data()["gold"], 100.0);
  EXPECT_EQ(Record()["gold"], 200.0);

  // One ad reward per cool-down (300 s in the test catalogue).
  Json ads = Req({{"quest_info", Json::array()}, {"gold", 200.0}});
  ASSERT_EQ(Post("game/onAdsReward", ads).result(), 1);
  const double gems = Record()["gem"];
  srv.clock().Advance(200);
  EXPECT_EQ(Post("game/onAdsReward", ads).result(), server::code::kScCoolTimeError);
  EXPECT_EQ(Record()["gem"], gems);
  srv.clock().Advance(100);
  EXPECT_EQ(Post("game/onAdsReward", ads).result(), 1);

  // A quest count that only the claim itself states earns nothing; the stored count does.
  Json quests = Json::array({Json{{"nQuestListIndex", 300}, {"nCurQuestIndex", 301}, {"dCurConditionCount", 50.0}}});
  Json claim = Req({{"quest_info", quests}, {"gold", 200.0}, {"nQuestListIndex", 300}, {"nCurQuestIndex", 301}});
  Json before = srv.server().Document();
  EXPECT_EQ(Post("quest/rewardQuest", claim).result(), server::code::kQuestConditionCountError);
  EXPECT_EQ(srv.server().Document(), before);
  ASSERT_EQ(Post("quest/updateQuest", Req({{"quest_info", quests}})).result(), 1);
  EXPECT_EQ(Post("quest/rewardQuest", claim).result(), 1);
}

TEST_F(ServerTest, ANewPlayerSendsItsTutorialProgressAndFindsItAtTheNextLogin) {
  Json first = Login();
  EXPECT_TRUE(first["tutorial_info"].empty());
  Json done = Json::array({Json{{"ePhase", 1}, {"bDone", true}}, Json{{"ePhase", 4}, {"bDone", true}}});
  ASSERT_EQ(Post("game/onTutorial", Req({{"tutorial_info", done}})).result(), 1);
  EXPECT_EQ(Login()["tutorial_info"], done);
}

TEST_F(ServerTest, StoredTextsAreCut) {
  std::string name;
  for (int i = 0; i < 400; ++i) name += "\xED\x95\x9C";  // a three-byte character
  auto r = srv.Post("auth/login", Json{{"uid", "long"}, {"nickName", name}, {"device_model", std::string(5000, 'm')}});
  ASSERT_EQ(r.result(), 1);
  Json profile = srv.server().Player("long")["profile"];
  const std::string stored = profile["nickName"];
  EXPECT_LE(stored.size(), server::limits::kMaxNameBytes);
  EXPECT_EQ(stored.size() % 3, 0u);  // whole characters only
  EXPECT_EQ(name.rfind(stored, 0), 0u);
  EXPECT_EQ(profile["device_model"].get<std::string>().size(), server::limits::kMaxModelBytes);
}

TEST_F(ServerTest, AUidIsPrintableTextOfAtMost200Bytes) {
  struct Case {
    std::string uid;
    bool taken;
  };
  const Case cases[] = {
      {"", false},
      {std::string(server::limits::kMaxUidBytes + 1, 'u'), false},
      {std::string(server::limits::kMaxUidBytes, 'u'), true},
      {std::string("nul\0inside", 10), false},
      {"tab\there", false},
      {"line\n", false},
      {"del\x7f", false},
      {"next-line\xC2\x85", false},  // U+0085, a C1 control
      {"device-7f3a", true},
      {"\xED\x95\x9C-\xC2\xA0", true},  // a Korean letter and a no-break space (U+00A0)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(srv.Post("auth/login", Json{{"uid", c.uid}, {"nickName", "N"}}).result(), c.taken ? 1 : 0) << c.uid;
    EXPECT_EQ(srv.server().Player(c.uid).is_null(), !c.taken) << c.uid;
  }
}

TEST(ServerBox, EachEntryIsDrawnInProportionToItsWeight) {
  struct Case {
    std::vector<server::GachaEntry> entries;
    std::map<int, double> share;  // expected share of the draws per item
  };
  const Case cases[] = {
      {{{41, 1}, {31, 1}}, {{41, 0.5}, {31, 0.5}}},
      {{{41, 1}, {31, 3}}, {{41, 0.25}, {31, 0.75}}},
      {{{41, 0}, {31, 2}, {42, 2}}, {{41, 0.0}, {31, 0.5}, {42, 0.5}}},
      {{{41, 5}}, {{41, 1.0}}},
  };
  constexpr int kDraws = 4000;
  for (uint32_t seed : {1u, 7u, 99u}) {
    for (auto& c : cases) {
      server::CatalogItem box;
      box.gacha = c.entries;
      std::mt19937 rng(seed);
      std::map<int, int> got;
      for (int i = 0; i < kDraws; ++i) ++got[server::DrawBoxItem(box, rng)];
      for (auto& [item, share] : c.share)
        EXPECT_NEAR(got[item] / double(kDraws), share, 0.04) << "seed " << seed << " item " << item;
      EXPECT_EQ(got[0], 0);
    }
  }
  server::CatalogItem empty;
  std::mt19937 rng(1);
  EXPECT_EQ(server::DrawBoxItem(empty, rng), 0);
  empty.gacha = {{41, 0}};
  EXPECT_EQ(server::DrawBoxItem(empty, rng), 0);
}

// The video cool-downs at a rate: 0 for a headless client whose clock runs ahead, a half here.
struct CoolDownRate : ServerTest, ::testing::WithParamInterface<double> {
  static server::Options Rated(double rate) {
    server::Options o = TestOptions();
    o.rules.coolDownRate = rate;
    return o;
  }
  CoolDownRate() : ServerTest(Rated(GetParam())) {}
};

TEST_P(CoolDownRate, VideoRewardsAreRefusedOnlyWithinTheirRatedCoolDown) {
  Login();
  Edit([](Json& r) { r["gem"] = 25.0; });
  const double rate = GetParam();
  Json ads = Req({{"quest_info", Json::array()}, {"gold", 0.0}});
  Json gems = Req({{"data_index", 3}, {"type", 3}, {"data_value", 0}});
  // Special content 3 waits 60 s, the quest video 300 s, each less the 5 s of clock difference forgiven.
  struct Step {
    const Json& request;
    const char* path;
    double wait;
  };
  const Step steps[] = {{gems, "game/onSpecialContents", 60 * rate - 5}, {ads, "game/onAdsReward", 300 * rate - 5}};
  for (const Step& s : steps) ASSERT_EQ(Post(s.path, s.request).result(), 1) << s.path;
  double waited = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.path);
    if (s.wait > 0) {
      srv.clock().Advance(s.wait - 1 - waited);
      const double held = Record()["gem"];
      EXPECT_EQ(Post(s.path, s.request).result(), server::code::kScCoolTimeError);
      EXPECT_EQ(Record()["gem"], held);
      srv.clock().Advance(1);
      waited = s.wait;
    }
    EXPECT_EQ(Post(s.path, s.request).result(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, CoolDownRate, ::testing::Values(0.0, 0.5));

}  // namespace
}  // namespace servertest
