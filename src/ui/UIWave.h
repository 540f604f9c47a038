// The wave bar of the stage HUD: it fills as the stage's monsters die (bosses and special items do not
// count), with an icon travelling along it from x -208 at empty to 166 at full; once the count is
// complete the bar fills to the end and later deaths are not counted.
//
//   UIWave* wave = UIWave::Create(hudRoot);   // object "Wave"
//   wave->Init(dataStage);                    // each stage start
//   wave->OnMonsterDead(unit);                // each unit death
#pragma once

#include <string_view>

#include "core/Fader.h"
#include "engine/widgets.h"
#include "ui/UIBase.h"

class rtDataStage;
class Unit;

class UIWave : public UIBase {
 public:
  static constexpr float cStartPosX = -208;
  static constexpr float cEndPosX = 166;
  static constexpr float kTweenTime = 0.2f;
  // The main tween's share of the bar and where it starts.
  static constexpr float kGageScale = 0.868f;
  static constexpr float kGageOffset = 0.02f;

  // ---- Set by the template ----
  engine::Sprite* m_spriteGage = nullptr;
  engine::Sprite* m_spriteIcon = nullptr;

  engine::Transform* m_tranIcon = nullptr;  // taken at creation
  Fader m_fader;
  Fader m_faderLast;
  float m_fMonsterFullCount = 0;
  float m_fMonsterCount = 0;

  void Awake() override;
  // Empty bar and counts; the full count is every monster of the stage's wave groups.
  void Init(const rtDataStage* dataStage);
  void OnMonsterDead(Unit* unit);
  void SetIcon(std::string_view strName);
  // The icon's local x (y and z kept).
  void SetIconPosition(float fX);
  void Update() override;

  static UIWave* Create(engine::GameObject* parent);
  static void BuildTemplate(engine::GameObject& root);
};
