// The player state: the one owner of the player's data on the client. It holds the player record as the
// server last sent it and, derived from it, the owned items paired with their design rows and sorted into
// lists by kind, the resolved equipment, the active skills, the current stage row, the event notices and the
// player's identity. Battle, the screens and the request hub read and change the player through it.
//
//   PlayerGameInfo* p = PlayerGameInfo::Instance();
//   p->Init(true);                  // the title: empty runtime lists, event notices, ad service
//   p->LoadData(loginReplyData);    // record, items, equipment, skills, quests, current stage
//   p->EditItemInfo(replyData);     // merge a later reply, then the caller's re-derivation:
//   p->OnEquipAutoWeapon();         //   e.g. the resync after an equip reply
//
// Item objects share their records with the player record, so a merge changes them in place. m_listItem
// owns the item objects; the other lists and the equipped fields point into it. The player record is
// replaced at each login, and everything derived from it is rebuilt.
//
// Progress actions (levels, slots, skills, updates after enchant, disassembly, artifact, rebirth and time
// warp replies, tutorial phases) are in PlayerGameInfo_Progress.cpp. Whether the player can afford an
// action is the caller's decision: these operations take the gold without a check.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/KilnSingleton.h"
#include "data/CommDefine.h"
#include "player/CEventInfo.h"
#include "player/GameData.h"
#include "player/ItemInfo.h"
#include "player/PlayerGameInfoLinks.h"
#include "player/SkillInfo.h"
#include "player/WeaponItemInfo.h"
#include "ui/Rank_Type.h"

class rtDataItem;
class rtDataStage;
class rtDataPlayer;
class rtDataRebirth;

class PlayerGameInfo : public KilnSingleton<PlayerGameInfo> {
 public:
  using GoodsType = CommDefine::GoodsType;

  // Identity "guest", the event-notice object, empty lists, the player key (device id + "orbalt").
  PlayerGameInfo();
  ~PlayerGameInfo() override;

  // ---- lifecycle ----
  // Empties the runtime lists and the equipped fields (the record and the loaded flag stay), reads the
  // event-notice file and initialises the ad service; nothing when loaded and not forced.
  void Init(bool bForce);
  // Builds the state from the login reply's data: a fresh record, the token clock restarted, items and
  // equipment, active skills, quests, the current stage; then the loaded flag. A text that does not decode
  // as a whole record, or a record without an access token, is no login: false, and nothing changes.
  bool LoadData(std::string_view strData);
  // Nothing is stored on the device: both do nothing.
  void SaveData() {}
  void RefreshSlotInfo() {}
  // The services reached from here (nullptr: the default ones). Not owned.
  void SetLinks(PlayerGameInfoLinks* links) { m_pLinks = links; }
  PlayerGameInfoLinks& Links() const { return m_pLinks ? *m_pLinks : PlayerGameInfoLinks::Default(); }

  // ---- items ----
  // The item object for a row and its record, of the kind the row's item type (and a weapon record's kind)
  // asks for; none without a row or when the row is not of its item type's class.
  static std::unique_ptr<ItemInfo> CreateItemInfo(const rtDataItem* row, CItemInfoPtr record);
  // Adds a received or created record: onto an owned non-weapon item of the same row (returned), or as a new
  // item marked new and sorted into the lists; none when the record's row does not exist.
  ItemInfo* AddItem(CItemInfoPtr record);
  ItemInfo* AddItem(const rtDataItem* row, double dCount);
  void AddItem(int nIndex, double dCount);
  void AddItem(ItemInfo* item, double dCount);
  void SubItem(ItemInfo* item, double dCount);
  // Merges a reply's data into the record, then adds the records the merge created. False when the merge
  // failed (nothing is added for it) or there is no record.
  bool EditItemInfo(std::string_view strJsonData);
  // Removes an owned item that is not equipped; false, with no change, otherwise.
  bool DelItem(ItemInfo* item);
  // Removes the first record with that uid from the record's item list.
  void DelItem(int64_t lUID);
  void AddGold(double dCount);
  void SubGold(double dCount);
  void AddDia(double dCount);
  void SubDia(double dCount);
  void AddRebirthPoint(double dCount);
  void SubRebirthPoint(double dCount);

