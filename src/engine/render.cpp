/*
 * Turns the scene into an ordered list of draw items for each camera and passes it to a backend.
 * For each camera the renderers outside widget trees are collected first, sorted by order and
 * distance, then the widgets together with the renderers among them, sorted by panel and depth. An
 * item is placed and projected before it is described, because the description of a label reads
 * its screen corners. Items that fail placement are dropped.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/renderers.h"
#include "engine/resources.h"

namespace engine {

ScreenRect ScreenRect::Intersect(const ScreenRect& o) const {
  ScreenRect r{std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
  // Rectangles that do not meet collapse to zero size instead of a negative one: x 0..10 with x
  // 20..30 gives 20..20.
  if (r.xMax < r.xMin) r.xMax = r.xMin;
  if (r.yMax < r.yMin) r.yMax = r.yMin;
  return r;
}

ScreenRect ScreenRect::Around(const Vector2* p, size_t n) {
  if (n == 0) return {};
  // Starts from the first point rather than from zero, so the result does not stretch to the
  // origin.
  ScreenRect r{p[0].x, p[0].y, p[0].x, p[0].y};
  for (size_t i = 1; i < n; ++i) {
    r.xMin = std::min(r.xMin, p[i].x), r.yMin = std::min(r.yMin, p[i].y);
    r.xMax = std::max(r.xMax, p[i].x), r.yMax = std::max(r.yMax, p[i].y);
  }
  return r;
}

namespace {

// Projects the corners through the camera; false when a corner lies outside its near and far planes.
bool Project(const Camera& cam, Vector3 origin, DrawItem& item) {
  // One corner beyond a plane drops the whole item; nothing is cut at the planes. On failure the
  // item is left partly filled, so callers must discard it.
  for (int i = 0; i < 4; ++i) {
    Vector3 s = cam.WorldToScreenPoint(item.worldCorners[i]);
    if (s.z < cam.nearClipPlane || s.z > cam.farClipPlane) return false;
    item.screenCorners[i] = {s.x, s.y};
  }
  item.screenRect = ScreenRect::Around(item.screenCorners, 4);
  // The depth used for sorting comes from the object's origin, not from its corners.
  item.viewDepth = cam.WorldToViewportPoint(origin).z;
  return true;
}

// Places a renderer or widget that the camera draws: its corners in the world and on the screen.
template <class T>
bool Place(const Camera& cam, const T& c, DrawItem& item) {
  const GameObject& go = c.gameObject();
  if (!c.enabled() || !go.activeInHierarchy() || !cam.DrawsLayer(go.layer())) return false;
  item.source = &c;
  item.camera = &cam;
  item.layer = go.layer();
  // The corners must be filled in before Project reads them.
  c.WorldCorners(item.worldCorners);
  return Project(cam, c.transform().position(), item);
}

// A renderer drawn facing the camera: its rectangle laid in the camera's plane, and the way its object
// faces as seen on the screen.
bool FaceCamera(const Camera& cam, const Renderer& r, DrawItem& item) {
  // Replaces the corners that Place wrote and projects again, since the earlier screen corners
  // belong to the unturned rectangle.
  r.CornersInPlane(cam.transform().rotation(), item.worldCorners);
  if (!Project(cam, r.transform().position(), item)) return false;
  const Transform& t = r.transform();
  Vector3 from = cam.WorldToScreenPoint(t.position());
  Vector3 to = cam.WorldToScreenPoint(t.position() + t.rotation() * Vector3::forward());
  Vector2 d{to.x - from.x, to.y - from.y};
  float len = d.magnitude();
  // An object pointing almost straight along the view has hardly any length on the screen, so
  // dividing by it would give a meaningless direction. Otherwise the result has length 1: (3, 4)
  // becomes (0.6, 0.8).
  item.facing = len > 1e-3f ? d / len : Vector2{};
  return true;
}

void DescribeRenderer(const Renderer& r, DrawItem& item) {
  item.sortingOrder = r.sortingOrder;
  std::string_view name;
  if (auto* s = dynamic_cast<const SpriteRenderer*>(&r)) {
    item.kind = DrawKind::Sprite;
    item.color = s->color;
    item.atlas = s->atlas ? std::string_view(s->atlas->path()) : std::string_view();
    name = s->spriteName;
    item.flipX = s->flipX, item.flipY = s->flipY;
  } else if (auto* m = dynamic_cast<const MeshRenderer*>(&r)) {
    item.kind = DrawKind::Mesh;
    item.color = m->material() ? m->material()->color() : Color::white();
    name = m->meshName;
  } else if (auto* k = dynamic_cast<const SkeletonAnimation*>(&r)) {
    item.kind = DrawKind::Skeleton;
    item.color = k->color;
    item.flashColor = k->flashColor();
    item.flash = k->flashAmount();
    if (const AnimationSet* set = k->state().animationSet()) name = set->path();
  }
  if (!r.standIn.empty()) name = r.standIn;
  item.sprite = name.empty() ? std::string_view(r.gameObject().name()) : name;
  item.look = r.engine().platform().resources.FindLook(item.sprite);
}

void DescribeWidget(const Widget& w, DrawItem& item) {
  item.depth = w.depth;
  item.color = w.color;
  // Must follow the colour copy, which would otherwise overwrite the final alpha with the widget's
  // own.
  item.color.a = w.finalAlpha();
  if (auto* s = dynamic_cast<const Sprite*>(&w)) {
    item.kind = DrawKind::UISprite;
    item.atlas = s->atlas ? std::string_view(s->atlas->path()) : std::string_view();
    item.sprite = s->spriteName;
    item.look = w.engine().platform().resources.FindLook(item.sprite);
    item.spriteType = s->type;
    item.fillDirection = s->fillDirection;
    item.fillAmount = s->fillAmount();
    item.invert = s->invert;
  } else if (auto* l = dynamic_cast<const Label*>(&w)) {
    item.kind = DrawKind::UILabel;
    item.text = l->text;
    item.fontSize = l->fontSize;
    // Screen pixels per UI unit along the label's height.
    float h = static_cast<float>(l->height);
    float px = Vector2::Distance(item.screenCorners[0], item.screenCorners[1]);
    // A font size of 20 on a label 40 units high that spans 80 pixels gives 20 * 80 / 40 = 40
    // pixels. A label without height gives 0.
    item.fontPixelSize = h > 0 ? static_cast<float>(l->fontSize) * px / h : 0;
    item.alignment = l->effectiveAlignment();
  } else if (auto* t = dynamic_cast<const UITexture*>(&w)) {
    item.kind = DrawKind::UITexture;
    item.texture = t->mainTexture;
    item.texturePath = t->mainTexture ? std::string_view(t->mainTexture->path()) : std::string_view();
    item.look = w.engine().platform().resources.FindLook(item.texturePath);
  }
}

// The screen rectangle of a panel's clip region.
ScreenRect ClipRectOf(const Camera& cam, const Panel& p) {
  Vector4 r = p.finalClipRegion();
  const Transform& t = p.transform();
  Vector2 pts[4];
  // The region is a centre (x, y) with a full width z and height w: x 0 and z 100 span -50 to 50.
  const float xs[2] = {r.x - r.z * 0.5f, r.x + r.z * 0.5f}, ys[2] = {r.y - r.w * 0.5f, r.y + r.w * 0.5f};
  for (int i = 0; i < 4; ++i) {
    // i / 2 picks the x side and i % 2 the y side, so the four passes cover all four corners. For
    // a rotated panel the result is the upright box around them, larger than the region itself.
    Vector3 s = cam.WorldToScreenPoint(t.TransformPoint({xs[i / 2], ys[i % 2], 0}));
    pts[i] = {s.x, s.y};
  }
  return ScreenRect::Around(pts, 4);
}

void ClipWidget(const Camera& cam, const Component& w, DrawItem& item) {
  // Starts at the component's own object and goes up to the root, so nested clipping panels narrow
  // each other.
  for (const Transform* t = &w.transform(); t; t = t->parent())
    for (Panel* p : t->gameObject().GetComponents<Panel>()) {
      if (p->clipping != Clipping::SoftClip) continue;
      ScreenRect r = ClipRectOf(cam, *p);
      // The first clipping panel sets the rectangle, as there is nothing yet to intersect with.
      item.clipRect = item.clipped ? item.clipRect.Intersect(r) : r;
      item.clipped = true;
    }
}

// The defaulted comparison goes through the members in declaration order, so their order is the
// drawing priority and must not be changed casually. Within one panel, a widget at depth 5 comes
// before a renderer at 5, and both come before a widget at 6. The index is unique, which keeps
// ties in the order found although std::sort is not stable.
struct WidgetKey {
  int panelDepth, panelIndex, depth;
  int renderer;  // at the same depth, renderers after widgets
  size_t index;
  auto operator<=>(const WidgetKey&) const = default;
};

// A renderer in a widget tree (below a UI root or a panel) is drawn among the widgets.
bool InWidgetTree(const Renderer& r) {
  for (const Transform* t = &r.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (go.GetComponent<Panel>() || go.GetComponent<UIRoot>()) return true;
  }
  return false;
}

bool PlaceRenderer(const Camera& cam, const Renderer& r, DrawItem& item) {
  // A renderer that faces the camera must pass the near and far test twice, first as it lies in
  // the world and then turned.
  if (!Place(cam, r, item) || (r.faceCamera && !FaceCamera(cam, r, item))) return false;
  DescribeRenderer(r, item);
  return true;
}

void CollectRenderers(const Engine& engine, const Camera& cam, std::vector<DrawItem>& out) {
  // Marks where this call's items begin, so only they are sorted and earlier contents of the list
  // stay in place.
  size_t first = out.size();
  for (Renderer* r : engine.FindObjectsOfType<Renderer>()) {
    DrawItem item;
    if (InWidgetTree(*r) || !PlaceRenderer(cam, *r, item)) continue;
    out.push_back(item);
  }
  // Lower sorting orders come first. Within one order the farther item does, so depth 10 is drawn
  // before depth 4 and the nearer one covers it. Equal items keep the order in which they were
  // found.
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.viewDepth > b.viewDepth;
  });
}

void CollectWidgets(const Engine& engine, const Camera& cam, std::vector<DrawItem>& out) {
  std::unordered_map<const Panel*, int> panelIndex;
  // Numbers the panels as they are listed, from 0. Two panels of equal depth thus keep their
  // contents apart instead of mixing them by widget depth.
  for (Panel* p : engine.FindObjectsOfType<Panel>()) panelIndex.emplace(p, static_cast<int>(panelIndex.size()));
  std::vector<std::pair<WidgetKey, DrawItem>> found;
  for (Widget* w : engine.FindObjectsOfType<Widget>()) {
    DrawItem item;
    if (!Place(cam, *w, item)) continue;
    DescribeWidget(*w, item);
    ClipWidget(cam, *w, item);
    Panel* p = w->panel();
    item.panelDepth = p ? p->depth : 0;
    // Without a listed panel the index is -1, which sorts before the listed panels of the same
    // depth.
    int pi = p && panelIndex.count(p) ? panelIndex[p] : -1;
    found.push_back({WidgetKey{item.panelDepth, pi, item.depth, 0, found.size()}, item});
  }
  // Renderers in widget trees: at their panel's place, their sorting order as their depth.
  for (Renderer* r : engine.FindObjectsOfType<Renderer>()) {
    DrawItem item;
    if (!InWidgetTree(*r) || !PlaceRenderer(cam, *r, item)) continue;
    ClipWidget(cam, *r, item);
    Panel* p = r->gameObject().GetComponentInParent<Panel>();
    item.panelDepth = p ? p->depth : 0;
    int pi = p && panelIndex.count(p) ? panelIndex[p] : -1;
    // The 1 places the renderer after widgets whose depth equals its sorting order.
    found.push_back({WidgetKey{item.panelDepth, pi, r->sortingOrder, 1, found.size()}, item});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& f : found) out.push_back(f.second);
}

}  // namespace

std::vector<Camera*> RenderWalk::CamerasInDrawOrder(const Engine& engine) {
  std::vector<Camera*> cams = Camera::AllCameras(engine);
  // Cameras that draw into a texture go first, so the texture is filled before a screen camera
  // shows it. The partition is stable, so each group keeps its order.
  std::stable_partition(cams.begin(), cams.end(), [](const Camera* c) { return c->targetTexture != nullptr; });
  return cams;
}

void RenderWalk::Collect(const Engine& engine, const Camera& camera, std::vector<DrawItem>& out) {
  CollectRenderers(engine, camera, out);
  CollectWidgets(engine, camera, out);
}

CameraView RenderWalk::ViewOf(const Camera& camera) {
  CameraView v;
  v.camera = &camera;
  v.target = camera.targetTexture;
  // The two opposite corners of the viewport, converted to screen coordinates, give the rectangle.
  Vector3 lo = camera.ViewportToScreenPoint({0, 0, 0}), hi = camera.ViewportToScreenPoint({1, 1, 0});
  v.viewport = {lo.x, lo.y, hi.x, hi.y};
  v.clearFlags = camera.clearFlags;
  v.background = camera.backgroundColor;
  return v;
}

void RenderWalk::Render(Engine& engine, RenderBackend& backend) {
  Screen& screen = engine.platform().screen;
  backend.BeginFrame(screen.width(), screen.height());
  // One list serves all the cameras; clearing it for each keeps its memory for the next.
  std::vector<DrawItem> items;
  for (Camera* cam : CamerasInDrawOrder(engine)) {
    CameraView view = ViewOf(*cam);
    backend.BeginCamera(view);
    items.clear();
    Collect(engine, *cam, items);
    for (const DrawItem& item : items) backend.Draw(item);
    backend.EndCamera(view);
  }
  backend.EndFrame();
}

}  // namespace engine
