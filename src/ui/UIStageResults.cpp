/*
 * Runs the screens that end a stage: success, theme success, fail and clear reward. A success
 * screen takes its data in SetInfo, plays an intro, counts the goods up and then enables OK; a
 * click, the timer or the back key flies the goods and closes it. Its closing step may put a
 * tutorial in between, then reports either to the clear reward callback or to the OK callback. The
 * clear reward screen chains a message, the box and the reveal, and adds the item to the player.
 * Flags reset by SetInfo keep flights, grants and reports to one per showing.
 */
#include "ui/UIStageResults.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/BonelEffect.h"
#include "core/AudioManager.h"
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "menus/UIRewardWeaponComplete.h"
#include "player/PlayerGameInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIBoxOpenEffect.h"
#include "ui/UIFunction.h"
#include "ui/UILineMessage.h"
#include "ui/UITutorial.h"

namespace {
// Game seconds after which the success and fail screens press OK themselves.
constexpr float kAutoCloseTime = 10.0f;
constexpr float kCloseWait = 1.0f;
constexpr float kEffectWait = 0.2f;
constexpr float kVictoryWait = 0.1f;
// The start equals the banner's height in the template, so growth in height begins without a jump.
constexpr float kVictoryFrom = 104, kVictoryTo = 396, kVictoryTime = 0.2f;
constexpr float kFailCharWait = 2.5f;
constexpr float kRewardMessageTime = 1.0f;
constexpr float kBoxWait = 0.2f;
constexpr const char* kClearSound = "stage_clear";
constexpr const char* kOKKey = "$strKey_UI_OK";

// Game time drives the count-up and the automatic OK, so both follow the time scale; the victory
// banner grows on unscaled time instead.
float GameDelta() { return engine::CurrentEngine().time().deltaTime(); }

// Gives an empty name when the tables or the item's row are missing.
std::string ImageOf(int nItemIndex) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataItem* row = method ? method->GetItem(nItemIndex) : nullptr;
  return row ? row->m_strImageName : std::string();
}

void PlaySound(const char* name) {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(name, false, false);
}

// The gold group sits beside the gem group when there are gems, else alone in the middle.
void PlaceGoldGroup(engine::Transform* gold, bool bGems) {
  if (!gold) return;
  engine::Vector3 p = gold->localPosition();
  // Only x changes; the group keeps its height and depth.
  p.x = bGems ? kStageGoldWithGemsX : kStageGoldAloneX;
  gold->SetLocalPosition(p);
}

}  // namespace

// A goods flight of a screen: nothing for an amount of 0 or without a callback.
void FlyStageGoods(const RewardGoodsEffectEvent& flight, int nItemIndex, double dCount, engine::Camera* camera,
                   const engine::Transform* from) {
  // Written as !(dCount > 0), the test turns away negative amounts and NaN as well as 0. Without a
  // start transform the flight leaves from the origin.
  if (!flight || !(dCount > 0)) return;
  RewardGoodsEffectEvent fly = flight;
  fly(nItemIndex, dCount, camera, from ? from->position() : engine::Vector3{0, 0, 0});
}

// ---- stage success (5) ----

void UIStageSuccess::SetLocalize() {
  if (m_UIBtnOK)
    if (auto* label = m_UIBtnOK->gameObject().GetComponentInChildren<engine::Label>())
      PimTools::SetLabelText(label, OrbaltDataManager::ToLocalize(kOKKey));
}

void UIStageSuccess::OnDestroy() {
  OnRewardGoodsEffectEvent = nullptr;
  OnOKEvent = nullptr;
  OnStageClearReward = nullptr;
  UIPopUp::OnDestroy();
}

void UIStageSuccess::SetEvent(RewardGoodsEffectEvent rewardGoodsEffectEvent, OKEvent okEvent,
                              StageClearRewardEvent stageClearReward) {
  OnRewardGoodsEffectEvent = std::move(rewardGoodsEffectEvent);
  OnOKEvent = std::move(okEvent);
  OnStageClearReward = std::move(stageClearReward);
}

