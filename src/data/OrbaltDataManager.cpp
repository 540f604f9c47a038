/*
 * Loads the design data in two steps into one store that theManagerData holds: the main tables,
 * then the texts of a language. Both steps create the store on demand, and each has its own guard
 * against repeats: s_bLoaded for the main file, the applied language for the texts. A main load
 * turns exceptions into a logged message, whereas a language load lets those from reading the file
 * through. LanguageCode supplies the language at start and is updated after a successful switch.
 */
#include "data/OrbaltDataManager.h"

#include <exception>

#include "data/LanguageCode.h"
#include "data/rtDataCheck.h"
#include "data/theManagerData.h"
#include "engine/files.h"
#include "engine/log.h"

namespace {
std::string g_resourceFolder;
}

rtDataMethod* OrbaltDataManager::GetMethod() { return theManagerData::Method(); }

// A main file must also hold what the game's code relies on; the check runs inside the load, so a failed
// check leaves the store as a failed load does.
void OrbaltDataManager::EnsureStore() {
  // A store from an earlier attempt is kept, so a retry or a language load works on the same
  // object and the check is installed once per store.
  if (GetMethod()) return;
  auto store = std::make_unique<rtDataMethod>();
  store->SetMainFileCheck([](const rtDataMethod& m) {
    std::string problem = rtDataCheck::Check(m);
    return problem.empty() ? problem : "TemplateData check failed: " + problem;
  });
  theManagerData::Instance().Init(std::move(store));
}

bool OrbaltDataManager::LoadLocal() {
  if (IsLoaded()) return false;
  // The result is not looked at: the language file is read even after a failed main load, and true
  // is still returned. IsLoaded and GetLoadError tell how the main load went.
  LoadTemplateData();
  LoadLanguageData(LanguageCode::GetToTable());
  return true;
}

bool OrbaltDataManager::LoadTemplateData() {
  std::optional<std::vector<uint8_t>> bytes = LoadResource(kMainFile);
  // A missing file is passed on as an empty span, which Failure reports as null data, so both
  // cases end in the same error path.
  return LoadTemplateData(bytes ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>());
}

bool OrbaltDataManager::LoadTemplateData(std::span<const uint8_t> bytes) {
  if (IsLoaded()) {
    engine::LogWarning("TemplateData is already load.");
    return false;
  }
  s_strLoadError = Failure(bytes);
  if (!s_strLoadError.empty()) {
    engine::LogError(s_strLoadError);
    return false;
  }
  s_bLoaded = true;
  return true;
}

std::string OrbaltDataManager::Failure(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return "TemplateData is null";
  EnsureStore();
  try {
    if (!theManagerData::Instance().Load(bytes, static_cast<int32_t>(bytes.size()), false))
      return "TemplateData.bytes Load Error";
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

LoadLanguageErrorCode OrbaltDataManager::LoadLanguageData(rtDataEnum::TABLE table) {
  std::optional<std::vector<uint8_t>> bytes =
      LoadResource(table == rtDataEnum::TABLE::LanguageKorean ? kKoreanFile : kEnglishFile);
  return LoadLanguageData(bytes ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>(), table);
}

// The current language, its texts and the stored choice change only once the new file has loaded and applied.
LoadLanguageErrorCode OrbaltDataManager::LoadLanguageData(std::span<const uint8_t> bytes, rtDataEnum::TABLE table) {
  // Without a store GetLanguage gives None, so asking for None at that point also counts as
  // already loaded.
  if (table == GetLanguage()) {
    engine::LogWarning("TemplateDataLanguage is already loaded.");
    return LL_ERR_ALREADY_LOAD;
  }
  if (bytes.empty()) {
    engine::LogError("TemplateDataLanguage is null");
    return LL_ERR_DATA_IS_NULL;
  }
  EnsureStore();
  if (!theManagerData::Instance().Load(bytes, static_cast<int32_t>(bytes.size()), true)) {
    engine::LogError("TemplateData_Language Load Error");
    return LL_ERR_MGR_LOAD_FAIL;
  }
  if (!SetLanguage(table)) return LL_ERR_MGR_LOAD_FAIL;
  LanguageCode::Set(table);
  return LL_ERR_SUCCESS;
}

bool OrbaltDataManager::SetLanguage(rtDataEnum::TABLE table) {
  rtDataMethod* m = GetMethod();
  if (!m) return false;
  try {
    return m->SetLanguage(table);
  } catch (const std::exception& e) {
    engine::LogError(e.what());
    return false;
  }
}

rtDataEnum::TABLE OrbaltDataManager::GetLanguage() {
  rtDataMethod* m = GetMethod();
  return m ? m->GetCurrentLanguage() : rtDataEnum::TABLE::None;
}

std::string OrbaltDataManager::ToLocalize(std::string_view key) {
  rtDataMethod* m = GetMethod();
  return m ? m->GetLanguageByKey(key) : std::string(key);
}

void OrbaltDataManager::SetResourceFolder(std::string folder) { g_resourceFolder = std::move(folder); }

const std::string& OrbaltDataManager::GetResourceFolder() { return g_resourceFolder; }

std::optional<std::vector<uint8_t>> OrbaltDataManager::LoadResource(std::string_view name) {
  std::string path = g_resourceFolder.empty() ? std::string(name) : g_resourceFolder + "/" + std::string(name);
  std::string text;
  // The check applies to the name alone, before any read, so the configured folder itself may be
  // absolute.
  if (!engine::IsSafeRelativePath(name) || !engine::ReadWholeFile(path, text)) {
    engine::LogWarning("File is null - Path :" + std::string(name));
    return std::nullopt;
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}

void OrbaltDataManager::Reset() {
  theManagerData::Instance().UnInit();
  // Clearing the flag lets the main file load again. The resource folder and the stored language
  // preference are not touched here.
  s_bLoaded = false;
  s_strLoadError.clear();
}
