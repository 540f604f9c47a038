/*
 * Holds the part of the games-service wrapper that does not depend on how the player signs in:
 * reporting and loading achievements, and assembling the leaderboard. A loaded score list goes to
 * callbackLeaderBoardScore, which asks for the players' profiles; callbackUserProfiles joins the
 * two, sorts the entries and sets the done flag that SocialManager polls.
 */
#include "net/SocialSystem.h"

#include <algorithm>

#include "engine/engine.h"

namespace {
engine::GamesService* Games() {
  // Null without a running engine, so each user tests the result before calling.
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->platform().games : nullptr;
}
}  // namespace

void SocialSystem::SendAchievement(const std::string& strAchievementID, float fRate) {
  if (!IsSocialAuthenticated()) return;
  if (auto* g = Games()) g->ReportProgress(strAchievementID, fRate, nullptr);
}

void SocialSystem::SendAchievementCount(const std::string& strAchievementID, int32_t n) {
  if (!IsSocialAuthenticated()) return;
  if (auto* g = Games()) g->ReportProgress(strAchievementID, n, nullptr);
}

void SocialSystem::GetAchievement(NonStopEventListenerstIAchievementParam callBack) {
  // When the player is signed out, the callback is never called.
  if (!IsSocialAuthenticated()) return;
  if (auto* g = Games()) g->LoadAchievements(std::move(callBack));
}

void SocialSystem::callbackLeaderBoardScore(const std::vector<engine::GamesScore>& score) {
  m_listLeaderBoardInfo.clear();
  std::vector<std::string> ids;
  ids.reserve(score.size());
  for (const engine::GamesScore& s : score) {
    m_listLeaderBoardInfo.push_back({s, std::nullopt});
    ids.push_back(s.userId);
  }
  // Signed out in between: no profiles can be asked for, so the load ends with the entries as they are.
  if (!IsSocialAuthenticated()) {
    callbackUserProfiles({});
    return;
  }
  // The answer comes back through this object, which therefore has to outlive the request.
  GetUserProfile(ids, [this](const std::vector<engine::GamesUserProfile>& profiles) { callbackUserProfiles(profiles); });
}

void SocialSystem::callbackUserProfiles(const std::vector<engine::GamesUserProfile>& profile) {
  // Matched by user id; an entry without a match keeps an empty profile.
  for (stLeaderBoardInfo& info : m_listLeaderBoardInfo)
    for (const engine::GamesUserProfile& p : profile)
      if (info.score.userId == p.id) info.profile = p;
  // Ranks 3, 1, 2 become 1, 2, 3, and entries of equal rank stay in the order they were loaded.
  std::stable_sort(m_listLeaderBoardInfo.begin(), m_listLeaderBoardInfo.end(),
                   [](const stLeaderBoardInfo& a, const stLeaderBoardInfo& b) { return a.score.rank < b.score.rank; });
  // Set last, so whoever polls it reads the finished list.
  m_bLeaderBoardProcessDone = true;
}

void SocialSystem::ShowLeaderBoardUI() {
  if (auto* g = Games()) g->ShowLeaderboardUI();
}

void SocialSystem::ShowAchievementUI() {
  if (auto* g = Games()) g->ShowAchievementsUI();
}
