/*
 * Turns the JSON of server replies into reward amounts and item records. Amounts are read before
 * items, and most items go through ReadReplyItem; a conversion error thrown there passes up
 * through the calling decode. The records differ in whether they clear old values before reading,
 * which matters when one is decoded twice.
 */
#include "net/NetworkReplies.h"

#include <utility>

CItemInfoPtr ReadReplyItem(const JsonObject& element) {
  JsonObject obj =
      element.is_object() ? element : SerializerJson::ParseObject(SerializerJson::TokenText(element));
  // The kind has to be read first, because the next line moves obj into the record.
  CItemInfoPtr record = CItemInfo::Create(CItemInfo::GetJsonItemType(obj));
  record->m_JsonObject = std::move(obj);
  record->JsonDecode();  // a value that cannot be converted ends the reply's decode
  return record;
}

namespace {

// The items of an array-valued key, appended in order.
void ReadItems(const SerializerJson& record, std::string_view key, std::vector<CItemInfoPtr>& out) {
  std::optional<JsonObject> array = record.GetJsonArrayValue(key);
  if (!array) return;
  for (const JsonObject& element : *array) out.push_back(ReadReplyItem(element));
}

}  // namespace

void packetRecvStageClear::Reset() {
  nGem = 0;
  dGold = 0;
  rewardItemInfo.reset();
  bStageClearVideoReward = false;
}

void packetRecvStageClear::JsonDecode() {
  GetJsonObjectValue("gem", nGem);
  GetJsonObjectValue("gold", dGold);
  GetJsonObjectValue("video_reward", bStageClearVideoReward);
  const std::string text = GetJsonObjectValue("item");
  if (text.empty()) return;
  // Dropped before the parse, so if that throws, no item from an earlier reply is left behind.
  rewardItemInfo.reset();
  JsonObject obj = ParseObject(text);
  rewardItemInfo = CItemInfo::Create(CItemInfo::GetJsonItemType(obj));
  rewardItemInfo->m_JsonObject = std::move(obj);
  rewardItemInfo->JsonDecode();
}

void packetRecvBaseReward::JsonDecode() {
  GetJsonObjectValue("gem", nGem);
  GetJsonObjectValue("gold", nGold);
}

void GDReceiveReawrdInfo::JsonDecode() {
  m_nRewardGold = 0;
  m_nRewardGem = 0;
  m_listRewardItem.clear();
  GetJsonObjectValue("gold", m_nRewardGold);
  GetJsonObjectValue("gem", m_nRewardGem);
  ReadItems(*this, "add_item", m_listRewardItem);
}

// Decodes each element in turn though only the last is kept: of three items the third remains, yet
// a malformed first one still ends the decode.
void GDReceiveOneReawrdInfo::JsonDecode() {
  std::optional<JsonObject> array = GetJsonArrayValue("add_item");
  if (!array) return;
  for (const JsonObject& element : *array) {
    rewardItem.reset();
    rewardItem = ReadReplyItem(element);
  }
}

// Clears nothing, so a second decode into the same record would append its items to the first's.
void GDReceivePayItemInfo::JsonDecode() {
  GetJsonObjectValue("buy_count", m_nBuyCount);
  GetJsonObjectValue("bonus_count", m_nBonusCount);
  ReadItems(*this, "item", m_listRewardItem);
}

void GDRankReawrdInfo::JsonDecode() {
  m_nRewardGem = 0;
  m_listRewardItem.clear();
  GetJsonObjectValue("gem", m_nRewardGem);
  std::optional<JsonObject> array = GetJsonArrayValue("add_item");
  if (!array) return;
  for (const JsonObject& element : *array) {
    JsonObject inner = element.is_array() ? element : ParseText(TokenText(element));
    if (!inner.is_array()) throw JsonConvertError("add_item element is not a list");
    // Added even for an empty inner list, so positions match: inner lists of 2, 0 and 1 items give
    // three entries of those sizes.
    std::vector<CItemInfoPtr>& list = m_listRewardItem.emplace_back();
    for (const JsonObject& item : inner) list.push_back(ReadReplyItem(item));
  }
}
