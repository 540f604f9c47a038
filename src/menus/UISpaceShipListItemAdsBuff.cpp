// The video rows: a boost, gems or a skill cool-down reset for watching a rewarded video. Each frame while
// the menu is open a row shows a running boost counting down, then the cool time counting up from the use
// time, then the offer, live once a video is loaded.
#include <cmath>

#include "battle/BuffManager.h"
#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "menus/UIADSBuffInfoBox.h"
#include "menus/UISpaceShipListItem.h"
#include "net/AdsManager.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestManager.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIFunction.h"

namespace {

using SCT = CommDefine::SpecialContentsType;

std::string Localize(std::string_view key) { return OrbaltDataManager::ToLocalize(key); }

// Without an ads manager no video counts as loaded, so the rows show the waiting text instead of
// an offer.
bool IsShowable() { return AdsManager::Instance() && AdsManager::Instance()->IsShowableAds(); }

}  // namespace

std::string UISpaceShipListItemAdsBuff::RemainTimeText(float fSeconds) {
  return TremicFunction::FormatRemainTime(fSeconds, false, false, true, true, false, true, false);
}

void UISpaceShipListItemAdsBuff::SetLocalize() {
  if (!m_labelLocalize.empty()) PimTools::SetLabelText(m_labelLocalize[0], Localize("$strKey_UI_ShowAds"));
  PimTools::SetLabelText(m_labelLock, Localize("$strKey_UI_ShowAds"));
}

void UISpaceShipListItemAdsBuff::SetEvent(IndexEvent startAdsBuffEvent) {
  // OnShowADSDoneSuccess looks at this callback first; if both kinds are set, the item callback is
  // not called. Give a row just one of them.
  OnStartAdsBuffEvent = std::move(startAdsBuffEvent);
}

void UISpaceShipListItemAdsBuff::SetEvent(GetItemEvent startAdsGetItemEvent) {
  OnStartAdsGetItemEvent = std::move(startAdsGetItemEvent);
}

void UISpaceShipListItemAdsBuff::SetInfo(const rtDataSpecialContents* dataContents, PlayerGameInfo* gameInfo) {
  m_dataContents = dataContents;
  m_getGameInfo = gameInfo;
  if (dataContents) {
    // Two icons share the picture: the "_M" one stays as it is, while the plain one is filled in
    // part by Update to show progress.
    PimTools::SetSprite(m_spriteIcon, dataContents->m_strIconName + "_M", false);
    PimTools::SetSprite(m_spriteIconActive, dataContents->m_strIconName, false);
    PimTools::SetLabelText(m_labelName, Localize(dataContents->m_strViewName));
    std::string strDescription = Localize(dataContents->m_strViewDescription);
    if (dataContents->m_eSpecialContentsType == SCT::SCT_GetGem)
      strDescription = TextFormat::Format(strDescription, dataContents->m_GetItemCount);
    PimTools::SetLabelText(m_labelDescription, strDescription);
  }
  CheckReadyADS();
  // The check has just been made, so the next one waits a full interval.
  m_fCheckReadyAdsTime = cCheckReadyAdsTime;
}

void UISpaceShipListItemAdsBuff::CheckReadyADS() {
  m_bReadyAds = IsShowable();
  PimTools::SetLabelText(m_labelLock, Localize(m_bReadyAds ? "$strKey_UI_ShowAds" : "$strKey_UI_AdsReady"));
  // Looks at the video alone, not at boost or cool time. When a video is loaded, the next Update
  // corrects the button from the boost or the fill.
  ShowButton(m_objBtnEnable, m_objBtnDisable, m_bReadyAds);
  PimTools::SetActive(m_spriteIconActive, m_bReadyAds);
}

engine::DateTime UISpaceShipListItemAdsBuff::GetUseTime() const {
  if (!m_getGameInfo || !m_dataContents) return {};
  // SetUseTimeNow has the same cases and must stay matched to these, or a row would write one time
  // and count its cool time from another. Boost rows take the default case.
  switch (m_dataContents->m_eSpecialContentsType) {
    case SCT::SCT_GetGem: return m_getGameInfo->GetSCGetGemTime();
    case SCT::SCT_InitSkillCoolTIme: return m_getGameInfo->GetSCSkillCoolTime();
    default: return m_getGameInfo->GetSCPowerTime();
  }
}

