// The stage controller end to end: the real game from a cold start against the stand-in server, through the
// real request hub, banners, hub, result screens and offers, whose buttons the test presses as a player
// would; the test kills what the waves send (and, when told, the boss) the moment they are listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ColdStart.h"
#include "battle/AdventureMode.h"
#include "battle/BattleTemplates.h"
#include "battle/Player.h"
#include "battle/SpecialItem.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/input.h"
#include "menus/UIRankScreens.h"
#include "menus/UIRebirthScreens.h"
#include "engine/render.h"
#include "engine/renderers.h"
#include "net/WebNetwork.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "scenes/GameManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"
#include "ui/UIGetItem.h"
#include "ui/UIMessageBox.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UIStageResults.h"
#include "ui/UITemplateTools.h"
#include "ui/UITutorial.h"

namespace {

using e2etest::Fail;

// Without result screens: their template paths are taken by templates that carry no popup identity, so
// the game's own screens are not registered and the stage controller finds none.
void BlockResultScreens(engine::Resources& r) {
  for (const char* name : {"UIStageSuccess", "UIThemeSuccess", "UIStageFail", "UIStageClearReward", "UIStageFailAD",
                           "UIStageClearAD"})
    r.RegisterTemplate(std::string(UIPopUpTemplate::kFolder) + "/" + name, nullptr);
}

// As a player would: OK on the result screens once it is live, Cancel on the video offers.
void PressResultButtons() {
  PopUpManager* popups = PopUpManager::Instance();
  if (!popups) return;
  auto tap = [](UIPopUp* popup, engine::Button* button) {
    if (popup && popup->IsOpened() && !popup->IsClosing() && button && button->isEnabled())
      engine::Pointer::Tap(&button->gameObject());
  };
  for (UI_ID id : {UI_STAGE_SUCCESS, UI_THEME_SUCCESS})
    if (auto* success = popups->GetPopUpUI<UIStageSuccess>(id)) tap(success, success->m_UIBtnOK);
  if (auto* fail = popups->GetPopUpUI<UIStageFail>(UI_STAGE_FAIL)) tap(fail, fail->m_UIBtnOK);
  for (UI_ID id : {UI_STAGE_FAIL_AD, UI_STAGE_CLEAR_AD})
    if (auto* offer = popups->GetPopUpUI<UIStageADBase>(id)) tap(offer, offer->m_UIBtnCancle);
}

struct StageRun : e2etest::ColdStart {
  engine::Ref<GameMode> mode;
  std::vector<GameModePhase> phases;  // each phase as it was entered
  bool killMonsters = true;
  bool killBoss = true;
  double killGoldAtClear = 0;  // kill gold flying when the last clear began
  double killGoldBefore = 0;   // kill gold flying at the start of this frame
  bool withResultScreens = true;
  bool withBosses = true;  // false: the boss models have no templates, so the pool cannot make a boss

