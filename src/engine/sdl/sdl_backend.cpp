#include "engine/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/resources.h"
#include "engine/sdl/sdl_window.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kRadialStepDegrees = 6;  // one fan point per step of a radial fill

// Clamping comes first because a value above 1 would wrap in eight bits. 0.5 becomes 127.5 and
// rounds to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// The 32-bit FNV-1a hash, used instead of std::hash because its result is the same on each
// platform. The cast to uint8_t keeps bytes above 127 from being sign-extended where char is
// signed.
uint32_t Fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// Where a ray from a point inside the unit square leaves it.
Vector2 SquareEdge(Vector2 c, float degrees) {
  float a = degrees * kPi / 180.0f, dx = std::cos(a), dy = std::sin(a);
  // The nearest side the ray heads for decides: from (0.5, 0.5) at 45 degrees both distances are
  // 0.707, giving (1, 1). The 1e-6 threshold matters for a centre on an edge. From (0, 0) at 90
  // degrees the float cosine is a tiny negative number, and without the threshold the left side
  // would give t = 0 and collapse the ray onto its origin.
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, (1 - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -c.x / dx);
  if (dy > 1e-6f) t = std::min(t, (1 - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -c.y / dy);
  return {c.x + dx * t, c.y + dy * t};
}

// A radial fill: a fan about the centre over the amount of the range of angles, clockwise from the
// range's first angle (inverted: anticlockwise from its last).
std::vector<Vector2> RadialFan(Vector2 centre, float firstDegrees, float rangeDegrees, float amount, bool invert) {
  // With first angle 90, range 360 and amount 0.25, the plain fill runs from 90 down to 0, the
  // upper right quarter. Inverted it starts at -270 and runs up to -180, the upper left quarter.
  float start = invert ? firstDegrees - rangeDegrees : firstDegrees;
  float sweep = rangeDegrees * amount * (invert ? 1.0f : -1.0f);
  // Steps along the sweep (as fractions of it), and the square's corners, so no corner is cut off.
  std::vector<float> at;
  // A quarter turn gives 15 steps. The sweep must not be zero, since it is a divisor below;
  // FillShape returns before calling this for an amount of 0.
  int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kRadialStepDegrees)));
  for (int i = 0; i <= steps; ++i) at.push_back(static_cast<float>(i) / static_cast<float>(steps));
  for (Vector2 corner : {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}}) {
    Vector2 d = corner - centre;
    // Radial90 has its centre on a corner, which has no direction from there.
    if (d.x == 0 && d.y == 0) continue;
    float deg = std::atan2(d.y, d.x) * 180.0f / kPi;
    // atan2 answers within -180 to 180, while a sweep may lie a turn away. For a start of -270 and
    // a sweep of 90, the corner (0, 1) at 135 degrees matches as -225, so t = 0.5.
    for (float turn : {-720.0f, -360.0f, 0.0f, 360.0f}) {
      float t = (deg + turn - start) / sweep;
      if (t > 0 && t < 1) at.push_back(t);
    }
  }
  // The corners were appended after the steps; the fan needs its points in sweep order or its
  // triangles would overlap.
  std::sort(at.begin(), at.end());
  std::vector<Vector2> fan{centre};
  for (float t : at) fan.push_back(SquareEdge(centre, start + sweep * t));
  return fan;
}

const std::vector<Vector2>& WholeSquare() {
  static const std::vector<Vector2> square{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  return square;
}

// Points about an ellipse's centre: n corners of a polygon whose sides touch the ellipse, so that the
// polygon holds all of it.
void EllipseAround(std::vector<Vector2>& out, int n) {
  // Moves the corners outward so that the middle of each side touches the ellipse. For n = 32 the
  // factor is about 1.005, so some points lie slightly outside the unit square.
  float grow = 1.0f / std::cos(kPi / static_cast<float>(n));
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({0.5f + 0.5f * grow * std::cos(a), 0.5f + 0.5f * grow * std::sin(a)});
  }
}

