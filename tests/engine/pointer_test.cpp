#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/widgets.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 64.0f;
constexpr float kUnit = 2.0f / 720.0f;  // world units per UI unit under a 720-high root

// Writes down every pointer event it takes.
class Recorder : public Component, public PointerHandler {
 public:
  std::vector<std::string> journal;
  std::vector<PointerEvent> events;
  void OnPointerPress(const PointerEvent& e, bool pressed) override { Note(pressed ? "press" : "release", e); }
  void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
  void OnPointerDoubleClick(const PointerEvent& e) override { Note("double", e); }
  void OnPointerDragStart(const PointerEvent& e) override { Note("dragstart", e); }
  void OnPointerDrag(const PointerEvent& e) override {
    Note("drag " + std::to_string(static_cast<int>(e.delta.x)) + "," + std::to_string(static_cast<int>(e.delta.y)), e);
  }
  void OnPointerDragEnd(const PointerEvent& e) override { Note("dragend", e); }

 private:
  void Note(std::string what, const PointerEvent& e) {
    journal.push_back(std::to_string(e.pointerId) + " " + what);
    events.push_back(e);
  }
};

using Journal = std::vector<std::string>;

// A 1280 x 720 screen under a UI root: one UI unit is one pixel, and UI (0, 0) is screen (640, 360).
struct PointerFixture : ::testing::Test {
  HeadlessScreen screen{1280, 720};
  Settings settings;
  HeadlessApplication app{settings, ""};
  Engine e{PlatformOptions{.app = &app, .screen = &screen}};
  GameObject* root = e.Create("UI Root");
  Camera* cam = MakeCamera(root, 0);
  PointerRouter router{e};

  PointerFixture() { root->AddComponent<UIRoot>()->UpdateScale(); }

  Camera* MakeCamera(GameObject* parent, float depth) {
    Camera* c = e.Create("cam", parent)->AddComponent<Camera>();
    c->orthographicSize = 1;
    c->nearClipPlane = -10;
    c->farClipPlane = 10;
    c->depth = depth;
    return c;
  }
  template <class H = Recorder>
  H* MakeWidget(const char* name, GameObject* parent, Vector2 pos, int depth, int size = 200) {
    GameObject* go = e.Create(name, parent);
    go->transform().SetLocalPosition({pos.x, pos.y, 0});
    auto* w = go->AddComponent<Sprite>();
    w->SetDimensions(size, size);
    w->depth = depth;
    return go->AddComponent<H>();
  }
  Panel* MakePanel(const char* name, int depth) {
    GameObject* go = e.Create(name, root);
    auto* p = go->AddComponent<Panel>();
    p->depth = depth;
    return p;
  }
};

TEST_F(PointerFixture, StickAndAttackButtonAreHeldTogether) {
  Recorder* stick = MakeWidget("stick", root, {-400, -200}, 1);
  Button* attack = MakeWidget<Button>("attack", root, {400, -200}, 1);
  Journal pressed;
  attack->onPress = [&](bool down) { pressed.push_back(down ? "down" : "up"); };

  EXPECT_EQ(router.Down(0, {250, 170}), &stick->gameObject());
  EXPECT_EQ(router.Down(1, {1040, 160}), &attack->gameObject());
  EXPECT_EQ(router.downCount(), 2u);
  router.Move(0, {252, 170});  // within the drag threshold
  router.Move(0, {270, 170});  // the first drag carries the whole move since the press
  router.Move(0, {270, 190});
  router.Move(1, {1041, 160});  // the button's own pointer: no drag for the stick
  router.Up(1, {1041, 160});
  EXPECT_EQ(pressed, (Journal{"down", "up"}));
  EXPECT_EQ(attack->clickCount(), 1u);
  EXPECT_TRUE(router.IsDown(0));
  router.Up(0, {270, 190});
  EXPECT_EQ(stick->journal, (Journal{"0 press", "0 dragstart", "0 drag 20,0", "0 drag 0,20", "0 dragend", "0 release"}));
  EXPECT_EQ(router.downCount(), 0u);

  // Every event carries its screen and world positions through the UI camera.
  const PointerEvent& press = stick->events.front();
  EXPECT_EQ(press.camera, cam);
  EXPECT_EQ(press.screenPosition, (Vector2{250, 170}));
  EXPECT_NEAR(press.worldPosition.x, -390 * kUnit, 1e-5f);
  EXPECT_NEAR(press.worldPosition.y, -190 * kUnit, 1e-5f);
  const PointerEvent& last = stick->events.back();
  EXPECT_NEAR(last.worldPosition.x, -370 * kUnit, 1e-5f);
  EXPECT_NEAR(last.worldPosition.y, -170 * kUnit, 1e-5f);
  EXPECT_EQ(attack->lastEvent().pointerId, 1);
}