void UISpaceShipListItemAdsBuff::SetUseTimeNow() {
  if (!m_getGameInfo || !m_dataContents) return;
  switch (m_dataContents->m_eSpecialContentsType) {
    case SCT::SCT_GetGem: m_getGameInfo->SetSCGetGemNowTime(); break;
    case SCT::SCT_InitSkillCoolTIme: m_getGameInfo->SetSCSkillCoolNowTime(); break;
    default: m_getGameInfo->SetSCPowerNowTime(); break;
  }
}

void UISpaceShipListItemAdsBuff::Update() {
  if (!m_dataContents) return;
  m_fCheckReadyAdsTime -= engine().time().deltaTime();
  if (m_fCheckReadyAdsTime <= 0) {
    m_fCheckReadyAdsTime = cCheckReadyAdsTime;
    // Polled just while no video is loaded. Once one is found the flag stays set until
    // CheckReadyADS runs again, as it does when a video ends.
    if (!m_bReadyAds) CheckReadyADS();
  }
  // m_Buff picks the phase: OnActiveBuff sets it, and UpdateRunningBoost clears it when the time
  // is up.
  if (m_Buff)
    UpdateRunningBoost();
  else
    UpdateCoolTime();
}

void UISpaceShipListItemAdsBuff::UpdateRunningBoost() {
  const float fRemain = m_Buff->GetRemainTime();
  if (fRemain > 0) {
    const float fBuffTime = m_Buff->GetBuffTime();
    // The fill shrinks as the boost runs: 30 of 120 seconds left gives 0.25. A zero buff time
    // gives 0 instead of a division by zero.
    PimTools::SetFillAmount(m_spriteIconActive, fBuffTime > 0 ? fRemain / fBuffTime : 0.0f);
    // The label counts to the next offer, not to the end of the boost: 30 seconds left plus a cool
    // time of 300 shows 330 seconds.
    PimTools::SetLabelText(m_labelLock, RemainTimeText(fRemain + m_dataContents->m_fCoolTime));
  } else {
    PimTools::SetFillAmount(m_spriteIconActive, 0.0f);
    // The cool time starts when the boost ends, not when the video was watched. Clearing m_Buff
    // right after makes this a single write; otherwise each frame would move the start forward and
    // the wait would not end.
    SetUseTimeNow();
    m_Buff = nullptr;
  }
  // Without a loaded video CheckReadyADS has already greyed the button, so there is nothing to
  // switch.
  if (m_bReadyAds) ShowButton(m_objBtnEnable, m_objBtnDisable, false);
}

void UISpaceShipListItemAdsBuff::UpdateCoolTime() {
  const float fCoolTime = m_dataContents->m_fCoolTime;
  const double dElapsed = engine::DateTime::UtcNow().SecondsSince(GetUseTime());
  // With a cool time of 300 and 60 seconds elapsed the fill is 0.2 and the label shows 240
  // seconds. A cool time of 0 fails this test once the use time is past, so the division is not
  // reached.
  if (dElapsed < fCoolTime) {
    PimTools::SetFillAmount(m_spriteIconActive, static_cast<float>(dElapsed / fCoolTime));
    PimTools::SetLabelText(m_labelLock, RemainTimeText(static_cast<float>(fCoolTime - dElapsed)));
  } else {
    PimTools::SetFillAmount(m_spriteIconActive, 1.0f);
    PimTools::SetLabelText(m_labelLock, Localize(m_bReadyAds ? "$strKey_UI_ShowAds" : "$strKey_UI_AdsReady"));
  }
  // The icon's fill doubles as the state of the wait: a full icon means the offer is open.
  // OnClickShowAds tests the same value, so changing the fill elsewhere would change when the
  // button works.
  if (m_bReadyAds) ShowButton(m_objBtnEnable, m_objBtnDisable, Fill() >= 1);
}

float UISpaceShipListItemAdsBuff::Fill() const { return PimTools::GetFillAmount(m_spriteIconActive); }

void UISpaceShipListItemAdsBuff::OnActiveBuff(Buff* buff) {
  // Gem and cool-down rows ignore buffs, and a boost row takes just the buff type that videos
  // grant; any other buff would start its countdown.
  if (m_dataContents && m_dataContents->m_eSpecialContentsType == SCT::SCT_AdsBuff && buff &&
      buff->GetBuffType() == CommDefine::BuffType::BT_SC_AdsBuff)
    m_Buff = buff;
}

