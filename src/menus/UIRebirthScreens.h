// The rebirth screens. The information (17) tells the rebirth count, the points a rebirth would give now
// and the table of rebirth rewards. After the server has accepted a rebirth the game mode's sequence opens
// the completion message (49), which closes by itself 2 s after its opening and hands the reply's reward
// record on, and later the result (50) with the points gained, which leads into the time-warp tutorial the
// first time and then runs its done callback.
//
// Both sequence screens hand their road on exactly once per opening, also when they are hidden without
// their closing step, and the result goes on when its tutorial cannot open: a rebirth always restarts the
// stage.
#pragma once

#include <functional>
#include <memory>

#include "battle/BonelEffect.h"
#include "engine/camera.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "net/NetworkReplies.h"
#include "player/GameData.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"

class CharacterItemInfo;
class rtDataRebirth;

class UIRebirthRewardListItem : public UIListItemBase {
 public:
  engine::Label* m_labelRebirthLevel = nullptr;
  engine::Label* m_labelRebrithReward = nullptr;

  // The rebirth's ordinal and level, then its reward item (if any) and its bonus points.
  void SetInfo(const rtDataRebirth* dataRebirth);
};

class UIRebirthRewardList : public UIListBase {
 public:
  // One row per rebirth row, in table order.
  void SetInfo();
};

class UIRebirthInfo : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::Transform* m_tranCharacter = nullptr;
  engine::Label* m_labelName = nullptr;
  engine::Camera* m_cameraModel = nullptr;
  engine::UITexture* m_texModel = nullptr;
  UIRebirthRewardList* m_UIRebirthRewardList = nullptr;
  engine::Label* m_labelRebirthCount = nullptr;
  engine::Label* m_labelGetAbleRebirthPointCount = nullptr;

  engine::GameObject* m_objCharacter = nullptr;  // the character's model, lent by the player-model pool

  UI_ID GetPopUIID() const override { return UI_REBIRTH_INFO; }
  void SetLocalize() override;
  void OnLanguageChange() override;
  // The base close, then the render texture given back.
  void Close() override;
  void CloseWindow() override;
  void OnDestroy() override;

  // The equipped character, the rebirth count, the player level (not read) and the current stage.
  void SetInfo(const CharacterItemInfo* itemInfo, int nRebirthCount, int nPlayerLevel, int nCurStage);
  // Points a rebirth at that count would give from that stage: the stage's points and the row's bonus.
  static double GetAbleRebirthPoint(int nRebirthCount, int nCurStage);

  static void RegisterTemplate(engine::Resources& resources);

 private:
  void SetModel(const CharacterItemInfo* itemInfo);
  void ReleaseTexture();
  void ReleaseModel();
  engine::RenderTexture* m_renderTexture = nullptr;
};

class UIRebirthCompleteMessageBox : public UIPopUp {
 public:
  using CloseEvent = std::function<void(std::shared_ptr<GDReceiveReawrdInfo>)>;
  static constexpr float kShowTime = 2.0f;

  BonelEffect* m_bonelEffect = nullptr;  // set by the template
  std::shared_ptr<GDReceiveReawrdInfo> m_RebirthRewardItemInfo;
  CloseEvent OnCloseEvent;

  UI_ID GetPopUIID() const override { return UI_REBIRTH_COMPLETE_MESSAGE_BOX; }
  void SetLocalize() override;
  void OpenAnimationComplete() override;
  void CloseAnimationComplete() override { GoOn(); }
  void CloseWindow() override;
  void OnDestroy() override;

  void SetEvent(CloseEvent closeEvent) { OnCloseEvent = std::move(closeEvent); }
  void SetInfo(std::shared_ptr<GDReceiveReawrdInfo> rebirthRewardItemInfo);

  static void RegisterTemplate(engine::Resources& resources);

 private:
  void GoOn();
  engine::Routine CloseLater();
};

class UIRebirthSuccess : public UIPopUp {
 public:
  engine::Label* m_labelRebirthPoint = nullptr;  // set by the template
  BonelEffect* m_bonelEffect = nullptr;
  engine::Button* m_btnOK = nullptr;
  double m_dRebirthPoint = 0;
  std::function<void()> OnRebirthDoneEvent;

  UI_ID GetPopUIID() const override { return UI_REBIRTH_SUCCESS; }
  void SetLocalize() override;
  void Open() override;
  void CloseAnimationComplete() override { GoOn(); }
  void CloseWindow() override;
  void OnDestroy() override;

  void SetEvent(std::function<void()> rebirhDoneEvent) { OnRebirthDoneEvent = std::move(rebirhDoneEvent); }
  void SetInfo(double dRebirthPoint);
  void OnClickOK() { Close(); }
  static void OnRebirthTutorialComplete(TutorialPhase ePhase);

  static void RegisterTemplate(engine::Resources& resources);

 private:
  // The done callback at once when the time-warp tutorial is done or cannot open, else when it closes.
  void GoOn();
  bool m_bGoneOn = false;  // this opening has handed its road on
};