TEST_F(PointerFixture, ReleaseClicksOnlyWithoutDragAndOverThePressedObject) {
  struct Case {
    const char* name;
    std::vector<Vector2> moves;
    Vector2 up;
    bool click;
  } cases[] = {
      {"still", {}, {640, 360}, true},
      {"jitter", {{643, 360}}, {643, 360}, true},
      {"released elsewhere", {}, {10, 10}, false},
      {"dragged and back", {{700, 360}, {640, 360}}, {640, 360}, false},
  };
  Recorder* r = MakeWidget("button", root, {0, 0}, 1);
  for (const Case& c : cases) {
    r->journal.clear();
    router.Down(7, {640, 360});
    for (Vector2 m : c.moves) router.Move(7, m);
    router.Up(7, c.up);
    EXPECT_EQ(r->journal.back() == "7 click", c.click) << c.name;
    EXPECT_NE(std::find(r->journal.begin(), r->journal.end(), "7 release"), r->journal.end()) << c.name;
    e.RunFor(1, kDt);  // no double clicks between cases
  }
  // Two clicks within the double-click time.
  r->journal.clear();
  router.Down(0, {640, 360});
  router.Up(0, {640, 360});
  e.Step(0.125f);
  router.Down(0, {640, 360});
  router.Up(0, {640, 360});
  EXPECT_EQ(r->journal.back(), "0 double");
  e.Step(0.125f);
  router.Down(0, {640, 360});
  router.Up(0, {640, 360});  // a third click starts a new pair
  EXPECT_EQ(r->journal.back(), "0 click");
  // A press on nothing is not tracked.
  EXPECT_EQ(router.Down(3, {5, 5}), nullptr);
  EXPECT_FALSE(router.IsDown(3));
}

TEST_F(PointerFixture, DragDeltaIsInUIUnitsOfTheRoot) {
  screen.SetSize(2560, 1440);  // two pixels per UI unit
  root->GetComponent<UIRoot>()->UpdateScale();
  Recorder* r = MakeWidget("view", root, {0, 0}, 1);
  router.Down(0, {1280, 720});
  router.Move(0, {1320, 700});
  router.Up(0, {1320, 700});
  ASSERT_EQ(r->journal[2], "0 drag 20,-10");
  EXPECT_EQ(r->events[2].screenDelta, (Vector2{40, -20}));
  // By object, the delta given is in UI units.
  r->events.clear();
  Pointer::DragMove(&r->gameObject(), {10, 0});
  EXPECT_EQ(r->events[0].delta, (Vector2{10, 0}));
  EXPECT_EQ(r->events[0].screenDelta, (Vector2{20, 0}));
}

TEST_F(PointerFixture, TargetGoneOrCancelledEndsThePointerQuietly) {
  Recorder* r = MakeWidget("button", root, {0, 0}, 1);
  router.Down(0, {640, 360});
  router.Move(0, {700, 360});
  router.Cancel(0);
  EXPECT_EQ(r->journal, (Journal{"0 press", "0 dragstart", "0 drag 60,0", "0 dragend", "0 release"}));
  router.Down(0, {640, 360});
  router.Down(1, {650, 360});
  e.Destroy(&r->gameObject());
  e.Step(kDt);
  EXPECT_EQ(router.PressedObject(0), nullptr);
  router.Move(0, {700, 360});
  router.Up(0, {700, 360});
  router.CancelAll();
  EXPECT_EQ(router.downCount(), 0u);
}

TEST_F(PointerFixture, ObjectEventsCarryTheObjectsPosition) {
  Recorder* r = MakeWidget("button", root, {-400, -200}, 1);
  Pointer::Tap(&r->gameObject());
  EXPECT_EQ(r->journal, (Journal{"0 press", "0 release", "0 click"}));
  EXPECT_EQ(r->events[0].camera, cam);
  EXPECT_NEAR(r->events[0].screenPosition.x, 240, 1e-3f);
  EXPECT_NEAR(r->events[0].screenPosition.y, 160, 1e-3f);
  // A press at a chosen world point, by another pointer.
  Vector3 world{-0.5f, -0.25f, 0};
  Pointer::Press(&r->gameObject(), Pointer::At(&r->gameObject(), world, 2));
  EXPECT_EQ(r->journal.back(), "2 press");
  EXPECT_EQ(r->events.back().worldPosition, world);
  EXPECT_NEAR(r->events.back().screenPosition.x, 640 - 0.5f / kUnit, 1e-3f);
}

