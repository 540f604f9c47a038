// The artifact side menu: a buy row on top (the next artifact's price in rebirth points, how many of the
// catalogue are owned, the points held) and one row per owned artifact with its level, bonuses and level-up
// price. The buy is sent by the buy row itself ("artifact/buyArtifact": the server chooses the artifact),
// the level-up by the game mode through the hub's callback. The badge on the hub's artifact button shows
// while a buy or a level-up is affordable. Closing sends nothing.
//
//   artifact->SetEvent(buyArtifact, levelUp);   // the game mode's OnBuyArtfact and OnArtfactLevelUp
//   artifact->SetInfo(gameInfo, player);
//   PimTools::SetActive(artifact, true); artifact->OnOpen();   // the hub's artifact button
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "menus/UISideMenu.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"

class ArtifactItemInfo;
class GoodsItemInfo;
class Player;
class PlayerGameInfo;
class rtDataArtifact;

class UIArtifactListBaseItem : public UIListItemBase {
 public:
  virtual void OnRefreshInfo() {}
  // Updates the row's button for the points held; true when its action is affordable.
  virtual bool OnRefreshPointInfo(double /*dPoint*/) { return false; }
};

class UIArtifactBuyListItem : public UIArtifactListBaseItem {
 public:
  // ---- Set by the template ----
  engine::Label* m_labelGetArtifactCount = nullptr;
  engine::Label* m_labelGetPointCount = nullptr;
  engine::Label* m_labelCost1 = nullptr;
  engine::Label* m_labelCost2 = nullptr;
  engine::GameObject* m_objBtnBuyEnable = nullptr;
  engine::GameObject* m_objBtnBuyDisable = nullptr;
  // m_labelLocalize: the two buy captions, the description and the detail caption.

  PlayerGameInfo* m_getGameInfo = nullptr;
  GoodsItemInfo* m_itemRebirthPoint = nullptr;
  int m_nArtifactBuyCost = 0;
  bool m_bMax = false;  // set once the catalogue is complete; never cleared
  std::function<void()> OnBuyArtifactItemEvent;

  void SetLocalize() override;
  void SetInfo(PlayerGameInfo* gameInfo, int nArtifactCount);
  bool OnRefreshPointInfo(double dPoint) override;
  // The catalogue (16).
  void OnClickShowDetailInfo();
  // The buy question (66).
  void OnClickBuyArtifactItem();
  // The question was confirmed (the id is not used).
  void OnBuyArtifactItem(int64_t lItemUID);
  // Merges the reply and reveals the new artifact (47); without one in the reply, the purchase completes
  // at once.
  void OnBuyArtifactSuccess(const std::string& strData);
  void SetEvent(std::function<void()> buyArtifactItemEvent) { OnBuyArtifactItemEvent = std::move(buyArtifactItemEvent); }
  void OnDestroy() override;

 private:
  void CompletePurchase();
};

class UIArtifactListItem : public UIArtifactListBaseItem {
 public:
  using LevelUpEvent = std::function<void(int)>;

  // ---- Set by the template ----
  engine::Sprite* m_spriteIcon = nullptr;
  engine::Label* m_labelNameLevel = nullptr;
  engine::Label* m_labelDescription = nullptr;
  engine::Label* m_labelCost1 = nullptr;
  engine::Label* m_labelCost2 = nullptr;
  engine::GameObject* m_objBtnLevelUpEnable = nullptr;
  engine::GameObject* m_objBtnLevelUpDisable = nullptr;

  ArtifactItemInfo* m_ArtifactItemInfo = nullptr;
  GoodsItemInfo* m_itemRebirthPoint = nullptr;
  double m_dNextLevelUpCost = 0;
  LevelUpEvent OnLevelUpEvent;

  void SetLocalize() override;
  void SetInfo(PlayerGameInfo* gameInfo, ArtifactItemInfo* artifact);
  void OnRefreshInfo() override;
  bool OnRefreshPointInfo(double dPoint) override;
  // Bound to the live level-up look only.
  void OnClickLevelUp();
  void OnLevelUpArtifactItem(int nIndex);
  // The artifact's info (15).
  void OnClickDetailInfo();
  void SetEvent(LevelUpEvent levelUpEvent) { OnLevelUpEvent = std::move(levelUpEvent); }
  void OnDestroy() override;
};

class UIArtifactList : public UIListBase {
 public:
  // ---- Set by the template (owned rows use m_ItemPrefab) ----
  const engine::Template* m_BuyItemPrefab = nullptr;
  UIScrollViewOptimize* m_ScrollViewOptimize = nullptr;

  UIArtifactBuyListItem* m_UIArtifactBuyItem = nullptr;
  std::function<void()> OnBuyArtifact;
  UIArtifactListItem::LevelUpEvent OnArtifactLevelUpEvent;

  void SetInfo(PlayerGameInfo* gameInfo);
  void OnRefreshInfo();
  bool OnRefreshPointInfo(const PlayerGameInfo* gameInfo, double dPoint);
  // The rows' measured bounds, 78 units taller.
  using UIListBase::SetScrollViewBounds;
  void SetScrollViewBounds();
  void SetEvent(std::function<void()> buyArtifact, UIArtifactListItem::LevelUpEvent levelUpEvent) {
    OnBuyArtifact = std::move(buyArtifact);
    OnArtifactLevelUpEvent = std::move(levelUpEvent);
  }
  // The owned rows shown, in order.
  std::vector<UIArtifactListItem*> ActiveRows() const;
  void OnDestroy() override;

 private:
  static bool IsAffordableFromData(const PlayerGameInfo* gameInfo, double dPoint);
};

class UIArtifact : public UISideMenu {
 public:
  PlayerGameInfo* m_getGameInfo = nullptr;
  Player* m_getPlayer = nullptr;
  UIArtifactList* m_UIArtifactList = nullptr;
  engine::GameObject* m_objNew = nullptr;  // the badge on the hub's artifact button
  std::function<void()> OnBuyArtifact;

  void SetEvent(std::function<void()> buyArtifact, std::function<void(int)> levelUpEvent);
  void SetInfo(PlayerGameInfo* gameInfo, Player* player);
  // After the hub shows the menu: rows built, texts and points refreshed.
  void OnOpen();
  void OnRefreshInfo();
  void OnRefreshPointInfo(double dPoint);
  // An artifact was bought: the game mode recomputes, then the rows are built again.
  void OnBuyArtfact();
  void OnLevelUp(int /*nSlotUniqueNumber*/) {}
  void OnChangeLanguage() override;
  void OnDestroy() override;

  // The menu, hidden, under parent, with its row templates registered.
  static UIArtifact* Create(engine::GameObject* parent);
};

// The number of artifacts the design table holds.
int GetArtifactCatalogueSize();
