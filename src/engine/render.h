// The render walk: what the cameras see, in draw order, handed to the platform's render backend.
//
// Order: cameras that draw into a render texture first, then those that draw to the screen, each group
// in increasing camera depth (creation order among equals). Within a camera, the items on layers in its
// culling mask and between its near and far planes: first the world renderers (sprites, meshes,
// skeletal models) in increasing sorting order, farther before nearer, then creation order; then the
// widgets by the depth of their panel (the nearest panel on or above them), the panel's creation
// order, their own depth and their creation order. A renderer in a widget tree (below a UI root or a
// panel, as a screen's skeletal animation) is drawn among the widgets: by its panel, with its sorting
// order as its depth, after the widgets of that depth. Later items are drawn over earlier ones; the
// pointer hit test walks the same order backwards.
//
// Screen coordinates are pixels of the camera's target with the origin at the bottom-left (a window
// backend flips y). Strings in an item point into the component drawn and live until the next change
// of the scene: a backend copies what it keeps past Draw.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {

class Engine;
struct StandInLook;
class Texture;
class RenderTexture;

struct ScreenRect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  bool Contains(Vector2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
  ScreenRect Intersect(const ScreenRect& o) const;
  // The smallest rectangle holding the points.
  static ScreenRect Around(const Vector2* points, size_t n);
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

enum class DrawKind : uint8_t {
  Sprite,    // SpriteRenderer (world)
  Mesh,      // MeshRenderer (world): its stand-in rectangle in the main material's colour
  Skeleton,  // SkeletonAnimation (world): its stand-in rectangle, hit flash included
  UISprite,  // Sprite widget
  UILabel,   // Label widget
  UITexture, // UITexture widget
};

struct DrawItem {
  DrawKind kind = DrawKind::Sprite;
  const Component* source = nullptr;  // the renderer or widget
  const Camera* camera = nullptr;
  int layer = 0;
  // Corners: bottom-left, top-left, top-right, bottom-right.
  Vector3 worldCorners[4];
  Vector2 screenCorners[4];
  ScreenRect screenRect;  // around the screen corners
  float viewDepth = 0;    // distance of the object's origin along the camera's view
  Color color;            // alpha included (widgets: times their panels' alpha)
  int sortingOrder = 0;   // world renderers
  int depth = 0, panelDepth = 0;  // widgets

  // Clipping: the screen rectangle of every clipping panel above a widget, intersected.
  bool clipped = false;
  ScreenRect clipRect;

  // Sprites (world and widget): names to look up in the asset manifest; for meshes and skeletal models
  // their stand-in name (renderers.h).
  std::string_view atlas, sprite;
  // How the item is drawn without an image: the look of its sprite (or texture path); null for none.
  const StandInLook* look = nullptr;
  // Renderers drawn facing the camera: the way the object faces on the screen (unit length; zero when it
  // faces along the view).
  Vector2 facing;
  // Skeletal models: the hit flash, mixed over the colour by its amount.
  Color flashColor;
  float flash = 0;
  // Widget sprites.
  SpriteType spriteType = SpriteType::Simple;
  FillDirection fillDirection = FillDirection::Horizontal;
  float fillAmount = 1;
  bool invert = false;
  // World sprites.
  bool flipX = false, flipY = false;
  // Texture widgets: the texture and its path (empty for a render texture).
  const Texture* texture = nullptr;
  std::string_view texturePath;
  // Labels; the alignment is resolved from the pivot when it is automatic.
  std::string_view text;
  int fontSize = 0;         // in the label's UI units
  float fontPixelSize = 0;  // the same on the screen
  TextAlignment alignment = TextAlignment::Center;
};

// One camera's pass.
struct CameraView {
  const Camera* camera = nullptr;
  const RenderTexture* target = nullptr;  // null: the screen
  ScreenRect viewport;                    // pixels of the target
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color background;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // False: the engine never walks the scene for this backend.
  virtual bool wantsFrames() const { return true; }
  virtual void BeginFrame(int /*screenWidth*/, int /*screenHeight*/) {}
  virtual void BeginCamera(const CameraView& /*view*/) {}
  virtual void Draw(const DrawItem& item) = 0;
  virtual void EndCamera(const CameraView& /*view*/) {}
  virtual void EndFrame() {}
};

// Draws nothing, and costs nothing: the engine does not walk the scene for it.
class HeadlessRenderBackend final : public RenderBackend {
 public:
  bool wantsFrames() const override { return false; }
  void Draw(const DrawItem&) override {}
};

class RenderWalk {
 public:
  // One frame: BeginFrame, then for each camera BeginCamera, its items, EndCamera; then EndFrame.
  static void Render(Engine& engine, RenderBackend& backend);
  // The cameras in the order they are drawn.
  static std::vector<Camera*> CamerasInDrawOrder(const Engine& engine);
  // The items one camera draws, in order.
  static void Collect(const Engine& engine, const Camera& camera, std::vector<DrawItem>& out);
  static CameraView ViewOf(const Camera& camera);
};

}  // namespace engine
