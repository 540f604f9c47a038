#include "scenes/OrbaltGameSystem.h"

#include "net/WebNetwork.h"
#include "player/CEventInfo.h"
#include "player/PlayerGameInfo.h"
#include "player/SerializerLib.h"

double OrbaltGameSystem::Monotonic() const { return engine().platform().clock.MonotonicSeconds(); }

void OrbaltGameSystem::SetCurRefreshTokenKeyTime() {
  m_RefreshTokenKeyTime = engine::DateTime::Now();
  m_fRefreshDueAt = Monotonic() + kRefreshTokenMinutes * 60.0;
  m_bRefreshTokenKey = false;
}

void OrbaltGameSystem::OnRefreshed(const std::string& data) {
  m_bRefreshAnswered = true;
  // Stores the new token and arms the clock again through SetCurRefreshTokenKeyTime.
  if (PlayerGameInfo* p = PlayerGameInfo::Instance()) p->OnRefreshAccessToken(data);
}

void OrbaltGameSystem::Update() {
  if (m_bRefreshSent) {
    WebNetwork* hub = WebNetwork::IsInited() ? WebNetwork::Instance() : nullptr;
    if (hub && hub->IsDoingNetworkDataPacket(NDPT_RefreshTokenKey)) return;
    m_bRefreshSent = false;
    if (!m_bRefreshAnswered) {
      // The refresh failed (its error box has shown): the old token stays in use and the next try comes
      // after a short wait instead of never.
      m_fRefreshDueAt = Monotonic() + kRefreshRetrySeconds;
      m_bRefreshTokenKey = false;
    }
    return;
  }
  if (m_bRefreshTokenKey) return;
  if (Monotonic() < m_fRefreshDueAt) return;
  WebNetwork* hub = WebNetwork::Instance();
  PlayerGameInfo* player = PlayerGameInfo::Instance();
  if (!hub || !player) return;
  m_bRefreshAnswered = false;
  if (hub->OnSendRefreshTokenKey(player->GetAccessToken(), [this](const std::string& data) { OnRefreshed(data); })) {
    m_bRefreshTokenKey = true;
    m_bRefreshSent = true;
  }
  // Refused because one is pending: tried again next frame.
}

void OrbaltGameSystem::OnApplicationPause(bool paused) {
  if (paused) {
    m_SystemPauseTime = engine::DateTime::Now();
    m_fPauseAt = Monotonic();
    m_bPause = true;
    return;
  }
  if (!m_bPause) return;
  m_bPause = false;
  if (Monotonic() - m_fPauseAt >= kBackToTitleMinutes * 60.0) engine().LoadScene("Title");
}

void OrbaltGameSystem::OnGotoTitle(UIMessageBox*) { engine().LoadScene("Title"); }

void OrbaltGameSystem::OnExit(UIMessageBox*) { OnExit(); }

void OrbaltGameSystem::OnExit() { engine().Quit(); }

bool OrbaltGameSystem::SaveEvenInfo(CEventInfo& notice) {
  return SerializerLib::SaveToBinaryJson(kEventFile, notice, true);
}

bool OrbaltGameSystem::LoadEventInfo(CEventInfo& notice) {
  return SerializerLib::LoadToBinaryJson(kEventFile, notice, true);
}
