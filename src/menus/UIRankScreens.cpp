/*
 * Presents a ranking through an intro, a board of entries and two question popups, and builds the
 * templates behind them. The Rank_Type passed to SetInfo selects one of two sets of text keys;
 * another kind leaves the kind-dependent labels as they are. From the intro, Play opens a
 * question, its OK sends the play request, and a successful reply closes the intro before the
 * stored handler receives the data. Intro and board both take a preview texture in SetInfo and
 * give it back on closing, and both keep a copy of the reward brackets for the reward table.
 */
#include "menus/UIRankScreens.h"

#include <algorithm>

#include "battle/ModelInfo.h"
#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "menus/UIMenuTemplates.h"
#include "menus/UIRankRewardScreens.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIPopUpTemplate.h"

namespace {

// The texts of one kind of ranking.
struct KindTexts {
  const char* title;
  const char* rankName;
  const char* open;
  const char* description;
  const char* speech;
  const char* boardTitle;
  const char* boardKind;
  const char* boardList;
  const char* ended;
  const char* value;
  const char* askDescription;
  const char* ask;
  const char* playAsk;
};

// The keys are matched to the KindTexts fields by position. Since the fields all share one type, a
// swapped or inserted entry still compiles and merely shows the wrong text, so change the struct
// and both tables together.
constexpr KindTexts kRankingTexts{
    "$strKey_Rank_Info_Title", "$strKey_Rank_Info_Title_Name", "$strKey_Rank_Info_Open",
    "$strKey_Rank_Info_Description", "$strKey_Rank_Info_Speech", "$strKey_Rank_Show_Ranking", "$strKey_Rank_Level",
    "$strKey_Rank_Ranking_List", "$strKey_Rank_Ranking_End", "$strKey_Rank_Level_Value", "$strKey_Rank_Description",
    "$strKey_Rank_Ask", "$strKey_Rank_Play_Ask"};
// The same level number of an entry is worded as a stage here, through the Stage_Value key, while
// the ranking table words it through Level_Value.
constexpr KindTexts kCompetitionTexts{"$strKey_Rank_Competition_Info_Title",
                                      "$strKey_Rank_Competition_Info_Title_Name",
                                      "$strKey_Rank_Competition_Info_Open",
                                      "$strKey_Rank_Competition_Info_Description",
                                      "$strKey_Rank_Competition_Info_Speech",
                                      "$strKey_Rank_Show_Competition",
                                      "$strKey_Rank_Competition_Level",
                                      "$strKey_Rank_Competition_List",
                                      "$strKey_Rank_Competition_End",
                                      "$strKey_Rank_Stage_Value",
                                      "$strKey_Rank_Competition_Description",
                                      "$strKey_Rank_Competition_Ask",
                                      "$strKey_Rank_Competition_Play_Ask"};

// The texts of a kind; null for a kind that has none (nothing is written then).
const KindTexts* TextsOf(int nRankType) {
  if (nRankType == RT_Ranking) return &kRankingTexts;
  if (nRankType == RT_Competition) return &kCompetitionTexts;
  return nullptr;
}

// The key is resolved once, at the call, and the label keeps only the resulting text. A language
// change therefore needs the call repeated, which is why the popups rerun their WriteKindTexts.
void SetKey(engine::Label* label, const char* key) { PimTools::SetLabelText(label, OrbaltDataManager::ToLocalize(key)); }

// These arrays and the m_labelLocalize lists filled by the templates below follow the same order.
// Adding or moving a label means changing both sides.
const char* const kIntroLabels[] = {"$strKey_Rank_Show_Reward", "$strKey_Rank_Play"};
const char* const kBoardLabels[] = {"$strKey_Rank_MyRank", "$strKey_Rank_CurRankName", "$strKey_Rank_RewardName",
                                    "$strKey_Rank_Show_Reward2"};
const char* const kAskLabels[] = {"$strKey_UI_OK", "$strKey_UI_Cancle"};

// Opens the reward table with the brackets.
void OpenRewardTable(const std::vector<CRankRewardInfo>& brackets) {
  // Without a popup manager, or when the popup can't be opened, nothing happens. SetInfo comes
  // after opening because it needs the instance that the open returns.
  PopUpManager* popups = PopUpManager::Instance();
  if (auto* table = popups ? popups->OpenPopUpUI<UIRankRewardInfo>(UI_RANK_REWARD_INFO) : nullptr)
    table->SetInfo(brackets);
}

}  // namespace

