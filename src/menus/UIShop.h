// The shop (popup 30): characters, spaceships and weapon boxes sold for items the player holds, one tab and
// one list per kind, rows from the catalogue the server sent at start-up (OrbaltDataManager::m_dicShop) in
// its order. A row's buy button asks first (popup 31); a confirmed purchase the player can pay for goes to
// the server, and its reply is merged, counted for the quests and shown on a result screen (34, 35, 36).
//
//   auto* shop = PopUpManager::Instance()->OpenPopUpUI<UIShop>(UI_SHOP);
//   shop->SetEvent(refreshGoods, rewardGoodsEffect, refreshInventory);
//   shop->SetInfo(PlayerGameInfo::Instance(), STT_Character);
//
// The shop keeps no data of its own: the player state and the catalogue are its sources. Model rows show
// their model in a render texture lent by the asset caches; the textures and models go back when the shop
// closes and are taken again when it opens.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/CommDefine.h"
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"
#include "ui/UITab.h"

class PlayerGameInfo;
class UIClickSound;
class rtDataShop;

enum ShopTabType : int32_t { STT_Character = 0, STT_SpaceShip = 1, STT_Weapon = 2 };

class UIShopTab : public UIObjTab {
 public:
  ShopTabType m_Type = STT_Character;
};

class UIShopListItem : public UIListItemBase {
 public:
  using BuyEvent = std::function<void(const rtDataShop*)>;

  // ---- Set by the template ----
  engine::Label* m_labelName = nullptr;
  engine::Label* m_labelAbilityInfo = nullptr;
  engine::Sprite* m_spriteShopIcon = nullptr;
  engine::Button* m_UIButton = nullptr;
  engine::Sprite* m_spritePayIcon = nullptr;
  engine::Label* m_labelPayCount = nullptr;
  UIClickSound* m_UIClickSound = nullptr;  // may be absent
  engine::GameObject* m_objTagHot = nullptr;
  engine::GameObject* m_objSoldOut = nullptr;

  virtual void SetInfo(const rtDataShop* dataShop, bool bSoldOut);
  virtual void SetShopItemName(const rtDataShop* dataShop);
  virtual void SetShopImg(const rtDataShop* dataShop);
  virtual bool IsShopImgSnap() const { return true; }
  // Bound to the buy button: the buy question with this row; nothing while sold out.
  virtual void OnClickBuy();
  // Gives back whatever the row lends (model rows: their preview).
  virtual void ReleasePreview() {}

  void SetEvent(BuyEvent buyEvent) { OnBuyEvent = std::move(buyEvent); }
  const rtDataShop* GetDataShop() const { return m_dataShop; }
  void KeepDataShop(const rtDataShop* dataShop) { m_dataShop = dataShop; }
  bool IsSoldOut() const { return m_bSoldOut; }
  void OnRefeshInfo(bool bSoldOut) { SetInfo(m_dataShop, bSoldOut); }
  void OnDestroy() override;

  BuyEvent OnBuyEvent;

 protected:
  const rtDataShop* m_dataShop = nullptr;
  bool m_bSoldOut = false;
};

// A row that previews the sold model in a render texture of its own.
class UIShopModelListItem : public UIShopListItem {
 public:
  engine::Camera* m_cameraModel = nullptr;
  engine::UITexture* m_texModel = nullptr;
  engine::Transform* m_tranModelPos = nullptr;
  engine::Sprite* m_spriteShadow = nullptr;
  engine::GameObject* m_objModel = nullptr;
  std::string m_strModelName;

  void SetInfo(const rtDataShop* dataShop, bool bSoldOut) override;
  void SetShopModel(const std::string& strModelName);
  void ReleasePreview() override;

 private:
  engine::RenderTexture* m_renderTexture = nullptr;
};

class UIShopCharacterListItem : public UIShopModelListItem {
 public:
  void SetShopImg(const rtDataShop* dataShop) override;
};

class UIShopSpaceShipListItem : public UIShopModelListItem {
 public:
  void SetShopImg(const rtDataShop* dataShop) override;
};

class UIShopWeaponListItem : public UIShopListItem {
 public:
  void SetInfo(const rtDataShop* dataShop, bool bSoldOut) override;
};

class UIShopList : public UIListBase {
 public:
  UIShopListItem::BuyEvent OnBuyEvent;

  virtual void SetInfo(PlayerGameInfo* gameInfo) = 0;
  virtual bool IsSoldout(const PlayerGameInfo* gameInfo, const UIShopListItem* item) const;

  // Rows for the catalogue rows of the category, in catalogue order, reusing rows by position.
  void SetInfo(PlayerGameInfo* gameInfo, CommDefine::ShopCategoryType eCategory);
  // Every active row again with its kept catalogue row.
  void OnRefreshInfo(PlayerGameInfo* gameInfo);
  void SetEvent(UIShopListItem::BuyEvent buyEvent) { OnBuyEvent = std::move(buyEvent); }
  void ReleasePreviews();
  // The active rows, in order.
  std::vector<UIShopListItem*> ActiveRows() const;
  void OnDestroy() override;
};

