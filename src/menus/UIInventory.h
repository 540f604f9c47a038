// The inventory (popup 18): three tabs, characters, spaceships and weapons. The character and spaceship
// tabs list every row of their design table, owned or not, with an enchant button, an equip button and a
// model preview; a tap on a row opens its detail popup. The weapons tab is UIInventoryWeapon.
//
//   auto* inventory = PopUpManager::Instance()->OpenPopUpUI<UIInventory>(UI_INVENTORY);
//   inventory->SetEvent(equip, equipWeapon, unEquipWeapon, enchant, enchantWeapon, disassemble, notEnough);
//   inventory->SetInfo(gameInfo, player);
//
// Equipping a character or a ship is sent from here (only for an item the player owns); the enchantments
// pass the payment check here and then go to the callbacks, as do the weapons tab's actions. The hub calls
// OnRefreshInfo after the player state has changed, OnUpdateEnchant and OnUpdateDisassemble after their
// result screens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/camera.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"
#include "ui/UITab.h"

class ItemInfo;
class Player;
class PlayerGameInfo;
class rtDataItem;
class UIInventoryWeapon;

enum InventoryTabType : int32_t { ITT_Character = 0, ITT_SpaceShip = 1, ITT_Weapon = 2 };

class UIInventoryTab : public UIObjTab {
 public:
  InventoryTabType m_Type = ITT_Character;
};

// One row: a character or a spaceship of the design data, owned or not.
class UIInventoryListItem : public UIListItemBase {
 public:
  using ItemEvent = std::function<void(int)>;

  // ---- Set by the template ----
  engine::Label* m_labelName = nullptr;
  engine::Label* m_labelAbilityInfo = nullptr;
  engine::GameObject* m_objEnchant = nullptr;  // the "+N" badge
  engine::Label* m_labelEnchant = nullptr;
  engine::GameObject* m_objBtnEnchantOn = nullptr;
  engine::GameObject* m_objBtnEnchantOff = nullptr;
  engine::GameObject* m_objBtnEquipOn = nullptr;
  engine::GameObject* m_objBtnEquipOff = nullptr;
  engine::GameObject* m_objBtnEquiped = nullptr;
  engine::Camera* m_cameraModel = nullptr;
  engine::UITexture* m_texModel = nullptr;
  engine::Transform* m_tranModelPos = nullptr;
  engine::GameObject* m_objSelect = nullptr;
  engine::GameObject* m_objHide = nullptr;  // the not-owned overlay
  // m_labelLocalize: [0] [1] enchant, [2] [3] equip, [4] equipped.

  int m_nItemIndex = 0;  // the design row's index, also the item index sent to the server
  engine::GameObject* m_objModel = nullptr;
  std::string m_strModelName;
  ItemEvent OnEquipItemEvent;
  ItemEvent OnEnchantItemEvent;

  void SetLocalize() override;
  // The selection frame with the selection.
  void SelectItem() override;
  void NonSelectItem() override;
  void OnDestroy() override;

  void SetEvent(ItemEvent equipItemEvent, ItemEvent enchantItemEvent);
  // The design row, the owned item of it (or none) and whether it is the equipped one.
  virtual void SetInfo(const rtDataItem* dataItem, ItemInfo* itemInfo, bool bEquiped);
  // Everything greyed and hidden; the row's render texture taken again.
  void InitInfo();
  // The named model under the row's anchor (kept when it is loaded already).
  void SetShopModel(std::string_view strModelName);
  int GetItemIndex() const { return m_nItemIndex; }
  void OnClickEnchant();
  void OnClickEquip();
  // The render texture back to the caches.
  void OnClose();
  const engine::RenderTexture* GetRenderTexture() const;

 private:
  void TakeRenderTexture();
  void GiveModelBack();
};

class UIInventoryCharacterListItem : public UIInventoryListItem {
 public:
  // The pilot in its idle pose.
  void SetInfo(const rtDataItem* dataItem, ItemInfo* itemInfo, bool bEquiped) override;
};

class UIInventorySpaceShipListItem : public UIInventoryListItem {};

// A list of every row of a design table, the k-th row shown in the k-th list row.
class UIInventoryItemList : public UIListBase {
 public:
  using ItemEvent = UIInventoryListItem::ItemEvent;

  ItemEvent OnSelecttemEvent;
  ItemEvent OnEquipItemEvent;
  ItemEvent OnEnchantItemEvent;

  void SetEvent(ItemEvent selectItemEvent, ItemEvent equipItemEvent, ItemEvent enchantItemEvent);
  // A refresh, then the scroll position back at its start.
  void SetInfo(PlayerGameInfo* gameInfo);
  void OnRefreshInfo(PlayerGameInfo* gameInfo);
  // The base selection, then the select callback with the row's item index.
  UIListItemBase* SelectItemByIndex(int nIndex) override;
  void OnClose();
  // The rows in use, in list order.
  std::vector<UIInventoryListItem*> ActiveRows() const;