  void BootGame(uint32_t seed = 7) {
    random.Seed(seed);
    settings.Set("request_timeout", "3");
    beforeInstall = [this](engine::Engine& engine) {
      std::string why;
      EXPECT_TRUE(BattleTemplates::Register(engine.platform().resources, Models(), &why)) << why;
      if (!withResultScreens) BlockResultScreens(engine.platform().resources);
    };
    Boot();
    ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(mode); }, 60)) << out.str();
  }
  std::string Models() const {
    std::ifstream in(ORBALT_ASSETS_DIR "/models.json");
    nlohmann::json models = nlohmann::json::parse(in);
    if (!withBosses)
      for (auto& unit : models["units"]) {
        auto& paths = unit["paths"];
        paths.erase(std::remove_if(paths.begin(), paths.end(),
                                   [](const nlohmann::json& p) { return p.get<std::string>().starts_with("Unit/Enemy/Boss_"); }),
                    paths.end());
      }
    return models.dump();
  }
  // One frame: the runner's step, then the kills, then the phase trace.
  bool Frame() {
    if (!mode) mode = e->FindObjectOfType<GameMode>();
    if (!runner->Step()) return false;
    if (mode) Kill();
    PressOn();
    PressResultButtons();
    // A press may have sent a request: its reply is awaited as the runner awaits the frame's own.
    engine::Http& http = e->platform().http;
    if (http.activeCount() > 0) http.AwaitActive(HeadlessRunner::kReplyWaitLimit);
    if (mode && (phases.empty() || phases.back() != mode->GetPhase())) {
      phases.push_back(mode->GetPhase());
      if (phases.back() == GMP_StageClear) killGoldAtClear = killGoldBefore;
    }
    killGoldBefore = KillGoldFlying();
    return true;
  }
  // As a player would: the tutorial's advance button, the reward reveal's exit once it shows, the rebirth
  // result's OK.
  void PressOn() {
    PopUpManager* popups = PopUpManager::Instance();
    if (!popups) return;
    auto* tutorial = popups->GetPopUpUI<UITutorial>(UI_TUTORIAL);
    if (tutorial && tutorial->IsOpened() && !tutorial->IsClosing() && tutorial->m_btnNextStep)
      engine::Pointer::Tap(&tutorial->m_btnNextStep->gameObject());
    UIPopUp* reveal = popups->GetPopUpUI(UI_REWARD_WEAPON_COMPLETE);
    if (reveal && reveal->IsOpened() && !reveal->IsClosing() && reveal->m_objExit &&
        reveal->m_objExit->activeInHierarchy())
      engine::Pointer::Tap(reveal->m_objExit);
    auto* rebirth = popups->GetPopUpUI<UIRebirthSuccess>(UI_REBIRTH_SUCCESS);
    if (rebirth && rebirth->IsOpened() && !rebirth->IsClosing() && rebirth->m_btnOK)
      engine::Pointer::Tap(&rebirth->m_btnOK->gameObject());
    auto* invitation = popups->GetPopUpUI<UIRankAsk>(UI_RANK_ASK);
    if (invitation && invitation->IsOpened() && !invitation->IsClosing() && invitation->m_btnCancle)
      engine::Pointer::Tap(&invitation->m_btnCancle->gameObject());
  }
  bool RunUntil(const std::function<bool()>& done, double seconds = 120) {
    const double end = e->time().unscaledTime() + seconds;
    while (!done())
      if (e->time().unscaledTime() >= end || !Frame()) return done();
    return true;
  }
  bool RunUntilPhase(GameModePhase phase, double seconds = 120) {
    return RunUntil([this, phase] { return mode && mode->GetPhase() == phase; }, seconds);
  }
  void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  void Kill() {
    UnitManager* units = mode->GetUnitManager();
    if (!units) return;
    const UnitList listed = units->GetMonsters();
    for (const auto& ref : listed) {
      Unit* u = ref.get();
      if (!u || u->IsDead()) continue;
      if (u->GetUnitType() == UT_Boss ? !killBoss : !killMonsters) continue;
      for (int hit = 0; hit < SpecialItem::kHitCount && !u->IsDead(); ++hit) u->OnHit(1e12, false);
    }
  }
  // Kill gold still flying when the clear is sent lands after it (the next stage update reports it).
  double KillGoldFlying() const {
    const UIGameManager* hub = e->FindObjectOfType<UIGameManager>();
    double gold = 0;
    if (hub)
      for (const UIGetItem* icon : hub->m_UIGetItemManagerHUD->m_listGetItem)
        if (icon->IsActive()) gold += icon->m_GetItemData.dCount;
    return gold;
  }
  PlayerGameInfo& State() const { return *PlayerGameInfo::Instance(); }
  server::Json Record() const {
    return srv->server().Player(srv->server().TokenOwner(State().GetAccessToken()))["record"];
  }
  int Count(std::string_view line) const {
    return static_cast<int>(std::count_if(runner->lines().begin(), runner->lines().end(),
                                          [line](const ProgressLine& l) { return l.text == line; }));
  }
  bool BoxOpen() const {
    PopUpManager* popups = PopUpManager::Instance();
    return popups && popups->IsPopupUIOpened(UI_MESSAGEBOX);
  }
  // Frames since phases.size() was n, in order.
  std::vector<GameModePhase> PhasesSince(size_t n) const {
    return {phases.begin() + static_cast<std::ptrdiff_t>(std::min(n, phases.size())), phases.end()};
  }
  // The gold of the screens' icons still flying (credited as they land).
  double GoldOnItsWay() const {
    const UIGameManager* hub = e->FindObjectOfType<UIGameManager>();
    const GoodsItemInfo* coin = State().GetItemGoods(CommDefine::GoodsType::GT_Coin);
    double gold = 0;
    if (hub && coin)
      for (const UIGetItem* icon : hub->m_UIGetItemManagerTop->m_listGetItem)
        if (icon->IsActive() && icon->m_GetItemData.nItemIndex == coin->GetItemIndex()) gold += icon->m_GetItemData.dCount;
    return gold;
  }
  // Plays the current stage to the banner of the next one.
  void ClearStage() {
    const int level = State().GetCurStageLevel();
    ASSERT_TRUE(RunUntil([this, level] { return State().GetCurStageLevel() == level + 1 && mode->GetPhase() == GMP_Play; }))
        << out.str();
  }
};

