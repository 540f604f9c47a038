/*
 * Stores player entries, tokens and shared values as SQLite rows, and answers reads of the JSON
 * ones from two in-memory caches where it can. A change runs as Begin(), then the saves, then
 * Commit() or Rollback(), and the caches follow the same steps, so a written value counts as
 * committed in memory only after COMMIT has succeeded. Statements are kept by their SQL text and
 * lent out through a scope guard. Each commit on the main connection updates a frame count and a
 * commit count: a background thread watches the second to take passive checkpoints, while the
 * first tells when RestartLog() is due.
 */
#include "server/store.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include "engine/files.h"
#include "engine/log.h"
#include "server/limits.h"

namespace server {

namespace {

// Two digits a byte, high half first: 0xAF becomes "af", and 24 bytes give 48 characters.
std::string Hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[p[i] >> 4]);
    out.push_back(digits[p[i] & 15]);
  }
  return out;
}

// SaveToken() subtracts this from the current time: a token that expired at 1000 is kept until a
// save at 87400 or later.
constexpr int64_t kExpiredTokenKeptSeconds = 86400;

// Runs at every Open(), so each statement must leave existing tables alone. The (uid, expires)
// index serves the per-player trimming in SaveToken(), the one on expires its purge of old tokens.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players (uid TEXT PRIMARY KEY, entry TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS tokens (digest TEXT PRIMARY KEY, uid TEXT NOT NULL, expires INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS tokens_by_uid ON tokens (uid, expires);"
    "CREATE INDEX IF NOT EXISTS tokens_by_expiry ON tokens (expires);"
    "CREATE TABLE IF NOT EXISTS shared (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// Stored JSON is the server's own; one that does not parse is a damaged store.
std::optional<Json> Parsed(const std::string& text) {
  // The last argument turns exceptions off; a bad text then yields a discarded value instead of a
  // throw.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

}  // namespace

// A prepared statement in use: a kept one is reset at the end of its scope, a fresh one finalised.
struct Store::Statement {
  // Null when preparing failed; callers test for it, and finalising null does nothing.
  sqlite3_stmt* s;
  bool* inUse;  // the kept statement's flag; null for a fresh one
  Statement(sqlite3_stmt* stmt, bool* kept) : s(stmt), inUse(kept) {}
  ~Statement() {
    if (inUse) {
      // The reset ends the statement's read, which could otherwise hold a snapshot open and keep
      // the log from restarting. It does not clear bindings, so that is done apart.
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      *inUse = false;
    } else {
      sqlite3_finalize(s);
    }
  }
  // A copy would release the same statement twice. Prepare() can still return one by value, since
  // the result is built in place.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return s != nullptr; }
  // Parameters count from 1, columns from 0. SQLITE_TRANSIENT makes SQLite take its own copy, so
  // temporaries such as a digest or a dumped JSON text may be passed.
  Statement& Text(int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Int(int i, int64_t v) {
    sqlite3_bind_int64(s, i, v);
    return *this;
  }
  // False at the end of the rows and on an error alike.
  bool Step() { return sqlite3_step(s) == SQLITE_ROW; }
  bool Done() { return s && sqlite3_step(s) == SQLITE_DONE; }
  std::string Column(int i) const {
    // The text is fetched before its length, so that the byte count is that of the UTF-8 form. A
    // NULL column reads as an empty string.
    const unsigned char* p = sqlite3_column_text(s, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
  }
  int64_t ColumnInt(int i) const { return sqlite3_column_int64(s, i); }
};

SharedJson ValueCache::Find(const std::string& key) const {
  if (auto it = m_pending.find(key); it != m_pending.end()) return it->second;
  if (auto it = m_committed.find(key); it != m_committed.end()) return it->second;
  return nullptr;
}

void ValueCache::Loaded(const std::string& key, SharedJson value) {
  // A value this transaction wrote is not what the database holds once the transaction is undone.
  if (!m_pending.count(key)) Keep(key, std::move(value));
}

void ValueCache::Commit() {
  for (auto& [key, value] : m_pending) Keep(key, std::move(value));
  // The moves above left null pointers behind; uncleared, they would hide the committed values
  // from Find().
  m_pending.clear();
}

void ValueCache::Clear() {
  m_committed.clear();
  m_pending.clear();
}

void ValueCache::Keep(const std::string& key, SharedJson value) {
  // Only a new key makes room: with 4096 values held, rewriting a held key drops nothing, while
  // another key first pushes one out.
  if (m_committed.size() >= kMaxValues && !m_committed.count(key)) m_committed.erase(m_committed.begin());
  m_committed[key] = std::move(value);
}

// SHA-256, so 64 hex characters. Equal tokens give equal digests, which is what lets CheckToken()
// find a row without the token being stored.
std::string TokenDigest(const std::string& token) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(token.data(), token.size(), md, &len, EVP_sha256(), nullptr);
  return Hex(md, len);
}

std::string Store::NewToken() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return std::string();
  return Hex(bytes, sizeof bytes);
}