void UISpaceShipListItemAdsBuff::OnClickShowAds() {
  // Tested again at the tap, because the button's look dates from the last Update or check.
  if (!m_bReadyAds || m_Buff || Fill() < 1 || !m_dataContents) return;
  PopUpManager* manager = PopUpManager::Instance();
  auto* box = manager ? manager->OpenPopUpUI<UIADSBuffInfoBox>(UI_ADS_BUFF_INFO) : nullptr;
  if (!box) return;
  engine::Ref<UISpaceShipListItemAdsBuff> self(this);
  box->SetEvent([self] {
    if (self) self->OnShowADS();
  });
  std::string strTitle, strText;
  const rtDataBuff* buff = m_dataContents->linkSpecialBuff.GetData();
  switch (m_dataContents->m_eSpecialContentsType) {
    case SCT::SCT_AdsBuff:
      strTitle = Localize(m_dataContents->m_strViewDescription);
      // A boost row without a linked buff still opens the box, with an empty ability text.
      if (buff) strText = UIFunction::GetViewerStringAbilityInfos(buff->m_arrayAbilityType, buff->m_arrayAbilityValue);
      break;
    case SCT::SCT_GetGem:
    case SCT::SCT_InitSkillCoolTIme: strTitle = Localize(m_dataContents->m_strViewPopupTitle); break;
    default: break;
  }
  box->SetInfo(m_dataContents, strTitle, strText);
}

void UISpaceShipListItemAdsBuff::OnShowADS() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  engine::Ref<UISpaceShipListItemAdsBuff> self(this);
  // Just the first callback leads to the reward. The other two merely check for a video again, so
  // the use time stays untouched and the offer can be taken again without a wait.
  ads->ShowAds(
      [self] {
        if (self) self->OnShowAdsDone();
      },
      [self] {
        if (self) self->OnCancleAdsDone();
      },
      [self] {
        if (self) self->OnCancleAdsDone();
      });
}

void UISpaceShipListItemAdsBuff::OnShowAdsDone() {
  // Done before the early return, so the row reflects whether another video is loaded even when no
  // reward can be requested.
  CheckReadyADS();
  if (!m_dataContents || !m_getGameInfo) return;
  const SCT eType = m_dataContents->m_eSpecialContentsType;
  const rtDataBuff* buff = m_dataContents->linkSpecialBuff.GetData();
  // The boost's length cut to a whole number, 90.5 becoming 90; gem and cool-down rows send 0.
  const int nData = eType == SCT::SCT_AdsBuff && buff ? static_cast<int>(buff->m_fBuffTime) : 0;
  engine::Ref<UISpaceShipListItemAdsBuff> self(this);
  // The reward waits for the reply: OnShowADSDoneSuccess runs from the callback, not here. The
  // loading cover goes up only if the call reports true.
  if (WebNetwork::Instance()->OnSendSpecialContents(
          m_getGameInfo->GetAccessToken(), m_dataContents->Index, nData, eType,
          [self](const std::string&) {
            if (self) self->OnShowADSDoneSuccess();
          },
          &PopUpManager::HideLoading))
    PopUpManager::ShowLoading();
}

void UISpaceShipListItemAdsBuff::OnShowADSDoneSuccess() {
  // Counted before the contents check, so a watched video advances the quest even if the row has
  // lost its data; the update sent next follows that count.
  QuestManager::Instance()->OnQuestFill(1, 0, CommDefine::QuestType::QT_ShowADS);
  if (m_getGameInfo) WebNetwork::Instance()->OnSendUpdateQuestInfo(m_getGameInfo->GetAccessToken());
  if (!m_dataContents) return;
  if (OnStartAdsBuffEvent) {
    if (m_dataContents->m_eSpecialContentsType == SCT::SCT_AdsBuff) {
      const rtDataBuff* buff = m_dataContents->linkSpecialBuff.GetData();
      // No use time is written for a boost, since UpdateRunningBoost does that when the boost runs
      // out.
      OnStartAdsBuffEvent(buff ? buff->Index : 0);
    } else {
      OnStartAdsBuffEvent(0);
      // There is no running phase for these types, so the cool time starts at once.
      SetUseTimeNow();
    }
  } else if (OnStartAdsGetItemEvent) {
    SetUseTimeNow();
    // The position of the row's icon goes along with the contents index; the zero vector stands in
    // when there is no icon.
    OnStartAdsGetItemEvent(m_dataContents->Index, m_spriteIcon ? m_spriteIcon->transform().position()
                                                               : engine::Vector3{});
  }
}
