// The player's language as the global stored preference "LanguageCode" (a device-language name such as
// "English" or "Korean") and its language table.
#pragma once

#include <string>
#include <string_view>

#include "data/rtDataEnum.h"

class LanguageCode {
 public:
  static constexpr const char* PP_KEY = "LanguageCode";
  // The selectable languages and, parallel to them, the keys of their display names.
  static constexpr rtDataEnum::TABLE m_arrayLanguage[2] = {rtDataEnum::TABLE::LanguageEnglish,
                                                           rtDataEnum::TABLE::LanguageKorean};
  static constexpr const char* m_arrayStringLanguage[2] = {"$strKey_UI_Language_English",
                                                           "$strKey_UI_Language_Korea"};

  // The stored name; when empty, the device's language, which is stored first.
  static std::string Get();
  static rtDataEnum::TABLE GetToTable() { return CodeToTable(Get()); }
  // 22 for exactly "Korean", 21 for anything else.
  static rtDataEnum::TABLE CodeToTable(std::string_view code);
  static void Set(std::string_view code);
  // "Korean" for 22, "English" otherwise.
  static void Set(rtDataEnum::TABLE table);
  // The localised display name of a device language.
  static std::string GetLanguageUIString(std::string_view deviceLanguage);
};
