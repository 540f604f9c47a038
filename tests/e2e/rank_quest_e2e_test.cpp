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
#include "player/QuestManager.h"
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
  // A stage clear as the game mode plays it in the game scene: the gold reward and the reply's gems fly to
  // their counters and are credited as they land (the server holds both already).
  void ClearStageWithGoodsFlying() {
    Send([&](WebNetwork::DoneEvent doneEvent) {
      return hub->OnSendStageCleaer(
          Token(), player->GetCurStageLevel(), player->GetGoldCount(), stItemInfo{kGold, kStageGold},
          player->GetPlayerLevel(), player->GetSlotInfoList(),
          [this](packetRecvStageClear* r, stItemInfo reward) {
            game->OnRewardGoodsItem(kGem, r->nGem, engine::Vector3::zero());
            game->OnRewardGoodsItem(reward.nItemIndex, reward.dItemCount, engine::Vector3::zero());
            player->OnChangeNextStage(player->GetCurStageLevel() + 1);
          },
          std::move(doneEvent));
    });
    ASSERT_TRUE(game->IsGoodsFlying());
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


// A ranked start taken while a stage clear's gems are still flying: the reset drops the icons, but the
// gems are the server's already and stay the player's.
TEST_F(RankQuestE2E, GemsStillFlyingWhenARankedStartResetsStayThePlayers) {
  Reborn();
  Enter();
  ClearStageWithGoodsFlying();
  TakeRankedStart();
  Land();
  ExpectAgreesWithServer();
  EXPECT_EQ(game->m_UIGoods->GetGem(), player->GetDiaCount());
}

// ---- a past ranking's reward ----

struct RankRewardE2E : RankQuestE2E {
  CRankRewardResult result;
  // A ranked week played and ended: the next start fetches its result, the player first and paid gems.
  void SetUp() override {
    RankQuestE2E::SetUp();
    Reborn();
    Enter();
    TakeRankedStart();
    srv.clock().Advance(40 * 60);
    FetchRanking();
    ASSERT_EQ(player->GetRankRewardResultList().size(), 1u);
    result = player->GetRankRewardResultList()[0];
    EXPECT_EQ(result.m_nRank, 1);
    ASSERT_EQ(result.indexRewadItem1, kGem);
    ASSERT_GT(result.indexRewadItemCount1, 0);
    ExpectAgreesWithServer();
  }
  // The result popup as the hub opens it, its OK pressed and the claim's reply in.
  UIRankReward* Claim() {
    auto* popup = dynamic_cast<UIRankReward*>(game->OpenRankReward(result));
    EXPECT_NE(popup, nullptr);
    if (!popup || !WaitFor<UIRankReward>(UI_RANK_REWARD)) return nullptr;
    replies.erase("rank/rewardRankResult");
    Press(popup->m_btnOK);
    Press(popup->m_btnOK);  // a second press while the claim is out does nothing
    EXPECT_TRUE(Open(UI_LOADING));
    EXPECT_TRUE(RunUntil([&] { return replies.count("rank/rewardRankResult") > 0; })) << "no claim";
    return popup;
  }
  // The result popup opened and its OK pressed, the claim refused with the error box (closed): the popup
  // stays up without its waiting screen, or null.
  UIRankReward* ClaimRefused() {
    auto* popup = dynamic_cast<UIRankReward*>(game->OpenRankReward(result));
    if (!popup || !WaitFor<UIRankReward>(UI_RANK_REWARD)) return nullptr;
    Press(popup->m_btnOK);
    EXPECT_TRUE(RunUntil([&] { return Box() != nullptr; })) << "no error box";
    CloseBox();
    Settle();
    EXPECT_TRUE(Open(UI_RANK_REWARD));
    EXPECT_FALSE(Open(UI_LOADING));
    return popup;
  }
  // Every reveal of the reply closed by the player, then the result closes by itself.
  void ThroughReveals() {
    const Json reply = Json::parse(replies["rank/rewardRankResult"]);
    ASSERT_TRUE(reply.contains("add_item"));
    for (const Json& reveal : reply["add_item"]) {
      auto* shown = WaitFor<UIRewardWeaponComplete>(UI_REWARD_WEAPON_COMPLETE);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->m_nWeaponCount, static_cast<int>(reveal.size()));
      Dismiss(UI_REWARD_WEAPON_COMPLETE);
    }
    ASSERT_TRUE(RunUntil([&] { return !Open(UI_RANK_REWARD); })) << "the result stays";
    EXPECT_FALSE(Open(UI_SCREENBLOCK));
  }
};

