// The games-service front the rest of the game calls: sign-in (silent at the title's logo step, interactive
// when that left the player signed out), the signed-in player's profile for the server login, the
// best-stage leaderboard and its screen. The wrapper is created by the first silent sign-in and kept.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/KilnSingleton.h"
#include "net/SocialSystem.h"

class SocialManager : public KilnSingleton<SocialManager> {
 public:
  using Callback = SocialSystem::Callback;

  void SocialInitialization(Callback loginCompleteEvent);
  void SocialLogin(Callback loginCompleteEvent, Callback loginFailEvent);
  void SocialLogOut();
  bool IsSignInProcessDone() const;
  bool IsSocialAuthenticated() const;
  std::optional<engine::GamesUserProfile> GetMyProfile() const;
  void SendLeaderBoardScore(int32_t nScore);
  void ShowLeaderBoardUI();

  // Offered but not used by the game.
  void GetMyLeaderBoardScore();
  bool GetLeaderBoardScore(std::function<void()> callbackDone);
  const std::vector<stLeaderBoardInfo>* GetLeaderBoardInfo() const;
  std::optional<engine::GamesScore> GetMyScore() const;
  void SendAchievement(const std::string& strAchievementID, float fRate);
  void SendAchievementCount(const std::string& strAchievementID, int32_t n);
  void GetAchievement(NonStopEventListenerstIAchievementParam callBack);
  void ShowAchievementUI();
  void SaveLoadCloudData(bool bRestore, SerializerJson* gamedata, SocialSystem::CloudResultCallback resultCallBack);
  bool IsCloudDataAuthenticated() const;
  bool IsGoogleLoadSaveProcessDone() const;

  SocialSystem* socialSystem() const { return m_SocialSystem.get(); }
  bool IsLeaderBoardLoading() const { return m_bLeaderBoardLoading; }

 private:
  engine::Routine LoadLeaderBoard(std::function<void()> callbackDone);

  std::unique_ptr<SocialSystem> m_SocialSystem;
  bool m_bLeaderBoardLoading = false;
};
