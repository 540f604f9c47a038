// The two video offers after a stage (8 after a fail, 10 after a clear).
#include <cmath>

#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "net/AdsManager.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestManager.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIFunction.h"
#include "ui/UIStageResults.h"

namespace {
constexpr float kAutoCloseTime = 10.0f;
constexpr float kFlightWait = 1.0f;

// A missing table or row counts as 0, which for the fail offer means no gems by rate and a zero
// amount.
float KeyValue(std::string_view key) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataKeyValue* row = method ? method->GetKeyValue(key) : nullptr;
  return row ? row->m_fValue : 0;
}

void SetButtonLabel(engine::Button* button, std::string_view key) {
  if (!button) return;
  if (auto* label = button->gameObject().GetComponentInChildren<engine::Label>())
    PimTools::SetLabelText(label, OrbaltDataManager::ToLocalize(key));
}

std::string ImageOf(int nItemIndex) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataItem* row = method ? method->GetItem(nItemIndex) : nullptr;
  return row ? row->m_strImageName : std::string();
}

// An ad callback that reaches the offer only while it is alive.
template <class F>
AdsManager::Callback ToOffer(UIStageADBase* offer, F f) {
  // Holds a Ref instead of the bare pointer, because a video can finish after the popup has been
  // destroyed; the callback then does nothing.
  return [self = engine::Ref<UIStageADBase>(offer), f] {
    if (self) (self.get()->*f)();
  };
}

}  // namespace

// ---- both offers ----

void UIStageADBase::SetLocalize() {
  SetButtonLabel(m_UIBtnOK, "$strKey_UI_OK");
  SetButtonLabel(m_UIBtnCancle, "$strKey_UI_Cancle");
  for (engine::Label* label : m_labelLocalize) PimTools::SetLabelText(label, OrbaltDataManager::ToLocalize("$strKey_Stage_Fail_AD"));
}

