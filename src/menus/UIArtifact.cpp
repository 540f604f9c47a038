/*
 * Fills the artifact menu from the player's data and carries out a purchase from question to
 * rebuilt list. UIArtifact passes its data to UIArtifactList, which keeps one buy row at index 0
 * and reuses pooled rows from index 1 for the owned artifacts. A purchase runs from the buy row
 * through the question, the server reply and the reveal, then back up through the list to the
 * menu, which builds everything again. Refreshing the points sets the row buttons and also yields
 * the state of the badge. Events must be set before the first opening, because rows copy the
 * level-up event when they are created.
 */
#include "menus/UIArtifact.h"

#include <algorithm>

#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "menus/UIArtifactPopups.h"
#include "net/NetworkReplies.h"
#include "net/WebNetwork.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIBuyAsk.h"
#include "ui/UIFunction.h"
#include "ui/UIScrollViewOptimize.h"

namespace {

// The owned rows start this far below the buy row, and the scroll bounds count the same height, so
// both follow a change here.
constexpr int kBuyRowHeight = 120;
constexpr int kBoundsExtra = 78;

std::string Loc(const char* key) { return OrbaltDataManager::ToLocalize(key); }

// Exactly one of the two looks is visible afterwards, so an enabled and a disabled button never
// overlap.
void ShowPair(engine::GameObject* enable, engine::GameObject* disable, bool bEnable) {
  PimTools::SetActive(enable, bEnable);
  PimTools::SetActive(disable, !bEnable);
}

// The price of an artifact's next level: its grade's entry (the last for a grade past the list) times the
// shown level; false when the constants give no price.
bool LevelUpCost(const ArtifactItemInfo& artifact, double& dCost) {
  // With five entries, grade 7 uses index 4. An artifact with stored level 0 costs its entry times
  // 1, and one with stored level 4 costs its entry times 5. When the result is false, dCost keeps
  // the value the caller gave it.
  const auto& costs = GlobalFunction::g_arrayLevelUpCost;
  if (costs.empty()) return false;
  // The empty test above has to come first: size() - 1 on an empty list would wrap around to a
  // huge index.
  const size_t grade = std::min(static_cast<size_t>(artifact.GetArtifactGrade()), costs.size() - 1);
  dCost = static_cast<double>(costs[grade]) * (artifact.GetItemLevel() + 1);
  return true;
}

}  // namespace

int GetArtifactCatalogueSize() {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  return method ? static_cast<int>(method->Rows<rtDataArtifact>().size()) : 0;
}

// ---- buy row ----

void UIArtifactBuyListItem::SetLocalize() {
  // The first two keys are equal because the button exists in an enabled and a disabled look, each
  // with its own caption.
  static constexpr const char* kKeys[] = {"$strKey_Artifact_Buy", "$strKey_Artifact_Buy",
                                          "$strKey_Artifact_Buy_Description", "$strKey_UI_ShowDetail"};
  for (size_t i = 0; i < std::size(kKeys) && i < m_labelLocalize.size(); ++i)
    PimTools::SetLabelText(m_labelLocalize[i], Loc(kKeys[i]));
}

void UIArtifactBuyListItem::SetInfo(PlayerGameInfo* gameInfo, int nArtifactCount) {
  m_getGameInfo = gameInfo;
  m_itemRebirthPoint = gameInfo ? gameInfo->GetItemGoods(CommDefine::GoodsType::GT_RebirthPoint) : nullptr;
  const int size = GetArtifactCatalogueSize();
  PimTools::SetLabelText(m_labelGetArtifactCount,
                         TextFormat::Format(Loc("$strKey_Artifact_GetArtifact_Count"), nArtifactCount, size));
  // The price depends on how many artifacts are owned, not on which ones: a player with three pays
  // GetArtifactBuyCost(3) for the fourth.
  m_nArtifactBuyCost = GlobalFunction::GetArtifactBuyCost(nArtifactCount);
  std::string cost = UIFunction::GetMeasureString(static_cast<double>(m_nArtifactBuyCost));
  if (nArtifactCount >= size) {
    cost = "MAX";
    m_bMax = true;
  }
  PimTools::SetLabelText(m_labelCost1, cost);
  PimTools::SetLabelText(m_labelCost2, cost);
}

