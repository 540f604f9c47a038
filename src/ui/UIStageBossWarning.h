// The boss warning (popup 3): names the boss; once its opening has ended it waits 1 s of game time, zooms
// the game camera from its current orthographic size to "InGameCameraMin" over 1 s of real time, closes,
// and reports the boss row from its closing step. The camera stays zoomed: the hub returns it when the
// boss fight ends. Not pausable, so it is never the top popup and the back key goes past it.
//
//   auto* warning = PopUpManager::Instance()->OpenPopUpUI<UIStageBossWarning>(UI_STAGE_BOSS);
//   warning->SetEvent([this](const rtDataMonster* boss) { OnPhase_BossSpawn(boss); });
//   warning->SetInfo(dataBoss, cameraManager->GetCamera());
#pragma once

#include <functional>

#include "core/Fader.h"
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIPopUp.h"

class rtDataMonster;

class UIStageBossWarning : public UIPopUp {
 public:
  using BossSpawnEvent = std::function<void(const rtDataMonster*)>;

  // ---- Set by the template ----
  engine::Label* m_labelBossName = nullptr;
  engine::GameObject* m_objBossWarning = nullptr;

  const rtDataMonster* m_dataBoss = nullptr;
  engine::Ref<engine::Camera> m_cameraGame;
  Fader m_fader;  // the zoom

  UI_ID GetPopUIID() const override { return UI_STAGE_BOSS; }
  bool IsPausable() const override { return false; }
  void SetLocalize() override {}
  void OnDestroy() override;
  // Sound "boss_spawn", then the zoom after 1 s of game time.
  void OpenAnimationComplete() override;
  void CloseAnimationComplete() override;
  void Update() override;

  void SetEvent(BossSpawnEvent bossSpawnEvent) { OnBossSpawnEvent = std::move(bossSpawnEvent); }
  // Stops the zoom, keeps the boss row and the camera, and names the boss.
  void SetInfo(const rtDataMonster* dataMonster, engine::Camera* cameraGame);

  static void RegisterTemplate(engine::Resources& resources);

 private:
  engine::Routine StartZoom();

  BossSpawnEvent OnBossSpawnEvent;
};
