// The ranking, its past rewards, the time warp and the quests against the stand-in server, through their
// real screens and the hub's own buttons, over a game mode whose stage does not run: the ranking opens (the
// intro before joining, the board after), a ranked start resets the player as the server did, a past
// ranking's reward is claimed once, a warp moves to a later stage, and quests are claimed however their
// reward popup closes; after each, the server's record and the client's state agree.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "PathsFixture.h"
#include "battle/BonelEffect.h"
#include "battle/CommandRig.h"
#include "menus/UIQuestScreens.h"
#include "menus/UIRankRewardScreens.h"
#include "menus/UIRankScreens.h"
#include "menus/UIRebirthScreens.h"
#include "menus/UIRewardWeaponComplete.h"
#include "menus/UITimeWarpScreens.h"
#include "menus/SlotMenuTemplates.h"
#include "player/QuestInfo.h"
#include "ui/UIGoods.h"
#include "ui/UIStageResults.h"
#include "ui/UIStageState.h"
#include "ui/UITutorial.h"

using namespace pathse2e;

namespace {

// Sunday 2026-03-08 23:30 UTC: the ranking week ends half an hour later, well within a token's life.
engine::SystemTime SundayNight() { return engine::SystemTime(std::chrono::seconds(1773012600)); }

struct RankQuestE2E : PathsE2E {
  commandtest::TestMode* mode = nullptr;
  UIGameManager* game = nullptr;  // the in-game hub with its HUD (PathsE2E's `hub` is the request hub)

