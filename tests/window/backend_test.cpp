// What the window draws: stand-in shapes in their colours, places and order, fills, clip regions, labels,
// image files under the assets folder and render textures.
#include <SDL_image.h>

#include <cmath>
#include <filesystem>

#include "WindowFixture.h"
#include "engine/renderers.h"
#include "engine/resources.h"
#include "support/TempFolder.h"

namespace windowtest {
namespace {

using engine::FillDirection;

// Shoelace formula: the cross products of neighbouring points are summed and halved, with the
// modulo joining the last point to the first. The corners (0,0), (1,0), (1,1), (0,1) give 0 + 1 +
// 1 + 0 = 2, so an area of 1. The absolute value makes the winding direction irrelevant, and an
// empty shape has area 0.
double Area(const std::vector<engine::Vector2>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const engine::Vector2 &u = p[i], &v = p[(i + 1) % p.size()];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return std::fabs(a) / 2;
}

// The slack of 1e-5 lets a corner computed in floats land a rounding error outside the square.
bool InUnitSquare(engine::Vector2 p) { return p.x >= -1e-5f && p.x <= 1 + 1e-5f && p.y >= -1e-5f && p.y <= 1 + 1e-5f; }

// Straight fills cover their amount of the rectangle; radial ones sweep their amount of the angle, which
// covers the same share of the area at the amounts where the square is symmetric about the sweep.
TEST(FillShape, CoversItsAmountFromItsStartingSide) {
  struct Case {
    FillDirection direction;
    // Amounts at which the area must equal the amount. Radial fills at other amounts, such as 0.3
    // and 0.6, are only compared with each other at the end of the test.
    std::vector<float> exactAmounts;
  };
  const Case cases[] = {
      {FillDirection::Horizontal, {0, 0.1f, 0.25f, 0.5f, 0.8f, 1}},
      {FillDirection::Vertical, {0, 0.1f, 0.25f, 0.5f, 0.8f, 1}},
      {FillDirection::Radial90, {0, 0.5f, 1}},
      {FillDirection::Radial180, {0, 0.5f, 1}},
      {FillDirection::Radial360, {0, 0.25f, 0.5f, 0.75f, 1}},
  };
  for (const Case& c : cases)
    for (bool invert : {false, true})
      for (float amount : c.exactAmounts) {
        auto shape = engine::FillShape(c.direction, amount, invert);
        // The same expectations run for 46 shapes (23 amounts, each plain and inverted), so a
        // failure needs the trace to tell which one it was.
        SCOPED_TRACE(testing::Message() << "direction " << static_cast<int>(c.direction) << " invert " << invert
                                        << " amount " << amount);
        EXPECT_NEAR(Area(shape), amount, 1e-4);
        // The area alone would also be right for a shape of the proper size lying outside the
        // rectangle.
        for (auto p : shape) EXPECT_TRUE(InUnitSquare(p)) << p.x << ", " << p.y;
      }
  auto maxX = [](const std::vector<engine::Vector2>& s) {
    float m = 0;
    for (auto p : s) m = std::max(m, p.x);
    return m;
  };
  EXPECT_FLOAT_EQ(maxX(engine::FillShape(FillDirection::Horizontal, 0.25f, false)), 0.25f);
  // An inverted fill starts from the far side, so a quarter covers x from 1 - 0.25 = 0.75 up to 1.
  for (auto p : engine::FillShape(FillDirection::Horizontal, 0.25f, true)) EXPECT_GE(p.x, 0.75f - 1e-5f);
  // A quarter of the half-turn: from the left, up to 45 degrees; inverted from the right.
  for (auto p : engine::FillShape(FillDirection::Radial180, 0.25f, false)) EXPECT_LE(p.x, 0.5f + 1e-5f);
  for (auto p : engine::FillShape(FillDirection::Radial180, 0.25f, true)) EXPECT_GE(p.x, 0.5f - 1e-5f);
  // Radial fills grow with their amount.
  for (FillDirection d : {FillDirection::Radial90, FillDirection::Radial180, FillDirection::Radial360})
    for (bool invert : {false, true})
      EXPECT_LT(Area(engine::FillShape(d, 0.3f, invert)), Area(engine::FillShape(d, 0.6f, invert)));
}

TEST(StandInColor, IsStableOpaqueAndNeverNearWhite) {
  // The same name must give the same colour, because the drawing tests work out the pixels they
  // expect by calling this function again.
  EXPECT_EQ(engine::StandInColor("btn"), engine::StandInColor("btn"));
  EXPECT_NE(engine::StandInColor("btn"), engine::StandInColor("popup_bg"));
  for (const char* name : {"", "btn", "popup_bg", "GameStart", "BackGround/BG_01_01", "icon"}) {
    engine::Color c = engine::StandInColor(name);
    EXPECT_EQ(c.a, 1);
    EXPECT_LE(std::max({c.r, c.g, c.b}), 0.81f) << name;
  }
}

// Even-odd test: a ray runs from p towards larger x and each edge it crosses flips the answer. In
// the unit square, p = (0.25, 0.5) crosses just the right edge at x = 1, so it is inside. Here j
// trails i by one point and starts at the last, which closes the outline. A point exactly on an
// edge may come out either way.
bool InsidePolygon(const std::vector<engine::Vector2>& poly, engine::Vector2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const engine::Vector2 &a = poly[i], &b = poly[j];
    // One comparison for each end of the edge counts a corner shared by two edges once, and skips
    // level edges, which would otherwise divide by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The shapes a unit may take hold the whole circle of their rectangle, however long the rectangle; every
// shape is seen from its centre (the backend fills it as a fan from there).
TEST(StandInOutline, UnitShapesHoldTheirRectanglesCircleAndAllAreSeenFromTheCentre) {
  using engine::StandInShape;
  // The list is kept by hand: a shape added to the enum is not tested until it is named here too.
  const StandInShape all[] = {StandInShape::Box,     StandInShape::Rounded, StandInShape::Ellipse,
                              StandInShape::Diamond, StandInShape::Triangle, StandInShape::Hexagon,
                              StandInShape::Octagon, StandInShape::Star,    StandInShape::Shield};
  for (auto [w, h] : {std::pair{100.0f, 100.0f}, std::pair{300.0f, 60.0f}, std::pair{24.0f, 80.0f}})
    for (StandInShape shape : all) {
      SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape) << " " << w << " x " << h);
      std::vector<engine::Vector2> out;
      engine::StandInOutline(shape, w, h, out);
      // An outline of fewer than three points ends the whole test here, as the sums below would
      // mean nothing for it.
      ASSERT_GE(out.size(), 3u);
      // Seen from the centre: the outline turns one way all round.
      double turn = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        engine::Vector2 a = out[i] - engine::Vector2{0.5f, 0.5f}, b = out[(i + 1) % out.size()] - engine::Vector2{0.5f, 0.5f};
        // The signed angle from a to b as seen from the centre, from their cross and dot products.
        // Four corners of a square give 90 degrees each, 360 in all; an outline with the centre
        // outside it sums to 0.
        turn += std::atan2(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x,
                           static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y);
      }
      // The absolute value accepts outlines listed clockwise or counter-clockwise.
      EXPECT_NEAR(std::fabs(turn), 2 * 3.14159265358979, 1e-3);
      bool unitShape = shape == StandInShape::Box || shape == StandInShape::Rounded ||
                       shape == StandInShape::Ellipse || shape == StandInShape::Octagon;
      // The circle is checked on the 100 x 100 rectangle alone, where a circle in pixels is also a
      // circle in the outline's 0 to 1 coordinates.
      if (!unitShape || w != h) continue;
      for (int i = 0; i < 72; ++i) {
        double a = 2 * 3.14159265358979 * i / 72;
        // One point each 5 degrees. The radius stops just short of 0.5, because the full circle
        // touches the box's sides and InsidePolygon gives no firm answer on an edge.
        engine::Vector2 rim{0.5f + 0.4995f * static_cast<float>(std::cos(a)), 0.5f + 0.4995f * static_cast<float>(std::sin(a))};
        EXPECT_TRUE(InsidePolygon(out, rim)) << rim.x << ", " << rim.y;
      }
    }
}

