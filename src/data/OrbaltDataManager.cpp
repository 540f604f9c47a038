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

void OrbaltDataManager::EnsureStore() {
  if (!GetMethod()) theManagerData::Instance().Init(std::make_unique<rtDataMethod>());
}

bool OrbaltDataManager::LoadLocal() {
  if (IsLoaded()) return false;
  LoadTemplateData();
  LoadLanguageData(LanguageCode::GetToTable());
  return true;
}

bool OrbaltDataManager::LoadTemplateData() {
  std::optional<std::vector<uint8_t>> bytes = LoadResource(kMainFile);
  return LoadTemplateData(bytes ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>());
}

bool OrbaltDataManager::LoadTemplateData(std::span<const uint8_t> bytes) {
  if (IsLoaded()) {
    engine::LogWarning("TemplateData is already load.");
    return false;
  }
  if (bytes.empty()) {
    engine::LogError("TemplateData is null");
    return false;
  }
  EnsureStore();
  try {
    if (!theManagerData::Instance().Load(bytes, static_cast<int32_t>(bytes.size()), false)) {
      engine::LogError("TemplateData.bytes Load Error");
      return false;
    }
  } catch (const std::exception& e) {
    engine::LogError(e.what());
    return false;
  }
  // What the game's code relies on, checked once here instead of failing later.
  std::string problem = rtDataCheck::Check(*GetMethod());
  if (!problem.empty()) {
    engine::LogError("TemplateData check failed: " + problem);
    return false;
  }
  s_bLoaded = true;
  return true;
}

LoadLanguageErrorCode OrbaltDataManager::LoadLanguageData(rtDataEnum::TABLE table) {
  std::optional<std::vector<uint8_t>> bytes =
      LoadResource(table == rtDataEnum::TABLE::LanguageKorean ? kKoreanFile : kEnglishFile);
  return LoadLanguageData(bytes ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>(), table);
}

LoadLanguageErrorCode OrbaltDataManager::LoadLanguageData(std::span<const uint8_t> bytes, rtDataEnum::TABLE table) {
  if (table == GetLanguage()) {
    engine::LogWarning("TemplateDataLanguage is already loaded.");
    return LL_ERR_ALREADY_LOAD;
  }
  if (bytes.empty()) {
    engine::LogError("TemplateDataLanguage is null");
    return LL_ERR_DATA_IS_NULL;
  }
  EnsureStore();
  LanguageCode::Set(table);
  if (theManagerData::Instance().Load(bytes, static_cast<int32_t>(bytes.size()), true)) {
    SetLanguage(table);
    return LL_ERR_SUCCESS;
  }
  engine::LogError("TemplateData_Language Load Error");
  return LL_ERR_MGR_LOAD_FAIL;
}

void OrbaltDataManager::SetLanguage(rtDataEnum::TABLE table) {
  rtDataMethod* m = GetMethod();
  if (!m) return;
  try {
    m->SetLanguage(table);
  } catch (const std::exception& e) {
    engine::LogError(e.what());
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
  if (!engine::IsSafeRelativePath(name) || !engine::ReadWholeFile(path, text)) {
    engine::LogWarning("File is null - Path :" + std::string(name));
    return std::nullopt;
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}

void OrbaltDataManager::Reset() {
  theManagerData::Instance().UnInit();
  s_bLoaded = false;
}
