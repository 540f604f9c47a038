// The ship side menu: one list of rows built in a fixed order from the player state (character, ship,
// one row per active skill, one per special content, rebirth). Player and skill level-ups go to the game
// mode at once; closing the menu reports them with "stage/updateInfo". The badge on the hub's ship button
// shows while some row's gold action is affordable.
//
//   ship->SetEvent(levelUp, skillLevelUp, exchange, exchangeCount, adsBuff, adsGem, adsCoolTime, rebirth);
//   ship->SetInfo(gameInfo, player);
//   PimTools::SetActive(ship, true); ship->OnOpen();     // the hub's ship button
#pragma once

#include <functional>

#include "engine/math.h"
#include "menus/UISideMenu.h"
#include "menus/UISpaceShipListItem.h"
#include "ui/UIListBase.h"

class Buff;
class Player;
class PlayerGameInfo;

class UISpaceShipList : public UIListBase {
 public:
  using DetailEvent = std::function<void(UISpaceShipListItem*)>;
  using GoldExchangeEvent = UISpaceShipListItemGoldExchange::GoldExchangeEvent;
  using IndexEvent = std::function<void(int)>;
  using PositionEvent = std::function<void(int, engine::Vector3)>;

  // ---- Set by the template (skill rows use m_ItemPrefab) ----
  const engine::Template* m_ItemCharPrefab = nullptr;
  const engine::Template* m_ItemShipPrefab = nullptr;
  const engine::Template* m_ItemGoldExchangePrefab = nullptr;
  const engine::Template* m_ItemAdsBuffPrefab = nullptr;
  const engine::Template* m_ItemRebirthPrefab = nullptr;
  UIScrollViewOptimize* m_ScrollViewOptimize = nullptr;

  DetailEvent OnShowDetailInfoEvent;
  UISpaceShipListItem::LevelUpEvent OnLevelUpEvent;
  GoldExchangeEvent OnGoldExchangeEvent;
  std::function<double()> OnGetGoldExchangeCountEvent;
  IndexEvent OnStartAdsBuffEvent;
  PositionEvent OnStartAdsGetGemEvent;
  IndexEvent OnStartAdsInitSkillCoolTimeEvent;
  std::function<void()> OnRebirthEvent;

  // Builds the rows on the first call and reuses them by position afterwards.
  void SetInfo(PlayerGameInfo* gameInfo, Player* player);
  void OnRefreshInfo(int nPlayerLevel, const IPlayerUnit* player);
  // True when some row's gold action is affordable; before the rows exist, worked out from the data.
  bool OnRefreshGoldInfo(const PlayerGameInfo* gameInfo, int nPlayerLevel, double dGold);
  void OnRefreshDiaInfo(int nPlayerLevel, double dDia);
  void OnActiveBuff(Buff* buff);
  void OnDeactiveBuff(Buff* buff);
  UIListItemBase* SelectItemByIndex(int nIndex) override;

  // The row at nIndex (shown, then nIndex + 1), or a new one from the template at the cursor.
  UIListItemBase* GetAddListItem(const engine::Template* prefab, int& nIndex, float& fPosGab_X, float& fPosGab_Y);
  UIListItemBase* GetAddListItem(int& nIndex, float& fPosGab_X, float& fPosGab_Y);
  // The rows' bounds with 78 units more height, so that the last row scrolls fully into view.
  using UIListBase::SetScrollViewBounds;
  void SetScrollViewBounds();

  const std::vector<UIListItemBase*>& rows() const { return m_listItem; }

 private:
  template <class Row>
  Row* AddRow(const engine::Template* prefab, int& nIndex, float& fPosGab_X, float& fPosGab_Y);
  void AddSpecialContentRows(PlayerGameInfo* gameInfo, int& nIndex, float& x, float& y);
  static bool IsAffordableFromData(const PlayerGameInfo* gameInfo, int nPlayerLevel, double dGold);
};

class UISpaceShip : public UISideMenu {
 public:
  PlayerGameInfo* m_getGameInfo = nullptr;
  Player* m_getPlayer = nullptr;
  UISpaceShipList* m_UISpaceShipList = nullptr;
  engine::GameObject* m_objNew = nullptr;  // the badge on the hub's ship button
  std::function<void()> OnPlayerLevelUpEvent;
  std::function<void(int)> OnSkillLevelUpEvent;

  void SetEvent(std::function<void()> playerLevelUpEvent, std::function<void(int)> skillLevelUpEvent,
                UISpaceShipList::GoldExchangeEvent goldExchangeEvent,
                std::function<double()> getGoldExchangeCountEvent, UISpaceShipList::IndexEvent startAdsBuffEvent,
                UISpaceShipList::PositionEvent startAdsGetGemEvent,
                UISpaceShipList::IndexEvent startAdsInitSkillCoolTimeEvent, std::function<void()> rebirthEvent);
  void SetInfo(PlayerGameInfo* gameInfo, Player* player);
  // After the hub shows the menu: rows filled, then refreshed by level, gold and gems.
  void OnOpen();
  void OnRefreshInfo();
  void OnRefreshGoldInfo(double dGold);
  void OnRefreshDiaInfo(double dDia);
  void OnActiveBuff(Buff* buff);
  void OnDeactiveBuff(Buff* buff);
  // The detail popup of a tapped row.
  void OnShowDetailInfo(UISpaceShipListItem* uiItem);
  // Kind 2 the player level-up, kind 3 the skill level-up of that skill index.
  void OnLevelUp(int nItemType, int nIndex);
  void OnChangeLanguage() override;
  // Rolls up (when open), then reports the level-ups with "stage/updateInfo" in any case.
  void OnClickClose() override;
  void OnDestroy() override;

  // The menu, hidden, under parent, with its row templates registered.
  static UISpaceShip* Create(engine::GameObject* parent);
};

// The templates of the ship menu's popups (the ship and character details).
void RegisterShipMenuTemplates(engine::Resources& resources);
