/*
 * Lets the player pick a stage level from a list, confirm it in a question and hand it to the
 * owner's callback. The level travels by callbacks: the list reports a tapped row to
 * UITimeWarp::OnTimeWarpAsk, which checks it and opens the question, and YES returns it to
 * OnStartTimeWarp, which calls the owner and closes the popup. No request is sent from here. The
 * waiting and result popups are not opened by this chain; the result counts down, closes itself
 * and then reports that it has closed. The builders at the end create the widgets and fill the
 * pointers and label lists that the methods use by index.
 */
#include "menus/UITimeWarpScreens.h"

#include <algorithm>
#include <string>

#include "battle/ModelInfo.h"
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "menus/UIMenuTemplates.h"
#include "player/GlobalFunction.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIPopUpTemplate.h"

namespace {

// A key's position is its label's index. RegisterTimeWarp makes one label per key, takes its
// height from `ys` at the same index and uses index 4 as the after-rebirth notice, so a new or
// moved key needs changes there too.
const char* const kTimeWarpLabels[] = {"$strKey_TimeWarp_Title", "$strKey_TimeWarp_Stage", "$strKey_TimeWarp_Speech",
                                       "$strKey_TimeWarp_Usable_Stage", "$strKey_TimeWarp_After_Rebirth"};
// Same order as the label list set in RegisterAsk: yes, no, question.
const char* const kAskLabels[] = {"$strKey_UI_YES", "$strKey_UI_NO", "$strKey_TimeWarp_Ask"};

// Goes from the level to its stage row and on to the linked theme. A level without a stage, or a
// stage without a theme, gives an empty name.
std::string ThemeIcon(int nLevel) {
  const rtDataStage* stage = GlobalFunction::GetStageData(nLevel);
  const rtDataThema* theme = stage ? stage->linkThema.GetData() : nullptr;
  return theme ? theme->m_strThemaIconName : std::string();
}

}  // namespace

// ---- level row ----

void UITimeWarpStageLevelListItem::SetInfo(int nLevel, bool bEnable) {
  m_nStageLevel = nLevel;
  PimTools::SetLabelText(m_labelLevel, nLevel);
  PimTools::SetSprite(m_spriteIcon, ThemeIcon(nLevel) + (bEnable ? "_Color" : "_Mono"), false);
}

// The frame follows the selection. UpdateDragList calls one of these two for each row it fills, so
// a reused row does not keep the frame of the level it showed before.
void UITimeWarpStageLevelListItem::SelectItem() {
  UIListItemBase::SelectItem();
  PimTools::SetActive(m_objSelect, true);
}

void UITimeWarpStageLevelListItem::NonSelectItem() {
  UIListItemBase::NonSelectItem();
  PimTools::SetActive(m_objSelect, false);
}

// ---- level list ----

int UITimeWarpStageLevelList::GetRowCount(int nUsableStageLevel) {
  // A negative level counts as 0 and gives no rows. A usable level of 25 gives 25 rows, and 100
  // gives the full 40.
  const int n = std::clamp(nUsableStageLevel, 0, kMaxRows);
  // The levels rise with the row; a last level past the usable one (rounding) is left out.
  int rows = 0;
  while (rows < n && GetRowLevel(nUsableStageLevel, rows) <= nUsableStageLevel) ++rows;
  return rows;
}

int UITimeWarpStageLevelList::GetRowLevel(int nUsableStageLevel, int k) {
  // From 40 up the levels are spread: for 100 the factor is 2.5, so rows 0, 1, 2 and 39 give 2.5,
  // 5, 7.5 and 100, cut to 2, 5, 7 and 100. Below 40 the factor stays 1, one level per row;
  // dividing there would give repeated levels and zeros, as 10 / 40 = 0.25 makes the first three
  // rows 0.
  const float f = nUsableStageLevel < kMaxRows ? 1.0f : static_cast<float>(nUsableStageLevel) / kMaxRows;
  const float level = f * static_cast<float>(k + 1);
  return static_cast<int>(level);
}