// Resets the whole run, so a popup shown again can fly its goods and take OK once more. Call it
// before the count-up ends: Present enables OK just once, and the EnableOK(false) here would
// otherwise leave the button and the timer without effect.
void UIStageSuccess::SetInfo(stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo,
                             const rtDataItem* dataStageClearRewardItem, const packetRecvStageClear& resultData) {
  m_rewardGoldInfo = rewardGoldInfo;
  m_rewardGemInfo = rewardGemInfo;
  m_dataStageClearRewardItem = dataStageClearRewardItem;
  m_StageClearResultData = resultData;
  SetCountLabels(0);
  PimTools::SetSprite(m_spriteRewardIcon, ImageOf(rewardGoldInfo.nItemIndex), false);
  PlaceGoldGroup(m_tranReward, rewardGemInfo.dItemCount > 0);
  EnableOK(false);
  m_bAutoClose = false;
  m_fAutoCloseTime = 0;
  m_bFlown = false;
}

// Hides what the intro will reveal. The gold icon is not switched off, so it is there before its
// amount.
void UIStageSuccess::Open() {
  UIPopUp::Open();
  if (m_effectSuccess) PimTools::SetActive(&m_effectSuccess->gameObject(), false);
  PimTools::SetActive(m_labelRewardCount, false);
  PimTools::SetActive(m_objGemReward, false);
}

void UIStageSuccess::OpenAnimationComplete() { StartCoroutine(Present()); }

// The steps run strictly in turn, so OK stays off until the full amounts are shown. UIThemeSuccess
// brings its own PresentIntro and shares the rest.
engine::Routine UIStageSuccess::Present() {
  co_await PresentIntro();
  co_await CountUp();
  EnableOK(true);
}

engine::Routine UIStageSuccess::PresentIntro() {
  PlaySound(kClearSound);
  ShowSuccessEffect();
  co_await engine::WaitForSeconds(kEffectWait);
  PimTools::SetActive(m_labelRewardCount, true);
  if (m_rewardGemInfo.dItemCount > 0) PimTools::SetActive(m_objGemReward, true);
}

void UIStageSuccess::ShowSuccessEffect() {
  if (!m_effectSuccess) return;
  PimTools::SetActive(&m_effectSuccess->gameObject(), true);
  m_effectSuccess->OnEffectAnimationPlay("Intro", false);
  // The effect player moves its object to the world layer; this one is drawn by the popup's camera.
  PimTools::ChangeLayers(&m_effectSuccess->gameObject(), "UI");
  m_effectSuccess->OnEffectAddAnimationPlay("Loop", false);
}

// t grows by the game frame time up to 1; OK comes on the frame after it has reached 1.
engine::Routine UIStageSuccess::CountUp() {
  float t = 0;
  do {
    // Capped so that the last step shows the exact amount: with an effect time of 1 s and frames
    // of 0.4 s, t is 0.4, 0.8 and then 1 instead of 1.2.
    t = std::min(t + GameDelta() / m_fGoldEffectTime, 1.0f);
    SetCountLabels(t);
    co_await engine::NextFrame();
  } while (t < 1);
}

// Fractions are cut off, so the count does not run ahead: 99 at t = 0.5 is 49.5 and shows as 49,
// and t = 1 gives the full 99.
void UIStageSuccess::SetCountLabels(double t) {
  PimTools::SetLabelText(m_labelRewardCount, UIFunction::GetMeasureString(std::trunc(m_rewardGoldInfo.dItemCount * t)));
  PimTools::SetLabelText(m_labelGemRewardCount, UIFunction::GetMeasureString(std::trunc(m_rewardGemInfo.dItemCount * t)));
}

