/*
 * Keeps the scene tree: transforms with their parents and coordinates, the active state that flows
 * down the tree, and the marking that ends an object's life. A change of activity or parent first
 * settles the flags of the subtree and only then runs component callbacks. Pending notifications
 * sit in one queue on the engine, which nested changes share as a stack. World positions and
 * rotations are not stored: each call works them out along the parent chain.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

// ---- Component ----

Component::~Component() {
  // The states may still be held elsewhere, so they are cut loose from this owner and marked
  // stopped. A routine that is running keeps its root, because its code is still executing.
  for (RoutineState* s : m_routines) {
    s->owner = nullptr;
    s->stopped = true;
    if (!s->running) s->root = Routine();
  }
}

Transform& Component::transform() const { return m_gameObject->transform(); }
Engine& Component::engine() const { return m_gameObject->engine(); }

bool Component::isActiveAndEnabled() const { return m_enabled && m_gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // On an inactive object only the flag changes; no callback runs.
  if (!alive() || !m_gameObject->activeInHierarchy()) return;
  if (enabled) engine().ActivateComponent(this);
  else if (m_enableCalled) {
    // OnDisable runs only when an OnEnable came before it. The flag is cleared first, so code
    // called from OnDisable already sees the new state.
    m_enableCalled = false;
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) { return engine().StartRoutine(*this, std::move(routine)); }

void Component::StopCoroutine(RoutineHandle handle) {
  for (RoutineState* s : m_routines)
    if (s->id == handle.id) {
      engine().StopRoutine(s);
      return;
    }
}

size_t Component::runningRoutineCount() const {
  size_t n = 0;
  for (RoutineState* s : m_routines) n += !(s->finished || s->stopped);
  return n;
}

void Component::StopAllCoroutines() {
  for (size_t i = 0; i < m_routines.size(); ++i) engine().StopRoutine(m_routines[i]);
}

// ---- Transform ----

void Transform::Detach() {
  if (!m_parent) return;
  auto& sib = m_parent->m_children;
  // Relies on a transform with a parent being listed in that parent's children; erasing end()
  // would be undefined.
  sib.erase(std::find(sib.begin(), sib.end(), this));
  m_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  // The walk starts at the new parent itself, so parenting a transform to itself is refused too. A
  // cycle would make every walk up the parents endless.
  for (Transform* t = parent; t; t = t->m_parent)
    if (t == this) {
      engine().log().Error("Transform.SetParent: '" + gameObject().name() + "' cannot become its own descendant");
      return;
    }
  // Read before detaching, since both values depend on the old parent.
  Vector3 world = position();
  Quaternion worldRot = rotation();
  Detach();
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
  if (worldPositionStays) {
    // The setters solve for local values under the new parent: with an unrotated, unscaled parent
    // at x 10, world x 12 becomes local 2. The local scale is left alone, so the world size may
    // change.
    SetPosition(world);
    SetRotation(worldRot);
  }
  // Comes last, so callbacks see the new parent and the final position. A root counts as having an
  // active parent.
  gameObject().RefreshHierarchy(!parent || parent->gameObject().activeInHierarchy());
}

// Takes one name per pass and the first living child that matches, without backtracking: if two
// children are called "a" and only the second has a "b", "a/b" gives null. An empty path gives
// null as well.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->m_children)
      if (c->gameObject().alive() && c->gameObject().name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t == this ? nullptr : const_cast<Transform*>(t);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return t;
}

void Transform::SetAsLastSibling() {
  if (!m_parent) return;
  auto& sib = m_parent->m_children;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  sib.push_back(this);
}

void Transform::SetAsFirstSibling() {
  if (!m_parent) return;
  auto& sib = m_parent->m_children;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  sib.insert(sib.begin(), this);
}

// Gives 0 for a first child and also for a root.
size_t Transform::GetSiblingIndex() const {
  if (!m_parent) return 0;
  auto& sib = m_parent->m_children;
  return static_cast<size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Scales, rotates, then moves, and repeats this up the chain. With local position x 5, scale 2 and
// no rotation, x 3 becomes 11.
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = m_localPosition + m_localRotation * Vector3::Scale(m_localScale, p);
  return m_parent ? m_parent->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, starting from the root: x 11 goes back to (11 - 5) / 2 =
// 3.
Vector3 Transform::InverseTransformPoint(Vector3 w) const {
  Vector3 p = m_parent ? m_parent->InverseTransformPoint(w) : w;
  p = m_localRotation.Inverse() * (p - m_localPosition);
  // A zero scale flattens its axis and has no inverse, so that axis gives 0 instead of an infinity
  // or NaN.
  auto div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
  return {div(p.x, m_localScale.x), div(p.y, m_localScale.y), div(p.z, m_localScale.z)};
}

Vector3 Transform::position() const { return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition; }

void Transform::SetPosition(Vector3 world) {
  m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const { return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation; }

void Transform::SetRotation(Quaternion world) {
  // World rotation is parent times local, so the parent's inverse must stand on the left.
  m_localRotation = m_parent ? m_parent->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
  return m_parent ? Vector3::Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
}

// ---- GameObject ----

GameObject::GameObject(Engine& engine, std::string name) : m_engine(&engine), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* p = c.get();
  p->m_gameObject = this;
  m_components.push_back(std::move(c));
  m_engine->Register(p);
  if (m_activeInHierarchy && alive()) m_engine->ActivateComponent(p);
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  Transform* parent = m_transform->parent();
  RefreshHierarchy(!parent || parent->gameObject().activeInHierarchy());
}

void GameObject::RefreshHierarchy(bool parentActive) {
  std::vector<std::pair<GameObject*, bool>>& queue = m_engine->m_activationQueue;
  // Entries below this index belong to outer calls still in progress and must stay.
  const size_t first = queue.size();
  MarkHierarchy(parentActive, queue);
  // Index loop: a callback's own change stacks above this one's objects and takes them off before it ends.
  for (size_t i = first; i < queue.size(); ++i) queue[i].first->NotifyComponents(queue[i].second);
  queue.resize(first);
}

void GameObject::MarkHierarchy(bool parentActive, std::vector<std::pair<GameObject*, bool>>& changed) {
  bool now = parentActive && m_activeSelf;
  // The walk can stop at an unchanged object, because the state below depends only on this one and
  // on the children's own flags.
  if (now == m_activeInHierarchy || !alive()) return;
  m_activeInHierarchy = now;
  changed.emplace_back(this, now);
  for (Transform* child : m_transform->m_children) child->gameObject().MarkHierarchy(now, changed);
}

void GameObject::NotifyComponents(bool now) {
  // Index loop: a callback may add components.
  for (size_t i = 0; i < m_components.size(); ++i) {
    if (!alive() || m_activeInHierarchy != now) return;  // a callback changed it again, and has told them
    Component* c = m_components[i].get();
    if (!c->alive()) continue;
    if (now) m_engine->ActivateComponent(c);
    else m_engine->DeactivateComponent(c);
  }
}

void GameObject::MarkDestroyed() {
  if (!alive()) return;
  // Killed first, so a repeated call returns at once. Nothing is freed or detached here.
  Kill();
  for (auto& c : m_components) {
    c->StopAllCoroutines();
    c->Kill();
  }
  for (Transform* t : m_transform->children()) t->gameObject().MarkDestroyed();
}

}  // namespace engine
