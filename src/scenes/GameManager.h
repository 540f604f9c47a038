// The controller of the scene "Game": when the scene is created it frees what the title left behind, makes
// sure the shared services are ready and creates the one game mode, which runs the stages from then on.
// Its fields are set by the scene builder before the object wakes.
#pragma once

#include <vector>

#include "battle/AdventureMode.h"
#include "engine/camera.h"
#include "engine/engine.h"

class BonelEffect;
class UIGameManager;

class GameManager : public engine::Component {
 public:
  // Set in the scene.
  CameraManager* m_CameraManager = nullptr;
  BackgroundManager* m_BackgroundManager = nullptr;
  UIGameManager* m_UIGameManager = nullptr;
  engine::Camera* m_GameCamera = nullptr;
  BonelEffect* m_FeverEffect = nullptr;
  engine::GameObject* m_objRebirth = nullptr;
  BonelEffect* m_RebirthEffect = nullptr;
  engine::Transform* m_tranUnit = nullptr;
  std::vector<engine::Ref<engine::Transform>> m_tranBossPos;
  // Made at creation.
  GameMode* m_curGameMode = nullptr;

  // The bootstrap, in order: free the title's leftovers, options, popup templates, tuning values, the
  // player state's runtime lists, the hub, the game mode, the camera size.
  void Awake() override;
  void CreateGameMode(GaemoModeType mode);
  void OnGameCameraZoomInOut(float size);
};
