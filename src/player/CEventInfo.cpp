/*
 * Merges event notices by id and keeps the time until which each stays hidden. Decoding looks up
 * each element's id with Find and decodes into the notice found or into a new one;
 * SetHideOneDayNoticeInfo uses the same lookup, so both work on one list in whatever order they
 * are called.
 */
#include "player/CEventInfo.h"

JsonObject& CEventInfoItem::JsonEncode() {
  m_JsonObject["id"] = m_nID;
  m_JsonObject["LastView"] = DateValue(m_dateHideLimiteViewDay);
  return m_JsonObject;
}

void CEventInfoItem::JsonDecode() {
  GetJsonObjectValue("id", m_nID);
  GetJsonObjectValue("LastView", m_dateHideLimiteViewDay);
  GetJsonObjectValue("image", m_strImage);
  GetJsonObjectValue("button_text", m_strButtonText);
  GetJsonObjectValue("url", m_strUrl);
  GetJsonObjectValue("start_event", m_dateStartEvent);
  GetJsonObjectValue("end_event", m_dateEndEvent);
  GetJsonObjectValue("only_one", m_bOnlyOne);
}

int32_t CEventInfoItem::EventIDOf(const JsonObject& element) {
  int32_t id = 0;
  // An element that is no object is taken as text holding one, so both forms give the same id.
  if (element.is_object())
    GetJsonObjectValue(element, "id", id);
  else
    GetJsonObjectValue(ParseObject(TokenText(element)), "id", id);
  return id;
}

int32_t CEventInfoItem::GetJsonEventID(std::string_view text) { return EventIDOf(ParseObject(text)); }

JsonObject& CEventInfo::JsonEncode() {
  JsonObject& array = GetNextJsonArray();
  for (const auto& item : m_listHideOneDayEventInfoItem) array.push_back(item->StartJsonEncode());
  m_JsonObject["EventInfoItem"] = array;
  return m_JsonObject;
}

void CEventInfo::JsonDecode() {
  std::optional<JsonObject> array = GetJsonArrayValue("EventInfoItem");
  if (!array) return;
  for (const JsonObject& element : *array) {
    // Elements without an id read as 0 and therefore share one notice.
    const int32_t id = CEventInfoItem::GetJsonEventID(element);
    if (CEventInfoItem* found = Find(id)) {
      // Decoded in place, so other holders of the shared notice see the new values.
      DecodeNested(*found, element);
    } else {
      auto item = std::make_shared<CEventInfoItem>();
      DecodeNested(*item, element);
      m_listHideOneDayEventInfoItem.push_back(std::move(item));
    }
  }
}

CEventInfoItem* CEventInfo::Find(int32_t id) const {
  for (const auto& item : m_listHideOneDayEventInfoItem)
    if (item->m_nID == id) return item.get();
  return nullptr;
}

void CEventInfo::SetHideOneDayNoticeInfo(int32_t id) {
  // A call on Monday at 18:30 gives Tuesday 00:00, so the notice is hidden for the rest of the
  // day, not for 24 hours.
  const engine::DateTime next = engine::DateTime::Now().Date().AddDays(1);
  if (CEventInfoItem* found = Find(id)) {
    found->m_dateHideLimiteViewDay = next;
    return;
  }
  auto item = std::make_shared<CEventInfoItem>();
  item->m_nID = id;
  item->m_dateHideLimiteViewDay = next;
  m_listHideOneDayEventInfoItem.push_back(std::move(item));
}
