/*
 * Runs a side menu made of one list with several kinds of rows. UISpaceShip holds the game state
 * pointers and the level-up handlers; UISpaceShipList fills the rows and passes level, gold, gem
 * and buff changes on to them. Actions in a row come back through the list's events, either to
 * OnLevelUp or to the handlers given to SetEvent. SetEvent and SetInfo belong before OnOpen,
 * because the rows are given their handlers while they are filled. Gold changes also switch the
 * m_objNew badge, which works before the first opening too, from data instead of rows.
 */
#include "menus/UISpaceShip.h"

#include "battle/Player.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "net/WebNetwork.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/SkillInfo.h"
#include "ui/PimTools.h"

namespace {

using SCT = CommDefine::SpecialContentsType;
constexpr float cScrollBoundsExtra = 78;
// Key of the factor that turns a player level cost into a skill level cost in
// IsAffordableFromData.
constexpr std::string_view kSkillGoldRateKey = "InGameSkillGoldRate";

}  // namespace

// ---- List ----

UIListItemBase* UISpaceShipList::GetAddListItem(const engine::Template* prefab, int& nIndex, float& fPosGab_X,
                                                float& fPosGab_Y) {
  // An existing row is shown again and keeps the place it got when it was created, so only nIndex
  // moves on.
  if (UIListItemBase* row = GetItem(nIndex)) {
    PimTools::SetActive(row, true);
    ++nIndex;
    return row;
  }
  return CreateItem(prefab, std::to_string(nIndex), nIndex, fPosGab_X, fPosGab_Y, m_nItemWidth, m_nItemHeight);
}

UIListItemBase* UISpaceShipList::GetAddListItem(int& nIndex, float& fPosGab_X, float& fPosGab_Y) {
  return GetAddListItem(m_ItemPrefab, nIndex, fPosGab_X, fPosGab_Y);
}

// A row kept at this position for another kind is not reused as this one.
template <class Row>
Row* UISpaceShipList::AddRow(const engine::Template* prefab, int& nIndex, float& fPosGab_X, float& fPosGab_Y) {
  // Kept from before the call, which moves nIndex on, so that the log names the position that was
  // tried.
  const int nAt = nIndex;
  // The cast gives null both when no row came back and when the row here is of another kind.
  // Callers then skip the fill, while a reused row still uses up its position.
  auto* row = dynamic_cast<Row*>(GetAddListItem(prefab, nIndex, fPosGab_X, fPosGab_Y));
  if (!row) engine::LogError("UISpaceShipList: no row of the expected kind at " + std::to_string(nAt));
  return row;
}

// The order of the blocks is the order on screen. Rows are reused by position, so a block that
// moves would meet rows of another kind on the next fill, and AddRow would refuse them.
void UISpaceShipList::SetInfo(PlayerGameInfo* gameInfo, Player* player) {
  if (!gameInfo) return;
  int nIndex = 0;
  float x = 0, y = 0;
  if (auto* row = AddRow<UISpaceShipListItemChar>(m_ItemCharPrefab, nIndex, x, y))
    row->SetInfo(gameInfo->GetEquipCharacterItem());
  if (auto* row = AddRow<UISpaceShipListItemShip>(m_ItemShipPrefab, nIndex, x, y)) {
    row->SetEvent(OnLevelUpEvent);
    row->SetInfo(gameInfo->GetEquipSpaceShipItem());
  }
  for (SkillInfo* skill : gameInfo->GetActiveSkillInfo()) {
    if (auto* row = AddRow<UISpaceShipListItemSkill>(m_ItemPrefab, nIndex, x, y)) {
      row->SetEvent(OnLevelUpEvent);
      row->SetInfo(skill, player);
    }
  }
  AddSpecialContentRows(gameInfo, nIndex, x, y);
  if (auto* row = AddRow<UISpaceShipListItemRebirth>(m_ItemRebirthPrefab, nIndex, x, y)) {
    row->SetEvent(OnRebirthEvent);
    row->SetInfo(gameInfo->GetRebirthCount());
  }
  SetScrollViewBounds();
  InitScrollView();
}