 protected:
  // The design rows listed, in the table's order, and the equipped item's index (0: none).
  virtual std::vector<const rtDataItem*> DesignRows() const = 0;
  virtual int EquipedIndex(const PlayerGameInfo& gameInfo) const = 0;

 private:
  UIInventoryListItem* RowAt(int n, float& fPosGab_X, float& fPosGab_Y);
};

class UIInventoryCharacterList : public UIInventoryItemList {
 protected:
  std::vector<const rtDataItem*> DesignRows() const override;
  int EquipedIndex(const PlayerGameInfo& gameInfo) const override;
};

class UIInventorySpaceShipList : public UIInventoryItemList {
 protected:
  std::vector<const rtDataItem*> DesignRows() const override;
  int EquipedIndex(const PlayerGameInfo& gameInfo) const override;
};

class UIInventory : public UIPopUp {
 public:
  using IndexEvent = std::function<void(int)>;
  using TwoUIDEvent = std::function<void(int64_t, int64_t)>;
  using UIDEvent = std::function<void(int64_t)>;
  using NotEnoughPayItemEvent = std::function<void(ItemInfo* payItemInfo, double dPayCount)>;

  // ---- Set by the template ----
  UIInventoryCharacterList* m_UICharacterList = nullptr;
  UIInventorySpaceShipList* m_UISpaceShipList = nullptr;
  UIInventoryWeapon* m_UIWeapon = nullptr;
  std::vector<UIInventoryTab*> m_UITap;  // the first is selected at the first opening
  // m_labelLocalize: [0] title, [1] [2] characters, [3] [4] spaceships, [5] [6] weapons.

  UI_ID GetPopUIID() const override { return UI_INVENTORY; }
  // The base creation step, then the parts' callbacks, once.
  void Awake() override;
  void OnDestroy() override;
  void SetLocalize() override;
  void OnLanguageChange() override;
  // The base close; the rows' render textures go back and the weapon-enchant screen closes.
  void Close() override;
  // Hidden without its closing step as well: the textures go back.
  void CloseWindow() override;

  void SetEvent(IndexEvent itemEquipEvent, TwoUIDEvent weaponEquipEvent, UIDEvent weaponUnEquipEvent,
                IndexEvent itemEnchantEvent, TwoUIDEvent weaponEnchantEvent, UIDEvent weaponDisassembleEvent,
                NotEnoughPayItemEvent notEnoughPayItemEvent);
  void SetInfo(PlayerGameInfo* gameInfo, Player* player);
  void OnRefreshInfo();
  // After a weapon enchantment's result: the weapons tab refreshed and the weapon-enchant screen closed.
  void OnUpdateEnchant();
  // After a disassembly's result: the stored weapons again.
  void OnUpdateDisassemble();

  // ---- Handlers ----
  void OnClickTab(UIInventoryTab* tab);
  void OnShowCharacterItemDetailInfo(int nIndex);
  void OnShowSpaceShipItemDetailInfo(int nIndex);
  // Sends the equip request for an owned character or ship of that index; anything else sends nothing.
  void OnEquipCharacterItem(int nIndex);
  void OnEquipSpaceShipItem(int nIndex);
  void OnEquipSuccess(int nIndex, const std::string& strData);
  // The enchant question for an owned character or ship below its highest enchantment.
  void OnItemEnchant(int nIndex);
  // The payment check, then the enchant callback or the not-enough callback.
  void StartItemEnchant(ItemInfo* itemInfo);
  void OnEquipWeaponItem(int64_t lUIDEquip, int64_t lUIDUnEquip);
  void OnUnEquipWeaponItem(int64_t lUIDUnEquip);
  void StartWeaponEnchant(int64_t lUID_1, int64_t lUID_2);
  void OnDisassemble(int64_t lUID);

  UIInventoryTab* GetSelectTab() const { return m_SelectUITab; }
  PlayerGameInfo* GetGameInfo() const { return m_getGameInfo; }

  static void RegisterTemplate(engine::Resources& resources);

 private:
  void SendEquip(int nIndex, bool bSpaceShip);
  // True when the payment of the next enchantment is held; otherwise the not-enough callback has run.
  bool CheckPayment(const ItemInfo* itemInfo);
  void RefreshLists();

  PlayerGameInfo* m_getGameInfo = nullptr;
  Player* m_getPlayer = nullptr;
  UIInventoryTab* m_SelectUITab = nullptr;
  IndexEvent OnEquipItemEvent;
  TwoUIDEvent OnEquipWeaponEvent;
  UIDEvent OnUnEquipWeaponEvent;
  IndexEvent OnItemEnchantEvent;
  TwoUIDEvent OnWeaponEnchantEvent;
  UIDEvent OnWeaponDisassembleEvent;
  NotEnoughPayItemEvent OnNotEnoughPayItemEvent;
};
