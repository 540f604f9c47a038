/*
 * Follows a KilnSingleton through its life: Instance adopts a component already in the scene or
 * creates a kept object, destroying that object clears the stored instance, and after quitting no
 * new one is created for that manager. Two small manager classes serve as subjects, one created on
 * demand and the other mostly placed by hand. The singleton tests each run on an engine of their
 * own, except the last, which checks that access without an engine gives null.
 */
#include "core/KilnSingleton.h"

#include <gtest/gtest.h>

using namespace engine;

// Has to stand outside the unnamed namespace: a class inside it gets that namespace in its type
// name, as the object name checked below shows.
struct KilnProbeGlobal {};

TEST(KilnTypeName, PlainNameForGlobalClasses) {
  EXPECT_EQ(KilnTypeName<KilnProbeGlobal>(), "KilnProbeGlobal");
  EXPECT_EQ(KilnTypeName<engine::Engine>(), "engine::Engine");
}

namespace {

class AudioManager : public KilnSingleton<AudioManager> {
 public:
  // Stays -1 if Awake never runs, so the check for 1 shows both that it ran and that the instance
  // was stored by then.
  int awakeSawInstance = -1;
  void Awake() override { awakeSawInstance = IsInited(); }
};

class PlacedManager : public KilnSingleton<PlacedManager> {};

struct SingletonTest : ::testing::Test {
  CaptureLog log;
  Engine e{PlatformOptions{.log = &log}};
};

TEST_F(SingletonTest, FirstAccessCreatesOneKeptObject) {
  e.RegisterScene("Next", [](Scene&) {});
  EXPECT_FALSE(AudioManager::IsInited());
  AudioManager* a = AudioManager::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->awakeSawInstance, 1);
  EXPECT_EQ(a->gameObject().name(), "(singleton) (anonymous namespace)::AudioManager");
  EXPECT_EQ(AudioManager::Instance(), a);
  e.LoadScene("Next");
  e.Step(1 / 64.0f);
  EXPECT_EQ(AudioManager::Instance(), a);
  EXPECT_EQ(e.FindObjectsOfType<AudioManager>().size(), 1u);
}

TEST_F(SingletonTest, AdoptsPlacedObjectAndRefusesDuplicates) {
  GameObject* placed = e.Create("PlacedMgr");
  auto* m = placed->AddComponent<PlacedManager>();
  EXPECT_EQ(PlacedManager::Instance(), m);
  EXPECT_TRUE(log.Contains("[Singleton] Using instance already created: PlacedMgr"));

  // Destroying a duplicate leaves the stored instance alone.
  auto* dup = e.Create("dup")->AddComponent<PlacedManager>();
  e.Destroy(&dup->gameObject());
  e.Step(1 / 64.0f);
  EXPECT_EQ(PlacedManager::Instance(), m);

  // Destroying the instance clears it; the next access creates a new one.
  e.Destroy(placed);
  // Cleared by Destroy itself, before the next step runs.
  EXPECT_FALSE(PlacedManager::IsInited());
  e.Step(1 / 64.0f);
  PlacedManager* fresh = PlacedManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->gameObject().name(), "PlacedMgr");
}

TEST_F(SingletonTest, TwoPlacedObjectsLogErrorAndCreateNothing) {
  auto* first = e.Create("one")->AddComponent<PlacedManager>();
  e.Create("two")->AddComponent<PlacedManager>();
  // The call still returns the first object; it logs the conflict and leaves both in place.
  EXPECT_EQ(PlacedManager::Instance(), first);
  EXPECT_TRUE(log.Contains("[Singleton] Something went really wrong  - there should never be more than 1 singleton!"));
  EXPECT_EQ(e.FindObjectsOfType<PlacedManager>().size(), 2u);
}

TEST_F(SingletonTest, AfterQuitWarnsAndNeverCreates) {
  AudioManager* a = AudioManager::Instance();
  e.Quit();
  EXPECT_EQ(AudioManager::Instance(), a);
  EXPECT_EQ(AudioManager::Instance(), a);
  // One warning for each access after quitting, while the live instance is still handed out.
  EXPECT_EQ(log.Count("already destroyed on application quit"), 2u);
  e.Destroy(&a->gameObject());
  // Once the instance is gone, access gives null and does not create a replacement.
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  e.Step(1 / 64.0f);
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  EXPECT_TRUE(e.FindObjectsOfType<AudioManager>().empty());
  // Each manager's flag is set by its own live instance at quit; PlacedManager had none.
  EXPECT_NE(PlacedManager::Instance(), nullptr);
}

TEST(SingletonNoEngine, NothingWithoutARunningEngine) { EXPECT_EQ(AudioManager::Instance(), nullptr); }

}  // namespace
