// Hardware keys, and pointer events delivered to scene objects.
//
// Tests inject pointer events on an object (Pointer::Tap(button)); a windowed front end finds the object
// under a screen point through the cameras (Pointer::HitTest) and sends the same events to it.
#pragma once

#include <cstdint>

#include "engine/math.h"

namespace engine {

class Engine;
class GameObject;

enum class KeyCode : uint8_t { Home, Escape, Menu };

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

// A component that takes pointer events on its object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerPress(bool /*pressed*/) {}
  virtual void OnPointerClick() {}
  virtual void OnPointerDoubleClick() {}
  virtual void OnPointerDragStart() {}
  virtual void OnPointerDrag(Vector2 /*delta*/) {}
  virtual void OnPointerDragEnd() {}
};

// Sends pointer events to the enabled handlers of an object that is active in the hierarchy; nothing
// for a missing or inactive object.
class Pointer {
 public:
  static void Press(GameObject* target);
  static void Release(GameObject* target);
  // Press, release, click.
  static void Tap(GameObject* target);
  // Two taps, then the double click.
  static void DoubleTap(GameObject* target);
  // Press, drag start, the drag split into steps equal moves, drag end, release; no click.
  static void Drag(GameObject* target, Vector2 delta, int steps = 1);
  static void DragStart(GameObject* target);
  static void DragMove(GameObject* target, Vector2 delta);
  static void DragEnd(GameObject* target);

  // The object under a screen point (pixels, origin bottom-left): cameras from the highest depth down;
  // within a camera, the widget of the highest depth among those with a pointer handler whose rectangle
  // holds the point and whose layer the camera draws.
  static GameObject* HitTest(Engine& engine, Vector2 screenPoint);
  // Taps the object under the point; false when there is none.
  static bool TapAt(Engine& engine, Vector2 screenPoint);
};

}  // namespace engine