void UITimeWarpStageLevelList::Init() {
  UIListBase::Init();
  // The cast leaves null when the scroll view is of another kind.
  m_ScrollViewOptimize = dynamic_cast<UIScrollViewOptimize*>(m_ScrollView);
}

void UITimeWarpStageLevelList::SetInfo(int nUsableStageLevel, bool bEnable) {
  // The selection and the two settings are stored before UpdateDragList, which reads all three. No
  // row can match a selection of 0, because the factor in GetRowLevel is at least 1 and so the
  // first level is at least 1.
  m_nSelectStageLevel = 0;
  m_nUsableStageLevel = nUsableStageLevel;
  m_bEnable = bEnable;
  UpdateDragList(0);
  SetScrollViewBounds(m_ScrollViewOptimize, std::clamp(nUsableStageLevel, 0, kMaxRows), 0);
  InitScrollView();
  transform().SetLocalPosition(engine::Vector3::zero());
}

void UITimeWarpStageLevelList::UpdateDragList(int nStartIndex) {
  FillRows<UITimeWarpStageLevelListItem>(
      nStartIndex, GetRowCount(m_nUsableStageLevel), [this](UITimeWarpStageLevelListItem* row, int k) {
        // The level is worked out again from the row index by the same function that GetRowCount
        // uses, so the count and the contents agree. The selection is compared by level and not by
        // row object, which lets it survive scrolling.
        const int level = GetRowLevel(m_nUsableStageLevel, k);
        row->SetInfo(level, m_bEnable);
        if (level == m_nSelectStageLevel)
          row->SelectItem();
        else
          row->NonSelectItem();
      });
}

UIListItemBase* UITimeWarpStageLevelList::SelectItemByIndex(int nIndex) {
  // With warping not allowed the base is not even asked, so no row is marked and nothing is
  // reported.
  if (!m_bEnable) return nullptr;
  UIListItemBase* row = UIListBase::SelectItemByIndex(nIndex);
  if (!row) return nullptr;
  m_nSelectStageLevel = static_cast<UITimeWarpStageLevelListItem*>(row)->GetStageLevel();
  if (OnTimeWarpTutorialEvent) {
    // The copy keeps the callable alive during the call: the callback may lead to OnDestroy or
    // SetEvent, which replace the member while it would still be running.
    std::function<void(int)> select = OnTimeWarpTutorialEvent;
    select(m_nSelectStageLevel);
  }
  return row;
}

void UITimeWarpStageLevelList::OnDestroy() { OnTimeWarpTutorialEvent = nullptr; }

// ---- time-warp popup ----

void UITimeWarp::Awake() {
  // The list is built inside this popup's content, so the plain `this` in the callback is enough;
  // the question, a popup of its own, needs a Ref instead.
  UIPopUp::Awake();
  if (!m_UITimeWarpStageLevelList) return;
  m_UITimeWarpStageLevelList->Init();
  m_UITimeWarpStageLevelList->SetEvent([this](int nLevel) { OnTimeWarpAsk(nLevel); });
}

void UITimeWarp::SetLocalize() {
  UIMenuTemplates::LocalizeLabels(m_labelLocalize, kTimeWarpLabels);
}

// The count is formatted into the text and so cannot be part of the fixed labels. SetInfo calls
// this too, to write the number the first time.
void UITimeWarp::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  PimTools::SetLabelText(m_labelTimeWarpUsableStageLevel,
                         TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_TimeWarp_Stage_Count"),
                                            m_nUsableTimeWarpStageLevel));
}