  // ---- equipment ----
  WeaponItemInfo* OnEquipUserWeapon();
  void OnUnEquipUserWeapon();
  // Mounts the unequipped auto weapon of that uid in the slot, else a base weapon of the slot's size.
  WeaponItemInfo* OnEquipAutoWeapon(int64_t lUID, int nSlotPos);
  WeaponItemInfo* OnEquipAutoBaseWeapon(int nSlotPos);
  void OnUnEquipAutoWeapon(int nSlotPos);
  // The resync after a merged equip reply: at most one weapon out of the slots and one in (returned).
  WeaponItemInfo* OnEquipAutoWeapon();
  void OnEquipCharacterItem();
  void OnEquipSpaceShipItem();

  // ---- stage ----
  // Makes the level current (its row cycles over the stage table); a new best stage is stored and sent as
  // the leaderboard score.
  const rtDataStage* OnChangeNextStage(int nLevel);

  // ---- queries ----
  // By design-row index (an int) or by unique id (an int64_t): pass the uid as int64_t.
  ItemInfo* GetItem(int nIndex) const;
  ItemInfo* GetItem(int64_t lUID) const;
  WeaponItemInfo* GetWeaponItem(int64_t lUID) const;
  GoodsItemInfo* GetItemGoods(GoodsType type) const;
  double GetItemCount(int nIndex) const;
  double GetGoldCount() const { return GoodsCount(GoodsType::GT_Coin); }
  double GetDiaCount() const { return GoodsCount(GoodsType::GT_Gem); }
  double GetRebirthPointCount() const { return GoodsCount(GoodsType::GT_RebirthPoint); }
  int32_t GetWeaponItemCount(int nIndex) const;
  const std::vector<WeaponItemInfo*>& GetWeaponItems() const { return m_listWeaponItem; }
  WeaponItemInfo* GetEquipUserWeaponItem() const { return m_EquipUserWeaponItem; }
  const std::vector<WeaponItemInfo*>& GetUnEquipUserWeaponItems() const { return m_listUnEquipUserWeaponItem; }
  const std::vector<WeaponItemInfo*>& GetEquipAutoWeaponItems() const { return m_listEquipAutoWeaponItem; }
  const std::vector<WeaponItemInfo*>& GetUnEquipAutoWeaponItems() const { return m_listUnEquipAutoWeaponItem; }
  WeaponItemInfo* GetEquipAutoWeaponItem(int nSlotPos) const;
  CharacterItemInfo* GetEquipCharacterItem() const { return m_EquipCharacterItem; }
  SpaceShipItemInfo* GetEquipSpaceShipItem() const { return m_EquipSpaceShipItem; }
  const std::vector<CharacterItemInfo*>& GetCharacterItems() const { return m_listCharacterItem; }
  const std::vector<SpaceShipItemInfo*>& GetSpaceShipItems() const { return m_listSpaceShipItem; }
  const std::vector<ArtifactItemInfo*>& GetArtifactItems() const { return m_listArtifactItem; }
  ArtifactItemInfo* GetArtifactItemInfo(int nIndex) const;
  // Every owned item.
  const std::vector<ItemInfo*>& GetItems() const { return m_listItem; }
  bool IsNewCharacterItem() const { return IsNewItem(m_listCharacterItem); }
  bool IsNewSpaceShipItem() const { return IsNewItem(m_listSpaceShipItem); }
  bool IsNewWeaponItem() const { return IsNewItem(m_listWeaponItem); }
  template <class T>
  static bool IsNewItem(const std::vector<T*>& list) {
    for (const T* item : list)
      if (item->IsNewItem()) return true;
    return false;
  }
  CSlotInfo* GetSlotInfo(int nSlotPos) const;
  int32_t GetSlotLevel(int nSlotPos) const;
  int32_t GetAutoWeaponSlotCount() const;
  const std::vector<CSlotInfoPtr>& GetSlotInfoList() const;
  // True for a weapon that is not an auto weapon, or when a slot of its size class is open.
  bool IsOpenSlotWeaponType(const WeaponItemInfo* weapon) const;
  const rtDataStage* GetCurStageData() const { return m_dataCurStage; }
  const std::string& GetPlayerKey() const { return m_strPlayerKey; }
  const std::string& GetNickName() const { return m_strNickName; }
  const std::string& GetUniqueID() const { return m_strUniqueID; }
  void SetNickName(std::string_view strNickName) { m_strNickName = strNickName; }
  void SetUniqueID(std::string_view strUniqueID) { m_strUniqueID = strUniqueID; }
  const rtDataPlayer* GetPlayerData() const { return m_GameData ? m_GameData->m_dataPlayer : nullptr; }
  // The player record; none before the first login.
  GameData* GetGameData() const { return m_GameData.get(); }
  // The record, kept alive for whoever holds it after a login has replaced it.
  std::shared_ptr<const GameData> ShareGameData() const { return m_GameData; }

