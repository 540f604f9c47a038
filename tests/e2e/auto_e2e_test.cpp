// The game playing itself (--auto) end to end against the stand-in server: from a cold start through the
// title into the stages, with and without result screens, through a stage fail and a faulted clear; at
// the exit the server's record agrees with the client.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "ColdStart.h"
#include <nlohmann/json.hpp>
#include "battle/BattleTemplates.h"
#include "battle/GameMode.h"
#include "battle/Player.h"
#include "net/WebNetwork.h"
#include "player/ItemInfo.h"
#include "player/PlayerGameInfo.h"
#include "engine/datetime.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UIStageResults.h"
#include "ui/UITemplateTools.h"
#include "ui/UITutorial.h"

namespace {

// Screens that only keep what they are handed: every way on is the auto player's answer.
template <class T>
void RegisterPlain(engine::Resources& resources, UI_ID eID, const char* name) {
  UIPopUpTemplate::Register(resources, eID, name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<T>();
    UITemplateTools::MakeFrame(root, *popup, {.width = 600, .height = 400, .exit = false});
  });
}

void RegisterPlainScreens(engine::Resources& r) {
  RegisterPlain<UIStageSuccess>(r, UI_STAGE_SUCCESS, "UIStageSuccess");
  RegisterPlain<UIThemeSuccess>(r, UI_THEME_SUCCESS, "UIThemeSuccess");
  RegisterPlain<UIStageFail>(r, UI_STAGE_FAIL, "UIStageFail");
  RegisterPlain<UIStageClearReward>(r, UI_STAGE_CLEAR_REWARD, "UIStageClearReward");
  RegisterPlain<UIStageFailAD>(r, UI_STAGE_FAIL_AD, "UIStageFailAD");
  RegisterPlain<UIStageClearAD>(r, UI_STAGE_CLEAR_AD, "UIStageClearAD");
  RegisterPlain<UITutorial>(r, UI_TUTORIAL, "UITutorial");
}

struct AutoGame : e2etest::ColdStart {
  bool withScreens = false;
  bool withBosses = true;  // false: the boss models have no templates

  void BootAuto(std::string exitAt, uint32_t seed = 1, server::Options options = testsupport::HeadlessOptions()) {
    random.Seed(seed);
    settings.Set("request_timeout", "3");
    beforeInstall = [this](engine::Engine& engine) {
      std::string why;
      EXPECT_TRUE(BattleTemplates::Register(engine.platform().resources, Models(), &why)) << why;
      if (withScreens) RegisterPlainScreens(engine.platform().resources);
    };
    Boot(std::move(options), RunOptions{.autoPlay = true, .playStages = true, .exitAt = std::move(exitAt)});
  }

