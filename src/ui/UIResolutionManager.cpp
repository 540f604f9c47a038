/*
 * Prepares a camera that draws no objects and only paints the screen black, and hangs it under the
 * UI root. Awake, Create and Reset all lead to Init, which can run repeatedly because it assigns
 * the same settings each time. They share s_Instance, which Awake or Create fills and OnDestroy
 * clears.
 */
#include "ui/UIResolutionManager.h"

#include "core/TremicFunction.h"
#include "engine/engine.h"
#include "ui/PimTools.h"

void UIResolutionManager::Awake() {
  s_Instance = this;
  getCamera = gameObject().GetComponent<engine::Camera>();
  Init();
}

void UIResolutionManager::OnDestroy() {
  // A manager that has already been replaced must not clear its successor's registration.
  if (s_Instance.get() == this) s_Instance = nullptr;
}

void UIResolutionManager::Init() {
  engine::Screen& screen = engine().platform().screen;
  screen.SetRunInBackground(true);
  TremicFunction::SetSleepTimeOut(-1);
  PimTools::ChangeLayers(&gameObject(), "UI");
  if (getCamera) {
    getCamera->clearFlags = engine::CameraClearFlags::SolidColor;
    getCamera->backgroundColor = engine::Color(0, 0, 0, 1);
    getCamera->cullingMask = 0;
    getCamera->orthographic = true;
    getCamera->orthographicSize = 1;
    getCamera->nearClipPlane = -0.1f;
    // The mask of 0 selects no layer, so the clear colour is all this camera contributes; the low
    // depth puts it before cameras of higher depth.
    getCamera->farClipPlane = 0.1f;
    getCamera->depth = -100;
  }
  // A root set by the template, or found by an earlier Init, is kept.
  if (!m_uiRoot) {
    std::vector<engine::UIRoot*> roots = engine::UIRoot::List(engine());
    if (!roots.empty()) m_uiRoot = roots.front();
  }
  if (m_uiRoot) {
    transform().SetParent(&m_uiRoot->transform(), false);
    // Reset after the parent changes, so the object sits at the root's origin with unit scale
    // whatever it had before.
    transform().SetLocalPosition(engine::Vector3::zero());
    transform().SetLocalScale(engine::Vector3::one());
  }
}

void UIResolutionManager::Create() {
  if (s_Instance) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  if (UIResolutionManager* found = e->FindObjectOfType<UIResolutionManager>()) {
    s_Instance = found;
    found->Init();
    return;
  }
  engine::GameObject* go = e->Create("UIResolutionManager");
  go->transform().SetLocalPosition(engine::Vector3::zero());
  go->AddComponent<UIResolutionManager>();
}

void UIResolutionManager::Reset() {
  if (UIResolutionManager* m = s_Instance.get()) m->Init();
}
