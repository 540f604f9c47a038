// A counter label that counts up smoothly to a new value (the HUD's gold and gem counters):
//
//   counter->Init(true, 0.3f);     // shortened amounts, 0.3 s per count-up
//   counter->SetInfo(gold);        // shown at once
//   counter->SetMaxCount(gold);    // counts up to a higher value; a lower one is shown at once
//
// Counting up, the label takes the change colour and plays its animation; it shows the truncated value on
// the way and its own colour again at the end. The count-up runs on the frame time.
#pragma once

#include <string>

#include "core/Fader.h"
#include "engine/object.h"
#include "engine/transform_animation.h"
#include "engine/widgets.h"

class UICountAnimation : public engine::Component {
 public:
  // ---- Set by the template (the label defaults to the one on this object) ----
  engine::Label* m_labelCount = nullptr;
  engine::TransformAnimation* m_animationCount = nullptr;
  engine::Color m_colorChange{1, 0.85f, 0.3f, 1};

  engine::Color m_colorOrg;
  double m_dCount = 0;        // counted from
  double m_dAddCount = 0;     // the change being counted
  double m_dTargetCount = 0;  // last asked for
  float m_fCountTime = 0.3f;
  bool m_bMeasureString = true;
  Fader m_faderCount;

  // Records the label's colour.
  void Awake() override;
  // Shows the current count (not truncated).
  void OnEnable() override;
  void Update() override;

  void Init(bool bMeasureString, float fCountTime);
  // Shows dCount at once; nothing left to count.
  void SetInfo(double dCount);
  // Counts up to dMaxCount from what is on display; a value at or below the count is shown at once.
  void SetMaxCount(double dMaxCount);
  // Counts a further dAddCount up.
  void SetAddCount(double dAddCount);

  bool IsCounting() const { return m_faderCount.IsDoing(); }

 private:
  std::string GetCountText(double dCount) const;
  void ShowCount(double dCount);
  void StartCount();
};