using Backend = WindowTest;

// A sprite with a look is its look's shape in its colour (tinted by the sprite's), with the look's label
// in dark letters; a hit flash mixes over a model's colour.
TEST_F(Backend, SpritesWithALookShowItsShapeColourAndLabel) {
  engine::Resources& res = e->platform().resources;
  auto look = [](engine::StandInShape shape, engine::Color color, const char* label) {
    engine::StandInLook l;
    l.shape = shape;
    l.color = color;
    l.label = label;
    return l;
  };
  // Looks are found by sprite name. Add names a sprite after its object, so the names are replaced
  // below to match these two.
  res.AddLook("icon_gold", look(engine::StandInShape::Ellipse, engine::Color(0.9f, 0.75f, 0.2f), "G"));
  res.AddLook("btn_menu_shop", look(engine::StandInShape::Rounded, engine::Color(0.85f, 0.87f, 0.92f), "Shop"));
  engine::GameObject* root = MakeUIRoot();
  auto* gold = Add<engine::Sprite>(root, "Gold", 200, 200, -300, 0);
  gold->spriteName = "icon_gold";
  gold->color = engine::Color(1, 1, 1, 0.5f);
  auto* shop = Add<engine::Sprite>(root, "Shop", 200, 100, 300, 0);
  shop->spriteName = "btn_menu_shop";
  auto pic = Draw();
  // Half alpha over the black background halves the colour, to about (115, 96, 26). The point lies
  // 60 above the centre, clear of the label in the middle.
  EXPECT_TRUE(Near(At(pic, -300, 60), Expected(engine::Color(0.9f, 0.75f, 0.2f) * 0.5f)));
  // 90 across and 90 up is about 127 from the centre: inside the 200 x 200 rectangle but outside
  // the ellipse's radius of 100.
  EXPECT_TRUE(Near(At(pic, -390, 90), {0, 0, 0})) << "the ellipse leaves the corners";
  EXPECT_TRUE(Near(At(pic, 300, 40), Expected(engine::Color(0.85f, 0.87f, 0.92f))));
  EXPECT_TRUE(Near(At(pic, 201, 49), {0, 0, 0})) << "the corners are rounded";
  // The labels: dark letters in the middle of each.
  auto dark = [&](float cx, float cy, float hw, float hh) {
    // Counts dark pixels in a box of half-size hw x hh. The black background would count as well,
    // so the box has to stay inside the shape: the corners of the gold one are about 72 from its
    // centre, within the radius of 100. The gold itself does not count, as its red is above 70.
    size_t n = 0;
    // UI y points up and picture rows run down, so the top edge, cy + hh, gives the smaller row.
    for (int y = WindowY(cy + hh); y < WindowY(cy - hh); ++y)
      for (int x = WindowX(cx - hw); x < WindowX(cx + hw); ++x) {
        const uint8_t* px = pic.At(x, y);
        n += px[0] < 70 && px[1] < 70 && px[2] < 70;
      }
    return n;
  };
  EXPECT_GT(dark(-300, 0, 60, 40), 30u);
  EXPECT_GT(dark(300, 0, 80, 30), 60u);
  EXPECT_EQ(backend->lastFrame().lookLabels, 2u);
}

