/*
 * Ties the option popups to the stored settings and to the owner's callbacks. Sound and steering
 * taps write through OptionManager, and a Set method then reads the value back to dress the
 * widgets, so the screen follows the store. A child menu is opened, given a callback with SetEvent
 * and then filled with SetInfo; its choice travels back through that callback to the popup that
 * opened it. A language change runs as a routine over several frames, and m_bLanguageChanging
 * keeps a second one from starting meanwhile.
 */
#include "menus/UIOption.h"

#include <exception>
#include <string>

#include "core/AudioManager.h"
#include "core/TextFormat.h"
#include "data/LanguageCode.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "net/SocialManager.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIScrollViewOptimize.h"

namespace {

// The fixed labels of the options, by position.
constexpr const char* kOptionLabelKeys[] = {
    "$strKey_Option_Title",          "$strKey_Option_SoundSetting", "$strKey_Option_Background",
    "$strKey_Option_Effect",         "$strKey_Option_ChangeLanguage", "$strKey_Option_Tutorial",
    "$strKey_Option_Tutorial",       "$strKey_Option_Push",         "$strKey_Option_Control"};
constexpr const char* kAskLabelKeys[] = {"$strKey_UI_YES", "$strKey_UI_NO", "$strKey_Option_Tutorial_Ask"};
// Phases double as row numbers from 0, so the row count is the last phase plus one.
constexpr int kTutorialRows = FTP_Timewarp + 1;

// Stops at the shorter of the two lists: a label past the last key keeps its text, and a spare key
// is ignored.
template <size_t N>
void LocalizeLabels(const std::vector<engine::Label*>& labels, const char* const (&keys)[N]) {
  for (size_t i = 0; i < labels.size() && i < N; ++i)
    PimTools::SetLabelText(labels[i], OrbaltDataManager::ToLocalize(keys[i]));
}

// The lit look of the chosen button and the dim look of the other.
void ShowPair(engine::GameObject* onOn, engine::GameObject* onOff, engine::GameObject* offOn,
              engine::GameObject* offOff, bool on) {
  // With on true, the On button shows its lit look (onOn) and the Off button its dim one (offOff);
  // with on false the other two show.
  PimTools::SetActive(onOn, on);
  PimTools::SetActive(onOff, !on);
  PimTools::SetActive(offOn, !on);
  PimTools::SetActive(offOff, on);
}

// The phase counts from 0 but the player reads numbers from 1: phase 2 is formatted as 3.
std::string TutorialTitle(TutorialPhase ePhase) {
  return TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Tutorial_Title"), static_cast<int>(ePhase) + 1);
}

// Closes the waiting screen however the language routine ends (also when it is stopped).
struct LoadingShown {
  bool& changing;
  engine::Ref<PopUpManager> manager;
  explicit LoadingShown(bool& flag) : changing(flag), manager(PopUpManager::Instance()) {
    changing = true;
    if (manager) manager->OpenPopUpUI(UI_LOADING);
  }
  ~LoadingShown() {
    changing = false;
    if (manager) manager->ClosePopUpUI(UI_LOADING);
  }
  // A copy would clear the flag and close the waiting screen a second time, perhaps while the
  // routine is still running.
  LoadingShown(const LoadingShown&) = delete;
  LoadingShown& operator=(const LoadingShown&) = delete;
};

}  // namespace

// ---- UIOption ----

void UIOption::Awake() {
  UIPopUp::Awake();
  if (m_UIBGMSoundVolumeSliderBar)
    m_UIBGMSoundVolumeSliderBar->SetEvent([this](float v) { OnBGMSoundVolume(v); },
                                          [this](float v) { OnBGMSoundVolumeDone(v); });
  if (m_UIEffectSoundVolumeSliderBar)
    m_UIEffectSoundVolumeSliderBar->SetEvent([this](float v) { OnEffectSoundVolume(v); },
                                             [this](float v) { OnEffectSoundVolumeDone(v); });
}

void UIOption::SetLocalize() { LocalizeLabels(m_labelLocalize, kOptionLabelKeys); }

// The language, sign-in and steering labels depend on state, so they are not in the fixed key
// table and must be worked out again here.
void UIOption::OnLanguageChange() {
  SetLocalize();
  SetLogin();
  SetLanguage();
  SetPad();
}

