// The weekly ranking as the ranking replies send it ("rank/getRankInfo", "rank/getRankRewradResult",
// "rank/playRank"). Only ever decoded: JsonEncode adds nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/SerializerJson.h"

class CRankInfo : public SerializerJson {
 public:
  int32_t rank_game_type = 0;  // 0 no ranking, 1 ranking, 2 competition (Rank_Type)
  int32_t rank_week = 0;
  int32_t rank_user_count = 0;

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override;
};

class CRanking : public SerializerJson {
 public:
  std::string nickname;
  int32_t player_select_id = 0;  // that player's player design row
  int32_t level = 0;

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override;
};

class CRankRewardInfo : public SerializerJson {
 public:
  int32_t rank_min = 0;              // "RankMin"
  int32_t rank_max = 0;              // "RankMax"
  int32_t indexRewadItem1 = 0;       // "indexRewadItem1"
  int32_t indexRewadItemCount1 = 0;  // "RewardItemCount1"
  int32_t indexRewadItem2 = 0;       // "indexRewadItem2"
  int32_t indexRewadItemCount2 = 0;  // "RewardItemCount2"

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override;
};

class CRankRewardResult : public SerializerJson {
 public:
  int32_t m_nID = 0;                 // "id"
  int32_t m_nRankType = 0;           // "game_type"
  int32_t m_nRank = 0;               // "rank"
  int32_t player_select_id = 0;      // "player_select_id"
  int32_t level = 0;                 // "level"
  int32_t indexRewadItem1 = 0;       // "indexRewadItem1"
  int32_t indexRewadItemCount1 = 0;  // "RewardItemCount1"
  int32_t indexRewadItem2 = 0;       // "indexRewadItem2"
  int32_t indexRewadItemCount2 = 0;  // "RewardItemCount2"

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override;
};

class CRankManager : public SerializerJson {
 public:
  CRankInfo m_RankInfo;                                   // "rank_infos" (object)
  CRanking m_MyRank;                                      // "rank_my" (object)
  std::vector<CRanking> m_listRank;                       // "rank_my_info", highest level first
  std::vector<CRankRewardInfo> m_listRankReward;          // "rank_reweard_info"
  std::vector<CRankRewardResult> m_listRankRewardResult;  // "rank_reweard_result"

  JsonObject& JsonEncode() override { return m_JsonObject; }
  // Each part only when its key is present (null counts as absent): the header and the own entry are decoded
  // in place, the three lists emptied and refilled.
  void JsonDecode() override;
  // Sorts the ranking list by level, highest first.
  void OnRankSort();
};