bool UIArtifactBuyListItem::OnRefreshPointInfo(double dPoint) {
  PimTools::SetLabelText(m_labelGetPointCount, UIFunction::GetMeasureString(dPoint));
  // A complete catalogue disables the button whatever the points, although m_nArtifactBuyCost
  // still holds a number at that stage.
  const bool bEnable = !m_bMax && dPoint >= m_nArtifactBuyCost;
  ShowPair(m_objBtnBuyEnable, m_objBtnBuyDisable, bEnable);
  return bEnable;
}

void UIArtifactBuyListItem::OnClickShowDetailInfo() {
  PopUpManager* manager = PopUpManager::Instance();
  if (auto* popup = manager ? manager->OpenPopUpUI<UIArtifactItemInfo>(UI_ARTIFACT_ITEM_INFO) : nullptr)
    popup->SetInfo(m_getGameInfo);
}

void UIArtifactBuyListItem::OnClickBuyArtifactItem() {
  PopUpManager* manager = PopUpManager::Instance();
  auto* ask = manager ? manager->OpenPopUpUI<UIBuyAsk>(UI_BUY_ASK) : nullptr;
  if (!ask) return;
  // The question can outlast this row, so the callback keeps a Ref and tests it instead of relying
  // on a raw this.
  engine::Ref<UIArtifactBuyListItem> self(this);
  ask->SetEvent([self](int64_t lItemUID) {
    if (self) self->OnBuyArtifactItem(lItemUID);
  });
  // The same price goes into the sentence and into the price argument, so the text and the amount
  // shown agree.
  ask->SetInfo(0, Loc("$strKey_Artifact_Buy_Ask"),
               TextFormat::Format(Loc("$strKey_Shop_BuyItem_PayDescription"), Loc("$strKey_Item_Rebirth_Point"),
                                  m_nArtifactBuyCost),
               m_itemRebirthPoint ? m_itemRebirthPoint->GetItemIconName() : std::string(), m_nArtifactBuyCost);
}

void UIArtifactBuyListItem::OnBuyArtifactItem(int64_t) {
  // The state is tested again on confirmation because time has passed since the question opened,
  // and the points may have changed meanwhile.
  if (!m_getGameInfo || m_bMax) return;
  if (m_getGameInfo->GetRebirthPointCount() < m_nArtifactBuyCost) {
    const std::string name = m_itemRebirthPoint ? m_itemRebirthPoint->GetItemName() : Loc("$strKey_Item_Rebirth_Point");
    PopUpManager::OnLineMessage(TextFormat::Format(Loc("$strKey_Shop_Buy_Error_Description"), name), MsgT_Info,
                                nullptr);
    return;
  }
  WebNetwork* hub = WebNetwork::Instance();
  engine::Ref<UIArtifactBuyListItem> self(this);
  // The loading cover goes up only if the request was really started. HideLoading is handed to the
  // request, which is what takes the cover down again.
  if (hub && hub->OnSendBuyArtifact(
                 m_getGameInfo->GetAccessToken(),
                 [self](const std::string& data) {
                   if (self) self->OnBuyArtifactSuccess(data);
                 },
                 &PopUpManager::HideLoading))
    PopUpManager::ShowLoading();
}