  std::string Models() const {
    std::ifstream in(ORBALT_ASSETS_DIR "/models.json");
    nlohmann::json models = nlohmann::json::parse(in);
    if (!withBosses)
      for (auto& unit : models["units"]) {
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& path : unit["paths"])
          if (!path.get<std::string>().starts_with("Unit/Enemy/Boss_")) kept.push_back(path);
        unit["paths"] = std::move(kept);
      }
    return models.dump();
  }
  PlayerGameInfo& State() const { return *PlayerGameInfo::Instance(); }
  server::Json Record() const {
    return srv->server().Player(srv->server().TokenOwner(State().GetAccessToken()))["record"];
  }
  GameMode* Mode() const { return e->FindObjectOfType<GameMode>(); }
  int Count(std::string_view line) const {
    return static_cast<int>(std::count_if(runner->lines().begin(), runner->lines().end(),
                                          [line](const ProgressLine& l) { return l.text == line; }));
  }

  // The items apart from the goods (which the record keeps as amounts): design index -> count.
  std::map<int, double> ClientItems() const {
    std::map<int, double> items;
    for (const ItemInfo* item : State().GetItems())
      if (item && !IsGoods(item->GetItemIndex())) items[item->GetItemIndex()] += item->GetItemCount();
    return items;
  }
  std::map<int, double> ServerItems() const {
    std::map<int, double> items;
    const server::Json record = Record();
    for (const server::Json& item : record["item"]) {
      const int index = item["nDataIndex"].get<int>();
      if (!IsGoods(index)) items[index] += item["dCount"].get<double>();
    }
    return items;
  }
  static bool IsGoods(int index) {
    using GT = CommDefine::GoodsType;
    return index == GameMode::GetGoodsItemIndex(GT::GT_Coin) || index == GameMode::GetGoodsItemIndex(GT::GT_Gem) ||
           index == GameMode::GetGoodsItemIndex(GT::GT_RebirthPoint);
  }
  // deviceGems: what the client alone credited (the fail offer's gem bonus).
  void ExpectServerAgrees(double deviceGems = 0) const {
    const server::Json record = Record();
    EXPECT_DOUBLE_EQ(State().GetGoldCount(), record["gold"].get<double>());
    EXPECT_DOUBLE_EQ(State().GetDiaCount(), record["gem"].get<double>() + deviceGems);
    EXPECT_EQ(State().GetCurStageLevel(), record["cur_adventure_stage_level"].get<int>());
    EXPECT_EQ(ClientItems(), ServerItems());
    EXPECT_EQ(State().GetPlayerLevel(), record["player_level"].get<int>());
    for (const server::Json& slot : record["slot_info"])
      EXPECT_EQ(State().GetSlotLevel(slot["bySlotPos"].get<int>()), slot["nSlotLevel"].get<int>());
  }
  // The player's level and every slot's, added up.
  int Levels() const {
    int n = State().GetPlayerLevel();
    for (const CSlotInfoPtr& slot : State().GetSlotInfoList()) n += slot ? slot->m_nSlotLevel : 0;
    return n;
  }
  bool StepUntil(const std::function<bool()>& done, double seconds) { return RunUntil(done, seconds); }
};

struct AutoRun : ::testing::Test, AutoGame {
  void TearDown() override { Stop(); }
};

TEST_F(AutoRun, PlaysThreeStagesFromAColdStartAndTheServerAgreesAtTheExit) {
  BootAuto("stage:3");
  ASSERT_EQ(runner->Run(), 0) << out.str();
  EXPECT_EQ(Texts("stage 1 cleared").size(), 1u) << out.str();
  EXPECT_EQ(Texts("stage 2 cleared").size(), 1u);
  EXPECT_EQ(Texts("stage 3 cleared").size(), 1u);
  EXPECT_EQ(State().GetCurStageLevel(), 4);
  // The player bought level-ups with the gold the stages paid (a new player has level 1 and one slot at 1).
  EXPECT_GT(Levels(), 2);
  ExpectServerAgrees();
}

TEST_F(AutoRun, AnswersResultScreensOffersAndTutorialsThroughTheirCallbacks) {
  withScreens = true;
  BootAuto("stage:3");
  ASSERT_EQ(runner->Run(), 0) << out.str();
  EXPECT_GE(Count("popup UI_STAGE_SUCCESS") + Count("popup UI_THEME_SUCCESS"), 3) << out.str();
  EXPECT_EQ(State().GetCurStageLevel(), 4);
  ExpectServerAgrees();
}

TEST_F(AutoRun, AStageFailIsAnsweredAndThePlayGoesOn) {
  withScreens = true;
  BootAuto("stage:2");
  ASSERT_TRUE(StepUntil([this] { return Mode() && Mode()->GetPhase() == GMP_Play; }, 60)) << out.str();
  Mode()->GetPlayer()->OnHit(1e12, false);
  ASSERT_EQ(runner->Run(), 0) << out.str();
  EXPECT_EQ(Count("popup UI_STAGE_FAIL"), 1);
  EXPECT_EQ(Count("popup UI_STAGE_FAIL_AD"), 1) << out.str();
  EXPECT_EQ(Count("request stage/stageFail -> 1"), 1);
  EXPECT_EQ(Texts("stage 1 cleared after 1 fail").size(), 1u) << out.str();
  ExpectServerAgrees();
}