  int32_t GetPlayerLevel() const { return m_GameData ? m_GameData->m_nPlayerLevel : 0; }
  int32_t GetCurStageLevel() const { return m_GameData ? m_GameData->m_nCurAdventureStageLevel : 0; }
  int32_t GetBestStageLevel() const { return m_GameData ? m_GameData->m_nBestAdventureStageLevel : 0; }
  void SetStageClearRewardLevel(int nLevel);
  int32_t GetStageClearRewardLevel() const { return m_GameData ? m_GameData->m_nStageClearRewardLevel : 0; }
  int32_t GetRebirthCount() const { return m_GameData ? m_GameData->m_nRebirthCount : 0; }

  const std::vector<SkillInfo*>& GetActiveSkillInfo() const { return m_listActiveSkillInfo; }
  SkillInfo* GetActiveSkillInfo(int nIndex) const;
  const std::vector<CSkillInfoPtr>& GetSkillInfos() const;
  const std::vector<CQueestinfoPtr>& GetQuestInfos() const;

  // ---- event notices ----
  // Merges the event list reply's data by id, then writes the list to the event-notice file.
  void SetEventInfo(std::string_view strData);
  void SaveEventInfo();
  // The event notices in list order.
  const std::vector<CEventInfoItemPtr>& GetEventInfo() const { return m_EventInfo.m_listHideOneDayEventInfoItem; }
  // The first current notice with that id: started and not ended by the server clock, and for a one-time
  // notice not had yet.
  CEventInfoItem* GetEventInfo(int nID);
  bool IsOnlyOneEventDone(int nID) const;

  // ---- times, fever, ranking ----
  // The next-ad time := now (UTC) + "InGameShowAdsCoolTime" whole seconds.
  void SetShowAdsNextTime();
  engine::DateTime GetNextShowAdsLastTime() const;
  void SetSCPowerNowTime();
  void SetSCGetGemNowTime();
  void SetSCSkillCoolNowTime();
  engine::DateTime GetSCPowerTime() const;
  engine::DateTime GetSCGetGemTime() const;
  engine::DateTime GetSCSkillCoolTime() const;
  void SetFeverPoint(int nValue);
  int32_t GetFeverPoint() const { return m_GameData ? m_GameData->m_nFeverPoint : 0; }
  void SetRankInfo(std::string_view strData);
  const CRankInfo* GetRankInfo() const;
  Rank_Type GetRankType() const;
  const CRanking* GetMyRank() const;
  const std::vector<CRanking>& GetRankList() const;
  const std::vector<CRankRewardInfo>& GetRankRewardList() const;
  const std::vector<CRankRewardResult>& GetRankRewardResultList() const;
  void ClearRankRewardResultInfo();

