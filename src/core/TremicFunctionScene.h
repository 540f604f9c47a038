// Scene-object and screen helpers of TremicFunction (TremicFunction.h derives from this class, so they are
// called as TremicFunction::CreateObject(...) and so on).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"

class TremicFunctionScene {
 public:
  // "Reset" below: local position (0, 0, 0), local scale (1, 1, 1), no local rotation.
  // A new empty object under the parent, reset.
  static engine::GameObject* CreateObject(engine::Transform* parent);
  // A copy of the template under the parent, reset whatever the template's own placement; none without a
  // template.
  static engine::GameObject* CreateObject(const engine::Template* prefbs, engine::Transform* parent);
  // Places the child under the parent and resets it.
  static void AttachParent(engine::Transform* parent, engine::Transform* child);

  // Depth-first searches of the descendants (a child, then its descendants, then the next child); an absent
  // parent gives nothing.
  static engine::Transform* FindChildTransform(engine::Transform* transParent, std::string_view strChildName);
  // The first whose lower-cased name contains the lower-cased text; an empty text matches nothing.
  static engine::Transform* FindChildTransformByIncludeName(engine::Transform* transParent,
                                                            std::string_view strChildIncludeName);
  // Appends every descendant whose lower-cased name contains the lower-cased text; true when any was added.
  static bool FindChildsTransformByIncludeName(engine::Transform* transParent, std::string_view strChildIncludeName,
                                               std::vector<engine::Transform*>& listChilds);
  // For every descendant named exactly strChildName: its descendants that contain strSubChildName, or, when
  // there are none, the descendant itself.
  static void FindChildsTransform(engine::Transform* transParent, std::string_view strChildName,
                                  std::string_view strSubChildName, std::vector<engine::Transform*>& listChilds);

  // Fits the rendering resolution to the target size, keeping the screen's full width or height and the
  // target's aspect ratio on a smaller screen.
  static void SetResolution(int nWidth, int nHeight);
  // The first UI root's design width or height, else the screen's pixel size.
  static float GetScreenWidth();
  static float GetScreenHeight();
  // The screen's sleep time-out; -1: never sleep.
  static void SetSleepTimeOut(int nTimeOut);
  static void PlayVibrate(int16_t /*sUsable*/) {}
  static void PlayVibrate(bool /*bUsable*/) {}
  // Where the UI camera sees the screen position at which the game camera sees the target, z = 0; zero
  // without both cameras.
  static engine::Vector3 CalcFollowPosition(const engine::Camera* gameCamera, const engine::Camera* uiCamera,
                                            engine::Vector3 vTargetPos);
};
