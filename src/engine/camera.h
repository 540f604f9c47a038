// Cameras: projection between world, viewport (0..1 over the camera's rectangle, z = distance along the
// view) and screen points (pixels, origin bottom-left).
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags : uint8_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 5;  // half the view's height in world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;  // drawn in increasing depth
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  int cullingMask = -1;      // bit per layer
  Vector4 rect{0, 0, 1, 1};  // x, y, width, height of the target, 0..1
  RenderTexture* targetTexture = nullptr;
  // The pointer hit test stops at this camera: a press inside its rectangle that none of its widgets
  // takes reaches no camera below it (a screen that waits for an answer holds the input).
  bool blocksPointers = false;

  // Size of the camera's part of its target (the render texture, else the screen), in pixels.
  float pixelWidth() const;
  float pixelHeight() const;
  float aspect() const;
  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1); }

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;

  // The enabled cameras on active objects, in increasing depth (creation order among equals).
  static std::vector<Camera*> AllCameras(const Engine& engine);

 private:
  void TargetSize(float& w, float& h) const;
};

}  // namespace engine