void UITimeWarp::SetInfo(const CharacterItemInfo* itemInfo, int nUsableStageLevel, bool bEnable) {
  // The texture is taken before the character is shown in it. Each opening takes it here, and
  // Close, CloseWindow and OnDestroy give it back.
  m_preview.TakeTexture();
  // Must be stored before OnLanguageChange, which formats this value into the label.
  m_nUsableTimeWarpStageLevel = nUsableStageLevel;
  m_bEnableTimwWarp = bEnable;
  OnLanguageChange();
  if (m_UITimeWarpStageLevelList) m_UITimeWarpStageLevelList->SetInfo(nUsableStageLevel, bEnable);
  PimTools::SetActive(m_objAfterRebirth, !bEnable);
  // ShowCharacter may give no model; the popup then works without the idle animation.
  if (CharacterModelInfo* model = m_preview.ShowCharacter(itemInfo)) model->OnIdle();
}

// Both refusals end in a warning line and leave the popup open. GetRowCount already keeps higher
// levels out of the list, so the level test matters for a level that comes from elsewhere: with
// 100 usable, 100 passes and 101 is refused.
void UITimeWarp::OnTimeWarpAsk(int nSelectStageLevel) {
  if (!m_bEnableTimwWarp) {
    PopUpManager::OnLineMessage(
        OrbaltDataManager::ToLocalize("$strKey_NetworkError_Message_WNRS_TIMEWARP_USABLE_AFTER_REBIRTH"),
        MsbT_Warning, nullptr);
    return;
  }
  if (nSelectStageLevel > m_nUsableTimeWarpStageLevel) {
    PopUpManager::OnLineMessage(
        OrbaltDataManager::ToLocalize("$strKey_NetworkError_Message_WNRS_TIMEWARP_USABLE_STAGE_LEVEL_OVER"),
        MsbT_Warning, nullptr);
    return;
  }
  PopUpManager* popups = PopUpManager::Instance();
  auto* ask = popups ? popups->OpenPopUpUI<UITimeWarpAsk>(UI_TIMEWARP_ASK) : nullptr;
  if (!ask) return;
  // The question is a separate popup and may still be there when this one is destroyed. The Ref
  // then tests false and YES does nothing here.
  engine::Ref<UITimeWarp> self(this);
  ask->SetEvent([self](int nLevel) {
    if (self) self->OnStartTimeWarp(nLevel);
  });
  ask->SetInfo(nSelectStageLevel);
}

void UITimeWarp::OnStartTimeWarp(int nStageLevel) {
  // The owner is told first and the popup closes afterwards, also when no callback is set. The
  // local copy keeps the callable valid if the owner changes the event during the call.
  if (OnTimeWarpTutorialEvent) {
    std::function<void(int)> start = OnTimeWarpTutorialEvent;
    start(nStageLevel);
  }
  Close();
}

// The texture goes back after the base has closed. OnDestroy releases it again after an ordinary
// close, so ReleaseTexture has to accept repeated calls.
void UITimeWarp::Close() {
  UIPopUp::Close();
  m_preview.ReleaseTexture();
}

void UITimeWarp::CloseWindow() {
  UIPopUp::CloseWindow();
  m_preview.ReleaseTexture();
}

void UITimeWarp::OnDestroy() {
  // The texture and the model are released before the base is torn down. Closing gives back the
  // texture alone; the model is released here.
  OnTimeWarpTutorialEvent = nullptr;
  m_preview.ReleaseTexture();
  m_preview.ReleaseModel();
  UIPopUp::OnDestroy();
}

// ---- question ----

void UITimeWarpAsk::SetLocalize() { UIMenuTemplates::LocalizeLabels(m_labelLocalize, kAskLabels); }