// Only works out the path; nothing is opened yet. m_path reads m_dir, which must therefore stay
// declared before it.
Store::Store(std::string dataDir)
    : m_dir(std::move(dataDir)), m_path((std::filesystem::path(m_dir) / "players.db").string()) {}

Store::~Store() { Close(); }

// The order matters: the thread is joined before the state it uses goes, and statements are
// finalised before sqlite3_close(), which refuses to close a connection that still has some. Also
// works on a store that was never opened.
void Store::Close() {
  StopCheckpoints();
  FinalizeStatements();
  m_players.Clear();
  m_shared.Clear();
  if (m_db) sqlite3_close(m_db);
  m_db = nullptr;
  m_logFrames = 0;
}

// No Statement may be alive here, as each holds a pointer to a handle or flag that this destroys.
void Store::FinalizeStatements() {
  for (auto& [sql, kept] : m_statements) sqlite3_finalize(kept.stmt);
  m_statements.clear();
}

void Store::StartCheckpoints() {
  // A previous StopCheckpoints() left this true, and the new thread would end at once.
  m_checkpointStop = false;
  m_checkpointer = std::thread([this] { Checkpoints(); });
}

void Store::Checkpoints() {
  sqlite3* db = nullptr;
  // A connection that has never read the schema checkpoints nothing.
  if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    engine::LogError("orbalt-server: no checkpoints for " + m_path + ": " + (db ? sqlite3_errmsg(db) : "?"));
    // SQLite can hand back a connection even when opening fails, so it is closed here too; null is
    // accepted.
    sqlite3_close(db);
    return;
  }
  sqlite3_busy_timeout(db, 1000);
  uint64_t seen = m_commits.load();
  std::unique_lock lock(m_checkpointMutex);
  // wait_for() returns the predicate: false after a quiet 200 ms, which runs the body, and true on
  // a stop, which ends the loop. Three commits within one interval cause one checkpoint, none
  // cause none.
  while (!m_checkpointCv.wait_for(lock, std::chrono::milliseconds(kCheckpointEveryMs), [this] { return m_checkpointStop; })) {
    const uint64_t commits = m_commits.load();
    if (commits == seen) continue;
    // Noted before the checkpoint, so a commit that lands during it is picked up in the next
    // round.
    seen = commits;
    // Released for the slow part, so StopCheckpoints() can set its flag meanwhile; its join still
    // waits for the checkpoint to finish.
    lock.unlock();
    {
      std::lock_guard turn(m_checkpointTurn);
      int log = -1, copied = -1;
      const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
      // A passive checkpoint copies what it can without waiting for readers or writers, so fewer
      // frames copied than logged is no failure here, unlike in RestartLog().
      Checked(rc == SQLITE_OK && log >= 0, false, "a checkpoint", rc == SQLITE_OK ? "nothing copied" : sqlite3_errmsg(db));
    }
    lock.lock();
  }
  lock.unlock();
  sqlite3_close(db);
}

// SQLite calls this on the committing thread after each commit, with the number of frames now in
// the log. The counters are atomic because other threads read them. A result other than SQLITE_OK
// would surface as an error of a commit that has already happened.
int Store::OnCommit(void* self, sqlite3*, const char*, int frames) {
  auto* store = static_cast<Store*>(self);
  store->m_logFrames = frames;
  store->m_commits.fetch_add(1);
  return SQLITE_OK;
}

// Call it outside a transaction: SQLite refuses a checkpoint on a connection that is writing.
bool Store::RestartLog() {
  if (!m_db) return false;
  std::lock_guard turn(m_checkpointTurn);
  int log = -1, copied = -1;
  const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_RESTART, &log, &copied);
  // With 1000 frames logged and 990 copied this is false, and m_logFrames keeps its count, so
  // LogOverLimit() goes on asking for a restart. An empty log, 0 of 0, passes.
  const bool ok = rc == SQLITE_OK && log >= 0 && copied == log;
  if (ok) m_logFrames = 0;
  Checked(ok, true, "a restarting checkpoint", rc == SQLITE_OK ? "not every frame copied" : sqlite3_errmsg(m_db));
  return ok;
}

