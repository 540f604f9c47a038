// What the game draws in a window: every live unit of a wave and of a boss fight shows over at least the
// area of its colliders, in the colour of what it is.
#include <algorithm>
#include <cmath>

#include "AutoGameInWindow.h"
#include "battle/Unit.h"
#include "battle/UnitManager.h"
#include "engine/animation.h"
#include "engine/colliders.h"
#include "engine/renderers.h"
#include "engine/resources.h"

namespace windowtest {
namespace {

constexpr float kPi = 3.14159265358979323846f;

struct Circle {
  engine::Vector2 centre;  // screen pixels, origin bottom-left
  float radius = 0;
};

// The drawn shape of a stand-in on the screen, as the backend fills it.
std::vector<engine::Vector2> ShapeOnScreen(const engine::DrawItem& item) {
  std::vector<engine::Vector2> unit;
  engine::StandInOutline(item.look ? item.look->shape : engine::StandInShape::Box, item.screenRect.width(),
                         item.screenRect.height(), unit);
  const engine::Vector2* q = item.screenCorners;
  engine::Vector2 ax = q[3] - q[0], ay = q[1] - q[0];
  std::vector<engine::Vector2> out;
  for (engine::Vector2 p : unit) out.push_back(q[0] + ax * p.x + ay * p.y);
  return out;
}

bool Inside(const std::vector<engine::Vector2>& poly, engine::Vector2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const engine::Vector2 &a = poly[i], &b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The whole circle lies in the shape: its rim at fine steps, to within the half pixel that drawing rounds.
bool Covers(const std::vector<engine::Vector2>& poly, const Circle& c) {
  for (int i = 0; i < 64; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 64;
    if (!Inside(poly, c.centre + engine::Vector2{std::cos(a), std::sin(a)} * (c.radius - 0.5f))) return false;
  }
  return Inside(poly, c.centre);
}

class UnitsInWindow : public AutoGameInWindow {
 protected:
  // The colliders of a unit, on the game camera's screen.
  std::vector<Circle> Colliders(Unit& unit, const engine::Camera& cam) const {
    std::vector<engine::SphereCollider*> cols;
    unit.gameObject().GetComponentsInChildren(cols);
    std::vector<Circle> out;
    const float pixelsPerUnit = cam.pixelHeight() / (2 * cam.orthographicSize);
    for (engine::SphereCollider* c : cols) {
      const engine::Transform& t = c->transform();
      engine::Vector3 s = cam.WorldToScreenPoint(t.TransformPoint(c->center));
      out.push_back({{s.x, s.y}, c->radius * t.localScale().x * pixelsPerUnit});
    }
    return out;
  }

  // A part of the game camera's view (viewport x and y from, to), clear of the HUD at its edges.
  struct View {
    float x0, x1, y0, y1;
  };
  static constexpr View kMonsterView{0.25f, 0.75f, 0.25f, 0.8f};
  static constexpr View kBossView{0.15f, 0.85f, 0.3f, 0.85f};  // the boss keeps its distance from the ship

  // The live units of the list inside that part of the view.
  size_t InView(const UnitList& list, View in = kMonsterView) const {
    engine::Camera* cam = GameCamera();
    if (!cam) return 0;
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [cam, in](const engine::Ref<Unit>& u) {
      if (!u || u->IsDead() || !u->gameObject().activeInHierarchy()) return false;
      engine::Vector3 v = cam->WorldToViewportPoint(u->GetPosition());
      return v.x > in.x0 && v.x < in.x1 && v.y > in.y0 && v.y < in.y1;
    }));
  }

