// Events sent through SDL's queue reach the game: the mouse and touches press and click buttons, Escape
// is the back key, closing the window quits.
#include <sstream>

#include "WindowFixture.h"
#include "app/WindowRunner.h"

namespace windowtest {
namespace {

// SDL copies the event into its queue and returns 1 only when it was added; 0 means an event
// filter dropped it. The assertion leaves this helper alone, so the calling test runs on after a
// failed push.
void Push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }

// Positions are window pixels, which callers get from UI units through WindowX and WindowY. Any
// type other than SDL_MOUSEBUTTONDOWN is sent as a release.
void Mouse(Uint32 type, int x, int y) {
  SDL_Event ev{};
  ev.type = type;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  ev.button.x = x;
  ev.button.y = y;
  ev.button.clicks = 1;
  Push(ev);
}

void MouseMove(int x, int y) {
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  // Marks the left button as held during the motion, as SDL reports it in a drag.
  ev.motion.state = SDL_BUTTON_LMASK;
  ev.motion.x = x;
  ev.motion.y = y;
  Push(ev);
}

// Takes window pixels like Mouse, but SDL carries touch positions as fractions of the window,
// hence the division: x = kWidth / 2 is sent as 0.5. The id ties a finger's down and up together.
void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event ev{};
  ev.type = type;
  ev.tfinger.touchId = 1;
  ev.tfinger.fingerId = id;
  ev.tfinger.x = x / kWidth;
  ev.tfinger.y = y / kHeight;
  ev.tfinger.pressure = 1;
  Push(ev);
}

void Key(Uint32 type, SDL_Scancode code) {
  SDL_Event ev{};
  ev.type = type;
  ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = code;
  // The key symbol follows the current keyboard layout, while the scancode names the physical key.
  ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
  Push(ev);
}

class Input : public WindowTest {
 protected:
  // A button of 200 x 100 UI units centred at (x, y).
  engine::Button* MakeButton(engine::GameObject* root, const std::string& name, float x, float y) {
    auto* sprite = Add<engine::Sprite>(root, name, 200, 100, x, y);
    auto* b = sprite->gameObject().AddComponent<engine::Button>();
    // Presses and releases of all buttons go into one list in the order they arrive, so a test can
    // check the sequence as well as the names.
    b->onPress = [this, name](bool down) { presses.push_back(name + (down ? " down" : " up")); };
    return b;
  }
  // Pushed events only wait in the queue; tests step one frame of 1/60 s before they look at the
  // result.
  void Frame() { e->Step(1.0f / 60); }
  std::vector<std::string> presses;
};

TEST_F(Input, AMouseClickOnAButtonClicksItAndOneBesideItDoesNot) {
  engine::GameObject* root = MakeUIRoot();
  engine::Button* b = MakeButton(root, "Start", 200, 100);
  Mouse(SDL_MOUSEBUTTONDOWN, WindowX(200), WindowY(100));
  Frame();
  EXPECT_EQ(presses, (std::vector<std::string>{"Start down"}));
  Mouse(SDL_MOUSEBUTTONUP, WindowX(200), WindowY(100));
  Frame();
  EXPECT_EQ(b->clickCount(), 1u);
  EXPECT_EQ(presses, (std::vector<std::string>{"Start down", "Start up"}));

  // Press and release share one frame here. The button spans x from 100 to 300, so -200 misses it
  // and the count stays at 1.
  Mouse(SDL_MOUSEBUTTONDOWN, WindowX(-200), WindowY(100));  // nothing there
  Mouse(SDL_MOUSEBUTTONUP, WindowX(-200), WindowY(100));
  Frame();
  EXPECT_EQ(b->clickCount(), 1u);
}

TEST_F(Input, APressDraggedOffTheButtonDoesNotClick) {
  engine::GameObject* root = MakeUIRoot();
  engine::Button* b = MakeButton(root, "Start", 0, 0);
  std::vector<engine::Vector2> drags;
  b->onDrag = [&](engine::Vector2 d) { drags.push_back(d); };
  Mouse(SDL_MOUSEBUTTONDOWN, WindowX(0), WindowY(0));
  // The button reaches 100 units to each side of its centre, so 150 lies 50 units past its edge
  // when the release comes.
  MouseMove(WindowX(150), WindowY(0));
  Mouse(SDL_MOUSEBUTTONUP, WindowX(150), WindowY(0));
  Frame();
  EXPECT_EQ(b->clickCount(), 0u);
  ASSERT_FALSE(drags.empty());
  EXPECT_NEAR(drags.back().x, 150, 1.5);  // one pixel is one UI unit here
}