// Adds rows in the order of the data. Without method data it adds none, and the rebirth row
// follows the skills directly.
void UISpaceShipList::AddSpecialContentRows(PlayerGameInfo* gameInfo, int& nIndex, float& x, float& y) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  if (!method) return;
  for (const rtDataSpecialContents* content : method->Rows<rtDataSpecialContents>()) {
    const SCT eType = content->m_eSpecialContentsType;
    if (eType == SCT::SCT_GoldExchange) {
      if (auto* row = AddRow<UISpaceShipListItemGoldExchange>(m_ItemGoldExchangePrefab, nIndex, x, y)) {
        row->SetEvent(OnGoldExchangeEvent, OnGetGoldExchangeCountEvent);
        row->SetInfo(content, gameInfo);
      }
      continue;
    }
    // Kinds that have no row are passed over before AddRow, so they use up no position.
    if (eType != SCT::SCT_AdsBuff && eType != SCT::SCT_GetGem && eType != SCT::SCT_InitSkillCoolTIme) continue;
    auto* row = AddRow<UISpaceShipListItemAdsBuff>(m_ItemAdsBuffPrefab, nIndex, x, y);
    if (!row) continue;
    // The gem handler takes an index and a position, the other two an index alone, so it cannot
    // share their conditional expression.
    if (eType == SCT::SCT_GetGem)
      row->SetEvent(OnStartAdsGetGemEvent);
    else
      row->SetEvent(eType == SCT::SCT_AdsBuff ? OnStartAdsBuffEvent : OnStartAdsInitSkillCoolTimeEvent);
    row->SetInfo(content, gameInfo);
  }
}

// Takes the box around the shown rows and lengthens it downwards only. With rows 100 high at y 0
// and -100 the box runs from -150 to 50: size 200, center -50. Adding 78 to the size and moving
// the center down by 39 gives size 278, center -89, so the top stays at 50 and the bottom drops to
// -228.
void UISpaceShipList::SetScrollViewBounds() {
  if (!m_ScrollViewOptimize && m_ScrollView) m_ScrollViewOptimize = dynamic_cast<UIScrollViewOptimize*>(m_ScrollView);
  if (!m_ScrollViewOptimize || m_listItem.empty()) return;
  engine::Vector3 lo{1e9f, 1e9f, 0}, hi{-1e9f, -1e9f, 0};
  const engine::Vector3 half{static_cast<float>(m_nItemWidth) / 2, static_cast<float>(m_nItemHeight) / 2, 0};
  for (UIListItemBase* row : m_listItem) {
    if (!row->gameObject().activeSelf()) continue;
    engine::Vector3 p = row->transform().localPosition();
    // Rows are placed relative to the grid, so the grid's own offset is added when there is one.
    if (m_tranGrid) p = p + m_tranGrid->localPosition();
    lo = {std::min(lo.x, p.x - half.x), std::min(lo.y, p.y - half.y), 0};
    hi = {std::max(hi.x, p.x + half.x), std::max(hi.y, p.y + half.y), 0};
  }
  engine::Bounds b = engine::Bounds::FromMinMax(lo, hi);
  b.size.y += cScrollBoundsExtra;
  b.center.y -= cScrollBoundsExtra / 2;
  m_ScrollViewOptimize->SetBounds(b.center, b.size);
}

// The casts here and in the methods below are unchecked, so m_listItem may hold only rows derived
// from UISpaceShipListItem.
void UISpaceShipList::OnRefreshInfo(int nPlayerLevel, const IPlayerUnit* player) {
  for (UIListItemBase* row : m_listItem) static_cast<UISpaceShipListItem*>(row)->OnRefreshInfo(nPlayerLevel, player);
}

