// The server's store: an SQLite database "players.db" under the data folder (WAL mode), with every
// player's entry ({"profile", "record", "state"}, the record in the login reply's shape), the access tokens
// (kept as digests, never in the clear) and the shared values (the weekly rankings, counters). The server
// runs each request in one transaction, committed before the reply. The whole store also reads and writes
// as one JSON document ({"version", "players", "tokens", "ranking", "next_rank_result_id"}), the import
// and export of tests and tools; a "players.json" found beside a new database is imported into it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/wire.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

enum class TokenState { Valid, Unknown, Expired };

using SharedJson = std::shared_ptr<const Json>;

// Parsed values of one table by key, as last committed, with the writes of the open transaction; a
// request reads its player from here instead of parsing the stored text again. Bounded: past the cap
// an arbitrary committed value is dropped (and read from the database when asked again).
class ValueCache {
 public:
  static constexpr size_t kMaxValues = 4096;
  // The open transaction's value first, then the committed one; null when neither is held.
  SharedJson Find(const std::string& key) const;
  // A committed value as read from the database.
  void Loaded(const std::string& key, SharedJson value);
  // A value written by the open transaction.
  void Written(const std::string& key, SharedJson value) { m_pending[key] = std::move(value); }
  void Commit();
  void Rollback() { m_pending.clear(); }
  void Clear();

 private:
  void Keep(const std::string& key, SharedJson value);
  std::unordered_map<std::string, SharedJson> m_committed, m_pending;
};

// The write-ahead log as the store keeps it: what it holds now and what its checkpoints did.
struct LogState {
  int64_t bytes = 0;         // the log's length as its frames reckon it
  uint64_t checkpoints = 0;  // passive checkpoints taken while serving
  uint64_t restarts = 0;     // checkpoints that let the log start again from its beginning
  uint64_t failures = 0;     // checkpoints that failed or did not copy what they were asked to
};

class Store {
 public:
  // Past this the log is checkpointed whole between requests and starts again from its beginning, so
  // it never holds much more than this and one request's pages.
  static constexpr int64_t kLogLimitBytes = 4 << 20;
  // A passive checkpoint (off the requests' thread) is taken this often while requests are committed; it
  // syncs the log, so a power failure loses no more than about this much time of acknowledged changes.
  static constexpr int kCheckpointEveryMs = 200;

  explicit Store(std::string dataDir);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Opens (or creates) the database; false and the reason when it or a file to import cannot be read.
  bool Open(std::string* error);
  void Close();
  bool IsOpen() const { return m_db != nullptr; }
  const std::string& path() const { return m_path; }

  // The whole store as one document, and replaced by one (in one transaction).
  Json Export() const;
  bool Import(const Json& doc, std::string* error);
  bool ImportFile(const std::string& file, std::string* error);

  // One transaction; a failed step rolls it back.
  bool Begin();
  bool Commit();
  void Rollback();

  // A player's entry as stored (or as the open transaction wrote it); null when there is none.
  SharedJson LoadPlayer(const std::string& uid) const;
  bool SavePlayer(const std::string& uid, Json entry);
  // A shared value by key ("ranking", "next_rank_result_id"); null when never written.
  SharedJson LoadShared(const std::string& key) const;
  bool SaveShared(const std::string& key, Json value);

  TokenState CheckToken(const std::string& token, int64_t now, std::string* uid) const;
  // Keeps a token's digest; drops tokens expired for a day and the player's oldest beyond
  // limits::kMaxTokensPerPlayer.
  bool SaveToken(const std::string& digest, const std::string& uid, int64_t expiresAt, int64_t now);
  size_t TokenCount() const;

  // Whether the log has passed kLogLimitBytes; cheap, from any thread.
  bool LogOverLimit() const { return m_logFrames.load() * FrameBytes() + kWalHeaderBytes >= kLogLimitBytes; }
  // Between requests: a log past its limit is checkpointed whole and starts again. False when it could not.
  bool RestartLog();
  LogState Log() const;
  // Rows visited by full table scans of the kept statements so far, for tests of what a request costs.
  uint64_t ScanSteps() const;

  // A fresh random token (empty when the random source fails).
  static std::string NewToken();

 private:
  struct Statement;
  bool Exec(const char* sql) const;
  // A prepared statement for the text, kept for the next use; a fresh one while the kept one is in use.
  Statement Prepare(const char* sql) const;
  bool Step(const char* sql);
  void FinalizeStatements();
  SharedJson Load(ValueCache& cache, const char* sql, const std::string& key) const;
  bool Save(ValueCache& cache, const char* sql, const std::string& key, Json value);

  // Passive checkpoints run on a connection and a thread of their own, so that no request waits for the
  // sync of the database file; they take turns with RestartLog().
  void StartCheckpoints();
  void StopCheckpoints();
  void Checkpoints();
  static int OnCommit(void* self, sqlite3* db, const char* name, int frames);
  // Counts a checkpoint's outcome; a failure is logged.
  void Checked(bool ok, bool restart, const char* what, const char* why);
  int64_t FrameBytes() const { return m_pageSize + 24; }
  static constexpr int64_t kWalHeaderBytes = 32;

  std::string m_dir, m_path;
  sqlite3* m_db = nullptr;
  struct Kept {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  mutable std::map<std::string, Kept, std::less<>> m_statements;
  mutable ValueCache m_players, m_shared;
  int64_t m_pageSize = 4096;
  std::atomic<int64_t> m_logFrames{0};  // frames in the log after the last commit
  std::atomic<uint64_t> m_commits{0};
  std::thread m_checkpointer;
  std::mutex m_checkpointMutex;  // the checkpointer's wake-up and stop
  std::condition_variable m_checkpointCv;
  bool m_checkpointStop = false;
  std::mutex m_checkpointTurn;  // one checkpoint at a time: SQLite refuses a second one at once
  mutable std::mutex m_logMutex;
  LogState m_log;
  bool m_failing = false;
};

std::string TokenDigest(const std::string& token);

}  // namespace server
