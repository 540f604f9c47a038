// The title scene's login: turns a finished games-service sign-in into the server login ("auth/login") and
// hands the reply to the player state. The title's controller adds one to its own object at every visit;
// the title sequence waits on IsLoaginDone().
#pragma once

#include <string>

#include "engine/engine.h"

class LoginManager : public engine::Component {
 public:
  // The completion callback of both sign-ins: sends the login with the games-service player.
  void OnSocialLoginComplete();
  // The login request's success callback.
  void OnLoginSuccess(const std::string& data);
  // Loads the reply into the player state and raises the done flag; a reply whose record does not decode
  // or has no access token shows the error box and leaves the flag down.
  void OnSetGameData(const std::string& data);
  // Guest login (not used by the game): uid, or the device's identifier when uid is empty.
  void OnTestLogin(const std::string& uid);
  bool IsLoaginDone() const { return m_bLoginDone; }
  // A login was sent and ended without building the player state (its error box has shown).
  bool IsLoginFailed() const;

 private:
  void SendLogin(const std::string& strUID, const std::string& strNickName, bool bGuest);

  bool m_bLoginDone = false;
  bool m_bLoginSent = false;
};