  // Every live unit: some drawn renderer of it holds each of its colliders, and the picture shows the
  // renderer's colour inside the collider wherever nothing is drawn over it. Counts the units whose
  // colour was seen.
  void ExpectUnitsCoverTheirColliders(const engine::SdlWindow::Picture& pic, const UnitList& units, size_t& seen) {
    engine::Camera* cam = GameCamera();
    ASSERT_NE(cam, nullptr);
    std::vector<engine::DrawItem> items = Walk(*cam);
    // What the cameras after the game camera draw over it.
    std::vector<engine::DrawItem> over;
    std::vector<engine::Camera*> cams = engine::RenderWalk::CamerasInDrawOrder(*e);
    for (auto it = std::find(cams.begin(), cams.end(), cam); it != cams.end() && ++it != cams.end();)
      engine::RenderWalk::Collect(*e, **it, over);
    for (const engine::Ref<Unit>& ref : units) {
      Unit* unit = ref.get();
      if (!unit || unit->IsDead() || !unit->gameObject().activeInHierarchy()) continue;
      SCOPED_TRACE(unit->gameObject().name());
      std::vector<engine::Renderer*> renderers;
      unit->gameObject().GetComponentsInChildren(renderers);
      size_t checked = 0;
      const std::vector<Circle> circles = Colliders(*unit, *cam);
      for (const Circle& c : circles) {
        const engine::DrawItem* body = nullptr;
        size_t at = 0;
        for (size_t i = 0; i < items.size() && !body; ++i)
          if (std::find(renderers.begin(), renderers.end(), items[i].source) != renderers.end() &&
              items[i].look && Covers(ShapeOnScreen(items[i]), c))
            body = &items[i], at = i;
        if (!body) {
          std::string drawn;
          for (const engine::DrawItem& d : items)
            if (std::find(renderers.begin(), renderers.end(), d.source) != renderers.end())
              drawn += " [" + std::string(d.sprite) + " " + std::to_string(d.screenRect.xMin) + "," +
                       std::to_string(d.screenRect.yMin) + " " + std::to_string(d.screenRect.width()) + "x" +
                       std::to_string(d.screenRect.height()) + "]";
          ADD_FAILURE() << "no drawn shape of the unit holds its collider at (" << c.centre.x << ", " << c.centre.y
                        << ") radius " << c.radius << " px; drawn:" << drawn;
          continue;
        }
        EXPECT_GT(c.radius, 4.0f) << "a collider too small to see";
        // The colour is read around the unit's own collider (the first); those of its parts only hold.
        if (&c != &circles.front()) continue;
        engine::Color want = body->look->color * body->color;
        want = engine::Color::Lerp(want, body->flashColor, body->flash * engine::SdlRenderBackend::kFlashMix);
        Rgb rgb = Expected(want);
        // Points around the collider's centre, clear of the wedge on the side the unit faces and of the
        // look's label across the middle.
        for (int k = 0; k < 12; ++k) {
          float a = 2 * kPi * (static_cast<float>(k) + 0.5f) / 12;
          engine::Vector2 dir{std::cos(a), std::sin(a)};
          if (dir.x * body->facing.x + dir.y * body->facing.y > 0.34f) continue;
          if (!body->look->label.empty() && std::fabs(dir.y) < 0.75f) continue;
          engine::Vector2 p = c.centre + dir * (c.radius * 0.6f);
          // Anything drawn over the point, its outline's pixel around it included.
          auto hides = [p](const engine::DrawItem& d) {
            const engine::ScreenRect& r = d.screenRect;
            return d.color.a > 0 && p.x >= r.xMin - 2 && p.x <= r.xMax + 2 && p.y >= r.yMin - 2 && p.y <= r.yMax + 2;
          };
          bool coveredLater = std::any_of(items.begin() + static_cast<std::ptrdiff_t>(at) + 1, items.end(), hides) ||
                              std::any_of(over.begin(), over.end(), hides);
          if (coveredLater || p.x < 0 || p.y < 0 || p.x >= kWidth || p.y >= kHeight) continue;
          const uint8_t* px = pic.At(static_cast<int>(p.x), static_cast<int>(kHeight - p.y));
          EXPECT_TRUE(Near(px, rgb, 8)) << "at (" << p.x << ", " << p.y << "): " << int(px[0]) << "," << int(px[1])
                                        << "," << int(px[2]) << " for " << rgb.r << "," << rgb.g << "," << rgb.b;
          ++checked;
        }
      }
      seen += checked > 0;
    }
  }
};

TEST_F(UnitsInWindow, EveryLiveUnitOfAWaveAndOfTheBossFightShowsOverItsColliders) {
  // Some seconds into the waves, with a few monsters in view.
  ASSERT_TRUE(RunUntil([this] { return InPhase(GMP_Play); }, 180)) << out.str();
  RunFor(8);
  ASSERT_TRUE(RunUntil(
      [this] { return InPhase(GMP_Play) && NoPopup() && InView(Mode()->GetUnitManager()->GetMonsters()) >= 3; }, 60))
      << out.str();
  UnitManager* units = Mode()->GetUnitManager();
  {
    SCOPED_TRACE("a wave");
    engine::SdlWindow::Picture pic = Draw("wave");
    size_t monsters = 0, ship = 0, items = 0;
    ExpectUnitsCoverTheirColliders(pic, units->GetMonsters(), monsters);
    ExpectUnitsCoverTheirColliders(pic, units->GetAllys(), ship);
    ExpectUnitsCoverTheirColliders(pic, units->GetSpecialItem(), items);
    EXPECT_GE(monsters, 1u) << "no monster was seen in its colour";
    EXPECT_EQ(ship, 1u) << "the ship was not seen in its colour";
  }
  ASSERT_TRUE(RunUntil(
      [this] { return InPhase(GMP_Boss) && NoPopup() && InView(Mode()->GetUnitManager()->GetBoss(), kBossView) == 1; },
      300))
      << out.str();
  {
    SCOPED_TRACE("the boss fight");
    engine::SdlWindow::Picture pic = Draw("boss");
    size_t boss = 0, others = 0;
    ExpectUnitsCoverTheirColliders(pic, units->GetBoss(), boss);
    ExpectUnitsCoverTheirColliders(pic, units->GetMonsters(), others);
    ExpectUnitsCoverTheirColliders(pic, units->GetAllys(), others);
    EXPECT_EQ(boss, 1u) << "the boss was not seen in its colour";
  }
}

}  // namespace
}  // namespace windowtest
