// The window's keys and pointers. Each frame (first in the frame, as a platform poller) it drains SDL's
// event queue: keys become the held hardware keys (Escape is the back key), the left mouse button and
// each touch become pointers routed to the object under them, and closing the window is recorded for
// the frame loop, which quits the application.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

union SDL_Event;

namespace engine {

class SdlInput final : public Input, public FramePoller {
 public:
  // The drawing size in pixels, to turn window positions into screen points.
  explicit SdlInput(const Screen& screen) : m_screen(screen) {}
  ~SdlInput() override;

  // The keys and what they do in the game, one line each ("  Left, A: turn the main weapon to the left").
  static std::string KeysHelp();

  // Held in this frame: down now, or pressed and released since the previous frame.
  bool GetKey(KeyCode key) const override;

  // Starts polling in that engine's frames, its objects taking the pointers.
  void Attach(Engine& engine);
  void Detach();
  void Poll() override;

  // The window was closed (or the system asked the application to end).
  bool closeRequested() const { return m_close; }
  PointerRouter* router() { return m_router.get(); }

 private:
  void Handle(const SDL_Event& ev);
  void HandleKey(const SDL_Event& ev);
  void HandleWindow(const SDL_Event& ev);
  void HandleFinger(const SDL_Event& ev);
  void ReleaseAll();
  Vector2 FromWindow(float x, float y) const;
  Vector2 FromTouch(float x, float y) const;
  int PointerIdOf(int64_t finger, bool add);

  const Screen& m_screen;
  Engine* m_engine = nullptr;
  std::unique_ptr<PointerRouter> m_router;
  uint32_t m_held = 0, m_pressed = 0;
  bool m_close = false;
  std::vector<std::pair<int64_t, int>> m_fingers;  // SDL finger id -> pointer id
};

}  // namespace engine