TEST_F(PointerFixture, TopmostWidgetByPanelDepthThenWidgetDepthGetsThePress) {
  Panel* low = MakePanel("low", 1);
  Panel* high = MakePanel("high", 2);
  Recorder* under = MakeWidget("under", &low->gameObject(), {0, 0}, 10);
  Recorder* over = MakeWidget("over", &high->gameObject(), {50, 0}, 0);
  EXPECT_EQ(Pointer::HitTest(e, {640, 360}), &over->gameObject());  // the higher panel, whatever the widget depth
  EXPECT_EQ(Pointer::HitTest(e, {560, 360}), &under->gameObject());
  high->depth = 0;
  EXPECT_EQ(Pointer::HitTest(e, {640, 360}), &under->gameObject());
  // Equal panel depths: the panel made later is on top.
  high->depth = 1;
  EXPECT_EQ(Pointer::HitTest(e, {640, 360}), &over->gameObject());
  // A widget clipped away by its panel lets the press through to the one below.
  high->clipping = Clipping::SoftClip;
  high->baseClipRegion = {100, 0, 40, 400};  // x 80..120 in UI units: screen 720..760
  EXPECT_EQ(Pointer::HitTest(e, {640, 360}), &under->gameObject());
  EXPECT_EQ(Pointer::HitTest(e, {730, 360}), &over->gameObject());
  // A widget without a handler does not take presses.
  GameObject* label = e.Create("label", &high->gameObject());
  label->AddComponent<Label>()->depth = 50;
  EXPECT_EQ(Pointer::HitTest(e, {640, 360}), &under->gameObject());
  // A camera of higher depth (a popup) is hit first, and its world position is its own.
  GameObject* popupRoot = e.Create("popup");
  popupRoot->transform().SetPosition({10, 0, 0});
  popupRoot->AddComponent<UIRoot>()->UpdateScale();
  Camera* popupCam = MakeCamera(popupRoot, 5);
  Recorder* ok = MakeWidget("ok", popupRoot, {0, 0}, 0, 100);
  PointerHit hit = Pointer::HitTestAt(e, {640, 360});
  EXPECT_EQ(hit.object, &ok->gameObject());
  EXPECT_EQ(hit.camera, popupCam);
  EXPECT_NEAR(hit.worldPosition.x, 10, 1e-5f);
  EXPECT_EQ(Pointer::HitTest(e, {560, 360}), &under->gameObject());
  EXPECT_TRUE(Pointer::TapAt(e, {640, 360}));
  EXPECT_EQ(ok->journal, (Journal{"0 press", "0 release", "0 click"}));
}

// A camera that blocks pointers (a popup waiting for an answer) takes every press inside its view: what its
// widgets do not take reaches nothing below it, and a camera above it still comes first.
TEST_F(PointerFixture, ACameraThatBlocksPointersHoldsEveryPressBelowIt) {
  Recorder* hud = MakeWidget("hud", root, {-400, 0}, 0);
  GameObject* popupRoot = e.Create("popup");
  popupRoot->transform().SetPosition({10, 0, 0});
  popupRoot->AddComponent<UIRoot>()->UpdateScale();
  Camera* popupCam = MakeCamera(popupRoot, 5);
  Recorder* ok = MakeWidget("ok", popupRoot, {0, 0}, 0, 100);
  GameObject* topRoot = e.Create("top");
  topRoot->transform().SetPosition({20, 0, 0});
  topRoot->AddComponent<UIRoot>()->UpdateScale();
  MakeCamera(topRoot, 9);
  Recorder* icon = MakeWidget("icon", topRoot, {400, 0}, 0, 100);
  const Vector2 onHud{240, 360}, onOk{640, 360}, onIcon{1040, 360};
  struct Case {
    bool blocks;
    Vector2 at;
    GameObject* hit;
  };
  const Case cases[] = {
      {false, onHud, &hud->gameObject()}, {false, onOk, &ok->gameObject()}, {false, onIcon, &icon->gameObject()},
      {true, onHud, nullptr},             {true, onOk, &ok->gameObject()},  {true, onIcon, &icon->gameObject()},
  };
  for (const Case& c : cases) {
    popupCam->blocksPointers = c.blocks;
    EXPECT_EQ(Pointer::HitTest(e, c.at), c.hit) << "blocks " << c.blocks << " at " << c.at.x;
  }
  // Nothing is pressed through it, and a camera that no longer blocks lets the press through again.
  popupCam->blocksPointers = true;
  EXPECT_FALSE(Pointer::TapAt(e, onHud));
  EXPECT_TRUE(hud->journal.empty());
  popupCam->blocksPointers = false;
  EXPECT_TRUE(Pointer::TapAt(e, onHud));
  EXPECT_EQ(hud->journal, (Journal{"0 press", "0 release", "0 click"}));
}

}  // namespace
