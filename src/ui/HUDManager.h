// Gauges and critical markers over monsters: UI widgets under the UI camera that follow a unit of the
// game camera's world. A monster shows its HP gauge from its first hit until the frame after it dies or
// leaves; a critical hit pops a marker above it for about 0.7 s. HUDManager makes the widgets from two
// templates, reuses freed ones and steps the active ones once per frame.
//
// A widget holds its unit through a handle of the unit's current life, so a pooled unit given back and
// lent again (even within one frame) is a different unit to it: its old gauge is freed, never moved over.
//
//   HUDManager* hud = HUDManager::Create(hudRoot);   // object "HUDManager", both templates set
//   hud->Init(gameCamera, uiCamera);                 // each stage set-up
//   hud->SetHpGage(monster, fHpRate);                // each HP change of a monster
//   hud->SetCritical(monster);                       // each critical hit on a monster
#pragma once

#include <vector>

#include "battle/Unit.h"
#include "core/Fader.h"
#include "data/CommDefine.h"
#include "engine/camera.h"
#include "engine/resources.h"
#include "engine/widgets.h"

enum HUD_TYPE : int { HUD_NONE = 0, HUD_GAGE = 1, HUD_CRITICAL = 2 };

class HUD : public engine::Component {
 public:
  virtual HUD_TYPE GetHUDType() const { return HUD_NONE; }
  virtual void Init(engine::Camera* gameCamera, engine::Camera* uiCamera);
  virtual void OnLanguageChangeMode() {}
  // The gauge's step: visibility, then freed when its unit is gone, dead or inactive, else it follows.
  virtual void OnUpdate();
  // Unit := none; the object shown or hidden.
  virtual void SetActive(bool bActive);

  void SetInfo(Unit* unit, engine::Vector3 vStartPos, bool bFollow);
  // Puts the widget where the UI camera sees the screen point at which the game camera sees the target,
  // snapped to whole UI units (z 0); returns that local position. Nothing moves without both cameras.
  engine::Vector3 CalcFollowPosition(engine::Transform* trans, engine::Vector3 vTargetPos);
  // Shown exactly when the follow point is in the game camera's view.
  void UpdateFollowVisible();
  // The top of the unit's circle.
  engine::Vector3 GetFollowUnitPosition() const;
  Unit* GetUnit() const { return m_Unit.get(); }
  bool IsActive() const { return m_bActive; }
  void DelForce();

  void SetWaitTime(float fTime) { m_fWaitTime = fTime; }
  float GetWaitTime() const { return m_fWaitTime; }
  // Lowers it by the frame time (not below 0); true once it is 0.
  bool UpdateWaitTime();

  UnitHandle m_Unit;
  engine::Ref<engine::Camera> m_GameCamera;
  engine::Ref<engine::Camera> m_UICamera;
  engine::Vector3 m_vStartPosition;
  engine::Transform* m_transform = nullptr;
  bool m_bFollow = true;
  bool m_bActive = false;
  float m_fWaitTime = 0;

 protected:
  // Alive and active in its current life.
  bool IsUnitLive() const;
  float FrameTime() const;
};

class HUDViewUnitGage : public HUD {
 public:
  // ---- Set by the template ----
  engine::Sprite* m_HpProgress = nullptr;    // the bar
  engine::Sprite* m_HpProgressBG = nullptr;  // the background; hiding it hides the gauge

  HUD_TYPE GetHUDType() const override { return HUD_GAGE; }
  // Width by the monster's size, full, background hidden.
  void SetInfo(CommDefine::MonsterType eType);
  using HUD::SetInfo;
  // Background shown, bar := rate.
  void SetHpGage(float fHpRate);

  static void BuildTemplate(engine::GameObject& root);
};

class HUDCritical : public HUD {
 public:
  static constexpr float kPopTime = 0.2f;
  static constexpr float kAutoCloseTime = 0.5f;
  static constexpr float kRise = 25;

  // ---- Set by the template ----
  engine::Transform* m_tranImg = nullptr;

  Fader m_fader;      // scale
  Fader m_faderMove;  // rise
  float m_fAutoCloseTime = 0;
  engine::Vector3 m_vMove;
  bool m_bStart = false;

  HUD_TYPE GetHUDType() const override { return HUD_CRITICAL; }
  // Pops in and rises over 0.2 s, stands for 0.5 s, then frees itself.
  void OnUpdate() override;
  // Starts the pop.
  void SetInfo();
  using HUD::SetInfo;

  static void BuildTemplate(engine::GameObject& root);
};

class HUDManager : public engine::Component {
 public:
  std::vector<HUD*> m_listText;        // active
  std::vector<HUD*> m_listUnusedText;  // free
  std::vector<HUDViewUnitGage*> m_listUnitGage;
  std::vector<HUDCritical*> m_listCritical;
  const engine::Template* m_HpGagePrefabs = nullptr;
  const engine::Template* m_CriticalPrefabs = nullptr;
  engine::Ref<engine::Camera> m_GameCamera;
  engine::Ref<engine::Camera> m_UICamera;

  // Keeps the cameras (every widget made gets them) and frees every gauge.
  void Init(engine::Camera* gameCamera, engine::Camera* uiCamera);
  // The monster's gauge shows the rate; its first call takes a gauge for it. Nothing for no unit.
  void SetHpGage(Unit* unit, float fHpRate);
  // A new marker over the monster.
  void SetCritical(Unit* unit);
  void AddUnitGage(Unit* /*unit*/, HUD_TYPE /*eGageType*/) {}
  // A free widget of the type, else a new copy of its template; none for another type or no template.
  HUD* CreateText(Unit* unit, HUD_TYPE eHudType);
  // From the last active widget to the first: its step; a widget no longer active is hidden and freed.
  void UpdateText();
  void OnLanguageChangeMode();
  void Update() override { UpdateText(); }

  static HUDManager* Create(engine::GameObject* parent);
  static void BuildTemplate(engine::GameObject& root);

 private:
  HUD* MakeText(HUD_TYPE eHudType);
};