// A corner rounded by radii (in unit-square fractions) about the corner's centre, from angle a0 on.
void Arc(std::vector<Vector2>& out, Vector2 centre, float rx, float ry, float a0) {
  // Five steps of 18 degrees give six points, both ends included, so the straight edges between
  // corners arise from joining one arc to the next.
  constexpr int kSteps = 5;
  for (int i = 0; i <= kSteps; ++i) {
    float a = (a0 + 90.0f * static_cast<float>(i) / kSteps) * kPi / 180.0f;
    out.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
}

}  // namespace

// Gives the shape's corners in unit-square points, using the pixel size so that corner cuts keep
// their proportions when the square is stretched. Draw fans the result from (0.5, 0.5), so a new
// shape must have its whole outline visible from that point, as the star has although it is not
// convex.
void StandInOutline(StandInShape shape, float width, float height, std::vector<Vector2>& out) {
  out.clear();
  // At least one pixel, so the divisions below are defined for an empty rectangle.
  float w = std::max(width, 1.0f), h = std::max(height, 1.0f), side = std::min(w, h);
  // Sizes of corners as fractions of the width (x) and height (y), from a length in pixels.
  auto fx = [&](float px) { return std::min(px / w, 0.5f); };
  // The cap of 0.5 lets opposite corners meet in the middle but not cross.
  auto fy = [&](float px) { return std::min(px / h, 0.5f); };
  switch (shape) {
    case StandInShape::Box: out = WholeSquare(); return;
    case StandInShape::Rounded: {
      // For 200 by 100 pixels the radius is 22 pixels: 0.11 of the width and 0.22 of the height,
      // which is round on the screen.
      float rx = fx(side * 0.22f), ry = fy(side * 0.22f);
      Arc(out, {1 - rx, 1 - ry}, rx, ry, 0);
      Arc(out, {rx, 1 - ry}, rx, ry, 90);
      Arc(out, {rx, ry}, rx, ry, 180);
      Arc(out, {1 - rx, ry}, rx, ry, 270);
      return;
    }
    case StandInShape::Ellipse: EllipseAround(out, 32); return;
    case StandInShape::Diamond: out = {{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}}; return;
    case StandInShape::Triangle: out = {{0, 0}, {1, 0}, {0.5f, 1}}; return;
    case StandInShape::Hexagon: {
      // The pointed ends depend on the height alone: 100 pixels high and 200 wide gives 29 / 200 =
      // 0.145, and a wider item only gets a longer middle.
      float cx = fx(h * 0.29f);
      out = {{cx, 0}, {1 - cx, 0}, {1, 0.5f}, {1 - cx, 1}, {cx, 1}, {0, 0.5f}};
      return;
    }
    case StandInShape::Octagon: {
      float cx = fx(side * 0.15f), cy = fy(side * 0.15f);
      out = {{cx, 0}, {1 - cx, 0}, {1, cy}, {1, 1 - cy}, {1 - cx, 1}, {cx, 1}, {0, 1 - cy}, {0, cy}};
      return;
    }
    case StandInShape::Star:
      for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, beginning at the top, alternate between the outer radius
        // 0.5 and the inner 0.22.
        float a = (90.0f + 36.0f * static_cast<float>(i)) * kPi / 180.0f, r = i % 2 ? 0.22f : 0.5f;
        out.push_back({0.5f + r * std::cos(a), 0.5f + r * std::sin(a)});
      }
      return;
    case StandInShape::Shield: out = {{0.5f, 0}, {1, 0.35f}, {1, 1}, {0, 1}, {0, 0.35f}}; return;
  }
  out = WholeSquare();
}

// Turns the name's hash into a hue and converts it from HSV at fixed saturation and value, so a
// name keeps its colour between runs. Here c = 0.44 and m = 0.36, which holds the channels between
// 0.36 and 0.8. A hue of 90 degrees is 1.5 sixths: x = 0.22, and the colour is (0.58, 0.8, 0.36).
Color StandInColor(std::string_view name) {
  uint32_t h = Fnv1a(name);
  float hue = static_cast<float>(h % 360u) / 60.0f;
  const float s = 0.55f, v = 0.8f;
  float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return {r + m, g + m, b + m, 1};
}

