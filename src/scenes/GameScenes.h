// The game's scenes, built in code, and the start-up wiring of the layers: the design-data folder, the
// popup templates, and the request hub with its callbacks into the player state and the lifecycle object.
//
//   InstallGame(engine, {.designDataFolder = dir});   // once per engine, before the first scene
//   engine.LoadSceneImmediate(kIntroScene);
#pragma once

#include <string>

namespace engine {
class Engine;
}
struct WebNetworkHooks;

inline constexpr const char* kIntroScene = "Intro";
inline constexpr const char* kTitleScene = "Title";
inline constexpr const char* kGameScene = "Game";

struct GameInstallOptions {
  std::string designDataFolder;  // holds "TemplateData" and the language tables
};

// False (with the reason) when the game cannot start, such as a popup template that is missing.
bool InstallGame(engine::Engine& engine, const GameInstallOptions& options, std::string* error = nullptr);

// The request hub's reads of the player state, filled into its callback table (InstallGame hands the
// whole table to the hub).
void WireHubToPlayer(WebNetworkHooks& hooks);

// Scene builders (registered by InstallGame).
void BuildIntroScene(engine::Engine& engine);
void BuildTitleScene(engine::Engine& engine);
void BuildGameScene(engine::Engine& engine);