TEST_F(Backend, SpritesAreDrawnInTheirStandInColourAtTheirPlaceWithTheirAlpha) {
  engine::GameObject* root = MakeUIRoot();
  auto* a = Add<engine::Sprite>(root, "Left", 100, 100, -300, 0);
  a->spriteName = "icon_a";
  auto* b = Add<engine::Sprite>(root, "Right", 100, 100, 300, 100);
  b->SetAlpha(0.5f);
  // Without a sprite name a sprite shows nothing (a touch area, an icon not yet set).
  Add<engine::Sprite>(root, "Touch", 100, 100, 0, -200)->spriteName.clear();
  auto pic = Draw();
  EXPECT_TRUE(Near(At(pic, -300, 0), Expected(engine::StandInColor("icon_a"))));
  EXPECT_TRUE(Near(At(pic, 300, 100), Expected(engine::StandInColor("Right") * 0.5f)));
  EXPECT_TRUE(Near(At(pic, 0, 0), {0, 0, 0}));     // between them: the camera's clear colour
  EXPECT_TRUE(Near(At(pic, -300, 70), {0, 0, 0}));  // just above the first
  EXPECT_TRUE(Near(At(pic, 0, -200), {0, 0, 0}));
  // Three sprites were added; the nameless one must not even become a draw item.
  EXPECT_EQ(backend->lastFrame().items, 2u);
}

