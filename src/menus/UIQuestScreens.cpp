/*
 * Shows the quest list popup and the quest reward popup, and builds their templates. UIQuest
 * passes callbacks and data down to UIQuestList, which recycles its rows while scrolling: the
 * video row stands at virtual index 0 and the quests follow. Presses travel back up through the
 * stored callbacks, so SetEvent should come before SetInfo. UIQuest also keeps a pointer to the
 * caller's vector, which OnRefreshInfo reads again. UIQuestRewrad stands apart and reports its
 * closing once per SetInfo.
 */
#include "menus/UIQuestScreens.h"

#include <algorithm>
#include <cmath>

#include "core/ResourceManager.h"
#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "menus/UIMenuTemplates.h"
#include "player/QuestInfo.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITab.h"

// A moment already past counts as zero, so -3.5 seconds gives the same text as 0.
std::string QuestRemainTimeText(double dSeconds) {
  return TremicFunction::FormatRemainTime(TremicFunction::TimeSpanFromSeconds(std::max(0.0, dSeconds)), false, false,
                                          true, true, false, true, false, false, false, false, false, false);
}

// ---- quest row ----

void UIQuestListItem::SetLocalize() {
  // The keys pair by position with the captions QuestRow puts in m_labelLocalize: claimable,
  // unfinished, claimed. The first two share a text, so its key has to stand twice.
  static const char* const keys[] = {"$strKey_Quest_Reward", "$strKey_Quest_Reward", "$strKey_Quest_Complete"};
  UIMenuTemplates::LocalizeLabels(m_labelLocalize, keys);
}

// Rewrites the whole row, because a recycled row still holds its previous quest. A null quest is
// stored but changes nothing on screen, and OnClickReward then ignores presses. The quest is not
// owned and must outlive its use here.
void UIQuestListItem::SetInfo(QuestInfo* questInfo) {
  m_QuestInfo = questInfo;
  if (!questInfo) return;
  PimTools::SetLabelText(m_labelQuestTitleName, questInfo->GetQuestTitleName());
  PimTools::SetLabelText(m_labelQuestDescription, questInfo->GetQuestDescription());
  // Both counts lose their fraction before formatting: 4.9 out of 5 is formatted from 4 and 5, so
  // an unfinished quest does not read as full.
  PimTools::SetLabelText(m_labelQuestConditionCount,
                         UIFunction::GetMeasureString(std::trunc(questInfo->GetQuestCurConditionCount())) + "/" +
                             UIFunction::GetMeasureString(std::trunc(questInfo->GetQuestConditionCount())));
  PimTools::SetFillAmount(m_spriteQuestProgress, questInfo->GetQuestConditionRate());
  PimTools::SetSprite(m_spriteIcon, questInfo->GetQuestIconName(), false);
  const rtDataItem* reward = questInfo->GetQuestRewardItem();
  const std::string icon = reward ? reward->m_strImageName : std::string();
  PimTools::SetSprite(m_spriteRewardIcon, icon, false);
  PimTools::SetSprite(m_spriteRewardIcon2, icon + "_disable", false);
  PimTools::SetLabelText(m_labelRewardCount, questInfo->GetQuestRewardCount());
  PimTools::SetLabelText(m_labelRewardCount2, questInfo->GetQuestRewardCount());
  // All looks go off before one goes on, so a recycled row cannot show two. Whether the reward was
  // claimed matters only once the quest is done.
  PimTools::SetActive(m_objOn, false);
  PimTools::SetActive(m_objOff, false);
  PimTools::SetActive(m_objComplete, false);
  if (!questInfo->IsDone())
    PimTools::SetActive(m_objOff, true);
  else
    PimTools::SetActive(questInfo->IsGetedReward() ? m_objComplete : m_objOn, true);
  SetStars(questInfo->GetMaxQuestGrade(), questInfo->GetQuestGrade());
}