// Reached from the checkpointer's thread and from RestartLog(), hence the mutex. Both kinds share
// one failing flag: fail, fail, success, fail counts three failures and logs two.
void Store::Checked(bool ok, bool restart, const char* what, const char* why) {
  std::lock_guard lock(m_logMutex);
  if (ok) {
    ++(restart ? m_log.restarts : m_log.checkpoints);
    m_failing = false;
    return;
  }
  ++m_log.failures;
  // Said once for a run of failures, not at every try.
  if (!m_failing) engine::LogWarning(std::string("orbalt-server: ") + what + " of " + m_path + " failed: " + why);
  m_failing = true;
}

LogState Store::Log() const {
  std::lock_guard lock(m_logMutex);
  LogState s = m_log;
  const int64_t frames = m_logFrames.load();
  // With 4096-byte pages a frame takes 4120 bytes, so 1000 frames give 4120032; the 4194304-byte
  // limit is reached at 1019 frames.
  s.bytes = frames > 0 ? kWalHeaderBytes + frames * FrameBytes() : 0;
  return s;
}

// The final 0 reads each counter without resetting it. The sum falls back to zero when
// FinalizeStatements() drops the statements.
uint64_t Store::ScanSteps() const {
  uint64_t steps = 0;
  for (auto& [sql, kept] : m_statements)
    steps += static_cast<uint64_t>(sqlite3_stmt_status(kept.stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0));
  return steps;
}

void Store::StopCheckpoints() {
  if (!m_checkpointer.joinable()) return;
  {
    // Setting the flag under the mutex keeps the thread from missing the wake-up between testing
    // the flag and going to sleep.
    std::lock_guard lock(m_checkpointMutex);
    m_checkpointStop = true;
  }
  m_checkpointCv.notify_all();
  m_checkpointer.join();
}

bool Store::Exec(const char* sql) const {
  if (!m_db) return false;
  char* message = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  engine::LogError(std::string("orbalt-server: ") + sql + ": " + (message ? message : "?"));
  sqlite3_free(message);
  return false;
}

Store::Statement Store::Prepare(const char* sql) const {
  if (!m_db) return Statement(nullptr, nullptr);
  auto it = m_statements.find(std::string_view(sql));
  // A kept statement already in use must not be lent again, since the inner user's reset would cut
  // off the outer one's rows.
  if (it != m_statements.end() && !it->second.inUse) {
    it->second.inUse = true;
    return Statement(it->second.stmt, &it->second.inUse);
  }
  sqlite3_stmt* s = nullptr;
  const unsigned flags = it == m_statements.end() ? SQLITE_PREPARE_PERSISTENT : 0;
  if (sqlite3_prepare_v3(m_db, sql, -1, flags, &s, nullptr) != SQLITE_OK) {
    engine::LogError(std::string("orbalt-server: ") + sql + ": " + sqlite3_errmsg(m_db));
    sqlite3_finalize(s);
    return Statement(nullptr, nullptr);
  }
  if (it != m_statements.end()) return Statement(s, nullptr);
  // Map nodes stay in place as others are added, so the guard's pointer to this flag remains good.
  Kept& kept = m_statements[sql];
  kept = {s, true};
  return Statement(s, &kept.inUse);
}

bool Store::Step(const char* sql) {
  if (Prepare(sql).Done()) return true;
  if (m_db) engine::LogError(std::string("orbalt-server: ") + sql + ": " + sqlite3_errmsg(m_db));
  return false;
}

