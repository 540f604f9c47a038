/*
 * Forwards games-service calls to the SocialSystem wrapper, which SocialInitialization creates, so
 * that call has to come first. Until then, apart from ShowAchievementUI, actions do nothing,
 * queries answer false or nothing, and callbacks passed in are dropped without being called. The
 * one piece of work done here is the leaderboard wait: GetLeaderBoardScore starts the wrapper's
 * load, and a coroutine polls it to its end.
 */
#include "net/SocialManager.h"

#include "net/GoogleSocialSystem.h"

void SocialManager::SocialInitialization(Callback loginCompleteEvent) {
  // Created on the first call only: a later one signs in through the same wrapper, so the
  // leaderboard list and sign-in state it holds are kept.
  if (!m_SocialSystem) m_SocialSystem = std::make_unique<GoogleSocialSystem>();
  m_SocialSystem->SocialInitialization(std::move(loginCompleteEvent));
}

void SocialManager::SocialLogin(Callback loginCompleteEvent, Callback loginFailEvent) {
  if (m_SocialSystem) m_SocialSystem->SocialLogin(std::move(loginCompleteEvent), std::move(loginFailEvent));
}

void SocialManager::SocialLogOut() {
  if (m_SocialSystem) m_SocialSystem->SocialLogOut();
}

// False before the wrapper exists, so code polling this keeps waiting instead of taking the
// sign-in for finished.
bool SocialManager::IsSignInProcessDone() const { return m_SocialSystem && m_SocialSystem->IsSignInProcessDone(); }

bool SocialManager::IsSocialAuthenticated() const { return m_SocialSystem && m_SocialSystem->IsSocialAuthenticated(); }

std::optional<engine::GamesUserProfile> SocialManager::GetMyProfile() const {
  if (!m_SocialSystem) return std::nullopt;
  return m_SocialSystem->GetMyProfile();
}

void SocialManager::SendLeaderBoardScore(int32_t nScore) {
  if (m_SocialSystem) m_SocialSystem->SendLeaderBoardScore(nScore);
}

void SocialManager::ShowLeaderBoardUI() {
  if (m_SocialSystem) m_SocialSystem->ShowLeaderBoardUI();
}

void SocialManager::GetMyLeaderBoardScore() {
  if (m_SocialSystem) m_SocialSystem->GetMyLeaderBoardScore();
}

bool SocialManager::GetLeaderBoardScore(std::function<void()> callbackDone) {
  // False means that no load was started and callbackDone will never run.
  if (!m_SocialSystem || !m_SocialSystem->GetLeaderBoardScore()) return false;
  // The mark keeps it to a single waiting routine, however often this is called during a load.
  if (!m_bLeaderBoardLoading) StartCoroutine(LoadLeaderBoard(std::move(callbackDone)));
  return true;
}

engine::Routine SocialManager::LoadLeaderBoard(std::function<void()> callbackDone) {
  // The wrapper's done flag starts out true, so the wait below relies on the wrapper having
  // cleared it when the load began.
  m_bLeaderBoardLoading = true;
  while (!m_SocialSystem->IsLeaderBoardProcessDone()) co_await engine::NextFrame();
  // Runs while IsLeaderBoardLoading still answers true.
  if (callbackDone) callbackDone();
  m_bLeaderBoardLoading = false;
}

const std::vector<stLeaderBoardInfo>* SocialManager::GetLeaderBoardInfo() const {
  // Points into the wrapper's own list, which the next load clears and refills; null before the
  // wrapper exists.
  return m_SocialSystem ? &m_SocialSystem->GetLeaderBoardInfo() : nullptr;
}

std::optional<engine::GamesScore> SocialManager::GetMyScore() const {
  return m_SocialSystem ? m_SocialSystem->GetMyScore() : std::nullopt;
}

void SocialManager::SendAchievement(const std::string& strAchievementID, float fRate) {
  if (m_SocialSystem) m_SocialSystem->SendAchievement(strAchievementID, fRate);
}

void SocialManager::SendAchievementCount(const std::string& strAchievementID, int32_t n) {
  if (m_SocialSystem) m_SocialSystem->SendAchievementCount(strAchievementID, n);
}

void SocialManager::GetAchievement(NonStopEventListenerstIAchievementParam callBack) {
  if (m_SocialSystem) m_SocialSystem->GetAchievement(std::move(callBack));
}

void SocialManager::ShowAchievementUI() {
  // Opens the screen directly, wrapper or not.
  engine::CurrentEngine().platform().games.ShowAchievementsUI();
}

void SocialManager::SaveLoadCloudData(bool bRestore, SerializerJson* gamedata,
                                      SocialSystem::CloudResultCallback resultCallBack) {
  if (m_SocialSystem) m_SocialSystem->SaveLoadCloudData(bRestore, gamedata, std::move(resultCallBack));
}

bool SocialManager::IsCloudDataAuthenticated() const {
  return m_SocialSystem && m_SocialSystem->IsCloudDataAuthenticated();
}

bool SocialManager::IsGoogleLoadSaveProcessDone() const {
  return m_SocialSystem && m_SocialSystem->IsGoogleLoadSaveProcessDone();
}
