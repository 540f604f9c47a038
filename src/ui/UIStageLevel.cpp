/*
 * Shows the stage number and the theme name for a short time, then closes and reports. Open and
 * SetInfo both load the countdown, Update runs it down and calls Close, and the closing step calls
 * the stored callback. The countdown does not wait for the opening animation, so that animation's
 * time counts towards it.
 */
#include "ui/UIStageLevel.h"

#include "core/AudioManager.h"
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {
constexpr float kShowTime = 1;
}

void UIStageLevel::OnDestroy() {
  UIPopUp::OnDestroy();
  OnShowDoneEvent = nullptr;
}

void UIStageLevel::Open() {
  UIPopUp::Open();
  SetDisableAndroidKey(true);
  // Also here, so that an opening without SetInfo still closes.
  m_fShowTime = kShowTime;
}

void UIStageLevel::SetInfo(const rtDataStage* dataStage, int nLevel) {
  m_fShowTime = kShowTime;
  PimTools::SetLabelText(m_labelStageCount,
                         TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Stage_Name"), nLevel));
  // A missing stage or theme row leaves the name empty; the theme text is still set.
  const rtDataThema* thema = dataStage ? dataStage->linkThema.GetData() : nullptr;
  std::string themeName = thema ? OrbaltDataManager::ToLocalize(thema->m_strViewName) : std::string();
  PimTools::SetLabelText(m_labelStageName,
                         TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Stage_Theme"), themeName));
}

void UIStageLevel::OpenAnimationComplete() {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay("stage_alram", false, false);
}

void UIStageLevel::Update() {
  // Zero or less means the countdown is over or was not loaded, so Update closes once per
  // countdown: with 0.01 s left, a 0.016 s frame gives -0.006 and closes, and the next frame
  // returns here.
  if (m_fShowTime <= 0) return;
  m_fShowTime -= engine().time().unscaledDeltaTime();
  if (m_fShowTime <= 0) Close();
}

void UIStageLevel::CloseAnimationComplete() {
  if (OnShowDoneEvent) {
    // The copy stays alive if the callback sets a new event or destroys the banner.
    ShowDoneEvent done = OnShowDoneEvent;
    done();
  }
}

void UIStageLevel::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_STAGE_LEVEL, "UIStageLevel", [](engine::GameObject& root) {
    auto* banner = root.AddComponent<UIStageLevel>();
    UIPopUpFrame frame =
        UITemplateTools::MakeFrame(root, *banner, {.width = 1280, .height = 180, .exit = false});
    frame.content->transform().SetLocalPosition({0, 120, 0});
    banner->m_labelStageCount = UITemplateTools::MakeLabel(frame.content, "StageCount", 1000, 70);
    banner->m_labelStageCount->transform().SetLocalPosition({0, 35, 0});
    banner->m_labelStageCount->fontSize = 48;
    banner->m_labelStageName = UITemplateTools::MakeLabel(frame.content, "StageName", 1000, 50);
    banner->m_labelStageName->transform().SetLocalPosition({0, -40, 0});
    banner->m_labelStageName->fontSize = 32;
  });
}