// One star per quest of the chain, filled up to the current grade; stars left from a longer chain hide.
void UIQuestListItem::SetStars(int nMaxGrade, int nGrade) {
  // Stars are kept for reuse and only missing ones are made. With 3 held and nMaxGrade 5, the loop
  // adds g = 3 and 4 at x = 126 and 168; the second loop then shows five, and nGrade 2 fills the
  // first two.
  ResourceManager* resources = ResourceManager::Instance();
  const engine::Template* prefab = resources ? resources->GetUIPrefab(kStarTemplate) : nullptr;
  for (int g = static_cast<int>(m_listUIStar.size()); g < nMaxGrade && prefab && m_tranStar; ++g) {
    engine::GameObject* go = engine().Instantiate(*prefab, &m_tranStar->gameObject());
    UIStar* star = go ? go->GetComponent<UIStar>() : nullptr;
    if (!star) break;
    go->transform().SetLocalPosition({kStarSpacing * static_cast<float>(g), 0, 0});
    m_listUIStar.push_back(star);
  }
  for (size_t g = 0; g < m_listUIStar.size(); ++g) {
    const int grade = static_cast<int>(g);
    PimTools::SetActive(m_listUIStar[g], grade < nMaxGrade);
    m_listUIStar[g]->SetInfo(grade < nGrade);
  }
}

// Calls a copy of the handler, since a claim may lead to SetEvent or OnDestroy on this row, and
// replacing a std::function while it runs would destroy the callable in use.
void UIQuestListItem::OnClickReward() {
  if (!OnRewardEvent || !m_QuestInfo) return;
  std::function<void(QuestInfo*)> claim = OnRewardEvent;
  claim(m_QuestInfo);
}

void UIQuestListItem::OnDestroy() { OnRewardEvent = nullptr; }

// ---- video row ----

void UIAdsRewardItem::SetLocalize() {
  // Only the title and description are localized here; the labels on the two looks are left to
  // Update, which rewrites them whenever it runs.
  static const char* const keys[] = {"$strKey_UI_ShowAds", "$strKey_Quest_Show_ADS_Description"};
  UIMenuTemplates::LocalizeLabels(m_labelLocalize, keys);
}

void UIAdsRewardItem::SetEvent(std::function<void()> showAdsEvent, std::function<bool()> checkCanShowAdsEvent) {
  OnShowAdsEvent = std::move(showAdsEvent);
  OnCheckCanShowAdsEvent = std::move(checkCanShowAdsEvent);
}

// Runs Update at once, so the row is right before the next frame.
void UIAdsRewardItem::SetInfo(engine::DateTime dateNextShowAds) {
  m_dateNextShowAdsTime = dateNextShowAds;
  Update();
}

// Derives the state from the clock on each call, so nothing needs resetting when the countdown
// ends. With the next video at 12:05:00 and the clock at 12:03:30, remaining is 90 and the waiting
// look counts down. From zero on, the check callback decides; without one the row counts as ready.
void UIAdsRewardItem::Update() {
  const double remaining = m_dateNextShowAdsTime.SecondsSince(engine::DateTime::UtcNow());
  std::string text;
  bool ready = false;
  if (remaining > 0)
    text = QuestRemainTimeText(remaining);
  else if (OnCheckCanShowAdsEvent && !OnCheckCanShowAdsEvent())
    text = OrbaltDataManager::ToLocalize("$strKey_UI_AdsReady");
  else {
    text = OrbaltDataManager::ToLocalize("$strKey_UI_ShowAds");
    ready = true;
  }
  PimTools::SetLabelText(m_labelShowADS1, text);
  PimTools::SetLabelText(m_labelShowADS2, text);
  PimTools::SetActive(m_objOn, ready);
  PimTools::SetActive(m_objOff, !ready);
}

// The time is not checked again: the button sits under m_objOn, which Update shows only when a
// video is ready.
void UIAdsRewardItem::OnClickShowAds() {
  if (!OnShowAdsEvent) return;
  std::function<void()> show = OnShowAdsEvent;
  show();
}

engine::Vector3 UIAdsRewardItem::GetShowAdsRewardEffectPosition() const {
  return m_objOn ? m_objOn->transform().position() : transform().position();
}

void UIAdsRewardItem::OnDestroy() {
  OnShowAdsEvent = nullptr;
  OnCheckCanShowAdsEvent = nullptr;
}

