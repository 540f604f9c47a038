// The game scene's camera and background holders: the game camera with its two shake animations, and the
// four scrolling background layers of the stage's theme.
#pragma once

#include <array>

#include "core/BackgroundEffect.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/transform_animation.h"

class rtDataThema;

class CameraManager : public engine::Component {
 public:
  // Plays the camera's and the background's shake from the start (a running shake restarts).
  void OnShakeAni();
  engine::Camera* GetCamera() const { return m_Camera.get(); }

  // Set in the scene.
  engine::Ref<engine::Camera> m_Camera;
  engine::Ref<engine::TransformAnimation> m_aniCameraEffect;
  engine::Ref<engine::TransformAnimation> m_aniBackgroundEffect;
};

class BackgroundManager : public engine::Component {
 public:
  // Layer k shows the theme's k-th layer texture (an empty name leaves it without one).
  void SetInfo(const rtDataThema* dataThema);
  // A paused layer does not scroll.
  void OnPause(bool bPause);
  BackgroundEffect* GetLayer(size_t i) const { return i < m_Background.size() ? m_Background[i].get() : nullptr; }

  // Set in the scene: m_Background1 to m_Background4.
  std::array<engine::Ref<BackgroundEffect>, 4> m_Background;
};
