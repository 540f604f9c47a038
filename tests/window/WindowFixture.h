// A real SDL window (vsync off, so frames do not wait for the display) with an engine on it, and a UI
// root whose camera maps one UI unit to one pixel with the origin at the window's centre.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <type_traits>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_window.h"
#include "engine/widgets.h"

namespace windowtest {

constexpr int kUILayer = 5;
constexpr int kWidth = 1280, kHeight = 720;

struct Rgb {
  int r, g, b;
};

inline Rgb Expected(engine::Color c) {
  auto ch = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

inline bool Near(const uint8_t* px, Rgb c, int tolerance = 3) {
  return std::abs(px[0] - c.r) <= tolerance && std::abs(px[1] - c.g) <= tolerance && std::abs(px[2] - c.b) <= tolerance;
}

// Text is drawn white; stand-ins and backgrounds never come this close to white.
inline bool NearWhite(const uint8_t* px) { return px[0] >= 230 && px[1] >= 230 && px[2] >= 230; }

class WindowTest : public ::testing::Test {
 protected:
  engine::CaptureLog log;
  std::unique_ptr<engine::SdlWindow> window;
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<engine::SdlRenderBackend> backend;

  void SetUp() override { Open({}); }
  void TearDown() override { Close(); }

  void Open(engine::WindowOptions options) {
    Close();
    options.vsync = false;
    std::string why;
    window = engine::SdlWindow::Open(options, &log, &why);
    ASSERT_TRUE(window) << why;
    e = std::make_unique<engine::Engine>(
        engine::PlatformOptions{.log = &log, .screen = window.get(), .input = &window->input()});
    window->input().Attach(*e);
    backend = std::make_unique<engine::SdlRenderBackend>(*window);
  }
  void Close() {
    backend.reset();
    if (window) window->input().Detach();
    e.reset();
    window.reset();
  }

  // A UI root on the UI layer, its camera clearing to black; started, so the root has its scale.
  engine::GameObject* MakeUIRoot() {
    engine::GameObject* root = e->Create("UI Root");
    root->AddComponent<engine::UIRoot>();
    auto* cam = e->Create("Camera", root)->AddComponent<engine::Camera>();
    cam->orthographicSize = 1;
    cam->nearClipPlane = -10;
    cam->farClipPlane = 10;
    cam->cullingMask = 1 << kUILayer;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::black();
    root->SetLayer(kUILayer);
    cam->gameObject().SetLayer(kUILayer);
    e->Step(1.0f / 60);
    return root;
  }

  // A widget of that size centred at (x, y) UI units (pixels from the window's centre, y up); a sprite
  // is named after its object.
  template <class W>
  W* Add(engine::GameObject* parent, const std::string& name, int w, int h, float x = 0, float y = 0) {
    engine::GameObject* go = e->Create(name, parent);
    go->SetLayer(kUILayer);
    go->transform().SetLocalPosition({x, y, 0});
    auto* widget = go->AddComponent<W>();
    widget->SetDimensions(w, h);
    if constexpr (std::is_same_v<W, engine::Sprite>) widget->spriteName = name;  // a sprite shows its name's stand-in
    return widget;
  }

  // Draws the scene as the window runner does and reads the picture back.
  engine::SdlWindow::Picture Draw() {
    engine::RenderWalk::Render(*e, *backend);
    engine::SdlWindow::Picture p;
    std::string why;
    EXPECT_TRUE(window->ReadPixels(p, &why)) << why;
    window->Present();
    return p;
  }

  // The pixel at (x, y) UI units of the root above.
  static const uint8_t* At(const engine::SdlWindow::Picture& p, float x, float y) {
    return p.At(static_cast<int>(kWidth / 2 + x), static_cast<int>(kHeight / 2 - y));
  }
  // Window coordinates (from the top-left) of a UI point.
  static int WindowX(float x) { return static_cast<int>(kWidth / 2 + x); }
  static int WindowY(float y) { return static_cast<int>(kHeight / 2 - y); }
};

}  // namespace windowtest
