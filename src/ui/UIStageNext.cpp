/*
 * Shows the next-stage picture for a set time, then closes and reports. Open loads the countdown,
 * Update runs it down and calls Close, and the closing step calls the stored callback.
 */
#include "ui/UIStageNext.h"

#include "core/AudioManager.h"
#include "engine/engine.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {
constexpr float kShowTime = 2;
}

void UIStageNext::OnDestroy() {
  UIPopUp::OnDestroy();
  OnEndEvent = nullptr;
}

void UIStageNext::Open() {
  UIPopUp::Open();
  m_fShowTime = kShowTime;
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay("voice_next_stage", false, false);
}

void UIStageNext::Update() {
  // Keeps Update from calling Close again once the time has run out.
  if (m_fShowTime <= 0) return;
  m_fShowTime -= engine().time().unscaledDeltaTime();
  if (m_fShowTime <= 0) Close();
}

void UIStageNext::CloseAnimationComplete() {
  if (OnEndEvent) {
    // Copied first, so that the callback may set or clear OnEndEvent while it runs.
    EndEvent end = OnEndEvent;
    end();
  }
}

void UIStageNext::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_STAGE_NEXT, "UIStageNext", [](engine::GameObject& root) {
    auto* banner = root.AddComponent<UIStageNext>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *banner, {.width = 1280, .height = 180, .exit = false});
    UITemplateTools::MakeSprite(frame.content, "NextStage", "stage_next", 600, 120);
  });
}
