// The request records of every server path, with their keys in writing order (after "token_key" and,
// where the base carries it, "quest_info"). Texts are JSON strings, 32-bit integers and enumeration values
// JSON integers, 64-bit item ids whole JSON integers, gold and other amounts JSON numbers.
//
// List fields point at the caller's list (the player record's own) and are written as they stand when
// the transport sends the request, one object per element as its own encode writes it; the list must live
// until then. A list that was never set is written as the empty array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/NetworkData.h"
#include "player/GameData.h"

// A JSON array of each element's own object, in list order.
template <class Ptr>
JsonObject EncodeList(const std::vector<Ptr>* list) {
  JsonObject array = JsonObject::array();
  if (list)
    for (const Ptr& element : *list)
      if (element) array.push_back(element->StartJsonEncode());
  return array;
}

// The quest list of the player state; sent itself as "quest/updateQuest" and the base of the requests
// that carry "quest_info".
class packetQuestInfo : public packetToken {
 public:
  const std::vector<CQueestinfoPtr>* m_listQuestInfo = nullptr;

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_Quest; }
};

// ---- sign-in and checks ----

class packetLogin : public NetworkData {
 public:
  std::string strUID;          // "uid"
  std::string strNickName;     // "nickName"
  PlatformType ePT = PT_None;  // "paltform"
  DeviceType eDT = DT_PC;      // "device"
  std::string strDeviceModel;  // "device_model"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_Login; }
};

class packetRefreshTokenKey : public packetToken {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_RefreshTokenKey; }
};

class packetServerCheck : public NetworkData {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_ServerCheck; }
};

// Sent by the title sequence itself through the transport.
class packetVersionCheck : public NetworkData {
 public:
  int32_t m_nStore = 0;  // "store"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_VersionCheck; }
};

// ---- events, shop and ranking ----

class packetGetEventInfo : public NetworkData {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_GetEventInfo; }
};

class packetGetShopInfo : public NetworkData {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_GetShopInfo; }
};

class packetBuyShopItem : public packetToken {
 public:
  double dGold = 0;          // "gold"
  int32_t m_nItemIndex = 0;  // "item_index": the shop row

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_BuyShopItem; }
};

// Both ranking fetches.
class packetRankInfo : public packetToken {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_RankInfo; }
};

class packetGetRankReward : public packetToken {
 public:
  int32_t m_nIndex = 0;  // "reward_id"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_GetRankReward; }
};

class packetRankPlay : public packetToken {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_RankPlay; }
};

// ---- equipment and artifacts ----

class packetEquipCharacter : public packetToken {
 public:
  double dGold = 0;          // "gold"
  int32_t m_nItemIndex = 0;  // "item_index"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_EquipCharacter; }
};

class packetEquipSpaceship : public packetEquipCharacter {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_EquipSpaceShip; }
};

class packetEquipWeapon : public packetToken {
 public:
  double dGold = 0;          // "gold"
  int64_t lEquipUID = 0;     // "equip_uid"
  int64_t lUnequipUID = 0;   // "unequip_uid"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_EquipWeapon; }
};

class packetUnEquipWeapon : public packetToken {
 public:
  double dGold = 0;         // "gold"
  int64_t lUnequipUID = 0;  // "unequip_uid"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_UnEquipWeapon; }
};

class packetBuyArtifact : public packetToken {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_BuyArtifact; }
};

class packetLevelupArtifact : public packetToken {
 public:
  int32_t m_nItemIndex = 0;  // "item_index"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_LevelupArtifact; }
};

// ---- stage progress ----

class packetStageClear : public packetToken {
 public:
  int32_t nStageClearNumber = 0;                       // "stage_clear_num"
  double dGold = 0;                                    // "gold"
  int32_t nLevel = 0;                                  // "player_level"
  const std::vector<CSlotInfoPtr>* listSlotInfo = &m_listEmpty;  // "slot_info"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_StageClear; }

 private:
  std::vector<CSlotInfoPtr> m_listEmpty;
};

class packetStageFail : public packetQuestInfo {
 public:
  double dGold = 0;    // "gold"
  int32_t nLevel = 0;  // "player_level"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_StageFail; }
};

class packetVideoRewardItemInfo : public packetToken {
 public:
  int32_t nStageClearNumber = 0;  // "stage_clear_num" (always 0: the operation is given no stage)
  double dGold = 0;               // "gold"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_VRII; }
};

class packetUpdateVideoRewardItemInfo : public packetToken {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_UVRII; }
};

class packetUpdateInfoForStage : public packetQuestInfo {
 public:
  double dGold = 0;                                        // "gold"
  int32_t nLevel = 0;                                      // "player_level"
  const std::vector<CSlotInfoPtr>* listSlotInfo = nullptr;    // "slot_info"
  const std::vector<CSkillInfoPtr>* listSkillInfo = nullptr;  // "skill_info"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_UpdateInfoForStage; }
};

class packetTimeWarp : public packetToken {
 public:
  int32_t m_nStageLevel = 0;  // "stage_level"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_TimeWarp; }
};

// ---- game actions ----

class packetAdsReward : public packetQuestInfo {
 public:
  double dGold = 0;  // "gold"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_AdsReward; }
};

class packetGoldExchange : public packetToken {
 public:
  double dGem = 0;   // "gem"
  double dGold = 0;  // "gold"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_GoldExchange; }
};

class packetRebirth : public packetToken {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_Rebirth; }
};

class packetSpecialContents : public packetToken {
 public:
  int32_t nIndex = 0;  // "data_index"
  int32_t nType = 0;   // "type": a SpecialContentsType value
  int32_t nData = 0;   // "data_value"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_SpecialContens; }
};

class packetTutorial : public packetToken {
 public:
  const std::vector<CTutorialInfoPtr>* listTutorialInfo = nullptr;  // "tutorial_info"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_Tutorial; }
};

// ---- quests and enchantment ----

class packetQuestReward : public packetQuestInfo {
 public:
  double dGold = 0;               // "gold"
  int32_t m_nQuestListIndex = 0;  // "nQuestListIndex"
  int32_t m_nCurQuestIndex = 0;   // "nCurQuestIndex"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_QuestReward; }
};

class packetEnchantCharacter : public packetToken {
 public:
  double dGold = 0;          // "gold"
  int32_t m_nItemIndex = 0;  // "item_index"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_EnchantCharacter; }
};

class packetEnchantSpaceShip : public packetEnchantCharacter {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_EnchantSpaceShip; }
};

class packetEnchantWeapon : public packetToken {
 public:
  double dGold = 0;          // "gold"
  int64_t m_nItemUID = 0;    // "item_uid"
  int64_t m_nDelItemUID = 0;  // "del_item_uid"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_EnchantWeapon; }
};

class packetDisassembleWeapon : public packetToken {
 public:
  double dGold = 0;        // "gold"
  int64_t m_nItemUID = 0;  // "item_uid"

  JsonObject& JsonEncode() override;
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_DisassembleWeapon; }
};
