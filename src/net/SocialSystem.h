// The wrapper over the games-services client: sign-in, the signed-in player, the leaderboard with player
// profiles, achievements and a cloud save slot. GoogleSocialSystem is its one implementation.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/datetime.h"
#include "engine/games.h"

class SerializerJson;

using NonStopEventListenerstIScoresParam = std::function<void(const std::vector<engine::GamesScore>&)>;
using NonStopEventListenerstIUserProfilesParam = std::function<void(const std::vector<engine::GamesUserProfile>&)>;
using NonStopEventListenerstIAchievementParam = std::function<void(const std::vector<engine::GamesAchievement>&)>;

// One leaderboard row, filled in two steps: callbackLeaderBoardScore stores the score,
// callbackUserProfiles adds the profile.
struct stLeaderBoardInfo {
  engine::GamesScore score;
  // Empty until the profiles arrive, and afterwards too for a player whose id was not among them.
  std::optional<engine::GamesUserProfile> profile;
};

// Handed to the callback of SaveLoadCloudData; it starts out as a failure without data.
struct stResultCloudData {
  bool m_bRestore = false;
  bool m_bSuccess = false;
  bool m_bIsHaveData = false;
  engine::DateTime m_LastSaveDateTime;
};

// Sign-in, score loading and profiles are left to the subclass. Achievements and the assembly of
// the leaderboard list are shared code, which relies on the subclass's IsSocialAuthenticated and
// GetUserProfile.
class SocialSystem {
 public:
  using Callback = std::function<void()>;
  using CloudResultCallback = std::function<void(const stResultCloudData&)>;

  // SocialManager deletes the subclass through a SocialSystem pointer, which needs a virtual
  // destructor.
  virtual ~SocialSystem() = default;

  virtual void SocialInitialization(Callback loginCompleteEvent) = 0;
  virtual void SocialLogin(Callback loginCompleteEvent, Callback loginFailEvent) = 0;
  virtual void SocialLogOut() = 0;
  virtual void SocialSignInCallback(bool success) = 0;
  virtual void SendLeaderBoardScore(int32_t nScore) = 0;
  virtual void GetMyLeaderBoardScore() = 0;
  // False makes SocialManager::GetLeaderBoardScore give up without waiting. True promises that
  // m_bLeaderBoardProcessDone becomes true later, or that wait never ends.
  virtual bool GetLeaderBoardScore() = 0;
  // callbackLeaderBoardScore finishes a signed-in load only from this callback, so it has to be
  // called even when no profile was found.
  virtual void GetUserProfile(const std::vector<std::string>& userID, NonStopEventListenerstIUserProfilesParam callback) = 0;
  virtual void SendAchievement(const std::string& strAchievementID, float fRate);
  virtual void SendAchievementCount(const std::string& strAchievementID, int32_t n);
  virtual void GetAchievement(NonStopEventListenerstIAchievementParam callBack);
  // By default nothing is saved or loaded, and resultCallBack is not called.
  virtual void SaveLoadCloudData(bool bRestore, SerializerJson* gamedata, CloudResultCallback resultCallBack) {
    (void)bRestore, (void)gamedata, (void)resultCallBack;
  }
  // The signed-in player, or none.
  virtual std::optional<engine::GamesUserProfile> GetMyProfile() = 0;
  // False by default, in line with a SaveLoadCloudData that does nothing.
  virtual bool IsGoogleLoadSaveProcessDone() { return false; }
  virtual bool IsCloudDataAuthenticated() { return true; }
  virtual bool IsSocialAuthenticated() = 0;
  virtual std::string GetLeaderBoardID() = 0;

  // Fills the entry list from loaded scores (no profiles yet) and asks for the users' profiles.
  void callbackLeaderBoardScore(const std::vector<engine::GamesScore>& score);
  // Gives the entries their profiles, sorts them by rank and ends the load.
  void callbackUserProfiles(const std::vector<engine::GamesUserProfile>& profile);
  const std::vector<stLeaderBoardInfo>& GetLeaderBoardInfo() const { return m_listLeaderBoardInfo; }
  const std::optional<engine::GamesScore>& GetMyScore() const { return m_MyScore; }
  bool IsSignInProcessDone() const { return m_bSignInProcessDone; }
  bool IsLeaderBoardProcessDone() const { return m_bLeaderBoardProcessDone; }
  void ShowLeaderBoardUI();
  void ShowAchievementUI();

  std::vector<stLeaderBoardInfo> m_listLeaderBoardInfo;
  std::optional<engine::GamesScore> m_MyScore;
  bool m_bSocialAuthenticated = false;
  bool m_bSignInProcessDone = false;
  // True while idle, so that no load seems pending before the first one has been asked for.
  bool m_bLeaderBoardProcessDone = true;
  Callback OnLoginCompleteEvent;
  Callback OnLoginFailEvent;
};
