// One cold start of the client against a fresh stand-in server (intro, title, game scene), driven by the
// headless runner, for the end-to-end tests.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/HeadlessRunner.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/random.h"
#include "scenes/GameScenes.h"
#include "scenes/TitleManager.h"
#include "support/test_server.h"
#include "support/TempFolder.h"

namespace e2etest {

// A server switch on one path: a result code, an error page, a hang, a dropped or cut reply; times 0 for
// every request until cleared.
inline server::Fault Fail(std::string path, server::Fault::Kind kind, int result = 0, int times = 0) {
  server::Fault f;
  f.path = std::move(path);
  f.kind = kind;
  f.result = result;
  f.times = times;
  return f;
}

struct ColdStart {
  // The server outlives the engine, whose HTTP client keeps a connection to it.
  std::unique_ptr<testsupport::TestServer> srv;
  engine::CaptureLog log;
  engine::SimulatedClock clock;
  engine::Settings settings;
  engine::MemoryFiles files;
  engine::JsonPrefs prefs;
  std::optional<testsupport::TempFolder> dataDir;
  std::unique_ptr<engine::HeadlessApplication> app;
  std::unique_ptr<engine::Engine> e;
  std::ostringstream out;
  std::unique_ptr<HeadlessRunner> runner;
  std::string designDir = ORBALT_DATA_DIR;
  engine::DefaultRandom random;
  engine::HeadlessInput input;
  engine::Screen* screen = nullptr;  // a window's, to draw the game; null for the headless one
  // Registers a test's own templates before the game is installed (which indexes the popup templates).
  std::function<void(engine::Engine&)> beforeInstall;

  ~ColdStart() { Stop(); }
  void Boot(server::Options options = testsupport::HeadlessOptions(), RunOptions run = {}) {
    srv = std::make_unique<testsupport::TestServer>(std::move(options));
    dataDir.emplace("orbalt-title");
    settings.Set("server_url", srv->BaseUrl());
    app = std::make_unique<engine::HeadlessApplication>(settings, dataDir->path(), &log);
    app->SetAndroid(true);
    e = std::make_unique<engine::Engine>(engine::PlatformOptions{
        .log = &log, .clock = &clock, .random = &random, .prefs = &prefs, .files = &files, .app = app.get(),
        .settings = &settings, .screen = screen, .input = &input});
    std::string why;
    ASSERT_TRUE(e->platform().resources.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    if (beforeInstall) beforeInstall(*e);
    ASSERT_TRUE(InstallGame(*e, {.designDataFolder = designDir}, &why)) << why;
    e->LoadSceneImmediate(kIntroScene);
    run.autoPlay = true;
    runner = std::make_unique<HeadlessRunner>(*e, run, out);
  }
  void Stop() {
    runner.reset();
    e.reset();
  }
  // Frames until the predicate holds (at most the given game time).
  bool RunUntil(const std::function<bool()>& done, double seconds = 120) {
    double end = e->time().unscaledTime() + seconds;
    while (!done()) {
      if (e->time().unscaledTime() >= end || !runner->Step()) return done();
    }
    return true;
  }
  std::vector<std::string> Texts(std::string_view prefix) const {
    std::vector<std::string> v;
    for (const ProgressLine& l : runner->lines())
      if (std::string_view(l.text).substr(0, prefix.size()) == prefix) v.push_back(l.text);
    return v;
  }
  TitleManager* Title() const { return e->FindObjectOfType<TitleManager>(); }
  bool StartPanelOpen() const { return Title() && Title()->startPanelOpened(); }
};

}  // namespace e2etest
