// The stage result screens and offers: every way out reports once, and goods fly once.
#include <gtest/gtest.h>

#include "PopupFixture.h"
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

TEST_F(StageResults, AnOfferLeftAloneCancelsOnceAfterTenSeconds) {
  auto* offer = manager->OpenPopUpUI<UIStageClearAD>(UI_STAGE_CLEAR_AD);
  ASSERT_NE(offer, nullptr);
  offer->SetEvent(Flight(), [this] { ++cancels; });
  offer->SetInfo({1, 100}, {2, 0});
  Frames(9 * 64);
  EXPECT_EQ(cancels, 0);
  Frames(2 * 64);
  offer->OnClickCancle();
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(flown.empty());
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

}  // namespace
