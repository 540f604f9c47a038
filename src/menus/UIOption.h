// The options (40) and their four child popups: the language menu (41), the tutorial list (42) with its
// question (43) and the steering menu (44). Sound, volumes and steering are stored per player through
// OptionManager and take effect at once; the language is the global "LanguageCode" preference, and a
// change re-labels the hub and then every created popup, one per frame, behind the waiting screen.
//
//   auto* option = PopUpManager::Instance()->OpenPopUpUI<UIOption>(UI_OPTION);
//   option->SetEvent(onLanguageChanged, onPadChanged, onLogOut, onTutorialChosen);
//   option->SetInfo();
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/rtDataEnum.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "player/GameData.h"
#include "player/OptionManager.h"
#include "ui/LanguageButton.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"
#include "ui/UISlideBar.h"

class UIOption : public UIPopUp {
 public:
  using ChangeLanguageEvent = std::function<void()>;
  using ChangePadEvent = std::function<void(VRType)>;
  using LogOutEvent = std::function<void()>;
  using SelectTutorialEvent = std::function<void(TutorialPhase)>;

  // ---- Set by the template ----
  engine::GameObject* m_objSoundPlayOnOn = nullptr;
  engine::GameObject* m_objSoundPlayOnOff = nullptr;
  engine::GameObject* m_objSoundPlayOffOn = nullptr;
  engine::GameObject* m_objSoundPlayOffOff = nullptr;
  engine::GameObject* m_objPushOnOn = nullptr;
  engine::GameObject* m_objPushOnOff = nullptr;
  engine::GameObject* m_objPushOffOn = nullptr;
  engine::GameObject* m_objPushOffOff = nullptr;
  UISlideBar* m_UIBGMSoundVolumeSliderBar = nullptr;
  UISlideBar* m_UIEffectSoundVolumeSliderBar = nullptr;
  engine::Button* m_btnLanguage = nullptr;
  engine::Sprite* m_spriteLanguage = nullptr;  // the language button's look
  engine::Label* m_labelLanguage = nullptr;
  engine::Label* m_labelLogInOut = nullptr;
  engine::Label* m_labelController = nullptr;

  float m_fBGMSoundVolumeValue = 1;
  float m_fEffectSoundVolumeValue = 1;
  // The language button's sprite for each language of LanguageCode's list.
  const std::array<std::string, 2> m_arrayLanguageBtnImg{"btn_gn_50", "btn_b_50"};

  ChangeLanguageEvent OnChangeLanguageEvent;
  ChangePadEvent OnChangePadEvent;
  LogOutEvent OnLogOutEvent;
  SelectTutorialEvent OnSelectTutorialEvent;

  UI_ID GetPopUIID() const override { return UI_OPTION; }
  // The base step, then the volume bars' callbacks.
  void Awake() override;
  void SetLocalize() override;
  // SetLocalize, then the sign-in label.
  void OnLanguageChange() override;
  void OnDestroy() override;

  void SetEvent(ChangeLanguageEvent changeLanguageEvent, ChangePadEvent vrPadType, LogOutEvent logoutEvent,
                SelectTutorialEvent slectTutorialEvent);
  // Sound, music volume, effect volume, language, sign-in, push, steering.
  void SetInfo();
  void SetSoundPlaySetting();
  void SetBGMSoundVolume();
  void SetEffectSoundVolume();
  void SetLanguage();
  void SetLogin();
  void SetPush();
  void SetPad();

  void OnClickSoundPlayOn();
  void OnClickSoundPlayOff();
  // While dragged: heard at once, not stored. On release: stored and applied.
  void OnBGMSoundVolume(float fValue);
  void OnBGMSoundVolumeDone(float fValue);
  void OnEffectSoundVolume(float fValue);
  void OnEffectSoundVolumeDone(float fValue);
  void OnClickChangeLanguage();
  // Nothing when the language is the one loaded; otherwise the change routine.
  void OnLangurageChangeStart(const std::string& language);
  void OnClickTutorial();
  void OnTutorialStart(TutorialPhase ePhase);
  void OnClickPushOn();
  void OnClickPushOff();
  void OnClickPad();
  void OnChangePad(VRType eType);
  void OnClickLogInOut();
  void OnSocialLoginSuccess();
  bool IsLanguageChanging() const { return m_bLanguageChanging; }


