// The stage result screens and offers: every way out reports once, and goods fly once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "PopupFixture.h"
#include "data/rtDataMethod.h"
#include "engine/ads.h"
#include "net/AdsManager.h"
#include "player/CItemInfo.h"
#include "player/ItemInfo.h"
#include "player/PlayerGameInfo.h"
#include "ui/UIMessageBox.h"
#include "ui/UIStageResults.h"

namespace {

struct StageResults : uitest::PopupFixture {
  void RegisterOwnPopUps() override { RegisterStageResultTemplates(res); }
  int cancels = 0;
  std::vector<double> flown;
  RewardGoodsEffectEvent Flight() {
    return [this](int, double d, engine::Camera*, engine::Vector3) { flown.push_back(d); };
  }
  void Back() { manager->UpdateAndroidKey(AKR_Back); }
  // Game time around the screens' ten-second limit, counted from their opening.
  static constexpr float kBeforeLimit = 9.9f, kPastLimit = 10.1f;
  void FramesFor(float seconds) { Frames(static_cast<int>(seconds / uitest::kDt + 0.5f)); }
};

TEST_F(StageResults, TheBackKeyOnAnOfferRunsItsCancelOnce) {
  for (UI_ID id : {UI_STAGE_FAIL_AD, UI_STAGE_CLEAR_AD}) {
    SCOPED_TRACE(id);
    cancels = 0;
    auto* offer = manager->OpenPopUpUI<UIStageADBase>(id);
    ASSERT_NE(offer, nullptr);
    offer->SetEvent(Flight(), [this] { ++cancels; });
    Frames(20);
    Back();
    Back();
    RunUntilClosed(offer);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(offer->IsOpened());
  }
}

// Nobody answers: at ten seconds of game time the offer cancels by itself, once, and closes.
TEST_F(StageResults, AnOfferLeftAloneCancelsOnceAfterTenSeconds) {
  for (UI_ID id : {UI_STAGE_FAIL_AD, UI_STAGE_CLEAR_AD}) {
    SCOPED_TRACE(id);
    cancels = 0;
    flown.clear();
    auto* offer = manager->OpenPopUpUI<UIStageADBase>(id);
    ASSERT_NE(offer, nullptr);
    offer->SetEvent(Flight(), [this] { ++cancels; });
    if (auto* clear = dynamic_cast<UIStageClearAD*>(offer))
      clear->SetInfo({1, 100}, {2, 0});
    else
      static_cast<UIStageFailAD*>(offer)->SetInfo(nullptr, 100);
    FramesFor(kBeforeLimit);
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(offer->IsOpened());
    EXPECT_FALSE(offer->IsClosing());
    FramesFor(kPastLimit - kBeforeLimit);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(offer->IsClosing() || !offer->IsOpened());
    RunUntilClosed(offer);
    EXPECT_FALSE(offer->IsOpened());
    FramesFor(kPastLimit);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(flown.empty());
  }
}

// Nobody touches OK: the success screens take it by themselves ten seconds after opening (game time), fly
// the goods once and close a second later; the fail screen closes by itself at ten seconds. Each reports
// once.
TEST_F(StageResults, ResultScreensLeftAloneGoOnByThemselvesAfterTenSeconds) {
  struct Case {
    UI_ID id;
    std::vector<double> flown;  // when OK is taken
    float closeWait;            // from OK to the start of the closing
  } cases[] = {
      {UI_STAGE_SUCCESS, {250, 30}, 1.0f},
      {UI_THEME_SUCCESS, {250, 30}, 1.0f},
      {UI_STAGE_FAIL, {}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    flown.clear();
    int reports = 0;
    UIPopUp* screen = nullptr;
    if (c.id == UI_STAGE_FAIL) {
      auto* fail = manager->OpenPopUpUI<UIStageFail>(c.id);
      ASSERT_NE(fail, nullptr);
      fail->SetEvent([&] { ++reports; });
      screen = fail;
    } else {
      auto* success = manager->OpenPopUpUI<UIStageSuccess>(c.id);
      ASSERT_NE(success, nullptr);
      success->SetEvent(Flight(), [&](StageSuccessType, const packetRecvStageClear&) { ++reports; }, nullptr);
      success->SetInfo({1, 250}, {2, 30}, nullptr, packetRecvStageClear{});
      screen = success;
    }
    FramesFor(kBeforeLimit);
    EXPECT_TRUE(flown.empty());
    EXPECT_FALSE(screen->IsClosing());
    EXPECT_EQ(reports, 0);
    FramesFor(kPastLimit - kBeforeLimit);
    EXPECT_EQ(flown, c.flown);
    EXPECT_EQ(screen->IsClosing(), c.closeWait == 0) << "the closing animation runs";
    EXPECT_TRUE(screen->IsOpened());
    EXPECT_EQ(reports, 0) << "reported before its closing step";
    FramesFor(c.closeWait);
    RunUntilClosed(screen);
    EXPECT_FALSE(screen->IsOpened());
    EXPECT_EQ(reports, 1);
    FramesFor(kPastLimit);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(flown, c.flown);
  }
}

TEST_F(StageResults, TheBackKeyOnTheSuccessBeforeItsOKFliesTheGoodsOnceAndGoesOn) {
  auto* screen = manager->OpenPopUpUI<UIStageSuccess>(UI_STAGE_SUCCESS);
  ASSERT_NE(screen, nullptr);
  int oks = 0;
  screen->SetEvent(Flight(), [&](StageSuccessType, const packetRecvStageClear&) { ++oks; }, nullptr);
  screen->SetInfo({1, 250}, {2, 0}, nullptr, packetRecvStageClear{});
  Frames(10);  // still counting up: OK is not live
  EXPECT_FALSE(screen->IsOKEnabled());
  Back();
  Back();
  e.RunUntil([screen] { return !screen->IsOpened(); }, uitest::kDt, 3);
  EXPECT_EQ(flown, (std::vector<double>{250}));  // gems of 0 do not fly
  EXPECT_EQ(oks, 1);
}

TEST_F(StageResults, TheFailScreenReportsOnceByOKTwiceOrByTheBackKey) {
  auto* fail = manager->OpenPopUpUI<UIStageFail>(UI_STAGE_FAIL);
  ASSERT_NE(fail, nullptr);
  int oks = 0;
  fail->SetEvent([&] { ++oks; });
  fail->OnClickOK();
  fail->OnClickOK();
  Back();
  RunUntilClosed(fail);
  EXPECT_EQ(oks, 1);
}

TEST_F(StageResults, NothingFliesForAnAmountOfZero) {
  int calls = 0;
  RewardGoodsEffectEvent count = [&](int, double, engine::Camera*, engine::Vector3) { ++calls; };
  FlyStageGoods(count, 1, 0, nullptr, nullptr);
  FlyStageGoods(count, 1, -3, nullptr, nullptr);
  FlyStageGoods(nullptr, 1, 5, nullptr, nullptr);
  EXPECT_EQ(calls, 0);
  FlyStageGoods(count, 1, 5, nullptr, nullptr);
  EXPECT_EQ(calls, 1);
}

// ---- clear reward (9) ----

struct ClearReward : StageResults {
  static constexpr int kItem = 1002;  // a character row
  PlayerGameInfo* info = PlayerGameInfo::Instance();
  int oks = 0;

  void SetUp() override {
    StageResults::SetUp();
    info->Init(true);
    ASSERT_TRUE(info->LoadData(R"({"access_token": "t", "gold": 0, "gem": 0})"));
  }
  UIStageClearReward* Open() {
    auto* screen = manager->OpenPopUpUI<UIStageClearReward>(UI_STAGE_CLEAR_REWARD);
    if (!screen) return nullptr;
    screen->SetEvent([this](StageSuccessType, const packetRecvStageClear&) { ++oks; });
    packetRecvStageClear reply;
    reply.rewardItemInfo = std::make_shared<CItemInfo>();
    reply.rewardItemInfo->m_CUID = 9000 + Owned();
    reply.rewardItemInfo->m_nDataIndex = kItem;
    reply.rewardItemInfo->m_dCount = 1;
    screen->SetInfo(OrbaltDataManager::GetMethod()->GetItem(kItem), info, SST_StageClear, reply);
    return screen;
  }
  int Owned() const {
    int n = 0;
    for (const ItemInfo* item : info->GetItems()) n += item && item->GetItemIndex() == kItem;
    return n;
  }
};

// The server has already granted the item: whatever way the screen closes, the player gets it once.
TEST_F(ClearReward, TheItemIsAddedOnceHoweverTheScreenCloses) {
  struct Case {
    const char* name;
    std::function<void(UIStageClearReward*)> close;
    int oks;  // a close without its closing step (the stage closing every window) reports nothing
  };
  const Case cases[] = {
      {"left alone: the box opens and the screen goes on", [](UIStageClearReward*) {}, 1},
      {"the back key from the message on", [this](UIStageClearReward* s) {
         for (int i = 0; i < 64 * 3 && s->IsOpened() && !s->IsClosing(); ++i) {
           Back();
           Frames(1);
         }
       }, 1},
      {"closed while the box opens", [this](UIStageClearReward* s) {
         Frames(80);  // past the 1 s message and the 0.2 s pause
         s->Close();
       }, 1},
      {"closed without its closing step", [](UIStageClearReward* s) { s->CloseWindow(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oks = 0;
    info->Init(true);  // owns nothing
    ASSERT_TRUE(info->LoadData(R"({"access_token": "t", "gold": 0, "gem": 0})"));
    const int before = Owned();
    UIStageClearReward* screen = Open();
    ASSERT_NE(screen, nullptr);
    Frames(2);
    c.close(screen);
    e.RunUntil([screen] { return !screen->IsOpened(); }, uitest::kDt, 10);
    Frames(64);
    EXPECT_FALSE(screen->IsOpened());
    EXPECT_EQ(Owned(), before + 1);
    EXPECT_EQ(oks, c.oks);
    screen->Close();  // closed already: nothing more
    EXPECT_EQ(Owned(), before + 1);
  }
}

// ---- the offers' video road (8, 10) ----

struct OfferVideo : ClearReward {
  engine::LocalAds* ads = nullptr;
  void SetUp() override {
    ClearReward::SetUp();
    e.platform().settings.Set("server_url", "http://127.0.0.1:1/");  // nobody answers there
    ads = dynamic_cast<engine::LocalAds*>(&e.platform().ads);
    ASSERT_NE(ads, nullptr);
    AdsManager::Instance()->Init();
    ASSERT_TRUE(e.RunUntil([] { return AdsManager::Instance()->IsShowableAds(); }, uitest::kDt, 3));
  }
  template <class T>
  T* OpenOffer(UI_ID id) {
    auto* offer = manager->OpenPopUpUI<T>(id);
    if (offer) offer->SetEvent(Flight(), [this] { ++cancels; });
    return offer;
  }
  // Answers every network error box the requests without a server open.
  void CloseErrorBoxes() {
    for (UIPopUp* p : std::vector<UIPopUp*>(manager->openPopups()))
      if (auto* box = dynamic_cast<UIMessageBox*>(p)) box->OnClickOK();
  }
};

// The fail offer's bonus is drawn and credited on the device: a rewarded video flies it once, then the
// game goes on 1 s later; a video closed early or failing goes on at once with nothing. While the video
// plays neither Cancel nor the 10 s limit does anything.
TEST_F(OfferVideo, TheFailOfferPaysOnlyARewardedVideoOnceAndAlwaysGoesOnOnce) {
  using Outcome = engine::LocalAds::ShowOutcome;
  int shown = 0;
  for (Outcome outcome : {Outcome::Rewarded, Outcome::Closed, Outcome::Failed}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    ++shown;
    cancels = 0;
    flown.clear();
    ads->SetShowOutcome(outcome);
    ads->SetVideoLength(12);
    ads->SetCloseDelay(outcome == Outcome::Rewarded ? 1 : 12);
    ASSERT_TRUE(e.RunUntil([] { return AdsManager::Instance()->IsShowableAds(); }, uitest::kDt, 70));
    auto* offer = OpenOffer<UIStageFailAD>(UI_STAGE_FAIL_AD);
    ASSERT_NE(offer, nullptr);
    offer->SetInfo(info, 100);
    Frames(40);
    offer->OnClickOK();
    ASSERT_TRUE(offer->m_bADSShow);
    offer->OnClickOK();  // a second press shows nothing more
    Frames(11 * 64);
    offer->OnClickCancle();
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(offer->IsOpened());
    e.RunUntil([offer] { return !offer->IsOpened(); }, uitest::kDt, 5);
    CloseErrorBoxes();
    Frames(64);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(ads->showCount(), shown);
    if (outcome == Outcome::Rewarded)
      EXPECT_EQ(flown, (std::vector<double>{offer->m_dCount}));
    else
      EXPECT_TRUE(flown.empty());
  }
  EXPECT_GT(e.time().unscaledTime(), 3 * 12.0);  // every video played out
}

// The clear offer's bonus is the server's: the reply's amounts fly (not the ones the offer showed), once,
// and the game goes on once; a reward request that fails goes on once its box is closed, paying nothing.
TEST_F(OfferVideo, TheClearOfferFliesTheRepliedBonusOnceOrGoesOnAfterAFailedRequest) {
  for (bool replied : {true, false}) {
    SCOPED_TRACE(replied);
    cancels = 0;
    flown.clear();
    ASSERT_TRUE(e.RunUntil([] { return AdsManager::Instance()->IsShowableAds(); }, uitest::kDt, 70));
    auto* offer = OpenOffer<UIStageClearAD>(UI_STAGE_CLEAR_AD);
    ASSERT_NE(offer, nullptr);
    offer->SetInfo({2, 100}, {1, 0});
    offer->OnClickOK();
    ASSERT_TRUE(offer->m_bADSShow);
    // The video (5 s) is rewarded; the reward request is on its way.
    ASSERT_TRUE(e.RunUntil([] { return !AdsManager::Instance()->IsShowADS(); }, uitest::kDt, 7));
    Frames(2);
    if (replied) {
      packetRecvStageClear reply;
      reply.dGold = 40;
      reply.nGem = 3;
      offer->OnAdsReward(&reply);
      offer->OnAdsReward(&reply);  // a second reply changes nothing
    }
    for (int i = 0; i < 64 * 10 && offer->IsOpened(); ++i) {
      CloseErrorBoxes();
      Frames(1);
    }
    CloseErrorBoxes();
    Frames(64);
    EXPECT_FALSE(offer->IsOpened());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(flown, replied ? (std::vector<double>{40, 3}) : std::vector<double>{});
  }
}

}  // namespace