TEST_F(RankRewardE2E, APastRankingsRewardIsClaimedOnceThroughItsPopup) {

  const double gems = player->GetDiaCount();
  const size_t weapons = player->GetWeaponItems().size();
  UIRankReward* popup = Claim();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->m_labelRank->text, UIRankText::Place(1));
  EXPECT_EQ(popup->m_labelNickName->text, "Pilot");
  // The reply's "gem" is the balance after the claim: credited with it, not again by the flight.
  EXPECT_EQ(player->GetDiaCount(), gems + result.indexRewadItemCount1);
  ThroughReveals();
  Land();
  EXPECT_EQ(player->GetDiaCount(), gems + result.indexRewadItemCount1);
  EXPECT_EQ(game->m_UIGoods->GetGem(), player->GetDiaCount()) << "the counter shows what is held";
  size_t revealed = 0;
  const Json reply = Json::parse(replies["rank/rewardRankResult"]);
  for (const Json& reveal : reply["add_item"]) revealed += reveal.size();
  EXPECT_EQ(player->GetWeaponItems().size(), weapons + revealed);
  ExpectAgreesWithServer();

  // Claimed once: the same result again is refused, changes nothing and leaves its popup to be closed.
  const std::string before = Snapshot();
  popup = ClaimRefused();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Snapshot(), before);
  popup->Close();
  ASSERT_TRUE(RunUntil([&] { return !Open(UI_RANK_REWARD); }));
  ExpectAgreesWithServer();
}

// Gems of a stage clear still flying to their counter (credited as they land) when the claim's balance is
// merged: the balance already holds them on the server.
TEST_F(RankRewardE2E, GemsStillFlyingWhenTheClaimIsMergedAreCreditedOnce) {
  ClearStageWithGoodsFlying();
  ASSERT_NE(Claim(), nullptr);
  EXPECT_TRUE(game->IsGoodsFlying()) << "the case needs icons still flying at the merge";
  ThroughReveals();
  Land();
  ExpectAgreesWithServer();
  EXPECT_EQ(game->m_UIGoods->GetGem(), player->GetDiaCount());
  EXPECT_EQ(game->m_UIGoods->GetGold(), player->GetGoldCount());
}

// A claim refused by a failing server leaves its popup up; OK claims again and is paid once.
TEST_F(RankRewardE2E, AFailedClaimLeavesItsPopupAndItsOKClaimsAgainOnce) {
  server::Fault fault;
  fault.path = "rank/rewardRankResult";
  fault.kind = server::Fault::Kind::Result;
  fault.result = WNRS_SERVER_ERROR;
  fault.times = 1;
  srv.server().faults().Add(fault);
  const double gems = player->GetDiaCount();
  ASSERT_NE(ClaimRefused(), nullptr);
  EXPECT_EQ(player->GetDiaCount(), gems);
  ASSERT_NE(Claim(), nullptr);
  ThroughReveals();
  Land();
  EXPECT_EQ(player->GetDiaCount(), gems + result.indexRewadItemCount1);
  ExpectAgreesWithServer();
}

// ---- time warp ----

