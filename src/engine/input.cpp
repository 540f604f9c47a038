/*
 * Turns screen points into pointer events and delivers them to the PointerHandler components of
 * game objects. The static senders address a given object directly, while HitTestAt finds the one
 * under a point by walking cameras and draw items from the top down. PointerRouter joins the two:
 * Down captures the object it hits, later moves and the release go to that object wherever the
 * pointer is, and Finish decides about clicks. Handlers may call back into the router, so its
 * entries are looked up again or copied around sends.
 */
#include "engine/input.h"

#include <algorithm>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/widgets.h"

namespace engine {

namespace {

bool HasHandler(const GameObject& go) {
  for (auto& c : go.components())
    if (c->alive() && c->enabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
  return false;
}

// The handlers present when the event came; a handler may add or remove components.
template <class Fn>
void Send(GameObject* target, Fn&& fn) {
  if (!target || !target->alive() || !target->activeInHierarchy()) return;
  // Disabled handlers are collected too, and the state is tested just before each call; one that
  // an earlier handler switches on or off is treated by its new state.
  std::vector<Ref<Component>> receivers;
  for (auto& c : target->components())
    if (dynamic_cast<PointerHandler*>(c.get())) receivers.emplace_back(c.get());
  for (auto& r : receivers) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<PointerHandler*>(c));
  }
}

// The topmost camera that draws the object's layer.
Camera* CameraFor(const GameObject& go) {
  std::vector<Camera*> cams = Camera::AllCameras(go.engine());
  for (auto it = cams.rbegin(); it != cams.rend(); ++it)
    if ((*it)->DrawsLayer(go.layer())) return *it;
  return nullptr;
}

// UI units per screen pixel under the object's root; 1 outside any root.
float UnitsPerPixel(const GameObject* go) {
  const UIRoot* root = go ? go->GetComponentInParent<UIRoot>() : nullptr;
  return root ? root->pixelSizeAdjustment() : 1.0f;
}

}  // namespace

// ---- Pointer ----

PointerEvent Pointer::At(GameObject* target, int pointerId) {
  return At(target, target ? target->transform().position() : Vector3::zero(), pointerId);
}

// Without a target or a camera drawing its layer, camera stays null and screenPosition keeps its
// default.
PointerEvent Pointer::At(GameObject* target, Vector3 world, int pointerId) {
  PointerEvent e;
  e.pointerId = pointerId;
  e.worldPosition = world;
  e.camera = target ? CameraFor(*target) : nullptr;
  if (e.camera) {
    Vector3 s = e.camera->WorldToScreenPoint(world);
    e.screenPosition = {s.x, s.y};
  }
  return e;
}

void Pointer::Press(GameObject* target) { Press(target, At(target)); }

void Pointer::Press(GameObject* target, const PointerEvent& e) {
  Send(target, [&e](PointerHandler& h) { h.OnPointerPress(e, true); });
}

void Pointer::Release(GameObject* target) { Release(target, At(target)); }

void Pointer::Release(GameObject* target, const PointerEvent& e) {
  Send(target, [&e](PointerHandler& h) { h.OnPointerPress(e, false); });
}

void Pointer::Click(GameObject* target, const PointerEvent& e) {
  Send(target, [&e](PointerHandler& h) { h.OnPointerClick(e); });
}

void Pointer::DoubleClick(GameObject* target, const PointerEvent& e) {
  Send(target, [&e](PointerHandler& h) { h.OnPointerDoubleClick(e); });
}

// One event serves all three sends, so they report the same position even if a handler moves the
// object. No hit test is made.
void Pointer::Tap(GameObject* target) {
  PointerEvent e = At(target);
  Press(target, e);
  Release(target, e);
  Click(target, e);
}

// Same order as two quick clicks through the router: the second click is sent before the double
// click.
void Pointer::DoubleTap(GameObject* target) {
  Tap(target);
  Tap(target);
  DoubleClick(target, At(target));
}