void UIStageSuccess::EnableOK(bool bEnable) {
  // OnClickOk tests this flag, not the button, so the timer is held back too and the rule holds
  // without a button.
  m_bOKEnabled = bEnable;
  if (!m_UIBtnOK) return;
  m_UIBtnOK->SetIsEnabled(bEnable);
  PimTools::SetAlpha(&m_UIBtnOK->gameObject(), bEnable ? 1.0f : 0.5f);
}

void UIStageSuccess::Update() {
  if (!IsOpened() || IsClosing() || m_bAutoClose) return;
  m_fAutoCloseTime += GameDelta();
  // While OK is still off, OnClickOk does nothing and the time keeps growing, so the call repeats
  // each frame. If the count-up ended at 12 s, OK would be taken then rather than at 10 s.
  if (m_fAutoCloseTime >= kAutoCloseTime) OnClickOk();
}

void UIStageSuccess::OnClickOk() {
  if (!m_bOKEnabled || m_bAutoClose) return;
  TakeOK();
}

// Unlike a click, the back key does not wait for m_bOKEnabled, so it can end the screen during the
// count-up. The goods still fly in full, since FlyRewards uses the stored amounts and not the
// labels.
void UIStageSuccess::UpdateAndroidKey(AndroidKeyReult keyState) {
  if (keyState != AKR_Back || GetDisableAndroidKey() || m_bAutoClose || IsClosing()) return;
  TakeOK();
}

void UIStageSuccess::TakeOK() {
  FlyRewards();
  EnableOK(false);
  // From here on the click, the back key and the timer are all refused. This flag is needed
  // besides EnableOK(false), because a Present that is still running may enable OK again during
  // the wait.
  m_bAutoClose = true;
  StartCoroutine(CloseLater());
}

engine::Routine UIStageSuccess::CloseLater() {
  co_await engine::WaitForSeconds(kCloseWait);
  Close();
}

// The server has already been told of these goods: they fly once, however the screen ends.
void UIStageSuccess::FlyRewards() {
  if (m_bFlown) return;
  // Set before the callbacks run, so a callback that closes the screen cannot start the flights
  // again.
  m_bFlown = true;
  FlyStageGoods(OnRewardGoodsEffectEvent, m_rewardGoldInfo.nItemIndex, m_rewardGoldInfo.dItemCount, m_PopupCamera,
                m_tranReward);
  FlyStageGoods(OnRewardGoodsEffectEvent, m_rewardGemInfo.nItemIndex, m_rewardGemInfo.dItemCount, m_PopupCamera,
                m_objGemReward ? &m_objGemReward->transform() : nullptr);
}

// Covers an ending that did not go through TakeOK; after TakeOK the flight call does nothing.
void UIStageSuccess::CloseWindow() {
  FlyRewards();
  UIPopUp::CloseWindow();
}

// Can run twice: when the popup closes, and again when the tutorial closes. The first pass stops
// at the tutorial, so the clear sound is not stopped and nothing is reported until the second.
void UIStageSuccess::CloseAnimationComplete() {
  FlyRewards();
  if (OpenFirstClearTutorial()) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundStop(kClearSound);
  Report();
}

// The first clear that pays gems shows its tutorial first; each close of the tutorial comes back here.
bool UIStageSuccess::OpenFirstClearTutorial() {
  // Returns true when the tutorial has opened and the report must wait for it. If the player data,
  // the popup manager or the tutorial is missing, it returns false, so the caller reports at once
  // and the flow does not stall.
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  if (!state || state->GetTutorialCompleted(FTP_Stage1Clear) || !(m_rewardGemInfo.dItemCount > 0)) return false;
  PopUpManager* popups = PopUpManager::Instance();
  auto* tutorial = popups ? popups->OpenPopUpUI<UITutorial>(UI_TUTORIAL) : nullptr;
  if (!tutorial) return false;
  engine::Ref<UIStageSuccess> self(this);
  // Marking the phase complete is what lets the second pass get by the test above; if it were not
  // marked by then, the tutorial would open again.
  tutorial->SetEvent([](TutorialPhase ePhase) { PlayerGameInfo::Instance()->SetTutorialComplete(ePhase); },
                     [self] {
                       if (self) self->CloseAnimationComplete();
                     });
  tutorial->SetInfo(FTP_Stage1Clear, state->GetGoldCount(), state->GetDiaCount());
  return true;
}

