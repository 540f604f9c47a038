// Base of the HUD's two skill buttons (the active-skill button and the main-weapon button): a short click
// effect that shows when the button is used and hides itself in the first frame after its animation ended.
#pragma once

#include "engine/object.h"
#include "engine/transform_animation.h"

class UISkillBase : public engine::Component {
 public:
  engine::TransformAnimation* m_aniClickEffect = nullptr;  // on the effect's own object

  // The effect starts hidden (a builder that sets the field after creation hides it itself).
  void Awake() override;
  // Hides the effect once its animation has ended.
  void Update() override;
  virtual void OnClick();

  bool IsClickEffectShown() const;

 protected:
  void PlayAttackEffect();
};
