// A headless scene with a popup manager, the framework's popup templates, a few test popups and the design
// data (English), stepped at a binary-exact 1/64 s. Screen tests of other modules can use it too:
//
//   struct MyScreen : uitest::PopupFixture {
//     void SetUp() override { PopupFixture::SetUp(); UIMyPopup::RegisterTemplate(res); ReindexPopUps(); }
//   };
//   TEST_F(MyScreen, Confirms) {
//     auto* p = manager->OpenPopUpUI<UIMyPopup>(UI_MY_POPUP);    // or a PopUpManager entry point
//     p->SetEvent(...);  p->SetInfo(...);
//     engine::Pointer::Tap(&p->m_transUIPopup->Find("OK")->gameObject());  // a button by its object
//     RunUntilClosed(p);                                           // the closing animation, then the result
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ResourceManager.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "support/DesignData.h"
#include "ui/PopUpManager.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace uitest {

constexpr float kDt = 1.0f / 64.0f;

// A popup that can stand for any identity; it records its animation steps.
class TestPopUp : public UIPopUp {
 public:
  UI_ID m_eId = UI_NONE;
  bool m_bPausable = true;
  int m_nOpenComplete = 0;
  int m_nCloseComplete = 0;
  int m_nLocalize = 0;
  std::function<void(TestPopUp*)> OnResult;  // called from the closing step

  UI_ID GetPopUIID() const override { return m_eId; }
  bool IsPausable() const override { return m_bPausable; }
  void SetLocalize() override { ++m_nLocalize; }
  void OpenAnimationComplete() override { ++m_nOpenComplete; }
  void CloseAnimationComplete() override {
    ++m_nCloseComplete;
    if (OnResult) OnResult(this);
  }
};

struct TestPopUpSpec {
  UI_ID id;
  bool pausable = true;
  bool background = true;
  bool effectCamera = false;
};

// Stand-ins for screens of other teams: a banner that does not pause, screens with and without a
// background, one with an effect camera.
inline const TestPopUpSpec kTestPopUps[] = {
    {UI_STAGE_LEVEL, false, false, false},  // banner
    {UI_SHOP, true, true, true},            // background 800 x 500, effect camera
    {UI_QUEST, true, true, false},
    {UI_OPTION, true, false, false},
    {UI_RANK_INFO, true, false, false},
};

inline void RegisterTestPopUps(engine::Resources& res) {
  for (const TestPopUpSpec& spec : kTestPopUps) {
    UIPopUpTemplate::Register(res, spec.id, std::string("Test_") + std::string(UIPopUpTemplate::GetName(spec.id)),
                              [spec](engine::GameObject& root) {
                                auto* p = root.AddComponent<TestPopUp>();
                                p->m_eId = spec.id;
                                p->m_bPausable = spec.pausable;
                                UITemplateTools::MakeFrame(
                                    root, *p,
                                    {.width = 800, .height = 500, .background = spec.background,
                                     .dir = ODT_LeftAndRight, .effectCamera = spec.effectCamera});
                              });
  }
}

struct PopupFixture : ::testing::Test {
  engine::CaptureLog log;
  engine::HeadlessInput input;
  engine::HeadlessAudio audio;
  engine::Engine e{engine::PlatformOptions{.log = &log, .input = &input, .audio = &audio}};
  engine::Resources& res = e.platform().resources;
  PopUpManager* manager = nullptr;
  std::vector<std::string> hooks;  // "first:<id>", "all:<id>"

  void SetUp() override {
    ASSERT_TRUE(orbalt_test::LoadDesignData(rtDataEnum::TABLE::LanguageEnglish));
    RegisterFrameworkPopUpTemplates(res);
    RegisterOwnPopUps();
    RegisterTestPopUps(res);
    ResourceManager::Instance()->InitPopUpUI();
    engine::GameObject* root = e.Create("UI Root");
    root->AddComponent<engine::UIRoot>();
    manager = e.Create("PopUpManager", root)->AddComponent<PopUpManager>();
  }

  // The real popups of a test: registered before the stand-ins, so that they win over a stand-in of the
  // same identity.
  virtual void RegisterOwnPopUps() {}
  // Builds the popup index again after more templates were registered (it is built once per cache
  // manager).
  void ReindexPopUps() {
    e.Destroy(&ResourceManager::Instance()->gameObject());
    e.Step(kDt);
    ResourceManager::Instance()->InitPopUpUI();
  }
  // Records the pause hooks.
  void HookPause() {
    manager->SetEvent([this](UIPopUp* p) { hooks.push_back("first:" + std::to_string(p->GetPopUIID())); },
                      [this](UIPopUp* p) { hooks.push_back("all:" + std::to_string(p->GetPopUIID())); });
  }
  TestPopUp* Open(UI_ID id) { return dynamic_cast<TestPopUp*>(manager->OpenPopUpUI(id, false)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Step(kDt);
  }
  // Frames until the popup is hidden (at most 2 s).
  void RunUntilClosed(UIPopUp* p) {
    e.RunUntil([p] { return !p->IsOpened(); }, kDt, 2);
  }
  static engine::GameObject* Obj(engine::Component* c) { return c ? &c->gameObject() : nullptr; }
};

}  // namespace uitest
