#include "engine/input.h"

#include <algorithm>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/widgets.h"

namespace engine {

namespace {

// The handlers present when the event came; a handler may add or remove components.
template <class Fn>
void Send(GameObject* target, Fn&& fn) {
  if (!target || !target->alive() || !target->activeInHierarchy()) return;
  std::vector<Ref<Component>> receivers;
  for (auto& c : target->components())
    if (dynamic_cast<PointerHandler*>(c.get())) receivers.emplace_back(c.get());
  for (auto& r : receivers) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<PointerHandler*>(c));
  }
}

}  // namespace

void Pointer::Press(GameObject* target) {
  Send(target, [](PointerHandler& h) { h.OnPointerPress(true); });
}

void Pointer::Release(GameObject* target) {
  Send(target, [](PointerHandler& h) { h.OnPointerPress(false); });
}

void Pointer::Tap(GameObject* target) {
  Press(target);
  Release(target);
  Send(target, [](PointerHandler& h) { h.OnPointerClick(); });
}

void Pointer::DoubleTap(GameObject* target) {
  Tap(target);
  Tap(target);
  Send(target, [](PointerHandler& h) { h.OnPointerDoubleClick(); });
}

void Pointer::DragStart(GameObject* target) {
  Send(target, [](PointerHandler& h) { h.OnPointerDragStart(); });
}

void Pointer::DragMove(GameObject* target, Vector2 delta) {
  Send(target, [delta](PointerHandler& h) { h.OnPointerDrag(delta); });
}

void Pointer::DragEnd(GameObject* target) {
  Send(target, [](PointerHandler& h) { h.OnPointerDragEnd(); });
}

void Pointer::Drag(GameObject* target, Vector2 delta, int steps) {
  if (steps < 1) steps = 1;
  Press(target);
  DragStart(target);
  Vector2 step = delta / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) DragMove(target, step);
  DragEnd(target);
  Release(target);
}

GameObject* Pointer::HitTest(Engine& engine, Vector2 screenPoint) {
  std::vector<Camera*> cams = Camera::AllCameras(engine);
  std::vector<Widget*> widgets = engine.FindObjectsOfType<Widget>();
  for (auto it = cams.rbegin(); it != cams.rend(); ++it) {
    Camera* cam = *it;
    Widget* best = nullptr;
    for (Widget* w : widgets) {
      GameObject& go = w->gameObject();
      if (!w->enabled() || !cam->DrawsLayer(go.layer())) continue;
      bool handles = false;
      for (auto& c : go.components())
        if (c->alive() && c->enabled() && dynamic_cast<PointerHandler*>(c.get())) handles = true;
      if (!handles) continue;
      Vector3 corners[4];
      w->WorldCorners(corners);
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      bool inView = true;
      for (Vector3 c : corners) {
        Vector3 s = cam->WorldToScreenPoint(c);
        if (s.z < cam->nearClipPlane || s.z > cam->farClipPlane) inView = false;
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
      }
      if (!inView || screenPoint.x < x0 || screenPoint.x > x1 || screenPoint.y < y0 || screenPoint.y > y1) continue;
      // Clipping panels above the widget hide the parts outside their regions.
      Vector3 world = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, cam->WorldToScreenPoint(corners[0]).z});
      bool clipped = false;
      for (const Transform* t = &w->transform(); t && !clipped; t = t->parent())
        if (Panel* p = t->gameObject().GetComponent<Panel>()) clipped = !p->ClipContains(world);
      if (clipped) continue;
      if (!best || w->depth >= best->depth) best = w;
    }
    if (best) return &best->gameObject();
  }
  return nullptr;
}

bool Pointer::TapAt(Engine& engine, Vector2 screenPoint) {
  GameObject* hit = HitTest(engine, screenPoint);
  if (hit) Tap(hit);
  return hit != nullptr;
}

}  // namespace engine
