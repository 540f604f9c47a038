/*
 * Checks the TremicFunction helpers that touch the scene and the screen: fitting a resolution,
 * creating and attaching objects, searching the transform tree, mapping a point between two
 * cameras, and reading the screen size. A headless screen and a capturing log are handed to the
 * engine, so a test can set the display size, call a helper and then read back the request or the
 * message it left. Objects are made through the engine and reached by their transforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TremicFunction.h"
#include "engine/widgets.h"

namespace {

using engine::Transform;
using engine::Vector3;

struct SceneFixture : ::testing::Test {
  // log and screen have to precede e, which is built with their addresses and destroyed before
  // them.
  engine::CaptureLog log;
  engine::HeadlessScreen screen;
  engine::Engine e{engine::PlatformOptions{.log = &log, .screen = &screen}};

  // A null parent gives a top-level object.
  Transform* Make(const char* name, Transform* parent) {
    return &e.Create(name, parent ? &parent->gameObject() : nullptr)->transform();
  }
};

// The target is kept when the screen can hold it; otherwise it shrinks with its aspect ratio
// intact, and a second message is logged. On 1024x768 the width is too small: 1024 * 720 / 1280 =
// 576. On 1280x600 the height is: 600 * 1280 / 720 = 1066.67, cut to 1066. A screen of exactly
// 1280x720 still counts as large enough.
TEST_F(SceneFixture, SetResolutionFitsTheTarget) {
  struct Case {
    int sw, sh, w, h;
    const char* second;  // the second log line, if any
  } cases[] = {
      {1920, 1080, 1280, 720, nullptr},
      {2340, 1080, 1280, 720, nullptr},
      {1280, 720, 1280, 720, nullptr},
      {1024, 768, 1024, 576, "Screen.SetResolution 1024*576"},
      {1280, 600, 1066, 600, "Screen.SetResolution 1066*600"},
  };
  for (const Case& c : cases) {
    screen.SetSize(c.sw, c.sh);
    // Cleared for each case so that the line count below covers a single call.
    log.Clear();
    TremicFunction::SetResolution(1280, 720);
    EXPECT_EQ(screen.resolutionRequests().back(), (engine::Resolution{c.w, c.h, true})) << c.sw << "x" << c.sh;
    EXPECT_TRUE(log.Contains("Screen -> Width : " + std::to_string(c.sw) + " Height : " + std::to_string(c.sh)));
    EXPECT_EQ(log.Lines().size(), c.second ? 2u : 1u);
    if (c.second) {
      EXPECT_TRUE(log.Contains(c.second));
    }
  }
}

TEST_F(SceneFixture, CreatedAndAttachedObjectsAreReset) {
  e.platform().resources.RegisterTemplate("UI/Prefabs/Icon", [](engine::GameObject& root) {
    root.transform().SetLocalPosition({5, 5, 5});
    root.transform().SetLocalScale({2, 2, 2});
    // A quarter turn about z, so a rotation left unreset would show.
    root.transform().SetLocalRotation({0, 0, 0.70710678f, 0.70710678f});
  });
  Transform* parent = Make("parent", nullptr);
  // The parent is moved and scaled on purpose: with it at the origin, resetting world values
  // instead of local ones would pass unnoticed.
  parent->SetPosition({100, 50, 0});
  parent->SetLocalScale({3, 3, 3});
  auto isReset = [&](const Transform& t) {
    EXPECT_EQ(t.parent(), parent);
    EXPECT_EQ(t.localPosition(), Vector3::zero());
    EXPECT_EQ(t.localScale(), Vector3::one());
    EXPECT_EQ(t.localRotation(), engine::Quaternion::identity());
  };
  isReset(TremicFunction::CreateObject(parent)->transform());
  auto* tmpl = e.platform().resources.Load<engine::Template>("UI/Prefabs/Icon");
  isReset(TremicFunction::CreateObject(tmpl, parent)->transform());
  EXPECT_EQ(TremicFunction::CreateObject(nullptr, parent), nullptr);
  Transform* loose = Make("loose", nullptr);
  loose->SetPosition({-7, 8, 9});
  loose->SetLocalScale({4, 4, 4});
  TremicFunction::AttachParent(parent, loose);
  isReset(*loose);
}

TEST_F(SceneFixture, ChildSearchesAreDepthFirst) {
  Transform* root = Make("root", nullptr);
  // Children are visited in creation order, which the expected results rely on. The tree is root
  // with A (Gun_Left, then tip), Gun (TIP_b) and a second, childless Gun.
  Transform* a = Make("A", root);
  Transform* aGun = Make("Gun_Left", a);
  Transform* aGunTip = Make("tip", aGun);
  Transform* b = Make("Gun", root);
  Transform* bTip = Make("TIP_b", b);
  Transform* c = Make("Gun", root);  // no tip below
  EXPECT_EQ(TremicFunction::FindChildTransform(root, "tip"), aGunTip);  // A's subtree before Gun
  EXPECT_EQ(TremicFunction::FindChildTransform(root, "Gun"), b);
  EXPECT_EQ(TremicFunction::FindChildTransform(root, "gun"), nullptr);  // exact
  // Matches any part of a name and ignores case, so Gun_Left below A is met before the plain Gun.
  EXPECT_EQ(TremicFunction::FindChildTransformByIncludeName(root, "gUN"), aGun);
  EXPECT_EQ(TremicFunction::FindChildTransformByIncludeName(root, ""), nullptr);
  EXPECT_EQ(TremicFunction::FindChildTransform(nullptr, "A"), nullptr);

  std::vector<Transform*> found;
  EXPECT_TRUE(TremicFunction::FindChildsTransformByIncludeName(root, "tip", found));
  EXPECT_EQ(found, (std::vector<Transform*>{aGunTip, bTip}));
  EXPECT_FALSE(TremicFunction::FindChildsTransformByIncludeName(root, "zzz", found));
  found.clear();
  // For each object named exactly "Gun", the result is a descendant whose name contains "tip", or
  // the Gun itself when there is none. Gun_Left is no exact match, so its tip is left out.
  TremicFunction::FindChildsTransform(root, "Gun", "tip", found);
  EXPECT_EQ(found, (std::vector<Transform*>{bTip, c}));
  found.clear();
  TremicFunction::FindChildsTransform(nullptr, "Gun", "tip", found);
  EXPECT_TRUE(found.empty());
}

// The point 10 units up lies at the edge of a view with half height 10. The UI view has half
// height 1 and is centred on (50, 0), so the same edge is at (50, 1). z comes back as exactly 0,
// and either camera being null gives the zero vector.
TEST_F(SceneFixture, FollowPositionThroughTwoCameras) {
  auto* game = e.Create("GameCamera")->AddComponent<engine::Camera>();
  game->orthographicSize = 10;
  game->transform().SetPosition({0, 0, -10});
  auto* ui = e.Create("UICamera")->AddComponent<engine::Camera>();
  ui->orthographicSize = 1;
  ui->transform().SetPosition({50, 0, 0});
  // A unit at the top of the game view shows at the top of the UI view.
  Vector3 p = TremicFunction::CalcFollowPosition(game, ui, {0, 10, 0});
  EXPECT_NEAR(p.x, 50, 1e-5f);
  EXPECT_NEAR(p.y, 1, 1e-5f);
  EXPECT_EQ(p.z, 0);
  EXPECT_EQ(TremicFunction::CalcFollowPosition(nullptr, ui, {1, 2, 3}), Vector3::zero());
  EXPECT_EQ(TremicFunction::CalcFollowPosition(game, nullptr, {1, 2, 3}), Vector3::zero());
}

TEST_F(SceneFixture, ScreenSizeAndSleep) {
  screen.SetSize(1920, 1080);
  EXPECT_EQ(TremicFunction::GetScreenWidth(), 1920);
  auto* root = e.Create("UI Root")->AddComponent<engine::UIRoot>();
  root->manualWidth = 1280;
  root->manualHeight = 720;
  // Once a UIRoot exists, its manual size replaces the screen's 1920x1080.
  EXPECT_EQ(TremicFunction::GetScreenWidth(), 1280);
  EXPECT_EQ(TremicFunction::GetScreenHeight(), 720);
  TremicFunction::SetSleepTimeOut(-1);
  EXPECT_EQ(screen.sleepTimeout(), engine::Screen::kNeverSleep);
}

}  // namespace
