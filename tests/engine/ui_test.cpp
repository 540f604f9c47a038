/*
 * Runs cameras, pointer input and widgets on an engine whose screen, keys and application are
 * headless objects, so a test can change the surroundings and read the result at once. Pointer
 * calls either go straight to a game object or start from a screen position, which is then
 * resolved through the cameras to the object beneath it. The expected numbers follow from the 1280
 * x 720 screen of the fixture and from widget sizes given in local units. No test here steps the
 * engine; the effects checked are immediate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/widgets.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The engine is declared last because it receives pointers to the objects above it; they must be
// built before it and destroyed after it. For the same reason the settings come before the
// application that takes them.
struct UiFixture : ::testing::Test {
  HeadlessScreen screen{1280, 720};
  HeadlessInput input;
  Settings settings;
  HeadlessApplication app{settings, ""};
  Engine e{PlatformOptions{.app = &app, .screen = &screen, .input = &input}};
};

TEST_F(UiFixture, OrthographicCameraProjectsBothWays) {
  Camera* cam = e.Create("cam")->AddComponent<Camera>();
  // The size is half the height. With the camera at y = 1 the upper edge lies at 1 + 5 = 6, which
  // is viewport y = 1 below. The third viewport component is the distance from the camera: 0 -
  // (-10) = 10.
  cam->orthographicSize = 5;  // 10 units high, 17.78 wide at 16:9
  cam->transform().SetPosition({2, 1, -10});
  ExpectNear(cam->WorldToViewportPoint({2, 1, 0}), {0.5f, 0.5f, 10});
  ExpectNear(cam->WorldToViewportPoint({2, 6, 0}), {0.5f, 1, 10});
  Vector3 edge = cam->WorldToViewportPoint({2 + 5 * 16.0f / 9.0f, 1, 0});
  EXPECT_NEAR(edge.x, 1, 1e-5f);
  Vector3 p{-3.5f, 4.25f, 2};
  ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
  ExpectNear(cam->WorldToScreenPoint({2, 1, 0}), {640, 360, 10});
  // Half of the screen: the aspect and the pixel mapping follow the rectangle.
  cam->rect = {0.5f, 0, 0.5f, 1};
  EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 720.0f);
  // The right half begins at pixel 640 and is 640 wide, so its centre is at 640 + 320 = 960.
  ExpectNear(cam->WorldToScreenPoint({2, 1, 0}), {960, 360, 10});
}

TEST_F(UiFixture, PerspectiveAndRotatedCameras) {
  Camera* cam = e.Create("cam")->AddComponent<Camera>();
  cam->orthographic = false;
  // The angle is vertical: tan(45 degrees) is 1, so at distance 4 the upper edge is at y = 4.
  cam->fieldOfView = 90;  // half height = distance
  ExpectNear(cam->WorldToViewportPoint({0, 4, 4}), {0.5f, 1, 4});
  Vector3 p{1, -2, 7};
  ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
  // Turned 90 degrees about y: it looks along +x.
  float s = std::sqrt(0.5f);
  // The components are the sine and cosine of half the angle, 45 degrees, both equal to s.
  cam->transform().SetRotation({0, s, 0, s});
  EXPECT_NEAR(cam->WorldToViewportPoint({3, 0, 0}).z, 3, 1e-5f);
}

TEST_F(UiFixture, ScreenKeysAndPlatform) {
  // The headless screen applies the request at once and also keeps it in a list, so a test can
  // check both the size and what was asked for.
  screen.SetResolution(1066, 600, true);
  EXPECT_EQ(screen.width(), 1066);
  EXPECT_EQ(screen.resolutionRequests().back(), (Resolution{1066, 600, true}));
  screen.SetSleepTimeout(Screen::kNeverSleep);
  EXPECT_EQ(e.platform().screen.sleepTimeout(), -1);
  input.SetKey(KeyCode::Escape, true);
  input.SetKey(KeyCode::Home, true);
  input.SetKey(KeyCode::Home, false);
  EXPECT_TRUE(e.platform().input.GetKey(KeyCode::Escape));
  EXPECT_FALSE(e.platform().input.GetKey(KeyCode::Home));
  EXPECT_FALSE(e.platform().app.isAndroid());
  app.SetAndroid(true);
  EXPECT_TRUE(e.platform().app.isAndroid());
}

// The handlers write to one journal, so the order of events is checked along with their number.
TEST_F(UiFixture, ButtonTakesPointerEventsWhileEnabledAndActive) {
  GameObject* go = e.Create("ok");
  auto* button = go->AddComponent<Button>();
  std::vector<std::string> j;
  button->onClick.push_back([&] { j.push_back("click"); });
  button->onPress = [&](bool down) { j.push_back(down ? "down" : "up"); };
  button->onDoubleClick = [&] { j.push_back("double"); };
  button->onDrag = [&](Vector2 d) { j.push_back("drag " + std::to_string(static_cast<int>(d.x))); };
  Pointer::Tap(go);
  EXPECT_EQ(j, (std::vector<std::string>{"down", "up", "click"}));
  j.clear();
  Pointer::DoubleTap(go);
  EXPECT_EQ(j.back(), "double");
  // One click from the single tap and two from the double tap.
  EXPECT_EQ(button->clickCount(), 3u);
  j.clear();
  Pointer::Drag(go, {30, 0}, 3);
  // The 30 units are split over 3 moves of 10, and letting go after a drag makes no click.
  EXPECT_EQ(j, (std::vector<std::string>{"down", "drag 10", "drag 10", "drag 10", "up"}));
  j.clear();
  // Three ways to switch the button off, tried one at a time: each is undone before the next, so
  // that a tap is stopped by that one alone. The last state needs no undoing.
  button->SetIsEnabled(false);
  Pointer::Tap(go);
  button->SetIsEnabled(true);
  go->SetActive(false);
  Pointer::Tap(go);
  go->SetActive(true);
  button->SetEnabled(false);
  Pointer::Tap(go);
  EXPECT_TRUE(j.empty());
}

TEST_F(UiFixture, HitTestThroughCamerasByDepthAndClipping) {
  // A UI camera looking at a 1280 x 720 root scaled to two world units high.
  GameObject* root = e.Create("UI Root");
  auto* uiRoot = root->AddComponent<UIRoot>();
  // Scales the root by 2 / 720. With a camera two world units high, one local unit then covers one
  // pixel, which lets the hit positions below be read as pixels from the centre (640, 360).
  uiRoot->UpdateScale();
  Camera* cam = e.Create("cam", root)->AddComponent<Camera>();
  cam->orthographicSize = 1;
  // The widgets lie in the plane of the camera itself, at distance 0, so the near plane has to be
  // behind it.
  cam->nearClipPlane = -10;
  cam->depth = 1;
  auto makeButton = [&](const char* name, GameObject* parent, Vector3 pos, int depth) {
    GameObject* go = e.Create(name, parent);
    go->transform().SetLocalPosition(pos);
    auto* w = go->AddComponent<Sprite>();
    w->SetDimensions(200, 100);
    w->depth = depth;
    go->AddComponent<Button>();
    return go;
  };
  GameObject* back = makeButton("back", root, {0, 0, 0}, 1);
  GameObject* front = makeButton("front", root, {50, 0, 0}, 5);
  EXPECT_EQ(Pointer::HitTest(e, {640, 360}), front);  // both hold the centre; the deeper one wins
  // At x = 550 just the back button is left: it spans 540 to 740, the front one 590 to 790.
  EXPECT_EQ(Pointer::HitTest(e, {640 - 90, 360}), back);
  EXPECT_EQ(Pointer::HitTest(e, {10, 10}), nullptr);
  // A clipping panel hides its rows outside the region.
  GameObject* list = e.Create("list", root);
  list->transform().SetLocalPosition({0, 300, 0});
  auto* panel = list->AddComponent<Panel>();
  panel->clipping = Clipping::SoftClip;
  // Centre, then width and height. Around screen y = 660 the region shows 630 to 690, while the
  // row spans 610 to 710. The point at 620 is therefore inside the row but clipped away.
  panel->baseClipRegion = {0, 0, 400, 60};
  GameObject* row = makeButton("row", list, {0, 0, 0}, 9);
  EXPECT_EQ(Pointer::HitTest(e, {640, 360 + 300}), row);
  EXPECT_EQ(Pointer::HitTest(e, {640, 360 + 300 - 40}), nullptr);
  // Layers the camera does not draw cannot be hit.
  cam->cullingMask = 1 << 5;
  EXPECT_EQ(Pointer::HitTest(e, {640, 360}), nullptr);
  // Sets every bit, so the objects' layer is drawn again.
  cam->cullingMask = -1;
  EXPECT_TRUE(Pointer::TapAt(e, {640, 360}));
  // Exactly one click: the hit tests above only looked, and TapAt pressed the object it found.
  EXPECT_EQ(front->GetComponent<Button>()->clickCount(), 1u);
}

TEST_F(UiFixture, ScrollViewDragsInsideItsContent) {
  GameObject* view = e.Create("view");
  auto* panel = view->AddComponent<Panel>();
  panel->clipping = Clipping::SoftClip;
  panel->baseClipRegion = {0, 0, 300, 200};
  auto* sv = view->AddComponent<ScrollView>();
  sv->movement = ScrollMovement::Vertical;
  int started = 0, stopped = 0;
  sv->onDragStarted = [&] { ++started; };
  sv->onStoppedMoving = [&] { ++stopped; };
  // Five rows of 100 from the top of the clip region down.
  std::vector<GameObject*> rows;
  for (int i = 0; i < 5; ++i) {
    GameObject* row = e.Create("row", view);
    // The centres run from 50 down to -350. With half a row added at both ends the content reaches
    // from 100 to -400; the region, 200 high around 0, starts at the same top edge.
    row->transform().SetLocalPosition({0, 50.0f - 100.0f * static_cast<float>(i), 0});
    row->AddComponent<Widget>()->SetDimensions(300, 100);
    row->AddComponent<DragScrollView>();
    rows.push_back(row);
  }
  Bounds b = sv->bounds();
  EXPECT_FLOAT_EQ(b.max().y, 100);
  EXPECT_FLOAT_EQ(b.min().y, -400);
  Pointer::Press(rows[1]);
  Pointer::DragStart(rows[1]);
  // The panel moves up by 150 and its clip offset goes down by the same amount, so the visible
  // region stays in place while the rows pass through it.
  Pointer::DragMove(rows[1], {40, 150});  // the horizontal part is ignored
  EXPECT_EQ(view->transform().localPosition(), (Vector3{0, 150, 0}));
  EXPECT_EQ(panel->clipOffset, (Vector2{0, -150}));
  EXPECT_TRUE(sv->isDragging());
  // This would bring the total to 450. The region's bottom is at -100 plus the offset, and the
  // content ends at -400, so the offset can go no lower than -300.
  Pointer::DragMove(rows[1], {0, 300});  // past the last row
  Pointer::DragEnd(rows[1]);
  Pointer::Release(rows[1]);
  // Pulled back so that the region's bottom meets the content's bottom.
  EXPECT_FLOAT_EQ(panel->clipOffset.y, -300);
  EXPECT_FLOAT_EQ(view->transform().localPosition().y, 300);
  // One start and one stop for the whole drag, however many moves it had.
  EXPECT_EQ(started, 1);
  EXPECT_EQ(stopped, 1);
  sv->ResetPosition();
  EXPECT_FLOAT_EQ(panel->clipOffset.y, 0);
  EXPECT_FLOAT_EQ(view->transform().localPosition().y, 0);
}

TEST_F(UiFixture, RootHeightFollowsTheScreen) {
  auto* root = e.Create("UI Root")->AddComponent<UIRoot>();
  EXPECT_EQ(root->activeHeight(), 720);
  root->fitWidth = true;
  screen.SetSize(1024, 768);  // narrower than 16:9: the width decides
  // Keeping the width of 1280 units on 1024 pixels takes 768 * 1280 / 1024 = 960 units of height.
  EXPECT_EQ(root->activeHeight(), 960);
  screen.SetSize(2340, 1080);
  // 2340 x 1080 is wider than 16:9, so the height decides again.
  EXPECT_EQ(root->activeHeight(), 720);
  root->UpdateScale();
  // The scale is 2 over the active height, which keeps the root two world units high.
  EXPECT_FLOAT_EQ(root->transform().localScale().x, 2.0f / 720.0f);
  root->scalingStyle = UIScaling::Flexible;
  // In this style one unit is one pixel, so the active height is the screen's own.
  EXPECT_EQ(root->activeHeight(), 1080);
  EXPECT_EQ(UIRoot::List(e).size(), 1u);
}

TEST_F(UiFixture, WidgetsData) {
  Atlas* atlas = e.platform().resources.AddAtlas("UI/Atlas/Common", {{"icon_gold", 48, 40}});
  Texture* tex = e.platform().resources.AddTexture("UI/Texture/bg", 640, 320);
  GameObject* holder = e.Create("holder");
  auto* group = holder->AddComponent<Panel>();
  group->alpha = 0.5f;
  GameObject* go = e.Create("icon", holder);
  auto* sprite = go->AddComponent<Sprite>();
  sprite->atlas = atlas;
  sprite->spriteName = "icon_gold";
  sprite->MakePixelPerfect();
  EXPECT_EQ(sprite->width, 48);
  EXPECT_EQ(sprite->height, 40);
  sprite->spriteName = "missing";
  // A name the atlas does not hold leaves the size from the last good sprite.
  sprite->MakePixelPerfect();  // unchanged
  EXPECT_EQ(sprite->width, 48);
  // Values above 1 are cut to 1.
  sprite->SetFillAmount(1.5f);
  EXPECT_FLOAT_EQ(sprite->fillAmount(), 1);
  sprite->SetAlpha(0.5f);
  // The widget's own 0.5 times the 0.5 of the panel above it.
  EXPECT_FLOAT_EQ(sprite->finalAlpha(), 0.25f);
  auto* texture = e.Create("tex")->AddComponent<UITexture>();
  texture->mainTexture = tex;
  texture->MakePixelPerfect();
  EXPECT_EQ(texture->width, 640);
  // The pivot is the local origin. At the top left, the 48 x 40 sprite extends right to 48 and
  // down to -40.
  sprite->pivot = Pivot::TopLeft;
  Vector3 bl, tr;
  sprite->LocalCorners(bl, tr);
  EXPECT_EQ(bl, (Vector3{0, -40, 0}));
  EXPECT_EQ(tr, (Vector3{48, 0, 0}));
}

}  // namespace