void UIStageADBase::OnDestroy() {
  OnRewardGoodsEffectEvent = nullptr;
  OnCancleEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIStageADBase::Open() {
  UIPopUp::Open();
  // The same popup is opened many times, so flags left by the previous offer must not block this
  // one.
  ResetOffer();
}

void UIStageADBase::ResetOffer() {
  m_bAutoClose = false;
  m_bADSShow = false;
  m_bRewarded = false;
  m_bEnded = false;
  m_fAutoCloseTime = 0;
}

// The gate for buttons, back key, timer, ad callbacks and server replies. m_bEnded is part of it
// because End runs its callback before Close sets the closing flag.
bool UIStageADBase::IsWaiting() const { return IsOpened() && !IsClosing() && !m_bEnded; }

void UIStageADBase::Update() {
  // The countdown stands still once a video is accepted. m_bADSShow stays set after the reward, so
  // the timer can't cut off the flight or the server request either.
  if (!IsWaiting() || m_bAutoClose || m_bADSShow) return;
  m_fAutoCloseTime += engine().time().deltaTime();
  if (m_fAutoCloseTime < kAutoCloseTime) return;
  m_bAutoClose = true;
  OnClickCancle();
}

void UIStageADBase::OnClickCancle() {
  // Once a video is accepted the player can't cancel; the offer then ends through OnAdsDone or
  // OnAdsFail.
  if (m_bADSShow || !IsWaiting()) return;
  End();
}

void UIStageADBase::UpdateAndroidKey(AndroidKeyReult keyState) {
  // Replaces the base behaviour of closing directly, so that leaving by the back key also runs
  // OnCancleEvent through End.
  if (keyState == AKR_Back && !GetDisableAndroidKey()) OnClickCancle();
}

void UIStageADBase::OnClickOK() {
  if (m_bADSShow || !IsWaiting()) return;
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  // A refusal (a video showing or none loaded) leaves the offer as it was.
  m_bADSShow = ads->ShowAds(ToOffer(this, &UIStageADBase::OnAdsDone), ToOffer(this, &UIStageADBase::OnAdsFail),
                            ToOffer(this, &UIStageADBase::OnAdsFail));
}

// Only for this offer's video, once: a failure after the reward changes nothing.
void UIStageADBase::OnAdsFail() {
  if (!IsWaiting() || !m_bADSShow || m_bRewarded) return;
  End();
}

void UIStageADBase::OnAdsDone() {
  if (!IsWaiting() || !m_bADSShow || m_bRewarded) return;
  // Set before anything is paid, so a repeated done callback or a late failure is turned away by
  // the tests above.
  m_bRewarded = true;
  if (QuestManager* quests = QuestManager::Instance()) quests->OnQuestFill(1, 0, CommDefine::QuestType::QT_ShowADS);
  if (WebNetwork* net = WebNetwork::Instance()) net->OnSendUpdateQuestInfo(PlayerGameInfo::Instance()->GetAccessToken());
  Reward();
}

void UIStageADBase::Fly(int nItemIndex, double dCount, engine::Transform* from) {
  FlyStageGoods(OnRewardGoodsEffectEvent, nItemIndex, dCount, m_PopupCamera, from);
}

engine::Routine UIStageADBase::EndLater() {
  co_await engine::WaitForSeconds(kFlightWait);
  End();
}

// The common way out for cancel, timeout, failed video and paid reward. OnCancleEvent therefore
// runs after a reward as well, and it is what tells the owner that the offer is over.
void UIStageADBase::End() {
  if (m_bEnded) return;
  // Set before the callback, so a call that leads back here returns at once and the event runs
  // once per offer.
  m_bEnded = true;
  if (OnCancleEvent) {
    // A copy is called, so the callback may set a new event or clear the member.
    std::function<void()> cancle = OnCancleEvent;
    cancle();
  }
  Close();
}

// ---- fail offer (8) ----

void UIStageFailAD::SetInfo(PlayerGameInfo* gameInfo, double dBossGold) {
  m_getPlayerGameInfo = gameInfo;
  m_dBossGold = dBossGold;
  ResetOffer();
  const int a = engine::CurrentEngine().platform().random.Range(0, 100);
  // The comparison is strict: a rate of 30 gives gems for draws 0 to 29, and a rate of 0 never
  // does.
  const bool gems = KeyValue("InGameVideoRewardTypeRate") > static_cast<float>(a);
  GoodsItemInfo* goods = gameInfo ? gameInfo->GetItemGoods(gems ? CommDefine::GoodsType::GT_Gem : CommDefine::GoodsType::GT_Coin) : nullptr;
  // Without player data or a goods entry the index falls back to 0 and the icon name to empty,
  // while the amount is still worked out.
  m_nRewardItemIndex = goods ? goods->GetItemIndex() : 0;
  // Gems are a fixed count, whereas coins scale with the boss gold: a rate of 2 and 500 gold give
  // 1000.
  m_dCount = gems ? KeyValue("InGameVideoRewardGemCount") : KeyValue("InGameVideoRewardRate") * dBossGold;
  PimTools::SetSprite(m_spriteRewardIcon, goods ? goods->GetItemIconName() : std::string(), false);
  PimTools::SetLabelText(m_labelRewardCount, UIFunction::GetMeasureString(m_dCount));
}

void UIStageFailAD::Reward() {
  Fly(m_nRewardItemIndex, m_dCount, m_spriteRewardIcon ? &m_spriteRewardIcon->transform() : nullptr);
  // End has to wait for the flight, since it closes the popup from whose icon the goods start.
  StartCoroutine(EndLater());
}

// ---- clear offer (10) ----

void UIStageClearAD::SetInfo(stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo) {
  m_rewardGoldInfo = rewardGoldInfo;
  m_rewardGemInfo = rewardGemInfo;
  ResetOffer();
  m_bRewardReplied = false;
  const bool gems = rewardGemInfo.dItemCount > 0;
  PimTools::SetActive(m_objGemReward, gems);
  // Fractions are cut off, not rounded, before formatting: 12.9 is shown from 12.
  PimTools::SetLabelText(m_labelRewardCount, UIFunction::GetMeasureString(std::trunc(rewardGoldInfo.dItemCount)));
  PimTools::SetLabelText(m_labelGemRewardCount, UIFunction::GetMeasureString(std::trunc(rewardGemInfo.dItemCount)));
  PimTools::SetSprite(m_spriteRewardIcon, ImageOf(rewardGoldInfo.nItemIndex), false);
  if (m_tranReward) {
    engine::Vector3 p = m_tranReward->localPosition();
    // The gold entry has two places: one beside the gem entry and one for when it stands alone.
    p.x = gems ? kStageGoldWithGemsX : kStageGoldAloneX;
    m_tranReward->SetLocalPosition(p);
  }
}

// The clear bonus is granted by the server, so nothing flies yet. An accepted request continues in
// OnAdsReward when a grant arrives, or in OnRewardRequestDone when it ends without one; a refused
// request ends the offer at once.
void UIStageClearAD::Reward() {
  m_bRewardReplied = false;
  // The reply may come after the popup is destroyed, so both callbacks test this Ref before using
  // it.
  engine::Ref<UIStageClearAD> self(this);
  WebNetwork* net = WebNetwork::Instance();
  const bool accepted = net && net->OnSendUpdateVideoRewardItemInfo(
                                   PlayerGameInfo::Instance()->GetAccessToken(),
                                   [self](packetRecvStageClear* recv) {
                                     if (self) self->OnAdsReward(recv);
                                   },
                                   [self] {
                                     // Outside the test of self: the loading screen is separate
                                     // from this popup and has to go even when the offer no longer
                                     // exists.
                                     PopUpManager::HideLoading();
                                     if (self) self->OnRewardRequestDone();
                                   });
  if (!accepted) {
    // One of its kind is pending: the stage goes on without this bonus.
    engine::LogWarning("Clear offer: the video reward request was refused; going on without it");
    End();
    return;
  }
  // Shown only for an accepted request, because the request's callback is what hides it; after a
  // refusal it would stay up.
  PopUpManager::ShowLoading();
}

// The amounts flown are the reply's, not the ones the offer showed.
void UIStageClearAD::OnAdsReward(packetRecvStageClear* rewardInfo) {
  if (!IsWaiting() || m_bRewardReplied || !rewardInfo) return;
  // Marks the grant as handled, so a second reply pays nothing and a following OnRewardRequestDone
  // does not end the offer during the flight.
  m_bRewardReplied = true;
  Fly(m_rewardGoldInfo.nItemIndex, rewardInfo->dGold, m_tranReward);
  if (rewardInfo->nGem > 0)
    Fly(m_rewardGemInfo.nItemIndex, rewardInfo->nGem, m_objGemReward ? &m_objGemReward->transform() : nullptr);
  StartCoroutine(EndLater());
}

// A request that ended without a grant: once its error box is closed, the stage goes on.
void UIStageClearAD::OnRewardRequestDone() {
  // After a grant the end is already scheduled by EndLater, so only a request without one goes on
  // from here.
  if (m_bRewardReplied || !IsWaiting()) return;
  StartCoroutine(EndAfterErrorBox());
}

engine::Routine UIStageClearAD::EndAfterErrorBox() {
  co_await WebNetwork::WaitErrorBoxClosed();
  End();
}
