// Draws the render walk's items in the window: every sprite, mesh and skeletal model as a solid stand-in
// or, when assets/ holds an image file for it, that image (a sprite widget without a sprite name, or a
// texture widget without a texture, shows nothing). A stand-in with a look (resources.h) is the
// look's shape in its colour with its label; without one, a rectangle in a colour from a stable hash of
// its name. Both are tinted by the item's colour and alpha; models facing the camera show the way they
// face by a wedge, and hit flashes mix over the colour. Fills of filled sprites; labels through SdlText;
// clip regions as clip rectangles; cameras with a render texture into a texture of their own, which the
// texture widgets showing it then draw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/render.h"
#include "engine/resources.h"

namespace engine {

class SdlWindow;

// The stand-in colour of a name (opaque, mid-tone, the same in every run).
Color StandInColor(std::string_view name);

// A fill in the unit square of a rectangle ((0, 0) bottom-left), as a convex fan of points.
std::vector<Vector2> FillShape(FillDirection direction, float amount, bool invert);

// A look's shape over a rectangle of that many pixels, as its outline in the rectangle's unit square; every
// point of it is seen from the centre. Rounded corners and cuts keep their size in pixels, so a long
// button keeps round corners; the ellipse holds the whole ellipse of the rectangle.
void StandInOutline(StandInShape shape, float width, float height, std::vector<Vector2>& out);

class SdlRenderBackend final : public RenderBackend {
 public:
  explicit SdlRenderBackend(SdlWindow& window) : m_window(window) {}
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  void BeginFrame(int screenWidth, int screenHeight) override;
  void BeginCamera(const CameraView& view) override;
  void Draw(const DrawItem& item) override;
  void EndCamera(const CameraView& view) override;
  void EndFrame() override;

  struct Counts {
    size_t items = 0, images = 0, labels = 0;  // labels: those whose text was drawn
    size_t lookLabels = 0;                      // stand-ins whose look's label was drawn
  };
  // How far a full hit flash mixes a model's colour toward the flash colour: a unit under fire keeps the
  // colour of what it is.
  static constexpr float kFlashMix = 0.5f;
  // Looks' labels: their colour, and how much of the shape they may fill.
  static constexpr Color kLookLabelColor{0.08f, 0.08f, 0.12f, 1};
  static constexpr float kLabelRoom = 0.84f;
  static constexpr float kMinLabelPixels = 8, kMaxLabelPixels = 30;
  // What the last whole frame drew.
  const Counts& lastFrame() const { return m_last; }

 private:
  static bool ShowsNothing(const DrawItem& item);
  SDL_Texture* TargetOf(const RenderTexture& rt);
  SDL_Texture* ImageOf(const DrawItem& item);
  // False when nothing of the item can show.
  bool SetClip(const DrawItem& item);
  // Points of the unit square drawn over the item's screen corners, textured or not.
  void DrawShape(const DrawItem& item, const std::vector<Vector2>& shape, SDL_Texture* texture, Color color);
  void DrawOutline(const DrawItem& item, const std::vector<Vector2>& outline, Color color);
  void DrawFacing(const DrawItem& item, Color color);
  void DrawLabel(const DrawItem& item);
  void DrawLookLabel(const DrawItem& item, const std::string& text, float alpha);
  float ToSdlY(float y) const { return m_targetHeight - y; }

  SdlWindow& m_window;
  std::unordered_map<const RenderTexture*, SDL_Texture*> m_targets;
  std::vector<SDL_Vertex> m_vertices;
  std::vector<int> m_indices;
  std::vector<Vector2> m_shape, m_outline;
  std::vector<SDL_FPoint> m_points;
  ScreenRect m_viewport;
  std::string m_path, m_label;
  float m_targetHeight = 0;
  bool m_clipping = false;
  Counts m_frame, m_last;
};

}  // namespace engine
