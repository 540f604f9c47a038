// The event notices: the server's event list and the local event-notice file are both this record. The file
// keeps ids and hide-until times only; the server's list brings everything else at each start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/datetime.h"
#include "player/SerializerJson.h"

class CEventInfoItem : public SerializerJson {
 public:
  int32_t m_nID = 0;                               // "id"
  engine::DateTime m_dateHideLimiteViewDay;        // "LastView": not shown before this time
  std::string m_strImage;                          // "image"
  std::string m_strButtonText;                     // "button_text"
  std::string m_strUrl;                            // "url", empty for none
  engine::DateTime m_dateStartEvent;               // "start_event"
  engine::DateTime m_dateEndEvent;                 // "end_event"
  bool m_bOnlyOne = false;                         // "only_one"

  // Writes "id" and "LastView" only.
  JsonObject& JsonEncode() override;
  // Reads the eight keys in the order above.
  void JsonDecode() override;

  // The element's "id", 0 when absent; throws JsonConvertError when the element is no JSON object.
  static int32_t GetJsonEventID(std::string_view text);
  template <std::same_as<JsonObject> T>
  static int32_t GetJsonEventID(const T& element) {
    return EventIDOf(element);
  }

 private:
  static int32_t EventIDOf(const JsonObject& element);
};

using CEventInfoItemPtr = std::shared_ptr<CEventInfoItem>;

class CEventInfo : public SerializerJson {
 public:
  std::vector<CEventInfoItemPtr> m_listHideOneDayEventInfoItem;  // "EventInfoItem"

  // "EventInfoItem": one object of "id" and "LastView" per notice, in list order.
  JsonObject& JsonEncode() override;
  // Merges by id: each element goes into the first notice with its id, or is appended as a new notice.
  // Notices are never removed; an absent "EventInfoItem" changes nothing.
  void JsonDecode() override;

  // The notice with that id gets "LastView" := the local date at 00:00 plus one day; a new notice is
  // appended when none has that id.
  void SetHideOneDayNoticeInfo(int32_t id);
  // The first notice with that id, or none.
  CEventInfoItem* Find(int32_t id) const;
};