// Gives the filled part of the unit square as a convex polygon or as a fan whose first point is
// the centre; DrawShape can split either into triangles from point 0.
std::vector<Vector2> FillShape(FillDirection direction, float amount, bool invert) {
  float f = std::clamp(amount, 0.0f, 1.0f);
  if (f >= 1) return WholeSquare();
  // An empty list, which DrawShape skips. It also keeps a zero sweep out of RadialFan.
  if (f <= 0) return {};
  switch (direction) {
    case FillDirection::Horizontal:
      return invert ? std::vector<Vector2>{{1 - f, 0}, {1 - f, 1}, {1, 1}, {1, 0}}
                    : std::vector<Vector2>{{0, 0}, {0, 1}, {f, 1}, {f, 0}};
    case FillDirection::Vertical:
      return invert ? std::vector<Vector2>{{0, 1 - f}, {0, 1}, {1, 1}, {1, 1 - f}}
                    : std::vector<Vector2>{{0, 0}, {0, f}, {1, f}, {1, 0}};
    // The pivots are the bottom left corner, the middle of the bottom edge and the centre. Not
    // inverted, the fills begin pointing up, left and up, and turn clockwise.
    case FillDirection::Radial90: return RadialFan({0, 0}, 90, 90, f, invert);
    case FillDirection::Radial180: return RadialFan({0.5f, 0}, 180, 180, f, invert);
    case FillDirection::Radial360: return RadialFan({0.5f, 0.5f}, 90, 360, f, invert);
  }
  return WholeSquare();
}

// SDL frees a renderer's textures along with it, so this must run while the window's renderer
// still exists.
SdlRenderBackend::~SdlRenderBackend() {
  for (auto& [rt, t] : m_targets) SDL_DestroyTexture(t);
}

void SdlRenderBackend::BeginFrame(int /*screenWidth*/, int /*screenHeight*/) {
  SDL_Renderer* r = m_window.renderer();
  // Clearing acts on the current target, so the window has to be selected first.
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  m_clipping = false;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  m_frame = {};
}

SDL_Texture* SdlRenderBackend::TargetOf(const RenderTexture& rt) {
  // Keyed by address, which relies on a render texture outliving its entry here; Resources keeps
  // those it creates.
  auto it = m_targets.find(&rt);
  if (it != m_targets.end()) return it->second;
  // SDL rejects a texture with a zero side, hence the minimum of 1.
  SDL_Texture* t = SDL_CreateTexture(m_window.renderer(), SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET,
                                     std::max(rt.width(), 1), std::max(rt.height(), 1));
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // A failed creation is stored as null too, so it is not attempted again on each use.
  m_targets.emplace(&rt, t);
  return t;
}