// Calls one callback at most. A reward item with its callback set takes precedence, and OnOKEvent
// is then not called here; an item without that callback falls through to OK.
void UIStageSuccess::Report() {
  if (m_dataStageClearRewardItem && OnStageClearReward) {
    StageClearRewardEvent reward = OnStageClearReward;
    reward(m_dataStageClearRewardItem, GetPopUIID(), GetSuccessType(), m_StageClearResultData);
  } else if (OnOKEvent) {
    OKEvent ok = OnOKEvent;
    ok(GetSuccessType(), m_StageClearResultData);
  }
}

// ---- theme success (6) ----

void UIThemeSuccess::SetLocalize() {
  UIStageSuccess::SetLocalize();
  PimTools::SetLabelText(m_labelSuccess, OrbaltDataManager::ToLocalize("$strKey_Stage_Success"));
  PimTools::SetLabelText(m_labelSuccessDescription,
                         TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Stage_Success_Description"),
                                            m_strThemeName));
}

void UIThemeSuccess::SetInfo(stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo,
                             const rtDataItem* dataStageClearRewardItem, const packetRecvStageClear& resultData) {
  UIStageSuccess::SetInfo(rewardGoldInfo, rewardGemInfo, dataStageClearRewardItem, resultData);
  // The description contains the theme name, so the texts are made again whenever the data
  // changes.
  SetLocalize();
}

void UIThemeSuccess::SetInfo(std::string strThemeName, stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo,
                             const rtDataItem* dataStageClearRewardItem, const packetRecvStageClear& resultData) {
  // The name must be stored first, because the SetInfo called next formats it into the
  // description.
  m_strThemeName = std::move(strThemeName);
  SetInfo(rewardGoldInfo, rewardGemInfo, dataStageClearRewardItem, resultData);
}

void UIThemeSuccess::Open() {
  UIStageSuccess::Open();
  PimTools::SetActive(m_widgetVictory, false);
  PimTools::SetActive(m_objLabelVictory, false);
}

// Replaces the base intro: the banner grows first, then come the effect, the amounts and the
// description. The growth uses real time, the waits around it WaitForSeconds.
engine::Routine UIThemeSuccess::PresentIntro() {
  PlaySound(kClearSound);
  PimTools::SetActive(m_widgetVictory, true);
  Fader grow;
  grow.Start(kVictoryFrom, kVictoryTo, kVictoryTime, TremicMath::EaseType::easeOutCubic);
  while (m_widgetVictory && grow.IsDoing()) {
    grow.Update(engine::CurrentEngine().time().unscaledDeltaTime());
    // With the usual cubic ease-out, half of the 0.2 s gives 104 + 292 * 0.875 = 359.5, cut to
    // 359. The size is set before the loop tests the fader again, so the end value is applied too.
    const int size = static_cast<int>(grow.GetCurValue());
    if (m_eOpenDirType == ODT_LeftAndRight) m_widgetVictory->width = size;
    else m_widgetVictory->height = size;
    co_await engine::NextFrame();
  }
  co_await engine::WaitForSeconds(kVictoryWait);
  ShowSuccessEffect();
  co_await engine::WaitForSeconds(kEffectWait);
  PimTools::SetActive(m_labelRewardCount, true);
  if (m_rewardGemInfo.dItemCount > 0) PimTools::SetActive(m_objGemReward, true);
  PimTools::SetActive(m_objLabelVictory, true);
}

// ---- stage fail (7) ----

