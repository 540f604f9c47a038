// The version-check reply: the application version the server expects.
#pragma once

#include <cstdint>
#include <string>

#include "player/SerializerJson.h"

class CGameVersion : public SerializerJson {
 public:
  int32_t m_nStore = 0;      // "store"; read and used nowhere
  std::string m_strVersion;  // "version"
  bool m_bHasVersion = false;  // the reply carried "version" (an absent version is not the empty text)

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override {
    GetJsonObjectValue("store", m_nStore);
    if (GetJsonObjectValue("version", m_strVersion)) m_bHasVersion = true;
  }
};