// ---- quest list ----

void UIQuestList::Init() {
  UIListBase::Init();
  m_ScrollViewOptimize = dynamic_cast<UIScrollViewOptimize*>(m_ScrollView);
}

// An existing video row gets its handlers at once, but quest rows get theirs only when
// PlaceQuestRow fills them, so a later change reaches them at the next refill.
void UIQuestList::SetEvent(std::function<void(QuestInfo*)> rewardEvent, std::function<void()> showAdsEvent,
                           std::function<bool()> checkCanShowAdsEvent) {
  OnRewardEvent = std::move(rewardEvent);
  OnShowAdsEvent = std::move(showAdsEvent);
  OnCheckCanShowAdsEvent = std::move(checkCanShowAdsEvent);
  if (m_UIAdsRewardItem) m_UIAdsRewardItem->SetEvent(OnShowAdsEvent, OnCheckCanShowAdsEvent);
}

// The data is stored first because UpdateDragList reads it. The bounds count one row more than the
// quests, for the video row: 12 quests give 13.
void UIQuestList::SetInfo(const std::vector<QuestInfo*>& listQuestInfo, engine::DateTime dateNextShowAds) {
  m_listQuestInfo = listQuestInfo;
  m_dateNextShowAdsTime = dateNextShowAds;
  UpdateDragList(0);
  SetScrollViewBounds(m_ScrollViewOptimize, static_cast<int>(m_listQuestInfo.size()) + 1, kBoundsOffset);
  InitScrollView();
  transform().SetLocalPosition(engine::Vector3::zero());
}

// Places at most m_nShowFullCount rows from nStartIndex on. The loop runs up to and including
// count because the video row adds an index: with 3 quests and start 0, index 0 is the video and 1
// to 3 are quests 0 to 2. With start 2, reused rows in slots 1 and 2 take quests 1 and 2, slot
// ends at 3, and the video row and the rows from index 3 on hide.
void UIQuestList::UpdateDragList(int nStartIndex) {
  float x = 0, y = 0;
  StartCursor(nStartIndex, x, y);
  const int count = static_cast<int>(m_listQuestInfo.size());
  int slot = 0;
  for (int i = 0; i < m_nShowFullCount && nStartIndex + i <= count; ++i) {
    const int a = nStartIndex + i;
    if (a == 0) {
      PlaceVideoRow(slot, x, y);
      continue;
    }
    if (nStartIndex > 0) PimTools::SetActive(m_UIAdsRewardItem, false);
    PlaceQuestRow(slot, x, y, m_listQuestInfo[static_cast<size_t>(a - 1)]);
  }
  // Quest rows past the last one placed hide; the video row keeps slot 0 (hidden only when scrolled past).
  for (UIListItemBase* row : m_listItem)
    if (row != m_UIAdsRewardItem && row->m_Index >= std::max(slot, 1)) PimTools::SetActive(row, false);
}

// SetInfo lays out from index 0, so the row is made while nSlot is still 0 and takes that slot.
// Later calls reuse it and leave nSlot alone; PlaceQuestRow then steps over slot 0.
void UIQuestList::PlaceVideoRow(int& nSlot, float& fX, float& fY) {
  if (!m_UIAdsRewardItem) {
    UIListItemBase* row = CreateItem(m_ADSItemPrefab, "ADS", nSlot, fX, fY, m_nItemWidth, m_nItemHeight);
    m_UIAdsRewardItem = dynamic_cast<UIAdsRewardItem*>(row);
    if (!m_UIAdsRewardItem) return;
    m_UIAdsRewardItem->SetEvent(OnShowAdsEvent, OnCheckCanShowAdsEvent);
  } else {
    PimTools::SetActive(m_UIAdsRewardItem, true);
    RePosition(m_UIAdsRewardItem, fX, fY);
  }
  m_UIAdsRewardItem->SetInfo(m_dateNextShowAdsTime);
}