void Pointer::DragStart(GameObject* target) { DragStart(target, At(target)); }

void Pointer::DragStart(GameObject* target, const PointerEvent& e) {
  Send(target, [&e](PointerHandler& h) { h.OnPointerDragStart(e); });
}

// Takes delta in UI units and derives the pixels from it: at 2 units per pixel, a delta of 10
// gives a screenDelta of 5.
void Pointer::DragMove(GameObject* target, Vector2 delta) {
  PointerEvent e = At(target);
  e.delta = delta;
  float perPixel = UnitsPerPixel(target);
  e.screenDelta = perPixel > 0 ? delta / perPixel : delta;
  DragMove(target, e);
}

void Pointer::DragMove(GameObject* target, const PointerEvent& e) {
  Send(target, [&e](PointerHandler& h) { h.OnPointerDrag(e); });
}

void Pointer::DragEnd(GameObject* target) { DragEnd(target, At(target)); }

void Pointer::DragEnd(GameObject* target, const PointerEvent& e) {
  Send(target, [&e](PointerHandler& h) { h.OnPointerDragEnd(e); });
}

// Splits delta evenly: (30, 0) in 3 steps sends three moves of (10, 0). A step count below 1
// becomes 1, which also avoids dividing by zero. No click follows, as with a routed drag.
void Pointer::Drag(GameObject* target, Vector2 delta, int steps) {
  if (steps < 1) steps = 1;
  Press(target);
  DragStart(target);
  Vector2 step = delta / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) DragMove(target, step);
  DragEnd(target);
  Release(target);
}

PointerHit Pointer::HitTestAt(Engine& engine, Vector2 screenPoint) {
  std::vector<Camera*> cams = RenderWalk::CamerasInDrawOrder(engine);
  std::vector<DrawItem> items;
  for (auto it = cams.rbegin(); it != cams.rend(); ++it) {
    Camera* cam = *it;
    if (cam->targetTexture) continue;  // draws into a texture, not onto the screen
    items.clear();
    RenderWalk::Collect(engine, *cam, items);
    for (auto i = items.rbegin(); i != items.rend(); ++i) {
      if (!dynamic_cast<const Widget*>(i->source) || !i->screenRect.Contains(screenPoint)) continue;
      if (i->clipped && !i->clipRect.Contains(screenPoint)) continue;
      GameObject& go = i->source->gameObject();
      // An object without an enabled handler lets the point through to whatever lies beneath it.
      if (!HasHandler(go)) continue;
      Vector3 s = cam->WorldToScreenPoint(go.transform().position());
      // The screen point is projected back at the depth of the object's own position, so the world
      // point lies level with the object.
      return {&go, cam, cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, s.z})};
    }
    // Tested only after the camera's own items, so it shields the cameras below without hiding its
    // own widgets.
    if (cam->blocksPointers && RenderWalk::ViewOf(*cam).viewport.Contains(screenPoint)) return {};
  }
  return {};
}

GameObject* Pointer::HitTest(Engine& engine, Vector2 screenPoint) { return HitTestAt(engine, screenPoint).object; }

// The router lives for this call only, so two quick calls give two clicks and no double click.
// True means an object took the press, even if no click followed.
bool Pointer::TapAt(Engine& engine, Vector2 screenPoint) {
  PointerRouter router(engine);
  if (!router.Down(0, screenPoint)) return false;
  router.Up(0, screenPoint);
  return true;
}

// ---- PointerRouter ----

const PointerRouter::Down_* PointerRouter::Find(int id) const {
  // The result points into m_down and is valid only until an entry is added or removed, which a
  // handler can cause.
  for (const Down_& d : m_down)
    if (d.id == id) return &d;
  return nullptr;
}

PointerRouter::Down_* PointerRouter::Find(int id) { return const_cast<Down_*>(std::as_const(*this).Find(id)); }

