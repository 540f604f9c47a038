#include "engine/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace engine {

namespace {

// The keyboard's stand-ins for the phone's hardware keys, and the aim and trigger keys.
struct KeyBinding {
  SDL_Scancode scancode;
  KeyCode key;
};
constexpr KeyBinding kKeys[] = {
    {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
    {SDL_SCANCODE_HOME, KeyCode::Home},     {SDL_SCANCODE_AC_HOME, KeyCode::Home},
    {SDL_SCANCODE_MENU, KeyCode::Menu},     {SDL_SCANCODE_APPLICATION, KeyCode::Menu},
    // Aim and trigger: arrows or WASD turn the main weapon and fire (Up and W fire too), or the space bar.
    {SDL_SCANCODE_LEFT, KeyCode::Left},     {SDL_SCANCODE_A, KeyCode::Left},
    {SDL_SCANCODE_RIGHT, KeyCode::Right},   {SDL_SCANCODE_D, KeyCode::Right},
    {SDL_SCANCODE_SPACE, KeyCode::Fire},    {SDL_SCANCODE_UP, KeyCode::Fire},
    {SDL_SCANCODE_W, KeyCode::Fire},
};

// What each key does in the game, for the help text.
struct KeyAction {
  KeyCode key;
  const char* action;
};
constexpr KeyAction kActions[] = {
    {KeyCode::Left, "turn the main weapon to the left"},
    {KeyCode::Right, "turn the main weapon to the right"},
    {KeyCode::Fire, "fire the main weapon while held"},
    {KeyCode::Escape, "the phone's back key: closes the screen on top, else asks whether to quit"},
    {KeyCode::Home, "the phone's home key"},
    {KeyCode::Menu, "the phone's menu key"},
};

constexpr int kMousePointer = 0;  // touches take 1, 2, ...

uint32_t Bit(KeyCode k) { return 1u << static_cast<int>(k); }

}  // namespace

std::string SdlInput::KeysHelp() {
  std::string help;
  for (const KeyAction& a : kActions) {
    std::string keys;
    for (const KeyBinding& b : kKeys)
      if (b.key == a.key) keys += (keys.empty() ? "" : ", ") + std::string(SDL_GetScancodeName(b.scancode));
    help += "  " + keys + ": " + a.action + "\n";
  }
  return help;
}

SdlInput::~SdlInput() { Detach(); }

bool SdlInput::GetKey(KeyCode key) const { return ((m_held | m_pressed) & Bit(key)) != 0; }

void SdlInput::Attach(Engine& engine) {
  Detach();
  m_engine = &engine;
  m_router = std::make_unique<PointerRouter>(engine);
  engine.AddPoller(this);
}

void SdlInput::Detach() {
  if (m_engine) m_engine->RemovePoller(this);
  m_engine = nullptr;
  m_router.reset();
  m_fingers.clear();
}

void SdlInput::Poll() {
  m_pressed = 0;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) Handle(ev);
}

void SdlInput::Handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT: m_close = true; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: HandleKey(ev); break;
    case SDL_WINDOWEVENT: HandleWindow(ev); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: HandleFinger(ev); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as fingers; their mouse copies are left out.
      if (!m_router || ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      if (ev.type == SDL_MOUSEBUTTONDOWN) m_router->Down(kMousePointer, FromWindow(ev.button.x, ev.button.y));
      else m_router->Up(kMousePointer, FromWindow(ev.button.x, ev.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (m_router && ev.motion.which != SDL_TOUCH_MOUSEID && m_router->IsDown(kMousePointer))
        m_router->Move(kMousePointer, FromWindow(ev.motion.x, ev.motion.y));
      break;
    default: break;
  }
}

void SdlInput::HandleKey(const SDL_Event& ev) {
  for (const KeyBinding& b : kKeys) {
    if (b.scancode != ev.key.keysym.scancode) continue;
    if (ev.type == SDL_KEYDOWN) {
      m_held |= Bit(b.key);
      m_pressed |= Bit(b.key);
    } else {
      m_held &= ~Bit(b.key);
    }
  }
}

void SdlInput::HandleWindow(const SDL_Event& ev) {
  switch (ev.window.event) {
    case SDL_WINDOWEVENT_CLOSE: m_close = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: ReleaseAll(); break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (m_engine) m_engine->SetApplicationPaused(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (m_engine && m_engine->applicationPaused()) m_engine->SetApplicationPaused(false);
      break;
    default: break;
  }
}

void SdlInput::HandleFinger(const SDL_Event& ev) {
  if (!m_router) return;
  const SDL_TouchFingerEvent& f = ev.tfinger;
  int id = PointerIdOf(f.fingerId, ev.type == SDL_FINGERDOWN);
  if (id < 0) return;
  Vector2 p = FromTouch(f.x, f.y);
  if (ev.type == SDL_FINGERDOWN) {
    m_router->Down(id, p);
  } else if (ev.type == SDL_FINGERMOTION) {
    m_router->Move(id, p);
  } else {
    m_router->Up(id, p);
    std::erase_if(m_fingers, [&](const auto& e) { return e.first == f.fingerId; });
  }
}

// Keys and pointers held when the window lost the focus are let go without a click.
void SdlInput::ReleaseAll() {
  m_held = 0;
  if (m_router) m_router->CancelAll();
  m_fingers.clear();
}

int SdlInput::PointerIdOf(int64_t finger, bool add) {
  for (const auto& [f, id] : m_fingers)
    if (f == finger) return id;
  if (!add) return -1;
  int id = 1;
  while (std::any_of(m_fingers.begin(), m_fingers.end(), [id](const auto& e) { return e.second == id; })) ++id;
  m_fingers.emplace_back(finger, id);
  return id;
}

// SDL gives window positions from the top-left (in the drawing size, the renderer scales them); screen
// points have their origin at the bottom-left. A pixel's point is its centre.
Vector2 SdlInput::FromWindow(float x, float y) const {
  return {x + 0.5f, static_cast<float>(m_screen.height()) - y - 0.5f};
}

// Touch positions are 0..1 over the drawing area, from the top-left.
Vector2 SdlInput::FromTouch(float x, float y) const {
  return {x * static_cast<float>(m_screen.width()), (1.0f - y) * static_cast<float>(m_screen.height())};
}

}  // namespace engine