struct StageE2E : ::testing::Test, StageRun {
  void TearDown() override { Stop(); }
};

TEST_F(StageE2E, AStageRunsThroughEveryPhaseToTheNextStage) {
  BootGame();
  ASSERT_EQ(State().GetCurStageLevel(), 1);
  const size_t start = 0;
  ClearStage();
  EXPECT_EQ(PhasesSince(start), (std::vector<GameModePhase>{GMP_Init, GMP_Ready, GMP_Play, GMP_BossReady, GMP_Boss,
                                                            GMP_StageClear, GMP_Next, GMP_Ready, GMP_Play}));
  EXPECT_EQ(Count("request stage/stageClear -> 1"), 1);
  EXPECT_EQ(Count("request quest/updateQuest -> 1"), 1);
  EXPECT_GE(Count("request stage/updateInfo -> 1"), 1);
  for (const char* popup : {"popup UI_STAGE_LEVEL", "popup UI_STAGE_START", "popup UI_STAGE_BOSS",
                            "popup UI_STAGE_SUCCESS", "popup UI_STAGE_NEXT"})
    EXPECT_GE(Count(popup), 1) << popup << out.str();
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 2);
  // The clear told the server the gold after the reward; the screen's flight credited the same reward here.
  EXPECT_DOUBLE_EQ(State().GetGoldCount() + GoldOnItsWay(), Record()["gold"].get<double>() + killGoldAtClear);
  EXPECT_FALSE(mode->IsPause());
  EXPECT_FALSE(mode->IsBossBattle());
}

TEST_F(StageE2E, ThePlayersDeathFailsTheStageAndTheSameStageStartsAgain) {
  BootGame();
  ASSERT_TRUE(RunUntilPhase(GMP_Play));
  RunFor(1);
  const size_t n = phases.size();
  mode->GetPlayer()->OnHit(1e12, false);
  ASSERT_TRUE(RunUntil([this] { return Count("request stage/stageFail -> 1") == 1; }, 30)) << out.str();
  EXPECT_EQ(Count("popup UI_STAGE_FAIL"), 1);
  ASSERT_TRUE(RunUntilPhase(GMP_ReStage, 30));
  ASSERT_TRUE(RunUntilPhase(GMP_Play, 30));
  EXPECT_EQ(PhasesSince(n), (std::vector<GameModePhase>{GMP_ReStage, GMP_Init, GMP_Ready, GMP_Play}));
  EXPECT_EQ(State().GetCurStageLevel(), 1);
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 1);
  EXPECT_GT(mode->GetPlayer()->GetCurHP(), 0);
}