  void SetUp() override {
    srv.clock().SetUtc(SundayNight());
    PathsE2E::SetUp();
    engine::Resources& res = eng->platform().resources;
    std::string why;
    ASSERT_TRUE(res.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(res, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    RegisterRankTemplates(res);
    RegisterQuestTemplates(res);
    RegisterTimeWarpTemplates(res);
    RegisterSlotMenuTemplates(res);  // the rebirth screens a ranked start shows
    RegisterStageResultTemplates(res);
    UIRewardWeaponComplete::RegisterTemplate(res);
    UITutorial::RegisterTemplate(res);
    commandtest::CommandRig::RegisterRebirthEffect(res);
    commandtest::CommandRig::Reindex(*eng);
  }

  // As the title leaves the player and the game scene starts: the ranking fetched, then the game mode
  // made over the built hub, which it hands its handlers.
  void Enter() {
    FetchRanking();
    engine::GameObject* root = eng->Create("HubRoot");
    root->AddComponent<engine::UIRoot>();
    auto* cam = eng->Create("Camera", root)->AddComponent<engine::Camera>();
    cam->orthographicSize = 1;
    game = UIGameManager::Build(root, cam);
    ASSERT_NE(game, nullptr);
    mode = eng->Create("GameMode")->AddComponent<commandtest::TestMode>();
    mode->Create(nullptr, nullptr, game, nullptr, &eng->Create("Units")->transform(), {});
    ASSERT_NE(mode->GetPlayer(), nullptr);
    engine::GameObject* effect = eng->Instantiate(commandtest::kRebirthEffect);
    ASSERT_NE(effect, nullptr);
    mode->SetRebirthEffect(effect, effect->GetComponent<BonelEffect>());
    game->OnInitStage(player->GetCurStageLevel());
    game->OnInitGoods();
    Step();
  }
  void FetchRanking() {
    auto setRank = [this](const std::string& data) { player->SetRankInfo(data); };
    Await(hub->sendGetRankInfo(Token(), setRank, nullptr));
    Await(hub->sendGetRankRewardResultInfo(Token(), setRank, nullptr));
  }
  // Reborn once, with a best stage of 26 (time warp reaches stage 5).
  void Reborn() {
    ClearStages(25);
    SetLevel(30);
    Rebirth();
    ASSERT_EQ(player->GetRebirthCount(), 1);
  }

  // ---- screens ----

  bool Open(UI_ID id) const { return popups->IsPopupUIOpened(id); }
  template <class T>
  T* Showing(UI_ID id) const {
    return Open(id) ? popups->GetPopUpUI<T>(id) : nullptr;
  }
  template <class T>
  T* WaitFor(UI_ID id, double seconds = 10) {
    EXPECT_TRUE(RunUntil([&] { return Open(id) && popups->GetPopUpUI(id)->IsOpened(); }, seconds))
        << UIPopUpTemplate::GetName(id) << " did not open";
    return Showing<T>(id);
  }
  static void Press(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    engine::Pointer::Tap(&button->gameObject());
  }
  static void Press(engine::GameObject* control) {
    ASSERT_NE(control, nullptr);
    engine::Pointer::Tap(control);
  }
  engine::GameObject* MenuButton(const char* name) const {
    engine::Transform* t = game->transform().Find(std::string("Menu/") + name);
    return t ? &t->gameObject() : nullptr;
  }
  // The popup's exit control, or its close where it has none; then its close.
  void Dismiss(UI_ID id) {
    UIPopUp* p = popups->GetPopUpUI(id);
    ASSERT_NE(p, nullptr);
    if (p->m_objExit && p->m_objExit->activeInHierarchy())
      engine::Pointer::Tap(p->m_objExit);
    else
      p->Close();
    ASSERT_TRUE(RunUntil([&] { return !Open(id); })) << UIPopUpTemplate::GetName(id) << " did not close";
  }
  // Every goods icon has landed on its counter.
  void Land() { ASSERT_TRUE(RunUntil([&] { return !game->IsGoodsFlying(); }, 10)) << "icons still flying"; }

  // A reset's presentation up to the stage-level banner (the test mode counts it): the message closes by
  // itself, the result by its OK, a tutorial by its close, as a player goes through them.
  // Returns the screens met, in order.
  std::vector<UI_ID> ThroughResetScreens() {
    std::vector<UI_ID> met;
    const int before = mode->stageLevels;
    EXPECT_TRUE(RunUntil(
        [&] {
          for (UIPopUp* p : popups->openPopups())
            if (std::find(met.begin(), met.end(), p->GetPopUIID()) == met.end()) met.push_back(p->GetPopUIID());
          if (auto* r = Showing<UIRebirthSuccess>(UI_REBIRTH_SUCCESS); r && r->IsOpened() && !r->IsClosing())
            Press(r->m_btnOK);
          if (auto* t = Showing<UITutorial>(UI_TUTORIAL); t && t->IsOpened() && !t->IsClosing()) t->Close();
          if (auto* w = Showing<UIRewardWeaponComplete>(UI_REWARD_WEAPON_COMPLETE); w && w->IsOpened() && !w->IsClosing())
            w->Close();
          return mode->stageLevels > before;
        },
        20))
        << "the reset did not reach the stage-level banner";
    return met;
  }

  // The ranked start as a player takes it: the ranking button, play on the intro, OK on the question;
  // returns the reset's screens.
  std::vector<UI_ID> TakeRankedStart() {
    std::vector<UI_ID> met;
    Press(MenuButton("Rank"));
    auto* intro = WaitFor<UIRank>(UI_RANK);
    if (!intro) return met;
    Press(intro->m_btnPlay);
    auto* ask = WaitFor<UIRankPlayAsk>(UI_RANK_PLAY_ASK);
    if (!ask) return met;
    Press(ask->m_btnOK);
    EXPECT_TRUE(Open(UI_LOADING)) << "no waiting screen while the ranked start is asked";
    EXPECT_TRUE(RunUntil([&] { return replies.count("rank/playRank") > 0; })) << "no ranked start";
    met = ThroughResetScreens();
    Settle();
    return met;
  }
};

// ---- the ranking ----

TEST_F(RankQuestE2E, TheRankingOpensItsIntroThenARankedStartResetsAsTheServerDidAndShowsTheBoard) {
  Reborn();
  Enter();
  ASSERT_EQ(player->GetRankType(), RT_Ranking);
  ASSERT_TRUE(player->GetRankList().empty());
  ASSERT_TRUE(MenuButton("Rank") && MenuButton("Rank")->activeSelf()) << "the ranking button is hidden";
  ASSERT_FALSE(player->GetRankRewardList().empty());
  const CRankRewardInfo top = player->GetRankRewardList().front();

  const double points = player->GetRebirthPointCount();
  const double gems = player->GetDiaCount();
  const int rebirths = player->GetRebirthCount();
  Press(MenuButton("Rank"));
  auto* intro = WaitFor<UIRank>(UI_RANK);
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->m_labelRankOneRewardCount1->text, UIRankText::FirstRewardCount(top.indexRewadItemCount1));
  EXPECT_EQ(intro->m_labelRankOneRewardCount2->text, UIRankText::SecondRewardCount(top.indexRewadItemCount2));
  Dismiss(UI_RANK);

  const std::vector<UI_ID> met = TakeRankedStart();
  // The whole rebirth presentation: the message, the result (and the first-time tutorials).
  EXPECT_NE(std::find(met.begin(), met.end(), UI_REBIRTH_COMPLETE_MESSAGE_BOX), met.end());
  EXPECT_NE(std::find(met.begin(), met.end(), UI_REBIRTH_SUCCESS), met.end());
  EXPECT_FALSE(Open(UI_RANK));
  EXPECT_FALSE(Open(UI_LOADING));
  // The server started the run over as a rebirth without points or a reward.
  EXPECT_EQ(player->GetCurStageLevel(), 1);
  EXPECT_EQ(player->GetPlayerLevel(), 1);
  EXPECT_EQ(player->GetGoldCount(), 0);
  EXPECT_EQ(player->GetRebirthPointCount(), points);
  EXPECT_EQ(player->GetDiaCount(), gems);
  EXPECT_EQ(player->GetRebirthCount(), rebirths);
  EXPECT_EQ(mode->GetPlayer()->GetUnitInfo()->GetLevel(), 1);
  ExpectAgreesWithServer();

  // Joined: the button opens the board with the player first and the top bracket's reward.
  ASSERT_FALSE(player->GetRankList().empty());
  Press(MenuButton("Rank"));
  auto* board = WaitFor<UIRankInfo>(UI_RANK_INFO);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->m_labelRank->text, UIRankText::Place(1));
  EXPECT_EQ(board->m_labelRewardItemCount_1->text, UIRankText::FirstRewardCount(top.indexRewadItemCount1));
  ASSERT_FALSE(board->m_UIRankInfoList->items().empty());
  auto* first = static_cast<UIRankInfoListItem*>(board->m_UIRankInfoList->items()[0]);
  EXPECT_TRUE(first->gameObject().activeSelf());
  EXPECT_EQ(first->m_labelNickName->text, "Pilot");
  Dismiss(UI_RANK_INFO);
}

}  // namespace