// ---- shared texts ----

namespace UIRankText {

// The number is followed directly by the localised suffix, with no space added here, so any
// spacing has to come from the text itself.
std::string Place(int nRank) { return std::to_string(nRank) + OrbaltDataManager::ToLocalize("$strKey_Rank_Ranking"); }

std::string FirstRewardCount(int nCount) {
  return std::to_string(nCount) + OrbaltDataManager::ToLocalize("$strKey_UI_Count");
}

// Needs no localisation, unlike the first reward's count: 5 gives "x 5".
std::string SecondRewardCount(int nCount) { return "x " + std::to_string(nCount); }

// An unknown item, or a data table that isn't available, gives an empty name, which callers pass
// on to SetSprite as it is.
std::string ItemIcon(int nItemIndex) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataItem* row = method ? method->GetItem(nItemIndex) : nullptr;
  return row ? row->m_strImageName : std::string();
}

// The kind's text is a format pattern that takes the level as its argument. A kind without texts
// gives an empty string.
std::string Value(int nRankType, int nLevel) {
  const KindTexts* texts = TextsOf(nRankType);
  return texts ? TextFormat::Format(OrbaltDataManager::ToLocalize(texts->value), nLevel) : std::string();
}

// Both ends of a bracket are inclusive: with brackets 1-1 and 2-10, place 10 falls in the second
// and place 11 gives null. If brackets overlap, the first in the list wins. The result points into
// the caller's vector, so it is valid only while that vector lives and isn't changed.
const CRankRewardInfo* BracketOf(const std::vector<CRankRewardInfo>& brackets, int nRank) {
  for (const CRankRewardInfo& b : brackets)
    if (b.rank_min <= nRank && nRank <= b.rank_max) return &b;
  return nullptr;
}

}  // namespace UIRankText

// ---- intro ----

void UIRank::SetLocalize() { UIMenuTemplates::LocalizeLabels(m_labelLocalize, kIntroLabels); }

// The kind's texts and the top reward are written from stored data, outside SetLocalize, so they
// are written again here. The reward belongs to it because its first count carries a localised
// suffix.
void UIRank::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  WriteKindTexts();
  WriteTopBracket();
}

void UIRank::SetInfo(const CharacterItemInfo* itemInfo, const std::vector<CRankRewardInfo>& listRewardInfo,
                     Rank_Type rankType) {
  m_preview.TakeTexture();
  // Brackets and kind are stored before the two Write calls, which read the members rather than
  // the arguments. The copy also serves the reward table later, when the caller's list may be
  // gone.
  m_listRewardInfo = listRewardInfo;
  m_eRankType = rankType;
  WriteKindTexts();
  WriteTopBracket();
  // ShowCharacter can return null, and then there is no model to play the crown pose on; the texts
  // are already written by that point.
  if (CharacterModelInfo* model = m_preview.ShowCharacter(itemInfo)) model->OnCrown();
}

void UIRank::WriteKindTexts() {
  const KindTexts* texts = TextsOf(m_eRankType);
  if (!texts) return;
  SetKey(m_labelTitle, texts->title);
  SetKey(m_labelRankName, texts->rankName);
  SetKey(m_labelRankOpen, texts->open);
  SetKey(m_labelDescription, texts->description);
  SetKey(m_labelSpeech, texts->speech);
}

// The top bracket is the first one; without any the reward is not shown.
void UIRank::WriteTopBracket() {
  // Switched both ways, so a later SetInfo with brackets shows the reward again after one with an
  // empty list hid it.
  PimTools::SetActive(m_objRankOneReward, !m_listRewardInfo.empty());
  if (m_listRewardInfo.empty()) return;
  const CRankRewardInfo& top = m_listRewardInfo.front();
  PimTools::SetLabelText(m_labelRankOneRewardCount1, UIRankText::FirstRewardCount(top.indexRewadItemCount1));
  PimTools::SetSprite(m_spriteRankOneRewrad, UIRankText::ItemIcon(top.indexRewadItem2), false);
  PimTools::SetLabelText(m_labelRankOneRewardCount2, UIRankText::SecondRewardCount(top.indexRewadItemCount2));
}