bool Store::Open(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    Close();
    return false;
  };
  Close();
  std::error_code ec;
  std::filesystem::create_directories(m_dir, ec);
  // Asked before the database is opened, since setting it up creates the file and every store
  // would then look old.
  const bool fresh = !std::filesystem::exists(m_path, ec);
  if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return fail("cannot open " + m_path);
  sqlite3_busy_timeout(m_db, 5000);
  // A commit is written to the write-ahead log before the reply, so an acknowledged change survives a crash
  // of the server process; the log is synced at each checkpoint (see kCheckpointEveryMs). The store's own
  // checkpoints replace SQLite's automatic ones, which would run on the requests' thread.
  const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(kLogLimitBytes) + ";";
  if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") ||
      !Exec("PRAGMA wal_autocheckpoint=0;") || !Exec(limit.c_str()) || !Exec(kSchema))
    return fail(m_path + " is not a player store");
  {
    Statement q(Prepare("PRAGMA page_size;"));
    if (q && q.Step()) m_pageSize = q.ColumnInt(0);
  }
  sqlite3_wal_hook(m_db, &Store::OnCommit, this);
  const std::string json = (std::filesystem::path(m_dir) / "players.json").string();
  if (fresh && std::filesystem::exists(json, ec) && !ImportFile(json, error)) {
    Close();
    // Without the removal the next Open() would find a database, not count it as fresh, and skip
    // the import for good.
    std::filesystem::remove(m_path, ec);
    return false;
  }
  // A log left by a killed server, or by the import, starts again now.
  RestartLog();
  StartCheckpoints();
  return true;
}

bool Store::ImportFile(const std::string& file, std::string* error) {
  std::string text;
  std::optional<Json> doc;
  if (engine::ReadWholeFile(file, text)) doc = ParseJson(text);
  if (!doc) {
    if (error) *error = file + " is not a player store";
    return false;
  }
  if (Import(*doc, error)) return true;
  if (error) *error = file + ": " + *error;
  return false;
}

// Cached writes of an unfinished transaction are dropped first. IMMEDIATE takes the write lock
// now, so a conflict shows here and not halfway through a request.
bool Store::Begin() {
  m_players.Rollback();
  m_shared.Rollback();
  return Step("BEGIN IMMEDIATE;");
}

bool Store::Commit() {
  // The database goes first: if COMMIT fails, the pending values never become committed ones, and
  // Rollback() or the next Begin() discards them.
  if (!Step("COMMIT;")) return false;
  m_players.Commit();
  m_shared.Commit();
  return true;
}

void Store::Rollback() {
  m_players.Rollback();
  m_shared.Rollback();
  // None is open after a failed BEGIN or COMMIT's own rollback.
  if (m_db && !sqlite3_get_autocommit(m_db)) Step("ROLLBACK;");
}

// Null stands for a missing row, a failed query and a text that does not parse alike. None of
// these is cached, so the next call asks the database again. A returned value stays alive for its
// holder even after the cache drops it.
SharedJson Store::Load(ValueCache& cache, const char* sql, const std::string& key) const {
  if (SharedJson held = cache.Find(key)) return held;
  Statement q(Prepare(sql));
  if (!q || !q.Text(1, key).Step()) return nullptr;
  std::optional<Json> parsed = Parsed(q.Column(0));
  if (!parsed) return nullptr;
  auto value = std::make_shared<const Json>(std::move(*parsed));
  cache.Loaded(key, value);
  return value;
}

// Expects a transaction begun by the caller, as the cached value stays pending until Commit(). The
// SQL must take the key as its first parameter and the JSON text as its second.
bool Store::Save(ValueCache& cache, const char* sql, const std::string& key, Json value) {
  Statement q(Prepare(sql));
  if (!q.Text(1, key).Text(2, value.dump()).Done()) return false;
  cache.Written(key, std::make_shared<const Json>(std::move(value)));
  return true;
}

SharedJson Store::LoadPlayer(const std::string& uid) const {
  return Load(m_players, "SELECT entry FROM players WHERE uid = ?;", uid);
}

bool Store::SavePlayer(const std::string& uid, Json entry) {
  // Updating on conflict keeps the row and its rowid, by which Export() orders players; a replace
  // would delete the row and add it anew at the end.
  return Save(m_players, "INSERT INTO players (uid, entry) VALUES (?, ?) ON CONFLICT(uid) DO UPDATE SET entry = excluded.entry;",
              uid, std::move(entry));
}

SharedJson Store::LoadShared(const std::string& key) const {
  return Load(m_shared, "SELECT value FROM shared WHERE key = ?;", key);
}

bool Store::SaveShared(const std::string& key, Json value) {
  return Save(m_shared, "INSERT INTO shared (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
              key, std::move(value));
}

TokenState Store::CheckToken(const std::string& token, int64_t now, std::string* uid) const {
  if (token.empty()) return TokenState::Unknown;
  Statement q(Prepare("SELECT uid, expires FROM tokens WHERE digest = ?;"));
  if (!q || !q.Text(1, TokenDigest(token)).Step()) return TokenState::Unknown;
  if (uid) *uid = q.Column(0);
  // The expiry second itself is too late: with expires 1000 a token is valid at 999 and expired at
  // 1000. The uid is filled in for both, and left alone for an unknown token.
  return q.ColumnInt(1) <= now ? TokenState::Expired : TokenState::Valid;
}

