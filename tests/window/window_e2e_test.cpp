// The game in a window against the stand-in server: the executable plays itself to the title's start
// panel and writes its screenshot; the title's picture shows each label's text where the label is.
#include <SDL_image.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "WindowFixture.h"
#include "app/WindowRunner.h"
#include "scenes/GameScenes.h"
#include "scenes/TitleManager.h"
#include "support/TempFolder.h"
#include "support/test_server.h"

namespace windowtest {
namespace {

// The exit code stays -1 when popen fails, and is also -1 when the command ended other than by a
// normal exit, so a check against 0 fails in both cases.
struct Ran {
  int exitCode = -1;
  std::string output;
};

// Runs the executable with its output (both streams) collected.
Ran RunGame(const std::string& args) {
  // The pipe carries standard output alone, so the redirection is what brings the error stream
  // into the same text. The whole string goes through the shell, which splits the arguments at
  // spaces.
  std::string command = std::string(ORBALT_EXECUTABLE) + " " + args + " 2>&1";
  Ran r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  // pclose waits for the child to end, so the loop above reads to the end of the stream first; a
  // child still writing into a full pipe would never finish.
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Four bytes per pixel in the order red, green, blue, alpha, rows from the top with no padding
// between them. At() does not check its coordinates.
struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A file that can't be read or converted gives a picture of width 0, so callers check the size
// before they look at pixels.
Png Load(const std::string& file) {
  Png png;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return png;
  // This format is named for a packed 32-bit value; on a little-endian machine its bytes lie in
  // memory as R, G, B, A, the order At() hands out.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return png;
  png.width = s->w;
  png.height = s->h;
  png.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  // Copied row by row because a surface's pitch may be larger than width times 4.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&png.rgba[static_cast<size_t>(y) * s->w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return png;
}

// Looks at one pixel in seven (a step of 28 bytes) and leaves out alpha, so the count is a lower
// bound. A picture of one flat colour gives 1.
size_t DistinctColours(const Png& png) {
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 3 < png.rgba.size(); i += 4 * 7)
    seen.insert(png.rgba[i] | png.rgba[i + 1] << 8 | png.rgba[i + 2] << 16);
  return seen.size();
}

TEST(WindowGame, PlaysToTheStartPanelInAWindowAndWritesItsScreenshot) {
  testsupport::TestServer srv(testsupport::DesignOptions());
  testsupport::TempFolder dir("orbalt-window-run");
  const std::string shot = dir.path() + "/out.png";
  Ran r = RunGame("--server " + srv.BaseUrl() + " --data-dir " + dir.path() +
                  " --window --auto --exit-at title-ready --screenshot " + shot);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("done: the start panel is open"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame time Title:"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" frames per second, median "), std::string::npos) << r.output;
  Png png = Load(shot);
  ASSERT_EQ(png.width, kWidth) << IMG_GetError();
  ASSERT_EQ(png.height, kHeight);
  EXPECT_GE(DistinctColours(png), 8u) << "a blank picture";
  size_t white = 0;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) white += NearWhite(png.At(x, y));
  EXPECT_GT(white, 200u) << "no text";
}

// A mouse holds the stick or the fire button, not both: the help tells a player the keys that do the rest.
TEST(WindowGame, TheHelpNamesTheKeysThatTurnAndFireTheMainWeapon) {
  Ran r = RunGame("--help");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* line : {"Left, A: turn the main weapon to the left", "Right, D: turn the main weapon to the right",
                           "Space, Up, W: fire the main weapon while held", "Escape, AC Back: the phone's back key"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

TEST(FrameTimeSummary, GivesTheFramesPerSecondOfTheWallTimeBesideTheMedianAndThe99thPercentile) {
  std::vector<float> ms(100, 2.0f);
  ms[17] = 40.0f;  // one slow frame: the 99th percentile is still a fast one, the median too
  FrameTimeSummary s = SummariseFrameTimes(ms, 5.0);
  EXPECT_EQ(s.frames, 100u);
  EXPECT_DOUBLE_EQ(s.fps, 20.0);  // 100 frames in 5 s, however short each one's own work was
  EXPECT_DOUBLE_EQ(s.medianMs, 2.0);
  EXPECT_DOUBLE_EQ(s.p99Ms, 2.0);
  // Now 2 of 101 frames are slow. Sorted, they sit at indexes 99 and 100, and the 99th percentile
  // has to land on the first of them; with 100 frames the single slow one at index 99 stayed above
  // it.
  ms.push_back(40.0f);
  EXPECT_DOUBLE_EQ(SummariseFrameTimes(ms, 5.05).p99Ms, 40.0);
  EXPECT_DOUBLE_EQ(SummariseFrameTimes({}, 1.0).fps, 0.0);
}

// The title, in process, so the picture can be held against the labels' places.
class TitleInWindow : public WindowTest {
 protected:
  std::unique_ptr<testsupport::TestServer> srv;
  std::unique_ptr<testsupport::TempFolder> dir;
  std::unique_ptr<engine::Settings> settings;
  std::unique_ptr<engine::HeadlessApplication> app;

  void SetUp() override {
    srv = std::make_unique<testsupport::TestServer>(testsupport::DesignOptions());
    dir = std::make_unique<testsupport::TempFolder>("orbalt-window-title");
    settings = std::make_unique<engine::Settings>();
    settings->Set("server_url", srv->BaseUrl());
    app = std::make_unique<engine::HeadlessApplication>(*settings, dir->path(), &log);
    app->SetAndroid(true);
    std::string why;
    // The window comes before the engine, which takes it as its screen and its input. Without
    // vsync, drawing does not wait for the display's refresh.
    window = engine::SdlWindow::Open({.vsync = false}, &log, &why);
    ASSERT_TRUE(window) << why;
    e = std::make_unique<engine::Engine>(engine::PlatformOptions{
        .log = &log, .app = app.get(), .settings = settings.get(), .screen = window.get(), .input = &window->input()});
    ASSERT_TRUE(e->platform().resources.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(InstallGame(*e, {.designDataFolder = ORBALT_DATA_DIR}, &why)) << why;
    e->LoadSceneImmediate(kIntroScene);
  }
  void TearDown() override {
    // Close() runs while the application still exists, because the engine was given only a raw
    // pointer to it. The server goes last, after the application whose settings hold its address.
    Close();
    app.reset();
    srv.reset();
  }
};

// Checks both directions: each visible label has near-white pixels inside its rectangle, and no
// near-white pixel lies outside all of them. Near-white artwork on the title would therefore fail
// this test as well.
TEST_F(TitleInWindow, TheScreenshotShowsEachLabelsTextWhereTheLabelIs) {
  const std::string shot = dir->path() + "/title.png";
  {
    std::ostringstream out;
    RunOptions run;
    run.autoPlay = true;
    run.exitAt = "title-ready";
    run.maxSeconds = 60;
    WindowRunner runner(*e, *window, run, out, shot);
    ASSERT_EQ(runner.Run(), 0) << out.str();
  }
  Png png = Load(shot);
  ASSERT_EQ(png.width, kWidth);
  // Each label with a text as drawn, in screen pixels (from the top-left).
  struct Box {
    std::string text;
    float x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  // The engine outlives the runner's block, so the labels are measured in the scene as the run
  // left it.
  for (engine::Label* l : e->FindObjectsOfType<engine::Label>()) {
    if (l->text.empty() || l->finalAlpha() < 0.9f) continue;
    engine::Camera* cam = engine::Pointer::At(&l->gameObject()).camera;
    ASSERT_NE(cam, nullptr) << l->text;
    engine::Vector3 c[4];
    l->WorldCorners(c);
    engine::Vector3 lo = cam->WorldToScreenPoint(c[0]), hi = cam->WorldToScreenPoint(c[2]);
    // Screen points count y from the bottom and the picture counts it from the top, so the upper
    // corner gives y0. With a height of 1000, corners at y 860 and 900 become 98 to 142, including
    // the margin of 2 pixels for soft glyph edges.
    boxes.push_back({l->text, lo.x - 2, kHeight - hi.y - 2, hi.x + 2, kHeight - lo.y + 2});
  }
  ASSERT_GE(boxes.size(), 2u) << "the start label and the rights line at least";
  size_t outside = 0, total = 0;
  std::vector<size_t> inside(boxes.size());
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      if (!NearWhite(png.At(x, y))) continue;
      ++total;
      bool in = false;
      // A pixel where boxes overlap counts for each of them, but it adds at most one to the
      // outside count.
      for (size_t i = 0; i < boxes.size(); ++i)
        if (x >= boxes[i].x0 && x <= boxes[i].x1 && y >= boxes[i].y0 && y <= boxes[i].y1) ++inside[i], in = true;
      outside += !in;
    }
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_GT(inside[i], 20u) << "no text drawn for \"" << boxes[i].text << "\"";
  EXPECT_EQ(outside, 0u) << "of " << total << " text pixels";
}

}  // namespace
}  // namespace windowtest
