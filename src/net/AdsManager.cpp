#include "net/AdsManager.h"

void AdsManager::Init() {
  if (m_bInit) return;
  engine::Platform& p = engine::CurrentEngine().platform();
  p.ads.Initialize(p.settings.Get("ads_app_id"));
  m_RewardBasedVideo = &p.ads;
  adUnitId = p.settings.Get("ads_unit_id");
  engine::AdsEvents events;
  events.loaded = [this] { HandleRewardBasedVideoLoaded(); };
  events.failedToLoad = [this](const std::string& message) { HandleRewardBasedVideoFailedToLoad(message); };
  events.opening = [this] { HandleRewardBasedVideoOpened(); };
  events.started = [this] { HandleRewardBasedVideoStarted(); };
  events.rewarded = [this](const std::string&, double) { HandleRewardBasedVideoRewarded(); };
  events.closed = [this] { HandleRewardBasedVideoClosed(); };
  events.leftApplication = [this] { HandleRewardBasedVideoLeftApplication(); };
  events.completed = [this] { HandleRewardBasedCompleted(); };
  m_RewardBasedVideo->SetEvents(std::move(events));
  m_bInit = true;
  RequestRewardBasedVideoAd();
}

void AdsManager::OnDestroy() {
  // After this returns no handler runs into the destroyed manager.
  if (m_RewardBasedVideo) m_RewardBasedVideo->SetEvents({});
  m_RewardBasedVideo = nullptr;
}

void AdsManager::RequestRewardBasedVideoAd() {
  if (m_bRequestADS || !m_RewardBasedVideo) return;
  m_RewardBasedVideo->LoadAd(adUnitId);
  m_bRequestADS = true;
}

void AdsManager::CheckReadyADS() {
  m_bReadyADS = m_RewardBasedVideo && m_RewardBasedVideo->IsLoaded();
  if (!m_bReadyADS) RequestRewardBasedVideoAd();
  m_fCheckReadyTime = 0;
  m_bUpdateRequestADS = false;
}

void AdsManager::Update() {
  m_fCheckReadyTime += engine::CurrentEngine().time().unscaledDeltaTime();
  if (m_fCheckReadyTime > 60.0f) CheckReadyADS();
  if (m_bUpdateRequestADS) CheckReadyADS();
  if (!m_bShowADS && m_bRewarded) {
    if (OnFinishedEvent) OnFinishedEvent();
    m_bRewarded = false;
    OnFinishedEvent = nullptr;
    OnFailedEvent = nullptr;
  }
  UpdateFaile();
}

void AdsManager::UpdateFaile() {
  if (!m_bFail) return;
  // A client may report the reward a frame after the close: the close waits one frame before it counts
  // as a failure.
  if (!m_bFailHeld) {
    m_bFailHeld = true;
    return;
  }
  m_bFailHeld = false;
  m_bFail = false;
  // The close that follows a reward runs nothing: the reward of the showing stands.
  if (m_bRewarded) return;
  // The showing is over: a reward reported still later pays nothing.
  Callback failed = std::move(OnFailedEvent);
  OnFailedEvent = nullptr;
  OnFinishedEvent = nullptr;
  if (failed) failed();
}

bool AdsManager::ShowAds(Callback finishedEvent, Callback skippedEvent, Callback failedEvent) {
  // Refused while a showing runs or its outcome has not been handed out yet.
  if (m_bShowADS || m_bFail || m_bRewarded) return false;
  if (!m_bReadyADS) {
    RequestRewardBasedVideoAd();
    if (!m_bReadyADS) return false;
  }
  OnFinishedEvent = std::move(finishedEvent);
  OnSkippedEvent = std::move(skippedEvent);
  OnFailedEvent = std::move(failedEvent);
  m_bADPlay = false;
  m_RewardBasedVideo->Show();
  m_bShowADS = true;
  return true;
}

bool AdsManager::IsShowableAds() {
  if (m_bReadyADS) return true;
  RequestRewardBasedVideoAd();
  return m_bReadyADS;
}

void AdsManager::HandleRewardBasedVideoLoaded() {
  m_bRequestADS = false;
  m_bReadyADS = true;
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  engine::LogError("@@@@HandleRewardBasedVideoFailedToLoad : " + message);
  m_bRequestADS = false;
  // A video that fails while it shows is never closed: the showing ends as a failure.
  if (m_bShowADS) {
    m_bShowADS = false;
    m_bADPlay = false;
    m_bUpdateRequestADS = true;
    m_bFail = true;
  }
}

void AdsManager::HandleRewardBasedVideoOpened() {}

void AdsManager::HandleRewardBasedVideoStarted() { m_bADPlay = true; }

void AdsManager::HandleRewardBasedVideoRewarded() {
  m_bShowADS = false;
  m_bADPlay = false;
  m_bRewarded = true;
  m_bUpdateRequestADS = true;
}

void AdsManager::HandleRewardBasedVideoClosed() {
  m_bShowADS = false;
  m_bADPlay = false;
  m_bRequestADS = false;
  m_bUpdateRequestADS = true;
  m_bFail = true;
}

void AdsManager::HandleRewardBasedVideoLeftApplication() {
  m_bShowADS = false;
  m_bADPlay = false;
  m_bUpdateRequestADS = true;
}

void AdsManager::HandleRewardBasedCompleted() {
  m_bShowADS = false;
  m_bADPlay = false;
  m_bUpdateRequestADS = true;
}
