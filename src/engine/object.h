// Scene objects: GameObject with its Transform and components, Component with its lifecycle, and Ref<T>,
// the weak reference that reads as null as soon as its object is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// Shared between an object and the Refs to it; outlives the object while Refs remain. Main thread only,
// so the count is not atomic.
struct LifeBlock {
  uint32_t refs = 1;
  bool alive = true;
};

// Base of everything a Ref can point at. The alive flag lives in the object; the life block is made for the
// first Ref only.
class Object {
 public:
  Object() = default;
  virtual ~Object() {
    if (m_life) {
      m_life->alive = false;
      Release(m_life);
    }
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  bool alive() const { return m_alive; }

 protected:
  void Kill() {
    m_alive = false;
    if (m_life) m_life->alive = false;
  }

 private:
  template <class T> friend class Ref;
  static void Release(LifeBlock* b) {
    if (--b->refs == 0) delete b;
  }
  LifeBlock* Life() const {
    if (!m_life) {
      m_life = new LifeBlock;
      m_life->alive = m_alive;
    }
    return m_life;
  }
  bool m_alive = true;
  mutable LifeBlock* m_life = nullptr;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : m_ptr(p) {
    if (p) {
      m_life = static_cast<const Object*>(p)->Life();
      ++m_life->refs;
    }
  }
  Ref(const Ref& o) : m_ptr(o.m_ptr), m_life(o.m_life) {
    if (m_life) ++m_life->refs;
  }
  Ref(Ref&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)), m_life(std::exchange(o.m_life, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : m_ptr(o.m_ptr), m_life(o.m_life) {
    if (m_life) ++m_life->refs;
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(m_ptr, o.m_ptr);
    std::swap(m_life, o.m_life);
    return *this;
  }
  ~Ref() {
    if (m_life) Object::Release(m_life);
  }

  explicit operator bool() const { return m_ptr && m_life->alive; }
  // Null once the object is destroyed.
  T* get() const { return (m_ptr && m_life->alive) ? m_ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  void reset() { *this = Ref(); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  template <class U> friend class Ref;
  T* m_ptr = nullptr;
  LifeBlock* m_life = nullptr;
};

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *m_gameObject; }
  Transform& transform() const;
  Engine& engine() const;

  // Disabling a component stops its Update and calls OnDisable; its routines go on.
  bool enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Runs the routine at once up to its first suspension. Refused (logged, empty handle) on an inactive object.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  size_t runningRoutineCount() const;

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* m_gameObject = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_enableCalled = false;  // OnEnable ran more recently than OnDisable
  bool m_destroyCalled = false;  // OnDestroy has run (it runs once, however it was destroyed)
  bool m_hasUpdate = true;
  std::vector<RoutineState*> m_routines;
};

class Transform final : public Component {
 public:
  Transform* parent() const { return m_parent; }
  // Keeps the world position when worldPositionStays (rotation and scale are kept local).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return m_children.size(); }
  Transform* GetChild(size_t i) const { return m_children[i]; }
  const std::vector<Transform*>& children() const { return m_children; }
  // Direct child by name, or a '/'-separated path of names.
  Transform* Find(std::string_view path) const;
  Transform* root();
  void SetAsLastSibling();
  void SetAsFirstSibling();
  size_t GetSiblingIndex() const;

  Vector3 localPosition() const { return m_localPosition; }
  void SetLocalPosition(Vector3 p) { m_localPosition = p; }
  Quaternion localRotation() const { return m_localRotation; }
  void SetLocalRotation(Quaternion q) { m_localRotation = q; }
  Vector3 localScale() const { return m_localScale; }
  void SetLocalScale(Vector3 s) { m_localScale = s; }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 lossyScale() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

 private:
  friend class GameObject;
  friend class Engine;
  void Detach();
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;
  Vector3 m_localPosition;
  Quaternion m_localRotation;
  Vector3 m_localScale = Vector3::one();
};

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  Transform& transform() const { return *m_transform; }
  Engine& engine() const { return *m_engine; }

  void SetActive(bool active);
  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const { return m_activeInHierarchy; }
  int layer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }
  // Being destroyed: its Refs are already null.
  bool destroyed() const { return !alive(); }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* p = c.get();
    // Components that do not override Update stay out of the per-frame list (an override must be public
    // for this check to see it).
    p->m_hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    Attach(std::move(c));
    return p;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : m_components)
      if (c->alive())
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components)
      if (c->alive())
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  // This object first, then its children depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (Transform* t : m_transform->children())
      if (auto* p = t->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (auto* p : GetComponents<T>()) out.push_back(p);
    for (Transform* t : m_transform->children()) t->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = m_transform; t; t = t->parent())
      if (auto* p = t->gameObject().GetComponent<T>()) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  GameObject(Engine& engine, std::string name);
  void Attach(std::unique_ptr<Component> c);
  // Sets the active state of the object and of those below it from the parent's, then tells each changed
  // object's components, in tree order: a component woken or enabled sees the hierarchy as it now is.
  void RefreshHierarchy(bool parentActive);
  void MarkHierarchy(bool parentActive, std::vector<std::pair<GameObject*, bool>>& changed);
  void NotifyComponents(bool active);
  void MarkDestroyed();

  Engine* m_engine;
  std::string m_name;
  Transform* m_transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_components;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  bool m_kept = false;  // survives scene loads (set on roots)
  bool m_deleting = false;
  int m_layer = 0;
};

}  // namespace engine