void UIRank::OnClickShowReward() { OpenRewardTable(m_listRewardInfo); }

// Opens the confirming question; nothing is sent until its OK is pressed. The handler holds a Ref
// and tests it, because the intro may be gone by the time the question is answered.
void UIRank::OnClickPlay() {
  PopUpManager* popups = PopUpManager::Instance();
  auto* ask = popups ? popups->OpenPopUpUI<UIRankPlayAsk>(UI_RANK_PLAY_ASK) : nullptr;
  if (!ask) return;
  engine::Ref<UIRank> self(this);
  ask->SetEvent([self] {
    if (self) self->OnRankPlay();
  });
  ask->SetInfo(m_eRankType);
}

// Sends the play request with the access token, or an empty one when there is no player state. The
// loading screen goes up only if the send reports true, and HideLoading is handed over with the
// request to take it down. The reply is ignored if the popup no longer exists.
void UIRank::OnRankPlay() {
  engine::Ref<UIRank> self(this);
  WebNetwork::DataEvent onSuccess = [self](const std::string& data) {
    if (self) self->OnRankPlaySuccess(data);
  };
  const PlayerGameInfo* state = PlayerGameInfo::Instance();
  if (WebNetwork::Instance()->OnSendRankPlay(state ? state->GetAccessToken() : std::string(), std::move(onSuccess),
                                             &PopUpManager::HideLoading))
    PopUpManager::ShowLoading();
}

void UIRank::OnRankPlaySuccess(const std::string& strData) {
  // The handler is copied before Close, because OnDestroy clears the member. Calling the copy last
  // also lets it open other screens once this one has been told to close.
  std::function<void(const std::string&)> start = OnRankPlayEvent;
  Close();
  if (start) start(strData);
}

// Close and CloseWindow are separate ways out, so each has to return the preview texture.
// OnDestroy releases it once more, which means ReleaseTexture must tolerate being called again
// after a normal close.
void UIRank::Close() {
  UIPopUp::Close();
  m_preview.ReleaseTexture();
}

void UIRank::CloseWindow() {
  UIPopUp::CloseWindow();
  m_preview.ReleaseTexture();
}

// Clearing the handler drops whatever it captured. The model is released only here, whereas the
// texture already goes when the popup closes.
void UIRank::OnDestroy() {
  OnRankPlayEvent = nullptr;
  m_preview.ReleaseTexture();
  m_preview.ReleaseModel();
  UIPopUp::OnDestroy();
}

// ---- board rows ----

void UIRankInfoListItem::SetInfo(const CRanking& rankInfo, int nRank, Rank_Type eRankType) {
  // The place comes from the row's position in the list, passed in as nRank and counted from 1;
  // the entry's own data isn't consulted for it.
  PimTools::SetLabelText(m_labelRank, UIRankText::Place(nRank));
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  // An id with no character row leaves the icon name empty, and the rest of the row is still
  // written.
  const auto* character = method ? method->GetItem<rtDataCharacter>(rankInfo.player_select_id) : nullptr;
  PimTools::SetSprite(m_spriteChar, character ? character->m_strMiniIconName : std::string(), false);
  PimTools::SetLabelText(m_labelNickName, rankInfo.nickname);
  // The check keeps the label untouched for a kind without texts; Value alone would return an
  // empty string and blank it.
  if (TextsOf(eRankType)) PimTools::SetLabelText(m_labelValue, UIRankText::Value(eRankType, rankInfo.level));
}

void UIRankInfoList::Init() {
  UIListBase::Init();
  // The cast gives null when the scroll view is of another class. Init has to run before SetInfo,
  // which passes this pointer on when it sets the scroll bounds.
  m_ScrollViewOptimize = dynamic_cast<UIScrollViewOptimize*>(m_ScrollView);
}

void UIRankInfoList::SetInfo(const std::vector<CRanking>& listRank, Rank_Type eRankType) {
  // List and kind are stored first because UpdateDragList fills the rows from the members. They
  // are a copy, since rows are filled again later while scrolling or after a language change.
  m_listRankInfo = listRank;
  m_eRankType = eRankType;
  UpdateDragList(0);
  // The bounds are given one more than the number of entries: 100 entries pass 101, and an empty
  // list passes 1.
  SetScrollViewBounds(m_ScrollViewOptimize, static_cast<int>(m_listRankInfo.size()) + 1, 0);
  InitScrollView();
  // Puts the list back at its origin, so a refill doesn't keep the offset of an earlier scroll.
  transform().SetLocalPosition(engine::Vector3::zero());
}