// The first quest row goes to slot 1 even when the video row is scrolled away, so slot 0 stays
// reserved. A row already in the slot is moved and shown again; otherwise a new one is made and
// named after its slot.
void UIQuestList::PlaceQuestRow(int& nSlot, float& fX, float& fY, QuestInfo* quest) {
  if (nSlot == 0) nSlot = 1;
  UIListItemBase* row = GetItem(nSlot);
  if (row && row != m_UIAdsRewardItem) {
    PimTools::SetActive(row, true);
    RePosition(row, fX, fY);
    ++nSlot;
  } else {
    row = CreateItem(m_ItemPrefab, std::to_string(nSlot), nSlot, fX, fY, m_nItemWidth, m_nItemHeight);
    if (!row) return;
  }
  // The static cast relies on m_ItemPrefab carrying a UIQuestListItem; the video row was ruled out
  // above.
  auto* questRow = static_cast<UIQuestListItem*>(row);
  questRow->SetEvent(OnRewardEvent);
  questRow->SetInfo(quest);
}

engine::Vector3 UIQuestList::GetShowAdsRewardEffectPosition() const {
  return m_UIAdsRewardItem ? m_UIAdsRewardItem->GetShowAdsRewardEffectPosition() : engine::Vector3::zero();
}

// The list keeps the time too, because PlaceVideoRow refills the row from the list's copy;
// updating the row alone would bring the old time back after scrolling.
void UIQuestList::OnUpdateRewardShowAds(engine::DateTime dateNextShowAds) {
  m_dateNextShowAdsTime = dateNextShowAds;
  if (m_UIAdsRewardItem) m_UIAdsRewardItem->SetInfo(dateNextShowAds);
}

void UIQuestList::OnDestroy() {
  OnRewardEvent = nullptr;
  OnShowAdsEvent = nullptr;
  OnCheckCanShowAdsEvent = nullptr;
}

// ---- quest popup ----

void UIQuest::Awake() {
  // The list finds m_ScrollViewOptimize in Init, and its SetInfo needs it for the bounds, so Init
  // has to come first.
  UIPopUp::Awake();
  if (m_UIQuestList) m_UIQuestList->Init();
}

void UIQuest::SetLocalize() {
  static const char* const keys[] = {"$strKey_Quest_Title"};
  UIMenuTemplates::LocalizeLabels(m_labelLocalize, keys);
}

void UIQuest::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  if (m_UIQuestList) m_UIQuestList->OnLanguageChange();
}

void UIQuest::SetEvent(std::function<void(QuestInfo*)> rewardEvent, std::function<void()> showAdsEvent,
                       std::function<bool()> checkCanShowAdsEvent, RewardGoodsEffectEvent rewardGoodsEffectEvnet) {
  if (m_UIQuestList)
    m_UIQuestList->SetEvent(std::move(rewardEvent), std::move(showAdsEvent), std::move(checkCanShowAdsEvent));
  OnRewardGoodsEffectEvent = std::move(rewardGoodsEffectEvnet);
}

// Keeps the address of the caller's vector for OnRefreshInfo, so the vector must outlive that use;
// a temporary would leave m_pLiveList dangling. The list itself works on a copy.
void UIQuest::SetInfo(const std::vector<QuestInfo*>& listQuestInfo, engine::DateTime dateNextShowAds) {
  m_pLiveList = &listQuestInfo;
  if (m_UIQuestList) m_UIQuestList->SetInfo(listQuestInfo, dateNextShowAds);
}

// Uses UpdateDrag and not the list's SetInfo, which would lay out from index 0 again and lose the
// player's scroll position.
void UIQuest::OnRefreshInfo() {
  if (!m_UIQuestList) return;
  // The live list is sorted again after a claim: the rows follow its new order.
  if (m_pLiveList) m_UIQuestList->m_listQuestInfo = *m_pLiveList;
  m_UIQuestList->UpdateDrag(true);
}