void UITimeWarpAsk::SetInfo(int nLevel) {
  m_nTimeWarpLevel = nLevel;
  PimTools::SetLabelText(m_labelDescription,
                         TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Stage_Name"), nLevel));
}

void UITimeWarpAsk::OnClickTimeWarp() {
  // A tap during the opening or closing animation is ignored, so a quick second tap on YES cannot
  // start the warp twice.
  if (IsClosing() || !IsOpened()) return;
  // The callback comes first: it reaches OnStartTimeWarp, which closes the level popup, and then
  // the question closes itself. With no callback the question still closes.
  std::function<void(int)> warp = OnTimeWarpEvent;
  if (warp) warp(m_nTimeWarpLevel);
  Close();
}

void UITimeWarpAsk::OnDestroy() {
  OnTimeWarpEvent = nullptr;
  UIPopUp::OnDestroy();
}

// ---- waiting animation ----

void UITimeWarpLoading::Open() {
  UIPopUp::Open();
  // Track 0, looping. The name must exist in the set that RegisterLoading loads or adds.
  if (m_aniLoading) m_aniLoading->state().SetAnimation(0, kAnimation, true);
}

// ---- result ----

void UITimeWarpSuccess::SetLocalize() {
  if (!m_labelLocalize.empty())
    PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_TimeWarp_Done"));
}

void UITimeWarpSuccess::SetInfo(int nLevel) {
  m_nStageLevel = nLevel;
  PimTools::SetLabelText(m_labelDescription,
                         TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_TimeWarp_Enter_Stage"), nLevel));
  // Starts the countdown, or restarts it in full when SetInfo is called again. Until then Update
  // has nothing to do.
  m_fAutoCloseTime = kAutoCloseTime;
}

void UITimeWarpSuccess::Update() {
  // Closes on the step that reaches zero: from 2 with steps of 0.5, the fourth call. After that
  // this test ends the method early, so Close is not called again each frame.
  if (m_fAutoCloseTime <= 0) return;
  m_fAutoCloseTime -= engine().time().deltaTime();
  if (m_fAutoCloseTime <= 0 && IsOpened() && !IsClosing()) Close();
}

void UITimeWarpSuccess::CloseAnimationComplete() {
  m_fAutoCloseTime = 0;
  // The callback is taken out before it runs, so a second arrival, such as CloseWindow after the
  // closing animation, finds nothing to call. A moved-from std::function has no guaranteed state,
  // hence the explicit null.
  std::function<void()> done = std::move(OnCloseEvent);
  OnCloseEvent = nullptr;
  if (done) done();
}

void UITimeWarpSuccess::CloseWindow() {
  // Closed without its closing animation (every popup at once): the callback still runs, once.
  CloseAnimationComplete();
  UIPopUp::CloseWindow();
}

void UITimeWarpSuccess::OnDestroy() {
  // A popup destroyed without being closed drops its callback without running it.
  OnCloseEvent = nullptr;
  UIPopUp::OnDestroy();
}

// ---- templates ----

namespace {

constexpr const char* kLevelRowPath = "UI/Prefabs/UITimeWarpStageLevelListItem";
constexpr const char* kLoadingAnimation = "Animation/UI/TimeWarpLoading";
constexpr int kRowWidth = 560, kRowHeight = 90;

// The button sits on the row's root, so the whole row takes the tap. The select frame is as large
// as the row and is not switched off here; UpdateDragList sets it when it fills the row.
const engine::Template* LevelRow(engine::Resources& resources) {
  return UIMenuTemplates::RowTemplate(resources, kLevelRowPath, [](engine::GameObject& root) {
    auto* row = root.AddComponent<UITimeWarpStageLevelListItem>();
    auto* button = root.AddComponent<engine::Button>();
    button->onClick.push_back([row] { row->OnClick(); });
    root.AddComponent<engine::DragScrollView>();
    row->m_spriteIcon = UITemplateTools::MakeSprite(&root, "Icon", {}, 70, 70);
    row->m_spriteIcon->transform().SetLocalPosition({-200, 0, 0});
    row->m_labelLevel = UIMenuTemplates::MakeLabelAt(&root, "Level", 40, 0, 300, 50);
    row->m_objSelect = &UITemplateTools::MakeSprite(&root, "Select", "select_frame", kRowWidth, kRowHeight)->gameObject();
  });
}

void RegisterTimeWarp(engine::Resources& resources) {
  // Made before the popup is registered, because the popup's builder captures the pointer and
  // gives it to the list.
  const engine::Template* row = LevelRow(resources);
  UIPopUpTemplate::Register(resources, UI_TIMEWARP, "UITimeWarp", [row](engine::GameObject& root) {
    auto* popup = root.AddComponent<UITimeWarp>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *popup, {.width = 1100, .height = 620});
    engine::GameObject* c = frame.content;
    // Heights by label index. Label 1 stands at x = 250, above the list in the same column; the
    // others share the left column with the character preview.
    const float ys[] = {270, 190, -200, 130, 0};
    for (size_t i = 0; i < std::size(kTimeWarpLabels); ++i)
      popup->m_labelLocalize.push_back(UIMenuTemplates::MakeLabelAt(c, "Label" + std::to_string(i), i == 1 ? 250 : -300,
                                                                    ys[i], 400, 40));
    // The fifth fixed label doubles as the notice that SetInfo shows when warping is not allowed.
    popup->m_objAfterRebirth = &popup->m_labelLocalize[4]->gameObject();
    popup->m_labelTimeWarpUsableStageLevel = UIMenuTemplates::MakeLabelAt(c, "UsableStageLevel", -300, 90);
    UIMenuTemplates::MakeCharacterPreview(c, popup->m_preview, -300, -60);
    popup->m_UITimeWarpStageLevelList = UIMenuTemplates::MakeVerticalList<UITimeWarpStageLevelList>(
        c, "LevelList", row,
        {.width = kRowWidth, .height = 450, .rowWidth = kRowWidth, .rowHeight = kRowHeight, .x = 250, .y = -40});
  });
}

void RegisterAsk(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_TIMEWARP_ASK, "UITimeWarpAsk", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UITimeWarpAsk>();
    // The frame is built without an exit, so the player answers with one of the two buttons. NO
    // closes the question without calling back, which leaves the level list open below it.
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *popup, {.width = 700, .height = 400, .exit = false});
    engine::Label* yes = nullptr;
    engine::Label* no = nullptr;
    popup->m_btnYes = UIMenuTemplates::MakeTextButton(frame.content, "Yes", [popup] { popup->OnClickTimeWarp(); },
                                                      130, -120, &yes);
    UIMenuTemplates::MakeTextButton(frame.content, "No", [popup] { popup->Close(); }, -130, -120, &no);
    popup->m_labelLocalize = {yes, no, UIMenuTemplates::MakeLabelAt(frame.content, "Ask", 0, 20, 600, 50)};
    popup->m_labelDescription = UIMenuTemplates::MakeLabelAt(frame.content, "Description", 0, 100, 600, 50);
  });
}