// Fills the rows starting from the given entry. The index handed to the callback is the entry's
// position in the data, not the row's number on screen, so entry 0 shows place 1 and entry 41
// shows place 42 whichever row object carries it.
void UIRankInfoList::UpdateDragList(int nStartIndex) {
  FillRows<UIRankInfoListItem>(nStartIndex, static_cast<int>(m_listRankInfo.size()),
                               [this](UIRankInfoListItem* row, int i) {
                                 row->SetInfo(m_listRankInfo[static_cast<size_t>(i)], i + 1, m_eRankType);
                               });
}

// ---- board ----

void UIRankInfo::Awake() {
  UIPopUp::Awake();
  // The countdown ends at the next UTC midnight: a board created at 22:30 UTC starts with 1 h 30
  // min left. The end is fixed here once, so a board still open after midnight stays on the ended
  // text instead of starting a new day.
  m_dateEndTime = engine::DateTime::UtcNow().Date().AddDays(1);
  if (m_UIRankInfoList) m_UIRankInfoList->Init();
}

void UIRankInfo::SetLocalize() { UIMenuTemplates::LocalizeLabels(m_labelLocalize, kBoardLabels); }

// The rows contain localised places and values, so the list is asked to update along with the
// kind's texts. The time label needs no call here, as Update rewrites it while the board is open.
void UIRankInfo::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  WriteKindTexts();
  if (m_UIRankInfoList) m_UIRankInfoList->UpdateDrag(true);
}

void UIRankInfo::SetInfo(const CharacterItemInfo* itemInfo, const CRanking* myRanking,
                         const std::vector<CRanking>& listRankInfo, const std::vector<CRankRewardInfo>& listRewardInfo,
                         Rank_Type eRankType) {
  m_preview.TakeTexture();
  m_eRankType = eRankType;
  // WriteOwnPlace looks up the player's bracket in this member, so it must be set before that
  // call.
  m_listRewardInfo = listRewardInfo;
  WriteKindTexts();
  if (CharacterModelInfo* model = m_preview.ShowCharacter(itemInfo)) model->OnIdle();
  if (m_UIRankInfoList) m_UIRankInfoList->SetInfo(listRankInfo, eRankType);
  WriteOwnPlace(myRanking, listRankInfo);
  // Writes the time at once, since Update does so only when the popup counts as opened.
  RefreshRemainTime();
}

void UIRankInfo::WriteKindTexts() {
  const KindTexts* texts = TextsOf(m_eRankType);
  if (!texts) return;
  SetKey(m_labelTitleName, texts->boardTitle);
  SetKey(m_labelRankTypeName, texts->boardKind);
  SetKey(m_labelRankName, texts->boardList);
}

// The first entry equal to the player's own in name, character and level is the player's place.
void UIRankInfo::WriteOwnPlace(const CRanking* myRanking, const std::vector<CRanking>& listRankInfo) {
  if (!myRanking) return;
  // The reply's entries are compared by name, character and level because no id is used here. If
  // two entries agree in all three, the higher placed one is taken as the player's.
  auto own = std::find_if(listRankInfo.begin(), listRankInfo.end(), [myRanking](const CRanking& r) {
    return r.nickname == myRanking->nickname && r.player_select_id == myRanking->player_select_id &&
           r.level == myRanking->level;
  });
  // When the player isn't in the list, the place, level and reward labels are left as they were.
  if (own == listRankInfo.end()) return;
  // The distance from the start counts from 0 and places from 1: a match at index 4 is place 5,
  // which then selects a bracket such as 2-10.
  const int place = static_cast<int>(own - listRankInfo.begin()) + 1;
  PimTools::SetLabelText(m_labelRankLevel, own->level);
  PimTools::SetLabelText(m_labelRank, UIRankText::Place(place));
  const CRankRewardInfo* bracket = UIRankText::BracketOf(m_listRewardInfo, place);
  // A place outside all brackets still shows its level and place; only the reward labels are
  // skipped.
  if (!bracket) return;
  PimTools::SetLabelText(m_labelRewardItemCount_1, UIRankText::FirstRewardCount(bracket->indexRewadItemCount1));
  PimTools::SetSprite(m_spriteRewardItemCount_2, UIRankText::ItemIcon(bracket->indexRewadItem2), false);
  PimTools::SetLabelText(m_labelRewardItemCount_2, UIRankText::SecondRewardCount(bracket->indexRewadItemCount2));
}

