// The background camera of a scene's UI: keeps the application running in the background and the screen
// awake, clears the whole screen to black below every other camera, and sits under the UI root.
#pragma once

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/widgets.h"

class UIResolutionManager : public engine::Component {
 public:
  engine::Camera* getCamera = nullptr;    // the camera on the same object, taken at creation
  engine::UIRoot* m_uiRoot = nullptr;     // set by the template, else the first UI root

  // Creation step: becomes the instance, takes the camera, Init.
  void Awake() override;
  void OnDestroy() override;
  void Init();

  static UIResolutionManager* GetInstance() { return s_Instance.get(); }
  // The instance, else the scene's manager (Init again), else a new object "UIResolutionManager".
  static void Create();
  // Init of the instance, when there is one.
  static void Reset();

 private:
  static inline engine::Ref<UIResolutionManager> s_Instance;
};