void UIStageFail::SetLocalize() {
  if (m_UIBtnOK)
    if (auto* label = m_UIBtnOK->gameObject().GetComponentInChildren<engine::Label>())
      PimTools::SetLabelText(label, OrbaltDataManager::ToLocalize(kOKKey));
}

void UIStageFail::OnDestroy() {
  OnOKEvent = nullptr;
  UIPopUp::OnDestroy();
}

// The flag and the timer start afresh here, since this screen has no SetInfo among its steps to
// reset them.
void UIStageFail::Open() {
  UIPopUp::Open();
  m_bAutoClose = false;
  m_fAutoCloseTime = 0;
}

void UIStageFail::OpenAnimationComplete() { StartCoroutine(PlaySounds()); }

engine::Routine UIStageFail::PlaySounds() {
  PlaySound("bgm_stage_fail");
  co_await engine::WaitForSeconds(kFailCharWait);
  PlaySound("fail_sound_char");
}

void UIStageFail::Update() {
  if (!IsOpened() || IsClosing() || m_bAutoClose) return;
  m_fAutoCloseTime += GameDelta();
  if (m_fAutoCloseTime >= kAutoCloseTime) OnClickOK();
}

void UIStageFail::OnClickOK() {
  // A click, the back key and the timer all come through here, and the flag lets the first one
  // close the screen. There is no wait before Close, as no goods fly.
  if (m_bAutoClose) return;
  m_bAutoClose = true;
  Close();
}

void UIStageFail::UpdateAndroidKey(AndroidKeyReult keyState) {
  if (keyState == AKR_Back && !GetDisableAndroidKey()) OnClickOK();
}

void UIStageFail::CloseAnimationComplete() {
  if (!OnOKEvent) return;
  std::function<void()> ok = OnOKEvent;
  ok();
}

// ---- clear reward (9) ----

void UIStageClearReward::OnDestroy() {
  OnOKEvent = nullptr;
  UIPopUp::OnDestroy();
}

// Starts the presentation at once, so the popup must already be open and this must be called once
// per opening: a second call would start a second Present. A null gameInfo is allowed, as
// AddRewardItem then uses the shared player data.
void UIStageClearReward::SetInfo(const rtDataItem* dataItem, PlayerGameInfo* gameInfo, StageSuccessType successType,
                                 const packetRecvStageClear& resultData) {
  m_dataStageClearRewardItem = dataItem;
  m_getPlayerGameInfo = gameInfo;
  m_SuccessType = successType;
  m_StageClearResultData = resultData;
  m_bTutorialWeapon = false;
  m_bItemAdded = false;
  m_bReported = false;
  StartCoroutine(Present());
}

engine::Routine UIStageClearReward::Present() {
  engine::Ref<UILineMessage> line(PopUpManager::OnLineMessage(
      OrbaltDataManager::ToLocalize("$strKey_Stage_Success_Reward_Description"), MsgT_Info, nullptr));
  if (line) line->SetExitActive(false);
  co_await engine::WaitForSeconds(kRewardMessageTime);
  // The message may have gone or been closed during the wait, so both are tested first.
  if (line && line->IsOpened()) line->Close();
  co_await engine::WaitForSeconds(kBoxWait);
  PopUpManager* popups = PopUpManager::Instance();
  auto* box = popups ? popups->OpenPopUpUI<UIBoxOpenEffect>(UI_BOX_OPEN_EFFECT) : nullptr;
  if (!box) {
    // Without the box the flow goes straight to the reward, so the item is still granted and the
    // screen still closes.
    OnGetReward(m_dataStageClearRewardItem);
    co_return;
  }
  // The box may finish after this popup has gone, so its callback goes through a Ref and does
  // nothing then.
  engine::Ref<UIStageClearReward> self(this);
  box->SetEvent(UIBoxOpenEffect::DoneEvent([self](const rtDataItem* item) {
    if (self) self->OnGetReward(item);
  }));
  box->SetInfo(m_dataStageClearRewardItem);
}

