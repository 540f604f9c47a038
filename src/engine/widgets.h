// Widgets: retained UI data on scene objects. Nothing is drawn headless; a windowed front end reads
// these values. Sizes are in UI units of the widget's transform (a root scales them to the screen).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Atlas;
class Panel;
class Texture;

// An axis-aligned box given by its centre and size.
struct Bounds {
  Vector3 center, size;
  Vector3 min() const { return center - size * 0.5f; }
  Vector3 max() const { return center + size * 0.5f; }
  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

enum class Pivot : uint8_t { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Widget : public Component {
 public:
  Color color;  // the alpha is color.a
  int width = 100, height = 100;
  int depth = 0;  // drawn in increasing depth within a panel
  Pivot pivot = Pivot::Center;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  void SetDimensions(int w, int h) {
    width = w;
    height = h;
  }
  // The alpha as drawn: its own times that of every panel above it.
  float finalAlpha() const;
  // The nearest panel on its object or above it; null when there is none.
  Panel* panel() const;
  // Where the pivot lies in the rectangle, (0, 0) bottom-left to (1, 1) top-right.
  Vector2 pivotOffset() const;
  // Bottom-left and top-right corners in the widget's local space.
  void LocalCorners(Vector3& bottomLeft, Vector3& topRight) const;
  // Four corners in world space: bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vector3 out[4]) const;
  // Sets the size to the natural pixel size of what it shows (sprites, textures); nothing for others.
  virtual void MakePixelPerfect() {}
};

// Automatic aligns by the pivot: left pivots left, right pivots right, others centred.
enum class TextAlignment : uint8_t { Automatic, Left, Center, Right, Justified };

class Label : public Widget {
 public:
  std::string text;
  int fontSize = 20;
  TextAlignment alignment = TextAlignment::Automatic;

  // The alignment with Automatic resolved.
  TextAlignment effectiveAlignment() const;
};

enum class SpriteType : uint8_t { Simple, Sliced, Tiled, Filled, Advanced };
// How a filled sprite shows its fill amount.
enum class FillDirection : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Sprite : public Widget {
 public:
  const Atlas* atlas = nullptr;
  std::string spriteName;
  SpriteType type = SpriteType::Simple;
  FillDirection fillDirection = FillDirection::Horizontal;
  bool invert = false;

  float fillAmount() const { return m_fill; }
  // Clamped to 0..1.
  void SetFillAmount(float f) { m_fill = f < 0 ? 0 : (f > 1 ? 1 : f); }
  // The atlas's size of the current sprite; unchanged when the atlas does not have it.
  void MakePixelPerfect() override;

 private:
  float m_fill = 1;
};

class UITexture : public Widget {
 public:
  const Texture* mainTexture = nullptr;
  void MakePixelPerfect() override;
};

// Takes the pointer events of its object and calls the bound handlers while it is enabled.
class Button : public Component, public PointerHandler {
 public:
  std::vector<std::function<void()>> onClick;
  std::function<void(bool)> onPress;
  std::function<void()> onDoubleClick;
  std::function<void()> onDragStart, onDragEnd;
  std::function<void(Vector2)> onDrag;
  GameObject* tweenTarget = nullptr;  // the object that shows the button's state

  bool isEnabled() const { return m_isEnabled && enabled(); }
  void SetIsEnabled(bool on) { m_isEnabled = on; }
  size_t clickCount() const { return m_clicks; }
  // The pointer event being handled (the last one taken), for handlers that need its positions.
  const PointerEvent& lastEvent() const { return m_event; }

  void OnPointerPress(const PointerEvent& e, bool pressed) override;
  void OnPointerClick(const PointerEvent& e) override;
  void OnPointerDoubleClick(const PointerEvent& e) override;
  void OnPointerDragStart(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerDragEnd(const PointerEvent& e) override;

 private:
  bool m_isEnabled = true;
  size_t m_clicks = 0;
  PointerEvent m_event;
};

enum class Clipping : uint8_t { None, SoftClip, ConstrainButDontClip };

// Groups the widgets below it; may clip them to a region of its own local space.
class Panel : public Component {
 public:
  float alpha = 1;
  int depth = 0;
  Clipping clipping = Clipping::None;
  Vector4 baseClipRegion{0, 0, 300, 200};  // centre x, y and size w, h
  Vector2 clipOffset;
  Vector2 clipSoftness{4, 4};

  // The base region moved by the clip offset.
  Vector4 finalClipRegion() const {
    return {baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, baseClipRegion.z, baseClipRegion.w};
  }
  // A world point inside the clip region (always true unless the panel clips).
  bool ClipContains(Vector3 world) const;
};

enum class ScrollMovement : uint8_t { Horizontal = 0, Vertical = 1, Unrestricted = 2, Custom = 3 };

// Moves its object (the content's parent) while dragged and shifts the panel's clip offset the other
// way, so that the visible region stays put and the content slides through it.
class ScrollView : public Component, public PointerHandler {
 public:
  ScrollMovement movement = ScrollMovement::Horizontal;
  Vector2 customMovement{1, 0};
  bool restrictWithinPanel = true;
  std::function<void()> onDragStarted, onDragFinished, onStoppedMoving;

  Panel* panel() const;
  bool isDragging() const { return m_dragging; }
  // The content's box in this object's local space: by default that of the widgets below it.
  virtual Bounds bounds() const;

  void MoveRelative(Vector3 relative);
  void MoveAbsolute(Vector3 absolute);
  // Puts the content's top-left corner at the clip region's top-left corner.
  void ResetPosition();
  // Moves the content back inside the clip region when it was dragged past an edge.
  void RestrictWithinBounds();

  void OnPointerPress(const PointerEvent& e, bool pressed) override;
  void OnPointerDragStart(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerDragEnd(const PointerEvent& e) override;

 private:
  void BeginDrag();
  void EndDrag();
  bool m_pressed = false;
  bool m_dragging = false;
};

// Passes the drags on its object (a row of a list) to a scroll view: the given one, else the nearest
// one above it.
class DragScrollView : public Component, public PointerHandler {
 public:
  ScrollView* scrollView = nullptr;

  void OnPointerPress(const PointerEvent& e, bool pressed) override;
  void OnPointerDragStart(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerDragEnd(const PointerEvent& e) override;

 private:
  ScrollView* Target();
};

enum class UIScaling : uint8_t { Flexible, Constrained, ConstrainedOnMobiles };

// Top of a widget tree: scales UI units to the screen so that the chosen height fits it.
class UIRoot : public Component {
 public:
  UIScaling scalingStyle = UIScaling::Constrained;
  int manualWidth = 1280, manualHeight = 720;
  int minimumHeight = 320, maximumHeight = 1536;
  bool fitWidth = false, fitHeight = true;

  // The height in UI units that covers the screen.
  int activeHeight() const;
  // UI units per screen pixel.
  float pixelSizeAdjustment() const;
  // Scales the root so that activeHeight() UI units span two world units (an orthographic size of 1).
  void UpdateScale();

  // The active roots, in creation order.
  static std::vector<UIRoot*> List(const Engine& engine);

  void Start() override { UpdateScale(); }
};

}  // namespace engine