void SdlRenderBackend::BeginCamera(const CameraView& view) {
  SDL_Renderer* r = m_window.renderer();
  SDL_Texture* target = view.target ? TargetOf(*view.target) : nullptr;
  SDL_SetRenderTarget(r, target);
  m_targetHeight = static_cast<float>(view.target ? view.target->height() : m_window.height());
  m_viewport = view.viewport;
  SDL_RenderSetClipRect(r, nullptr);
  m_clipping = false;
  // With other clear flags the camera draws over what the target already holds. A skybox is
  // cleared to the plain background colour.
  if (view.clearFlags != CameraClearFlags::SolidColor && view.clearFlags != CameraClearFlags::Skybox) return;
  // A render texture keeps the background's alpha (a model preview shows through); the screen is opaque.
  Color bg = view.background;
  if (!view.target) bg.a = 1;
  SDL_Color c = ToSdl(bg);
  // SDL measures y downward from the top, so the rectangle's upper edge comes from yMax.
  SDL_FRect rect{view.viewport.xMin, ToSdlY(view.viewport.yMax), view.viewport.width(), view.viewport.height()};
  // Without blending the fill replaces the old pixels, alpha included; blended, a transparent
  // background would leave the previous frame's picture in a render texture. Blending is switched
  // back on for the shapes and outlines that follow.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(r, &rect);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

void SdlRenderBackend::EndCamera(const CameraView& /*view*/) {
  SDL_Renderer* r = m_window.renderer();
  SDL_RenderSetClipRect(r, nullptr);
  // A texture cannot be drawn from while it is the render target, so a later camera can show this
  // one's picture only after the switch.
  SDL_SetRenderTarget(r, nullptr);
  m_clipping = false;
}

void SdlRenderBackend::EndFrame() {
  // Keeps the completed frame's counts, since BeginFrame resets m_frame.
  m_last = m_frame;
  m_window.text().EndFrame();
}

// A sprite widget without a sprite and a texture widget without a texture show nothing (a touch area, an
// icon not yet set).
bool SdlRenderBackend::ShowsNothing(const DrawItem& item) {
  if (item.kind == DrawKind::UISprite) return item.sprite.empty() && item.atlas.empty();
  if (item.kind == DrawKind::UITexture) return !item.texture && item.texturePath.empty();
  return false;
}

// Items are clipped to their camera's viewport and to their panels' regions.
bool SdlRenderBackend::SetClip(const DrawItem& item) {
  ScreenRect clip = item.clipped ? m_viewport.Intersect(item.clipRect) : m_viewport;
  // False tells Draw to skip the item, as no part of it can be visible.
  if (clip.width() <= 0 || clip.height() <= 0) return false;
  SDL_Rect rect{static_cast<int>(std::floor(clip.xMin)), static_cast<int>(std::floor(ToSdlY(clip.yMax))),
                static_cast<int>(std::ceil(clip.width())), static_cast<int>(std::ceil(clip.height()))};
  SDL_RenderSetClipRect(m_window.renderer(), &rect);
  m_clipping = true;
  return true;
}

SDL_Texture* SdlRenderBackend::ImageOf(const DrawItem& item) {
  if (item.kind == DrawKind::UITexture) {
    // A render texture is recognised by its type and drawn from its SDL target; a null or ordinary
    // texture falls through to the lookup by path.
    if (auto* rt = dynamic_cast<const RenderTexture*>(item.texture)) return TargetOf(*rt);
    return item.texturePath.empty() ? nullptr : m_window.images().Find(item.texturePath);
  }
  if (item.sprite.empty()) return nullptr;
  m_path.clear();
  // Atlas "UI/Atlas/Atlas_Common" and sprite "icon" are looked up as "UI/Atlas/Atlas_Common/icon";
  // a sprite without an atlas is looked up by its own name.
  if (!item.atlas.empty()) m_path.append(item.atlas).push_back('/');
  m_path.append(item.sprite);
  return m_window.images().Find(m_path);
}

void SdlRenderBackend::Draw(const DrawItem& item) {
  // SetClip comes last because it changes the renderer's state. Items rejected here are not
  // counted.
  if (item.color.a <= 0 || ShowsNothing(item) || !SetClip(item)) return;
  ++m_frame.items;
  if (item.kind == DrawKind::UILabel) {
    DrawLabel(item);
    return;
  }
  bool filled = item.kind == DrawKind::UISprite && item.spriteType == SpriteType::Filled;
  if (filled) m_shape = FillShape(item.fillDirection, item.fillAmount, item.invert);
  if (SDL_Texture* image = ImageOf(item)) {
    ++m_frame.images;
    DrawShape(item, filled ? m_shape : WholeSquare(), image, item.color);
    return;
  }
  std::string_view name = item.kind == DrawKind::UITexture ? item.texturePath : item.sprite;
  Color c = (item.look ? item.look->color : StandInColor(name)) * item.color;
  // The item's alpha is kept in the flash colour, so a flash does not undo a fade.
  if (item.flash > 0)
    c = Color::Lerp(c, Color{item.flashColor.r, item.flashColor.g, item.flashColor.b, c.a}, item.flash * kFlashMix);
  Color edge{c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a};
  if (filled || !item.look) {
    DrawShape(item, filled ? m_shape : WholeSquare(), nullptr, c);
    DrawOutline(item, WholeSquare(), edge);
  } else {
    const ScreenRect& r = item.screenRect;
    StandInOutline(item.look->shape, r.width(), r.height(), m_outline);
    // Centre, outline and the first outline point again, so the fan closes: a box's 4 corners
    // become 6 points and 4 triangles.
    m_shape.assign(1, Vector2{0.5f, 0.5f});
    m_shape.insert(m_shape.end(), m_outline.begin(), m_outline.end());
    m_shape.push_back(m_outline.front());
    DrawShape(item, m_shape, nullptr, c);
    DrawOutline(item, m_outline, edge);
  }
  if (item.facing.x != 0 || item.facing.y != 0) DrawFacing(item, edge);
  if (item.look && !item.look->label.empty()) {
    item.look->LabelFor(item.sprite, m_label);
    DrawLookLabel(item, m_label, c.a);
  }
}

void SdlRenderBackend::DrawShape(const DrawItem& item, const std::vector<Vector2>& shape, SDL_Texture* texture,
                                 Color color) {
  if (shape.size() < 3) return;
  const Vector2* q = item.screenCorners;  // bottom-left, top-left, top-right, bottom-right
  // The item is taken as a parallelogram spanned from its bottom left corner, so rotation and skew
  // carry over to the shape; the top right corner is not read.
  Vector2 ax = q[3] - q[0], ay = q[1] - q[0];
  SDL_Color c = ToSdl(color);
  m_vertices.clear();
  for (Vector2 p : shape) {
    Vector2 s = q[0] + ax * p.x + ay * p.y;
    // Image rows run from the top, so p.y = 1 maps to v = 0 unless flipped. Flipping changes the
    // texture coordinates alone, so a partial fill keeps its direction.
    float u = item.flipX ? 1 - p.x : p.x, v = item.flipY ? p.y : 1 - p.y;
    m_vertices.push_back(SDL_Vertex{SDL_FPoint{s.x, ToSdlY(s.y)}, c, SDL_FPoint{u, v}});
  }
  m_indices.clear();
  // Triangles share point 0: four points give 0, 1, 2 and 0, 2, 3.
  for (int i = 1; i + 1 < static_cast<int>(shape.size()); ++i) m_indices.insert(m_indices.end(), {0, i, i + 1});
  SDL_RenderGeometry(m_window.renderer(), texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                     m_indices.data(), static_cast<int>(m_indices.size()));
}

// The outline of points of the unit square over the item's screen corners, closed.
void SdlRenderBackend::DrawOutline(const DrawItem& item, const std::vector<Vector2>& outline, Color color) {
  if (outline.size() < 2) return;
  const Vector2* q = item.screenCorners;
  Vector2 ax = q[3] - q[0], ay = q[1] - q[0];
  m_points.clear();
  // One step past the end wraps round to the first point and closes the line: 4 corners give 5
  // points.
  for (size_t i = 0; i <= outline.size(); ++i) {
    Vector2 p = outline[i % outline.size()], s = q[0] + ax * p.x + ay * p.y;
    m_points.push_back({s.x, ToSdlY(s.y)});
  }
  SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(m_window.renderer(), c.r, c.g, c.b, c.a);
  SDL_RenderDrawLinesF(m_window.renderer(), m_points.data(), static_cast<int>(m_points.size()));
}

// A small wedge inside the shape's edge on the side the object faces.
void SdlRenderBackend::DrawFacing(const DrawItem& item, Color color) {
  const ScreenRect& r = item.screenRect;
  float reach = std::min(r.width(), r.height()) * 0.5f;
  // On an item whose shorter side is under 8 pixels the wedge is left out.
  if (reach < 4) return;
  Vector2 c{(r.xMin + r.xMax) * 0.5f, (r.yMin + r.yMax) * 0.5f}, f = item.facing, side{-f.y, f.x};
  // The facing vector is not normalised here, so its length scales the wedge. At length 1 and a
  // reach of 50 pixels, the tip is 46 from the centre and the base 27.5, with 15 to either side.
  Vector2 tip = c + f * (reach * 0.92f), base = c + f * (reach * 0.55f);
  const Vector2 pts[3] = {tip, base + side * (reach * 0.3f), base - side * (reach * 0.3f)};
  SDL_Color col = ToSdl(color);
  SDL_Vertex v[3];
  for (int i = 0; i < 3; ++i) v[i] = SDL_Vertex{SDL_FPoint{pts[i].x, ToSdlY(pts[i].y)}, col, SDL_FPoint{0, 0}};
  SDL_RenderGeometry(m_window.renderer(), nullptr, v, 3, nullptr, 0);
}

// A look's label: dark, on one line centred in the item's rectangle, as large as fits it.
void SdlRenderBackend::DrawLookLabel(const DrawItem& item, const std::string& text, float alpha) {
  const ScreenRect& r = item.screenRect;
  float room = r.width() * kLabelRoom, height = r.height() * kLabelRoom;
  if (room < kMinLabelPixels || height < kMinLabelPixels) return;
  // The first size comes from the height alone; the width is known only after rendering.
  int size = static_cast<int>(std::min(height * 0.45f, kMaxLabelPixels));
  SdlText::Line line = m_window.text().Render(text, size, 0);
  if (line.texture && (line.width > room || line.height > height)) {
    float shrink = std::min(room / static_cast<float>(line.width), height / static_cast<float>(line.height));
    size = static_cast<int>(static_cast<float>(size) * shrink);
    if (size < kMinLabelPixels) return;
    line = m_window.text().Render(text, size, 0);
  }
  if (!line.texture) return;
  float w = static_cast<float>(line.width), h = static_cast<float>(line.height);
  SDL_FRect dst{r.xMin + (r.width() - w) * 0.5f, ToSdlY(r.yMax) + (r.height() - h) * 0.5f, w, h};
  SDL_Color c = ToSdl(Color{kLookLabelColor.r, kLookLabelColor.g, kLookLabelColor.b, alpha});
  // Colour and alpha modulation stay on an SDL texture, so both are set before each copy.
  SDL_SetTextureColorMod(line.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(line.texture, c.a);
  SDL_RenderCopyF(m_window.renderer(), line.texture, nullptr, &dst);
  ++m_frame.lookLabels;
}

// The text at the label's font size on the screen, wrapped to its width, centred in its height and
// aligned in its width.
void SdlRenderBackend::DrawLabel(const DrawItem& item) {
  const ScreenRect& r = item.screenRect;
  // The size in screen pixels wins when it is known; otherwise the nominal font size serves.
  float size = item.fontPixelSize > 0 ? item.fontPixelSize : static_cast<float>(item.fontSize);
  int pixelSize = static_cast<int>(std::lround(size));
  // The box is rounded up to whole pixels, so a fractional size does not cost the text its last
  // pixel.
  SdlText::Line line = m_window.text().Fit(item.text, pixelSize, static_cast<int>(std::ceil(r.width())),
                                           static_cast<int>(std::ceil(r.height())));
  if (!line.texture) return;
  float w = static_cast<float>(line.width), h = static_cast<float>(line.height);
  // Centred unless the alignment says otherwise; justified text is placed like left-aligned text.
  float x = r.xMin + (r.width() - w) * 0.5f;
  if (item.alignment == TextAlignment::Left || item.alignment == TextAlignment::Justified) x = r.xMin;
  if (item.alignment == TextAlignment::Right) x = r.xMax - w;
  SDL_FRect dst{x, ToSdlY(r.yMax) + (r.height() - h) * 0.5f, w, h};
  SDL_Color c = ToSdl(item.color);
  SDL_SetTextureColorMod(line.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(line.texture, c.a);
  SDL_RenderCopyF(m_window.renderer(), line.texture, nullptr, &dst);
  ++m_frame.labels;
}

}  // namespace engine
