// The desktop window: an SDL2 window and renderer (vsync) that is the display the cameras project onto,
// with its keys and pointers (SdlInput), its fonts (SdlText) and the image files under the assets folder
// (SdlImages). The engine gets it as its Screen and its Input; nothing headless links it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/screen.h"
#include "engine/sdl/sdl_images.h"
#include "engine/sdl/sdl_input.h"
#include "engine/sdl/sdl_text.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Log;

struct WindowOptions {
  int width = 1280, height = 720;  // the drawing size; the window starts at it
  std::string title = "Orbalt";
  bool vsync = true;
  std::string latinFont{}, koreanFont{};  // font files; empty for those of the installed packages
  std::string assetsDir{};                // image files drawn in place of stand-ins; empty for none
};

class SdlWindow final : public Screen {
 public:
  // Null, with the reason, when there is no display or no renderer.
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, Log* log, std::string* error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The drawing size (letterboxed in the window when the window has another shape).
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  void SetResolution(int width, int height, bool fullScreen) override;
  int sleepTimeout() const override { return m_sleep; }
  void SetSleepTimeout(int timeout) override;
  bool runInBackground() const override { return m_background; }
  void SetRunInBackground(bool run) override { m_background = run; }

  SdlInput& input() { return *m_input; }
  SdlText& text() { return *m_text; }
  SdlImages& images() { return *m_images; }
  SDL_Renderer* renderer() const { return m_renderer; }
  // The display's refresh period in seconds (1/60 when it does not say).
  double framePeriod() const { return m_period; }
  bool vsync() const { return m_vsync; }
  const std::string& rendererName() const { return m_rendererName; }

  // Shows what was drawn since the last call and starts the next picture.
  void Present();
  // What was drawn since the last Present, rows from the top, 4 bytes (R, G, B, A) a pixel.
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int yFromTop) const { return &rgba[(static_cast<size_t>(yFromTop) * width + x) * 4]; }
  };
  bool ReadPixels(Picture& out, std::string* error = nullptr) const;
  // Writes it as a PNG; false with the reason.
  bool SaveScreenshot(const std::string& file, std::string* error = nullptr) const;

 private:
  SdlWindow() = default;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  std::unique_ptr<SdlInput> m_input;
  std::unique_ptr<SdlText> m_text;
  std::unique_ptr<SdlImages> m_images;
  int m_width = 0, m_height = 0;
  int m_sleep = kSystemSetting;
  bool m_background = false;
  bool m_vsync = false;
  double m_period = 1.0 / 60.0;
  std::string m_rendererName;
  Log* m_log = nullptr;
};

}  // namespace engine
