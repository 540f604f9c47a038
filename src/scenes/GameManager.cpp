/*
 * Boots the stage scene from Awake and hands the objects placed in the scene to the adventure
 * mode. The hub is initialised with the camera manager before CreateGameMode passes both on to the
 * mode.
 */
#include "scenes/GameManager.h"

#include "battle/BonelEffect.h"
#include "core/ResourceManager.h"
#include "engine/log.h"
#include "player/GlobalFunction.h"
#include "player/OptionManager.h"
#include "player/PlayerGameInfo.h"
#include "scenes/AndroidKeyManager.h"
#include "ui/UIGameManager.h"

void GameManager::Awake() {
  engine::CurrentEngine().platform().resources.UnloadUnusedAssets();
  OptionManager::InitOptionSetting();
  ResourceManager::Instance()->InitPopUpUI();
  // A failure is only logged, and the start goes on.
  if (!GlobalFunction::InitGlobalInfo()) engine::LogError("Game: the tuning values could not all be read");
  PlayerGameInfo::Instance()->Init(false);
  m_UIGameManager->Init(m_CameraManager);
  CreateGameMode(GMT_Adventure);
  OnGameCameraZoomInOut(GetKeyValueFloat("InGameCameraMax"));
}

void GameManager::CreateGameMode(GaemoModeType mode) {
  // Any other mode returns with m_curGameMode unchanged.
  if (mode != GMT_Adventure) return;
  m_curGameMode = gameObject().AddComponent<AdventureMode>();
  m_curGameMode->SetBackKeyEvent(&AndroidKeyManager::CheckKey, &AndroidKeyManager::MessageApplicationQuit);
  m_curGameMode->Create(m_CameraManager, m_BackgroundManager, m_UIGameManager, m_FeverEffect, m_tranUnit,
                        m_tranBossPos);
  m_curGameMode->m_objRebirthEffect = m_objRebirth;
  m_curGameMode->m_bonelRebirthEffect = m_RebirthEffect;
  // The mode already holds the rebirth object at this point; it starts hidden.
  if (m_objRebirth) m_objRebirth->SetActive(false);
}

void GameManager::OnGameCameraZoomInOut(float size) {
  // The size is half the visible height, so a larger value shows more of the stage.
  if (m_GameCamera) m_GameCamera->orthographicSize = size;
}
