// One endlessly scrolling background layer: its node moves left at a steady speed and jumps right by half
// its texture's width once it has passed x = -640.
#pragma once

#include <string_view>

#include "engine/engine.h"
#include "engine/widgets.h"

class BackgroundEffect : public engine::Component {
 public:
  static constexpr float kWrapX = -640;

  // The layer shows the texture of that name from the texture cache (none when missing).
  void SetInfo(std::string_view strTextName);
  void OnPause(bool bPause) { m_bPause = bPause; }
  void SetMoveSpeedOffset(float fOffset) { m_fMoveSpeedOffset = fOffset; }

  void Awake() override;
  void Update() override;

  // Set in the scene.
  engine::Transform* m_tranTex1 = nullptr;
  engine::UITexture* m_tex1 = nullptr;
  float m_fMoveSpeed = 0;

  float m_fMoveSpeedOffset = 0;
  int m_nWidthSize = 0;  // half the texture widget's width, taken at creation
  bool m_bPause = false;
};
