/*
 * Decodes ranking replies into typed records. CRankManager's decode drives the others: it passes
 * two object keys through DecodeInto and three array keys through Refill, and these hand the
 * nested values to the record classes by way of DecodeNested. The manager keeps its state between
 * replies, so a reply that carries one part leaves the others as they were. The ranking list is
 * put in level order after a refill.
 */
#include "player/CRankManager.h"

#include <algorithm>

void CRankInfo::JsonDecode() {
  GetJsonObjectValue("rank_game_type", rank_game_type);
  GetJsonObjectValue("rank_week", rank_week);
  GetJsonObjectValue("rank_user_count", rank_user_count);
}

void CRanking::JsonDecode() {
  GetJsonObjectValue("nickname", nickname);
  GetJsonObjectValue("player_select_id", player_select_id);
  GetJsonObjectValue("level", level);
}

void CRankRewardInfo::JsonDecode() {
  GetJsonObjectValue("RankMin", rank_min);
  GetJsonObjectValue("RankMax", rank_max);
  GetJsonObjectValue("indexRewadItem1", indexRewadItem1);
  GetJsonObjectValue("RewardItemCount1", indexRewadItemCount1);
  GetJsonObjectValue("indexRewadItem2", indexRewadItem2);
  GetJsonObjectValue("RewardItemCount2", indexRewadItemCount2);
}

void CRankRewardResult::JsonDecode() {
  GetJsonObjectValue("id", m_nID);
  GetJsonObjectValue("game_type", m_nRankType);
  GetJsonObjectValue("rank", m_nRank);
  GetJsonObjectValue("player_select_id", player_select_id);
  GetJsonObjectValue("level", level);
  GetJsonObjectValue("indexRewadItem1", indexRewadItem1);
  GetJsonObjectValue("RewardItemCount1", indexRewadItemCount1);
  GetJsonObjectValue("indexRewadItem2", indexRewadItem2);
  GetJsonObjectValue("RewardItemCount2", indexRewadItemCount2);
}

namespace {

// Empties and refills a list from the key's array; nothing when the key is absent or null.
template <class T>
void Refill(const SerializerJson& owner, std::string_view key, std::vector<T>& list) {
  std::optional<JsonObject> array = owner.GetJsonArrayValue(key);
  if (!array) return;
  // The clear comes after the absence test, so a missing key keeps the old list while an empty
  // array empties it.
  list.clear();
  list.reserve(array->size());
  for (const JsonObject& element : *array) {
    // A new entry per element starts from the defaults, so a key that one element lacks is not
    // filled from the element before.
    T entry;
    SerializerJson::DecodeNested(entry, element);
    list.push_back(std::move(entry));
  }
}

// Decodes an object key into a record in place; nothing when the key is absent, null or the empty text.
void DecodeInto(const SerializerJson& owner, std::string_view key, SerializerJson& record) {
  auto it = owner.m_JsonObject.find(key);
  if (it == owner.m_JsonObject.end() || it->is_null()) return;
  if (it->is_string() && it->get_ref<const std::string&>().empty()) return;
  SerializerJson::DecodeNested(record, *it);
}

}  // namespace

void CRankManager::JsonDecode() {
  DecodeInto(*this, "rank_infos", m_RankInfo);
  DecodeInto(*this, "rank_my", m_MyRank);
  const bool hadRanking = m_JsonObject.contains("rank_my_info");
  Refill(*this, "rank_my_info", m_listRank);
  if (hadRanking) OnRankSort();
  Refill(*this, "rank_reweard_info", m_listRankReward);
  Refill(*this, "rank_reweard_result", m_listRankRewardResult);
}

void CRankManager::OnRankSort() {
  // Stable, so equal levels keep the reply's order: levels 5, 9, 5 become 9, 5, 5 with the first 5
  // still ahead of the other.
  std::stable_sort(m_listRank.begin(), m_listRank.end(),
                   [](const CRanking& a, const CRanking& b) { return a.level > b.level; });
}