void UIArtifactBuyListItem::OnBuyArtifactSuccess(const std::string& strData) {
  // Merging comes before everything else because CompletePurchase leads to a rebuild of the list
  // from the game info, which must already contain the new artifact. A failed merge is logged and
  // the flow goes on, so the menu is still refreshed.
  if (m_getGameInfo && !m_getGameInfo->EditItemInfo(strData))
    engine::LogError("UIArtifact: the purchase reply could not be merged");
  GDReceiveOneReawrdInfo reward;
  const bool bRead = reward.StartJsonDecode(strData);
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  // The row stays null if the reply cannot be read, carries no reward item, or names an index the
  // table lacks. Each of these cases takes the path without a reveal.
  const rtDataArtifact* row =
      bRead && reward.rewardItem && method ? method->Get<rtDataArtifact>(reward.rewardItem->m_nDataIndex) : nullptr;
  PopUpManager* manager = PopUpManager::Instance();
  auto* reveal = row && manager ? manager->OpenPopUpUI<UIArtifactBuyComplete>(UI_ARTIFACT_BUY_COMPLETE) : nullptr;
  if (!reveal) {
    // The reply has been merged: the purchase completes without its reveal.
    engine::LogWarning(row ? "UIArtifact: no purchase reveal to open" : "UIArtifact: the purchase reply names no artifact");
    CompletePurchase();
    return;
  }
  engine::Ref<UIArtifactBuyListItem> self(this);
  // The list is refreshed when the reveal is done, not when the reply arrives. The event is set
  // before SetInfo because SetInfo starts the opening animation.
  reveal->OnArtifactBuyDoneEvent = [self] {
    if (self) self->CompletePurchase();
  };
  reveal->SetInfo(row);
}

void UIArtifactBuyListItem::CompletePurchase() {
  if (OnBuyArtifactItemEvent) {
    // Calling a copy keeps the function alive even if the callback clears or replaces the member
    // while it runs, as OnDestroy would.
    std::function<void()> done = OnBuyArtifactItemEvent;
    done();
  }
}

void UIArtifactBuyListItem::OnDestroy() { OnBuyArtifactItemEvent = nullptr; }

// ---- owned row ----

void UIArtifactListItem::SetLocalize() {
  for (size_t i = 0; i < 2 && i < m_labelLocalize.size(); ++i)
    PimTools::SetLabelText(m_labelLocalize[i], Loc("$strKey_UI_LevelUp"));
}

void UIArtifactListItem::SetInfo(PlayerGameInfo* gameInfo, ArtifactItemInfo* artifact) {
  m_ArtifactItemInfo = artifact;
  // The goods item is looked up once and kept when the row is reused for another artifact, since
  // it does not depend on the artifact.
  if (!m_itemRebirthPoint && gameInfo) m_itemRebirthPoint = gameInfo->GetItemGoods(CommDefine::GoodsType::GT_RebirthPoint);
  PimTools::SetSprite(m_spriteIcon, artifact ? artifact->GetItemIconName() + "_On" : std::string(), false);
}

void UIArtifactListItem::OnRefreshInfo() {
  if (!m_ArtifactItemInfo) return;
  // Stored levels count from zero, so an artifact at level 0 reads "Lv.1". LevelUpCost multiplies
  // by the same shown level.
  PimTools::SetLabelText(m_labelNameLevel, m_ArtifactItemInfo->GetItemName() + " Lv." +
                                               std::to_string(m_ArtifactItemInfo->GetItemLevel() + 1));
  AbilityInfo ability = m_ArtifactItemInfo->GetAbilityInfo();
  PimTools::SetLabelText(m_labelDescription, UIFunction::GetViewerStringAbilityInfos2(ability));
}

bool UIArtifactListItem::OnRefreshPointInfo(double dPoint) {
  double cost = 0;
  // An artifact without a price leaves cost at 0, which any number of points would cover. bPriced
  // keeps the button disabled in that case.
  const bool bPriced = m_ArtifactItemInfo && LevelUpCost(*m_ArtifactItemInfo, cost);
  m_dNextLevelUpCost = cost;
  PimTools::SetLabelText(m_labelCost1, UIFunction::GetMeasureString(cost));
  PimTools::SetLabelText(m_labelCost2, UIFunction::GetMeasureString(cost));
  const bool bEnable = bPriced && dPoint >= cost;
  ShowPair(m_objBtnLevelUpEnable, m_objBtnLevelUpDisable, bEnable);
  return bEnable;
}

void UIArtifactListItem::OnClickLevelUp() {
  if (m_ArtifactItemInfo) OnLevelUpArtifactItem(m_ArtifactItemInfo->GetItemIndex());
}

void UIArtifactListItem::OnLevelUpArtifactItem(int nIndex) {
  if (OnLevelUpEvent) OnLevelUpEvent(nIndex);
}

