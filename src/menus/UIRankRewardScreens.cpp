/*
 * Shows the table of ranking rewards and the popup in which a player claims a ranking result. The
 * table is plain display, one row for each range of ranks. In UIRankReward, OK sends the claim;
 * the reply is merged into the player's state first and only then played back by the
 * RewardSequence coroutine, as a flight and a chain of reveal popups. m_bRewarding and m_bBlocking
 * track that playback, and EndSequence undoes both, whether it finishes or is cut short.
 */
#include "menus/UIRankRewardScreens.h"

#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "menus/MenuListRows.h"
#include "menus/UIMenuTemplates.h"
#include "menus/UIRankScreens.h"
#include "menus/UIRewardWeaponComplete.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIPopUpTemplate.h"

namespace {

// The keys pair by position with m_labelLocalize as RegisterResult fills it: the two texts first,
// the OK caption pushed last.
const char* const kResultLabels[] = {"$strKey_Rank_Reward_Get_TitleName", "$strKey_Rank_Reward_Get_Name",
                                     "$strKey_UI_OK"};

// The design rows of one reveal, in the reply's order; records without a row are left out.
std::vector<const rtDataItem*> RevealRows(const std::vector<CItemInfoPtr>& items) {
  std::vector<const rtDataItem*> rows;
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  // A null record, or design data that is not loaded, gives no row, so the result can be shorter
  // than the input or empty.
  for (const CItemInfoPtr& item : items)
    if (const rtDataItem* row = item && method ? method->GetItem(item->m_nDataIndex) : nullptr) rows.push_back(row);
  return rows;
}

}  // namespace

// ---- reward table ----

void UIRankRewardInfoListItem::SetInfo(const CRankRewardInfo& rewardInfo) {
  // A range of one rank shows a single number: 1 to 1 gives "1", 4 to 10 gives "4~10", each
  // followed by the localized suffix.
  std::string rank = std::to_string(rewardInfo.rank_min);
  if (rewardInfo.rank_max != rewardInfo.rank_min) rank += "~" + std::to_string(rewardInfo.rank_max);
  PimTools::SetLabelText(m_labelRank, rank + OrbaltDataManager::ToLocalize("$strKey_Rank_Ranking"));
  PimTools::SetLabelText(m_labelRewardCount_1, UIRankText::FirstRewardCount(rewardInfo.indexRewadItemCount1));
  PimTools::SetSprite(m_spriteRewardIcon_2, UIRankText::ItemIcon(rewardInfo.indexRewadItem2), false);
  PimTools::SetLabelText(m_labelRewardCount_2, UIRankText::SecondRewardCount(rewardInfo.indexRewadItemCount2));
}

void UIRankRewardInfoList::OnListInfo(const std::vector<CRankRewardInfo>& list) {
  FillRowsByPosition<UIRankRewardInfoListItem>(*this, static_cast<int>(list.size()),
                                               [&](UIRankRewardInfoListItem* row, int k) {
                                                 row->SetInfo(list[static_cast<size_t>(k)]);
                                               });
}

// The rows are filled before the scroll view is set up over them.
void UIRankRewardInfoList::SetInfo(const std::vector<CRankRewardInfo>& list) {
  OnListInfo(list);
  InitScrollView();
}

void UIRankRewardInfo::Awake() {
  UIPopUp::Awake();
  if (m_UIRankRewardList) m_UIRankRewardList->Init();
}

void UIRankRewardInfo::SetInfo(const std::vector<CRankRewardInfo>& listRewardInfo) {
  if (m_UIRankRewardList) m_UIRankRewardList->SetInfo(listRewardInfo);
}

// ---- result ----

void UIRankReward::SetLocalize() { UIMenuTemplates::LocalizeLabels(m_labelLocalize, kResultLabels); }

// Ends any earlier playback first, so a leftover screen block or m_bRewarding cannot keep OK from
// working on the new result. The result is kept whole because the claim needs its id and the
// flight its first item.
void UIRankReward::SetInfo(const CRankRewardResult& rewardResult, const std::string& strNickName) {
  EndSequence();
  m_RewardResult = rewardResult;
  PimTools::SetLabelText(m_labelRank, UIRankText::Place(rewardResult.m_nRank));
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const auto* character = method ? method->GetItem<rtDataCharacter>(rewardResult.player_select_id) : nullptr;
  PimTools::SetSprite(m_spriteIcon, character ? character->m_strMiniIconName : std::string(), false);
  PimTools::SetLabelText(m_labelNickName, strNickName);
  if (rewardResult.m_nRankType == RT_Ranking || rewardResult.m_nRankType == RT_Competition)
    PimTools::SetLabelText(m_labelLevel, UIRankText::Value(rewardResult.m_nRankType, rewardResult.level));
  PimTools::SetLabelText(m_labelRewardItemCount1, UIRankText::FirstRewardCount(rewardResult.indexRewadItemCount1));
  PimTools::SetSprite(m_spriteRweardItemIcon2, UIRankText::ItemIcon(rewardResult.indexRewadItem2), false);
  PimTools::SetLabelText(m_labelRewardItemCount2, UIRankText::SecondRewardCount(rewardResult.indexRewadItemCount2));
}