// The ad client's outcome is a setting: each one leaves the play going on through both offers (after a
// fail and after each clear) and the quest list's video, and only a rewarded video is paid, once. The fail
// offer's bonus is credited on the device alone: its gold reaches the server with the next report, its
// gems never.
TEST(AutoAds, EveryVideoOutcomeGoesOnThroughBothOffersAndPaysOnlyARewardedOne) {
  struct Case {
    const char* name;
    const char* setting;
    const char* value;
    int offers;  // offer screens opened
    int paid;    // clear bonuses granted by the server
  };
  const Case cases[] = {
      {"rewarded", "ads_video_outcome", "rewarded", 3, 2},
      {"closed early", "ads_video_outcome", "closed", 3, 0},
      {"failed", "ads_video_outcome", "failed", 3, 0},
      {"not ready", "ads_load_fails", "true", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoGame run;
    run.settings.Set(c.setting, c.value);
    run.BootAuto("stage:2");
    ASSERT_TRUE(run.StepUntil([&] { return run.Mode() && run.Mode()->GetPhase() == GMP_Play; }, 60)) << run.out.str();
    run.Mode()->GetPlayer()->OnHit(1e12, false);
    double deviceGems = 0;  // the fail offer's gem bonus, when it drew gems and was paid
    bool failOfferSeen = false;
    while (run.runner->Step()) {
      for (UIPopUp* popup : PopUpManager::Instance()->openPopups())
        if (auto* offer = dynamic_cast<UIStageFailAD*>(popup); offer && offer->m_bADSShow && !failOfferSeen) {
          failOfferSeen = true;
          if (c.paid > 0 && offer->m_nRewardItemIndex == GameMode::GetGoodsItemIndex(CommDefine::GoodsType::GT_Gem))
            deviceGems = offer->m_dCount;
        }
    }
    ASSERT_EQ(run.runner->exitCode(), 0) << run.out.str();
    EXPECT_EQ(run.Count("popup UI_STAGE_FAIL_AD") + run.Count("popup UI_STAGE_CLEAR_AD"), c.offers) << run.out.str();
    EXPECT_EQ(run.Count("request stage/updateVideoRewardItemIfno -> 1"), c.paid);
    // The quest list's video once (its cool-down outlasts the run) when the client has one; paid when rewarded.
    EXPECT_EQ(run.Count("popup UI_QUEST"), c.offers > 0 ? 1 : 0);
    EXPECT_EQ(run.Count("request game/onAdsReward -> 1"), c.paid > 0 ? 1 : 0);
    EXPECT_EQ(run.State().GetCurStageLevel(), 3);
    run.ExpectServerAgrees(deviceGems);
    run.Stop();
  }
}

// The quest list's video, taken by the player through the list's video row whenever the row is live (the
// client's next ad time has come and the ad client has a video). This client's clock runs ahead of the
// server's (which stands still here): at the headless rate of 0 every such video is granted; at the real
// rate the second is refused with its box (which the player answers) and credits nothing. Each granted
// video's gems are credited once: once they have landed the client holds what the server does.
TEST(AutoAds, TheQuestListsVideoIsTakenWhenItsRowIsLiveAndPaidOnce) {
  for (double rate : {0.0, 1.0}) {
    SCOPED_TRACE(rate);
    AutoGame run;
    server::Options options = testsupport::DesignOptions();
    options.rules.coolDownRate = rate;
    run.BootAuto("", 1, std::move(options));
    auto answered = [&] { return run.Count("request game/onAdsReward -> 1") + run.Count("request game/onAdsReward -> 301"); };
    for (int asked = 1; asked <= 2; ++asked) {
      ASSERT_TRUE(run.StepUntil([&] { return run.Count("popup UI_QUEST") == asked; }, 400)) << run.out.str();
      const double gems = run.Record()["gem"];
      ASSERT_TRUE(run.StepUntil([&] { return answered() == asked; }, 30)) << run.out.str();
      const bool granted = rate == 0 || asked == 1;
      EXPECT_EQ(run.Record()["gem"].get<double>(), gems + (granted ? 5 : 0));
      // The list closes once the video's outcome is in, and the play goes on.
      ASSERT_TRUE(run.StepUntil([&] { return !PopUpManager::Instance()->IsPopupUIOpened(UI_QUEST); }, 10));
      const UIGameManager* hub = run.Mode()->m_getUIGameManager;
      ASSERT_TRUE(run.StepUntil([&] { return !hub->IsGoodsFlying() && !WebNetwork::Instance()->IsAnyNetworkDataPacketDoing(); }, 10));
      EXPECT_DOUBLE_EQ(run.State().GetDiaCount(), run.Record()["gem"].get<double>());
    }
    EXPECT_EQ(run.Count("request game/onAdsReward -> 301"), rate == 0 ? 0 : 1) << run.out.str();
    run.Stop();
  }
}

// The rebirth is taken from the ship panel's row once the level allows, its question answered as the
// player taps it; the run with a target goes on through the reset (the question is no error box).
TEST_F(AutoRun, ARebirthIsTakenThroughItsQuestionAndThePlayGoesOn) {
  BootAuto("stage:2");
  ASSERT_TRUE(StepUntil([this] { return Mode() && Mode()->GetPhase() == GMP_Play; }, 60)) << out.str();
  State().AddGold(1e7);  // enough level-ups for the first rebirth
  ASSERT_EQ(runner->Run(), 0) << out.str();
  EXPECT_EQ(State().GetRebirthCount(), 1) << out.str();
  EXPECT_EQ(Count("request game/onRebirth -> 1"), 1) << out.str();
  ExpectServerAgrees();
}

// A clear that fails (every fault switch) shows its box, which the player answers, and is sent again: the
// stage is credited once and the play goes on.
TEST_F(AutoRun, AFaultedClearIsSurvivedWithoutADoubleCredit) {
  for (server::Fault::Kind kind :
       {server::Fault::Kind::Result, server::Fault::Kind::ErrorPage, server::Fault::Kind::Truncate,
        server::Fault::Kind::Drop, server::Fault::Kind::Hang}) {
    SCOPED_TRACE(static_cast<int>(kind));
    AutoGame run;
    run.BootAuto("");
    server::Fault fault;
    fault.path = "stage/stageClear";
    fault.kind = kind;
    fault.result = 0;
    fault.times = 1;
    fault.holdMs = 5000;
    run.srv->server().faults().Add(fault);
    ASSERT_TRUE(run.StepUntil([&] { return run.State().GetCurStageLevel() == 3 && run.Mode()->GetPhase() == GMP_Play; },
                              400))
        << run.out.str();
    EXPECT_EQ(run.Count("request stage/stageClear -> 1"), 2);
    EXPECT_EQ(run.Record()["cur_adventure_stage_level"], 3);
    // The stage stops and its last update goes out, as an exit does.
    run.Mode()->OnPause(true);
    WebNetwork::Instance()->UpdateInfoForStage();
    ASSERT_TRUE(run.StepUntil([] { return !WebNetwork::Instance()->IsAnyNetworkDataPacketDoing(); }, 30));
    run.ExpectServerAgrees();
    run.Stop();
  }
}

// A new theme fades into a full stage set-up as a fail does, but is no fail.
TEST_F(AutoRun, TheFirstStageOfANewThemeIsNotReportedAsFailed) {
  BootAuto("stage:6");
  ASSERT_EQ(runner->Run(), 0) << out.str();
  EXPECT_EQ(Count("request stage/stageFail -> 1"), 0) << out.str();
  EXPECT_EQ(Texts("stage 6 cleared:").size(), 1u) << out.str();
}

// A boss whose template is missing loses the fight after its tries: the stage is played again, on and on,
// and the run goes on instead of waiting for the boss.
TEST_F(AutoRun, ABossThatCannotBeMadeLosesTheFightAndThePlayGoesOn) {
  withBosses = false;
  settings.Set("ads_load_fails", "true");  // no fail offer, whose gem bonus the device alone would credit
  BootAuto("attempts:2");
  ASSERT_EQ(runner->Run(), 0) << out.str();
  EXPECT_EQ(Count("request stage/stageFail -> 1"), 2) << out.str();
  EXPECT_EQ(Count("request stage/stageClear -> 1"), 0);
  EXPECT_TRUE(log.Contains("could not be made in 10 tries; the fight is lost"));
  ExpectServerAgrees();
}

// A slow fight is no soft-lock while its monsters still die: here nobody can be hurt but by the test,
// which kills one monster every 100 s three times; 120 s after the last kill the stage counts as stuck.
TEST_F(AutoRun, AFightWhoseMonstersStillDieIsNoSoftLock) {
  BootAuto("stage:3");
  ASSERT_TRUE(StepUntil([this] { return Mode() && Mode()->GetPhase() == GMP_Play; }, 60)) << out.str();
  constexpr double kTough = 1e300;
  auto toughen = [&](Unit* unit) {
    if (unit && !unit->IsDead() && unit->GetUnitInfo()->m_dMaxHp < kTough)
      unit->GetUnitInfo()->m_dMaxHp = unit->GetUnitInfo()->m_dCurHp = kTough;
  };
  double nextKill = e->time().unscaledTime() + 100, lastKill = 0;
  int kills = 0;
  while (runner->Step()) {
    toughen(Mode()->GetPlayer());
    for (const auto& ref : Mode()->GetUnitManager()->GetMonsters()) toughen(ref.get());
    const double now = e->time().unscaledTime();
    if (kills == 3 || now < nextKill) continue;
    for (const auto& ref : Mode()->GetUnitManager()->GetMonsters())
      if (Unit* monster = ref.get(); monster && !monster->IsDead()) {
        monster->OnHit(2 * kTough, false);
        break;
      }
    ++kills;
    lastKill = now;
    nextKill = now + 100;
  }
  EXPECT_EQ(kills, 3);
  EXPECT_EQ(runner->reason().rfind("soft-lock: stage 1 in phase waves", 0), 0u) << runner->reason();
  EXPECT_NEAR(e->time().unscaledTime() - lastKill, HeadlessRunner::kSoftLockSeconds, 3.0);
}

TEST_F(AutoRun, AStageThatStopsChangingIsReportedAsASoftLock) {
  BootAuto("stage:3");
  ASSERT_TRUE(StepUntil([this] { return Mode() && Mode()->GetPhase() == GMP_Play; }, 60)) << out.str();
  Mode()->SetEnabled(false);  // the stage controller stops
  const double at = e->time().unscaledTime();
  EXPECT_NE(runner->Run(), 0);
  EXPECT_EQ(runner->reason().rfind("soft-lock: stage 1 in phase waves", 0), 0u) << runner->reason();
  EXPECT_NEAR(e->time().unscaledTime() - at, HeadlessRunner::kSoftLockSeconds, 1.0);
}

// Only an automated run (the auto player, or an exit target) can be stuck: a game played by hand stands
// still as long as its player likes. The stage controller stops in the first wave; then a runner of each
// kind watches it for longer than the soft-lock time.
TEST(SoftLock, OnlyAnAutomatedRunEndsOnAStageThatStopsChanging) {
  struct Case {
    const char* name;
    bool autoPlay;
    const char* exitAt;
    bool stuck;
  };
  const Case cases[] = {
      {"played by hand", false, "", false},
      {"auto player", true, "", true},
      {"exit target", false, "stage:3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoGame run;
    run.BootAuto("stage:3");
    ASSERT_TRUE(run.StepUntil([&] { return run.Mode() && run.Mode()->GetPhase() == GMP_Play; }, 60)) << run.out.str();
    run.Mode()->SetEnabled(false);
    run.runner.reset();
    run.runner = std::make_unique<HeadlessRunner>(*run.e, RunOptions{.autoPlay = c.autoPlay, .exitAt = c.exitAt},
                                                  run.out);
    const double end = run.e->time().unscaledTime() + HeadlessRunner::kSoftLockSeconds + 10;
    bool goesOn = true;
    while (goesOn && run.e->time().unscaledTime() < end) goesOn = run.runner->Step();
    EXPECT_EQ(!goesOn, c.stuck) << run.out.str();
    if (c.stuck) {
      EXPECT_EQ(run.runner->reason().rfind("soft-lock: stage 1 in phase waves", 0), 0u) << run.runner->reason();
    }
  }
}

}  // namespace
