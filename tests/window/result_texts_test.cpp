// The result screens, the video offers and the one-line message in a window over a running stage: every
// text they set shows where its label is, over the button or strip that carries it.
#include <algorithm>

#include "AutoGameInWindow.h"
#include "engine/widgets.h"
#include "player/PlayerGameInfo.h"
#include "ui/UILineMessage.h"
#include "ui/UIStageResults.h"

namespace windowtest {
namespace {

class ResultTexts : public AutoGameInWindow {
 protected:
  // Frames of the engine alone: the popups open, and the game's driver does not answer them.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e->Step(1.0f / 60);
  }

  // Near-white pixels inside a widget's rectangle on the screen.
  static size_t TextPixels(const engine::SdlWindow::Picture& pic, const engine::Widget& w, const engine::Camera& cam) {
    engine::Vector3 c[4];
    w.WorldCorners(c);
    engine::Vector3 lo = cam.WorldToScreenPoint(c[0]), hi = cam.WorldToScreenPoint(c[2]);
    size_t n = 0;
    for (int y = std::max(0, static_cast<int>(kHeight - hi.y)); y < std::min(kHeight, static_cast<int>(kHeight - lo.y)); ++y)
      for (int x = std::max(0, static_cast<int>(lo.x)); x < std::min(kWidth, static_cast<int>(hi.x)); ++x)
        n += NearWhite(pic.At(x, y));
    return n;
  }

  // Each label of the popup with a text is drawn after every widget it lies on, and its text shows.
  void ExpectTextsShow(UIPopUp& popup, const std::string& shot, size_t atLeast) {
    SCOPED_TRACE(shot);
    ASSERT_TRUE(popup.IsOpened());
    engine::SdlWindow::Picture pic = Draw(shot);
    engine::Camera* cam = popup.m_PopupCamera;
    ASSERT_NE(cam, nullptr);
    std::vector<engine::DrawItem> items = Walk(*cam);
    std::vector<engine::Label*> labels;
    popup.gameObject().GetComponentsInChildren(labels);
    size_t shown = 0;
    for (engine::Label* label : labels) {
      if (label->text.empty() || !label->gameObject().activeInHierarchy() || label->finalAlpha() < 0.5f) continue;
      SCOPED_TRACE(label->text);
      auto at = std::find_if(items.begin(), items.end(), [label](const engine::DrawItem& d) { return d.source == label; });
      ASSERT_NE(at, items.end()) << "the label is not drawn";
      for (auto later = at + 1; later != items.end(); ++later) {
        if (later->kind == engine::DrawKind::UILabel || later->color.a <= 0.5f) continue;
        engine::ScreenRect both = later->screenRect.Intersect(at->screenRect);
        EXPECT_TRUE(both.width() <= 0 || both.height() <= 0)
            << later->source->gameObject().name() << " is drawn over the label";
      }
      EXPECT_GT(TextPixels(pic, *label, *cam), 15u) << "no text pixels in the label's rectangle";
      ++shown;
    }
    EXPECT_GE(shown, atLeast);
  }

  void SetUp() override {
    AutoGameInWindow::SetUp();
    ASSERT_TRUE(RunUntil([this] { return InPhase(GMP_Play) && NoPopup(); }, 180)) << out.str();
  }
};

TEST_F(ResultTexts, TheResultScreensShowTheirOKAndCounts) {
  PopUpManager* popups = PopUpManager::Instance();
  auto* success = popups->OpenPopUpUI<UIStageSuccess>(UI_STAGE_SUCCESS);
  ASSERT_NE(success, nullptr);
  success->SetInfo({1, 250}, {2, 5}, nullptr, packetRecvStageClear{});
  Frames(120);
  ExpectTextsShow(*success, "result-success", 3);  // OK and both counts
  success->Close();
  Frames(30);

  auto* theme = popups->OpenPopUpUI<UIThemeSuccess>(UI_THEME_SUCCESS);
  ASSERT_NE(theme, nullptr);
  theme->SetInfo("Asteroid Belt", {1, 250}, {2, 5}, nullptr, packetRecvStageClear{});
  Frames(150);
  ExpectTextsShow(*theme, "result-theme", 5);  // OK, counts, title and description
  theme->Close();
  Frames(30);

  auto* fail = popups->OpenPopUpUI<UIStageFail>(UI_STAGE_FAIL);
  ASSERT_NE(fail, nullptr);
  Frames(30);
  ExpectTextsShow(*fail, "result-fail", 1);
}

TEST_F(ResultTexts, TheVideoOffersShowOKCancelAndTheirText) {
  PopUpManager* popups = PopUpManager::Instance();
  for (UI_ID id : {UI_STAGE_FAIL_AD, UI_STAGE_CLEAR_AD}) {
    auto* offer = popups->OpenPopUpUI<UIStageADBase>(id);
    ASSERT_NE(offer, nullptr);
    if (auto* clear = dynamic_cast<UIStageClearAD*>(offer)) clear->SetInfo({1, 300}, {2, 3});
    if (auto* failed = dynamic_cast<UIStageFailAD*>(offer)) failed->SetInfo(PlayerGameInfo::Instance(), 120);
    Frames(30);
    ExpectTextsShow(*offer, id == UI_STAGE_FAIL_AD ? "offer-fail" : "offer-clear", 3);  // OK, Cancel, the offer
    offer->Close();
    Frames(30);
  }
}

TEST_F(ResultTexts, TheOneLineMessageShowsItsText) {
  UILineMessage* line = PopUpManager::OnLineMessage("A line of news", MsgT_Info, nullptr);
  ASSERT_NE(line, nullptr);
  Frames(30);
  ExpectTextsShow(*line, "line-message", 1);
}

}  // namespace
}  // namespace windowtest
