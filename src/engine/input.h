// Hardware keys, and pointer events delivered to scene objects.
//
// Tests send pointer events to an object (Pointer::Tap(button)). A windowed front end feeds the screen
// positions of its pointers (mouse, touches) to a PointerRouter, which finds the object under each press
// through the cameras (Pointer::HitTest) and sends it the same events, several pointers at once.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Camera;
class Engine;
class GameObject;

// Home, Escape (the back key) and Menu are the phone's keys; Left, Right and Fire are the keyboard's
// aim and trigger keys.
enum class KeyCode : uint8_t { Home, Escape, Menu, Left, Right, Fire };

class Input {
 public:
  virtual ~Input() = default;
  // The key is held in this frame (Escape is the back key).
  virtual bool GetKey(KeyCode key) const = 0;
};

class HeadlessInput final : public Input {
 public:
  bool GetKey(KeyCode key) const override { return (m_held >> static_cast<int>(key)) & 1u; }
  void SetKey(KeyCode key, bool held) {
    uint32_t bit = 1u << static_cast<int>(key);
    m_held = held ? (m_held | bit) : (m_held & ~bit);
  }

 private:
  uint32_t m_held = 0;
};

// One pointer's event. Screen positions are pixels with the origin at the bottom-left; the world
// position is the point under the pointer in the camera's world, at the target's distance from it.
struct PointerEvent {
  int pointerId = 0;
  Vector2 screenPosition;
  Vector3 worldPosition;
  // Drags: the move since the previous drag event, in the UI units of the target's root (screen pixels
  // for a target under no root), and in screen pixels.
  Vector2 delta;
  Vector2 screenDelta;
  Camera* camera = nullptr;  // the camera that sees the target; null when none does
};

// A component that takes pointer events on its object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerPress(const PointerEvent& /*e*/, bool /*pressed*/) {}
  virtual void OnPointerClick(const PointerEvent& /*e*/) {}
  virtual void OnPointerDoubleClick(const PointerEvent& /*e*/) {}
  virtual void OnPointerDragStart(const PointerEvent& /*e*/) {}
  virtual void OnPointerDrag(const PointerEvent& /*e*/) {}
  virtual void OnPointerDragEnd(const PointerEvent& /*e*/) {}
};

// What lies under a screen point.
struct PointerHit {
  GameObject* object = nullptr;
  Camera* camera = nullptr;
  Vector3 worldPosition;
};

// Sends pointer events to the enabled handlers of an object that is active in the hierarchy; nothing
// for a missing or inactive object. The forms without an event send pointer 0 at the object's own
// position (At).
class Pointer {
 public:
  static void Press(GameObject* target);
  static void Press(GameObject* target, const PointerEvent& e);
  static void Release(GameObject* target);
  static void Release(GameObject* target, const PointerEvent& e);
  static void Click(GameObject* target, const PointerEvent& e);
  static void DoubleClick(GameObject* target, const PointerEvent& e);
  // Press, release, click.
  static void Tap(GameObject* target);
  // Two taps, then the double click.
  static void DoubleTap(GameObject* target);
  // Press, drag start, the drag split into steps equal moves, drag end, release; no click.
  static void Drag(GameObject* target, Vector2 delta, int steps = 1);
  static void DragStart(GameObject* target);
  static void DragStart(GameObject* target, const PointerEvent& e);
  // The delta in the target's UI units.
  static void DragMove(GameObject* target, Vector2 delta);
  static void DragMove(GameObject* target, const PointerEvent& e);
  static void DragEnd(GameObject* target);
  static void DragEnd(GameObject* target, const PointerEvent& e);

  // An event of the pointer at a world point (the object's position when none is given), with the
  // screen position through the camera of the highest depth that draws the object's layer.
  static PointerEvent At(GameObject* target, int pointerId = 0);
  static PointerEvent At(GameObject* target, Vector3 world, int pointerId = 0);

  // The object under a screen point: cameras from the highest depth down; within a camera, the topmost
  // widget in draw order (panel depth, then widget depth, then creation) that has an enabled pointer
  // handler, whose rectangle holds the point inside the clip regions of its panels, on a layer the camera
  // draws. A camera that blocks pointers ends the search: nothing below it is hit.
  static GameObject* HitTest(Engine& engine, Vector2 screenPoint);
  static PointerHit HitTestAt(Engine& engine, Vector2 screenPoint);
  // Taps the object under the point; false when there is none.
  static bool TapAt(Engine& engine, Vector2 screenPoint);
};

// Turns the screen positions of a front end's pointers into pointer events. A press goes to the object
// under it, which then gets that pointer's drags and its release; the release clicks when the pointer
// did not drag and is still over the object, and a second click on the same object within the double
// click time also double-clicks. Each pointer id is tracked on its own.
class PointerRouter {
 public:
  explicit PointerRouter(Engine& engine) : m_engine(&engine) {}

  float dragThreshold = 4;       // pixels a pointer moves from its press before it drags
  float doubleClickTime = 0.25f; // unscaled seconds between the clicks of a double click

  // The object pressed, or null when the point hits nothing. A pointer already down is released first.
  GameObject* Down(int pointerId, Vector2 screen);
  void Move(int pointerId, Vector2 screen);
  void Up(int pointerId, Vector2 screen);
  // Ends the pointer without a click (the window lost it).
  void Cancel(int pointerId);
  void CancelAll();

  bool IsDown(int pointerId) const { return Find(pointerId) != nullptr; }
  // The object that the pointer pressed, while it is down and the object lives.
  GameObject* PressedObject(int pointerId) const;
  size_t downCount() const { return m_down.size(); }

 private:
  struct Down_ {
    int id;
    Ref<GameObject> target;
    Ref<Camera> camera;  // through which the press hit
    Vector2 pressPosition, lastPosition;
    bool dragging;
  };
  const Down_* Find(int id) const;
  Down_* Find(int id);
  PointerEvent EventFor(const Down_& d, Vector2 screen) const;
  void Finish(int id, Vector2 screen, bool click);

  Engine* m_engine;
  std::vector<Down_> m_down;
  Ref<GameObject> m_lastClick;
  double m_lastClickTime = -1e9;
};

}  // namespace engine