// m_bRewarding blocks a second claim from the reply until the playback ends; the loading screen
// covers the wait before that, and goes up only if the request was accepted. The reply may come
// after the popup is gone, so the callback holds an engine::Ref and tests it before use.
void UIRankReward::OnClickOK() {
  if (m_bRewarding || IsClosing() || !IsOpened()) return;
  engine::Ref<UIRankReward> self(this);
  WebNetwork::DataEvent onSuccess = [self](const std::string& data) {
    if (self) self->OnRankRewardSuccess(data);
  };
  const PlayerGameInfo* state = PlayerGameInfo::Instance();
  if (WebNetwork::Instance()->OnSendGetRankReward(state ? state->GetAccessToken() : std::string(),
                                                  m_RewardResult.m_nID, std::move(onSuccess),
                                                  &PopUpManager::HideLoading))
    PopUpManager::ShowLoading();
}

// A failed merge or decode is logged and does not stop the playback: with unreadable items the
// list is emptied, so the flight still runs and the popup closes without a reveal.
void UIRankReward::OnRankRewardSuccess(const std::string& strData) {
  // The claim is the server's now: the merge credits it whether or not anything is shown.
  if (PlayerGameInfo* state = PlayerGameInfo::Instance(); !state || !state->EditItemInfo(strData))
    engine::LogWarning("UIRankReward: the ranking reward reply could not be merged");
  if (!m_RewardInfo.StartJsonDecode(strData)) {
    engine::LogWarning("UIRankReward: the ranking reward reply's items could not be read; none is revealed");
    m_RewardInfo.m_listRewardItem.clear();
  }
  // The flag is taken back if the object is inactive or the coroutine does not start, since no
  // EndSequence would follow from it and OK would stay dead.
  m_bRewarding = true;
  if (!gameObject().activeInHierarchy() || !StartCoroutine(RewardSequence())) m_bRewarding = false;
}

// Holds the back key and the screen while the rewards play, then releases both before Close.
// m_bBlocking remembers that this popup raised the block, so it is lowered once.
engine::Routine UIRankReward::RewardSequence() {
  SetDisableAndroidKey(true);
  PopUpManager::ShowScreenBlock();
  m_bBlocking = true;
  if (OnRewardGoodsEffectEvent) {
    RewardGoodsEffectEvent flight = OnRewardGoodsEffectEvent;
    const engine::Transform* from = m_spriteRewardItemIcon1 ? &m_spriteRewardItemIcon1->transform() : &transform();
    // The reply's gems, shown only: the merge has credited the claim, and the counter rises no further
    // than what is held.
    flight(m_RewardResult.indexRewadItem1, m_RewardInfo.m_nRewardGem, m_PopupCamera, from->position());
  }
  co_await engine::WaitForSeconds(kFlightWait);
  // Works on a copy, because the loop is suspended between reveals and a change to m_RewardInfo
  // meanwhile would break its iterators.
  const std::vector<std::vector<CItemInfoPtr>> reveals = m_RewardInfo.m_listRewardItem;
  for (const std::vector<CItemInfoPtr>& items : reveals) {
    PopUpManager* popups = PopUpManager::Instance();
    auto* screen = popups ? popups->OpenPopUpUI<UIRewardWeaponComplete>(UI_REWARD_WEAPON_COMPLETE) : nullptr;
    if (!screen) break;
    screen->SetInfo(RevealRows(items), OrbaltDataManager::ToLocalize("$strKey_Rank_Reward_Get_Description"));
    // Waits frame by frame until the reveal is closed or destroyed, so two groups of items show
    // one after the other and not on top of each other.
    for (engine::Ref<UIPopUp> shown(screen); shown && shown->IsOpened();) co_await engine::NextFrame();
  }
  EndSequence();
  Close();
}

// Can be called repeatedly: the block is lowered only if this popup raised it, so the second call,
// from CloseWindow after a finished sequence, leaves other blocks alone.
void UIRankReward::EndSequence() {
  if (m_bBlocking) PopUpManager::HideScreenBlock();
  m_bBlocking = false;
  m_bRewarding = false;
  SetDisableAndroidKey(false);
}

void UIRankReward::CloseWindow() {
  UIPopUp::CloseWindow();
  EndSequence();
}