void UIRankInfo::Update() {
  if (IsOpened()) RefreshRemainTime();
}

void UIRankInfo::RefreshRemainTime() {
  // Both times are UTC, so the device's time zone doesn't shift the countdown.
  const int64_t ticks = m_dateEndTime.Ticks() - engine::DateTime::UtcNow().Ticks();
  if (ticks > 0) {
    // Integer division drops the part below a millisecond. In the last fraction the label
    // therefore shows a zero remainder, and the ended text follows once the ticks reach 0.
    const auto span = std::chrono::milliseconds(ticks / engine::DateTime::TicksPerMillisecond);
    PimTools::SetLabelText(m_labelRankState,
                           OrbaltDataManager::ToLocalize("$strKey_Rank_RemainTime") +
                               TremicFunction::FormatRemainTime(span, false, true, true, true, false, false, false,
                                                                false, true, true, true, false));
    return;
  }
  // For a kind without texts the label keeps the last remaining time written.
  if (const KindTexts* texts = TextsOf(m_eRankType)) SetKey(m_labelRankState, texts->ended);
}

void UIRankInfo::OnClickReward() { OpenRewardTable(m_listRewardInfo); }

void UIRankInfo::Close() {
  UIPopUp::Close();
  m_preview.ReleaseTexture();
}

void UIRankInfo::CloseWindow() {
  UIPopUp::CloseWindow();
  m_preview.ReleaseTexture();
}

// Covers a board destroyed without being closed, and releases the model, which closing leaves in
// place. Both happen before the base class tears down.
void UIRankInfo::OnDestroy() {
  m_preview.ReleaseTexture();
  m_preview.ReleaseModel();
  UIPopUp::OnDestroy();
}

// ---- invitation and question ----

void UIRankAsk::SetLocalize() { UIMenuTemplates::LocalizeLabels(m_labelLocalize, kAskLabels); }

void UIRankAsk::SetInfo(Rank_Type eType, std::function<void()> rankOKEvent) {
  m_eRankType = eType;
  // The handler is stored even for a kind without texts, so OK still works when the two labels
  // aren't written.
  OnRankOKEvent = std::move(rankOKEvent);
  if (const KindTexts* texts = TextsOf(eType)) {
    SetKey(m_labelDescription, texts->askDescription);
    SetKey(m_labelAsk, texts->ask);
  }
}

void UIRankAsk::OnClickOK() {
  // Ignores a press before the popup has opened or while it is closing, so a double tap can't
  // answer twice.
  if (IsClosing() || !IsOpened()) return;
  // Moved out so that the handler can run only once per SetInfo. The member is then set to null
  // explicitly, because a moved-from std::function is not guaranteed to be empty. Closing before
  // the call lets the handler open the next popup.
  std::function<void()> ok = std::move(OnRankOKEvent);
  OnRankOKEvent = nullptr;
  Close();
  if (ok) ok();
}

