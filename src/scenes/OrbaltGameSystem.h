// The lifecycle object: refreshes the server's access token before it expires, sends the player back to
// the title after a long stay in the background, offers the network error boxes' two actions and keeps the
// event-notice file.
//
// Elapsed times are measured on the monotonic clock, so a change of the wall clock or the time zone neither
// fires nor suppresses them; the local date-times are kept for display and logs.
#pragma once

#include "core/KilnSingleton.h"
#include "engine/datetime.h"

class CEventInfo;
class UIMessageBox;

class OrbaltGameSystem : public KilnSingleton<OrbaltGameSystem> {
 public:
  static constexpr double kRefreshTokenMinutes = 25.0;
  static constexpr double kBackToTitleMinutes = 30.0;
  // After a refresh that got no new token, the next one is tried this much later.
  static constexpr double kRefreshRetrySeconds = 60.0;
  static constexpr const char* kEventFile = "event.bytes";

  // The token was set now: a refresh becomes due 25 minutes later.
  void SetCurRefreshTokenKeyTime();
  // OK of the token-error boxes (100, 101): back to the title.
  void OnGotoTitle(UIMessageBox* box);
  // OK of the account-block (98) and maintenance (97) boxes: quit.
  void OnExit(UIMessageBox* box);
  void OnExit();

  static bool SaveEvenInfo(CEventInfo& notice);
  static bool LoadEventInfo(CEventInfo& notice);

  bool refreshPending() const { return m_bRefreshSent; }
  bool refreshIdle() const { return m_bRefreshTokenKey; }

  engine::DateTime m_SystemPauseTime;
  engine::DateTime m_RefreshTokenKeyTime;
  bool m_bPause = false;
  bool m_bRefreshTokenKey = true;

  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override { KilnSingleton<OrbaltGameSystem>::OnApplicationQuit(); }

 private:
  double Monotonic() const;
  void OnRefreshed(const std::string& data);

  double m_fPauseAt = 0;         // monotonic seconds of the last pause
  double m_fRefreshDueAt = 0;    // monotonic seconds when the next refresh is due
  bool m_bRefreshSent = false;   // a refresh is in flight
  bool m_bRefreshAnswered = false;
};
