// The version-check reply: the application version the server expects.
#pragma once

#include <cstdint>
#include <string>

#include "player/SerializerJson.h"

class CGameVersion : public SerializerJson {
 public:
  int32_t m_nStore = 0;      // "store"; read and used nowhere
  std::string m_strVersion;  // "version"

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override {
    GetJsonObjectValue("store", m_nStore);
    GetJsonObjectValue("version", m_strVersion);
  }
};
