// An owned item at run time: a design row paired with the saved record it shares with the player record,
// so a change made through either is seen by both. Kinds by the row's item type:
//   GoodsItemInfo (IT_Goods), CharacterItemInfo (IT_Character), SpaceShipItemInfo (IT_SpaceShip),
//   ArtifactItemInfo (IT_Artifact), WeaponItemInfo and its kinds (IT_Weapon, player/WeaponItemInfo.h),
//   plain ItemInfo for every other type.
// Construct, then SetData(row, record) once; the ability kinds compute their totals there and in SetLevelUp.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/CommDefine.h"
#include "player/AbilityInfo.h"
#include "player/CItemInfo.h"

class rtDataItem;
class rtDataGoods;
class rtDataEnchant;
class rtDataCharacter;
class rtDataSpaceShip;
class rtDataArtifact;

// Owned through shared_ptr (the player state's list), so that a request in flight can keep the item it
// hands back to its callback alive after a login has replaced the player's items.
class ItemInfo : public std::enable_shared_from_this<ItemInfo> {
 public:
  virtual ~ItemInfo() = default;

  // Binds the row and the record. A kind given a row of another class logs an error and binds nothing.
  virtual void SetData(const rtDataItem* row, CItemInfoPtr record);
  // count + n, never below 0; a positive n counts towards the item-collection quests of this item.
  virtual void AddCount(double n);
  // count − n, never below 0; no quest report.
  virtual void SubCount(double n);
  // The enchant row of that level; none for kinds without enchant rows.
  virtual const rtDataEnchant* GetDataEnchant(int level) const;

  CommDefine::ItemType GetItemType() const;
  int64_t GetItemUID() const { return m_ItemInfo ? m_ItemInfo->m_CUID : 0; }
  int32_t GetItemIndex() const;
  int32_t GetItemLevel() const { return m_ItemInfo ? m_ItemInfo->m_nLevel : 0; }
  double GetItemCount() const { return m_ItemInfo ? m_ItemInfo->m_dCount : 0; }
  std::string GetItemName() const;         // the row's name key, localised
  std::string GetItemDescription() const;  // the row's description key, localised
  std::string GetItemIconName() const;
  bool IsNewItem() const { return m_bNew; }
  void SetNewItem(bool isNew) { m_bNew = isNew; }

  const rtDataItem* m_rtItemData = nullptr;  // owned by the design store
  CItemInfoPtr m_ItemInfo;                   // shared with the player record
  bool m_bNew = false;

  // How a positive credit reaches the quests (count, item id, quest kind): the quest manager hands it over.
  using QuestFillEvent = std::function<void(double count, int param, CommDefine::QuestType kind)>;
  static void SetQuestFillEvent(QuestFillEvent event);
};

class GoodsItemInfo : public ItemInfo {
 public:
  void SetData(const rtDataItem* row, CItemInfoPtr record) override;
  CommDefine::GoodsType GetGoodsType() const;

  const rtDataGoods* m_rtGoodsItemData = nullptr;
};

// Base of the kinds that carry ability totals.
class AbilityItemInfo : public ItemInfo {
 public:
  virtual void CalAbility() = 0;
  AbilityInfo GetAbilityInfo() const { return m_AbilityInfo; }

  AbilityInfo m_AbilityInfo;
};

class CharacterItemInfo : public AbilityItemInfo {
 public:
  void SetData(const rtDataItem* row, CItemInfoPtr record) override;
  // The first row of listCharacterEnchant, in link order, of that level.
  const rtDataEnchant* GetDataEnchant(int level) const override;
  // The enchant abilities of the record's level.
  void CalAbility() override;
  // Writes the level into the record and recomputes.
  virtual void SetLevelUp(int level);
  std::string GetCharacterModelName() const;
  std::string GetMiniIconName() const;

  const rtDataCharacter* m_rtCharacterItemData = nullptr;
};

class SpaceShipItemInfo : public AbilityItemInfo {
 public:
  void SetData(const rtDataItem* row, CItemInfoPtr record) override;
  const rtDataEnchant* GetDataEnchant(int level) const override;
  void CalAbility() override;
  virtual void SetLevelUp(int level);
  std::string GetSpaceShipModelName() const;

  const rtDataSpaceShip* m_rtSpaceShipItemData = nullptr;
};

class ArtifactItemInfo : public AbilityItemInfo {
 public:
  void SetData(const rtDataItem* row, CItemInfoPtr record) override;
  // The row's abilities times (level + 1).
  void CalAbility() override;
  virtual void SetLevelUp(int level);
  CommDefine::ArtifactGrade GetArtifactGrade() const;

  const rtDataArtifact* m_rtArtifactItemData = nullptr;
};
