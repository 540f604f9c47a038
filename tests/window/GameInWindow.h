// The whole game in a real window against the stand-in server, played as a person plays it: a tap is a
// mouse press and release pushed through SDL's event queue at the pixel where the player sees the widget
// (after checking that the widget is what lies under that pixel), a held key is a key event. The game runs
// on a simulated clock, one 1/60 s frame a step that waits for the server's replies as the headless run
// does, and every frame is drawn, so minutes of play take seconds.
//
// With ORBALT_PLAY_SHOTS set to a folder, Shot(name) writes the frame as NAME.png there (for looking).
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/HeadlessRunner.h"
#include "battle/BattleTemplates.h"
#include "battle/GameMode.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_window.h"
#include "engine/widgets.h"
#include "scenes/GameScenes.h"
#include "scenes/Pellux.h"
#include "scenes/TitleManager.h"
#include "support/TempFolder.h"
#include "support/test_server.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"

namespace windowtest {

class GameInWindow : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60;

  std::unique_ptr<testsupport::TestServer> srv;
  std::unique_ptr<testsupport::TempFolder> dir;
  engine::CaptureLog log;
  engine::SimulatedClock clock;
  engine::DefaultRandom random{1};
  engine::Settings settings;
  engine::MemoryFiles files;
  engine::JsonPrefs prefs;
  std::unique_ptr<engine::HeadlessApplication> app;
  std::unique_ptr<engine::SdlWindow> window;
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<engine::SdlRenderBackend> backend;
  std::unique_ptr<HeadlessRunner> runner;
  std::ostringstream out;

