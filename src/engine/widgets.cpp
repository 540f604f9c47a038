/*
 * Works out where widgets sit, how opaque they are, how they answer the pointer and how large a UI
 * unit is. A widget's pivot gives its local corners, its transform takes them to world space, and
 * ScrollView brings them back into its own space to measure the content. Drags reach a ScrollView
 * directly or through DragScrollView, and move its object and its panel's clip offset in opposite
 * directions. UIRoot derives the scale of the tree from the screen size.
 */
#include "engine/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/resources.h"

namespace engine {

// ---- Widget ----

float Widget::finalAlpha() const {
  float a = color.a;
  // The walk starts at the widget's own object, so a panel there counts too: alpha 0.5 under
  // panels of 0.5 and 0.8 gives 0.2.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (Panel* p : t->gameObject().GetComponents<Panel>()) a *= p->alpha;
  return a;
}

Panel* Widget::panel() const { return gameObject().GetComponentInParent<Panel>(); }

TextAlignment Label::effectiveAlignment() const {
  if (alignment != TextAlignment::Automatic) return alignment;
  float x = pivotOffset().x;
  return x < 0.5f ? TextAlignment::Left : (x > 0.5f ? TextAlignment::Right : TextAlignment::Center);
}

Vector2 Widget::pivotOffset() const {
  switch (pivot) {
    case Pivot::TopLeft: return {0, 1};
    case Pivot::Top: return {0.5f, 1};
    case Pivot::TopRight: return {1, 1};
    case Pivot::Left: return {0, 0.5f};
    case Pivot::Center: return {0.5f, 0.5f};
    case Pivot::Right: return {1, 0.5f};
    case Pivot::BottomLeft: return {0, 0};
    case Pivot::Bottom: return {0.5f, 0};
    case Pivot::BottomRight: return {1, 0};
  }
  return {0.5f, 0.5f};
}

// The pivot is the local origin: a 100 x 40 widget with a TopLeft pivot spans (0, -40) to (100,
// 0).
void Widget::LocalCorners(Vector3& bottomLeft, Vector3& topRight) const {
  Vector2 p = pivotOffset();
  float w = static_cast<float>(width), h = static_cast<float>(height);
  bottomLeft = {-p.x * w, -p.y * h, 0};
  topRight = {(1 - p.x) * w, (1 - p.y) * h, 0};
}

void Widget::WorldCorners(Vector3 out[4]) const {
  Vector3 bl, tr;
  LocalCorners(bl, tr);
  const Transform& t = transform();
  out[0] = t.TransformPoint(bl);
  out[1] = t.TransformPoint({bl.x, tr.y, 0});
  out[2] = t.TransformPoint(tr);
  out[3] = t.TransformPoint({tr.x, bl.y, 0});
}

void Sprite::MakePixelPerfect() {
  if (!atlas) return;
  if (const AtlasSprite* s = atlas->GetSprite(spriteName)) SetDimensions(s->width, s->height);
}

void UITexture::MakePixelPerfect() {
  if (mainTexture) SetDimensions(mainTexture->width(), mainTexture->height());
}

// ---- Button ----

void Button::OnPointerPress(const PointerEvent& e, bool pressed) {
  // Stored before the enabled test, so lastEvent() also reflects a press on a disabled button.
  m_event = e;
  if (isEnabled() && onPress) onPress(pressed);
}

void Button::OnPointerClick(const PointerEvent& e) {
  // Unlike the other events, a click on a disabled button leaves both the last event and the count
  // as they were.
  if (!isEnabled()) return;
  m_event = e;
  ++m_clicks;
  // A handler may add handlers; run those present when the click came.
  for (size_t i = 0, n = onClick.size(); i < n && i < onClick.size(); ++i)
    if (onClick[i]) onClick[i]();
}

void Button::OnPointerDoubleClick(const PointerEvent& e) {
  m_event = e;
  if (isEnabled() && onDoubleClick) onDoubleClick();
}

void Button::OnPointerDragStart(const PointerEvent& e) {
  m_event = e;
  if (isEnabled() && onDragStart) onDragStart();
}

void Button::OnPointerDrag(const PointerEvent& e) {
  m_event = e;
  if (isEnabled() && onDrag) onDrag(e.delta);
}

void Button::OnPointerDragEnd(const PointerEvent& e) {
  m_event = e;
  if (isEnabled() && onDragEnd) onDragEnd();
}

// ---- Panel ----

bool Panel::ClipContains(Vector3 world) const {
  if (clipping != Clipping::SoftClip) return true;
  // The region is in the panel's local space, with its size in z and w. Points on its edge count
  // as inside.
  Vector3 p = transform().InverseTransformPoint(world);
  Vector4 r = finalClipRegion();
  return std::fabs(p.x - r.x) <= r.z * 0.5f && std::fabs(p.y - r.y) <= r.w * 0.5f;
}

// ---- ScrollView ----

Panel* ScrollView::panel() const { return gameObject().GetComponent<Panel>(); }

Bounds ScrollView::bounds() const {
  std::vector<Widget*> widgets;
  // Starts from the children, so a widget on the view's own object is not part of the content.
  for (Transform* c : transform().children()) c->gameObject().GetComponentsInChildren<Widget>(widgets);
  bool any = false;
  Vector3 lo, hi;
  const Transform& self = transform();
  for (Widget* w : widgets) {
    Vector3 corners[4];
    w->WorldCorners(corners);
    for (Vector3 c : corners) {
      Vector3 p = self.InverseTransformPoint(c);
      // The first corner seeds the box; starting from zero would stretch it to the origin.
      if (!any) {
        lo = hi = p;
        any = true;
      }
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  }
  return any ? Bounds::FromMinMax(lo, hi) : Bounds{};
}

void ScrollView::MoveRelative(Vector3 relative) {
  Transform& t = transform();
  t.SetLocalPosition(t.localPosition() + relative);
  // Keeps the region in place while the object has unit scale and no rotation: moving by +10 in x
  // shifts the offset by -10.
  if (Panel* p = panel()) p->clipOffset -= Vector2{relative.x, relative.y};
}

void ScrollView::MoveAbsolute(Vector3 absolute) {
  const Transform& t = transform();
  Vector3 a = t.InverseTransformPoint(absolute);
  // Subtracting the transformed origin removes the translation, leaving the vector turned and
  // scaled into local space.
  Vector3 b = t.InverseTransformPoint(Vector3::zero());
  MoveRelative(a - b);
}

void ScrollView::ResetPosition() {
  Panel* p = panel();
  if (!p) return;
  Bounds b = bounds();
  Vector4 clip = p->finalClipRegion();
  // Offsets that bring the clip region's top-left onto the content's top-left.
  float dx = (clip.x - clip.z * 0.5f) - b.min().x;
  // The bounds are local to the moved object and do not change; the region does. With a region
  // left of -150 and a content left of -100, dx is -50, and MoveRelative brings the region's left
  // to -100.
  float dy = (clip.y + clip.w * 0.5f) - b.max().y;
  // Without widgets bounds() is a zero box, which gives no corner to align to.
  if (b.size == Vector3::zero()) dx = dy = 0;
  Vector3 move{movement == ScrollMovement::Vertical ? 0 : dx, movement == ScrollMovement::Horizontal ? 0 : dy, 0};
  MoveRelative(move);
}

void ScrollView::RestrictWithinBounds() {
  Panel* p = panel();
  if (!p) return;
  Bounds b = bounds();
  Vector4 clip = p->finalClipRegion();
  float cl = clip.x - clip.z * 0.5f, cr = clip.x + clip.z * 0.5f;
  float cb = clip.y - clip.w * 0.5f, ct = clip.y + clip.w * 0.5f;
  Vector3 lo = b.min(), hi = b.max();
  // How far the clip region has to move to lie within the content (content smaller than the region:
  // aligned at the left and the top).
  auto axis = [](float cmin, float cmax, float bmin, float bmax, bool alignMin) {
    // A region of 350 to 550 over content of 0 to 500 yields -50; one already inside yields 0. The
    // vertical axis passes alignMin false because its top is the maximum.
    if (bmax - bmin < cmax - cmin) return alignMin ? bmin - cmin : bmax - cmax;
    if (cmin < bmin) return bmin - cmin;
    if (cmax > bmax) return bmax - cmax;
    return 0.0f;
  };
  float sx = axis(cl, cr, lo.x, hi.x, true);
  float sy = axis(cb, ct, lo.y, hi.y, false);
  if (movement == ScrollMovement::Vertical) sx = 0;
  if (movement == ScrollMovement::Horizontal) sy = 0;
  // Moving the content by -s moves the region by s over it.
  if (sx != 0 || sy != 0) MoveRelative({-sx, -sy, 0});
}

void ScrollView::OnPointerPress(const PointerEvent&, bool pressed) {
  m_pressed = pressed;
  // A release ends the drag even before a drag-end event; the flag makes whichever comes second do
  // nothing.
  if (!pressed && m_dragging) EndDrag();
}

void ScrollView::OnPointerDragStart(const PointerEvent&) { BeginDrag(); }

void ScrollView::BeginDrag() {
  if (m_dragging) return;
  m_dragging = true;
  if (onDragStarted) onDragStarted();
}

void ScrollView::OnPointerDrag(const PointerEvent& e) {
  // Does nothing during a drag, and lets a drag that came without a start event still call
  // onDragStarted.
  BeginDrag();
  Vector2 delta = e.delta;
  Vector3 move;
  switch (movement) {
    case ScrollMovement::Horizontal: move = {delta.x, 0, 0}; break;
    case ScrollMovement::Vertical: move = {0, delta.y, 0}; break;
    case ScrollMovement::Unrestricted: move = {delta.x, delta.y, 0}; break;
    // The factors scale each axis separately, so {0, -1} scrolls vertically in reverse.
    case ScrollMovement::Custom: move = {delta.x * customMovement.x, delta.y * customMovement.y, 0}; break;
  }
  MoveRelative(move);
}

void ScrollView::OnPointerDragEnd(const PointerEvent&) {
  if (m_dragging) EndDrag();
}

// Headless views do not glide: they stop where the finger lifts, pulled back inside the content.
void ScrollView::EndDrag() {
  // Cleared first so that handlers see isDragging() false; the pull back comes next so that they
  // see the final position.
  m_dragging = false;
  if (restrictWithinPanel) RestrictWithinBounds();
  if (onDragFinished) onDragFinished();
  if (onStoppedMoving) onStoppedMoving();
}

// ---- DragScrollView ----

ScrollView* DragScrollView::Target() {
  // The view found is kept, so later moves of this object to another parent do not change the
  // target; a failed search is repeated at the next event.
  if (!scrollView) scrollView = gameObject().GetComponentInParent<ScrollView>();
  // Events for an inactive or disabled view are dropped, not passed to one further up.
  return scrollView && scrollView->isActiveAndEnabled() ? scrollView : nullptr;
}

void DragScrollView::OnPointerPress(const PointerEvent& e, bool pressed) {
  if (ScrollView* s = Target()) s->OnPointerPress(e, pressed);
}

void DragScrollView::OnPointerDragStart(const PointerEvent& e) {
  if (ScrollView* s = Target()) s->OnPointerDragStart(e);
}

void DragScrollView::OnPointerDrag(const PointerEvent& e) {
  if (ScrollView* s = Target()) s->OnPointerDrag(e);
}

void DragScrollView::OnPointerDragEnd(const PointerEvent& e) {
  if (ScrollView* s = Target()) s->OnPointerDragEnd(e);
}

// ---- UIRoot ----

int UIRoot::activeHeight() const {
  Screen& s = engine().platform().screen;
  int sw = s.width(), sh = s.height();
  // Also keeps the aspect below from dividing by zero.
  if (sw <= 0 || sh <= 0) return manualHeight;
  bool constrained = scalingStyle == UIScaling::Constrained ||
                     (scalingStyle == UIScaling::ConstrainedOnMobiles && engine().platform().app.isAndroid());
  // One unit per pixel within the limits: by default 1080 stays 1080, 240 becomes 320 and 2160
  // becomes 1536. The inner max keeps the upper limit from falling below the lower, which
  // std::clamp requires.
  if (!constrained) return std::clamp(sh, minimumHeight, std::max(minimumHeight, maximumHeight));
  float aspect = static_cast<float>(sw) / static_cast<float>(sh);
  float initial = static_cast<float>(manualWidth) / static_cast<float>(manualHeight);
  // The height at which manualWidth just spans the screen: 1280 on a 1024 x 768 screen gives 960.
  auto byWidth = [&] { return static_cast<int>(std::lround(static_cast<float>(manualWidth) / aspect)); };
  // A screen narrower than the manual shape fits by width and any other by height, so the whole
  // manual area stays visible.
  if (fitWidth && fitHeight) return aspect < initial ? byWidth() : manualHeight;
  if (fitWidth) return byWidth();
  return manualHeight;
}

float UIRoot::pixelSizeAdjustment() const {
  int sh = engine().platform().screen.height();
  // A 1440 pixel high screen with an active height of 720 gives 0.5.
  return sh > 0 ? static_cast<float>(activeHeight()) / static_cast<float>(sh) : 1.0f;
}

void UIRoot::UpdateScale() {
  int h = activeHeight();
  // Keeps the previous scale, since zero would divide and a negative height would mirror the tree.
  if (h <= 0) return;
  float s = 2.0f / static_cast<float>(h);
  transform().SetLocalScale({s, s, s});
}

std::vector<UIRoot*> UIRoot::List(const Engine& engine) { return engine.FindObjectsOfType<UIRoot>(); }

}  // namespace engine
