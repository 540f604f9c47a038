// The games-services wrapper over the engine's games service.
#pragma once

#include <memory>

#include "net/SocialSystem.h"

class GoogleSocialSystem : public SocialSystem {
 public:
  GoogleSocialSystem();

  // Silent sign-in; calls loginCompleteEvent at once when the player is still signed in.
  void SocialInitialization(Callback loginCompleteEvent) override;
  // Interactive sign-in; nothing when the client is already signed in.
  void SocialLogin(Callback loginCompleteEvent, Callback loginFailEvent) override;
  void SocialLogOut() override;
  // The result of either sign-in: the stored callback runs, then the done flag rises.
  void SocialSignInCallback(bool success) override;
  void SendLeaderBoardScore(int32_t nScore) override;
  void GetMyLeaderBoardScore() override {}
  bool GetLeaderBoardScore() override;
  void GetUserProfile(const std::vector<std::string>& userID, NonStopEventListenerstIUserProfilesParam callback) override;
  void SaveLoadCloudData(bool bRestore, SerializerJson* gamedata, CloudResultCallback resultCallBack) override;
  std::optional<engine::GamesUserProfile> GetMyProfile() override;
  bool IsGoogleLoadSaveProcessDone() override { return m_bGoogleLoadSaveProcessDone; }
  bool IsCloudDataAuthenticated() override { return IsSocialAuthenticated(); }
  bool IsSocialAuthenticated() override;
  std::string GetLeaderBoardID() override;

  // One page of a paged leaderboard load (nothing starts it): collects the page and asks for the next 25
  // scores, until the page index is above 3.
  void callbackLeaderBoardScorePage(const std::vector<engine::GamesScore>& page, int32_t nPageIndex);

  std::vector<engine::GamesScore> m_listScore;
  bool m_bGoogleLoadSaveProcessDone = true;

 private:
  // Results may come back after the wrapper is gone; they then do nothing.
  std::weak_ptr<bool> Alive() const { return m_alive; }
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
