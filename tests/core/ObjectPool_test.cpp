/*
 * Exercises the two object pools, effects and player models, and the group limits beneath them.
 * AddResource lends an idle object or makes a new one from a template; SubResource takes it back,
 * switches it off and parks it far below the origin for the next loan. Effects keep one group and
 * one container per name, whereas models of different names share a single group. Limits and bulk
 * clean-up are tested on a bare PoolGroup whose objects need no template.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/EffectPoolManager.h"
#include "core/PlayerPoolManager.h"
#include "core/ResourceManager.h"

namespace {

using engine::GameObject;
using engine::Vector3;

struct PoolFixture : ::testing::Test {
  engine::CaptureLog log;
  engine::Engine e{engine::PlatformOptions{.log = &log}};
  engine::Resources& res = e.platform().resources;

  PoolFixture() {
    // The template's position differs from the park position, so the test can see that the pool
    // overwrites it.
    res.RegisterTemplate("Effect/Effect_Hit", [](GameObject& root) { root.transform().SetLocalPosition({7, 7, 7}); });
    // Lies in a subfolder, yet is asked for below by its bare name, just as Effect_Hit is.
    res.RegisterTemplate("Effect/Skill/Effect_Fire", nullptr);
    res.RegisterTemplate("Unit/SpaceShip/Ship_01", nullptr);
    res.RegisterTemplate("Unit/Player/Char_01", nullptr);
  }
  EffectPoolManager& effects() { return *EffectPoolManager::Instance(); }
};

TEST_F(PoolFixture, GivenBackEffectIsParkedAndLentAgain) {
  GameObject* hit = effects().AddResource("Effect_Hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->activeSelf());
  PoolGroup* group = effects().GetPoolGroup("Effect_Hit");
  ASSERT_NE(group, nullptr);
  engine::Transform* container = group->parent();
  EXPECT_EQ(container->gameObject().name(), "POOL_Effect_Effect_Hit");
  EXPECT_EQ(container->parent(), &effects().transform());
  EXPECT_EQ(hit->transform().parent(), container);
  EXPECT_EQ(hit->transform().localPosition(), PoolGroup::kParkPosition);  // the caller places it

  // The borrower may move the object under another parent and scale it; giving it back restores
  // the container, the park position and scale 1.
  engine::GameObject* holder = e.Create("muzzle");
  hit->transform().SetParent(&holder->transform());
  hit->transform().SetLocalScale({3, 3, 3});
  effects().SubResource(hit);
  EXPECT_FALSE(hit->activeSelf());
  EXPECT_EQ(hit->transform().parent(), container);
  EXPECT_EQ(hit->transform().localPosition(), (Vector3{0, -2000, 0}));
  EXPECT_EQ(hit->transform().localScale(), Vector3::one());
  EXPECT_EQ(group->useCount(), 0u);
  EXPECT_EQ(group->unuseCount(), 1u);

  EXPECT_EQ(effects().AddResource("Effect_Hit"), hit);
  EXPECT_TRUE(hit->activeInHierarchy());
}

TEST_F(PoolFixture, IdleObjectsComeBackLastInFirstOut) {
  GameObject* a = effects().AddResource("Effect_Fire");
  GameObject* b = effects().AddResource("Effect_Fire");
  GameObject* c = effects().AddResource("Effect_Fire");
  effects().SubResource(a);
  effects().SubResource(c);
  EXPECT_EQ(effects().AddResource("Effect_Fire"), c);
  EXPECT_EQ(effects().AddResource("Effect_Fire"), a);
  EXPECT_NE(effects().AddResource("Effect_Fire"), b);  // b is still lent: a new copy
  // These are b, c, a and the new copy.
  EXPECT_EQ(effects().GetPoolGroup("Effect_Fire")->useCount(), 4u);
}

TEST_F(PoolFixture, GivingBackTwiceOrAStrangerChangesNothing) {
  GameObject* a = effects().AddResource("Effect_Hit");
  GameObject* other = effects().AddResource("Effect_Fire");
  effects().SubResource(a);
  // A second return must not put the object in the idle list twice, or one object could later be
  // lent to two callers; the idle count stays 1.
  effects().SubResource(a);
  GameObject* stranger = e.Create("stranger");
  effects().SubResource(stranger);
  effects().SubResource(nullptr);
  // Lent by another manager: this one leaves it alone.
  GameObject* model = PlayerPoolManager::Instance()->AddResource("Ship_01", nullptr);
  effects().SubResource(model);
  EXPECT_TRUE(model->activeSelf());
  PoolGroup* hit = effects().GetPoolGroup("Effect_Hit");
  EXPECT_EQ(hit->unuseCount(), 1u);
  EXPECT_EQ(hit->useCount(), 0u);
  EXPECT_EQ(effects().GetPoolGroup("Effect_Fire")->useCount(), 1u);
  EXPECT_TRUE(other->activeSelf());
  EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(PoolFixture, MissingTemplateIsLoggedAndTriedAgain) {
  EXPECT_EQ(effects().AddResource("Effect_Smog"), nullptr);
  EXPECT_TRUE(log.Contains("ResourcePool.DoLoadFailed() - failed. name = Effect_Smog"));
  // A failed load is not remembered, so the name works as soon as its template exists.
  res.RegisterTemplate("Effect/Effect_Smog", nullptr);
  EXPECT_NE(effects().AddResource("Effect_Smog"), nullptr);
}

// A group that makes plain objects, for the limits.
struct PlainPool : ResourcePool {
  void Instantiate(const engine::Template*) override { m_objResource = engine::CurrentEngine().Create("plain"); }
};
// Counts the objects it makes, so a test can tell reuse from creation.
struct PlainGroup : PoolGroup {
  int made = 0;
  std::unique_ptr<ResourcePool> CreateResourcePool(std::string_view) override {
    auto h = std::make_unique<PlainPool>();
    // The object has to exist before it can be moved under the group's container; the returned
    // pointer then hands the holder over to the caller.
    h->Instantiate(nullptr);
    MoveObjectPoolParent(h.get());
    ++made;
    return h;
  }
};

TEST_F(PoolFixture, MaximumWithoutOverCreate) {
  PlainGroup g;
  g.CreateParent(nullptr, "POOL_Test");
  g.Init(3, false, false);
  GameObject* a = g.AddResource("x");
  EXPECT_NE(g.AddResource("x"), nullptr);
  EXPECT_NE(g.AddResource("x"), nullptr);
  EXPECT_EQ(g.AddResource("x"), nullptr);
  // A returned object frees a place: the next call lends a again, and made stays at 3.
  g.PopUseResource(a);
  EXPECT_EQ(g.AddResource("x"), a);
  EXPECT_EQ(g.made, 3);

  PlainGroup unlimited;
  unlimited.CreateParent(nullptr, "POOL_Unlimited");
  unlimited.Init(0, false, false);  // a maximum of 0 forces over-create on
  EXPECT_TRUE(unlimited.m_bOverCreate);
  for (int i = 0; i < 10; ++i) EXPECT_NE(unlimited.AddResource("x"), nullptr);
}

TEST_F(PoolFixture, TakeBackAllDropsDestroyedAndDeleteAllEmpties) {
  PlainGroup g;
  g.CreateParent(nullptr, "POOL_Test");
  GameObject* a = g.AddResource("x");
  GameObject* b = g.AddResource("x");
  e.Destroy(b);  // destroyed by someone else while lent
  // Both were lent; a goes to the idle list and the destroyed b is dropped, hence one idle object.
  g.SetAllUnuseResource();
  EXPECT_EQ(g.useCount(), 0u);
  EXPECT_EQ(g.unuseCount(), 1u);
  EXPECT_FALSE(a->activeSelf());
  engine::Ref<GameObject> ra(a);
  // Lends a again, so that the delete has to destroy a lent object; ra then reads as empty.
  g.AddResource("x");
  g.AllDeleteResourcePool();
  e.Step(1.0f / 64);
  EXPECT_FALSE(ra);
  EXPECT_EQ(g.unuseCount(), 0u);
  EXPECT_TRUE(g.parent() != nullptr);  // the container stays
}

TEST_F(PoolFixture, PreloadPhase) {
  effects().CreatePreResource("Effect_Hit", 2, false, false);
  // Outside a preload phase the call logs and creates neither objects nor a group.
  EXPECT_TRUE(log.Contains("PreLoading Not Ready!!!! Please StartPreLoad() Call"));
  EXPECT_EQ(effects().GetPoolGroup("Effect_Hit"), nullptr);

  effects().AddResource("Effect_Fire");  // made outside the phase: not kept
  effects().StartPreLoad();
  effects().CreatePreResource("Effect_Hit", 2, false, false);
  PoolGroup* hit = effects().GetPoolGroup("Effect_Hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->unuseCount(), 2u);
  // Ending the phase removes the group that was not preloaded in it and asks the resources once to
  // unload.
  effects().EndPreLoad();
  EXPECT_EQ(effects().GetPoolGroup("Effect_Fire"), nullptr);
  EXPECT_EQ(effects().GetPoolGroup("Effect_Hit"), hit);
  EXPECT_EQ(res.unloadRequests(), 1u);
  // Preloading again with a smaller maximum destroys the extra idle object.
  effects().StartPreLoad();
  effects().CreatePreResource("Effect_Hit", 1, false, false);
  EXPECT_EQ(hit->unuseCount(), 1u);
}

TEST_F(PoolFixture, ModelsAreReusedByName) {
  PlayerPoolManager& models = *PlayerPoolManager::Instance();
  GameObject* seat = e.Create("seat");
  // Away from the origin, so a model that kept its world position at the origin would show -10
  // locally instead of 0.
  seat->transform().SetPosition({10, 0, 0});
  GameObject* s1 = models.AddResource("Ship_01", &seat->transform());
  ASSERT_NE(s1, nullptr);
  EXPECT_EQ(s1->transform().parent(), &seat->transform());
  EXPECT_EQ(s1->transform().localPosition(), Vector3::zero());
  EXPECT_EQ(s1->transform().localScale(), Vector3::one());
  EXPECT_EQ(models.poolGroup()->m_tranParent->gameObject().name(), "POOL_Player");
  GameObject* s2 = models.AddResource("Ship_01", &seat->transform());
  // s1 is given back first and the later loan returns it: models are taken from the front of the
  // idle list, unlike effects, where the last one returned goes out first.
  models.SubResource(s1);
  models.SubResource(s2);
  EXPECT_FALSE(s1->activeSelf());
  EXPECT_EQ(s1->transform().localPosition(), (Vector3{0, -2000, 0}));
  // Another name never takes an idle model of this one.
  GameObject* pilot = models.AddResource("Char_01", &seat->transform());
  EXPECT_NE(pilot, s1);
  EXPECT_NE(pilot, s2);
  EXPECT_EQ(models.AddResource("Ship_01", &seat->transform()), s1);  // the first of the idle list
  EXPECT_TRUE(s1->activeSelf());
  EXPECT_EQ(models.AddResource("Ship_99", &seat->transform()), nullptr);
  EXPECT_TRUE(log.Contains("CreateResourcePool.DoLoadFailed() - failed. name = Ship_99"));
}

TEST_F(PoolFixture, ModelGiveBackBeforeAnyTakeDoesNothing) {
  PlayerPoolManager& models = *PlayerPoolManager::Instance();
  models.SubResource(e.Create("x"));
  // The shared group does not exist until a model is first asked for, so the give-back has no list
  // to search and must not create one.
  EXPECT_EQ(models.poolGroup(), nullptr);
}

}  // namespace