TEST_F(StageE2E, TheBossTimeRunningOutFailsTheStageWithoutTheFailScreen) {
  killBoss = false;
  BootGame();
  ASSERT_TRUE(RunUntilPhase(GMP_Boss)) << out.str();
  const size_t n = phases.size();
  // The hub's boss bar counts the boss time down.
  RunFor(GetKeyValueFloat("InGameBossBattleTime") - 1);
  EXPECT_EQ(Count("request stage/stageFail -> 1"), 0);
  ASSERT_TRUE(RunUntil([this] { return Count("request stage/stageFail -> 1") == 1; }, 5)) << out.str();
  EXPECT_TRUE(mode->IsTimeOut());
  EXPECT_EQ(Count("popup UI_STAGE_FAIL"), 0);
  ASSERT_TRUE(RunUntilPhase(GMP_ReStage, 30));
  ASSERT_TRUE(RunUntilPhase(GMP_Play, 30));
  EXPECT_EQ(PhasesSince(n), (std::vector<GameModePhase>{GMP_ReStage, GMP_Init, GMP_Ready, GMP_Play}));
  EXPECT_FALSE(mode->IsTimeOut());
  EXPECT_EQ(State().GetCurStageLevel(), 1);
}

TEST_F(StageE2E, TheLastStageOfAThemeLeadsThroughAFadeToTheNextTheme) {
  BootGame();
  const rtDataThema* first = mode->GetCurStage()->linkThema.GetData();
  ASSERT_NE(first, nullptr);
  int levels = 0;
  while (GlobalFunction::GetStageData(State().GetCurStageLevel() + 1)->linkThema.GetData() == first && levels++ < 10)
    ClearStage();
  const size_t n = phases.size();
  const int last = State().GetCurStageLevel();
  ASSERT_TRUE(RunUntil([this, last] { return State().GetCurStageLevel() == last + 1 && mode->GetPhase() == GMP_Play; }))
      << out.str();
  EXPECT_EQ(Count("popup UI_THEME_SUCCESS"), 1);
  EXPECT_EQ(PhasesSince(n), (std::vector<GameModePhase>{GMP_BossReady, GMP_Boss, GMP_StageClear, GMP_Next,
                                                        GMP_ReStage, GMP_Init, GMP_Ready, GMP_Play}));
  const rtDataThema* next = mode->GetCurStage()->linkThema.GetData();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->Index, first->Index);
  EXPECT_EQ(Record()["cur_adventure_stage_level"], last + 1);
}

// A clear that fails shows its box; once the box is closed it is sent again, and the stage is credited once.
TEST_F(StageE2E, AFailedClearIsSentAgainAfterItsBoxAndCreditedOnce) {
  for (server::Fault::Kind kind :
       {server::Fault::Kind::Result, server::Fault::Kind::Truncate, server::Fault::Kind::Drop, server::Fault::Kind::Hang}) {
    SCOPED_TRACE(static_cast<int>(kind));
    StageRun run;
    run.BootGame();
    server::Fault fault = Fail("stage/stageClear", kind, 0, 1);
    fault.holdMs = 5000;
    run.srv->server().faults().Add(fault);
    ASSERT_TRUE(run.RunUntilPhase(GMP_Boss)) << run.out.str();
    const double gold = run.State().GetGoldCount();
    run.ClearStage();
    EXPECT_EQ(run.Count("request stage/stageClear -> 1"), 1);
    EXPECT_EQ(run.Count("popup UI_STAGE_SUCCESS"), 1);
    EXPECT_EQ(run.Record()["cur_adventure_stage_level"], 2);
    EXPECT_DOUBLE_EQ(run.State().GetGoldCount() + run.GoldOnItsWay(),
                     run.Record()["gold"].get<double>() + run.killGoldAtClear);
    EXPECT_GT(run.State().GetGoldCount(), gold);
    run.Stop();
  }
}

