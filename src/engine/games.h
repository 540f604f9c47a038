// Games service: sign-in, the signed-in player, leaderboards, achievements, saved games and the service's
// own screens. Results are delivered on the main thread, in the platform poll of a later frame.
//
// LocalGamesService stands in for a phone platform's client: the player's id and name come from the settings
// "games_player_id" and "games_player_name"; leaderboards, achievements and saved games are kept in files of
// the data folder under "games/"; the service's screens are recorded calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/datetime.h"

namespace engine {

class Clock;
class Files;
class Log;
class Settings;

struct GamesUserProfile {
  std::string id;
  std::string userName;
};

struct GamesScore {
  std::string leaderboardId;
  std::string userId;
  int rank = 0;  // 1 for the best
  int64_t value = 0;
};

struct GamesAchievement {
  std::string id;
  double percentCompleted = 0;
  bool completed = false;
};

struct GamesSavedGame {
  std::string name;
  std::string description;
  DateTime lastModified;  // UTC; the zero date for a slot never written
};

class GamesService {
 public:
  using DoneCallback = std::function<void(bool success)>;
  // A page of scores (rank order) and the signed-in player's own score when it is on the board.
  using ScoresCallback =
      std::function<void(bool success, const std::vector<GamesScore>& scores, const std::optional<GamesScore>& mine)>;
  using UsersCallback = std::function<void(const std::vector<GamesUserProfile>& users)>;
  using AchievementsCallback = std::function<void(const std::vector<GamesAchievement>& achievements)>;
  using SavedGameCallback = std::function<void(bool success, const GamesSavedGame& game)>;
  using SavedDataCallback = std::function<void(bool success, const std::string& bytes)>;

  virtual ~GamesService() = default;

  // Configures the client with its default configuration and makes it the active games platform.
  virtual void Activate(bool debugLog) = 0;
  virtual bool activated() const = 0;

  // Silent sign-in uses a remembered account; interactive sign-in asks the user.
  virtual void Authenticate(bool silent, DoneCallback done) = 0;
  virtual void SignOut() = 0;
  virtual bool IsAuthenticated() const = 0;
  // The signed-in player, or null when nobody is signed in.
  virtual const GamesUserProfile* LocalUser() const = 0;

  // Reports a score; the board keeps each player's best.
  virtual void ReportScore(std::string_view leaderboardId, int64_t score, DoneCallback done) = 0;
  // Up to count scores of the board from the given rank (1 = the top) on.
  virtual void LoadScores(std::string_view leaderboardId, int fromRank, int count, ScoresCallback done) = 0;
  virtual void LoadUsers(const std::vector<std::string>& userIds, UsersCallback done) = 0;

  virtual void ReportProgress(std::string_view achievementId, double progress, DoneCallback done) = 0;
  virtual void LoadAchievements(AchievementsCallback done) = 0;

  // Saved games by slot name: open (created empty when new), read the bytes, commit new bytes.
  virtual void OpenSavedGame(std::string_view name, SavedGameCallback done) = 0;
  virtual void ReadSavedGame(std::string_view name, SavedDataCallback done) = 0;
  virtual void CommitSavedGame(std::string_view name, std::string_view bytes, std::string_view description,
                               DoneCallback done) = 0;

  virtual void ShowLeaderboardUI() = 0;
  virtual void ShowAchievementsUI() = 0;

  // Delivers the results that are due; called by the engine at the start of each frame.
  virtual void Poll() = 0;
};

class LocalGamesService final : public GamesService {
 public:
  enum class SignIn { Silent, Interactive };

  // Outcome and delay of the sign-ins come from the settings "games_silent_sign_in",
  // "games_interactive_sign_in" (booleans) and "games_sign_in_delay" (seconds on the engine's clock). After
  // a sign-out the silent sign-in fails until an interactive one succeeds, as on a phone.
  LocalGamesService(const Settings& settings, Files& files, const Clock& clock, Log* log = nullptr);

  void Activate(bool debugLog) override;
  bool activated() const override { return m_activated; }
  void Authenticate(bool silent, DoneCallback done) override;
  void SignOut() override;
  bool IsAuthenticated() const override { return m_authenticated; }
  const GamesUserProfile* LocalUser() const override { return m_authenticated ? &m_player : nullptr; }
  void ReportScore(std::string_view leaderboardId, int64_t score, DoneCallback done) override;
  void LoadScores(std::string_view leaderboardId, int fromRank, int count, ScoresCallback done) override;
  void LoadUsers(const std::vector<std::string>& userIds, UsersCallback done) override;
  void ReportProgress(std::string_view achievementId, double progress, DoneCallback done) override;
  void LoadAchievements(AchievementsCallback done) override;
  void OpenSavedGame(std::string_view name, SavedGameCallback done) override;
  void ReadSavedGame(std::string_view name, SavedDataCallback done) override;
  void CommitSavedGame(std::string_view name, std::string_view bytes, std::string_view description,
                       DoneCallback done) override;
  void ShowLeaderboardUI() override;
  void ShowAchievementsUI() override;
  void Poll() override;

  // Test controls.
  void SetSignInOutcome(SignIn which, bool success) { (which == SignIn::Silent ? m_silentOk : m_interactiveOk) = success; }
  void SetSignInDelay(double seconds) { m_signInDelay = seconds; }
  // Whether a silent sign-in finds a remembered account (cleared by a sign-out).
  void SetRemembered(bool remembered) { m_remembered = remembered; }
  // Another player's entry on a board (for loads).
  void AddBoardEntry(std::string_view leaderboardId, std::string_view userId, std::string_view userName, int64_t score);

  // What happened, for tests.
  size_t pendingCount() const { return m_pending.size(); }
  int signInAttempts(SignIn which) const { return which == SignIn::Silent ? m_silentAttempts : m_interactiveAttempts; }
  // "leaderboard" and "achievements", one entry per screen opened.
  const std::vector<std::string>& shownScreens() const { return m_shown; }
  // Every score reported while signed in, in order.
  const std::vector<GamesScore>& reportedScores() const { return m_reported; }
  // The player's best on a board, or none.
  std::optional<int64_t> BestScore(std::string_view leaderboardId);
  const GamesUserProfile& player() const { return m_player; }

 private:
  struct Entry {
    std::string userName;
    int64_t score = 0;
  };
  struct Pending {
    double due;
    std::function<void()> deliver;
  };
  void Later(double delay, std::function<void()> deliver);
  void Load();
  void Save();
  std::vector<GamesScore> Ranked(std::string_view leaderboardId) const;

  const Settings& m_settings;
  Files& m_files;
  const Clock& m_clock;
  Log* m_log;
  GamesUserProfile m_player;
  bool m_activated = false, m_debugLog = false;
  bool m_authenticated = false, m_remembered = true;
  bool m_silentOk, m_interactiveOk;
  double m_signInDelay;
  int m_silentAttempts = 0, m_interactiveAttempts = 0;
  bool m_loaded = false;
  // Board id -> user id -> entry; achievement id -> progress; slot name -> description and time.
  std::map<std::string, std::map<std::string, Entry, std::less<>>, std::less<>> m_boards;
  std::map<std::string, double, std::less<>> m_achievements;
  std::map<std::string, GamesSavedGame, std::less<>> m_saves;
  std::vector<Pending> m_pending;
  std::vector<Pending> m_due;
  std::vector<std::string> m_shown;
  std::vector<GamesScore> m_reported;
};

}  // namespace engine
