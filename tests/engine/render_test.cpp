/*
 * Steps an engine that has a recording renderer and checks what it hands over: the order of
 * cameras and objects, and the rectangles, colours, names and clips of the items. A test builds
 * its scene with the fixture's helpers, calls Step, then reads the journal or looks items up by
 * object name. No pixels are drawn; screen rectangles are in pixels with y growing upward.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/renderers.h"
#include "engine/widgets.h"

using namespace engine;

namespace {

// Writes down each pass and item as "camera: object".
class RecordingBackend final : public RenderBackend {
 public:
  std::vector<std::string> journal;
  std::vector<DrawItem> items;
  std::vector<CameraView> views;
  int frames = 0;
  void BeginFrame(int w, int h) override {
    ++frames;
    journal.push_back("frame " + std::to_string(w) + "x" + std::to_string(h));
  }
  void BeginCamera(const CameraView& v) override {
    views.push_back(v);
    journal.push_back("camera " + v.camera->gameObject().name());
  }
  void Draw(const DrawItem& item) override {
    items.push_back(item);
    journal.push_back(item.source->gameObject().name());
  }
  void EndFrame() override { journal.push_back("end"); }
  // Finds the first item recorded for that name, so names should be unique within a test, and the
  // objects must still be alive because the name is read through source. The next Draw may move
  // the vector's storage and end the reference.
  const DrawItem& Item(const std::string& name) const {
    for (const DrawItem& i : items)
      if (i.source->gameObject().name() == name) return i;
    throw std::runtime_error("not drawn: " + name);
  }
};

using Journal = std::vector<std::string>;

// Layer numbers, not masks: MakeCamera turns kUI = 5 into the bit 1 << 5 = 32.
constexpr int kGame = 0, kUI = 5, kPreview = 8;

struct RenderFixture : ::testing::Test {
  HeadlessScreen screen{1280, 720};
  Settings settings;
  HeadlessApplication app{settings, ""};
  RecordingBackend backend;
  // Declared last because it is built from pointers to the members above; members are destroyed in
  // reverse, so the engine goes before what it points to.
  Engine e{PlatformOptions{.app = &app, .screen = &screen, .renderer = &backend}};

  // The camera sees one layer. size is half the view's height: 5 makes 10 units over 720 pixels,
  // 72 pixels per unit. The negative near plane lets a UI camera at z = 0 see widgets at that same
  // z.
  Camera* MakeCamera(const char* name, GameObject* parent, float depth, int layer, float size = 1) {
    Camera* c = e.Create(name, parent)->AddComponent<Camera>();
    c->orthographicSize = size;
    c->nearClipPlane = -10;
    c->farClipPlane = 100;
    c->depth = depth;
    c->cullingMask = 1 << layer;
    return c;
  }
  template <class T>
  T* Make(const char* name, GameObject* parent, int layer, Vector3 pos = {}) {
    GameObject* go = e.Create(name, parent);
    go->SetLayer(layer);
    go->transform().SetLocalPosition(pos);
    return go->AddComponent<T>();
  }
};

TEST_F(RenderFixture, CamerasLayersOrdersAndDepthsInDrawOrder) {
  // The game camera looks at the world from z = -10; the UI camera at a root scaled to 720 units high.
  Camera* game = MakeCamera("game", nullptr, 0, kGame, 5);
  game->transform().SetPosition({0, 0, -10});
  GameObject* root = e.Create("UI Root");
  root->transform().SetPosition({100, 0, 0});
  root->AddComponent<UIRoot>()->UpdateScale();
  MakeCamera("ui", root, 1, kUI);
  // A model preview draws into a texture: before every screen camera, whatever its depth.
  Camera* preview = MakeCamera("preview", nullptr, 10, kPreview);
  preview->transform().SetPosition({-100, 0, 0});
  RenderTexture target(512, 512, 24, RenderTextureFormat::ARGB32);
  preview->targetTexture = &target;

  Make<SpriteRenderer>("near order 1", nullptr, kGame)->sortingOrder = 1;
  // z = 5 is 15 from the camera against 10 for z = 0: with equal sorting order the farther one is
  // drawn first.
  Make<SpriteRenderer>("far order 1", nullptr, kGame, {0, 0, 5})->sortingOrder = 1;
  Make<SkeletonAnimation>("order 0", nullptr, kGame)->sortingOrder = 0;
  Make<MeshRenderer>("model", nullptr, kPreview, {-100, 0, 0});
  Make<SpriteRenderer>("hidden layer", nullptr, 3);
  Make<SpriteRenderer>("inactive", nullptr, kGame)->gameObject().SetActive(false);
  Make<SpriteRenderer>("disabled", nullptr, kGame)->SetEnabled(false);
  // This is 210 units ahead of the camera at z = -10, past the far plane at 100, so it is left
  // out.
  Make<SpriteRenderer>("behind the camera", nullptr, kGame, {0, 0, 200});

  // Widgets: panel depth first, then the panel made first, then widget depth, then creation order.
  Panel* top = Make<Panel>("top panel", root, kUI);
  top->depth = 3;
  Panel* bottom = Make<Panel>("bottom panel", root, kUI);
  bottom->depth = 1;
  Make<Sprite>("top 0", &top->gameObject(), kUI)->depth = 0;
  Make<Label>("bottom 9", &bottom->gameObject(), kUI)->depth = 9;
  Make<Sprite>("bottom 2", &bottom->gameObject(), kUI)->depth = 2;
  Make<UITexture>("bottom 2 later", &bottom->gameObject(), kUI)->depth = 2;
  // Depth 100 does not lift it over the panels: a widget with no panel is drawn before both of
  // them.
  Make<Sprite>("no panel", root, kUI)->depth = 100;

  e.Step(1.0f / 64);
  // The whole journal is compared, so this also proves that the objects on another layer,
  // inactive, disabled or out of range are absent.
  EXPECT_EQ(backend.journal, (Journal{"frame 1280x720", "camera preview", "model", "camera game", "order 0",
                                      "far order 1", "near order 1", "camera ui", "no panel", "bottom 2",
                                      "bottom 2 later", "bottom 9", "top 0", "end"}));
  EXPECT_EQ(backend.views[0].target, &target);
  EXPECT_EQ(backend.views[0].viewport, (ScreenRect{0, 0, 512, 512}));
  EXPECT_EQ(backend.views[1].viewport, (ScreenRect{0, 0, 1280, 720}));
  e.Step(1.0f / 64);
  EXPECT_EQ(backend.frames, 2);  // once per frame
}

TEST_F(RenderFixture, ItemsGiveRectanglesColoursNamesTextFillsAndClips) {
  GameObject* root = e.Create("UI Root");
  root->AddComponent<UIRoot>()->UpdateScale();
  MakeCamera("ui", root, 1, kUI);
  Camera* game = MakeCamera("game", nullptr, 0, kGame, 5);  // 10 units high: 72 pixels per unit
  game->transform().SetPosition({0, 0, -10});

  Panel* list = Make<Panel>("list", root, kUI, {0, 100, 0});
  list->alpha = 0.5f;
  list->clipping = Clipping::SoftClip;
  list->baseClipRegion = {0, 0, 400, 100};
  list->clipOffset = {0, 20};
  Atlas atlas("UI/Atlas/Common", {});
  auto* gauge = Make<Sprite>("gauge", &list->gameObject(), kUI, {10, 0, 0});
  gauge->atlas = &atlas;
  gauge->spriteName = "hp_bar";
  gauge->type = SpriteType::Filled;
  // The fill travels as a number of its own; the item's rectangle keeps the full width of 60.
  gauge->SetFillAmount(0.25f);
  gauge->SetDimensions(60, 8);
  gauge->color = Color(1, 0, 0, 0.8f);
  gauge->pivot = Pivot::Left;
  auto* label = Make<Label>("name", root, kUI, {-300, 0, 0});
  label->text = "Lv. 12";
  label->fontSize = 24;
  label->SetDimensions(200, 30);
  label->pivot = Pivot::Right;
  auto* beam = Make<SpriteRenderer>("beam", nullptr, kGame, {1, 0, 0});
  beam->spriteName = "Laser_01";
  beam->size = {0.5f, 2};
  beam->pivot = {0.5f, 0};
  auto* flash = Make<MeshRenderer>("flash", nullptr, kGame);
  flash->material()->SetColor(Color(1, 1, 1, 0.8f));

  e.Step(1.0f / 64);
  const DrawItem& g = backend.Item("gauge");
  EXPECT_EQ(g.kind, DrawKind::UISprite);
  EXPECT_EQ(g.atlas, "UI/Atlas/Common");
  EXPECT_EQ(g.sprite, "hp_bar");
  EXPECT_EQ(g.spriteType, SpriteType::Filled);
  EXPECT_FLOAT_EQ(g.fillAmount, 0.25f);
  EXPECT_FLOAT_EQ(g.color.a, 0.4f);  // times the panel's alpha
  // The Left pivot makes 640 + 10 the left edge. Vertically the panel adds 100, so the 8 units are
  // centred on 460.
  EXPECT_NEAR(g.screenRect.xMin, 650, 1e-3f);
  EXPECT_NEAR(g.screenRect.xMax, 710, 1e-3f);
  EXPECT_NEAR(g.screenRect.yMin, 456, 1e-3f);
  EXPECT_NEAR(g.screenRect.yMax, 464, 1e-3f);
  ASSERT_TRUE(g.clipped);  // the region 400 x 100 around (0, 20) in the panel, which sits at y 100
  // Centre x 640 less half of 400 is 440; centre y is 360 + 100 + 20 = 480, give or take 50.
  EXPECT_NEAR(g.clipRect.xMin, 440, 1e-3f);
  EXPECT_NEAR(g.clipRect.yMin, 430, 1e-3f);
  EXPECT_NEAR(g.clipRect.yMax, 530, 1e-3f);
  const DrawItem& l = backend.Item("name");
  EXPECT_EQ(l.kind, DrawKind::UILabel);
  EXPECT_EQ(l.text, "Lv. 12");
  EXPECT_EQ(l.alignment, TextAlignment::Right);  // automatic: by the pivot
  EXPECT_NEAR(l.fontPixelSize, 24, 1e-3f);
  EXPECT_FALSE(l.clipped);
  // With the Right pivot the position, 640 - 300, is the right edge, and the width runs left from
  // it.
  EXPECT_NEAR(l.screenRect.xMax, 340, 1e-3f);
  const DrawItem& b = backend.Item("beam");
  EXPECT_EQ(b.kind, DrawKind::Sprite);
  EXPECT_EQ(b.sprite, "Laser_01");
  // The width of 0.5 is centred on x = 1, so the left edge is at 0.75 units; the pivot's y of 0
  // puts the bottom at the object.
  EXPECT_NEAR(b.screenRect.xMin, 640 + 0.75f * 72, 1e-3f);
  EXPECT_NEAR(b.screenRect.yMin, 360, 1e-3f);
  EXPECT_NEAR(b.screenRect.yMax, 360 + 2 * 72, 1e-3f);
  EXPECT_NEAR(b.worldCorners[2].y, 2, 1e-5f);
  const DrawItem& f = backend.Item("flash");
  EXPECT_EQ(f.kind, DrawKind::Mesh);
  EXPECT_FLOAT_EQ(f.color.a, 0.8f);
  EXPECT_EQ(f.sprite, "flash");  // a mesh without a name is named by its object
}

// A model turned to face its way across the view (as a unit turned toward where it goes, with the world's
// up kept) is drawn in the camera's plane at its size, its facing shown; one without the flag stays edge-on.
TEST_F(RenderFixture, ModelsFacingTheCameraAreLaidInItsPlaneAndShowTheirWay) {
  Camera* game = MakeCamera("game", nullptr, 0, kGame, 5);  // 72 pixels per unit
  game->transform().SetPosition({0, 0, -10});
  StandInLook round;
  round.shape = StandInShape::Ellipse;
  // Registered by name; the standIn set below must match it for the item to carry this look.
  e.platform().resources.AddLook("Look/Monster", round);
  auto* monster = Make<SkeletonAnimation>("Model", nullptr, kGame, {2, 1, 0});
  monster->size = {1.4f, 1.4f};
  monster->standIn = "Look/Monster";
  monster->faceCamera = true;
  // Forward turns to world x, so the model's own plane holds the z axis the camera looks along and
  // would be seen as a line.
  monster->transform().SetRotation(Quaternion::LookRotation({1, 0, 0}, Vector3::up()));
  monster->transform().SetLocalScale({2, 2, 2});
  auto* edgeOn = Make<SkeletonAnimation>("edge-on", nullptr, kGame);
  edgeOn->transform().SetRotation(Quaternion::LookRotation({1, 0, 0}, Vector3::up()));
  auto* named = Make<SkeletonAnimation>("by its set", nullptr, kGame);
  named->SetAnimationSet(e.platform().resources.AddAnimationSet("Animation/UI/StageSuccess", {{"Intro", 1, {}}}));

  e.Step(1.0f / 64);
  const DrawItem& m = backend.Item("Model");
  EXPECT_EQ(m.sprite, "Look/Monster");
  ASSERT_NE(m.look, nullptr);
  EXPECT_EQ(m.look->shape, StandInShape::Ellipse);
  // Size times scale times pixels per unit: 1.4 * 2 * 72 = 201.6. Half of the 2.8 units is 1.4, so
  // the left edge is at 2 - 1.4 = 0.6 units.
  EXPECT_NEAR(m.screenRect.width(), 1.4f * 2 * 72, 1e-2f);
  EXPECT_NEAR(m.screenRect.height(), 1.4f * 2 * 72, 1e-2f);
  EXPECT_NEAR(m.screenRect.xMin, 640 + (2 - 1.4f) * 72, 1e-2f);
  EXPECT_NEAR(m.facing.x, 1, 1e-4f);
  EXPECT_NEAR(m.facing.y, 0, 1e-4f);
  const DrawItem& edge = backend.Item("edge-on");
  EXPECT_LT(edge.screenRect.width(), 1e-3f);  // seen along its plane
  EXPECT_EQ(edge.facing, Vector2{});
  EXPECT_EQ(edge.sprite, "edge-on");
  EXPECT_EQ(edge.look, nullptr);
  EXPECT_EQ(backend.Item("by its set").sprite, "Animation/UI/StageSuccess");
}

}  // namespace
