/*
 * Keeps the chosen language as a name and maps it to one of two language tables. With an engine
 * running the name lives in its preferences, otherwise in a process-wide string, and Get and Set
 * pick the same side.
 */
#include "data/LanguageCode.h"

#include "data/OrbaltDataManager.h"
#include "engine/engine.h"

namespace {
// Kept when no engine runs (tools).
std::string g_storedWithoutEngine;
}  // namespace

std::string LanguageCode::Get() {
  engine::Engine* e = engine::Engine::Current();
  std::string code = e ? e->platform().prefs.GetString(PP_KEY) : g_storedWithoutEngine;
  if (!code.empty()) return code;
  code = e ? e->platform().app.systemLanguage() : std::string("English");
  // Storing at once fixes the choice: a later change of the device language has no effect while
  // the stored name is not empty.
  Set(code);
  return code;
}

rtDataEnum::TABLE LanguageCode::CodeToTable(std::string_view code) {
  return code == "Korean" ? rtDataEnum::TABLE::LanguageKorean : rtDataEnum::TABLE::LanguageEnglish;
}

void LanguageCode::Set(std::string_view code) {
  if (engine::Engine* e = engine::Engine::Current()) {
    e->platform().prefs.SetString(PP_KEY, code);
    e->platform().prefs.Save();
  } else {
    g_storedWithoutEngine = std::string(code);
  }
}

void LanguageCode::Set(rtDataEnum::TABLE table) {
  Set(table == rtDataEnum::TABLE::LanguageKorean ? "Korean" : "English");
}

std::string LanguageCode::GetLanguageUIString(std::string_view deviceLanguage) {
  return OrbaltDataManager::ToLocalize(deviceLanguage == "Korean" ? m_arrayStringLanguage[1]
                                                                  : m_arrayStringLanguage[0]);
}
