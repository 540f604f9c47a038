// The player record in the server's JSON form: decoded whole from the login reply and merged from later
// replies. Its sub-records are what requests send back (slots, skills, quests, tutorial phases).
//
//   GameData data;
//   data.StartJsonDecode(loginData);                       // whole decode
//   if (auto* added = data.EditItemInfo(replyData))        // merge; null when the merge failed
//     for (const CItemInfoPtr& r : *added) ...            // records this merge created
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/datetime.h"
#include "player/CItemInfo.h"
#include "player/CRankManager.h"
#include "player/SerializerJson.h"

class rtDataPlayer;

class CSlotInfo : public SerializerJson {
 public:
  uint8_t m_bySlotPos = 0;        // "bySlotPos": 0..2 small, 3 and 4 medium, 5 and 6 large weapons
  int32_t m_nSlotLevel = 0;       // "nSlotLevel"
  int64_t m_lEquipWeaponUID = 0;  // "lEquipWeaponUID": the mounted auto weapon, 0 for none
  int32_t m_nSkillIndex = 0;      // "nSkillIndex": slot skills bought = position of the next one
  bool m_bOpened = false;         // "bOpened"

  JsonObject& JsonEncode() override;
  void JsonDecode() override;
  // Copies level, weapon id, skill index and opened flag; the position stays.
  void SetInfo(const CSlotInfo& other);
};

class CSkillInfo : public SerializerJson {
 public:
  int32_t m_nSkillIndex = 0;           // "nSkillIndex": row of table Skill
  int32_t m_nSkillLevel = 0;           // "nSkillLevel"
  engine::DateTime m_dateLastUseTime;  // "LastUseTime" (UTC)

  JsonObject& JsonEncode() override;
  void JsonDecode() override;
};

class CQueestinfo : public SerializerJson {
 public:
  int32_t m_nQuestListIndex = 0;     // "nQuestListIndex": row of table QuestList
  int32_t m_nCurQuestIndex = 0;      // "nCurQuestIndex"
  double m_dCurConditionCount = 0;   // "dCurConditionCount"
  bool m_bGetedReward = false;       // "bGetedReward"

  JsonObject& JsonEncode() override;
  void JsonDecode() override;
};

enum TutorialPhase : uint8_t {
  FTP_BaseControl = 0,
  FTP_5Gold = 1,
  FTP_Level30 = 2,
  FTP_Level10 = 3,
  FTP_Stage1Clear = 4,
  FTP_QuestComplete = 5,
  FTP_Inventory = 6,
  FTP_Weapon = 7,
  FTP_Rebirth = 8,
  FTP_Artifact = 9,
  FTP_Timewarp = 10,
  FTP_Max = 11,
};

class CTutorialInfo : public SerializerJson {
 public:
  TutorialPhase m_ePhase = FTP_BaseControl;  // "ePhase" (int)
  bool m_bDone = false;                      // "bDone"

  JsonObject& JsonEncode() override;
  // A missing "ePhase" gives phase 0 whatever the record held.
  void JsonDecode() override;
};

using CSlotInfoPtr = std::shared_ptr<CSlotInfo>;
using CSkillInfoPtr = std::shared_ptr<CSkillInfo>;
using CQueestinfoPtr = std::shared_ptr<CQueestinfo>;
using CTutorialInfoPtr = std::shared_ptr<CTutorialInfo>;

class GameData : public SerializerJson {
 public:
  GameData();

  const rtDataPlayer* m_dataPlayer = nullptr;  // the Player row of m_nPlayerIndex, looked up after each decode
  std::string m_strAccessToken;                // "access_token"
  int32_t m_nPlayerIndex = 0;                  // "player_select_id"
  int32_t m_nPlayerLevel = 1;                  // "player_level"
  int32_t m_nFeverPoint = 0;                   // battle's fever gauge; never sent or received
  int32_t m_nEquipSpaceShipIndex = 0;          // "spaceship_equip_id"
  int32_t m_nEquipCharacterIndex = 0;          // "character_equip_id"
  int64_t m_lEquipUserWeaponUID = 0;           // "user_weapon_uid"
  std::vector<CSlotInfoPtr> m_listSlotInfo;    // "slot_info"
  int32_t m_nCurAdventureStageLevel = 1;       // "cur_adventure_stage_level"
  int32_t m_nBestAdventureStageLevel = 1;      // "best_adventure_stage_level"
  int32_t m_nStageClearRewardLevel = 0;        // "stage_clear_reweard_level"
  std::vector<CTutorialInfoPtr> m_listTutorialInfo;  // "tutorial_info"
  // Every item record: "item", "item_character", "item_spaceship", "item_weapon", "item_artifact", then
  // the currency records.
  std::vector<CItemInfoPtr> m_listItem;
  // One record per Goods row ("gem", "gold", "rebirth_point"); the same objects stand in m_listItem.
  std::vector<CItemInfoPtr> m_listCurrencyItem;
  std::vector<CItemInfoPtr> m_listTempNewItem;  // the records the last merge created
  std::vector<CSkillInfoPtr> m_listSkill;       // "skill"
  std::vector<CQueestinfoPtr> m_listQuestInfo;  // "quest_info"
  engine::DateTime m_dateNextShowAdsLastTime;   // "next_show_ads_last_time", 2016-01-01 00:00:00 UTC
  engine::DateTime m_dateSCPowerTime;           // "sc_power_time"
  engine::DateTime m_dateSCGetGemTime;          // "sc_get_gem_time"
  engine::DateTime m_dateSCSkillCoolTime;       // "sc_skill_cool_time"
  int32_t m_nRebirthCount = 0;                  // "rebirth_count"
  CRankManager m_RankingManager;                // filled by the ranking replies
  std::vector<int32_t> m_listOnlyOneEvent;      // "event": one-time notices already had

  // Only ever decoded.
  JsonObject& JsonEncode() override { return m_JsonObject; }
  // The whole decode of the login data (run once on a fresh record).
  void JsonDecode() override;

  // Merges a reply's data. Returns the records this merge created (the record's own list, emptied by the
  // next merge), or null when the merge failed: the text is no JSON object, or an element is malformed, in
  // which case what came before it stays merged and nothing after it is read.
  const std::vector<CItemInfoPtr>* EditItemInfo(std::string_view text);
  // Takes "access_token" from the token-refresh reply's data when present.
  void OnRefreshAccessToken(std::string_view text);

  CSlotInfo* GetSlotInfo(int position) const;
  CSkillInfo* GetSkillInfo(int index) const;
  CItemInfo* GetItemInfo(int64_t uid) const;

  // Empty the list and refill it from the text's array as the whole decode does.
  bool SetAllSkillJsonDecode(std::string_view text);
  bool SetAllQuestInfoJsonDecode(std::string_view text);
  bool SetAllTutorialInfoJsonDecode(std::string_view text);

  // A new player's record from the design data (not used by the game: the server sends new players their
  // record).
  void Init();
  CItemInfoPtr CreateInitItem(int index, double count);
  void CreateInitAutoWeaponItem(int weaponIndex, int position);

 private:
  void DecodeSlots();
  void DecodeItems();
  void DecodeCurrency();
  void DecodeSkills();
  void DecodeQuests();
  void DecodeTutorials();
  void DecodeEvents();
  void MergeItems();
  void MergeSlots();
  void MergeSkills();
  void MergeCurrency();
};