  // ---- access token ----
  const std::string& GetAccessToken() const;
  // Takes "access_token" from the refresh reply's data and restarts the token clock.
  void OnRefreshAccessToken(std::string_view strData);

  // ---- progress actions (PlayerGameInfo_Progress.cpp) ----
  // Level + 1, the new level's price paid, a user-level quest count.
  void OnPlayerLevelUp();
  // The slot opened and its level + 1, a weapon-level quest count, the new level's price paid.
  void OnSlotLevelUp(int nSlotPos);
  // Buys the slot's next slot skill: the current level's slot price × "InGameWeaponSkillGoldRate".
  bool OnSlotBuySkill(int nSlotPos);
  void OnSkillLevelUp(SkillInfo* skillInfo, double dCost);
  void SetInitSkillCoolTime();
  void OnItemEnchantUp(ItemInfo* itemInfo);
  void OnWeaponEnchantUp(int64_t lUID);
  // True when the weapon was removed; false when no owned weapon has the uid or it is equipped.
  bool OnWeaponDisassemble(int64_t lUID);
  void OnArtifactLevelUp(int nArtifactItemIndex, std::string_view strData);
  // Applies the reply of a rebirth (or of the ranking start): merge, points gained, the unit's slot weapons
  // dropped and its level set, every skill ready at its merged level, the record's current stage.
  void OnRebirthStart(const rtDataRebirth* dataRebirth, IPlayerUnit* player, std::string_view strData);
  void SetTutorialComplete(TutorialPhase ePhase);
  bool GetTutorialCompleted(TutorialPhase ePhase) const;

  // ---- fields ----
  std::string m_strPlayerKey;
  // Shared with the requests that hold its lists until they are sent (ShareGameData).
  std::shared_ptr<GameData> m_GameData;
  std::string m_strNickName = "guest";
  std::string m_strUniqueID = "guest";
  CEventInfo m_EventInfo;
  const rtDataStage* m_dataCurStage = nullptr;
  std::vector<ItemInfo*> m_listItem;
  WeaponItemInfo* m_EquipUserWeaponItem = nullptr;
  std::vector<WeaponItemInfo*> m_listEquipAutoWeaponItem;
  std::vector<WeaponItemInfo*> m_listUnEquipUserWeaponItem;
  std::vector<WeaponItemInfo*> m_listUnEquipAutoWeaponItem;
  std::vector<WeaponItemInfo*> m_listWeaponItem;
  CharacterItemInfo* m_EquipCharacterItem = nullptr;
  std::vector<CharacterItemInfo*> m_listCharacterItem;
  SpaceShipItemInfo* m_EquipSpaceShipItem = nullptr;
  std::vector<SpaceShipItemInfo*> m_listSpaceShipItem;
  std::vector<SkillInfo*> m_listActiveSkillInfo;
  std::vector<ArtifactItemInfo*> m_listArtifactItem;
  double m_dTempRebirthPoint = 0;
  // Gems on their way to the counter, credited as their icons land (the hub's flights). The server holds
  // them already, so a gem total merged from a reply is taken less these.
  void SetGemInFlight(double dCount) { m_dGemInFlight = dCount > 0 ? dCount : 0; }
  double GetGemInFlight() const { return m_dGemInFlight; }
  bool m_bLoaded = false;
  bool m_bShowEvent = false;

 protected:
  void OnDestroy() override;

 private:
  double m_dGemInFlight = 0;
  double GoodsCount(GoodsType type) const;
  void ClearRuntimeLists();
  void BuildItems();
  void BuildSkills();
  // Puts an auto weapon into a slot: the slot's weapon id, the weapon's position, equipped, the slot record.
  WeaponItemInfo* MountAutoWeapon(WeaponItemInfo* weapon, CSlotInfo* slot);
  static void QuestFill(CommDefine::QuestType kind);

  std::vector<std::shared_ptr<ItemInfo>> m_listItemOwned;
  std::vector<std::unique_ptr<SkillInfo>> m_listActiveSkillOwned;
  PlayerGameInfoLinks* m_pLinks = nullptr;
};
