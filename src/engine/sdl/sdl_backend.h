// Draws the render walk's items in the window: every sprite, mesh and skeletal model as a solid stand-in
// shape (its colour from a stable hash of its sprite or object name, tinted by its colour and alpha) or,
// when assets/ holds an image file for it, that image; fills of filled sprites; labels through SdlText;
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

namespace engine {

class SdlWindow;

// The stand-in colour of a name (opaque, mid-tone, the same in every run).
Color StandInColor(std::string_view name);

// A fill in the unit square of a rectangle ((0, 0) bottom-left), as a convex fan of points.
std::vector<Vector2> FillShape(FillDirection direction, float amount, bool invert);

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
  };
  // What the last whole frame drew.
  const Counts& lastFrame() const { return m_last; }

 private:
  SDL_Texture* TargetOf(const RenderTexture& rt);
  SDL_Texture* ImageOf(const DrawItem& item);
  // False when nothing of the item can show.
  bool SetClip(const DrawItem& item);
  // Points of the unit square drawn over the item's screen corners, textured or not.
  void DrawShape(const DrawItem& item, const std::vector<Vector2>& shape, SDL_Texture* texture, Color color);
  void DrawOutline(const DrawItem& item, Color color);
  void DrawLabel(const DrawItem& item);
  float ToSdlY(float y) const { return m_targetHeight - y; }

  SdlWindow& m_window;
  std::unordered_map<const RenderTexture*, SDL_Texture*> m_targets;
  std::vector<SDL_Vertex> m_vertices;
  std::vector<int> m_indices;
  std::vector<Vector2> m_shape;
  ScreenRect m_viewport;
  std::string m_path;
  float m_targetHeight = 0;
  bool m_clipping = false;
  Counts m_frame, m_last;
};

}  // namespace engine
