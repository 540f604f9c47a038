/*
 * Wraps the platform's games service for sign-in, leaderboard scores and one cloud save slot. A
 * sign-in must have completed through this object before scores, profiles or saves are exchanged,
 * since those paths first check IsSocialAuthenticated. Requests answer through callbacks, and each
 * of those holds a liveness token beside this, so an answer that arrives after the object is gone
 * does nothing. Progress is kept in member flags, and the save flag also keeps a second transfer
 * from starting while one runs.
 */
#include "net/GoogleSocialSystem.h"

#include <string>

#include "engine/engine.h"
#include "player/SerializerLib.h"

namespace {
engine::GamesService& Games() { return engine::CurrentEngine().platform().games; }

// Saving and restoring open the same slot, so a changed name would leave existing saves out of
// reach.
constexpr const char* kCloudSlot = "Skyvanedata";
}  // namespace

GoogleSocialSystem::GoogleSocialSystem() = default;

// When already signed in, the callback runs before this returns; otherwise it is stored and runs
// from SocialSignInCallback. The stored failure callback is left as it was.
void GoogleSocialSystem::SocialInitialization(Callback loginCompleteEvent) {
  if (IsSocialAuthenticated()) {
    if (loginCompleteEvent) loginCompleteEvent();
    return;
  }
  OnLoginCompleteEvent = std::move(loginCompleteEvent);
  Games().Activate(true);
  Games().Authenticate(true, [alive = Alive(), this](bool success) {
    if (alive.lock()) SocialSignInCallback(success);
  });
}

void GoogleSocialSystem::SocialLogin(Callback loginCompleteEvent, Callback loginFailEvent) {
  OnLoginCompleteEvent = std::move(loginCompleteEvent);
  OnLoginFailEvent = std::move(loginFailEvent);
  if (Games().IsAuthenticated()) return;
  m_bSignInProcessDone = false;
  Games().Authenticate(false, [alive = Alive(), this](bool success) {
    if (alive.lock()) SocialSignInCallback(success);
  });
}

void GoogleSocialSystem::SocialLogOut() {
  if (IsSocialAuthenticated()) Games().SignOut();
}

void GoogleSocialSystem::SocialSignInCallback(bool success) {
  // The callback runs from a local copy, so it may start another login that replaces the stored
  // members without destroying the function being executed.
  Callback taken;
  if (success) {
    const engine::GamesUserProfile* user = Games().LocalUser();
    engine::LogInfo("Social sign-in succeeded: " + (user ? user->userName : std::string()));
    // The client keeps its leaderboards by identifier: there is no board object to create.
    taken = OnLoginCompleteEvent;
    // Set before the callback runs, so that IsSocialAuthenticated can already answer true inside
    // it.
    m_bSocialAuthenticated = true;
  } else {
    engine::LogInfo("Social sign-in failed");
    taken = OnLoginFailEvent;
  }
  if (taken) taken();
  m_bSignInProcessDone = true;
}

// Both halves are needed: SocialLogOut leaves the flag set, so after a sign-out only the client's
// own state can turn the answer to false.
bool GoogleSocialSystem::IsSocialAuthenticated() { return m_bSocialAuthenticated && Games().IsAuthenticated(); }

std::optional<engine::GamesUserProfile> GoogleSocialSystem::GetMyProfile() {
  const engine::GamesUserProfile* user = Games().LocalUser();
  if (!user) return std::nullopt;
  return *user;
}

std::string GoogleSocialSystem::GetLeaderBoardID() {
  return engine::CurrentEngine().platform().settings.Get("games_leaderboard_id");
}

void GoogleSocialSystem::SendLeaderBoardScore(int32_t nScore) {
  const engine::GamesUserProfile* user = Games().LocalUser();
  std::string name = user ? user->userName : std::string();
  bool signedIn = IsSocialAuthenticated();
  engine::LogInfo("!! SendLeaderBoardScore => " + name + " : " + std::to_string(nScore) + " -- " +
                  (signedIn ? "True" : "False"));
  if (!signedIn) return;
  Games().ReportScore(GetLeaderBoardID(), nScore, [alive = Alive(), this, name, nScore](bool success) {
    if (!success || !alive.lock()) return;
    engine::LogInfo("SendLeaderBoardScore reported => " + name + " : " + std::to_string(nScore));
    GetMyLeaderBoardScore();
  });
}

