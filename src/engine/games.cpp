/*
 * Plays a games service on the local machine, keeping scores, achievement progress and saved-game
 * records in maps that are mirrored to one JSON file, with the bytes of each slot in a file of
 * their own. Requests do their work at once, except sign-in, which is decided when its delay has
 * passed; either way the answer is queued and Poll hands it to the callback. The JSON file is read
 * on first use and rewritten after each change. Requests with a callback, other than sign-in
 * itself, fail or give empty lists while nobody is signed in.
 */
#include "engine/games.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace engine {

namespace {
constexpr const char* kStateFile = "games/service.json";

// Slot names become file names: plain letters, digits, '.', '_' and '-', not starting with '.'.
bool IsSlotName(std::string_view name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

// The name goes into the path unchanged, so callers check it with IsSlotName first.
std::string SlotPath(std::string_view name) { return "games/saves/" + std::string(name) + ".bytes"; }
}  // namespace

// The outcomes and the delay are read from the settings once, here, and a negative delay becomes
// 0; the player's id and name are read again at each successful sign-in.
LocalGamesService::LocalGamesService(const Settings& settings, Files& files, const Clock& clock, Log* log)
    : m_settings(settings),
      m_files(files),
      m_clock(clock),
      m_log(log),
      m_silentOk(settings.GetBool("games_silent_sign_in", true)),
      m_interactiveOk(settings.GetBool("games_interactive_sign_in", true)),
      m_signInDelay(std::max(0.0, settings.GetDouble("games_sign_in_delay", 0))) {
  m_player = {settings.Get("games_player_id"), settings.Get("games_player_name")};
}

void LocalGamesService::Activate(bool debugLog) {
  m_activated = true;
  m_debugLog = debugLog;
}

// Even a delay of 0 only queues the result, so a callback never runs inside the request that was
// given it.
void LocalGamesService::Later(double delay, std::function<void()> deliver) {
  m_pending.push_back({m_clock.MonotonicSeconds() + delay, std::move(deliver)});
}

void LocalGamesService::Poll() {
  if (m_pending.empty()) return;
  double now = m_clock.MonotonicSeconds();
  // Due results leave the list before any runs: a callback may ask for more.
  m_due.clear();
  // Waiting results move to the front and due ones to the back, each group in request order: at
  // time 5, due times 4, 6, 5 leave 6 waiting and deliver 4, then 5.
  auto split = std::stable_partition(m_pending.begin(), m_pending.end(), [now](const Pending& p) { return p.due > now; });
  std::move(split, m_pending.end(), std::back_inserter(m_due));
  m_pending.erase(split, m_pending.end());
  for (auto& p : m_due) p.deliver();
  m_due.clear();
}

void LocalGamesService::Authenticate(bool silent, DoneCallback done) {
  (silent ? m_silentAttempts : m_interactiveAttempts)++;
  // The outcome is worked out at delivery, so a SignOut made during the delay makes a waiting
  // silent sign-in fail. A failed attempt leaves an existing sign-in as it was.
  Later(m_signInDelay, [this, silent, done = std::move(done)] {
    bool ok = silent ? (m_silentOk && m_remembered) : m_interactiveOk;
    if (ok) {
      m_player = {m_settings.Get("games_player_id"), m_settings.Get("games_player_name")};
      m_authenticated = true;
      m_remembered = true;
    }
    if (m_debugLog && m_log)
      m_log->Debug(std::string("[Games] ") + (silent ? "silent" : "interactive") + " sign-in " +
                   (ok ? "succeeded" : "failed"));
    if (done) done(ok);
  });
}

void LocalGamesService::SignOut() {
  m_authenticated = false;
  m_remembered = false;
}

void LocalGamesService::Load() {
  if (m_loaded) return;
  // Set before reading, so a missing file counts as an empty state and is not looked for again.
  m_loaded = true;
  std::string text;
  if (!m_files.Read(kStateFile, text)) return;
  // With exceptions turned off, bad text gives a discarded value, which is not an object and so
  // counts as damage.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  bool ok = j.is_object();
  if (ok) {
    // Stands in for a part the file lacks, so its loop runs zero times; static because the lambda
    // returns a reference to it.
    static const nlohmann::json kNone = nlohmann::json::object();
    auto part = [&j](const char* key) -> const nlohmann::json& {
      auto it = j.find(key);
      return it == j.end() ? kNone : *it;
    };
    try {
      for (auto& [board, users] : part("leaderboards").items())
        for (auto& [user, e] : users.items())
          m_boards[board][user] = {e.at("name").get<std::string>(), e.at("score").get<int64_t>()};
      for (auto& [id, v] : part("achievements").items()) m_achievements[id] = v.get<double>();
      for (auto& [name, s] : part("saves").items()) {
        // Slot names later become file paths, so a name that breaks the rule is skipped without
        // rejecting the rest of the file.
        if (!IsSlotName(name)) continue;
        GamesSavedGame g{name, s.at("description").get<std::string>(), {}};
        DateTime t;
        if (DateTime::TryParse(s.at("modified").get<std::string>(), t)) g.lastModified = t.WithKind(DateTimeKind::Utc);
        m_saves[name] = g;
      }
    } catch (const nlohmann::json::exception&) {
      ok = false;
    }
  }
  // All or nothing: an error halfway through would otherwise leave some maps filled and others
  // not.
  if (!ok) {
    m_boards.clear();
    m_achievements.clear();
    m_saves.clear();
    if (m_log) m_log->Warning(std::string("[Games] ") + kStateFile + " is damaged; starting empty");
  }
}

// Writes the whole state from the maps, so a caller must run Load first or the entries still on
// disk would be lost.
void LocalGamesService::Save() {
  nlohmann::json j = {{"leaderboards", nlohmann::json::object()},
                      {"achievements", nlohmann::json::object()},
                      {"saves", nlohmann::json::object()}};
  for (auto& [board, users] : m_boards)
    for (auto& [user, e] : users) j["leaderboards"][board][user] = {{"name", e.userName}, {"score", e.score}};
  for (auto& [id, v] : m_achievements) j["achievements"][id] = v;
  for (auto& [name, s] : m_saves)
    j["saves"][name] = {{"description", s.description}, {"modified", s.lastModified.ToIsoString()}};
  if (!m_files.Write(kStateFile, j.dump(2)) && m_log)
    m_log->Error(std::string("[Games] could not write ") + kStateFile);
}

std::vector<GamesScore> LocalGamesService::Ranked(std::string_view leaderboardId) const {
  std::vector<GamesScore> out;
  auto it = m_boards.find(leaderboardId);
  if (it == m_boards.end()) return out;
  for (auto& [user, e] : it->second) out.push_back({std::string(leaderboardId), user, 0, e.score});
  // Equal scores stay in user id order and still get ranks of their own: a 50, b 80, c 50 become b
  // 1, a 2, c 3.
  std::stable_sort(out.begin(), out.end(), [](const GamesScore& a, const GamesScore& b) { return a.value > b.value; });
  for (size_t i = 0; i < out.size(); ++i) out[i].rank = static_cast<int>(i) + 1;
  return out;
}

std::optional<int64_t> LocalGamesService::BestScore(std::string_view leaderboardId) {
  Load();
  auto it = m_boards.find(leaderboardId);
  if (it == m_boards.end()) return std::nullopt;
  auto u = it->second.find(m_player.id);
  if (u == it->second.end()) return std::nullopt;
  return u->second.score;
}

void LocalGamesService::AddBoardEntry(std::string_view leaderboardId, std::string_view userId,
                                      std::string_view userName, int64_t score) {
  Load();
  // Replaces the entry even when the new score is lower, unlike ReportScore, and needs no sign-in.
  m_boards[std::string(leaderboardId)][std::string(userId)] = {std::string(userName), score};
  Save();
}

void LocalGamesService::ReportScore(std::string_view leaderboardId, int64_t score, DoneCallback done) {
  bool ok = m_authenticated && !leaderboardId.empty();
  if (ok) {
    Load();
    Entry& e = m_boards[std::string(leaderboardId)][m_player.id];
    e.userName = m_player.userName;
    // With 120 stored, a report of 90 leaves 120 on the board, while m_reported still records the
    // 90.
    e.score = std::max(e.score, score);
    m_reported.push_back({std::string(leaderboardId), m_player.id, 0, score});
    Save();
  }
  Later(0, [ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

void LocalGamesService::LoadScores(std::string_view leaderboardId, int fromRank, int count, ScoresCallback done) {
  bool ok = m_authenticated;
  std::vector<GamesScore> page;
  std::optional<GamesScore> mine;
  if (ok) {
    Load();
    std::vector<GamesScore> all = Ranked(leaderboardId);
    // Ranks start at 1 and indexes at 0: fromRank 3 with count 2 takes indexes 2 and 3. A rank
    // below 1 is read as 1, and a negative count gives an empty page.
    size_t first = static_cast<size_t>(std::max(fromRank, 1) - 1);
    for (size_t i = first; i < all.size() && page.size() < static_cast<size_t>(std::max(count, 0)); ++i)
      page.push_back(all[i]);
    // Searches the whole board, so the player's score is found even when it lies outside the page.
    for (auto& s : all)
      if (s.userId == m_player.id) mine = s;
  }
  // The answer is captured by value because the locals are gone by the time Poll runs it.
  Later(0, [ok, page = std::move(page), mine = std::move(mine), done = std::move(done)] {
    if (done) done(ok, page, mine);
  });
}

void LocalGamesService::LoadUsers(const std::vector<std::string>& userIds, UsersCallback done) {
  std::vector<GamesUserProfile> users;
  if (m_authenticated) {
    Load();
    for (const std::string& id : userIds) {
      if (id == m_player.id) {
        users.push_back(m_player);
        continue;
      }
      // Other players are known only from their board entries; the first board with the id
      // supplies the name, and an unknown id is left out, so the result can be shorter than the
      // request.
      for (auto& [board, entries] : m_boards) {
        auto it = entries.find(id);
        if (it != entries.end()) {
          users.push_back({id, it->second.userName});
          break;
        }
      }
    }
  }
  Later(0, [users = std::move(users), done = std::move(done)] {
    if (done) done(users);
  });
}

void LocalGamesService::ReportProgress(std::string_view achievementId, double progress, DoneCallback done) {
  bool ok = m_authenticated && !achievementId.empty();
  if (ok) {
    Load();
    double& p = m_achievements[std::string(achievementId)];
    // Progress never goes back and stays within 0 to 100: after 40, a report of 25 keeps 40 and
    // one of 130 stores 100.
    p = std::clamp(std::max(p, progress), 0.0, 100.0);
    Save();
  }
  Later(0, [ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

void LocalGamesService::LoadAchievements(AchievementsCallback done) {
  std::vector<GamesAchievement> list;
  if (m_authenticated) {
    Load();
    for (auto& [id, p] : m_achievements) list.push_back({id, p, p >= 100.0});
  }
  Later(0, [list = std::move(list), done = std::move(done)] {
    if (done) done(list);
  });
}

void LocalGamesService::OpenSavedGame(std::string_view name, SavedGameCallback done) {
  bool ok = m_authenticated && IsSlotName(name);
  GamesSavedGame game{std::string(name), "", {}};
  if (ok) {
    Load();
    // Opening a new slot succeeds with an empty description and the zero date but records nothing;
    // only a commit adds the slot.
    auto it = m_saves.find(name);
    if (it != m_saves.end()) game = it->second;
  }
  Later(0, [ok, game = std::move(game), done = std::move(done)] {
    if (done) done(ok, game);
  });
}

void LocalGamesService::ReadSavedGame(std::string_view name, SavedDataCallback done) {
  bool ok = m_authenticated && IsSlotName(name);
  std::string bytes;
  if (ok) {
    Load();
    // A slot never committed reads as success with no bytes; one on record whose file cannot be
    // read is a failure.
    if (m_saves.count(name) && !m_files.Read(SlotPath(name), bytes)) ok = false;
  }
  Later(0, [ok, bytes = std::move(bytes), done = std::move(done)] {
    if (done) done(ok, bytes);
  });
}

void LocalGamesService::CommitSavedGame(std::string_view name, std::string_view bytes, std::string_view description,
                                        DoneCallback done) {
  bool ok = m_authenticated && IsSlotName(name);
  if (ok) {
    Load();
    // The bytes go first and the record follows only if they were written, so a failed write
    // leaves the slot's earlier record unchanged.
    ok = m_files.Write(SlotPath(name), bytes);
    if (ok) {
      m_saves[std::string(name)] = {std::string(name), std::string(description),
                                    DateTime::FromSystemTime(m_clock.UtcNow())};
      Save();
    }
  }
  Later(0, [ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

void LocalGamesService::ShowLeaderboardUI() { m_shown.emplace_back("leaderboard"); }

void LocalGamesService::ShowAchievementsUI() { m_shown.emplace_back("achievements"); }

}  // namespace engine