// When the clear keeps failing the stage starts again instead of waiting for ever.
TEST_F(StageE2E, AClearThatKeepsFailingStartsTheStageAgain) {
  BootGame();
  srv->server().faults().Add(Fail("stage/stageClear", server::Fault::Kind::Result, 0, 2));
  ASSERT_TRUE(RunUntilPhase(GMP_StageClear)) << out.str();
  const size_t n = phases.size();
  ASSERT_TRUE(RunUntilPhase(GMP_Play, 60)) << out.str();
  EXPECT_EQ(PhasesSince(n), (std::vector<GameModePhase>{GMP_ReStage, GMP_Init, GMP_Ready, GMP_Play}));
  EXPECT_EQ(State().GetCurStageLevel(), 1);
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 1);
  EXPECT_FALSE(mode->IsPause());
  // The next clear goes through.
  ClearStage();
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 2);
}

// A clear refused because one is still pending is sent once that one has ended.
TEST_F(StageE2E, AClearRefusedWhileOneIsPendingIsSentOnceItHasEnded) {
  killBoss = false;
  BootGame();
  server::Fault hang = Fail("stage/stageClear", server::Fault::Kind::Hang, 0, 1);
  hang.holdMs = 5000;
  srv->server().faults().Add(hang);
  ASSERT_TRUE(RunUntilPhase(GMP_Boss)) << out.str();
  // Another clear is out (it hangs, then fails on its time-out) when the boss falls.
  PlayerGameInfo& state = State();
  ASSERT_TRUE(WebNetwork::Instance()->OnSendStageCleaer(state.GetAccessToken(), state.GetCurStageLevel(),
                                                       state.GetGoldCount(), stItemInfo{}, state.GetPlayerLevel(),
                                                       state.GetSlotInfoList(), nullptr, nullptr));
  killBoss = true;
  ClearStage();
  EXPECT_EQ(Count("request stage/stageClear -> 1"), 1);
  EXPECT_EQ(Count("popup UI_STAGE_SUCCESS"), 1);
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 2);
  EXPECT_DOUBLE_EQ(State().GetGoldCount() + GoldOnItsWay(), Record()["gold"].get<double>() + killGoldAtClear);
}

// A video-reward offer whose information request fails is skipped: the next stage follows.
TEST_F(StageE2E, AFailedVideoRewardInformationGoesOnWithoutTheOffer) {
  BootGame();
  srv->server().faults().Add(Fail("stage/getVideoRewardItemIfno", server::Fault::Kind::Result, 0, 1));
  ClearStage();
  EXPECT_EQ(Count("request stage/getVideoRewardItemIfno -> 0"), 1);
  EXPECT_EQ(Count("popup UI_STAGE_CLEAR_AD"), 0);
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 2);
}

// A fail request that fails still leads to the same stage again.
TEST_F(StageE2E, AFailedFailRequestStillStartsTheStageAgain) {
  BootGame();
  srv->server().faults().Add(Fail("stage/stageFail", server::Fault::Kind::Result, 0, 2));
  ASSERT_TRUE(RunUntilPhase(GMP_Play));
  const size_t n = phases.size();
  mode->GetPlayer()->OnHit(1e12, false);
  ASSERT_TRUE(RunUntil([this, n] { return phases.size() > n && phases.back() == GMP_Play; }, 60)) << out.str();
  EXPECT_EQ(PhasesSince(n), (std::vector<GameModePhase>{GMP_ReStage, GMP_Init, GMP_Ready, GMP_Play}));
}