TEST_F(RankQuestE2E, ATimeWarpThroughItsScreensMovesToTheChosenLaterStage) {
  Reborn();
  Enter();
  ASSERT_EQ(player->GetCurStageLevel(), 1);
  // The current badge of the stage strip opens the warp.
  UIStageStateItem* current = nullptr;
  for (UIStageStateItem* item : game->m_UIStageStateInfo->m_listStageItem)
    if (item->m_bCurStage) current = item;
  ASSERT_NE(current, nullptr);
  Press(&current->m_spriteThemeIcon->gameObject());
  auto* warp = WaitFor<UITimeWarp>(UI_TIMEWARP);
  ASSERT_NE(warp, nullptr);
  const int usable = static_cast<int>(static_cast<float>(player->GetBestStageLevel()) * 0.2f);
  ASSERT_EQ(warp->m_nUsableTimeWarpStageLevel, usable);
  ASSERT_GT(usable, 1);
  UITimeWarpStageLevelListItem* row = nullptr;
  for (UIListItemBase* r : warp->m_UITimeWarpStageLevelList->items())
    if (auto* level = static_cast<UITimeWarpStageLevelListItem*>(r); level->GetStageLevel() == usable) row = level;
  ASSERT_NE(row, nullptr);
  Press(&row->gameObject());
  auto* ask = WaitFor<UITimeWarpAsk>(UI_TIMEWARP_ASK);
  ASSERT_NE(ask, nullptr);
  Press(ask->m_btnYes);
  EXPECT_TRUE(Open(UI_TIMEWARP_LOADING));
  auto* result = WaitFor<UITimeWarpSuccess>(UI_TIMEWARP_SUCCESS, 10);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->m_nStageLevel, usable);
  EXPECT_EQ(mode->stageLevels, 0);
  // It closes by itself and leads to the stage-level banner.
  ASSERT_TRUE(RunUntil([&] { return mode->stageLevels == 1; }, 5));
  EXPECT_FALSE(Open(UI_TIMEWARP_LOADING));
  EXPECT_FALSE(Open(UI_TIMEWARP));
  EXPECT_EQ(player->GetCurStageLevel(), usable);
  ExpectAgreesWithServer();
}

// ---- quests ----

// How a quest reward popup is closed.
enum class CloseBy { OK, BackKey, RewardControl };

struct QuestCase {
  const char* name;
  int chain;  // the quest list index
  void (*progress)(RankQuestE2E& f);
  bool reported;  // whether the server holds the count before the claim
  CloseBy close;
};

const QuestCase kQuests[] = {
    // Kills are counted on the device and reach the server with the claim's own report.
    {"UnreportedKillsByOK", 1,
     [](RankQuestE2E&) { QuestManager::Instance()->OnQuestFill(50, UT_Monster, CommDefine::QuestType::QT_Monster); }, false,
     CloseBy::OK},
    {"StageClearsByBackKey", 6, [](RankQuestE2E& f) { f.ClearStages(5); }, true, CloseBy::BackKey},
    {"AShopBuyByTheRewardControl", 11,
     [](RankQuestE2E& f) {
       f.ClearStage();
       f.Buy(4001);
     },
     true, CloseBy::RewardControl},
};

struct QuestE2E : RankQuestE2E {
  static QuestInfo* Chain(int index) {
    for (QuestInfo* q : QuestManager::Instance()->GetQuestInfoList())
      if (q->GetQuestListIndex() == index) return q;
    return nullptr;
  }
  double RecordCount(int index) {
    const Json record = Record();
    for (const Json& q : record["quest_info"])
      if (q.value("nQuestListIndex", -1) == index) return q.value("dCurConditionCount", -1.0);
    return -1;
  }
  UIQuest* PressClaim(const QuestInfo* quest);
  static UIQuestListItem* RowOf(UIQuest* list, const QuestInfo* quest) {
    for (UIListItemBase* r : list->m_UIQuestList->items())
      if (auto* row = dynamic_cast<UIQuestListItem*>(r); row && row->gameObject().activeSelf() && row->m_QuestInfo == quest)
        return row;
    return nullptr;
  }
};

// The quest list opened by the HUD's button and the quest's claim pressed on its row, twice (the second
// tap, while the first is out, does nothing); the list, or null when the quest has no claimable row.
UIQuest* QuestE2E::PressClaim(const QuestInfo* quest) {
  Press(MenuButton("Quest"));
  auto* list = WaitFor<UIQuest>(UI_QUEST);
  UIQuestListItem* row = list ? RowOf(list, quest) : nullptr;
  EXPECT_TRUE(row && row->m_objOn->activeSelf()) << "no claimable row for the chain";
  if (!row || !row->m_objOn->activeSelf()) return nullptr;
  replies.clear();
  Press(row->m_btnReward);
  Press(row->m_btnReward);
  EXPECT_TRUE(Open(UI_LOADING)) << "no waiting screen while the claim is out";
  return list;
}