  void SetUp() override {
    srv = std::make_unique<testsupport::TestServer>(testsupport::HeadlessOptions());
    dir = std::make_unique<testsupport::TempFolder>("orbalt-window-play");
    settings.Set("server_url", srv->BaseUrl());
    settings.Set("request_timeout", "5");
    app = std::make_unique<engine::HeadlessApplication>(settings, dir->path(), &log);
    app->SetAndroid(true);
    std::string why;
    window = engine::SdlWindow::Open({.vsync = false}, &log, &why);
    ASSERT_TRUE(window) << why;
    e = std::make_unique<engine::Engine>(engine::PlatformOptions{
        .log = &log, .clock = &clock, .random = &random, .prefs = &prefs, .files = &files, .app = app.get(),
        .settings = &settings, .screen = window.get(), .input = &window->input()});
    window->input().Attach(*e);
    backend = std::make_unique<engine::SdlRenderBackend>(*window);
    ASSERT_TRUE(e->platform().resources.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(e->platform().resources, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    ASSERT_TRUE(InstallGame(*e, {.designDataFolder = ORBALT_DATA_DIR}, &why)) << why;
    e->LoadSceneImmediate(kIntroScene);
    // Played by hand: nothing taps for the player and nothing ends the run but the test.
    runner = std::make_unique<HeadlessRunner>(*e, RunOptions{}, out);
  }
  void TearDown() override {
    ReleaseAll();
    runner.reset();
    backend.reset();
    if (window) window->input().Detach();
    e.reset();
    window.reset();
    app.reset();
    srv.reset();
  }

  double Now() const { return e->time().unscaledTime(); }

  // One frame: the game's step (with its input), then the picture, every kDrawEvery frames and before
  // each tap (drawing costs more than the game's step).
  static constexpr int kDrawEvery = 6;
  bool Frame() {
    if (!runner->Step()) return false;
    if (++m_frames % kDrawEvery == 0) Draw();
    return true;
  }
  void Draw() {
    engine::RenderWalk::Render(*e, *backend);
    window->Present();
  }
  // Frames for that much game time.
  void Wait(double seconds) {
    const double end = Now() + seconds;
    while (Now() < end && Frame()) {
    }
  }
  // Frames until the predicate holds, at most that much game time; `each` runs after every frame.
  bool Until(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
    const double end = Now() + seconds;
    while (!done()) {
      if (Now() >= end || !Frame()) return done();
      if (each) each();
    }
    return true;
  }

  // ---- what the player sees ----

  // The centre of the widget on the object as drawn on the screen (inside its clip region), in screen
  // points (origin bottom-left): the topmost camera that draws it there.
  std::optional<engine::Vector2> SeenAt(const engine::GameObject* go) const {
    if (!go || !go->activeInHierarchy()) return std::nullopt;
    std::vector<engine::Camera*> cams = engine::RenderWalk::CamerasInDrawOrder(*e);
    std::vector<engine::DrawItem> items;
    const engine::ScreenRect screen{0, 0, static_cast<float>(window->width()), static_cast<float>(window->height())};
    for (auto it = cams.rbegin(); it != cams.rend(); ++it) {
      if ((*it)->targetTexture) continue;
      items.clear();
      engine::RenderWalk::Collect(*e, **it, items);
      for (const engine::DrawItem& item : items) {
        if (!dynamic_cast<const engine::Widget*>(item.source) || &item.source->gameObject() != go) continue;
        engine::ScreenRect r = (item.clipped ? item.screenRect.Intersect(item.clipRect) : item.screenRect).Intersect(screen);
        if (r.width() <= 0 || r.height() <= 0) continue;
        return engine::Vector2{(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2};
      }
    }
    return std::nullopt;
  }
  static std::string PathOf(const engine::GameObject* go) {
    std::string path;
    for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
      path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
    return path.empty() ? "nothing" : path;
  }

  // A widget as drawn: its rectangle inside its clip regions, in draw order over every screen camera.
  struct Drawn {
    const engine::Widget* widget;
    engine::ScreenRect rect;
    engine::DrawKind kind;
    std::string text;
    float fontPixelSize;
    bool cut;  // partly clipped away (a row scrolled to the list's edge)
  };
  // The visible widgets under the root (drawn, on the screen, not transparent); with wholeList, also what
  // lies outside the clip regions and the screen (the rows of a list that are scrolled out of view).
  std::vector<Drawn> DrawnUnder(const engine::GameObject* root, bool wholeList = false) const {
    std::vector<Drawn> out;
    const engine::ScreenRect screen{0, 0, static_cast<float>(window->width()), static_cast<float>(window->height())};
    std::vector<engine::DrawItem> items;
    for (engine::Camera* cam : engine::RenderWalk::CamerasInDrawOrder(*e)) {
      if (cam->targetTexture) continue;
      items.clear();
      engine::RenderWalk::Collect(*e, *cam, items);
      for (const engine::DrawItem& item : items) {
        const auto* widget = dynamic_cast<const engine::Widget*>(item.source);
        if (!widget || item.color.a < 0.05f || !IsUnder(&widget->gameObject(), root)) continue;
        engine::ScreenRect r = item.screenRect;
        if (!wholeList) r = (item.clipped ? r.Intersect(item.clipRect) : r).Intersect(screen);
        if (r.width() < 1 || r.height() < 1) continue;
        if (item.kind == engine::DrawKind::UILabel && item.text.empty()) continue;
        const bool cut = r.width() < item.screenRect.width() - 1 || r.height() < item.screenRect.height() - 1;
        out.push_back({widget, r, item.kind, std::string(item.text), item.fontPixelSize, cut});
      }
    }
    return out;
  }
  static bool IsUnder(const engine::GameObject* go, const engine::GameObject* root) {
    for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == root) return true;
    return false;
  }
  static bool Holds(const engine::ScreenRect& outer, const engine::ScreenRect& inner) {
    return inner.xMin >= outer.xMin - 1 && inner.xMax <= outer.xMax + 1 && inner.yMin >= outer.yMin - 1 &&
           inner.yMax <= outer.yMax + 1;
  }
  static bool Cross(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    engine::ScreenRect x = a.Intersect(b);
    return x.width() > 1 && x.height() > 1;
  }
  // What a reader finds wrong with the texts under the root as drawn now: a text that does not fit its box
  // (once shrunk), a text box over another, a widget drawn over a text, or a text running out of a widget
  // it is drawn on (a widget under a text holds it whole: its row, its button).
  std::vector<std::string> TextFaults(const engine::GameObject* root, bool wholeList = false) const {
    std::vector<Drawn> drawn = DrawnUnder(root, wholeList);
    std::vector<std::string> faults;
    for (size_t i = 0; i < drawn.size(); ++i) {
      const Drawn& l = drawn[i];
      if (l.kind != engine::DrawKind::UILabel) continue;
      const std::string name = PathOf(&l.widget->gameObject()) + " \"" + l.text + "\"";
      const int w = static_cast<int>(std::ceil(l.rect.width())), h = static_cast<int>(std::ceil(l.rect.height()));
      engine::SdlText::Line line =
          window->text().Fit(l.text, static_cast<int>(std::lround(l.fontPixelSize)), w, h);
      if (!l.cut && line.texture && (line.width > w + 1 || line.height > h + 1))
        faults.push_back(name + " does not fit its box of " + std::to_string(w) + " x " + std::to_string(h));
      for (size_t j = 0; j < drawn.size(); ++j) {
        const Drawn& o = drawn[j];
        if (j == i || !Cross(l.rect, o.rect) || IsUnder(&l.widget->gameObject(), &o.widget->gameObject())) continue;
        const std::string other = PathOf(&o.widget->gameObject());
        if (o.kind == engine::DrawKind::UILabel) {
          if (j > i) faults.push_back(name + " overlaps the text of " + other + " \"" + o.text + "\"");
        } else if (j > i) {
          faults.push_back(name + " is covered by " + other);
        } else if (!Holds(o.rect, l.rect)) {
          faults.push_back(name + " runs out of " + other);
        }
      }
    }
    return faults;
  }
  static std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += "  " + l + "\n";
    return s;
  }

  // ---- the player's hands ----

  static void Push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
  // A screen point as SDL's window position (from the top-left).
  static int WindowX(engine::Vector2 p) { return static_cast<int>(p.x); }
  int WindowY(engine::Vector2 p) const { return window->height() - 1 - static_cast<int>(p.y); }
  void Mouse(Uint32 type, engine::Vector2 p) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = WindowX(p);
    ev.button.y = WindowY(p);
    ev.button.clicks = 1;
    Push(ev);
  }
  void MouseMove(engine::Vector2 p) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.state = SDL_BUTTON_LMASK;
    ev.motion.x = WindowX(p);
    ev.motion.y = WindowY(p);
    Push(ev);
  }
  void Key(Uint32 type, SDL_Scancode code) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = code;
    ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
    Push(ev);
  }
  // A press and a release at a screen point, then a frame.
  void TapAt(engine::Vector2 p) {
    Draw();
    Mouse(SDL_MOUSEBUTTONDOWN, p);
    Mouse(SDL_MOUSEBUTTONUP, p);
    Frame();
  }
  // A tap where the player sees the object; false (with a failure) when it is not seen or something else
  // lies over it.
  bool Tap(const engine::GameObject* go, const std::string& what) {
    std::optional<engine::Vector2> p = SeenAt(go);
    if (!p) {
      ADD_FAILURE() << what << " (" << PathOf(go) << ") is not on the screen";
      return false;
    }
    engine::GameObject* hit = engine::Pointer::HitTest(*e, *p);
    if (hit != go) {
      ADD_FAILURE() << what << " (" << PathOf(go) << ") is covered by " << PathOf(hit);
      return false;
    }
    TapAt(*p);
    return true;
  }
  // The back key, pressed and released.
  void Back() {
    Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    Frame();
  }
  void ReleaseAll() {
    if (m_fireHeld) Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
    if (m_mouseHeld) Mouse(SDL_MOUSEBUTTONUP, m_mouseAt);
    m_fireHeld = m_mouseHeld = false;
  }
  // The fire key held down or let go.
  void HoldFire(bool held) {
    if (held == m_fireHeld) return;
    Key(held ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_SPACE);
    m_fireHeld = held;
  }
  // The mouse held down at a point (moved there while held), or let go.
  void HoldMouse(std::optional<engine::Vector2> at) {
    if (!at) {
      if (m_mouseHeld) Mouse(SDL_MOUSEBUTTONUP, m_mouseAt);
      m_mouseHeld = false;
      return;
    }
    if (!m_mouseHeld) Mouse(SDL_MOUSEBUTTONDOWN, *at);
    else MouseMove(*at);
    m_mouseHeld = true;
    m_mouseAt = *at;
  }

  // ---- the game ----

  GameMode* Mode() const { return e->FindObjectOfType<GameMode>(); }
  UIGameManager* Hub() const {
    GameMode* mode = Mode();
    return mode ? mode->m_getUIGameManager : nullptr;
  }
  PopUpManager* Popups() const { return PopUpManager::Instance(); }
  UIPopUp* Top() const { return Popups() ? Popups()->GetTopPopUpUI() : nullptr; }
  engine::GameObject* HudButton(const char* name) const {
    UIGameManager* hub = Hub();
    engine::Transform* t = hub ? hub->transform().Find(std::string("Menu/") + name) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }

  // From the intro's start through the title's start into the game scene's first wave, by taps.
  void StartGame() {
    engine::Ref<Pellux> intro = e->FindObjectOfType<Pellux>();
    ASSERT_TRUE(Until([&] { return intro && intro->m_objStart && intro->m_objStart->activeInHierarchy(); }, 30));
    ASSERT_TRUE(Tap(intro->m_objStart, "the intro's start"));
    engine::Ref<TitleManager> title;
    ASSERT_TRUE(Until([&] {
      if (!title) title = e->FindObjectOfType<TitleManager>();
      return title && title->startPanelOpened();
    }, 60)) << out.str();
    engine::Transform* start = title->m_objStart ? title->m_objStart->transform().Find("GameStart") : nullptr;
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(Tap(&start->gameObject(), "the title's start"));
    ASSERT_TRUE(Until([&] { return Mode() != nullptr; }, 30)) << out.str();
  }

  // Writes the frame as NAME.png into $ORBALT_PLAY_SHOTS, when it is set.
  void Shot(const std::string& name) {
    const char* folder = std::getenv("ORBALT_PLAY_SHOTS");
    if (!folder || !*folder) return;
    engine::RenderWalk::Render(*e, *backend);
    std::string why;
    EXPECT_TRUE(window->SaveScreenshot(std::string(folder) + "/" + name + ".png", &why)) << why;
    window->Present();
  }

 private:
  bool m_fireHeld = false, m_mouseHeld = false;
  int m_frames = 0;
  engine::Vector2 m_mouseAt;
};

}  // namespace windowtest
