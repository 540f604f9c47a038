#include "net/LoginManager.h"

#include "net/SocialManager.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"

namespace {

// Builds the player state from a login reply; a reply without a usable record is a failed login with the
// hub's error box.
bool LoadLoginReply(const std::string& data) {
  if (PlayerGameInfo::Instance()->LoadData(data)) return true;
  engine::LogWarning("[LoginManager] the login reply holds no usable player record");
  WebNetwork::OnNetworkErrorMessage(WNRS_SERVER_ERROR, nullptr, nullptr, std::string());
  return false;
}

}  // namespace

void LoginManager::OnSocialLoginComplete() {
  m_bLoginDone = false;
  std::optional<engine::GamesUserProfile> profile = SocialManager::Instance()->GetMyProfile();
  if (!profile) return;
  PlayerGameInfo* player = PlayerGameInfo::Instance();
  player->SetUniqueID(profile->id);
  player->SetNickName(profile->userName);
  SendLogin(profile->id, profile->userName, false);
}

void LoginManager::OnTestLogin(const std::string& uid) {
  std::string id = uid.empty() ? engine::CurrentEngine().platform().app.deviceUniqueIdentifier() : uid;
  PlayerGameInfo* player = PlayerGameInfo::Instance();
  player->SetUniqueID(id);
  player->SetNickName("guest");
  SendLogin(id, "guest", true);
}

void LoginManager::SendLogin(const std::string& strUID, const std::string& strNickName, bool bGuest) {
  // A reply that comes after the title has gone still builds the player state.
  engine::Ref<LoginManager> self(this);
  // Refused only while another login is pending, which counts as sent.
  WebNetwork::Instance()->OnSendLogin(strUID, strNickName, bGuest ? PT_None : PT_PlayStore, bGuest ? DT_PC : DT_AOS,
                                      [self](const std::string& data) {
                                        if (self) self->OnLoginSuccess(data);
                                        else LoadLoginReply(data);
                                      });
  m_bLoginSent = true;
}

bool LoginManager::IsLoginFailed() const {
  if (!m_bLoginSent || m_bLoginDone) return false;
  WebNetwork* hub = WebNetwork::IsInited() ? WebNetwork::Instance() : nullptr;
  return !hub || !hub->IsDoingNetworkDataPacket(NDPT_Login);
}

void LoginManager::OnLoginSuccess(const std::string& data) { OnSetGameData(data); }

void LoginManager::OnSetGameData(const std::string& data) {
  // The data carries the access token: it is handed on, never logged.
  m_bLoginDone = LoadLoginReply(data);
}