class QuestClaims : public QuestE2E, public ::testing::WithParamInterface<QuestCase> {};

TEST_P(QuestClaims, AClaimIsPaidOnceOnTheServersCountHoweverItsPopupCloses) {
  const QuestCase& c = GetParam();
  Enter();
  c.progress(*this);
  Settle();
  QuestInfo* quest = Chain(c.chain);
  ASSERT_NE(quest, nullptr);
  ASSERT_TRUE(quest->IsDone());
  const int questIndex = quest->GetQuestIndex();
  EXPECT_EQ(RecordCount(c.chain) >= quest->GetQuestConditionCount(), c.reported);
  const double gems = player->GetDiaCount();
  const double count = quest->GetQuestRewardCount();

  UIQuest* list = PressClaim(quest);
  ASSERT_NE(list, nullptr);
  auto* reward = WaitFor<UIQuestRewrad>(UI_QUEST_REWARD);
  ASSERT_NE(reward, nullptr);
  // Credited with the reply, once, whatever the popup does next.
  EXPECT_EQ(player->GetDiaCount(), gems + count);
  switch (c.close) {
    case CloseBy::OK: Press(reward->m_btnOK); break;
    case CloseBy::BackKey: popups->UpdateAndroidKey(AKR_Back); break;
    case CloseBy::RewardControl:
      ASSERT_TRUE(RunUntil([&] { return reward->m_objExit && reward->m_objExit->activeInHierarchy(); }));
      Press(reward->m_objExit);
      break;
  }
  ASSERT_TRUE(RunUntil([&] { return !Open(UI_QUEST_REWARD); }, 5)) << "the reward popup stays";
  Land();
  Settle();
  EXPECT_EQ(player->GetDiaCount(), gems + count);
  EXPECT_EQ(game->m_UIGoods->GetGem(), player->GetDiaCount()) << "the counter shows what is held";
  EXPECT_NE(quest->GetQuestIndex(), questIndex) << "the chain did not move on";
  EXPECT_TRUE(Open(UI_QUEST));
  UIQuestListItem* after = RowOf(list, quest);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->m_objOn->activeSelf(), quest->IsDone());
  ExpectAgreesWithServer();
  EXPECT_EQ(Record().value("gem", -1.0), gems + count) << "paid once on the server";
}

INSTANTIATE_TEST_SUITE_P(Quests, QuestClaims, ::testing::ValuesIn(kQuests),
                         [](const auto& info) { return std::string(info.param.name); });

// A claim pressed while a quest report is still on its way: the counts made since reach the server before
// the claim is judged.
TEST_F(QuestE2E, AClaimRightAfterAReportCountsWhatWasCountedSince) {
  Enter();
  ASSERT_TRUE(hub->OnSendUpdateQuestInfo(Token()));  // as a new wave or a clear sends one
  QuestManager::Instance()->OnQuestFill(50, UT_Monster, CommDefine::QuestType::QT_Monster);
  QuestInfo* quest = Chain(1);
  ASSERT_TRUE(quest && quest->IsDone());
  const double gems = player->GetDiaCount();
  const double count = quest->GetQuestRewardCount();
  ASSERT_NE(PressClaim(quest), nullptr);
  ASSERT_TRUE(RunUntil([&] { return Open(UI_QUEST_REWARD) || Box(); })) << "no answer";
  EXPECT_EQ(Box(), nullptr) << BoxText();
  EXPECT_EQ(player->GetDiaCount(), gems + count);
  popups->GetPopUpUI(UI_QUEST_REWARD)->Close();
  ASSERT_TRUE(RunUntil([&] { return !Open(UI_QUEST_REWARD); }));
  Land();
  EXPECT_FALSE(Open(UI_LOADING));
  ExpectAgreesWithServer();
  EXPECT_EQ(Record().value("gem", -1.0), gems + count) << "paid once on the server";
}

}  // namespace