// Sold out: the player owns an item of the sold row.
class UIShopOwnedList : public UIShopList {
 public:
  bool IsSoldout(const PlayerGameInfo* gameInfo, const UIShopListItem* item) const override;
};

class UIShopCharacterList : public UIShopOwnedList {
 public:
  void SetInfo(PlayerGameInfo* gameInfo) override { UIShopList::SetInfo(gameInfo, CommDefine::ShopCategoryType::SCT_Character); }
};

class UIShopSpaceShipList : public UIShopOwnedList {
 public:
  void SetInfo(PlayerGameInfo* gameInfo) override { UIShopList::SetInfo(gameInfo, CommDefine::ShopCategoryType::SCT_SpaceShip); }
};

class UIShopWeaponList : public UIShopList {
 public:
  void SetInfo(PlayerGameInfo* gameInfo) override { UIShopList::SetInfo(gameInfo, CommDefine::ShopCategoryType::SCT_RandomBox); }
};

class UIShop : public UIPopUp {
 public:
  using RefreshEvent = std::function<void()>;
  using RewardGoodsEffectEvent = std::function<void(int, double, engine::Camera*, engine::Vector3)>;

  // ---- Set by the template ----
  UIShopCharacterList* m_UIShopCharacterList = nullptr;
  UIShopSpaceShipList* m_UISpaceShipList = nullptr;
  UIShopWeaponList* m_UIWeaponList = nullptr;
  std::vector<UIShopTab*> m_UITap;
  // m_labelLocalize: [0] title, [1] [2] character tab, [3] [4] spaceship tab, [5] [6] weapon tab.

  UI_ID GetPopUIID() const override { return UI_SHOP; }
  // The lists' buy callbacks.
  void Awake() override;
  void SetLocalize() override;
  void OnLanguageChange() override;
  // The inventory tutorial, when a purchase asked for it.
  void CloseAnimationComplete() override;
  // Hidden: the previews go back.
  void CloseWindow() override;
  void OnDestroy() override;

  void SetEvent(RefreshEvent refreshGoodsEvent, RewardGoodsEffectEvent rewardGoodsEffectEvent,
                RefreshEvent refreshInventoryEvent);
  void SetInfo(PlayerGameInfo* gameInfo, ShopTabType eShopCategory);
  UIShopTab* GetShopTab(ShopTabType eType) const;
  void OnClickTab(UIShopTab* tab);
  // A confirmed buy question: the request when the player can pay, else the box that leads to buying.
  void OnShopBuy(const rtDataShop* dataShop);
  // The purchase's success callback.
  void ShopItemBuyProcess(const rtDataShop* dataShop, const std::string& strData);
  // The character and spaceship result screens' done callback.
  void OnBuyShopDone();

  UIShopTab* GetSelectTab() const { return m_SelectUITab; }
  UIShopList* GetSelectList() const;
  bool IsTutorialInventory() const { return m_bTutorialInventory; }

  static void RegisterTemplate(engine::Resources& resources);

  PlayerGameInfo* m_getPlayerGameInfo = nullptr;
  RefreshEvent OnRefreshGoodsEvent;
  RefreshEvent OnRefreshInventoryEvent;
  RewardGoodsEffectEvent OnRewardGoodsEffectEvent;

 private:
  UIShopList* ListOf(const UIShopTab* tab) const;
  std::array<UIShopList*, 3> Lists() const;
  void BuildList(UIShopList* list);
  void ShowResult(const rtDataShop* dataShop, const std::string& strData);

  UIShopTab* m_SelectUITab = nullptr;
  bool m_bTutorialInventory = false;
};

// The buy question (popup 31): the sold item's name, the price with its payment item, YES and NO. The buy
// callback runs after YES, once the closing animation has ended.
class UIShopBuyAsk : public UIPopUp {
 public:
  using BuyEvent = std::function<void(const rtDataShop*)>;

  engine::Label* m_labelBuyAsk = nullptr;
  engine::Label* m_labelPayDescription = nullptr;
  engine::Sprite* m_spritePayIcon = nullptr;
  engine::Label* m_labelPayCount = nullptr;
  // m_labelLocalize: [0] YES, [1] NO.

  UI_ID GetPopUIID() const override { return UI_SHOP_BUY_ASK; }
  void SetLocalize() override;
  void CloseAnimationComplete() override;
  void OnDestroy() override;

  void SetEvent(BuyEvent buyEvent) { OnBuyEvent = std::move(buyEvent); }
  void SetInfo(const rtDataShop* dataShop);
  // Bound to YES.
  void OnClickBuy();
  bool IsBuy() const { return m_bBuy; }

  static void RegisterTemplate(engine::Resources& resources);

 private:
  const rtDataShop* m_dataShop = nullptr;
  bool m_bBuy = false;
  BuyEvent OnBuyEvent;
};

// The shop's popups: 30, 31 and the character and spaceship purchase results (34, 35).
void RegisterShopTemplates(engine::Resources& resources);