// Each kind of goods flies only if its count is above zero: 5 gems and 0 gold start one flight.
// The countdown restarts even without a flight handler.
void UIQuest::OnRewardShowAds(stItemInfo rewardGemInfo, stItemInfo rewardGoldInfo, engine::DateTime dateNextShowAds) {
  if (OnRewardGoodsEffectEvent && m_UIQuestList) {
    const engine::Vector3 from = m_UIQuestList->GetShowAdsRewardEffectPosition();
    RewardGoodsEffectEvent flight = OnRewardGoodsEffectEvent;
    if (rewardGemInfo.dItemCount > 0) flight(rewardGemInfo.nItemIndex, rewardGemInfo.dItemCount, m_PopupCamera, from);
    if (rewardGoldInfo.dItemCount > 0)
      flight(rewardGoldInfo.nItemIndex, rewardGoldInfo.dItemCount, m_PopupCamera, from);
  }
  if (m_UIQuestList) m_UIQuestList->OnUpdateRewardShowAds(dateNextShowAds);
}

void UIQuest::OnDestroy() {
  OnRewardGoodsEffectEvent = nullptr;
  m_pLiveList = nullptr;
  UIPopUp::OnDestroy();
}

// ---- quest reward ----

void UIQuestRewrad::SetLocalize() {
  static const char* const keys[] = {"$strKey_UI_OK", "$strKey_Quest_Complete_Description"};
  UIMenuTemplates::LocalizeLabels(m_labelLocalize, keys);
}

// A null item passes index 0 to the base and later makes OK close at once. Clearing m_bReported
// arms one report for this reward; it starts out true, so a popup closed before SetInfo reports
// nothing.
void UIQuestRewrad::SetInfo(const rtDataItem* dataRewardItem, double dRewardCount) {
  UIRewardGoodsEffect::SetInfo(dataRewardItem ? dataRewardItem->Index : 0, dRewardCount,
                               m_spriteRewardIcon ? &m_spriteRewardIcon->transform() : nullptr);
  m_dataRewardItem = dataRewardItem;
  m_bReported = false;
  PimTools::SetSprite(m_spriteRewardIcon, dataRewardItem ? dataRewardItem->m_strImageName : std::string(), false);
  PimTools::SetLabelText(m_labelRewardCount, "+" + TextFormat::Number(dRewardCount));
}

// Presses count only while the popup is fully open, so a second press during the closing does
// nothing.
void UIQuestRewrad::OnOkReward() {
  if (IsClosing() || !IsOpened()) return;
  if (m_dataRewardItem && m_dataRewardItem->m_eItemType == CommDefine::ItemType::IT_Goods) {
    UIRewardGoodsEffect::OnOkReward();
    return;
  }
  Close();
}

// Both ways of closing end here and only the first gets through. The flag is set before the
// handler runs, so a handler that closes the popup again causes no second report. The copy keeps
// the callable alive if the handler leads to OnDestroy.
void UIQuestRewrad::Report() {
  if (m_bReported) return;
  m_bReported = true;
  if (OnRewardOKEvent) {
    std::function<void()> done = OnRewardOKEvent;
    done();
  }
}

void UIQuestRewrad::CloseAnimationComplete() { Report(); }

void UIQuestRewrad::CloseWindow() {
  UIPopUp::CloseWindow();
  Report();
}

void UIQuestRewrad::OnDestroy() {
  OnRewardOKEvent = nullptr;
  UIRewardGoodsEffect::OnDestroy();
}

// ---- templates ----