GameObject* PointerRouter::PressedObject(int id) const {
  const Down_* d = Find(id);
  return d ? d->target.get() : nullptr;
}

PointerEvent PointerRouter::EventFor(const Down_& d, Vector2 screen) const {
  PointerEvent e;
  e.pointerId = d.id;
  e.screenPosition = screen;
  e.camera = d.camera.get();
  GameObject* go = d.target.get();
  // If the camera or the object is gone, worldPosition keeps its default.
  if (e.camera && go) {
    float z = e.camera->WorldToScreenPoint(go->transform().position()).z;
    e.worldPosition = e.camera->ScreenToWorldPoint({screen.x, screen.y, z});
  }
  return e;
}

GameObject* PointerRouter::Down(int id, Vector2 screen) {
  // A second press with a held id first ends the old one, with a release but no click.
  if (IsDown(id)) Cancel(id);
  PointerHit hit = Pointer::HitTestAt(*m_engine, screen);
  if (!hit.object) return nullptr;
  // Stored before the press is sent, so a handler can already query or cancel this pointer.
  m_down.push_back({id, hit.object, hit.camera, screen, screen, false});
  Pointer::Press(hit.object, EventFor(m_down.back(), screen));
  return hit.object;
}

void PointerRouter::Move(int id, Vector2 screen) {
  Down_* d = Find(id);
  if (!d) return;
  if (!d->dragging) {
    // The distance must exceed the threshold: at a threshold of 10, a move of exactly 10 is still
    // a possible click. lastPosition stays at the press point until then.
    if (Vector2::Distance(screen, d->pressPosition) <= dragThreshold) return;
    d->dragging = true;
    Pointer::DragStart(d->target.get(), EventFor(*d, screen));
    if (!(d = Find(id))) return;  // a handler ended the pointer
  }
  PointerEvent e = EventFor(*d, screen);
  // The first drag move therefore covers the whole way from the press: pressed at (100, 100) and
  // moved to (112, 100), it reports (12, 0).
  e.screenDelta = screen - d->lastPosition;
  e.delta = e.screenDelta * UnitsPerPixel(d->target.get());
  // Updated before the send, because a handler may end the pointer and leave d dangling.
  d->lastPosition = screen;
  Pointer::DragMove(d->target.get(), e);
}

void PointerRouter::Up(int id, Vector2 screen) { Finish(id, screen, true); }

void PointerRouter::Cancel(int id) {
  if (const Down_* d = Find(id)) Finish(id, d->lastPosition, false);
}

// Finish removes each entry before calling handlers, so the front changes on every pass.
void PointerRouter::CancelAll() {
  while (!m_down.empty()) Cancel(m_down.front().id);
}

void PointerRouter::Finish(int id, Vector2 screen, bool click) {
  Down_* found = Find(id);
  if (!found) return;
  // Copied and erased before any send: a handler that cancels the same id finds nothing, so the
  // object gets one release.
  Down_ d = *found;
  m_down.erase(m_down.begin() + (found - m_down.data()));
  GameObject* go = d.target.get();
  PointerEvent e = EventFor(d, screen);
  if (d.dragging) Pointer::DragEnd(go, e);
  Pointer::Release(go, e);
  // The hit test runs after the release was delivered, so an object that its handler hid or moved
  // away gets no click, nor does one the pointer has left.
  if (!click || d.dragging || !go || Pointer::HitTest(*m_engine, screen) != go) return;
  Pointer::Click(go, e);
  // Unscaled time keeps the double-click window independent of the game's time scale.
  double now = m_engine->time().unscaledTime();
  if (m_lastClick.get() == go && now - m_lastClickTime <= doubleClickTime) {
    Pointer::DoubleClick(go, e);
    // Forgetting the click makes the next one start a new pair: of four quick clicks, the second
    // and fourth are double clicks, not the third.
    m_lastClick.reset();
    return;
  }
  m_lastClick = go;
  m_lastClickTime = now;
}

}  // namespace engine