TEST_F(Backend, HigherDepthIsDrawnOver) {
  engine::GameObject* root = MakeUIRoot();
  auto* low = Add<engine::Sprite>(root, "Low", 200, 200);
  auto* high = Add<engine::Sprite>(root, "High", 100, 100);
  low->depth = 1;
  high->depth = 2;
  EXPECT_TRUE(Near(At(Draw(), 0, 0), Expected(engine::StandInColor("High"))));
  // High was created last, so creation order alone could have passed the first check. Raising Low
  // shows that depth decides, and that a change takes effect at the next draw.
  low->depth = 3;
  EXPECT_TRUE(Near(At(Draw(), 0, 0), Expected(engine::StandInColor("Low"))));
}

TEST_F(Backend, ClippingPanelsCutTheirWidgets) {
  engine::GameObject* root = MakeUIRoot();
  engine::GameObject* list = e->Create("List", root);
  list->SetLayer(kUILayer);
  auto* panel = list->AddComponent<engine::Panel>();
  panel->clipping = engine::Clipping::SoftClip;
  // Centre and size, so the region runs from -50 to 50 both ways. The row reaches 150 each way, so
  // the two black points below would show its colour without the clipping.
  panel->baseClipRegion = {0, 0, 100, 100};
  Add<engine::Sprite>(list, "Row", 300, 300);
  auto pic = Draw();
  EXPECT_TRUE(Near(At(pic, 0, 0), Expected(engine::StandInColor("Row"))));
  EXPECT_TRUE(Near(At(pic, 40, -40), Expected(engine::StandInColor("Row"))));
  EXPECT_TRUE(Near(At(pic, 80, 0), {0, 0, 0}));
  EXPECT_TRUE(Near(At(pic, 0, -120), {0, 0, 0}));
}

TEST_F(Backend, FilledSpritesShowTheirFill) {
  engine::GameObject* root = MakeUIRoot();
  auto* gauge = Add<engine::Sprite>(root, "Gauge", 400, 40);
  gauge->type = engine::SpriteType::Filled;
  // The gauge runs from -200 to 200, so a quarter fills 100 pixels, up to x = -100. The direction
  // is left at its default, which the points below expect to be horizontal.
  gauge->SetFillAmount(0.25f);
  Rgb colour = Expected(engine::StandInColor("Gauge"));
  auto pic = Draw();
  EXPECT_TRUE(Near(At(pic, -180, 0), colour));  // 5% along
  EXPECT_TRUE(Near(At(pic, -120, 0), colour));  // 20% along
  EXPECT_TRUE(Near(At(pic, -80, 0), {0, 0, 0}));  // 30% along
  // The same quarter now lies at the right end, from 100 to 200.
  gauge->invert = true;
  pic = Draw();
  EXPECT_TRUE(Near(At(pic, 180, 0), colour));
  EXPECT_TRUE(Near(At(pic, -180, 0), {0, 0, 0}));
}

// Near-white pixels (text) inside and outside the rectangle of w x h centred at (x, y).
std::pair<int, int> WhiteInAndOut(const engine::SdlWindow::Picture& p, float x, float y, int w, int h) {
  int in = 0, out = 0;
  for (int py = 0; py < p.height; ++py)
    for (int px = 0; px < p.width; ++px) {
      if (!NearWhite(p.At(px, py))) continue;
      // Turns the pixel back into UI units, the reverse of At: column 640 is x = 0 and row 360 is
      // y = 0.
      float ux = static_cast<float>(px) - kWidth / 2.0f, uy = kHeight / 2.0f - static_cast<float>(py);
      // One pixel of slack allows for edges that fall between pixels.
      bool inside = std::fabs(ux - x) <= w / 2.0f + 1 && std::fabs(uy - y) <= h / 2.0f + 1;
      (inside ? in : out)++;
    }
  return {in, out};
}

TEST_F(Backend, LabelsDrawTheirLatinAndKoreanTextsInTheirRectangles) {
  engine::GameObject* root = MakeUIRoot();
  auto* latin = Add<engine::Label>(root, "Start", 400, 60, 0, 150);
  latin->text = "Touch to start";
  latin->fontSize = 40;
  auto* korean = Add<engine::Label>(root, "StartKor", 400, 60, 0, -150);
  korean->text = "화면을 터치하세요";
  korean->fontSize = 40;
  auto pic = Draw();
  auto [latinIn, latinOut] = WhiteInAndOut(pic, 0, 150, 400, 60);
  auto [koreanIn, koreanOut] = WhiteInAndOut(pic, 0, -150, 400, 60);
  EXPECT_GT(latinIn, 200);
  EXPECT_GT(koreanIn, 200);
  // Both calls scan the same whole picture, so the left side is the count of all white pixels.
  // With 900 in the Latin box and 700 in the Korean one, both sides are 1600; a single stray pixel
  // makes the left 1601.
  EXPECT_EQ(latinIn + latinOut, latinIn + koreanIn);  // every text pixel lies in one of the two labels
  EXPECT_EQ(backend->lastFrame().labels, 2u);
  EXPECT_FALSE(log.Contains("font")) << "the packages' fonts were not found";
}

