/*
 * Forwards the player state's service calls to the game's singletons. Most methods look their
 * singleton up at call time and allow for its absence: a send then returns false, a notification
 * does nothing and the clock falls back to the device.
 */
#include "player/PlayerGameInfoLinks.h"

#include "net/AdsManager.h"
#include "net/SocialManager.h"
#include "net/TimeManager.h"
#include "net/WebNetwork.h"
#include "player/CEventInfo.h"
#include "scenes/OrbaltGameSystem.h"

bool PlayerGameInfoLinks::OnSendUpdateQuestInfo(const std::string& strToken) {
  WebNetwork* hub = WebNetwork::Instance();
  return hub && hub->OnSendUpdateQuestInfo(strToken);
}

bool PlayerGameInfoLinks::OnSendTutorial(const std::string& strToken, const std::vector<CTutorialInfoPtr>& listTutorial) {
  WebNetwork* hub = WebNetwork::Instance();
  return hub && hub->OnSendTutorial(strToken, listTutorial);
}

void PlayerGameInfoLinks::SendLeaderBoardScore(int32_t nScore) {
  if (SocialManager* social = SocialManager::Instance()) social->SendLeaderBoardScore(nScore);
}

void PlayerGameInfoLinks::InitAds() {
  if (AdsManager* ads = AdsManager::Instance()) ads->Init();
}

engine::DateTime PlayerGameInfoLinks::GetCurUtcTimeZone() {
  TimeManager* time = TimeManager::Instance();
  // Without the time manager this is the device's own UTC time, which is not synchronised with the
  // server.
  return time ? time->GetCurUtcTimeZone() : engine::DateTime::UtcNow();
}

// The lifecycle object keeps the token clock; the login reply brings it into being.
void PlayerGameInfoLinks::SetCurRefreshTokenKeyTime() {
  if (OrbaltGameSystem* system = OrbaltGameSystem::Instance()) system->SetCurRefreshTokenKeyTime();
}

void PlayerGameInfoLinks::SaveEvenInfo(CEventInfo& notice) { OrbaltGameSystem::SaveEvenInfo(notice); }

void PlayerGameInfoLinks::LoadEventInfo(CEventInfo& notice) { OrbaltGameSystem::LoadEventInfo(notice); }

PlayerGameInfoLinks& PlayerGameInfoLinks::Default() {
  // Built on the first call and kept until the program ends, so callers may hold the reference; it
  // has no state of its own.
  static PlayerGameInfoLinks links;
  return links;
}
