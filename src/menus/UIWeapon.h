// The weapon-slot side menu: one row per slot record of the player state, in slot order. A row opens its
// slot, levels it up (the live level-up button repeats while held) or buys the slot's next skill, all paid
// in gold and applied by the game mode at once; closing the menu and every skill purchase report them with
// "stage/updateInfo". Tapping a row opens its slot info (14). The badge on the hub's weapon button shows
// while some row's action is affordable.
//
//   weapon->SetEvent(slotLevelUp, slotBuySkill);
//   weapon->SetInfo(gameInfo, player);
//   PimTools::SetActive(weapon, true); weapon->OnOpen();     // the hub's weapon button
#pragma once

#include <functional>

#include "menus/UISideMenu.h"
#include "player/GameData.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"

class IPlayerUnit;
class Player;
class PlayerGameInfo;
class UIButtonPressed;
class UIScrollViewOptimize;
class WeaponItemInfo;
class rtDataAutoWeaponSlot;

class UIWeaponListItem : public UIListItemBase {
 public:
  using SlotEvent = std::function<void(int)>;

  // ---- Set by the template ----
  engine::Sprite* m_spriteIcon = nullptr;
  engine::Sprite* m_spriteTag = nullptr;  // the size tag
  engine::Label* m_labelSlotNumber = nullptr;
  engine::Label* m_labelSlotName = nullptr;
  engine::Label* m_labelWeaponName = nullptr;
  engine::Label* m_labelWeaponLevel = nullptr;
  engine::Label* m_labelDMG = nullptr;
  engine::Label* m_labelDMG1 = nullptr;
  engine::Label* m_labelDMG2 = nullptr;
  engine::Label* m_labelRequireLevel = nullptr;
  std::vector<engine::Label*> m_labelCost;  // one on each button look, all showing the price
  engine::GameObject* m_objBtnOpenEnable = nullptr;
  engine::GameObject* m_objBtnOpenDisable = nullptr;
  engine::GameObject* m_objBtnLevelUpEnable = nullptr;
  engine::GameObject* m_objBtnLevelUpDisable = nullptr;
  engine::GameObject* m_objBtnBuySkillEnable = nullptr;
  engine::GameObject* m_objBtnBuySkillDisable = nullptr;
  engine::GameObject* m_objBtnLock = nullptr;
  UIButtonPressed* m_UIBtnPressed = nullptr;  // on the live level-up button

  const rtDataAutoWeaponSlot* m_dataWeaponSlot = nullptr;
  // The record and the weapon are looked up again by position before each use, so that a merge that
  // replaced them leaves nothing stale behind.
  const PlayerGameInfo* m_getGameInfo = nullptr;
  const WeaponItemInfo* m_WeaponItemInfo = nullptr;  // none for slots 7 and up without an equipped weapon
  CSlotInfo* m_SlotInfo = nullptr;                   // shared with the player state
  SlotEvent OnLevelUpEvent;
  SlotEvent OnBuySkillEvent;
  std::function<void()> OnUpdateInfoForStageEvent;

  void SetLocalize() override;
  // A tap on the row: the slot info, unless it is open already.
  void Selected() override;

  // Keeps the callbacks; each repeat of the held level-up levels up once.
  void SetEvent(SlotEvent levelUpEvent, SlotEvent buySkillEvent, std::function<void()> updateInfoForStageEvent);
  void SetInfo(const WeaponItemInfo* weaponItemInfo, CSlotInfo* slotInfo);
  // The record and the weapon of the row's position, as the player state holds them now.
  void Rebind();
  void OnRefreshInfo(int nPlayerLevel, int nRebirthCount, const IPlayerUnit* player);
  // Shows the one button the slot's state offers, live when the gold covers its price; true when it does.
  bool OnRefreshGoldInfo(int nPlayerLevel, int nRebirthCount, double dGold);
  // Bound to the live open and level-up buttons.
  void OnClickLevelUp() { OnLevelUp(); }
  void OnLevelUp();
  // Bound to the live buy-skill button: the purchase, then the report to the server.
  void OnClickBuySkill();
  int GetSlotPos() const { return m_nSlotPos; }

  // What a slot offers now and at what price: locked (nothing), open, level-up or buy-skill.
  enum class Offer { Locked, Open, LevelUp, BuySkill };
  struct Price {
    Offer offer = Offer::Locked;
    double dCost = 0;
  };
  static Price GetPrice(const rtDataAutoWeaponSlot* dataSlot, const CSlotInfo& slot, int nPlayerLevel,
                        int nRebirthCount);

 private:
  void StopRepeat();
  void SetSlotTexts(int nSlotPos);
  int m_nSlotPos = -1;
};

class UIWeaponList : public UIListBase {
 public:
  UIScrollViewOptimize* m_ScrollViewOptimize = nullptr;
  UIWeaponListItem::SlotEvent OnSlotLevelUpEvent;
  UIWeaponListItem::SlotEvent OnSlotBuySkillEvent;
  std::function<void()> OnUpdateInfoForStageEvent;

  void SetEvent(UIWeaponListItem::SlotEvent levelUpEvent, UIWeaponListItem::SlotEvent buySkillEvent,
                std::function<void()> updateInfoForStageEvent);
  // One row per slot record of positions 0 to n - 1; rows made for a larger n before stay hidden.
  void SetInfo(PlayerGameInfo* gameInfo);
  void OnRefreshInfo(int nPlayerLevel, int nRebirthCount, const IPlayerUnit* player);
  // True when some slot's action is affordable; before the rows exist, worked out from the data.
  bool OnRefreshGoldInfo(const PlayerGameInfo* gameInfo, int nPlayerLevel, int nRebirthCount, double dGold);
  // The rows' height and 78 more, so that the last row scrolls fully into view.
  using UIListBase::SetScrollViewBounds;
  void SetScrollViewBounds();
  // The shown rows, in slot order.
  std::vector<UIWeaponListItem*> ActiveRows() const;

 private:
  std::vector<UIWeaponListItem*> Rebound();
  PlayerGameInfo* m_getGameInfo = nullptr;
  int m_nRowCount = 0;
};

class UIWeapon : public UISideMenu {
 public:
  PlayerGameInfo* m_getGameInfo = nullptr;
  Player* m_getPlayer = nullptr;
  UIWeaponList* m_UIWeaponList = nullptr;

  void SetEvent(UIWeaponListItem::SlotEvent slotLevelUpEvent, UIWeaponListItem::SlotEvent buySkillEvent);
  void SetInfo(PlayerGameInfo* gameInfo, Player* player);
  // After the hub shows the menu: rows filled, then refreshed by level and gold.
  void OnOpen();
  void OnRefreshInfo();
  // Shows objNew (the hub's badge) while some slot's action is affordable; none: nothing to show.
  void OnRefreshGoldInfo(engine::GameObject* objNew, double dGold);
  void OnChangeLanguage() override;
  // Rolls up (when open), then reports the slots with "stage/updateInfo" in any case.
  void OnClickClose() override;
  void OnUpdateInfoForStageEvent();
  void OnDestroy() override;

  // The menu, hidden, under parent, with its row template registered.
  static UIWeapon* Create(engine::GameObject* parent);
};
