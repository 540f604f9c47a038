#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/colliders.h"
#include "engine/engine.h"
#include "engine/renderers.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 64.0f;

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

void ExpectColor(Color a, Color b) {
  EXPECT_NEAR(a.r, b.r, 1e-5f);
  EXPECT_NEAR(a.g, b.g, 1e-5f);
  EXPECT_NEAR(a.b, b.b, 1e-5f);
  EXPECT_NEAR(a.a, b.a, 1e-5f);
}

struct WorldFixture : ::testing::Test {
  Engine e;
};

TEST_F(WorldFixture, SpriteRectangleFollowsSizePivotAndTransform) {
  // A beam: pivot at its bottom, so that a longer sprite grows upward from the muzzle.
  GameObject* go = e.Create("beam");
  go->transform().SetPosition({1, 2, 0});
  go->transform().SetLocalScale({2, 2, 1});
  auto* s = go->AddComponent<SpriteRenderer>();
  s->size = {0.5f, 3};
  s->pivot = {0.5f, 0};
  Vector3 c[4];
  s->WorldCorners(c);
  ExpectNear(c[0], {0.5f, 2, 0});
  ExpectNear(c[2], {1.5f, 8, 0});
  // Turned a quarter to the left: the beam now points along -x.
  go->transform().SetRotation(Quaternion::AngleAxis(90, Vector3::forward()));
  s->WorldCorners(c);
  ExpectNear(c[1], {-5, 1.5f, 0});  // top-left
  // A mesh's stand-in rectangle lies around its centre.
  auto* m = e.Create("flash")->AddComponent<MeshRenderer>();
  m->center = {0, 1, 0};
  m->size = {2, 4};
  m->WorldCorners(c);
  ExpectNear(c[0], {-1, -1, 0});
  ExpectNear(c[2], {1, 3, 0});
  // Colliders carry sizes only.
  auto* box = go->AddComponent<BoxCollider>();
  box->offset = {0, 1.5f};
  EXPECT_EQ(go->GetComponent<Collider>(), box);
  EXPECT_EQ(box->size, (Vector2{1, 1}));
}

TEST_F(WorldFixture, MaterialColorAlphaKeepsTheOtherChannels) {
  auto* m = e.Create("flash")->AddComponent<MeshRenderer>();
  m->materials = {Material("glow", Color(1, 0.5f, 0.25f, 1)), Material("rim")};
  for (Material& mat : m->materials) {
    Color c = mat.GetColor("_Color");
    c.a = 0;
    mat.SetColor("_Color", c);
  }
  EXPECT_EQ(m->materials[0].color(), Color(1, 0.5f, 0.25f, 0));
  EXPECT_EQ(m->materials[1].color(), Color(1, 1, 1, 0));
  EXPECT_FALSE(m->material()->HasProperty("_TintColor"));
  EXPECT_EQ(m->material()->GetColor("_TintColor"), Color::clear());
  m->material()->SetColor("_TintColor", Color::red());
  EXPECT_EQ(m->material()->GetColor("_TintColor"), Color::red());
  EXPECT_EQ(m->material()->color().g, 0.5f);
  m->materials.clear();
  EXPECT_EQ(m->material(), nullptr);
}

TEST_F(WorldFixture, HitFlashFadesOutOverItsDurationAndResets) {
  GameObject* unit = e.Create("monster");
  auto* flash = unit->AddComponent<HitFlash>();
  flash->duration = 0.125f;
  flash->flashColor = Color(1, 1, 1, 1);
  auto* model = e.Create("model", unit)->AddComponent<SkeletonAnimation>();
  model->color = Color(0, 0, 0, 1);
  EXPECT_EQ(model->drawnColor(), model->color);
  flash->Flash();  // the model below is found
  EXPECT_TRUE(flash->isFlashing());
  ExpectColor(model->drawnColor(), Color(1, 1, 1, 1));
  e.RunFor(4 * kDt, kDt);  // half the duration
  EXPECT_FLOAT_EQ(flash->amount(), 0.5f);
  ExpectColor(model->drawnColor(), Color(0.5f, 0.5f, 0.5f, 1));
  e.RunFor(4 * kDt, kDt);
  EXPECT_FALSE(flash->isFlashing());
  EXPECT_EQ(model->drawnColor(), model->color);
  // Paused game time holds the flash; a reset clears it at once.
  flash->Flash();
  e.time().SetTimeScale(0);
  e.RunFor(1, kDt);
  EXPECT_FLOAT_EQ(model->flashAmount(), 1);
  flash->ResetFlash();
  EXPECT_EQ(model->flashAmount(), 0);
  // The model gone: flashing touches nothing.
  e.Destroy(&model->gameObject());
  e.Step(kDt);
  flash->Flash();
  e.time().SetTimeScale(1);
  e.RunFor(0.25, kDt);
  EXPECT_FALSE(flash->isFlashing());
}

}  // namespace