// The back key: the banners never take it, so it opens the exit question; a pausable screen on top takes it.
TEST_F(StageE2E, TheBackKeyInEachPhase) {
  killBoss = false;
  BootGame();
  // A player who has seen the tutorials: none of them (nor the first one's input block) is on top.
  for (int phase = FTP_BaseControl; phase < FTP_Max; ++phase) State().SetTutorialComplete(static_cast<TutorialPhase>(phase));
  auto press = [this] {
    input.SetKey(engine::KeyCode::Escape, true);
    Frame();
    input.SetKey(engine::KeyCode::Escape, false);
    Frame();
  };
  auto closeBox = [this] {
    auto* box = PopUpManager::Instance()->GetPopUpUI<UIMessageBox>(UI_MESSAGEBOX);
    ASSERT_NE(box, nullptr);
    box->Close();
    ASSERT_TRUE(RunUntil([this] { return !BoxOpen(); }, 2));
  };
  struct Case {
    GameModePhase phase;
    UI_ID banner;
  };
  for (Case c : {Case{GMP_Ready, UI_STAGE_LEVEL}, Case{GMP_Play, UI_STAGE_START}, Case{GMP_Play, UI_NONE},
                 Case{GMP_BossReady, UI_STAGE_BOSS}, Case{GMP_Boss, UI_NONE}}) {
    SCOPED_TRACE(c.phase);
    ASSERT_TRUE(RunUntil([&] {
      PopUpManager* p = PopUpManager::Instance();
      bool banner = c.banner == UI_NONE ? !p->IsPopupUIOpened(UI_STAGE_START) : p->IsPopupUIOpened(c.banner);
      return mode->GetPhase() == c.phase && banner;
    })) << out.str();
    press();
    EXPECT_TRUE(BoxOpen());
    EXPECT_EQ(mode->GetPhase(), c.phase);
    closeBox();
  }
  killBoss = true;
  // The clear's result screen is on top: the key takes its OK road (the goods fly, it closes a second
  // later) and the stage goes on to the next.
  ASSERT_TRUE(RunUntil([] { return PopUpManager::Instance()->IsPopupUIOpened(UI_STAGE_SUCCESS); })) << out.str();
  const double gold = State().GetGoldCount();
  press();
  EXPECT_FALSE(BoxOpen());
  EXPECT_GT(State().GetGoldCount() + GoldOnItsWay(), gold);
  EXPECT_TRUE(RunUntil([] { return !PopUpManager::Instance()->IsPopupUIOpened(UI_STAGE_SUCCESS); }, 2));
  EXPECT_TRUE(RunUntil([this] { return mode->GetPhase() == GMP_Play && State().GetCurStageLevel() == 2; })) << out.str();
  EXPECT_GT(State().GetGoldCount(), gold);
  EXPECT_DOUBLE_EQ(State().GetGoldCount() + GoldOnItsWay(), Record()["gold"].get<double>() + killGoldAtClear);
}

// A boss the pool cannot make is asked for again and never counts as beaten.
TEST_F(StageE2E, ABossThatCannotBeMadeDoesNotClearTheStage) {
  withBosses = false;
  BootGame();
  ASSERT_TRUE(RunUntilPhase(GMP_Boss)) << out.str();
  RunFor(5);
  EXPECT_EQ(mode->GetPhase(), GMP_Boss);
  EXPECT_FALSE(mode->IsBossBattle());
  EXPECT_EQ(Count("request stage/stageClear -> 1"), 0);
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 1);
  EXPECT_TRUE(log.Contains("could not be made"));
}

// A fail that comes once the stage is being cleared (the boss timer's last moment, a late death) changes
// nothing: the clear goes on and is credited once.
TEST_F(StageE2E, AFailOnceTheClearHasBegunChangesNothing) {
  BootGame();
  ASSERT_TRUE(RunUntilPhase(GMP_StageClear)) << out.str();
  UIGameManager* hub = e->FindObjectOfType<UIGameManager>();
  hub->GetEvents().bossBattleTimeDoneEvent();
  mode->OnPhase_Fail();
  ASSERT_TRUE(RunUntil([this] { return State().GetCurStageLevel() == 2 && mode->GetPhase() == GMP_Play; })) << out.str();
  EXPECT_EQ(Count("request stage/stageFail -> 1"), 0);
  EXPECT_EQ(Count("request stage/stageClear -> 1"), 1);
  EXPECT_FALSE(mode->IsTimeOut());
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 2);
}

