// The weapon cells of the inventory's weapons tab: one cell (mounts, the stored grid and the two cells of the
// weapon-enchant screen), the rebirth mount cell with its lock, the stored-weapon grid filtered by size and
// the two kinds of tab (size, mount set).
//
//   UIInventoryWeaponItem* cell = UIInventoryWeaponItem::Build(parent, "Left");   // a cell of another screen
//   cell->SetInfo(weapon);                                                       // shows weapon or nothing
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "data/CommDefine.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UITab.h"

class PlayerGameInfo;
class WeaponItemInfo;

enum WeaponSlotTabType : int32_t { WSTT_Base = 0, WSTT_Rebirth = 1 };

// A size tab: WT_None stands for the user weapons, the three sizes for the auto weapons.
class UIInventoryWeaponTab : public UIObjTab {
 public:
  CommDefine::WeaponType m_eType = CommDefine::WeaponType::WT_None;
};

// A mount-set tab: the base mounts or the mounts that rebirths open.
class UIInventoryWeaponEquipTab : public UIObjTab {
 public:
  WeaponSlotTabType m_eType = WSTT_Base;
};

// The blinking of a cell that can be chosen: its widget's alpha swings between 1 and 0.3, once each way
// per period of unscaled time, while the component is enabled; stopping puts the alpha back at 1.
class UITweenAlpha : public engine::Component {
 public:
  engine::Widget* m_widget = nullptr;
  float m_fPeriod = 1.0f;

  void Play();
  void Stop();
  bool IsPlaying() const { return enabled(); }
  void Update() override;

 private:
  float m_fTime = 0;
};

class UIInventoryWeaponItem : public UIListItemBase {
 public:
  using WeaponSelectEvent = std::function<void(UIInventoryWeaponItem*)>;
  using WeaponEquipEvent = std::function<void(int64_t)>;

  // ---- Set by the template ----
  engine::Sprite* m_spriteIcon = nullptr;
  engine::GameObject* m_objEnchant = nullptr;
  engine::Label* m_labelEnchantCount = nullptr;
  engine::Sprite* m_spriteGrade = nullptr;
  engine::Sprite* m_spriteEnchantSelect = nullptr;
  engine::GameObject* m_objSelect = nullptr;
  engine::GameObject* m_objBtnItemSelect = nullptr;
  engine::GameObject* m_objBtnEquipSelect = nullptr;
  UITweenAlpha* m_tweenAlpha = nullptr;

  WeaponItemInfo* m_WeaponItemInfo = nullptr;
  WeaponSelectEvent OnWeaponSelectEvent;
  WeaponEquipEvent OnWeaponEquipEvent;

  void SetEvent(WeaponSelectEvent userWeaponSelectEvent, WeaponEquipEvent userWeaponEquipEvent);
  // A tap on the ordinary tap area: nothing for an empty cell, otherwise the select callback (or, in a list,
  // the list's selection, which calls it).
  void Selected() override;
  void SelectItem() override;
  void NonSelectItem() override;
  // Sets the weapon (or none), shows the cell and fills it.
  void SetInfo(WeaponItemInfo* itemInfo);
  // A mount's weapon at a slot position; a base cell is always open.
  virtual void SetInfo(WeaponItemInfo* itemInfo, int nSlotNumber, int nRebirthCount);
  virtual bool IsOpen() const { return true; }
  // Icon, "+N" badge, grade, selection frame off, enchant marker.
  void OnUpdateInfo();
  void UpdateEnchantSelect();
  void OnEnableItemSelect(bool bEnable);
  // The equip-select tap area, the selection frame and the blinking together.
  void OnEnableEquipSelect(bool bEnable);
  // The equip-select tap: the equip callback with the uid of the cell's weapon.
  void OnClickEquipSelect();
  WeaponItemInfo* GetWeaponItemInfo() const { return m_WeaponItemInfo; }
  bool IsEquipSelectOn() const;
  bool IsItemSelectOn() const;
  void OnDestroy() override;

  // A cell's widgets under parent (bForRebirth: a rebirth mount cell with its lock).
  static UIInventoryWeaponItem* Build(engine::GameObject* parent, std::string_view strName, bool bForRebirth = false);
  // The cell templates (made on first use): plain cells for the grid and the base mounts, rebirth cells.
  static const engine::Template* GetTemplate(engine::Resources& resources, bool bForRebirth);
  static constexpr int kCellSize = 110;
};

class UIInventoryWeaponRebirthItem : public UIInventoryWeaponItem {
 public:
  engine::GameObject* m_objLock = nullptr;
  engine::Label* m_labelLock = nullptr;
  bool m_bOpen = false;

  // Open when the mount's row opens by rebirth and the rebirth count reaches its limit.
  void SetInfo(WeaponItemInfo* itemInfo, int nSlotNumber, int nRebirthCount) override;
  bool IsOpen() const override { return m_bOpen; }
};

// The stored weapons of one size tab in a grid of at least 12 cells, filled row by row.
class UIInventoryWeaponList : public UIListBase {
 public:
  UIScrollViewOptimize* m_ScrollViewOptimize = nullptr;
  const std::vector<WeaponItemInfo*>* m_listUnEquipWeaponItem = nullptr;  // the player state's own list
  int m_nMaxEmptyCount = 0;
  CommDefine::WeaponType m_eWeaponType = CommDefine::WeaponType::WT_None;
  std::function<void(UIInventoryWeaponItem*)> OnSelectWeaponItemEvent;

  void Init() override;
  void SetInfo(PlayerGameInfo* gameInfo, CommDefine::WeaponType eType);
  int CalItemCount() const;
  static int CalMinItemCount(int nCount);
  void CreateWeaponItem(int nStartIndex, float fPosGab_X, float fPosGab_Y);
  void UpdateDragList(int nStartIndex) override;
  UIListItemBase* SelectItemByIndex(int nIndex) override;
  void OnEnableItemSelect(bool bEnable);
  void NonSelectItem();
  // Every source weapon back to no enchant choice.
  void OnInitDoEnchant();
  // The cells in use, in grid order (hidden pool cells left out).
  std::vector<UIInventoryWeaponItem*> ActiveCells() const;

 private:
  bool IsShown(const WeaponItemInfo* weapon) const;
};