void UIArtifactListItem::OnClickDetailInfo() {
  PopUpManager* manager = PopUpManager::Instance();
  if (auto* popup = manager ? manager->OpenPopUpUI<UIArtifactInfo>(UI_ARTIFACT_INFO) : nullptr)
    popup->SetInfo(m_ArtifactItemInfo);
}

void UIArtifactListItem::OnDestroy() { OnLevelUpEvent = nullptr; }

// ---- list ----

void UIArtifactList::SetInfo(PlayerGameInfo* gameInfo) {
  float x = 0, y = 0;
  if (!m_UIArtifactBuyItem) {
    int nBuy = 0;
    m_UIArtifactBuyItem = dynamic_cast<UIArtifactBuyListItem*>(
        CreateItem(m_BuyItemPrefab, "Buy", nBuy, x, y, 0, kBuyRowHeight));
    engine::Ref<UIArtifactList> self(this);
    if (m_UIArtifactBuyItem)
      m_UIArtifactBuyItem->OnBuyArtifactItemEvent = [self] {
        if (self && self->OnBuyArtifact) self->OnBuyArtifact();
      };
  }
  int nIndex = 1;
  // The position starts again here because CreateItem may have moved x and y, and because on later
  // calls the buy row is not created at all.
  x = 0;
  y = -static_cast<float>(kBuyRowHeight);
  // A static empty list gives the reference something lasting to bind to when there is no game
  // info.
  static const std::vector<ArtifactItemInfo*> kNone;
  const std::vector<ArtifactItemInfo*>& owned = gameInfo ? gameInfo->GetArtifactItems() : kNone;
  if (m_UIArtifactBuyItem) m_UIArtifactBuyItem->SetInfo(gameInfo, static_cast<int>(owned.size()));
  for (ArtifactItemInfo* artifact : owned) {
    auto* row = dynamic_cast<UIArtifactListItem*>(GetItem(nIndex));
    if (row) {
      PimTools::SetActive(row, true);
      RePosition(row, x, y);
      // Only the reuse branch counts up by hand. In the other branch CreateItem takes nIndex and
      // the position by reference and is relied on to advance them.
      ++nIndex;
    } else {
      row = dynamic_cast<UIArtifactListItem*>(CreateItem(std::to_string(nIndex), nIndex, x, y));
      if (!row) break;
      // The event is copied once, at creation. A level-up event set on the list afterwards reaches
      // new rows only, not the ones already built.
      row->OnLevelUpEvent = OnArtifactLevelUpEvent;
    }
    row->SetInfo(gameInfo, artifact);
  }
  // With three artifacts nIndex ends at 4, so rows 4 and 5 left from a longer list are hidden but
  // kept for reuse. This has to precede the bounds, which count active rows.
  for (UIListItemBase* row : m_listItem)
    if (row->m_Index >= nIndex) PimTools::SetActive(row, false);
  SetScrollViewBounds();
  InitScrollView();
}

// The cast filters out the buy row, which shares m_listItem with the owned rows. Sorting by index
// makes the result independent of the order in which the list stores them.
std::vector<UIArtifactListItem*> UIArtifactList::ActiveRows() const {
  std::vector<UIArtifactListItem*> rows;
  for (UIListItemBase* row : m_listItem)
    if (auto* owned = dynamic_cast<UIArtifactListItem*>(row); owned && row->gameObject().activeSelf())
      rows.push_back(owned);
  std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->m_Index < b->m_Index; });
  return rows;
}

void UIArtifactList::OnRefreshInfo() {
  for (UIArtifactListItem* row : ActiveRows()) row->OnRefreshInfo();
}

bool UIArtifactList::OnRefreshPointInfo(const PlayerGameInfo* gameInfo, double dPoint) {
  // Before the first opening there are no rows to ask, yet the badge still needs an answer, so it
  // is worked out from the data alone.
  if (!m_UIArtifactBuyItem) return IsAffordableFromData(gameInfo, dPoint);
  bool bAny = m_UIArtifactBuyItem->OnRefreshPointInfo(dPoint);
  // The row is called on the left of the || on purpose: the other way round, the first affordable
  // row would stop the later ones from updating their buttons.
  for (UIArtifactListItem* row : ActiveRows()) bAny = row->OnRefreshPointInfo(dPoint) || bAny;
  return bAny;
}