void UIRankAsk::OnDestroy() {
  OnRankOKEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIRankPlayAsk::SetLocalize() { UIMenuTemplates::LocalizeLabels(m_labelLocalize, kAskLabels); }

void UIRankPlayAsk::SetInfo(Rank_Type eRankType) {
  m_eRankType = eRankType;
  if (const KindTexts* texts = TextsOf(eRankType)) SetKey(m_labelAsk, texts->playAsk);
}

void UIRankPlayAsk::OnClickOK() {
  if (IsClosing() || !IsOpened()) return;
  // Copied before Close for the same reason as on the intro: OnDestroy clears the member. The
  // guard above, not the copy, is what stops a second run.
  std::function<void()> play = OnRankPlayEvent;
  Close();
  if (play) play();
}

void UIRankPlayAsk::OnDestroy() {
  OnRankPlayEvent = nullptr;
  UIPopUp::OnDestroy();
}

// ---- templates ----

namespace {

constexpr const char* kBoardRowPath = "UI/Prefabs/UIRankInfoListItem";
constexpr int kBoardRowWidth = 560, kBoardRowHeight = 80;

// Builds the row that the board's list repeats. The labels are created empty of data here and
// filled by UIRankInfoListItem::SetInfo.
const engine::Template* BoardRow(engine::Resources& resources) {
  return UIMenuTemplates::RowTemplate(resources, kBoardRowPath, [](engine::GameObject& root) {
    auto* row = root.AddComponent<UIRankInfoListItem>();
    root.AddComponent<engine::DragScrollView>();
    row->m_labelRank = UIMenuTemplates::MakeLabelAt(&root, "Rank", -220, 0, 100, 40);
    row->m_spriteChar = UITemplateTools::MakeSprite(&root, "Char", {}, 60, 60);
    row->m_spriteChar->transform().SetLocalPosition({-130, 0, 0});
    row->m_labelNickName = UIMenuTemplates::MakeLabelAt(&root, "NickName", 20, 0, 220, 40);
    row->m_labelValue = UIMenuTemplates::MakeLabelAt(&root, "Value", 200, 0, 140, 40);
  });
}

// A reward line: the first reward's count, the second's icon and count.
void MakeRewardLine(engine::GameObject* parent, float y, engine::Label*& count1, engine::Sprite*& icon2,
                    engine::Label*& count2) {
  // The out parameters are references to the popup's own pointers, so the created widgets land
  // directly in its fields. Positions are relative to the parent: under the intro's reward object
  // at x 200, the three parts sit at 120, 240 and 320.
  count1 = UIMenuTemplates::MakeLabelAt(parent, "RewardCount1", -80, y, 120, 40);
  icon2 = UITemplateTools::MakeSprite(parent, "RewardIcon2", {}, 50, 50);
  icon2->transform().SetLocalPosition({40, y, 0});
  count2 = UIMenuTemplates::MakeLabelAt(parent, "RewardCount2", 120, y, 100, 40);
}

void RegisterIntro(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_RANK, "UIRank", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIRank>();
    engine::GameObject* c = UITemplateTools::MakeFrame(root, *popup, {.width = 1000, .height = 600}).content;
    popup->m_labelTitle = UIMenuTemplates::MakeLabelAt(c, "Title", 0, 260);
    popup->m_labelRankName = UIMenuTemplates::MakeLabelAt(c, "RankName", 200, 190);
    popup->m_labelRankOpen = UIMenuTemplates::MakeLabelAt(c, "RankOpen", 200, 130);
    popup->m_labelDescription = UIMenuTemplates::MakeLabelAt(c, "Description", 200, 50, 500, 100);
    popup->m_labelSpeech = UIMenuTemplates::MakeLabelAt(c, "Speech", -250, 180);
    // The reward line gets a parent of its own so that WriteTopBracket can hide count and icon
    // together with one switch.
    popup->m_objRankOneReward = UITemplateTools::MakeChild(c, "RankOneReward");
    popup->m_objRankOneReward->transform().SetLocalPosition({200, -60, 0});
    MakeRewardLine(popup->m_objRankOneReward, 0, popup->m_labelRankOneRewardCount1, popup->m_spriteRankOneRewrad,
                   popup->m_labelRankOneRewardCount2);
    UIMenuTemplates::MakeCharacterPreview(c, popup->m_preview, -250, -20);
    engine::Label* reward = nullptr;
    engine::Label* play = nullptr;
    // The button handlers keep a plain pointer to the popup, which is a component on the same root
    // the buttons are built under.
    popup->m_btnReward = UIMenuTemplates::MakeTextButton(c, "ShowReward", [popup] { popup->OnClickShowReward(); },
                                                         80, -220, &reward);
    popup->m_btnPlay = UIMenuTemplates::MakeTextButton(c, "Play", [popup] { popup->OnClickPlay(); }, 320, -220, &play);
    // Reward first, then play, matching kIntroLabels.
    popup->m_labelLocalize = {reward, play};
  });
}

