/*
 * Shows the boss warning, zooms the game camera and then hands the boss on. SetInfo stores the
 * boss row and the camera; the end of the opening animation starts a coroutine that waits and then
 * starts the fader. Update steps the fader, writes the camera size and closes the popup when the
 * fade ends, and the closing step passes the stored row to the callback.
 */
#include "ui/UIStageBossWarning.h"

#include <string>

#include "core/AudioManager.h"
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {
constexpr float kZoomDelay = 1;  // game seconds
constexpr float kZoomTime = 1;   // real seconds
constexpr std::string_view kZoomKey = "InGameCameraMin";
}  // namespace

void UIStageBossWarning::OnDestroy() {
  UIPopUp::OnDestroy();
  OnBossSpawnEvent = nullptr;
}

// A null row gives an empty name in the same text. The row is kept as a bare pointer until the
// closing step, so it must outlive the banner.
void UIStageBossWarning::SetInfo(const rtDataMonster* dataMonster, engine::Camera* cameraGame) {
  m_fader.ForceEnd();
  m_cameraGame = engine::Ref<engine::Camera>(cameraGame);
  m_dataBoss = dataMonster;
  std::string bossName = dataMonster ? OrbaltDataManager::ToLocalize(dataMonster->m_strViewName) : std::string();
  PimTools::SetLabelText(m_labelBossName,
                         TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Stage_Boss"), bossName));
}

void UIStageBossWarning::OpenAnimationComplete() {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay("boss_spawn", false, false);
  StartCoroutine(StartZoom());
}

engine::Routine UIStageBossWarning::StartZoom() {
  co_await engine::WaitForSeconds(kZoomDelay);
  // The start size is read after the wait, so the zoom begins from whatever size the camera has by
  // then.
  const float from = m_cameraGame ? m_cameraGame->orthographicSize : 0;
  // Without the constant the camera keeps its size; the banner still closes after the zoom time.
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataKeyValue* target = method ? method->GetKeyValue(kZoomKey) : nullptr;
  if (!target) engine::LogError("UIStageBossWarning: no tuning constant " + std::string(kZoomKey));
  m_fader.Start(from, target ? target->m_fValue : from, kZoomTime, TremicMath::EaseType::linear);
}

void UIStageBossWarning::Update() {
  if (!m_fader.IsDoing()) return;
  m_fader.Update(engine().time().unscaledDeltaTime());
  // The size is written before the end test below, so the last value reaches the camera before
  // Close. From 12 to 8, the linear fade gives 10 after 0.5 s.
  if (m_cameraGame) m_cameraGame->orthographicSize = m_fader.GetCurValue();
  if (!m_fader.IsDoing()) Close();
}

void UIStageBossWarning::CloseAnimationComplete() {
  if (OnBossSpawnEvent) {
    // A copy is called, because the callback may replace or clear the member, which would destroy
    // the function while it runs.
    BossSpawnEvent spawn = OnBossSpawnEvent;
    spawn(m_dataBoss);
  }
}

void UIStageBossWarning::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_STAGE_BOSS, "UIStageBossWarning", [](engine::GameObject& root) {
    auto* banner = root.AddComponent<UIStageBossWarning>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *banner, {.width = 1280, .height = 220, .exit = false});
    banner->m_objBossWarning =
        &UITemplateTools::MakeSprite(frame.content, "BossWarning", "boss_warning", 600, 90)->gameObject();
    banner->m_objBossWarning->transform().SetLocalPosition({0, 50, 0});
    banner->m_labelBossName = UITemplateTools::MakeLabel(frame.content, "BossName", 1000, 60);
    banner->m_labelBossName->transform().SetLocalPosition({0, -50, 0});
    banner->m_labelBossName->fontSize = 40;
  });
}
