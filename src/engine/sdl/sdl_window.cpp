/*
 * Opens the window and its renderer, and owns the input, text and image helpers that work with
 * them. Open builds these in order of dependence and hands back either a complete window or null
 * with the reason; the destructor takes them down in reverse dependence. Drawing happens in a
 * logical size that SDL scales to the real window, so SetResolution changes that size and not the
 * window's. Screenshots are read back from the renderer in real pixels, then saved as PNG.
 */
#include "engine/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/log.h"

namespace engine {

namespace {

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The renderer: accelerated with vsync when the display offers it, else SDL's software renderer.
SDL_Renderer* MakeRenderer(SDL_Window* window, bool vsync) {
  Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | sync))
    return r;
  // The software fallback is made without the vsync flag, whatever was asked.
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& o, Log* log, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // Touches come as fingers only, and the game decides when the screen may sleep.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL reads this hint when video starts, so it has to be set before SDL_InitSubSystem.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(SdlError("no display"));
  // Made only once the subsystems are up, because its destructor quits them. From here a failed
  // step just returns: the destructor frees whatever exists so far.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->m_log = log;
  w->m_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->m_window) return fail(SdlError("no window"));
  w->m_renderer = MakeRenderer(w->m_window, o.vsync);
  if (!w->m_renderer) return fail(SdlError("no renderer"));
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(w->m_renderer, &info);
  w->m_rendererName = info.name ? info.name : "";
  // Taken from the renderer that was made, not from the options, since the two can differ.
  w->m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode{};
  // SDL gives a refresh rate of 0 when it is unknown; m_period then keeps its initial value, and
  // the division is avoided.
  if (SDL_GetWindowDisplayMode(w->m_window, &mode) == 0 && mode.refresh_rate > 0) w->m_period = 1.0 / mode.refresh_rate;
  if (log)
    log->Info("window: renderer " + w->m_rendererName + (w->m_vsync ? ", vsync" : ", no vsync") + ", " +
              std::to_string(static_cast<int>(1.0 / w->m_period + 0.5)) + " Hz");
  SDL_SetRenderDrawBlendMode(w->m_renderer, SDL_BLENDMODE_BLEND);
  w->m_width = o.width;
  w->m_height = o.height;
  SDL_RenderSetLogicalSize(w->m_renderer, o.width, o.height);
  w->m_input = std::make_unique<SdlInput>(*w);
  w->m_text = std::make_unique<SdlText>(w->m_renderer, o.latinFont, o.koreanFont, log);
  w->m_images = std::make_unique<SdlImages>(w->m_renderer, o.assetsDir);
  return w;
}

SdlWindow::~SdlWindow() {
  // Textures go before their renderer.
  m_images.reset();
  m_text.reset();
  // The input's destructor removes it from the engine it is attached to, so that engine must still
  // exist here, or the input must have been detached before.
  m_input.reset();
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) return;
  // A desktop window keeps its frame: the size is the drawing size, letterboxed to the window's shape.
  if (fullScreen && m_log) m_log->Info("window: full screen is left to the window manager");
  // The stored size and SDL's logical size have to change together, since pointer positions are
  // converted with the one and drawing is scaled by the other.
  m_width = width;
  m_height = height;
  SDL_RenderSetLogicalSize(m_renderer, width, height);
}

void SdlWindow::SetSleepTimeout(int timeout) {
  m_sleep = timeout;
  // Any timeout other than kNeverSleep just gives the screen back to the system's own timer; its
  // length is not passed on.
  if (timeout == kNeverSleep) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

void SdlWindow::Present() { SDL_RenderPresent(m_renderer); }

bool SdlWindow::ReadPixels(Picture& out, std::string* error) const {
  // The drawing area: the viewport, in window pixels.
  SDL_Rect vp;
  float sx = 1, sy = 1;
  SDL_RenderGetViewport(m_renderer, &vp);
  SDL_RenderGetScale(m_renderer, &sx, &sy);
  // SDL reports the viewport in logical units, so the scale turns it back into window pixels: 800
  // wide at scale 2 gives 1600. The 0.5 rounds to the nearest pixel.
  out.width = static_cast<int>(vp.w * sx + 0.5f);
  out.height = static_cast<int>(vp.h * sy + 0.5f);
  out.rgba.assign(static_cast<size_t>(std::max(out.width, 0)) * std::max(out.height, 0) * 4, 0);
  // An empty area counts as a failure. ABGR8888 names a packed 32-bit value, which on a
  // little-endian machine lies in memory as R, G, B, A. Read before Present, as SDL does not keep
  // the back buffer's contents after it.
  if (out.rgba.empty() ||
      SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, out.rgba.data(), out.width * 4) != 0) {
    if (error) *error = SdlError("cannot read the picture");
    return false;
  }
  // The window's alpha means nothing outside it: the picture is opaque.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

bool SdlWindow::SaveScreenshot(const std::string& file, std::string* error) const {
  Picture p;
  if (!ReadPixels(p, error)) return false;
  // The surface borrows the pixels of p without copying them, so p has to outlive it, and freeing
  // the surface leaves them alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.rgba.data(), p.width, p.height, 32, p.width * 4,
                                                      SDL_PIXELFORMAT_ABGR8888);
  bool ok = s && IMG_SavePNG(s, file.c_str()) == 0;
  if (!ok && error) *error = SdlError(("cannot write " + file).c_str());
  if (s) SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