// Applies the rows' own conditions without widgets: a priced level-up within the points, or an
// incomplete catalogue whose next price is within them. A change to either rule in the rows has to
// be repeated here.
bool UIArtifactList::IsAffordableFromData(const PlayerGameInfo* gameInfo, double dPoint) {
  if (!gameInfo) return false;
  const std::vector<ArtifactItemInfo*>& owned = gameInfo->GetArtifactItems();
  for (const ArtifactItemInfo* artifact : owned) {
    double cost = 0;
    if (artifact && LevelUpCost(*artifact, cost) && cost <= dPoint) return true;
  }
  const int n = static_cast<int>(owned.size());
  return n < GetArtifactCatalogueSize() && GlobalFunction::GetArtifactBuyCost(n) <= dPoint;
}

void UIArtifactList::SetScrollViewBounds() {
  if (!m_ScrollViewOptimize) return;
  // With four active rows of height 100 this gives 120 + 400 + 78 = 598.
  const float height = static_cast<float>(kBuyRowHeight + static_cast<int>(ActiveRows().size()) * m_nItemHeight + kBoundsExtra);
  // The content begins half a buy row above the grid's origin. For a grid at y 0 and a height of
  // 598, top is 60 and the centre lies at 60 - 299 = -239.
  const float top = (m_tranGrid ? m_tranGrid->localPosition().y : 0) + kBuyRowHeight / 2.0f;
  const engine::Panel* panel = m_ScrollViewOptimize->panel();
  // The panel's clip region holds its width in z; without a panel one item's width stands in for
  // it.
  const float width = panel ? panel->baseClipRegion.z : static_cast<float>(m_nItemWidth);
  m_ScrollViewOptimize->SetBounds({0, top - height / 2, 0}, {width, height, 0});
}

void UIArtifactList::OnDestroy() {
  OnBuyArtifact = nullptr;
  OnArtifactLevelUpEvent = nullptr;
}

// ---- menu ----

void UIArtifact::SetEvent(std::function<void()> buyArtifact, std::function<void(int)> levelUpEvent) {
  OnBuyArtifact = std::move(buyArtifact);
  if (!m_UIArtifactList) return;
  engine::Ref<UIArtifact> self(this);
  m_UIArtifactList->OnBuyArtifact = [self] {
    if (self) self->OnBuyArtfact();
  };
  m_UIArtifactList->OnArtifactLevelUpEvent = std::move(levelUpEvent);
}

void UIArtifact::SetInfo(PlayerGameInfo* gameInfo, Player* player) {
  m_getGameInfo = gameInfo;
  m_getPlayer = player;
}

// The order matters: texts and prices are written only to active rows, and those are settled by
// the list's SetInfo.
void UIArtifact::OnOpen() {
  if (m_UIArtifactList) m_UIArtifactList->SetInfo(m_getGameInfo);
  OnRefreshInfo();
  OnRefreshPointInfo(m_getGameInfo ? m_getGameInfo->GetRebirthPointCount() : 0);
}

void UIArtifact::OnRefreshInfo() {
  if (m_UIArtifactList) m_UIArtifactList->OnRefreshInfo();
}

void UIArtifact::OnRefreshPointInfo(double dPoint) {
  // One call both updates the row buttons and decides the badge, so the two cannot disagree.
  // Without a list the badge is hidden.
  PimTools::SetActive(m_objNew, m_UIArtifactList && m_UIArtifactList->OnRefreshPointInfo(m_getGameInfo, dPoint));
}

void UIArtifact::OnBuyArtfact() {
  // The outside callback runs first, so the rebuild that follows shows the state it leaves behind.
  if (OnBuyArtifact) OnBuyArtifact();
  OnOpen();
}

void UIArtifact::OnChangeLanguage() {
  if (m_UIArtifactList) m_UIArtifactList->OnLanguageChange();
  // Names and abilities are composed at run time from localized parts, so they are written again
  // in addition to the fixed captions.
  OnRefreshInfo();
}

void UIArtifact::OnDestroy() {
  OnBuyArtifact = nullptr;
  UISideMenu::OnDestroy();
}
