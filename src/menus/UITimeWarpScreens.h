// The time-warp screens: the level list (51) with the equipped character, the question (52), the waiting
// animation (53) that the game mode shows while the request runs and the sequence resets the stage, and the
// result (54) with the stage entered, which closes itself after 2 s and then calls its close callback.
//
//   auto* warp = PopUpManager::Instance()->OpenPopUpUI<UITimeWarp>(UI_TIMEWARP);
//   warp->SetEvent([mode](int nLevel) { mode->OnTimeWarpStart(nLevel); });
//   warp->SetInfo(equippedCharacter, nUsableStageLevel, bEnable);
//
// A player taps a level row (the row's own button), then YES on the question (m_btnYes).
#pragma once

#include <functional>

#include "engine/animation.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "menus/UICharacterPreview.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"

class CharacterItemInfo;

class UITimeWarpStageLevelListItem : public UIListItemBase {
 public:
  // ---- Set by the template ----
  engine::Sprite* m_spriteIcon = nullptr;
  engine::Label* m_labelLevel = nullptr;
  engine::GameObject* m_objSelect = nullptr;

  int m_nStageLevel = 0;

  // The level and the icon of its stage's theme, in colour when warping is allowed.
  void SetInfo(int nLevel, bool bEnable);
  int GetStageLevel() const { return m_nStageLevel; }
  void SelectItem() override;
  void NonSelectItem() override;
};

class UITimeWarpStageLevelList : public UIListBase {
 public:
  static constexpr int kMaxRows = 40;

  UIScrollViewOptimize* m_ScrollViewOptimize = nullptr;
  int m_nSelectStageLevel = 0;  // 0: none
  int m_nUsableStageLevel = 0;
  bool m_bEnable = false;
  std::function<void(int)> OnTimeWarpTutorialEvent;  // the selection, with the row's level

  // Rows shown for a usable level: up to 40 levels spread evenly up to it.
  static int GetRowCount(int nUsableStageLevel);
  // The level of row k (from 0), worked out in single precision.
  static int GetRowLevel(int nUsableStageLevel, int k);

  void Init() override;
  void SetEvent(std::function<void(int)> selectTimeWarpEvent) { OnTimeWarpTutorialEvent = std::move(selectTimeWarpEvent); }
  // Clears the selection and builds the rows from the first.
  void SetInfo(int nUsableStageLevel, bool bEnable);
  void UpdateDragList(int nStartIndex) override;
  // Nothing while warping is not allowed; else the row's level becomes the selection and is reported.
  UIListItemBase* SelectItemByIndex(int nIndex) override;
  void OnDestroy() override;
};

class UITimeWarp : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::Label* m_labelTimeWarpUsableStageLevel = nullptr;
  UITimeWarpStageLevelList* m_UITimeWarpStageLevelList = nullptr;
  engine::GameObject* m_objAfterRebirth = nullptr;
  UICharacterPreview m_preview;  // m_tranCharacter, m_cameraModel, m_texModel, m_objCharacter

  int m_nUsableTimeWarpStageLevel = 0;
  bool m_bEnableTimwWarp = false;
  std::function<void(int)> OnTimeWarpTutorialEvent;  // the warp start

  UI_ID GetPopUIID() const override { return UI_TIMEWARP; }
  void Awake() override;
  void SetLocalize() override;
  void OnLanguageChange() override;
  // The base close, then the render texture goes back.
  void Close() override;
  void CloseWindow() override;
  void OnDestroy() override;

  void SetEvent(std::function<void(int)> selectTimeWarpEvent) { OnTimeWarpTutorialEvent = std::move(selectTimeWarpEvent); }
  void SetInfo(const CharacterItemInfo* itemInfo, int nUsableStageLevel, bool bEnable);
  // The list's selection: a warning line, or the question for that level.
  void OnTimeWarpAsk(int nSelectStageLevel);
  // The question's YES: the warp start, then the popup closes.
  void OnStartTimeWarp(int nStageLevel);
};

class UITimeWarpAsk : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::Label* m_labelDescription = nullptr;
  engine::Button* m_btnYes = nullptr;

  int m_nTimeWarpLevel = 0;
  std::function<void(int)> OnTimeWarpEvent;

  UI_ID GetPopUIID() const override { return UI_TIMEWARP_ASK; }
  void SetLocalize() override;
  void OnDestroy() override;
  void SetEvent(std::function<void(int)> timewarpEvent) { OnTimeWarpEvent = std::move(timewarpEvent); }
  void SetInfo(int nLevel);
  // YES: the callback with the level, then the question closes.
  void OnClickTimeWarp();
};

class UITimeWarpLoading : public UIPopUp {
 public:
  static constexpr const char* kAnimation = "animation";

  engine::SkeletonAnimation* m_aniLoading = nullptr;  // set by the template

  UI_ID GetPopUIID() const override { return UI_TIMEWARP_LOADING; }
  void SetLocalize() override {}
  // Opens at once and loops its animation.
  void Open() override;
};

class UITimeWarpSuccess : public UIPopUp {
 public:
  static constexpr float kAutoCloseTime = 2;

  engine::Label* m_labelDescription = nullptr;  // set by the template

  int m_nStageLevel = 0;
  float m_fAutoCloseTime = 0;  // game seconds; 0 or below: no countdown
  std::function<void()> OnCloseEvent;

  UI_ID GetPopUIID() const override { return UI_TIMEWARP_SUCCESS; }
  void SetLocalize() override;
  void SetEvent(std::function<void()> closeEvent) { OnCloseEvent = std::move(closeEvent); }
  // The stage entered; the 2 s countdown starts.
  void SetInfo(int nLevel);
  void Update() override;
  // The close callback, once per opening, however the popup closes.
  void CloseAnimationComplete() override;
  void CloseWindow() override;
  void OnDestroy() override;
};

// The six templates: the four popups and the level row.
void RegisterTimeWarpTemplates(engine::Resources& resources);