// The bootstrap sets the camera size; a logout goes back to the title, and entering the game scene again
// makes a new game mode over the same player state.
TEST_F(StageE2E, TheGameSceneStartsAgainAfterALogout) {
  BootGame();
  GameManager* manager = e->FindObjectOfType<GameManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->m_GameCamera->orthographicSize, GetKeyValueFloat("InGameCameraMax"));
  ClearStage();
  const auto first = mode;
  e->FindObjectOfType<UIGameManager>()->GetEvents().logoutEvent();
  ASSERT_TRUE(RunUntil([this] { return !mode; }, 10));
  ASSERT_TRUE(RunUntilPhase(GMP_Play, 120)) << out.str();
  // A new game mode (it may reuse the old one's address).
  EXPECT_FALSE(first);
  EXPECT_TRUE(mode);
  EXPECT_EQ(Count("scene Title"), 2);
  EXPECT_EQ(State().GetCurStageLevel(), 2);
  EXPECT_EQ(e->FindObjectOfType<GameManager>()->m_GameCamera->orthographicSize, GetKeyValueFloat("InGameCameraMax"));
}

// Without result screens (their templates missing) the stage still goes on and pays what it told the server.
TEST_F(StageE2E, WithoutResultScreensTheStageGoesOnAndPaysItsReward) {
  withResultScreens = false;
  BootGame();
  ClearStage();
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 2);
  EXPECT_DOUBLE_EQ(State().GetGoldCount(), Record()["gold"].get<double>());
}

// The same seed against the same server state gives the same stage trace.
TEST(StageTrace, TheSameSeedGivesTheSameStagesTwice) {
  auto trace = [](uint32_t seed) {
    StageRun run;
    run.BootGame(seed);
    std::vector<std::pair<double, std::string>> centres;
    // Each spawn centre as it is drawn, with the frame's time.
    engine::Vector3 last = run.mode->m_vSelectWavePointCenter;
    auto note = [&] {
      engine::Vector3 c = run.mode->m_vSelectWavePointCenter;
      if (c.x != last.x || c.y != last.y) centres.emplace_back(run.e->time().time(), std::to_string(c.x) + "," + std::to_string(c.y));
      last = c;
      return false;
    };
    for (int stage = 0; stage < 2; ++stage) {
      const int level = run.State().GetCurStageLevel();
      EXPECT_TRUE(run.RunUntil([&] { return note() || (run.State().GetCurStageLevel() == level + 1 && run.mode->GetPhase() == GMP_Play); }));
    }
    std::vector<std::pair<double, std::string>> lines;
    for (const ProgressLine& l : run.runner->lines()) lines.emplace_back(l.time, l.text);
    lines.emplace_back(0, "gold " + std::to_string(run.State().GetGoldCount()));
    run.Stop();
    return std::make_pair(lines, centres);
  };
  const auto a = trace(11);
  const auto b = trace(11);
  EXPECT_GE(a.first.size(), 20u);
  EXPECT_GE(a.second.size(), 4u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.second, trace(12).second);
}