namespace {

constexpr const char* kQuestRowPath = "UI/Prefabs/UIQuestListItem";
constexpr const char* kVideoRowPath = "UI/Prefabs/UIAdsRewardItem";
constexpr const char* kStarPath = "UI/Prefabs/UI_Star";
constexpr int kRowWidth = 900, kRowHeight = 120;
// A quest row's right part: the caption or claim button above, the reward's icon and count below it.
constexpr float kCaptionY = 20, kRewardY = -34;
// With widgets placed by their centres, the button at y 20 spans -4 to 44 and the icon at y -34
// spans -52 to -16. That leaves 12 between them and keeps both inside the row's half height of 60.
constexpr int kClaimWidth = 160, kClaimHeight = 48, kRewardIconSize = 36;

void SetSize(engine::Button* button, int width, int height) {
  if (auto* sprite = button ? button->gameObject().GetComponent<engine::Sprite>() : nullptr)
    sprite->SetDimensions(width, height);
}

// The position is relative to the look: x -30 under a look at x 330 is x 300 in the row. Both
// looks with a reward use this helper, so the icon does not jump between states.
engine::Sprite* RewardIcon(engine::GameObject* look) {
  engine::Sprite* icon = UITemplateTools::MakeSprite(look, "RewardIcon", {}, kRewardIconSize, kRewardIconSize);
  icon->transform().SetLocalPosition({-30, kRewardY, 0});
  return icon;
}

engine::Label* RewardCount(engine::GameObject* look) {
  return UIMenuTemplates::MakeLabelAt(look, "RewardCount", 30, kRewardY, 80, 30);
}

// Only the On picture is bound to the UIStar. The template is not returned, because SetStars
// fetches it by name when a row needs stars.
void RegisterStar(engine::Resources& resources) {
  UIMenuTemplates::RowTemplate(resources, kStarPath, [](engine::GameObject& root) {
    auto* star = root.AddComponent<UIStar>();
    UITemplateTools::MakeSprite(&root, "Off", "icon_star_off", 36, 36);
    star->m_objOn = &UITemplateTools::MakeSprite(&root, "On", "icon_star_on", 36, 36)->gameObject();
  });
}

// The three looks share the spot at x 330, which works because SetInfo shows one at a time. The
// click lambda holds a plain pointer to the row, whose own tree contains the button.
const engine::Template* QuestRow(engine::Resources& resources) {
  return UIMenuTemplates::RowTemplate(resources, kQuestRowPath, [](engine::GameObject& root) {
    auto* row = root.AddComponent<UIQuestListItem>();
    root.AddComponent<engine::DragScrollView>();
    row->m_spriteIcon = UITemplateTools::MakeSprite(&root, "Icon", {}, 90, 90);
    row->m_spriteIcon->transform().SetLocalPosition({-390, 0, 0});
    row->m_labelQuestTitleName = UIMenuTemplates::MakeLabelAt(&root, "Title", -150, 35, 380, 36);
    row->m_labelQuestDescription = UIMenuTemplates::MakeLabelAt(&root, "Description", -150, 0, 380, 30);
    row->m_spriteQuestProgress = UITemplateTools::MakeSprite(&root, "Progress", "bar_quest", 380, 20);
    row->m_spriteQuestProgress->transform().SetLocalPosition({-150, -35, 0});
    row->m_labelQuestConditionCount = UIMenuTemplates::MakeLabelAt(&root, "ConditionCount", -150, -35, 380, 20);
    row->m_tranStar = &UITemplateTools::MakeChild(&root, "Stars")->transform();
    row->m_tranStar->SetLocalPosition({60, 35, 0});
    // Each look: its caption (on the claim button when claimable) over the reward's icon and count.
    row->m_objOn = UITemplateTools::MakeChild(&root, "On");
    row->m_objOn->transform().SetLocalPosition({330, 0, 0});
    engine::Label* onCaption = nullptr;
    row->m_btnReward = UIMenuTemplates::MakeTextButton(row->m_objOn, "Reward", [row] { row->OnClickReward(); }, 0,
                                                       kCaptionY, &onCaption);
    SetSize(row->m_btnReward, kClaimWidth, kClaimHeight);
    onCaption->SetDimensions(kClaimWidth, kClaimHeight);
    row->m_spriteRewardIcon = RewardIcon(row->m_objOn);
    row->m_labelRewardCount = RewardCount(row->m_objOn);
    row->m_objOff = UITemplateTools::MakeChild(&root, "Off");
    row->m_objOff->transform().SetLocalPosition({330, 0, 0});
    engine::Label* offCaption = UIMenuTemplates::MakeLabelAt(row->m_objOff, "Caption", 0, kCaptionY, kClaimWidth, 30);
    row->m_spriteRewardIcon2 = RewardIcon(row->m_objOff);
    row->m_labelRewardCount2 = RewardCount(row->m_objOff);
    row->m_objComplete = UITemplateTools::MakeChild(&root, "Complete");
    row->m_objComplete->transform().SetLocalPosition({330, 0, 0});
    engine::Label* done = UIMenuTemplates::MakeLabelAt(row->m_objComplete, "Caption", 0, 0, 200, 40);
    row->m_labelLocalize = {onCaption, offCaption, done};
  });
}

// The button's caption is bound as m_labelShowADS1 so that Update can rewrite it; m_labelShowADS2
// is its counterpart on the waiting look.
const engine::Template* VideoRow(engine::Resources& resources) {
  return UIMenuTemplates::RowTemplate(resources, kVideoRowPath, [](engine::GameObject& root) {
    auto* row = root.AddComponent<UIAdsRewardItem>();
    root.AddComponent<engine::DragScrollView>();
    engine::Label* title = UIMenuTemplates::MakeLabelAt(&root, "Title", -150, 30, 500, 36);
    engine::Label* description = UIMenuTemplates::MakeLabelAt(&root, "Description", -150, -15, 500, 30);
    row->m_labelLocalize = {title, description};
    row->m_objOn = UITemplateTools::MakeChild(&root, "On");
    row->m_objOn->transform().SetLocalPosition({330, 0, 0});
    row->m_btnShowAds = UIMenuTemplates::MakeTextButton(row->m_objOn, "ShowAds", [row] { row->OnClickShowAds(); }, 0, 0,
                                                        &row->m_labelShowADS1);
    row->m_objOff = UITemplateTools::MakeChild(&root, "Off");
    row->m_objOff->transform().SetLocalPosition({330, 0, 0});
    row->m_labelShowADS2 = UIMenuTemplates::MakeLabelAt(row->m_objOff, "Remain", 0, 0, 200, 40);
  });
}

// The row templates come first because the popup's builder captures them as plain pointers; they
// must stay valid for as long as that builder can run.
void RegisterQuest(engine::Resources& resources) {
  const engine::Template* row = QuestRow(resources);
  const engine::Template* video = VideoRow(resources);
  UIPopUpTemplate::Register(resources, UI_QUEST, "UIQuest", [row, video](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIQuest>();
    engine::GameObject* c = UITemplateTools::MakeFrame(root, *popup, {.width = 1000, .height = 640}).content;
    popup->m_labelLocalize.push_back(UIMenuTemplates::MakeLabelAt(c, "Title", 0, 280));
    popup->m_UIQuestList = UIMenuTemplates::MakeVerticalList<UIQuestList>(
        c, "QuestList", row,
        {.width = kRowWidth, .height = 520, .rowWidth = kRowWidth, .rowHeight = kRowHeight, .y = -20});
    popup->m_UIQuestList->m_ADSItemPrefab = video;
  });
}

void RegisterReward(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_QUEST_REWARD, "UIQuestRewrad", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIQuestRewrad>();
    engine::GameObject* c = UITemplateTools::MakeFrame(root, *popup, {.width = 600, .height = 420}).content;
    engine::Label* ok = nullptr;
    popup->m_btnOK = UIMenuTemplates::MakeTextButton(c, "OK", [popup] { popup->OnOkReward(); }, 0, -140, &ok);
    popup->m_labelLocalize = {ok, UIMenuTemplates::MakeLabelAt(c, "Description", 0, 140, 500, 50)};
    popup->m_spriteRewardIcon = UITemplateTools::MakeSprite(c, "RewardIcon", {}, 100, 100);
    popup->m_spriteRewardIcon->transform().SetLocalPosition({0, 30, 0});
    popup->m_labelRewardCount = UIMenuTemplates::MakeLabelAt(c, "RewardCount", 0, -50, 300, 50);
    // The exit control is the reward control: it closes without a flight.
    if (popup->m_objExit) {
      // Assigning onClick replaces any handler the control already had, so a press runs
      // OnClickReward alone. The report still follows from the closing.
      engine::Button* exit = popup->m_objExit->GetComponent<engine::Button>();
      if (exit) exit->onClick = {[popup] { popup->OnClickReward(); }};
    }
  });
}

}  // namespace

// No call uses another's result. The star is looked up only when a row is filled, so it must be
// registered before the first quest is shown.
void RegisterQuestTemplates(engine::Resources& resources) {
  RegisterStar(resources);
  RegisterQuest(resources);
  RegisterReward(resources);
}