void RegisterBoard(engine::Resources& resources) {
  // The row template is made before registering because the builder captures its pointer and uses
  // it later, whenever the popup is built. The template must therefore outlive this function.
  const engine::Template* row = BoardRow(resources);
  UIPopUpTemplate::Register(resources, UI_RANK_INFO, "UIRankInfo", [row](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIRankInfo>();
    engine::GameObject* c = UITemplateTools::MakeFrame(root, *popup, {.width = 1100, .height = 620}).content;
    popup->m_labelTitleName = UIMenuTemplates::MakeLabelAt(c, "TitleName", 0, 270);
    popup->m_labelRankTypeName = UIMenuTemplates::MakeLabelAt(c, "RankTypeName", -380, 60, 200, 40);
    popup->m_labelRankName = UIMenuTemplates::MakeLabelAt(c, "RankName", 220, 220);
    popup->m_labelRankState = UIMenuTemplates::MakeLabelAt(c, "RankState", 220, -270);
    popup->m_labelRankLevel = UIMenuTemplates::MakeLabelAt(c, "RankLevel", -200, 60, 150, 40);
    popup->m_labelRank = UIMenuTemplates::MakeLabelAt(c, "Rank", -200, 0, 150, 40);
    engine::GameObject* reward = UITemplateTools::MakeChild(c, "Reward");
    reward->transform().SetLocalPosition({-300, -80, 0});
    MakeRewardLine(reward, 0, popup->m_labelRewardItemCount_1, popup->m_spriteRewardItemCount_2,
                   popup->m_labelRewardItemCount_2);
    UIMenuTemplates::MakeCharacterPreview(c, popup->m_preview, -350, 180);
    const char* names[] = {"MyRank", "CurRankName", "RewardName"};
    const float ys[] = {120, 0, -40};
    // These three captions come first and the button's label is appended after them, which gives
    // the order of kBoardLabels.
    for (size_t i = 0; i < std::size(names); ++i)
      popup->m_labelLocalize.push_back(UIMenuTemplates::MakeLabelAt(c, names[i], -380, ys[i], 200, 40));
    engine::Label* show = nullptr;
    popup->m_btnReward =
        UIMenuTemplates::MakeTextButton(c, "ShowReward", [popup] { popup->OnClickReward(); }, -300, -200, &show);
    popup->m_labelLocalize.push_back(show);
    popup->m_UIRankInfoList = UIMenuTemplates::MakeVerticalList<UIRankInfoList>(
        c, "RankList", row,
        {.width = kBoardRowWidth, .height = 400, .rowWidth = kBoardRowWidth, .rowHeight = kBoardRowHeight, .x = 220,
         .y = 0});
  });
}

// Shared by both questions as a template, since it only needs the two classes to use the same
// field names. Pass null for description when the popup has no such label, as UIRankPlayAsk does.
template <class Ask>
void BuildAsk(engine::GameObject& root, Ask& popup, engine::Label** description) {
  engine::GameObject* c =
      UITemplateTools::MakeFrame(root, popup, {.width = 700, .height = 420, .exit = false}).content;
  engine::Label* ok = nullptr;
  engine::Label* cancel = nullptr;
  Ask* p = &popup;
  popup.m_btnOK = UIMenuTemplates::MakeTextButton(c, "OK", [p] { p->OnClickOK(); }, 130, -140, &ok);
  // Cancel only closes: the stored handler isn't called, and OnDestroy drops it.
  popup.m_btnCancle = UIMenuTemplates::MakeTextButton(c, "Cancle", [p] { p->Close(); }, -130, -140, &cancel);
  popup.m_labelLocalize = {ok, cancel};
  popup.m_labelAsk = UIMenuTemplates::MakeLabelAt(c, "Ask", 0, 0, 600, 50);
  if (description) *description = UIMenuTemplates::MakeLabelAt(c, "Description", 0, 100, 600, 100);
}

void RegisterAsks(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_RANK_ASK, "UIRankAsk", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIRankAsk>();
    BuildAsk(root, *popup, &popup->m_labelDescription);
  });
  UIPopUpTemplate::Register(resources, UI_RANK_PLAY_ASK, "UIRankPlayAsk", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIRankPlayAsk>();
    BuildAsk(root, *popup, nullptr);
  });
}

}  // namespace

// The one entry point for the ranking popups; it also registers the reward table and the result
// popup, so callers needn't do that separately.
void RegisterRankTemplates(engine::Resources& resources) {
  RegisterIntro(resources);
  RegisterBoard(resources);
  RegisterAsks(resources);
  RegisterRankRewardTemplates(resources);
}
