// Arbitrary text as the local files the game reads: the preferences file, the settings file and the asset
// manifest. Each is taken whole or refused with nothing changed; none may crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  engine::JsonPrefs prefs;
  prefs.SetInt("kept", 7);
  if (!prefs.Parse(text) && prefs.GetInt("kept") != 7) __builtin_trap();  // a refused file changes nothing
  (void)prefs.Serialize();

  engine::Settings settings;
  const std::string before = settings.Get("server_url");
  std::string why;
  if (!settings.LoadJson(text, &why) && settings.Get("server_url") != before) __builtin_trap();

  engine::Resources resources;
  (void)resources.LoadManifestJson(text, &why);
  return 0;
}
