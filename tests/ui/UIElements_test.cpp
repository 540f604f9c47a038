/*
 * Runs the small UI components on a headless engine, without a real display or sound device. Tests
 * create game objects through the fixture, attach or fill in a component, call its handlers
 * directly, and read back positions, active flags, label texts or play counts. Time moves only
 * through e.Step, so timing results follow from the number of frames and the step length.
 * References that the engine would normally have set in a scene are assigned by hand, in some
 * tests while the object is still inactive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "support/DesignData.h"
#include "ui/LanguageButton.h"
#include "ui/UIBase.h"
#include "ui/UIButtonPress.h"
#include "ui/UIClickSound.h"
#include "ui/UIResolutionManager.h"
#include "ui/UISlideBar.h"
#include "ui/UITab.h"

namespace {

// The engine is given the addresses of log, audio and screen, so they are declared before it: they
// are built first and destroyed after it. Keep e last.
struct Elements : ::testing::Test {
  engine::CaptureLog log;
  engine::HeadlessAudio audio;
  engine::HeadlessScreen screen{1280, 720};
  engine::Engine e{engine::PlatformOptions{.log = &log, .screen = &screen, .audio = &audio}};
  engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) { return e.Create(name, parent); }
};

// The rows bracket the timing: no repeat by 0.35 s, two by 0.55 s and seven by 1 s, so five of
// them fall in the last 0.45 s.
TEST_F(Elements, HoldToRepeatAtSixtyFramesPerSecond) {
  struct Case {
    int frames;
    uint32_t repeats;
  } cases[] = {{21, 0}, {33, 2}, {60, 7}};  // 0.35 s, 0.55 s, 1 s
  // The callbacks capture this iteration's locals by reference while the button object stays in
  // the engine, so each press has to be released before the iteration ends. A repeat fired later
  // would write to dead variables.
  for (const Case& c : cases) {
    auto* button = Make("LevelUp")->AddComponent<UIButtonPressed>();
    int calls = 0;
    std::vector<uint32_t> released;
    button->SetEvent([&] { ++calls; }, [&](uint32_t n) { released.push_back(n); });
    button->OnPress(true);
    for (int i = 0; i < c.frames; ++i) e.Step(1.0f / 60.0f);
    button->OnPress(false);
    // The braces build a list with one element holding the count, not a list of that length, so
    // this also proves that a release is reported exactly once.
    EXPECT_EQ(released, std::vector<uint32_t>{c.repeats}) << c.frames;
    EXPECT_EQ(calls, static_cast<int>(c.repeats));
    // The next press starts from nothing.
    button->OnPress(true);
    // 21 frames is the length that gives no repeat above, so a count or hold time carried over
    // from the previous press would show up as a nonzero last report.
    for (int i = 0; i < 21; ++i) e.Step(1.0f / 60.0f);
    button->OnPress(false);
    EXPECT_EQ(released.back(), 0u);
  }

  // Counted in unscaled time; InitPress stops the repeats without a release report.
  auto* button = Make("LevelUp")->AddComponent<UIButtonPressed>();
  int calls = 0;
  button->SetEvent([&] { ++calls; }, nullptr);
  // With the scale at 0 a button counting scaled time would never repeat. The 30 frames make 0.5 s
  // of real step time, enough for two calls.
  e.time().SetTimeScale(0);
  button->OnPress(true);
  for (int i = 0; i < 30; ++i) e.Step(1.0f / 60.0f);
  EXPECT_EQ(calls, 2);
  button->InitPress();
  for (int i = 0; i < 30; ++i) e.Step(1.0f / 60.0f);
  EXPECT_EQ(calls, 2);

  // The press button reports both edges.
  auto* press = Make("Pad")->AddComponent<UIButtonPress>();
  std::vector<bool> edges;
  press->SetEvent([&](bool down) { edges.push_back(down); });
  auto* widget = press->gameObject().AddComponent<engine::Button>();
  // The widget's event is forwarded by hand, so the tap travels pointer, widget, component,
  // callback, and has to arrive as one down followed by one up.
  widget->onPress = [press](bool down) { press->OnPress(down); };
  engine::Pointer::Tap(&press->gameObject());
  EXPECT_EQ(edges, (std::vector<bool>{true, false}));
}

// The ends at x -100 and 300 give a length of 400, and the value is the knob's distance from the
// start over that length.
TEST_F(Elements, SliderKeepsItsKnobBetweenTheEnds) {
  engine::GameObject* bar = Make("Bar");
  engine::GameObject* start = Make("Start", bar);
  engine::GameObject* end = Make("End", bar);
  start->transform().SetLocalPosition({-100, 0, 0});
  end->transform().SetLocalPosition({300, 0, 0});
  engine::GameObject* knob = Make("Knob", bar);
  // The knob stays inactive until both ends are assigned, so that the slider does not become
  // active with null ends.
  knob->SetActive(false);
  auto* slider = knob->AddComponent<UISlideBar>();
  slider->m_tranStart = &start->transform();
  slider->m_tranEnd = &end->transform();
  knob->SetActive(true);
  EXPECT_EQ(slider->GetFullLen(), 400);

  std::vector<float> changes, done;
  slider->SetEvent([&](float v) { changes.push_back(v); }, [&](float v) { done.push_back(v); });
  knob->transform().SetLocalPosition({0, 7, 3});
  // A value of 0.25 lies at -100 + 0.25 * 400 = 0, where the knob already stands; y and z must
  // stay as they were.
  slider->SetInfo(0.25f);
  EXPECT_EQ(knob->transform().localPosition(), (engine::Vector3{0, 7, 3}));
  // The drag is relative: x goes from 0 to 100 and the vertical 50 is ignored. Unlike SetInfo, a
  // drag sets z to 0.
  slider->OnDrag({100, 50});
  EXPECT_EQ(knob->transform().localPosition(), (engine::Vector3{100, 7, 0}));
  // 100 + 1000 passes the end and is held at 300, value 1; the later -5000 is held at -100, value
  // 0.
  slider->OnDrag({1000, 0});
  slider->OnDragEnd();
  slider->OnDrag({-5000, 0});
  slider->OnDragEnd();
  // The first 0.5 is (100 + 100) / 400. There is no entry for 0.25, so SetInfo moves the slider
  // without reporting a change.
  EXPECT_EQ(changes, (std::vector<float>{0.5f, 1, 0}));
  EXPECT_EQ(done, (std::vector<float>{1, 0}));
}

TEST_F(Elements, TabsStarsAndOptionButtons) {
  // The page and the on look follow the selection, and the off look is their opposite. Deselecting
  // comes first, so the second half has to switch all three back.
  auto* tab = Make("Tab")->AddComponent<UIObjTab>();
  tab->m_objWindow = Make("Page");
  tab->m_OnTap = Make("On");
  tab->m_OffTap = Make("Off");
  tab->SetSelect(false);
  EXPECT_FALSE(tab->m_objWindow->activeSelf());
  EXPECT_FALSE(tab->m_OnTap->activeSelf());
  EXPECT_TRUE(tab->m_OffTap->activeSelf());
  tab->SetSelect(true);
  EXPECT_TRUE(tab->m_objWindow->activeSelf());
  EXPECT_TRUE(tab->m_OnTap->activeSelf());
  EXPECT_FALSE(tab->m_OffTap->activeSelf());

  auto* star = Make("Star")->AddComponent<UIStar>();
  star->m_objOn = Make("Lit");
  star->SetInfo(false);
  EXPECT_FALSE(star->m_objOn->activeSelf());

  // The label texts below come from this table, so the test stops here if it can't be loaded.
  ASSERT_TRUE(orbalt_test::LoadDesignData(rtDataEnum::TABLE::LanguageEnglish));
  LanguageButton buttons[2];
  const char* languages[] = {"English", "Korean"};
  for (int i = 0; i < 2; ++i) {
    buttons[i].m_LanguageItem.m_eLanguage = languages[i];
    buttons[i].m_objOn = Make("On");
    buttons[i].m_objOff = Make("Off");
    buttons[i].m_labelLanguage = {Make("Label")->AddComponent<engine::Label>()};
    buttons[i].Init();
    buttons[i].SetInfo("Korean");
  }
  EXPECT_EQ(buttons[0].m_labelLanguage[0]->text, OrbaltDataManager::ToLocalize("$strKey_UI_Language_English"));
  // The text key ends in Korea although the language is named Korean, so a key can't be formed by
  // appending the language name.
  EXPECT_EQ(buttons[1].m_labelLanguage[0]->text, OrbaltDataManager::ToLocalize("$strKey_UI_Language_Korea"));
  EXPECT_TRUE(buttons[0].m_objOn->activeSelf());  // another language: its on look
  EXPECT_FALSE(buttons[0].m_objOff->activeSelf());
  EXPECT_FALSE(buttons[1].m_objOn->activeSelf());  // the language in use: its off look
  EXPECT_TRUE(buttons[1].m_objOff->activeSelf());

  // The pad option follows the same inverted rule as the languages: its on look shows while the
  // other option is in use, and its off look when it is the current one.
  PadButton pad;
  pad.m_PadItem = VRT_Pad;
  pad.m_objOn = Make("On");
  pad.m_objOff = Make("Off");
  pad.m_labelPad = {Make("Label")->AddComponent<engine::Label>()};
  pad.Init();
  EXPECT_EQ(pad.m_labelPad[0]->text, "Direction pad");
  pad.SetInfo(VRT_Stick);
  EXPECT_TRUE(pad.m_objOn->activeSelf());
  pad.SetInfo(VRT_Pad);
  EXPECT_FALSE(pad.m_objOn->activeSelf());
  EXPECT_TRUE(pad.m_objOff->activeSelf());
}

TEST_F(Elements, ClickSoundPlaysWhileEnabled) {
  e.platform().resources.AddAudioClip("Sound/UI/click", 0.2f);
  e.platform().resources.AddAudioClip("Sound/UI/tab", 0.2f);
  // The manager is created and given a frame before the first click, after the clips it will play
  // have been registered.
  AudioManager::Instance();
  e.Step(1.0f / 64);
  auto* click = Make("Button")->AddComponent<UIClickSound>();
  click->OnClick();
  // The component takes the bare clip name, while the clip is registered under Sound/UI/. The
  // click before this one played the default, "click".
  click->m_strClickSoune = "tab";
  click->OnClick();
  // The third click comes while disabled; the counts of one below show that it played neither
  // clip.
  click->SetEnable(false);
  click->OnClick();
  EXPECT_EQ(audio.PlayCount("click"), 1u);
  EXPECT_EQ(audio.PlayCount("tab"), 1u);
}

TEST_F(Elements, BaseTransformOperations) {
  engine::GameObject* parent = Make("Parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  auto* item = Make("Item")->AddComponent<UIBase>();
  item->SetLocalPosition({1, 2, 3});
  item->SetLocalScale(2);
  EXPECT_EQ(item->GetLocalScale(), (engine::Vector3{2, 2, 2}));
  // Without a reset the world position is kept: under a parent at x 10 the local x becomes 1 - 10
  // = -9. The call with true instead clears the local position and scale, so the item lands on its
  // parent.
  item->ChangeParent(&parent->transform(), false);
  EXPECT_EQ(item->GetPosition(), (engine::Vector3{1, 2, 3}));  // kept in the world
  item->ChangeParent(&parent->transform(), true);
  EXPECT_EQ(item->GetLocalPosition(), engine::Vector3::zero());
  EXPECT_EQ(item->GetLocalScale(), engine::Vector3::one());
  EXPECT_EQ(item->GetPosition(), (engine::Vector3{10, 0, 0}));
  EXPECT_EQ(item->GetTransform(), &item->transform());
}

TEST_F(Elements, ResolutionManagerSetsTheBackgroundCameraAndJoinsTheUiRoot) {
  // Without a camera: the display settings, the layer and the first root still apply.
  engine::GameObject* root = Make("UI Root");
  root->AddComponent<engine::UIRoot>();
  Make("Second Root")->AddComponent<engine::UIRoot>();
  engine::GameObject* go = Make("Resolution");
  // An offset is set beforehand so that the zero local position checked below proves a reset on
  // joining the root.
  go->transform().SetLocalPosition({5, 5, 5});
  auto* manager = go->AddComponent<UIResolutionManager>();
  EXPECT_EQ(UIResolutionManager::GetInstance(), manager);
  EXPECT_TRUE(screen.runInBackground());
  EXPECT_EQ(screen.sleepTimeout(), engine::Screen::kNeverSleep);
  EXPECT_EQ(go->layer(), 5);
  EXPECT_EQ(go->transform().parent(), &root->transform());
  EXPECT_EQ(go->transform().localPosition(), engine::Vector3::zero());

  // With a camera: black below every other camera, drawing nothing.
  engine::GameObject* camObject = Make("Camera");
  // The object is held inactive until both components are attached, so the manager finds the
  // camera when it becomes active.
  camObject->SetActive(false);
  auto* camera = camObject->AddComponent<engine::Camera>();
  auto* withCamera = camObject->AddComponent<UIResolutionManager>();
  camObject->SetActive(true);
  EXPECT_EQ(withCamera->getCamera, camera);
  EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::SolidColor);
  EXPECT_EQ(camera->backgroundColor, (engine::Color{0, 0, 0, 1}));
  EXPECT_EQ(camera->cullingMask, 0);
  EXPECT_TRUE(camera->orthographic);
  EXPECT_EQ(camera->orthographicSize, 1);
  EXPECT_EQ(camera->nearClipPlane, -0.1f);
  EXPECT_EQ(camera->farClipPlane, 0.1f);
  EXPECT_EQ(camera->depth, -100);
  // Both managers are destroyed and a frame is run, after which the static instance has to be null
  // rather than point at a dead object.
  e.Destroy(camObject);
  e.Destroy(go);
  e.Step(1.0f / 64);
  EXPECT_EQ(UIResolutionManager::GetInstance(), nullptr);
}

TEST_F(Elements, ResolutionManagerWithoutRootStaysAndCreateMakesOne) {
  UIResolutionManager::Reset();  // no instance: nothing
  UIResolutionManager::Create();
  UIResolutionManager* made = UIResolutionManager::GetInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name(), "UIResolutionManager");
  EXPECT_EQ(made->transform().parent(), nullptr);
  EXPECT_EQ(made->m_uiRoot, nullptr);
  UIResolutionManager::Create();  // one instance only
  EXPECT_EQ(e.FindObjectsOfType<UIResolutionManager>().size(), 1u);

  // A root that comes later is joined on the next Init.
  engine::GameObject* root = Make("UI Root");
  root->AddComponent<engine::UIRoot>();
  // With an instance alive, Reset repeats the search for a root; with none, as at the top of this
  // test, it does nothing.
  UIResolutionManager::Reset();
  EXPECT_EQ(made->transform().parent(), &root->transform());
}

}  // namespace