// True means only that the request was sent; the scores arrive later through
// callbackLeaderBoardScore.
bool GoogleSocialSystem::GetLeaderBoardScore() {
  if (!IsSocialAuthenticated()) return false;
  m_bLeaderBoardProcessDone = false;
  m_listScore.clear();
  // The top 100 of the public, all-time board.
  Games().LoadScores(GetLeaderBoardID(), 1, 100,
                     [alive = Alive(), this](bool, const std::vector<engine::GamesScore>& scores,
                                             const std::optional<engine::GamesScore>& mine) {
                       if (!alive.lock()) return;
                       // Without an own entry in the answer, the score from an earlier load is
                       // kept.
                       if (mine) m_MyScore = mine;
                       callbackLeaderBoardScore(scores);
                     });
  return true;
}

// Collects the board page by page, each answer requesting the next until the index passes 3.
// Started with index 1, it appends pages 1 to 4, at most 100 entries at 25 for each request.
void GoogleSocialSystem::callbackLeaderBoardScorePage(const std::vector<engine::GamesScore>& page, int32_t nPageIndex) {
  m_listScore.insert(m_listScore.end(), page.begin(), page.end());
  if (nPageIndex > 3) {
    callbackLeaderBoardScore(m_listScore);
    return;
  }
  // Continues after the last rank held: a list ending at rank 25 asks from 26, an empty one from
  // 1.
  int fromRank = m_listScore.empty() ? 1 : m_listScore.back().rank + 1;
  Games().LoadScores(GetLeaderBoardID(), fromRank, 25,
                     [alive = Alive(), this, nPageIndex](bool, const std::vector<engine::GamesScore>& next,
                                                         const std::optional<engine::GamesScore>&) {
                       // An empty page means the board has ended; index 4 makes the next call
                       // finish with what was collected.
                       if (alive.lock()) callbackLeaderBoardScorePage(next, next.empty() ? 4 : nPageIndex + 1);
                     });
}

void GoogleSocialSystem::GetUserProfile(const std::vector<std::string>& userID,
                                        NonStopEventListenerstIUserProfilesParam callback) {
  if (!IsSocialAuthenticated()) return;
  Games().LoadUsers(userID, [alive = Alive(), callback = std::move(callback)](
                                const std::vector<engine::GamesUserProfile>& users) {
    if (alive.lock() && callback) callback(users);
  });
}

// Restores into gamedata or saves from it. The pointer is used again when the client answers, so
// the record must outlive the whole transfer. A call made during a transfer is dropped without
// running its callback.
void GoogleSocialSystem::SaveLoadCloudData(bool bRestore, SerializerJson* gamedata, CloudResultCallback resultCallBack) {
  if (!m_bGoogleLoadSaveProcessDone) return;
  stResultCloudData result;
  result.m_bRestore = bRestore;
  result.m_LastSaveDateTime = engine::DateTime::Now();
  auto report = [this, resultCallBack](const stResultCloudData& r) {
    // Cleared for the next transfer before the callback runs, so the callback may start one
    // itself.
    m_bGoogleLoadSaveProcessDone = true;
    if (resultCallBack) resultCallBack(r);
  };
  if (!IsSocialAuthenticated()) {
    if (resultCallBack) resultCallBack(result);
    return;
  }
  m_bGoogleLoadSaveProcessDone = false;
  // The local client has one copy of each slot: no network-only read and no conflicts to resolve.
  Games().OpenSavedGame(kCloudSlot, [alive = Alive(), result, bRestore, gamedata, report](
                                        bool opened, const engine::GamesSavedGame& game) mutable {
    if (!alive.lock()) return;
    if (!opened) return report(result);
    if (bRestore) {
      Games().ReadSavedGame(game.name, [alive, result, gamedata, report, modified = game.lastModified](
                                           bool read, const std::string& bytes) mutable {
        if (!alive.lock()) return;
        // A restore reports when the slot was last modified, replacing the current time set at the
        // start.
        result.m_LastSaveDateTime = modified;
        if (read) {
          // "Has data" only when the bytes could be deciphered and read into the record.
          if (!bytes.empty() && gamedata)
            result.m_bIsHaveData = SerializerLib::LoadToBinaryJson(
                *gamedata, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), true);
          // Success means the slot was read, even if it was empty; whether the record was filled
          // is told by m_bIsHaveData alone.
          result.m_bSuccess = true;
        }
        report(result);
      });
      return;
    }
    std::optional<SerializerLib::Bytes> bytes;
    // The record is serialised once the slot is open, so changes made since the call are saved
    // too. If that yields nothing, the slot is not written.
    if (gamedata) bytes = SerializerLib::GetBinaryDataJson(*gamedata, true);
    if (!bytes) return report(result);
    std::string data(bytes->begin(), bytes->end());
    Games().CommitSavedGame(game.name, data, "Saved Game at " + engine::DateTime::Now().ToGeneralString(),
                            [alive, result, report](bool committed) mutable {
                              if (!alive.lock()) return;
                              result.m_bSuccess = committed;
                              report(result);
                            });
  });
}