// The screen block belongs to PopUpManager and would outlast the popup, so it is lowered here if
// the playback was cut off.
void UIRankReward::OnDestroy() {
  OnRewardGoodsEffectEvent = nullptr;
  if (m_bBlocking) PopUpManager::HideScreenBlock();
  m_bBlocking = false;
  UIPopUp::OnDestroy();
}

// ---- templates ----

namespace {

constexpr const char* kTableRowPath = "UI/Prefabs/UIRankRewardInfoListItem";
constexpr int kTableRowWidth = 600, kTableRowHeight = 70;

// With labels placed by their centres, the columns span -290 to -110, -70 to 70, 95 to 145 and 160
// to 260, inside the row's half width of 300.
const engine::Template* TableRow(engine::Resources& resources) {
  return UIMenuTemplates::RowTemplate(resources, kTableRowPath, [](engine::GameObject& root) {
    auto* row = root.AddComponent<UIRankRewardInfoListItem>();
    root.AddComponent<engine::DragScrollView>();
    row->m_labelRank = UIMenuTemplates::MakeLabelAt(&root, "Rank", -200, 0, 180, 40);
    row->m_labelRewardCount_1 = UIMenuTemplates::MakeLabelAt(&root, "RewardCount1", 0, 0, 140, 40);
    row->m_spriteRewardIcon_2 = UITemplateTools::MakeSprite(&root, "RewardIcon2", {}, 50, 50);
    row->m_spriteRewardIcon_2->transform().SetLocalPosition({120, 0, 0});
    row->m_labelRewardCount_2 = UIMenuTemplates::MakeLabelAt(&root, "RewardCount2", 210, 0, 100, 40);
  });
}

// The row template is made first because the popup's builder captures its pointer. At 450 high and
// 70 a row, a little over six rows fit without gaps.
void RegisterTable(engine::Resources& resources) {
  const engine::Template* row = TableRow(resources);
  UIPopUpTemplate::Register(resources, UI_RANK_REWARD_INFO, "UIRankRewardInfo", [row](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIRankRewardInfo>();
    engine::GameObject* c = UITemplateTools::MakeFrame(root, *popup, {.width = 700, .height = 560}).content;
    popup->m_UIRankRewardList = UIMenuTemplates::MakeVerticalList<UIRankRewardInfoList>(
        c, "RewardList", row,
        {.width = kTableRowWidth, .height = 450, .rowWidth = kTableRowWidth, .rowHeight = kTableRowHeight});
  });
}

// The frame is made without an exit control, so on screen the popup is left through OK, which
// claims the reward.
void RegisterResult(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_RANK_REWARD, "UIRankReward", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIRankReward>();
    engine::GameObject* c =
        UITemplateTools::MakeFrame(root, *popup, {.width = 800, .height = 520, .exit = false}).content;
    popup->m_labelLocalize = {UIMenuTemplates::MakeLabelAt(c, "TitleName", 0, 220),
                              UIMenuTemplates::MakeLabelAt(c, "GetName", 0, 20)};
    popup->m_labelRank = UIMenuTemplates::MakeLabelAt(c, "Rank", -250, 130, 150, 40);
    popup->m_spriteIcon = UITemplateTools::MakeSprite(c, "Icon", {}, 70, 70);
    popup->m_spriteIcon->transform().SetLocalPosition({-120, 130, 0});
    popup->m_labelNickName = UIMenuTemplates::MakeLabelAt(c, "NickName", 40, 130, 200, 40);
    popup->m_labelLevel = UIMenuTemplates::MakeLabelAt(c, "Level", 240, 130, 150, 40);
    // This picture is fixed, while SetInfo sets the second icon from the result. Its position is
    // also where the flight starts.
    popup->m_spriteRewardItemIcon1 = UITemplateTools::MakeSprite(c, "RewardIcon1", "icon_gem", 60, 60);
    popup->m_spriteRewardItemIcon1->transform().SetLocalPosition({-150, -60, 0});
    popup->m_labelRewardItemCount1 = UIMenuTemplates::MakeLabelAt(c, "RewardCount1", -60, -60, 120, 40);
    popup->m_spriteRweardItemIcon2 = UITemplateTools::MakeSprite(c, "RewardIcon2", {}, 60, 60);
    popup->m_spriteRweardItemIcon2->transform().SetLocalPosition({70, -60, 0});
    popup->m_labelRewardItemCount2 = UIMenuTemplates::MakeLabelAt(c, "RewardCount2", 160, -60, 120, 40);
    engine::Label* ok = nullptr;
    popup->m_btnOK = UIMenuTemplates::MakeTextButton(c, "OK", [popup] { popup->OnClickOK(); }, 0, -190, &ok);
    popup->m_labelLocalize.push_back(ok);
  });
}

}  // namespace

void RegisterRankRewardTemplates(engine::Resources& resources) {
  RegisterTable(resources);
  RegisterResult(resources);
}