bool Store::SaveToken(const std::string& digest, const std::string& uid, int64_t expiresAt, int64_t now) {
  // Tokens expired for a day are dropped, so the list stays short; until then an expired token is still
  // told apart from an unknown one.
  Statement expired(Prepare("DELETE FROM tokens WHERE expires <= ?;"));
  Statement insert(Prepare("INSERT OR REPLACE INTO tokens (digest, uid, expires) VALUES (?, ?, ?);"));
  // Runs after the insert so that the new token counts towards the limit. The latest expiries are
  // kept, ties going to the later row: with a limit of 2 and expiries 100, 200, 200, the 100 goes.
  Statement oldest(Prepare(
      "DELETE FROM tokens WHERE uid = ?1 AND digest NOT IN "
      "(SELECT digest FROM tokens WHERE uid = ?1 ORDER BY expires DESC, rowid DESC LIMIT ?2);"));
  return expired.Int(1, now - kExpiredTokenKeptSeconds).Done() && insert.Text(1, digest).Text(2, uid).Int(3, expiresAt).Done() &&
         oldest.Text(1, uid).Int(2, limits::kMaxTokensPerPlayer).Done();
}

size_t Store::TokenCount() const {
  Statement q(Prepare("SELECT COUNT(*) FROM tokens;"));
  return q && q.Step() ? static_cast<size_t>(q.ColumnInt(0)) : 0;
}

Json Store::Export() const {
  Json doc = Json::object();
  doc["version"] = 1;
  doc["players"] = Json::object();
  doc["tokens"] = Json::object();
  // These see an open transaction's writes; the defaults below, an empty ranking and a next id of
  // 1, stand in for values never stored.
  SharedJson ranking = LoadShared("ranking"), next = LoadShared("next_rank_result_id");
  doc["ranking"] = ranking ? *ranking : Json::object();
  doc["next_rank_result_id"] = next ? *next : Json(1);
  Statement players(Prepare("SELECT uid, entry FROM players ORDER BY rowid;"));
  while (players && players.Step()) doc["players"][players.Column(0)] = Parsed(players.Column(1)).value_or(Json());
  Statement tokens(Prepare("SELECT digest, uid, expires FROM tokens ORDER BY rowid;"));
  while (tokens && tokens.Step())
    doc["tokens"][tokens.Column(0)] = Json{{"uid", tokens.Column(1)}, {"expires", tokens.ColumnInt(2)}};
  return doc;
}

bool Store::Import(const Json& doc, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    Rollback();
    return false;
  };
  // Checked before Begin(), so a document of the wrong shape leaves the store untouched; later
  // failures roll back.
  if (!doc.is_object() || !doc.contains("players") || !doc["players"].is_object()) {
    if (error) *error = "not a player store";
    return false;
  }
  if (!Begin()) return fail("cannot write " + m_path);
  // The cached values describe rows about to be deleted. If the import fails they are simply read
  // again.
  m_players.Clear();
  m_shared.Clear();
  if (!Exec("DELETE FROM players; DELETE FROM tokens; DELETE FROM shared;")) return fail("cannot write " + m_path);
  for (auto& [uid, entry] : doc["players"].items())
    if (!SavePlayer(uid, entry)) return fail("cannot write " + m_path);
  if (doc.contains("tokens") && doc["tokens"].is_object())
    for (auto& [digest, t] : doc["tokens"].items()) {
      Statement q(Prepare("INSERT OR REPLACE INTO tokens (digest, uid, expires) VALUES (?, ?, ?);"));
      if (!t.is_object() || !q.Text(1, digest).Text(2, t.value("uid", std::string())).Int(3, t.value("expires", int64_t{0})).Done())
        return fail("a token of the store is not readable");
    }
  for (const char* key : {"ranking", "next_rank_result_id"})
    if (doc.contains(key) && !SaveShared(key, doc[key])) return fail("cannot write " + m_path);
  if (!Commit()) return fail("cannot write " + m_path);
  // A large import can outgrow the log in one commit. The restart has to follow the commit, when
  // no transaction is open.
  if (LogOverLimit()) RestartLog();
  return true;
}

}  // namespace server
