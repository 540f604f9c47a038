/*
 * Maps points between world, viewport and screen space. World-to-screen and screen-to-world chain
 * two steps through the viewport: one applies the camera's pose and view size, the other its
 * rectangle and the target's pixels. The size is read from the render texture or the screen at
 * each call, so a resize shows in the next conversion.
 */
#include "engine/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

void Camera::TargetSize(float& w, float& h) const {
  if (targetTexture) {
    w = static_cast<float>(targetTexture->width());
    h = static_cast<float>(targetTexture->height());
  } else {
    Screen& s = engine().platform().screen;
    w = static_cast<float>(s.width());
    h = static_cast<float>(s.height());
  }
}

float Camera::pixelWidth() const {
  float w, h;
  TargetSize(w, h);
  return w * rect.z;
}

float Camera::pixelHeight() const {
  float w, h;
  TargetSize(w, h);
  return h * rect.w;
}

float Camera::aspect() const {
  float h = pixelHeight();
  // A height of 0 yields 1 rather than a division by zero.
  return h > 0 ? pixelWidth() / h : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  Vector3 local = t.rotation().Inverse() * (world - t.position());
  float halfH, halfW;
  if (orthographic) {
    halfH = orthographicSize;
  } else {
    // At the camera's own plane the perspective view has no height, so the viewport centre stands
    // in.
    if (local.z == 0) return {0.5f, 0.5f, 0};
    // Pi / 360 halves the angle and turns it into radians: 60 degrees at distance 10 gives 10 *
    // tan(30 degrees) = 5.77. Behind the camera the half sizes are negative, which mirrors x and
    // y.
    halfH = local.z * static_cast<float>(std::tan(static_cast<double>(fieldOfView) * 3.14159265358979323846 / 360.0));
  }
  halfW = halfH * aspect();
  if (halfH == 0 || halfW == 0) return {0.5f, 0.5f, local.z};
  return {local.x / (2 * halfW) + 0.5f, local.y / (2 * halfH) + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  float halfH = orthographic
                    ? orthographicSize
                    : v.z * static_cast<float>(std::tan(static_cast<double>(fieldOfView) * 3.14159265358979323846 / 360.0));
  float halfW = halfH * aspect();
  Vector3 local{(v.x - 0.5f) * 2 * halfW, (v.y - 0.5f) * 2 * halfH, v.z};
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  float w, h;
  TargetSize(w, h);
  // With rect {0.5, 0, 0.5, 1} on a target 800 pixels wide, x 0.5 gives (0.5 + 0.25) * 800 = 600.
  return {(rect.x + v.x * rect.z) * w, (rect.y + v.y * rect.w) * h, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  float w, h;
  TargetSize(w, h);
  float pw = w * rect.z, ph = h * rect.w;
  return {pw > 0 ? (s.x - rect.x * w) / pw : 0, ph > 0 ? (s.y - rect.y * h) / ph : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

std::vector<Camera*> Camera::AllCameras(const Engine& engine) {
  std::vector<Camera*> out;
  for (Camera* c : engine.FindObjectsOfType<Camera>())
    if (c->enabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

}  // namespace engine
