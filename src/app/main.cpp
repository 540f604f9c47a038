// The game executable: the platform services of this machine (data folder, preferences, HTTP, games-service
// and ads stand-ins). Headless by default, on a simulated clock that a fixed frame time moves, so timed
// waits cost no real time; with --window in an SDL2 window on the real clock.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>

#include "app/HeadlessRunner.h"
#ifdef ORBALT_HAS_WINDOW
#include "app/WindowRunner.h"
#endif
#include "battle/BattleTemplates.h"
#include "engine/engine.h"
#include "scenes/GameScenes.h"

namespace {

std::string Or(const std::string& value, const char* fallback) { return value.empty() ? fallback : value; }

}  // namespace

// Settles the settings first, then builds the platform services, then the engine that borrows
// them. The services are locals declared before the engine, so they are destroyed after it; keep
// that order when adding one. Setup failures return 2, and after that the runner's exit code is
// returned.
int main(int argc, char** argv) {
  CLI::App cli{"Orbalt: the game"};
  std::string server, dataDir, settingsFile;
  // Optional, so that a seed of 0 given by the player differs from no seed at all.
  std::optional<uint32_t> seed;
  std::vector<std::string> sets;
  RunOptions run;
  bool verbose = false, windowed = false;
  std::string screenshot;
  cli.add_option("--server", server, "game server base address (setting server_url)");
  cli.add_option("--data-dir", dataDir, "data folder (default $XDG_DATA_HOME/orbalt)");
  cli.add_option("--settings", settingsFile, "settings file, a flat JSON object (default DATA/settings.json)");
  cli.add_option("--set", sets, "a setting as key=value (repeatable)");
  cli.add_option("--seed", seed, "seed of the random source");
  cli.add_flag("--auto", run.autoPlay, "play as a player would: start, fight, buy level-ups, answer popups");
  cli.add_option("--auto-rebirth", run.autoRebirths, "with --auto: the most rebirths taken in a run, each once the "
                 "player's level allows one (default 1; 0 for none)")
      ->check(CLI::NonNegativeNumber);
  // A CLI11 check returns an empty string to accept a value and the error text to refuse it, so a
  // mistyped target ends the program before any setup.
  cli.add_option("--exit-at", run.exitAt,
                 "exit 0 once reached: title-ready (start panel open), game, stage:N (stage N cleared) or "
                 "attempts:N (N stage attempts ended)")
      ->check([](const std::string& v) { return IsExitTarget(v) ? std::string() : "not an exit target: " + v; });
  cli.add_option("--max-seconds", run.maxSeconds, "give up after this much game time (exit non-zero with a target)");
  cli.add_option("--stats-every", run.statsEvery, "print memory and object counts every N stage attempts")
      ->check(CLI::NonNegativeNumber);
  // The option pointer is kept because the window flag below excludes it: a windowed run measures
  // its frame times and has no use for a fixed one.
  auto* fixedDt = cli.add_option("--fixed-dt", run.fixedDt, "frame time in seconds (headless)")
                     ->check(CLI::Range(0.001f, 1.0f));
#ifdef ORBALT_HAS_WINDOW
  auto* window = cli.add_flag("--window", windowed, "play in a window, on the real clock")->excludes(fixedDt);
  cli.add_option("--screenshot", screenshot, "write the window's last frame to this PNG file")->needs(window);
  cli.footer("In the window the mouse (or a touch) taps the buttons and holds the stick; a mouse holds one of them\n"
             "at a time, so the keyboard turns and fires the main weapon as well:\n" +
             engine::SdlInput::KeysHelp());
#else
  (void)fixedDt;
#endif
  cli.add_flag("-v,--verbose", verbose, "log at info level");
  CLI11_PARSE(cli, argc, argv);
  // One flag drives both here: RunOptions can tap the start buttons without playing the stages,
  // but the command line does not offer that.
  run.playStages = run.autoPlay;

  // Settings: defaults, then the settings file, the environment and the command line.
  auto settings = std::make_unique<engine::Settings>();
  // The data folder must be known before the settings file is read, since that file lies in it by
  // default. Only the command line option is set at this point.
  if (!dataDir.empty()) settings->Set("data_dir", dataDir);
  const std::string data = engine::DefaultDataPath(*settings);
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  const std::string file = settingsFile.empty() ? data + "/settings.json" : settingsFile;
  std::string text, why;
  // A file that cannot be read is passed over, so a first run needs none; one that is read but
  // does not parse ends the program.
  if (engine::ReadWholeFile(file, text) && !settings->LoadJson(text, &why)) {
    std::fprintf(stderr, "orbalt: %s: %s\n", file.c_str(), why.c_str());
    return 2;
  }
  settings->LoadEnvironment();
  for (const std::string& kv : sets) {
    // The first equals sign splits the text, so a=b=c sets a to b=c. An empty key, as in =x, is
    // refused, while an empty value is accepted.
    size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "orbalt: --set takes key=value, not \"%s\"\n", kv.c_str());
      return 2;
    }
    settings->Set(kv.substr(0, eq), kv.substr(eq + 1));
  }
  // Applied after the --set values, so --server wins over a server_url given there.
  if (!server.empty()) settings->Set("server_url", server);
  // Set again because the file, the environment or --set may have named another folder since; the
  // setting must agree with the one already created and used below.
  settings->Set("data_dir", data);

  engine::StderrLog log(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  engine::SimulatedClock simulated(std::chrono::system_clock::now(), engine::SystemClock().LocalOffsetSeconds());
  engine::SystemClock real;
  // Both clocks exist in either case and the reference picks one. The simulated clock starts at
  // the present time with the machine's local offset, then moves only as the run advances it.
  engine::Clock& clock = windowed ? static_cast<engine::Clock&>(real) : simulated;
  const std::string assets = Or(settings->Get("assets_dir"), ORBALT_ASSETS_DIR);
  engine::PlatformOptions platform;
  engine::SilentAudio silent;  // no sound here; the engine's default would record every sound for ever
  platform.audio = &silent;
#ifdef ORBALT_HAS_WINDOW
  std::unique_ptr<engine::SdlWindow> win;
  if (windowed) {
    // The window has to be open before the engine is built, because the platform options borrow it
    // as the screen and take their input from it.
    win = engine::SdlWindow::Open({.latinFont = settings->Get("font_latin"),
                                   .koreanFont = settings->Get("font_korean"),
                                   .assetsDir = assets},
                                  &log, &why);
    if (!win) {
      std::fprintf(stderr, "orbalt: cannot open a window: %s\n", why.c_str());
      return 2;
    }
    platform.screen = win.get();
    platform.input = &win->input();
  }
#endif
  // Without a seed each run draws a new one from the system, so only a seeded run can be repeated.
  engine::DefaultRandom random(seed ? *seed : std::random_device{}());
  engine::JsonPrefs prefs(data + "/prefs.json", &log);
  engine::DiskFiles files(data);
  engine::HeadlessApplication app(*settings, data, &log);
  app.SetAndroid(true);  // this build stands in for the phone: Escape is its back key
  platform.log = &log;
  platform.clock = &clock;
  platform.random = &random;
  platform.prefs = &prefs;
  platform.files = &files;
  platform.app = &app;
  platform.settings = settings.get();
  engine::Engine e{platform};

  if (!e.platform().resources.LoadManifestFile(assets + "/manifest.json", &why)) {
    std::fprintf(stderr, "orbalt: asset manifest: %s\n", why.c_str());
    return 2;
  }
  if (!BattleTemplates::RegisterFile(e.platform().resources, assets + "/models.json", &why)) {
    std::fprintf(stderr, "orbalt: battle models: %s\n", why.c_str());
    return 2;
  }
  if (!InstallGame(e, {.designDataFolder = Or(settings->Get("design_dir"), ORBALT_DATA_DIR)}, &why)) {
    std::fprintf(stderr, "orbalt: cannot start: %s\n", why.c_str());
    return 2;
  }
  std::fprintf(stderr, "orbalt: server %s, data %s\n", settings->Get("server_url").c_str(), data.c_str());
  e.LoadSceneImmediate(kIntroScene);
  int code = 0;
#ifdef ORBALT_HAS_WINDOW
  // Without window support only the block after the else is compiled, and it runs unconditionally.
  if (win) {
    WindowRunner runner(e, *win, run, std::cerr, screenshot);
    code = runner.Run();
  } else
#endif
  {
    HeadlessRunner runner(e, run, std::cerr);
    code = runner.Run();
  }
  // The runner's scope has closed, so it is destroyed before the engine quits. This also covers a
  // run that ended at its exit target, where nothing else need have quit the application.
  e.Quit();
  return code;
}
