// The rewarded-video service: keeps one video loaded through the platform's advertising client, shows it on
// request and reports the outcome through the callbacks the offering screen gave.
//
// The client's handlers may run on its own thread: they only set the atomic flags below (and log), and the
// per-frame work turns the flags into callbacks on the main thread. A showing that earned its reward runs
// the finished callback once and never the failed one, whatever order the flags are seen in: a close
// counts as a failure only one frame after it was seen, so a reward reported in that frame still stands.
// A showing that fails to play (reported as a failed load, with no close) counts as a failure too.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "core/KilnSingleton.h"
#include "engine/ads.h"

class AdsManager : public KilnSingleton<AdsManager> {
 public:
  using Callback = std::function<void()>;

  // Once per process: initialises the client, subscribes the handlers, asks for the first video.
  void Init();
  // Shows the loaded video; false while one shows (or its outcome is still due) or when none is ready.
  bool ShowAds(Callback finishedEvent, Callback skippedEvent, Callback failedEvent);
  // Whether a video is ready; asks for one when not.
  bool IsShowableAds();
  // Asks the client for a video unless a request is pending.
  void RequestRewardBasedVideoAd();

  // Offered but not used by the game.
  bool IsShowADS() const { return m_bShowADS; }
  // The failed-callback step of the per-frame work on its own.
  void UpdateFaile();

  // The client's handlers.
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();
  void HandleRewardBasedCompleted();

  // State, for tests.
  bool IsInit() const { return m_bInit; }
  bool IsReadyADS() const { return m_bReadyADS; }
  bool IsRequestADS() const { return m_bRequestADS; }
  float GetCheckReadyTime() const { return m_fCheckReadyTime; }
  const std::string& GetAdUnitId() const { return adUnitId; }

  void Update() override;
  void OnDestroy() override;

 private:
  void CheckReadyADS();

  engine::Ads* m_RewardBasedVideo = nullptr;
  std::string adUnitId;
  float m_fCheckReadyTime = 0;
  bool m_bInit = false;
  std::atomic<bool> m_bReadyADS{false};
  std::atomic<bool> m_bRequestADS{false};
  std::atomic<bool> m_bShowADS{false};
  std::atomic<bool> m_bADPlay{false};
  std::atomic<bool> m_bRewarded{false};
  std::atomic<bool> m_bUpdateRequestADS{false};
  std::atomic<bool> m_bFail{false};
  bool m_bFailHeld = false;  // the close has been seen for a frame
  Callback OnFinishedEvent;
  Callback OnSkippedEvent;
  Callback OnFailedEvent;
};