 private:
  engine::Routine StartLangurageChange(rtDataEnum::TABLE languageTable);
  bool m_bLanguageChanging = false;
};

class UIOptionLanguageMenu : public UIPopUp {
 public:
  std::vector<LanguageButton> m_LanguageButton;
  std::function<void(const std::string&)> OnChangeLanguageEvent;

  UI_ID GetPopUIID() const override { return UI_OPTION_LANGUAGE_MENU; }
  // The buttons' names are written once, at creation.
  void Awake() override;
  void SetLocalize() override {}
  void OnDestroy() override;
  void SetEvent(std::function<void(const std::string&)> changeLanguageEvent);
  void SetInfo(const std::string& eLanguageCode);
  // A language button's tap: the callback, then the menu closes.
  void OnChangeLanguage(const std::string& selectLanguage);
};

class UIOptionPadMenu : public UIPopUp {
 public:
  std::vector<PadButton> m_PadButton;
  std::function<void(VRType)> OnChangePadTypeEvent;

  UI_ID GetPopUIID() const override { return UI_OPTION_PAD_MENU; }
  void Awake() override;
  void SetLocalize() override {}
  void OnDestroy() override;
  void SetEvent(std::function<void(VRType)> changePadEvent);
  void SetInfo(VRType ePadType);
  void OnChangePadType(VRType ePadType);
};

class UIOptionTutorialListItem : public UIListItemBase {
 public:
  engine::Label* m_labelTutorialName = nullptr;
  engine::GameObject* m_objSelect = nullptr;
  TutorialPhase m_eTutorialType = FTP_BaseControl;

  void SetInfo(TutorialPhase ePhase);
  TutorialPhase GetTutorialPhase() const { return m_eTutorialType; }
  void SetLocalize() override;
  void SelectItem() override;
  void NonSelectItem() override;
};

class UIOptionTutorialList : public UIListBase {
 public:
  UIScrollViewOptimize* m_ScrollViewOptimize = nullptr;
  int m_nSelectTutorial = -1;  // the last chosen phase, kept while the scene lives
  std::function<void(TutorialPhase)> OnSelectTutorialEvent;

  void Init() override;
  void SetEvent(std::function<void(TutorialPhase)> selectTutorialEvent);
  void SetInfo();
  void CreateUIItem(int nStartIndex, float fPosGab_X, float fPosGab_Y);
  void UpdateDragList(int nStartIndex) override;
  // The row's tap: the selection moves to it and its phase is chosen.
  UIListItemBase* SelectItemByIndex(int nIndex) override;

 private:
  bool m_bInited = false;
};

class UIOptionTutorialMenu : public UIPopUp {
 public:
  UIOptionTutorialList* m_UIOptionTutorialList = nullptr;
  std::function<void(TutorialPhase)> OnSelectTutorialEvent;

  UI_ID GetPopUIID() const override { return UI_OPTION_TUTORIAL_MENU; }
  void SetLocalize() override {}
  void OnLanguageChange() override;
  void OnDestroy() override;
  void SetEvent(std::function<void(TutorialPhase)> selectTutorialEvent);
  void SetInfo();
  // A row chosen: the question (43) opens.
  void OnTutorialStartAsk(TutorialPhase ePhase);
  // The question's YES: this menu closes, then the callback.
  void OnTutorialStart(TutorialPhase ePhase);
};

class UIOptionTutorialAsk : public UIPopUp {
 public:
  engine::Label* m_labelDescription = nullptr;
  TutorialPhase m_eTutorialType = FTP_BaseControl;
  std::function<void(TutorialPhase)> OnSelectTutorialEvent;

  UI_ID GetPopUIID() const override { return UI_OPTION_TUTORIAL_ASK; }
  void SetLocalize() override;
  void OnDestroy() override;
  void SetEvent(std::function<void(TutorialPhase)> selectTutorialEvent);
  void SetInfo(TutorialPhase eTutorial);
  // YES: the callback with the phase, then the question closes.
  void OnClickOK();
};

// The templates of the options and their child popups (40 to 44).
void RegisterOptionTemplates(engine::Resources& resources);