void UIOption::OnDestroy() {
  OnChangeLanguageEvent = nullptr;
  OnChangePadEvent = nullptr;
  OnLogOutEvent = nullptr;
  OnSelectTutorialEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIOption::SetEvent(ChangeLanguageEvent changeLanguageEvent, ChangePadEvent vrPadType, LogOutEvent logoutEvent,
                        SelectTutorialEvent slectTutorialEvent) {
  OnChangeLanguageEvent = std::move(changeLanguageEvent);
  OnChangePadEvent = std::move(vrPadType);
  OnLogOutEvent = std::move(logoutEvent);
  OnSelectTutorialEvent = std::move(slectTutorialEvent);
}

void UIOption::SetInfo() {
  SetSoundPlaySetting();
  SetBGMSoundVolume();
  SetEffectSoundVolume();
  SetLanguage();
  SetLogin();
  SetPush();
  SetPad();
}

void UIOption::SetSoundPlaySetting() {
  ShowPair(m_objSoundPlayOnOn, m_objSoundPlayOnOff, m_objSoundPlayOffOn, m_objSoundPlayOffOff,
           OptionManager::GetSoundPlay());
}

void UIOption::SetBGMSoundVolume() {
  m_fBGMSoundVolumeValue = OptionManager::GetBGMSoundVolume();
  if (m_UIBGMSoundVolumeSliderBar) m_UIBGMSoundVolumeSliderBar->SetInfo(m_fBGMSoundVolumeValue);
}

void UIOption::SetEffectSoundVolume() {
  m_fEffectSoundVolumeValue = OptionManager::GetEffectSoundVolume();
  if (m_UIEffectSoundVolumeSliderBar) m_UIEffectSoundVolumeSliderBar->SetInfo(m_fEffectSoundVolumeValue);
}

// The index of the current table links three lists: LanguageCode's tables, its name keys and the
// sprites in m_arrayLanguageBtnImg. A match at index 1 takes the second name and "btn_b_50", so a
// language added to LanguageCode needs a sprite at the same index. If no table matches, label and
// sprite stay as they were.
void UIOption::SetLanguage() {
  const rtDataEnum::TABLE current = LanguageCode::GetToTable();
  for (size_t i = 0; i < std::size(LanguageCode::m_arrayLanguage); ++i) {
    if (LanguageCode::m_arrayLanguage[i] != current) continue;
    PimTools::SetLabelText(m_labelLanguage, OrbaltDataManager::ToLocalize(LanguageCode::m_arrayStringLanguage[i]));
    if (m_spriteLanguage) m_spriteLanguage->spriteName = m_arrayLanguageBtnImg[i];
  }
}

void UIOption::SetLogin() {
  SocialManager* social = SocialManager::Instance();
  // With no SocialManager the player counts as signed out, so the button offers the login.
  const bool signedIn = social && social->IsSocialAuthenticated();
  PimTools::SetLabelText(m_labelLogInOut,
                         OrbaltDataManager::ToLocalize(signedIn ? "$strKey_Option_LogOut" : "$strKey_Option_LogIn"));
}

void UIOption::SetPush() { ShowPair(m_objPushOnOn, m_objPushOnOff, m_objPushOffOn, m_objPushOffOff, true); }

void UIOption::SetPad() {
  const bool pad = OptionManager::GetPadType() != VRT_Stick;
  PimTools::SetLabelText(m_labelController,
                         OrbaltDataManager::ToLocalize(pad ? "$strKey_Option_Direction" : "$strKey_Option_JoyStick"));
}

void UIOption::OnClickSoundPlayOn() {
  // Stored first: SetSoundPlaySetting reads the value back, so the other order would draw the old
  // state.
  OptionManager::SetSoundPlay(true);
  SetSoundPlaySetting();
}

void UIOption::OnClickSoundPlayOff() {
  OptionManager::SetSoundPlay(false);
  SetSoundPlaySetting();
}

void UIOption::OnBGMSoundVolume(float fValue) {
  if (AudioManager* sound = AudioManager::Instance()) sound->SetBGMVolumeRate(fValue);
}

void UIOption::OnBGMSoundVolumeDone(float fValue) { OptionManager::SetBGMSoundVolume(fValue); }

void UIOption::OnEffectSoundVolume(float fValue) {
  if (AudioManager* sound = AudioManager::Instance()) sound->SetEffectVolumeRate(fValue);
}

void UIOption::OnEffectSoundVolumeDone(float fValue) { OptionManager::SetEffectSoundVolume(fValue); }

void UIOption::OnClickChangeLanguage() {
  PopUpManager* manager = PopUpManager::Instance();
  auto* menu = manager ? manager->OpenPopUpUI<UIOptionLanguageMenu>(UI_OPTION_LANGUAGE_MENU) : nullptr;
  if (!menu) return;
  menu->SetEvent([this](const std::string& language) { OnLangurageChangeStart(language); });
  menu->SetInfo(LanguageCode::Get());
}

void UIOption::OnLangurageChangeStart(const std::string& language) {
  const rtDataEnum::TABLE table = LanguageCode::CodeToTable(language);
  // The flag stops a second routine, whose guard would otherwise close the waiting screen while
  // the first still needs it.
  if (table == OrbaltDataManager::GetLanguage() || m_bLanguageChanging) return;
  StartCoroutine(StartLangurageChange(table));
}

engine::Routine UIOption::StartLangurageChange(rtDataEnum::TABLE languageTable) {
  // Lives in the routine's frame, so the flag and the waiting screen last across both waits and
  // are undone on return or when the frame is destroyed.
  LoadingShown loading(m_bLanguageChanging);
  try {
    OrbaltDataManager::LoadLanguageData(languageTable);
  } catch (const std::exception& error) {
    // The language stays as it was; the screens are re-labelled all the same.
    engine::LogError(std::string("UIOption: the language could not be loaded: ") + error.what());
  }
  SetLanguage();
  if (OnChangeLanguageEvent) OnChangeLanguageEvent();
  if (PopUpManager* manager = PopUpManager::Instance()) co_await manager->LanguageChange();
  // One more frame passes before the guard closes the waiting screen, so it still covers the frame
  // in which the last popup was re-labelled.
  co_await engine::NextFrame();
}

void UIOption::OnClickTutorial() {
  PopUpManager* manager = PopUpManager::Instance();
  auto* menu = manager ? manager->OpenPopUpUI<UIOptionTutorialMenu>(UI_OPTION_TUTORIAL_MENU) : nullptr;
  if (!menu) return;
  menu->SetEvent([this](TutorialPhase phase) { OnTutorialStart(phase); });
  menu->SetInfo();
}

// Last stop of a choice that went from the tapped row to the list, the tutorial menu, the question
// and back through the menu. The event is read after Close(), so Close() has to leave this object
// alive.
void UIOption::OnTutorialStart(TutorialPhase ePhase) {
  Close();
  if (OnSelectTutorialEvent) OnSelectTutorialEvent(ePhase);
}

void UIOption::OnClickPushOn() { SetPush(); }
void UIOption::OnClickPushOff() { SetPush(); }

void UIOption::OnClickPad() {
  PopUpManager* manager = PopUpManager::Instance();
  auto* menu = manager ? manager->OpenPopUpUI<UIOptionPadMenu>(UI_OPTION_PAD_MENU) : nullptr;
  if (!menu) return;
  menu->SetEvent([this](VRType type) { OnChangePad(type); });
  menu->SetInfo(static_cast<VRType>(OptionManager::GetPadType()));
}

// The order matters: SetPad reads the stored type, and the owner is called last, when both the
// store and the label hold the new one.
void UIOption::OnChangePad(VRType eType) {
  OptionManager::SetPadType(eType);
  SetPad();
  if (OnChangePadEvent) OnChangePadEvent(eType);
}

void UIOption::OnClickLogInOut() {
  SocialManager* social = SocialManager::Instance();
  if (!social) return;
  if (!social->IsSocialAuthenticated()) {
    // The answer may arrive after the popup has gone, so the callback holds a Ref and tests it
    // before use.
    social->SocialLogin(
        [self = engine::Ref<UIOption>(this)] {
          if (self) self->OnSocialLoginSuccess();
        },
        nullptr);
    return;
  }
  social->SocialLogOut();
  if (OnLogOutEvent) OnLogOutEvent();
}

void UIOption::OnSocialLoginSuccess() { SetLogin(); }

// ---- Language and steering menus ----

void UIOptionLanguageMenu::Awake() {
  UIPopUp::Awake();
  for (LanguageButton& button : m_LanguageButton) button.Init();
}

void UIOptionLanguageMenu::OnDestroy() {
  OnChangeLanguageEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIOptionLanguageMenu::SetEvent(std::function<void(const std::string&)> changeLanguageEvent) {
  OnChangeLanguageEvent = std::move(changeLanguageEvent);
}

void UIOptionLanguageMenu::SetInfo(const std::string& eLanguageCode) {
  for (LanguageButton& button : m_LanguageButton) button.SetInfo(eLanguageCode);
}

void UIOptionLanguageMenu::OnChangeLanguage(const std::string& selectLanguage) {
  // A tap while the menu is already closing is dropped, so a quick double tap does not report
  // twice.
  if (IsClosing()) return;
  if (OnChangeLanguageEvent) {
    // Called through a copy, so that the function being run survives if the callback leads to the
    // member being cleared or replaced, as OnDestroy and SetEvent do.
    auto changed = OnChangeLanguageEvent;
    changed(selectLanguage);
  }
  Close();
}

void UIOptionPadMenu::Awake() {
  UIPopUp::Awake();
  for (PadButton& button : m_PadButton) button.Init();
}

void UIOptionPadMenu::OnDestroy() {
  OnChangePadTypeEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIOptionPadMenu::SetEvent(std::function<void(VRType)> changePadEvent) {
  OnChangePadTypeEvent = std::move(changePadEvent);
}

void UIOptionPadMenu::SetInfo(VRType ePadType) {
  for (PadButton& button : m_PadButton) button.SetInfo(ePadType);
}

void UIOptionPadMenu::OnChangePadType(VRType ePadType) {
  if (IsClosing()) return;
  if (OnChangePadTypeEvent) {
    auto changed = OnChangePadTypeEvent;
    changed(ePadType);
  }
  Close();
}

// ---- Tutorial list ----

void UIOptionTutorialListItem::SetInfo(TutorialPhase ePhase) {
  m_eTutorialType = ePhase;
  SetLocalize();
}

// The key ends in the raw phase number, so phase 3 asks for "$strKey_Option_Tutorial_3"; unlike in
// the question's title, nothing is added to it.
void UIOptionTutorialListItem::SetLocalize() {
  PimTools::SetLabelText(m_labelTutorialName, OrbaltDataManager::ToLocalize(
                                                  "$strKey_Option_Tutorial_" + std::to_string(m_eTutorialType)));
}

void UIOptionTutorialListItem::SelectItem() {
  UIListItemBase::SelectItem();
  PimTools::SetActive(m_objSelect, true);
}

void UIOptionTutorialListItem::NonSelectItem() {
  UIListItemBase::NonSelectItem();
  PimTools::SetActive(m_objSelect, false);
}

void UIOptionTutorialList::Init() {
  m_ScrollViewOptimize = dynamic_cast<UIScrollViewOptimize*>(m_ScrollView);
  UIListBase::Init();
  m_bInited = true;
}

void UIOptionTutorialList::SetEvent(std::function<void(TutorialPhase)> selectTutorialEvent) {
  OnSelectTutorialEvent = std::move(selectTutorialEvent);
}

// Init must come first, as it sets m_ScrollViewOptimize for the bounds. Rows are laid from phase
// 0, while the bounds are given the full kTutorialRows, not just the rows created.
void UIOptionTutorialList::SetInfo() {
  if (!m_bInited) Init();
  CreateUIItem(0, 0, 0);
  SetScrollViewBounds(m_ScrollViewOptimize, kTutorialRows, 0);
  InitScrollView();
  transform().SetLocalPosition(engine::Vector3::zero());
}

// Fills a set of reused rows with the phases from nStartIndex on: with start 3, row 0 shows phase
// 3 and row 1 phase 4. The loop ends after FTP_Timewarp or after m_nShowFullCount rows, and a row
// is created only when GetItem has none for that index.
void UIOptionTutorialList::CreateUIItem(int nStartIndex, float fPosGab_X, float fPosGab_Y) {
  int used = 0;
  for (int i = 0; nStartIndex + i <= FTP_Timewarp && i < m_nShowFullCount; ++i) {
    UIListItemBase* row = GetItem(i);
    if (row) {
      PimTools::SetActive(row, true);
      RePosition(row, fPosGab_X, fPosGab_Y);
    } else {
      int nIndex = i;
      row = CreateItem({}, nIndex, fPosGab_X, fPosGab_Y);
      if (!row) break;
    }
    auto* item = static_cast<UIOptionTutorialListItem*>(row);
    const auto phase = static_cast<TutorialPhase>(nStartIndex + i);
    item->SetInfo(phase);
    // The choice is kept as a phase, not a row, because a row shows other phases as the list
    // scrolls. The starting -1 matches none.
    if (phase == m_nSelectTutorial)
      item->SelectItem();
    else
      item->NonSelectItem();
    used = i + 1;
  }
  // Near the end fewer phases may be left than rows: if 4 remain, used is 4 and rows with index 4
  // and up are hidden instead of showing old phases.
  for (UIListItemBase* row : m_listItem)
    if (row->m_Index >= used) PimTools::SetActive(row, false);
}

void UIOptionTutorialList::UpdateDragList(int nStartIndex) {
  // Rows run downwards, so the offset is negative: start 3 with rows 50 high gives -150.
  CreateUIItem(nStartIndex, 0, -static_cast<float>(nStartIndex * m_nItemHeight));
}

UIListItemBase* UIOptionTutorialList::SelectItemByIndex(int nIndex) {
  UIListItemBase* row = UIListBase::SelectItemByIndex(nIndex);
  auto* item = dynamic_cast<UIOptionTutorialListItem*>(row);
  if (!item) return row;
  // Recorded before the callback; CreateUIItem lights the right row from it after a scroll.
  m_nSelectTutorial = item->GetTutorialPhase();
  if (OnSelectTutorialEvent) OnSelectTutorialEvent(item->GetTutorialPhase());
  return row;
}

// ---- Tutorial menu and question ----

void UIOptionTutorialMenu::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  if (m_UIOptionTutorialList) m_UIOptionTutorialList->OnLanguageChange();
}

void UIOptionTutorialMenu::OnDestroy() {
  OnSelectTutorialEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIOptionTutorialMenu::SetEvent(std::function<void(TutorialPhase)> selectTutorialEvent) {
  OnSelectTutorialEvent = std::move(selectTutorialEvent);
  // The list's choice leads to the question, not straight to the stored callback, which waits for
  // YES.
  if (m_UIOptionTutorialList)
    m_UIOptionTutorialList->SetEvent([this](TutorialPhase phase) { OnTutorialStartAsk(phase); });
}

void UIOptionTutorialMenu::SetInfo() {
  if (m_UIOptionTutorialList) m_UIOptionTutorialList->SetInfo();
}

void UIOptionTutorialMenu::OnTutorialStartAsk(TutorialPhase ePhase) {
  PopUpManager* manager = PopUpManager::Instance();
  auto* ask = manager ? manager->OpenPopUpUI<UIOptionTutorialAsk>(UI_OPTION_TUTORIAL_ASK) : nullptr;
  if (!ask) return;
  // This menu stays open under the question, so NO, which just closes the question, returns to it.
  ask->SetEvent([this](TutorialPhase phase) { OnTutorialStart(phase); });
  ask->SetInfo(ePhase);
}

void UIOptionTutorialMenu::OnTutorialStart(TutorialPhase ePhase) {
  Close();
  if (OnSelectTutorialEvent) {
    auto selected = OnSelectTutorialEvent;
    selected(ePhase);
  }
}

void UIOptionTutorialAsk::SetLocalize() {
  LocalizeLabels(m_labelLocalize, kAskLabelKeys);
  PimTools::SetLabelText(m_labelDescription, TutorialTitle(m_eTutorialType));
}

void UIOptionTutorialAsk::OnDestroy() {
  OnSelectTutorialEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIOptionTutorialAsk::SetEvent(std::function<void(TutorialPhase)> selectTutorialEvent) {
  OnSelectTutorialEvent = std::move(selectTutorialEvent);
}

void UIOptionTutorialAsk::SetInfo(TutorialPhase eTutorial) {
  m_eTutorialType = eTutorial;
  PimTools::SetLabelText(m_labelDescription, TutorialTitle(eTutorial));
}

// YES unwinds from the inside: the callback closes the tutorial menu, then the options, then calls
// the owner, and the question closes itself once all that has returned.
void UIOptionTutorialAsk::OnClickOK() {
  if (IsClosing()) return;
  if (OnSelectTutorialEvent) {
    auto selected = OnSelectTutorialEvent;
    selected(m_eTutorialType);
  }
  Close();
}
