#include "player/PlayerGameInfoLinks.h"

#include "engine/log.h"
#include "player/CEventInfo.h"
#include "player/SerializerLib.h"

bool PlayerGameInfoLinks::OnSendUpdateQuestInfo(const std::string&) {
  engine::LogWarning("PlayerGameInfo: no request hub; \"quest/updateQuest\" not sent");
  return false;
}

bool PlayerGameInfoLinks::OnSendTutorial(const std::string&, const std::vector<CTutorialInfoPtr>&) {
  engine::LogWarning("PlayerGameInfo: no request hub; \"game/onTutorial\" not sent");
  return false;
}

void PlayerGameInfoLinks::SendLeaderBoardScore(int32_t) {}

void PlayerGameInfoLinks::InitAds() {}

engine::DateTime PlayerGameInfoLinks::GetCurUtcTimeZone() { return engine::DateTime::UtcNow(); }

void PlayerGameInfoLinks::SetCurRefreshTokenKeyTime() {}

void PlayerGameInfoLinks::SaveEvenInfo(CEventInfo& notice) { SerializerLib::SaveToBinaryJson(kEventFile, notice, true); }

void PlayerGameInfoLinks::LoadEventInfo(CEventInfo& notice) {
  SerializerLib::LoadToBinaryJson(kEventFile, notice, true);
}

PlayerGameInfoLinks& PlayerGameInfoLinks::Default() {
  static PlayerGameInfoLinks links;
  return links;
}
