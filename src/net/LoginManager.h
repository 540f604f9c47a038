// The title scene's login: turns a finished games-service sign-in into the server login ("auth/login") and
// hands the reply to the player state. The title's controller adds one to its own object at every visit;
// the title sequence waits on IsLoaginDone().
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

// What the login needs of the player state: its identity setters and the load of the login reply's data
// (PlayerGameInfo::SetUniqueID, SetNickName and LoadData). Set once by the game at start-up.
struct LoginManagerHooks {
  std::function<void(const std::string& strUniqueID)> SetUniqueID;
  std::function<void(const std::string& strNickName)> SetNickName;
  std::function<void(const std::string& data)> LoadData;
};

class LoginManager : public engine::Component {
 public:
  static LoginManagerHooks& Hooks() { return s_hooks; }

  // The completion callback of both sign-ins: sends the login with the games-service player.
  void OnSocialLoginComplete();
  // The login request's success callback.
  void OnLoginSuccess(const std::string& data);
  // Loads the reply into the player state and raises the done flag.
  void OnSetGameData(const std::string& data);
  // Guest login (not used by the game): uid, or the device's identifier when uid is empty.
  void OnTestLogin(const std::string& uid);
  bool IsLoaginDone() const { return m_bLoginDone; }

 private:
  void SendLogin(const std::string& strUID, const std::string& strNickName, bool bGuest);

  bool m_bLoginDone = false;
  static inline LoginManagerHooks s_hooks;
};
