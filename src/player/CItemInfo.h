// Item records in the server's JSON form: the plain kind (goods, characters, ships, artifacts, weapons of no
// slot kind) and the two weapon kinds. A record is shared by the player record, the item object that pairs it
// with its design row and any reply that brought it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "player/SerializerJson.h"

enum CItemInfoType : uint8_t { CIIT_Base = 0, CIIT_UserWeapon = 1, CIIT_AutoWeapon = 2 };

std::string CItemInfoTypeName(CItemInfoType type);  // "CIIT_Base", ... ; the number's text for others

class CItemInfo;
using CItemInfoPtr = std::shared_ptr<CItemInfo>;

class CItemInfo : public SerializerJson {
 public:
  int64_t m_CUID = 0;
  int32_t m_nDataIndex = 0;
  int32_t m_nLevel = 0;
  double m_dCount = 0;

  // Writes "ItemType" (the kind's name), "CUID", "nDataIndex", "nLevel", "dCount".
  JsonObject& JsonEncode() override;
  // Reads the four value keys; never "ItemType" (the kind is chosen before decoding).
  void JsonDecode() override;
  virtual CItemInfoType GetItemInfoType() const { return CIIT_Base; }

  // The kind named by an element's "ItemType": one of the three names (letter case as written) or a whole
  // number 0..255. Throws JsonConvertError when the key is missing or names no kind (a malformed element).
  static CItemInfoType GetJsonItemType(std::string_view text);
  template <std::same_as<JsonObject> T>
  static CItemInfoType GetJsonItemType(const T& element) {
    return ItemTypeOf(element);
  }
  // The element's "CUID", 0 when absent; throws JsonConvertError when it is not a number.
  static int64_t GetJsonItemCUID(std::string_view text);
  template <std::same_as<JsonObject> T>
  static int64_t GetJsonItemCUID(const T& element) {
    return ItemCUIDOf(element);
  }

  // A fresh record of the kind (2 auto weapon, 1 user weapon, any other plain).
  static CItemInfoPtr Create(CItemInfoType type);
  // A fresh record of the element's kind, decoded from it (an object, or a string holding one). Throws
  // JsonConvertError for a malformed kind or a value that cannot be converted; call it inside a JsonDecode.
  static CItemInfoPtr CreateFromJson(const JsonObject& element);

 private:
  static CItemInfoType ItemTypeOf(const JsonObject& element);
  static int64_t ItemCUIDOf(const JsonObject& element);
};

class CWeaponItemInfo : public CItemInfo {
 public:
  int32_t m_nSlotPos = -1;  // "nEquipPos": the slot the weapon is mounted in, -1 for none
  bool m_bBaseWeapon = false;

  // The base keys, then "nEquipPos", "bBaseWeapon".
  JsonObject& JsonEncode() override;
  void JsonDecode() override;

 protected:
  CWeaponItemInfo() = default;  // only the two weapon kinds are ever made
};

class CUserWeaponItemInfo final : public CWeaponItemInfo {
 public:
  CItemInfoType GetItemInfoType() const override { return CIIT_UserWeapon; }
};

class CAutoWeaponItemInfo final : public CWeaponItemInfo {
 public:
  CItemInfoType GetItemInfoType() const override { return CIIT_AutoWeapon; }
};