void UISpaceShipList::OnRefreshDiaInfo(int nPlayerLevel, double dDia) {
  for (UIListItemBase* row : m_listItem) static_cast<UISpaceShipListItem*>(row)->OnRefreshDiaInfo(nPlayerLevel, dDia);
}

void UISpaceShipList::OnActiveBuff(Buff* buff) {
  for (UIListItemBase* row : m_listItem) static_cast<UISpaceShipListItem*>(row)->OnActiveBuff(buff);
}

void UISpaceShipList::OnDeactiveBuff(Buff* buff) {
  for (UIListItemBase* row : m_listItem) static_cast<UISpaceShipListItem*>(row)->OnDeactiveBuff(buff);
}

bool UISpaceShipList::OnRefreshGoldInfo(const PlayerGameInfo* gameInfo, int nPlayerLevel, double dGold) {
  if (m_listItem.empty()) return IsAffordableFromData(gameInfo, nPlayerLevel, dGold);
  bool bAny = false;
  // The row is called on the left of the "or" so that it runs even when bAny is already true; the
  // other way round, rows after the first affordable one would miss the new gold amount.
  for (UIListItemBase* row : m_listItem)
    bAny = static_cast<UISpaceShipListItem*>(row)->OnRefreshGoldInfo(nPlayerLevel, dGold) || bAny;
  return bAny;
}

// The rows' own rules: the next player level, or the next level of a skill the player level has unlocked.
bool UISpaceShipList::IsAffordableFromData(const PlayerGameInfo* gameInfo, int nPlayerLevel, double dGold) {
  if (dGold >= GlobalFunction::CalPlayerLevelCost(nPlayerLevel + 1)) return true;
  if (!gameInfo) return false;
  const double dRate = static_cast<double>(GetKeyValueFloat(kSkillGoldRateKey));
  for (const SkillInfo* skill : gameInfo->GetActiveSkillInfo()) {
    // A null entry in the skill list, or a skill with no data row for its next level, counts as
    // not affordable.
    const rtDataSkillLevel* next = skill ? skill->GetDataSkillLevel(skill->GetSkillLevel() + 1) : nullptr;
    // The price comes from the level limit of the skill's next level, not from the player's level.
    // With player level 10, a limit of 8 and a rate of 0.5, the skill needs half the cost of
    // player level 8; with a limit of 12 it is still locked whatever the gold.
    if (next && nPlayerLevel >= next->m_nLevelLimit &&
        dGold >= GlobalFunction::CalPlayerLevelCost(next->m_nLevelLimit) * dRate)
      return true;
  }
  return false;
}

// The detail event fires only if the base class returned a row, so an index without one opens
// nothing.
UIListItemBase* UISpaceShipList::SelectItemByIndex(int nIndex) {
  UIListItemBase* row = UIListBase::SelectItemByIndex(nIndex);
  if (row && OnShowDetailInfoEvent) OnShowDetailInfoEvent(static_cast<UISpaceShipListItem*>(row));
  return row;
}

// ---- Menu ----

void UISpaceShip::SetEvent(std::function<void()> playerLevelUpEvent, std::function<void(int)> skillLevelUpEvent,
                           UISpaceShipList::GoldExchangeEvent goldExchangeEvent,
                           std::function<double()> getGoldExchangeCountEvent,
                           UISpaceShipList::IndexEvent startAdsBuffEvent,
                           UISpaceShipList::PositionEvent startAdsGetGemEvent,
                           UISpaceShipList::IndexEvent startAdsInitSkillCoolTimeEvent,
                           std::function<void()> rebirthEvent) {
  OnPlayerLevelUpEvent = std::move(playerLevelUpEvent);
  OnSkillLevelUpEvent = std::move(skillLevelUpEvent);
  UISpaceShipList* list = m_UISpaceShipList;
  if (!list) return;
  // The list's callbacks hold a Ref and test it on each call instead of keeping a bare this, so a
  // call is dropped once the Ref no longer leads to the menu.
  engine::Ref<UISpaceShip> self(this);
  list->OnShowDetailInfoEvent = [self](UISpaceShipListItem* row) {
    if (self) self->OnShowDetailInfo(row);
  };
  list->OnLevelUpEvent = [self](int nType, int nIndex) {
    if (self) self->OnLevelUp(nType, nIndex);
  };
  list->OnGoldExchangeEvent = std::move(goldExchangeEvent);
  list->OnGetGoldExchangeCountEvent = std::move(getGoldExchangeCountEvent);
  list->OnStartAdsBuffEvent = std::move(startAdsBuffEvent);
  list->OnStartAdsGetGemEvent = std::move(startAdsGetGemEvent);
  list->OnStartAdsInitSkillCoolTimeEvent = std::move(startAdsInitSkillCoolTimeEvent);
  list->OnRebirthEvent = std::move(rebirthEvent);
}

