// The game's front to the design data: loads the main table file and a language table file, tells whether
// the design data is loaded, applies a language, translates language keys and hands out the store.
//
// Table files are read from the resource folder (SetResourceFolder; the build tree's data folder in tests).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/rtDataEnum.h"
#include "data/rtDataMethod.h"

enum LoadLanguageErrorCode : int32_t {
  LL_ERR_SUCCESS = 0,
  LL_ERR_FILE_NOT_FOUND = -1,
  LL_ERR_ALREADY_LOAD = -2,
  LL_ERR_DATA_IS_NULL = -3,
  LL_ERR_MGR_LOAD_FAIL = -4,
};

class rtDataShopMap;

class OrbaltDataManager {
 public:
  static constexpr const char* kMainFile = "TemplateData";
  static constexpr const char* kEnglishFile = "TemplateData_LanguageEnglish";
  static constexpr const char* kKoreanFile = "TemplateData_LanguageKorean";

  // The store, or null before the first load.
  static rtDataMethod* GetMethod();
  static bool IsLoaded() { return s_bLoaded; }

  // The main file, then the stored language's file. False when the main file was loaded already.
  // Errors raised while reading the language file pass to the caller.
  static bool LoadLocal();
  static bool LoadTemplateData();
  // Loads and checks the main file; every failure is logged and gives false, and the store is left as it was.
  static bool LoadTemplateData(std::span<const uint8_t> bytes);
  // Why the last main load failed ("" after a good one).
  static const std::string& GetLoadError() { return s_strLoadError; }
  static LoadLanguageErrorCode LoadLanguageData(rtDataEnum::TABLE table);
  // Errors raised while reading the file pass to the caller. A failure, raised or returned, keeps the current
  // language, its texts and the stored choice; a file that loads but cannot be applied gives
  // LL_ERR_MGR_LOAD_FAIL.
  static LoadLanguageErrorCode LoadLanguageData(std::span<const uint8_t> bytes, rtDataEnum::TABLE table);
  // False (logged) when the language cannot be applied.
  static bool SetLanguage(rtDataEnum::TABLE table);
  // The applied language, or None.
  static rtDataEnum::TABLE GetLanguage();
  // The text of a language key; the key itself when there is no store or the language lacks it.
  static std::string ToLocalize(std::string_view key);

  // Where the table files are read from (default: the working folder).
  static void SetResourceFolder(std::string folder);
  static const std::string& GetResourceFolder();
  // The bytes of a named resource; none (and the warning "File is null - Path :{0}") when it is missing.
  static std::optional<std::vector<uint8_t>> LoadResource(std::string_view name);

  // The shop catalogue from the server, replaced as a whole by each catalogue reply (player/rtDataShop.h,
  // where both are defined).
  static void SetShopData(std::string_view data);
  static rtDataShopMap m_dicShop;

  // Drops the store and the loaded flag (tests and tools; the game never unloads).
  static void Reset();

 private:
  static void EnsureStore();
  // Loads the main file into the store: the failure's message, or "".
  static std::string Failure(std::span<const uint8_t> bytes);
  static inline bool s_bLoaded = false;
  static inline std::string s_strLoadError;
};
