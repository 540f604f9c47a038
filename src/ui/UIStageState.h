// The stage progress strip of the stage HUD: four badges on a wheel of radius 98, the stage before, the
// current one at the bottom (180 degrees, in colour) and the two after it. Each move to the next stage
// turns the wheel by 45 degrees; the badge that reaches 90 comes back at 270 with its number raised by 4.
// Tapping the current badge runs the time-warp callback.
//
//   UIStageState* strip = UIStageState::Create(hudRoot);   // object "StageState"
//   strip->SetEvent(timeWarpEvent);                         // for the badges made from now on
//   strip->SetInfo(nStage);                                 // stage start, after a rebirth or time warp
//   strip->OnChangeStage(nNextStage);                       // each move to the next stage
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/Fader.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIBase.h"

class UIStageStateItem : public UIBase {
 public:
  static constexpr float kRadius = 98;
  static constexpr float kMoveTime = 0.2f;
  static constexpr float kOtherScale = 0.8f;

  // ---- Set by the template ----
  engine::Sprite* m_spriteThemeIcon = nullptr;
  engine::Label* m_labelLevel = nullptr;

  int m_nStageLevel = 0;
  float m_fCurAngle = 0;
  engine::Vector3 m_vCalAngle{1, 1, 0};  // the tilts, then the angle
  Fader m_fader;        // angle
  Fader m_faderScale;   // scale
  Fader m_faderChange;
  bool m_bCurStage = false;
  std::function<void()> OnTimeWarpEvent;

  void SetEvent(std::function<void()> timeWarpEvent) { OnTimeWarpEvent = std::move(timeWarpEvent); }
  // strIcon + "_Color" for the current stage, + "_Mono" otherwise.
  void SetThemeIcon(std::string_view strIcon, bool bCurStage);
  void SetStageLevel(int nLevel);
  // Places the badge on the wheel at that angle.
  void SetAngle(float fAngle);
  // Turns by -fAddAngle over 0.2 s and grows or shrinks for whether nNextStage is its stage.
  void OnMove(int nNextStage, float fAddAngle);
  // Runs the time-warp callback on the current badge only.
  void OnClick();
  // Stops both tweens where they are.
  void StopMove();
  void Update() override;

  // The theme icon name of the stage's theme; empty when the design data has no such stage.
  static std::string GetThemeIconName(int nLevel);
  static void BuildTemplate(engine::GameObject& root);

 private:
  // One step of the turn; at its end the badge at 90 degrees wraps and the icon is set for its stage.
  void StepAngle(float dt);
};

class UIStageState : public engine::Component {
 public:
  static constexpr int kItemCount = 4;
  static constexpr float kStepAngle = 45;

  engine::Transform* m_tran = nullptr;            // taken at creation
  const engine::Template* m_objPrefabs = nullptr;  // the badge template
  std::vector<UIStageStateItem*> m_listStageItem;  // in wheel order
  std::function<void()> OnTimeWarpEvent;

  void Awake() override { m_tran = &transform(); }
  void SetEvent(std::function<void()> timeWarpEvent) { OnTimeWarpEvent = std::move(timeWarpEvent); }
  // Lays the wheel out for the stage (badges made at the first call).
  void SetInfo(int nCurLevel);
  void OnChangeStage(int nNextLevel);

  static UIStageState* Create(engine::GameObject* parent);
  static void BuildTemplate(engine::GameObject& root);
};