// Only stores the pointers, without taking ownership; the rows are not touched until OnOpen.
void UISpaceShip::SetInfo(PlayerGameInfo* gameInfo, Player* player) {
  m_getGameInfo = gameInfo;
  m_getPlayer = player;
}

// The rows have to be filled first: the three refreshes go through them, and with an empty list
// the gold refresh would fall back to the data.
void UISpaceShip::OnOpen() {
  if (!m_getGameInfo || !m_UISpaceShipList) return;
  m_UISpaceShipList->SetInfo(m_getGameInfo, m_getPlayer);
  OnRefreshInfo();
  OnRefreshGoldInfo(m_getGameInfo->GetGoldCount());
  OnRefreshDiaInfo(m_getGameInfo->GetDiaCount());
}

void UISpaceShip::OnRefreshInfo() {
  if (m_getGameInfo && m_UISpaceShipList) m_UISpaceShipList->OnRefreshInfo(m_getGameInfo->GetPlayerLevel(), m_getPlayer);
}

// Without game info or a list the badge keeps its last state instead of being hidden.
void UISpaceShip::OnRefreshGoldInfo(double dGold) {
  if (!m_getGameInfo || !m_UISpaceShipList) return;
  PimTools::SetActive(m_objNew,
                      m_UISpaceShipList->OnRefreshGoldInfo(m_getGameInfo, m_getGameInfo->GetPlayerLevel(), dGold));
}

void UISpaceShip::OnRefreshDiaInfo(double dDia) {
  if (m_getGameInfo && m_UISpaceShipList) m_UISpaceShipList->OnRefreshDiaInfo(m_getGameInfo->GetPlayerLevel(), dDia);
}

void UISpaceShip::OnActiveBuff(Buff* buff) {
  if (m_UISpaceShipList) m_UISpaceShipList->OnActiveBuff(buff);
}

void UISpaceShip::OnDeactiveBuff(Buff* buff) {
  if (m_UISpaceShipList) m_UISpaceShipList->OnDeactiveBuff(buff);
}

// nIndex matters only for a skill; the ship row stands for the player level, and other kinds are
// ignored.
void UISpaceShip::OnLevelUp(int nItemType, int nIndex) {
  if (nItemType == SSLIT_Skill) {
    if (OnSkillLevelUpEvent) OnSkillLevelUpEvent(nIndex);
  } else if (nItemType == SSLIT_Ship) {
    if (OnPlayerLevelUpEvent) OnPlayerLevelUpEvent();
  }
}

void UISpaceShip::OnChangeLanguage() {
  if (m_UISpaceShipList) m_UISpaceShipList->OnLanguageChange();
}

void UISpaceShip::OnClickClose() {
  UISideMenu::OnClickClose();
  if (WebNetwork* hub = WebNetwork::Instance()) hub->UpdateInfoForStage();
}

// Emptying the handlers releases what they captured. OnLevelUp tests both before calling, so a
// level-up that arrives later does nothing.
void UISpaceShip::OnDestroy() {
  OnPlayerLevelUpEvent = nullptr;
  OnSkillLevelUpEvent = nullptr;
}