TEST_F(Input, TouchesArePointersOfTheirOwnAndMayBeDownTogether) {
  engine::GameObject* root = MakeUIRoot();
  engine::Button* left = MakeButton(root, "Left", -300, 0);
  engine::Button* right = MakeButton(root, "Right", 300, 0);
  // The buttons cover -400 to -200 and 200 to 400, so neither touch can land on the other's
  // button.
  Finger(SDL_FINGERDOWN, 11, WindowX(-300), WindowY(0));
  Finger(SDL_FINGERDOWN, 12, WindowX(300), WindowY(0));
  Frame();
  ASSERT_NE(window->input().router(), nullptr);
  EXPECT_EQ(window->input().router()->downCount(), 2u);
  // The finger that went down last is lifted first, so the click has to be matched by finger id
  // and not by order.
  Finger(SDL_FINGERUP, 12, WindowX(300), WindowY(0));
  Frame();
  EXPECT_EQ(right->clickCount(), 1u);
  EXPECT_EQ(left->clickCount(), 0u);
  Finger(SDL_FINGERUP, 11, WindowX(-300), WindowY(0));
  Frame();
  EXPECT_EQ(left->clickCount(), 1u);
  EXPECT_EQ(window->input().router()->downCount(), 0u);
}

TEST_F(Input, EscapeIsTheBackKeyWhileHeldAndForAPressWithinOneFrame) {
  auto& keys = e->platform().input;
  Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  Frame();
  EXPECT_TRUE(keys.GetKey(engine::KeyCode::Escape));
  // No event is sent before this frame: the key must stay down without a repeat.
  Frame();
  EXPECT_TRUE(keys.GetKey(engine::KeyCode::Escape)) << "held";
  Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  Frame();
  EXPECT_FALSE(keys.GetKey(engine::KeyCode::Escape));

  Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);  // down and up between two frames
  Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  // Both events are handled in this one frame, yet the press must show for it and be gone in the
  // next.
  Frame();
  EXPECT_TRUE(keys.GetKey(engine::KeyCode::Escape));
  Frame();
  EXPECT_FALSE(keys.GetKey(engine::KeyCode::Escape));

  Key(SDL_KEYDOWN, SDL_SCANCODE_A);
  Frame();
  for (auto k : {engine::KeyCode::Escape, engine::KeyCode::Home, engine::KeyCode::Menu}) EXPECT_FALSE(keys.GetKey(k));
}

TEST_F(Input, ArrowsOrADTurnTheMainWeaponAndSpaceUpOrWFire) {
  using engine::KeyCode;
  auto& keys = e->platform().input;
  struct Case {
    SDL_Scancode scancode;
    KeyCode key;
  } cases[] = {
      {SDL_SCANCODE_LEFT, KeyCode::Left},  {SDL_SCANCODE_A, KeyCode::Left},   {SDL_SCANCODE_RIGHT, KeyCode::Right},
      {SDL_SCANCODE_D, KeyCode::Right},    {SDL_SCANCODE_SPACE, KeyCode::Fire}, {SDL_SCANCODE_UP, KeyCode::Fire},
      {SDL_SCANCODE_W, KeyCode::Fire},
  };
  for (const Case& c : cases) {
    Key(SDL_KEYDOWN, c.scancode);
    Frame();
    // Exactly one of the four may be down: for SDL_SCANCODE_A, Left is true while Right, Fire and
    // Escape are false.
    for (KeyCode k : {KeyCode::Left, KeyCode::Right, KeyCode::Fire, KeyCode::Escape})
      EXPECT_EQ(keys.GetKey(k), k == c.key) << SDL_GetScancodeName(c.scancode) << " " << static_cast<int>(k);
    // Released before the next case, since a key still held would make that case see two keys
    // down.
    Key(SDL_KEYUP, c.scancode);
    Frame();
    EXPECT_FALSE(keys.GetKey(c.key)) << SDL_GetScancodeName(c.scancode);
  }
}

struct QuitWatcher : engine::Component {
  // Must be set before the game quits, as the callback writes through it unchecked.
  int* quits = nullptr;
  void OnApplicationQuit() override { ++*quits; }
};

TEST_F(Input, ClosingTheWindowQuitsTheGame) {
  int quits = 0;
  e->Create("Watcher")->AddComponent<QuitWatcher>()->quits = &quits;
  std::ostringstream out;
  RunOptions run;
  // Bounds the run if the quit is not noticed; the reason checked below tells the two endings
  // apart.
  run.maxSeconds = 30;
  WindowRunner runner(*e, *window, run, out);
  // One step has to succeed first, which shows that the game was running until the quit event
  // came.
  ASSERT_TRUE(runner.Step());
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  Push(ev);
  EXPECT_EQ(runner.Run(), 0);
  EXPECT_EQ(runner.runner().reason(), "the game quit");
  EXPECT_TRUE(e->platform().app.quitRequested());
  // The component is told exactly once, even though the quit passes through both the runner and
  // the engine.
  EXPECT_EQ(quits, 1);
  EXPECT_NE(out.str().find("frame time"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace windowtest
