// Base of the managers that exist once per process and outlive scene loads. A manager is a component on
// an object of its own, reached through Instance(), which finds or creates it on first use.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/engine.h"

// The type's name as the runtime prints it ("AudioManager" for a class in the global namespace).
template <class T>
const std::string& KilnTypeName() {
  static const std::string name = [] {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                             std::free);
    return std::string(status == 0 && d ? d.get() : typeid(T).name());
  }();
  return name;
}

template <class T>
class KilnSingleton : public engine::Component {
 public:
  // The one instance: created on first use (before quit), none when no engine runs.
  static T* Instance();
  // The stored instance exists and has not been destroyed. Never creates.
  static bool IsInited() { return static_cast<bool>(s_instance); }
  bool IsApplicationIsQuitting() const { return QuittingNow(); }

 protected:
  virtual void OnDestroyed() {}
  // Managers that override this call the base.
  void OnApplicationQuit() override {
    if (engine::Engine* e = engine::Engine::Current()) s_quitGeneration = e->generation();
  }

 private:
  // The quit flag belongs to the engine that quit; a new engine (a test) starts without it.
  static bool QuittingNow() {
    engine::Engine* e = engine::Engine::Current();
    return e && s_quitGeneration == e->generation();
  }

  static inline engine::Ref<T> s_instance;
  static inline std::recursive_mutex s_lock;
  static inline uint64_t s_quitGeneration = 0;
};

template <class T>
T* KilnSingleton<T>::Instance() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  if (QuittingNow()) {
    e->log().Warning("[Singleton] Instance '" + KilnTypeName<T>() +
                     "' already destroyed on application quit. Won't create again - returning null.");
    return s_instance.get();
  }
  std::lock_guard lock(s_lock);
  if (s_instance) return s_instance.get();
  auto found = e->FindObjectsOfType<T>();
  s_instance = found.empty() ? nullptr : found.front();
  if (found.size() > 1) {
    e->log().Error(
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
        "scene might fix it.");
    return s_instance.get();
  }
  if (!s_instance) {
    // Built inactive so that the instance is stored before its Awake runs.
    engine::GameObject* go = e->Create("(singleton) " + KilnTypeName<T>());
    go->SetActive(false);
    s_instance = go->AddComponent<T>();
    e->DontDestroyOnLoad(go);
    go->SetActive(true);
  } else {
    e->DontDestroyOnLoad(&s_instance->gameObject());
    e->log().Info("[Singleton] Using instance already created: " + s_instance->gameObject().name());
  }
  return s_instance.get();
}
