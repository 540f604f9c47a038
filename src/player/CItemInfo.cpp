/*
 * Writes item records as JSON and rebuilds them as the class their "ItemType" names.
 * CreateFromJson reads the type first, lets Create make the matching record and then decodes the
 * element into it, since JsonDecode itself does not read the type. Elements may be objects or text
 * holding an object, which ElementObject evens out.
 */
#include "player/CItemInfo.h"

#include <charconv>

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Accepts an exact, case-sensitive name or a decimal number from 0 to 255, with blanks around it:
// " 2 " and "+2" both give 2, while "-1", "2x" and "256" fail. On failure out is left unchanged.
bool ParseItemType(std::string_view text, CItemInfoType& out) {
  text = TrimBlanks(text);
  if (text == "CIIT_Base") {
    out = CIIT_Base;
  } else if (text == "CIIT_UserWeapon") {
    out = CIIT_UserWeapon;
  } else if (text == "CIIT_AutoWeapon") {
    out = CIIT_AutoWeapon;
  } else {
    // from_chars accepts no leading plus sign, so one is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    unsigned value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || value > 255) return false;
    out = static_cast<CItemInfoType>(value);
  }
  return true;
}

JsonObject ElementObject(const JsonObject& element) {
  if (element.is_object()) return element;
  return SerializerJson::ParseObject(SerializerJson::TokenText(element));
}

}  // namespace

std::string CItemInfoTypeName(CItemInfoType type) {
  switch (type) {
    case CIIT_Base: return "CIIT_Base";
    case CIIT_UserWeapon: return "CIIT_UserWeapon";
    case CIIT_AutoWeapon: return "CIIT_AutoWeapon";
  }
  // A type without a name is written as its number, which ParseItemType can read back.
  return std::to_string(static_cast<unsigned>(type));
}

JsonObject& CItemInfo::JsonEncode() {
  m_JsonObject["ItemType"] = CItemInfoTypeName(GetItemInfoType());
  m_JsonObject["CUID"] = m_CUID;
  m_JsonObject["nDataIndex"] = m_nDataIndex;
  m_JsonObject["nLevel"] = m_nLevel;
  m_JsonObject["dCount"] = m_dCount;
  return m_JsonObject;
}

void CItemInfo::JsonDecode() {
  GetJsonObjectValue("CUID", m_CUID);
  GetJsonObjectValue("nDataIndex", m_nDataIndex);
  GetJsonObjectValue("nLevel", m_nLevel);
  GetJsonObjectValue("dCount", m_dCount);
}

JsonObject& CWeaponItemInfo::JsonEncode() {
  // The base call fills the shared m_JsonObject first; the weapon keys are then added to the same
  // object.
  CItemInfo::JsonEncode();
  m_JsonObject["nEquipPos"] = m_nSlotPos;
  m_JsonObject["bBaseWeapon"] = m_bBaseWeapon;
  return m_JsonObject;
}

void CWeaponItemInfo::JsonDecode() {
  CItemInfo::JsonDecode();
  GetJsonObjectValue("nEquipPos", m_nSlotPos);
  GetJsonObjectValue("bBaseWeapon", m_bBaseWeapon);
}

CItemInfoType CItemInfo::ItemTypeOf(const JsonObject& element) {
  const JsonObject obj = ElementObject(element);
  auto it = obj.find("ItemType");
  CItemInfoType type = CIIT_Base;
  // A missing type throws just like an unreadable one, so the CIIT_Base set above is never
  // returned as a fallback.
  if (it == obj.end() || !ParseItemType(TokenText(*it), type)) throw JsonConvertError("malformed ItemType");
  return type;
}

CItemInfoType CItemInfo::GetJsonItemType(std::string_view text) {
  return ItemTypeOf(ParseObject(text));
}

int64_t CItemInfo::ItemCUIDOf(const JsonObject& element) {
  int64_t cuid = 0;
  GetJsonObjectValue(ElementObject(element), "CUID", cuid);
  return cuid;
}

int64_t CItemInfo::GetJsonItemCUID(std::string_view text) { return ItemCUIDOf(ParseObject(text)); }

CItemInfoPtr CItemInfo::Create(CItemInfoType type) {
  switch (type) {
    case CIIT_AutoWeapon: return std::make_shared<CAutoWeaponItemInfo>();
    case CIIT_UserWeapon: return std::make_shared<CUserWeaponItemInfo>();
    // Numbers that ParseItemType lets through without a weapon class end up here as plain items.
    default: return std::make_shared<CItemInfo>();
  }
}

CItemInfoPtr CItemInfo::CreateFromJson(const JsonObject& element) {
  // Text is parsed once here; the type lookup and the decoding then both use the resulting object.
  const JsonObject obj = ElementObject(element);
  CItemInfoPtr record = Create(ItemTypeOf(obj));
  DecodeNested(*record, obj);
  return record;
}
