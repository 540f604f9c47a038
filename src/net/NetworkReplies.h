// Records that read the rewards out of a reply's data text (the "data" member of the envelope).
//
//   GDReceiveReawrdInfo reward;
//   if (reward.StartJsonDecode(data)) ... reward.m_listRewardItem ...
//
// Decoding follows SerializerJson: an absent key leaves its field as it was, a present value that cannot
// be converted ends the decode with false. An item value (an object, or a string holding one) becomes a
// fresh record of the kind its "ItemType" names (CItemInfo::Create); an item whose kind or keys are
// malformed ends the whole record's decode too, so a false result never stands for a usable reward.
// Replies are never written: every encode adds nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "player/CItemInfo.h"
#include "player/SerializerJson.h"

// The stage reply: "stage/stageClear", "stage/stageFail" and the two video-bonus paths. The hub owns one
// and resets it before each decode.
class packetRecvStageClear : public SerializerJson {
 public:
  int32_t nGem = 0;                     // "gem"
  double dGold = 0;                     // "gold"
  CItemInfoPtr rewardItemInfo;          // "item": the item granted for a stage clear, or none
  bool bStageClearVideoReward = false;  // "video_reward"

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override;
  void Reset();
};

// The ad-reward reply ("game/onAdsReward"); the hub owns one and resets it before each decode.
class packetRecvBaseReward : public SerializerJson {
 public:
  int32_t nGem = 0;   // "gem"
  int64_t nGold = 0;  // "gold" (the game pays the gold it computed itself)

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override;
  void Reset() {
    nGem = 0;
    nGold = 0;
  }
};

// Rewards of a disassembly, a rebirth or a random box; starts from nothing at every decode.
class GDReceiveReawrdInfo : public SerializerJson {
 public:
  double m_nRewardGold = 0;                   // "gold"
  double m_nRewardGem = 0;                    // "gem"
  std::vector<CItemInfoPtr> m_listRewardItem;  // "add_item"

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override;
};

// One reward of a quest or an artifact purchase: the last element of "add_item".
class GDReceiveOneReawrdInfo : public SerializerJson {
 public:
  CItemInfoPtr rewardItem;

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override;
};

// A shop purchase paid with gems; made new for each reply.
class GDReceivePayItemInfo : public SerializerJson {
 public:
  double m_nBuyCount = 0;                      // "buy_count"
  double m_nBonusCount = 0;                    // "bonus_count"
  std::vector<CItemInfoPtr> m_listRewardItem;  // "item"

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override;
};

// A ranking reward: one list of items per element of "add_item".
class GDRankReawrdInfo : public SerializerJson {
 public:
  double m_nRewardGem = 0;                                   // "gem"
  std::vector<std::vector<CItemInfoPtr>> m_listRewardItem;  // "add_item"

  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override;
};

// A fresh item record of the element's kind, decoded from it (an object or a string holding one). Throws
// JsonConvertError for a malformed kind or a value that cannot be converted; call it inside a JsonDecode.
CItemInfoPtr ReadReplyItem(const JsonObject& element);
