/*
 * Runs the countdown as one timer and one routine at a time. Open resets both, Update lowers the
 * timer in unscaled time and starts a routine whenever a new number is due, and each routine
 * collapses the background, swaps what is shown and grows it again. The last routine closes the
 * popup, and the closing step makes the final report.
 */
#include "ui/UIStageStart.h"

#include <string>

#include "core/AudioManager.h"
#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {
constexpr int kFirstNumber = 3;
constexpr float kCountTime = 4;   // "3" shows from 4 s to 3 s
constexpr float kStartSignTime = 1;
constexpr float kStartSignWait = 1;  // game seconds

void PlaySound(std::string_view name) {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(name, false, false);
}
}  // namespace

void UIStageStart::OnDestroy() {
  UIPopUp::OnDestroy();
  OnStageStartEvent = nullptr;
}

void UIStageStart::Open() {
  UIPopUp::Open();
  m_coCounting = {};
  m_nCountingTime = kFirstNumber;
  m_fStartTime = kCountTime;
  SetDisableAndroidKey(true);
  PimTools::SetActive(m_labelCounting, true);
  PimTools::SetLabelText(m_labelCounting, std::to_string(m_nCountingTime));
  PimTools::SetActive(m_objStart, false);
  PlaySound("count_321");
  if (OnStageStartEvent) {
    // Called through a copy, because the callback may set or clear OnStageStartEvent while it is
    // still running.
    StageStartEvent early = OnStageStartEvent;
    early(false);
  }
}

void UIStageStart::Update() {
  // Keeps the start sign from being started again on each frame after the count has ended.
  if (m_fStartTime <= kStartSignTime) return;
  m_fStartTime -= engine().time().unscaledDeltaTime();
  if (m_fStartTime <= kStartSignTime) {
    StartCounting(CountingStart());
  } else if (m_fStartTime < static_cast<float>(m_nCountingTime)) {
    // Truncation picks the number: 2.98 is below 3 and gives 2, then 1.99 gives 1. A long frame
    // from 3.5 to 1.7 goes straight to 1.
    m_nCountingTime = static_cast<int>(m_fStartTime);
    StartCounting(CountingNumber(m_nCountingTime));
  }
}

void UIStageStart::StartCounting(engine::Routine routine) {
  // A number still coming in gives way to the next one.
  if (m_coCounting) StopCoroutine(m_coCounting);
  m_coCounting = StartCoroutine(std::move(routine));
}

engine::Routine UIStageStart::CountingNumber(int nNumber) {
  co_await CloseResize();
  PimTools::SetLabelText(m_labelCounting, std::to_string(nNumber));
  co_await OpenResize(m_nMaxValue);
  m_coCounting = {};
}

engine::Routine UIStageStart::CountingStart() {
  co_await CloseResize();
  PimTools::SetActive(m_objStart, true);
  PimTools::SetActive(m_labelCounting, false);
  PlaySound("voice_start");
  co_await OpenResize(kStartSignSize);
  co_await engine::WaitForSeconds(kStartSignWait);
  m_coCounting = {};
  Close();
}

void UIStageStart::CloseAnimationComplete() {
  // Moved out and cleared before the call, so a second closing step finds nothing to report and a
  // callback set during the call is kept.
  StageStartEvent started = std::move(OnStageStartEvent);
  OnStageStartEvent = nullptr;
  if (started) started(true);
}

void UIStageStart::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_STAGE_START, "UIStageStart", [](engine::GameObject& root) {
    auto* banner = root.AddComponent<UIStageStart>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *banner, {.width = 280, .height = 280, .exit = false});
    banner->m_labelCounting = UITemplateTools::MakeLabel(frame.content, "Counting", 240, 200);
    banner->m_labelCounting->fontSize = 140;
    banner->m_objStart = &UITemplateTools::MakeSprite(frame.content, "Start", "stage_start", 320, 120)->gameObject();
  });
}