// The reveal shows the row of the item the server granted, never a local draw of a box.
void UIStageClearReward::OnGetReward(const rtDataItem* dataRewardItem) {
  if (!IsOpened() || IsClosing()) return;
  // Granted before the reveal opens, so the player has the item even if the reveal cannot be
  // shown.
  AddRewardItem();
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const CItemInfoPtr& granted = m_StageClearResultData.rewardItemInfo;
  const rtDataItem* shown = granted && method ? method->GetItem(granted->m_nDataIndex) : nullptr;
  std::vector<const rtDataItem*> rows;
  // The granted item's row comes first; the row handed over by the box stands in when there is no
  // granted item or its row is not found. With neither, the list stays empty.
  if (shown || dataRewardItem) rows.push_back(shown ? shown : dataRewardItem);
  PopUpManager* popups = PopUpManager::Instance();
  auto* reveal = popups ? popups->OpenPopUpUI<UIRewardWeaponComplete>(UI_REWARD_WEAPON_COMPLETE) : nullptr;
  if (!reveal) {
    Close();
    return;
  }
  engine::Ref<UIStageClearReward> self(this);
  reveal->SetEvent([self] {
    if (self) self->Close();
  });
  reveal->SetInfo(rows, OrbaltDataManager::ToLocalize("$strKey_Stage_Success_Reward_Description2"));
}

// Called on the reveal and on both ways of closing; the flag makes the first call count, so the
// item is not added twice.
void UIStageClearReward::AddRewardItem() {
  if (m_bItemAdded) return;
  m_bItemAdded = true;
  PlayerGameInfo* state = m_getPlayerGameInfo ? m_getPlayerGameInfo : PlayerGameInfo::Instance();
  if (state && m_StageClearResultData.rewardItemInfo) state->AddItem(m_StageClearResultData.rewardItemInfo);
}

void UIStageClearReward::Close() {
  if (!IsOpened() || IsClosing()) return;
  AddRewardItem();
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  // Must be decided before UIPopUp::Close, because CloseAnimationComplete reads it. If the weapon
  // tutorial is already done, the report follows right below; otherwise it waits until that
  // tutorial has closed.
  m_bTutorialWeapon = state && !state->GetTutorialCompleted(FTP_Weapon);
  UIPopUp::Close();
  if (!m_bTutorialWeapon) ReportOK();
}

void UIStageClearReward::CloseWindow() {
  AddRewardItem();
  UIPopUp::CloseWindow();
}

void UIStageClearReward::CloseAnimationComplete() {
  // Without the tutorial, Close has already reported, so nothing is left to do.
  if (!m_bTutorialWeapon) return;
  PopUpManager* popups = PopUpManager::Instance();
  auto* tutorial = popups ? popups->OpenPopUpUI<UITutorial>(UI_TUTORIAL) : nullptr;
  if (!tutorial) {
    // If the tutorial cannot open, the report is made now; otherwise the stage flow would wait for
    // a callback that never comes.
    OnTutorialDone();
    return;
  }
  engine::Ref<UIStageClearReward> self(this);
  tutorial->SetEvent([](TutorialPhase ePhase) { PlayerGameInfo::Instance()->SetTutorialComplete(ePhase); },
                     [self] {
                       if (self) self->OnTutorialDone();
                     });
  tutorial->SetInfo(FTP_Weapon, 0, 0);
}

void UIStageClearReward::OnTutorialDone() { ReportOK(); }

void UIStageClearReward::ReportOK() {
  if (m_bReported) return;
  // Set before the callback runs, so that a callback leading back here cannot report the same
  // result twice.
  m_bReported = true;
  if (!OnOKEvent) return;
  OKEvent ok = OnOKEvent;
  ok(m_SuccessType, m_StageClearResultData);
}