// A rebirth in the boss fight and a time warp: each resets the stage and leads through the stage-level
// banner back into the waves, and the stages after them are played and credited as usual.
TEST_F(StageE2E, ARebirthInTheBossFightAndATimeWarpLeadBackIntoTheStages) {
  BootGame();
  for (int i = 0; i < 5; ++i) ClearStage();  // a best stage of 6 lets a reborn player warp to stage 1
  State().GetGameData()->m_nPlayerLevel = 30;
  WebNetwork::Instance()->UpdateInfoForStage();
  killBoss = false;
  ASSERT_TRUE(RunUntilPhase(GMP_Boss)) << out.str();
  UIGameManager* hub = e->FindObjectOfType<UIGameManager>();
  size_t n = phases.size();
  hub->GetEvents().rebirthEvent();
  ASSERT_TRUE(RunUntil([&] { return phases.size() > n + 1 && mode->GetPhase() == GMP_Play; }, 60)) << out.str();
  EXPECT_EQ(PhasesSince(n), (std::vector<GameModePhase>{GMP_Rebirth, GMP_Ready, GMP_Play}));
  EXPECT_EQ(Count("request game/onRebirth -> 1"), 1);
  EXPECT_EQ(State().GetRebirthCount(), 1);
  EXPECT_EQ(State().GetCurStageLevel(), Record()["cur_adventure_stage_level"].get<int>());
  EXPECT_FALSE(mode->IsBossBattle());
  EXPECT_TRUE(mode->GetUnitManager()->GetBoss().empty());
  killBoss = true;
  ClearStage();
  EXPECT_EQ(Record()["cur_adventure_stage_level"], State().GetCurStageLevel());

  n = phases.size();
  hub->GetEvents().selectTimeWarpEvent(1);
  ASSERT_TRUE(RunUntil([&] { return phases.size() > n + 1 && mode->GetPhase() == GMP_Play; }, 60)) << out.str();
  EXPECT_EQ(PhasesSince(n), (std::vector<GameModePhase>{GMP_TimeWarp, GMP_Ready, GMP_Play}));
  EXPECT_EQ(State().GetCurStageLevel(), 1);
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 1);
  ClearStage();
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 2);
  EXPECT_EQ(Count("request stage/stageFail -> 1"), 0);
}

// The render walk of a stage in play: the background's textures come first, in their own pass, and every
// world renderer in the scene (ship, pilot, weapon, monsters) is walked for the game camera, under the HUD.
TEST_F(StageE2E, TheGameCameraWalksTheWorldOverTheBackground) {
  killMonsters = false;
  BootGame();
  ASSERT_TRUE(RunUntilPhase(GMP_Play)) << out.str();
  RunFor(3);
  e->FindObjectOfType<UIGameManager>()->OnClickSpaceShip();  // an open side panel is the HUD's, not the world's
  RunFor(1);
  const engine::Camera* game = e->FindObjectOfType<GameManager>()->m_GameCamera;
  ASSERT_NE(game, nullptr);
  std::vector<const engine::Component*> world, background;
  bool gameDrawn = false;
  for (engine::Camera* cam : engine::RenderWalk::CamerasInDrawOrder(*e)) {
    std::vector<engine::DrawItem> items;
    engine::RenderWalk::Collect(*e, *cam, items);
    gameDrawn = gameDrawn || cam == game;
    for (const engine::DrawItem& item : items) {
      if (cam == game) world.push_back(item.source);
      if (item.kind == engine::DrawKind::UITexture && item.source->gameObject().name() == "Texture" && !gameDrawn)
        background.push_back(item.source);
    }
  }
  EXPECT_EQ(background.size(), 4u);
  size_t renderers = 0;
  for (engine::Renderer* r : e->FindObjectsOfType<engine::Renderer>()) {
    if (!r->enabled() || !r->gameObject().activeInHierarchy()) continue;
    ++renderers;
    EXPECT_NE(std::find(world.begin(), world.end(), r), world.end()) << r->gameObject().name();
  }
  EXPECT_GE(renderers, 4u);  // the ship, its flash, the pilot and the weapon at least
  for (const engine::Component* c : world) EXPECT_NE(dynamic_cast<const engine::Renderer*>(c), nullptr) << c->gameObject().name();
}

}  // namespace