// A text longer than its box wraps within the box's width and shrinks until its lines fit the box's height;
// one that fits keeps its size.
TEST_F(Backend, TextsThatDoNotFitTheirBoxWrapAndShrinkInsideIt) {
  engine::GameObject* root = MakeUIRoot();
  struct Case {
    const char* text;
    int width, height;
    bool shrinks;
  } cases[] = {
      {"Fires a laser for 5 seconds, dealing 3.15 per hit.", 190, 44, true},
      {"5초 동안 레이저를 발사하여 타격마다 3.15의 피해를 줍니다.", 190, 44, true},
      {"Level up", 190, 44, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* label = Add<engine::Label>(root, "Text", c.width, c.height, 0, 0);
    label->text = c.text;
    label->fontSize = 20;
    auto [in, out] = WhiteInAndOut(Draw(), 0, 0, c.width, c.height);
    EXPECT_GT(in, 100);
    EXPECT_EQ(out, 0) << "text drawn outside its box";
    // Render wraps at the width and keeps the size, whatever height results; Fit also shrinks.
    // Comparing the two heights shows whether any shrinking took place.
    const engine::SdlText::Line full = window->text().Render(c.text, 20, c.width);
    const engine::SdlText::Line fit = window->text().Fit(c.text, 20, c.width, c.height);
    EXPECT_LE(fit.height, c.height);
    EXPECT_EQ(fit.height < full.height, c.shrinks);
    // The cases share one place on the screen, so the label must be gone before the next one is
    // drawn and counted.
    e->Destroy(&label->gameObject());
    e->Step(1.0f / 60);
  }
}

TEST_F(Backend, AMissingFontFileFallsBackToThePackagesOne) {
  // Open closes the fixture's window and engine and builds new ones, so objects are created after
  // it; pointers taken earlier would dangle.
  Open({.latinFont = "/nonexistent/font.ttf"});
  EXPECT_NE(window->text().latinFont(), "/nonexistent/font.ttf");
  EXPECT_TRUE(window->text().hasFont());
  engine::GameObject* root = MakeUIRoot();
  Add<engine::Label>(root, "L", 300, 50)->text = "OK";
  Draw();
  EXPECT_EQ(backend->lastFrame().labels, 1u);
}

TEST_F(Backend, AnImageFileUnderTheAssetsIsDrawnInsteadOfTheStandIn) {
  testsupport::TempFolder assets("orbalt-window-assets");
  std::filesystem::path dir = assets.path();
  std::filesystem::create_directories(dir / "UI/Atlas/Test");
  SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(red, nullptr);
  SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
  ASSERT_EQ(IMG_SavePNG(red, (dir / "UI/Atlas/Test/icon_red.png").c_str()), 0) << IMG_GetError();
  ASSERT_EQ(IMG_SavePNG(red, (dir / "UI/Atlas/icon_red.png").c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(red);
  Open({.assetsDir = dir.string()});
  // Registered after Open, because the atlas belongs to the resources of the engine that Open has
  // just created. Its name is also the folder, under the assets, that holds its images.
  const engine::Atlas* atlas = e->platform().resources.AddAtlas("UI/Atlas/Test", {{"icon_red", 4, 4}, {"icon_none", 4, 4}});
  engine::GameObject* root = MakeUIRoot();
  auto* image = Add<engine::Sprite>(root, "WithFile", 100, 100, -200, 0);
  image->atlas = atlas;
  image->spriteName = "icon_red";
  auto* standIn = Add<engine::Sprite>(root, "WithoutFile", 100, 100, 200, 0);
  standIn->atlas = atlas;
  standIn->spriteName = "icon_none";
  auto* climbing = Add<engine::Sprite>(root, "Climbing", 100, 100, 0, 200);  // a name from data, say
  climbing->atlas = atlas;
  climbing->spriteName = "../icon_red";
  auto pic = Draw();
  EXPECT_TRUE(Near(At(pic, -200, 0), {255, 0, 0}));
  EXPECT_TRUE(Near(At(pic, 200, 0), Expected(engine::StandInColor("icon_none"))));
  EXPECT_TRUE(Near(At(pic, 0, 200), Expected(engine::StandInColor("../icon_red")))) << "a file outside its folder";
  // Of the three sprites, one came from a file.
  EXPECT_EQ(backend->lastFrame().images, 1u);
}

TEST_F(Backend, RenderTexturesAreDrawnThroughTheTextureWidgetsShowingThem) {
  engine::GameObject* root = MakeUIRoot();
  engine::RenderTexture* rt =
      e->platform().resources.CreateRenderTexture(64, 64, 16, engine::RenderTextureFormat::ARGB32);
  auto* preview = e->Create("PreviewCamera")->AddComponent<engine::Camera>();
  preview->targetTexture = rt;
  preview->clearFlags = engine::CameraClearFlags::SolidColor;
  preview->backgroundColor = engine::Color::green();
  // Nothing in the scene is on layer 9, so the texture holds just the green the camera clears to.
  preview->cullingMask = 1 << 9;
  auto* shown = Add<engine::UITexture>(root, "Preview", 128, 128);
  shown->mainTexture = rt;
  auto pic = Draw();
  EXPECT_TRUE(Near(At(pic, 0, 0), {0, 255, 0}));
  // The widget reaches 64 from the centre. Black here also shows that the preview camera cleared
  // its texture and not the window.
  EXPECT_TRUE(Near(At(pic, 100, 0), {0, 0, 0}));
}

}  // namespace
}  // namespace windowtest

namespace windowtest {
namespace {

// The game camera: orthographic, its size the zoom, its position the shake; world sprites by sorting order.
TEST_F(Backend, WorldSpritesFollowTheGameCamerasZoomAndShake) {
  auto* cam = e->Create("GameCamera")->AddComponent<engine::Camera>();
  cam->orthographicSize = 5;  // 720 pixels are 10 world units
  cam->transform().SetPosition({0, 0, -10});
  cam->cullingMask = 1 << 0;
  cam->clearFlags = engine::CameraClearFlags::SolidColor;
  cam->backgroundColor = engine::Color::black();
  auto* ship = e->Create("Ship")->AddComponent<engine::SpriteRenderer>();
  ship->spriteName = "ship";
  // At 72 pixels a unit the ship reaches 72 pixels from the centre, so 60 is on it and 100 is not.
  ship->size = {2, 2};
  auto* shadow = e->Create("Shadow")->AddComponent<engine::SpriteRenderer>();
  shadow->spriteName = "shadow";
  shadow->size = {1, 1};
  // The shadow was created after the ship at the same place, so the sorting order is what keeps it
  // from covering the centre.
  shadow->sortingOrder = -1;  // under the ship
  Rgb colour = Expected(engine::StandInColor("ship"));
  auto pic = Draw();
  EXPECT_TRUE(Near(At(pic, 0, 0), colour));
  EXPECT_TRUE(Near(At(pic, 0, 60), colour));
  EXPECT_TRUE(Near(At(pic, 0, 100), {0, 0, 0}));
  // Half the size doubles the scale to 144 pixels a unit: the ship now reaches 144, taking in 100
  // but not 160.
  cam->orthographicSize = 2.5f;  // zoomed in twice
  pic = Draw();
  EXPECT_TRUE(Near(At(pic, 0, 100), colour));
  EXPECT_TRUE(Near(At(pic, 0, 160), {0, 0, 0}));
  cam->orthographicSize = 5;
  // The ship's centre moves to -72, so it covers -144 to 0: -130 is on it and 30 is not.
  cam->transform().SetPosition({1, 0, -10});  // shaken one unit to the right: the world moves left
  pic = Draw();
  EXPECT_TRUE(Near(At(pic, -130, 0), colour));
  EXPECT_TRUE(Near(At(pic, 30, 0), {0, 0, 0}));
  shadow->sortingOrder = 1;
  // At the camera's own x the shadow lands on the window's centre, covering 36 pixels each way.
  shadow->transform().SetPosition({1, 0, 0});
  EXPECT_TRUE(Near(At(Draw(), 0, 0), Expected(engine::StandInColor("shadow"))));
}

}  // namespace
}  // namespace windowtest