void RegisterLoading(engine::Resources& resources) {
  // An animation set found under this path is kept. Otherwise one is added that holds just the
  // animation Open plays, so the skeleton has something to load.
  if (!resources.Load<engine::AnimationSet>(kLoadingAnimation))
    resources.AddAnimationSet(kLoadingAnimation, {{UITimeWarpLoading::kAnimation, 1.0f, {}}});
  UIPopUpTemplate::Register(resources, UI_TIMEWARP_LOADING, "UITimeWarpLoading", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UITimeWarpLoading>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *popup, {.background = false, .exit = false});
    popup->m_aniLoading = UITemplateTools::MakeSkeleton(frame.content, "Loading", kLoadingAnimation, 160, 160);
  });
}

void RegisterSuccess(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_TIMEWARP_SUCCESS, "UITimeWarpSuccess", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UITimeWarpSuccess>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *popup, {.width = 700, .height = 360, .exit = false});
    // The sole fixed label, read by SetLocalize at index 0; the description carries the level and
    // is written by SetInfo.
    popup->m_labelLocalize.push_back(UIMenuTemplates::MakeLabelAt(frame.content, "Done", 0, 80, 600, 60));
    popup->m_labelDescription = UIMenuTemplates::MakeLabelAt(frame.content, "Description", 0, -20, 600, 50);
  });
}

}  // namespace

void RegisterTimeWarpTemplates(engine::Resources& resources) {
  RegisterTimeWarp(resources);
  RegisterAsk(resources);
  RegisterLoading(resources);
  RegisterSuccess(resources);
}
