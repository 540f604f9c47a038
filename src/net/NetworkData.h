// The game server's result codes and request kinds, and the bases of every request record.
//
// A request record is made by a send routine, filled with the caller's values, written once by the
// transport at the moment it is sent (StartJsonEncodeToString) and dropped with the routine. Each record
// first lets its base write its keys, so a body holds "token_key" first (records derived from
// packetToken), then "quest_info" (packetQuestInfo), then the record's own keys.
#pragma once

#include <cstdint>
#include <string>

#include "player/SerializerJson.h"

// The server's result codes; only WNRS_SUCCESS is success. -2 is set by the transport for a server error
// page and -1 stands for a transport failure. The member names are part of the error box's language keys.
enum WebNetworkResultType : int32_t {
  WNRS_SERVER_ERROR = -2,
  WNRS_NETWORK_ERROR = -1,
  WNRS_FAIL = 0,
  WNRS_SUCCESS = 1,
  WNRS_NO_DATA = 2,
  WNRS_SERVER_CHECK_TIME = 97,
  WNRS_ACCOUNT_BLOCK = 98,
  WNRS_DO_NOT_DEVELOP = 99,
  WNRS_AUTH_TOKEN_KEY_ERROR = 100,
  WNRS_AUTH_TOKEN_KEY_TIMEOVER = 101,
  WNRS_CURRENCY_GEM_NOT_ENOUGH = 200,
  WNRS_CURRENCY_GOLD_NOT_ENOUGH = 201,
  WNRS_CURRENCY_HART_NOT_ENOUGH = 202,
  WNRS_CURRENCY_NO_DATA = 203,
  WNRS_ITEM_NO_INFO = 250,
  WNRS_SC_NONE_TYPE = 300,
  WNRS_SC_COOLTIME_ERROR = 301,
  WNRS_QUEST_NO_INFO = 400,
  WNRS_QUEST_NO_DATA = 401,
  WNRS_QUEST_CONDITION_COUNT_ERROR = 402,
  WNRS_QUEST_ALREADY_REWARD_ITEM = 403,
  WNRS_ENCHANT_MAX_COUNT = 500,
  WNRS_ENCHANT_DEL_ITEM_NO_INFO = 501,
  WNRS_ENCHANT_NO_SAME_WEAPON = 502,
  WNRS_EQUIP_NOT_MATCH_ERROR = 510,
  WNRS_UNEQUIP_BASE_WEAPON_ERROR = 511,
  WNRS_BASE_WEAPON_NO_INFO = 512,
  WNRS_REBIRTH_MIN_LEVEL_ERROR = 600,
  WNRS_ARTIFACT_BUY_MAX = 610,
  WNRS_ARTIFACT_NO_INFO = 611,
  WNRS_TIMEWARP_DO_NOT_USABLE = 620,
  WNRS_TIMEWARP_USABLE_AFTER_REBIRTH = 621,
  WNRS_TIMEWARP_USABLE_STAGE_LEVEL_OVER = 622,
  WNRS_SHOP_ALREADY_BUY_ITEM = 900,
};

// The member's name ("WNRS_FAIL"), or null for a code that is no member.
const char* WebNetworkResultTypeName(int32_t code);

// The request kinds: the keys of the hub's busy marks.
enum NetworkDataPacketType : uint8_t {
  NDPT_None = 0,
  NDPT_ServerCheck = 1,
  NDPT_VersionCheck = 2,
  NDPT_GetEventInfo = 3,
  NDPT_Login = 4,
  NDPT_RefreshTokenKey = 5,
  NDPT_Tutorial = 6,
  NDPT_Quest = 7,
  NDPT_StageClear = 8,
  NDPT_StageFail = 9,
  NDPT_VRII = 10,
  NDPT_UVRII = 11,
  NDPT_UpdateInfoForStage = 12,
  NDPT_GoldExchange = 13,
  NDPT_SpecialContens = 14,
  NDPT_AdsReward = 15,
  NDPT_QuestReward = 16,
  NDPT_EnchantCharacter = 17,
  NDPT_EnchantSpaceShip = 18,
  NDPT_EnchantWeapon = 19,
  NDPT_DisassembleWeapon = 20,
  NDPT_GetShopInfo = 21,
  NDPT_BuyShopItem = 22,
  NDPT_EquipCharacter = 24,
  NDPT_EquipSpaceShip = 25,
  NDPT_EquipWeapon = 26,
  NDPT_UnEquipWeapon = 27,
  NDPT_Rebirth = 28,
  NDPT_BuyArtifact = 29,
  NDPT_LevelupArtifact = 30,
  NDPT_TimeWarp = 31,
  NDPT_RankInfo = 32,
  NDPT_RankPlay = 33,
  NDPT_GetRankReward = 34,
};

// Sent with the login request, as their numbers.
enum PlatformType : uint8_t { PT_None = 0, PT_PlayStore = 1, PT_AppStore = 2 };
enum DeviceType : uint8_t { DT_PC = 0, DT_AOS = 1, DT_IOS = 2 };

// Base of every request record. Requests are written, never read.
class NetworkData : public SerializerJson {
 public:
  JsonObject& JsonEncode() override { return m_JsonObject; }
  void JsonDecode() override {}
  virtual NetworkDataPacketType GetNetworkDataType() const = 0;
};

// A request that carries the access token as "token_key".
class packetToken : public NetworkData {
 public:
  std::string strTokenKey;

  JsonObject& JsonEncode() override {
    m_JsonObject["token_key"] = strTokenKey;
    return m_JsonObject;
  }
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_None; }
};
