// The stand-in server under sustained load: 32 clients at once over loopback, each with a kept-alive
// connection, sending a mix of the client's requests (stage updates and clears, quest reports, logins,
// ranking and shop fetches, tutorial reports) to a server over a fresh store on the game's design tables.
// First 200 registered players for 12 s, then 5,000 for 18 s. Prints requests per second, the p50 and p99
// of the first and the last thousand requests, the login p50 with 200 and with 5,000 players and the
// write-ahead log's peak size, each next to its target: p99 under 50 ms and the last thousand no slower
// than the first; a login no slower with 5,000 players than with 200; the log within its bound.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/design_catalog.h"
#include "server/server.h"
#include "server/store.h"

namespace {

using server::Json;
using Clock = std::chrono::steady_clock;

constexpr int kFewPlayers = 200;
constexpr int kManyPlayers = 5000;
constexpr int kClients = 32;
constexpr auto kFewTime = std::chrono::seconds(12);
constexpr auto kManyTime = std::chrono::seconds(18);
// Also the fewest samples either run may return: BM_SustainedLoad gives up below this, so the
// windows at both ends are always full.
constexpr size_t kWindow = 1000;
constexpr double kP99TargetMs = 50;
constexpr double kLoginGrowthTarget = 1.10;  // login p50 with many players / with few
// The log's bound: its limit, one request's pages and the request committed while it restarts.
constexpr int64_t kLogTargetBytes = server::Store::kLogLimitBytes + 512 * 1024;

// What a client remembers of one player between requests. The fields have no lock, because in each
// phase a player belongs to a single client thread.
struct Player {
  std::string uid, token;
  int stage = 1;
  double gold = 0;
};

// One answered or failed request. The start is kept beside the duration so that samples of
// different clients can be put in one order and a window's rate can be worked out.
struct Sample {
  Clock::time_point start;
  double ms;
  bool login;
};

// Owns the server, its temporary directory, the players and a thread that watches the log file.
// Register must come before Run, and the two must not overlap, since client threads work directly
// on elements of m_players.
class Load {
 public:
  Load() : m_dir(MakeDir()) {
    server::Options o;
    o.dataDir = m_dir;
    o.seed = 5;
    std::string why;
    if (!server::LoadDesignCatalog(ORBALT_DATA_DIR, o.catalog, &why)) std::fprintf(stderr, "%s\n", why.c_str());
    m_server = std::make_unique<server::GameServer>(o);
    if (!m_server->Start(&why)) {
      std::fprintf(stderr, "server did not start: %s\n", why.c_str());
      std::exit(1);
    }
    // Started last, in the body: SampleLog reads m_stopSampling and m_logPeak, which are declared
    // after m_sampler and would not be initialised yet in the member initialiser list.
    m_sampler = std::thread([this] { SampleLog(); });
  }
  ~Load() {
    // The order matters: the sampler is joined while m_dir and the flags still exist, and the
    // server object goes before its directory is deleted. The error code keeps a failed removal
    // from throwing out of the destructor.
    m_stopSampling = true;
    m_sampler.join();
    m_server.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  // Logs in players until there are this many, by every client at once.
  void Register(int players) {
    // Players already present keep their tokens and progress. After 200, a call with 5,000 logs in
    // only 200 to 4,999. The count must not be below the current one, as the resize would drop
    // players.
    const int from = static_cast<int>(m_players.size());
    // Resized before any thread starts, so no element moves while clients write to theirs.
    m_players.resize(static_cast<size_t>(players));
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([this, c, from, players] {
        httplib::Client cli("127.0.0.1", m_server->port());
        cli.set_keep_alive(true);
        // Strides of kClients from different offsets never meet: with from = 200, client 3 takes
        // 203, 235, 267 and so on.
        for (int i = from + c; i < players; i += kClients) {
          Player& p = m_players[static_cast<size_t>(i)];
          p.uid = "bench-" + std::to_string(i);
          p.token = Post(cli, "auth/login", Json{{"uid", p.uid}, {"nickName", p.uid}})["data"].value("access_token", "");
        }
      });
    for (auto& t : clients) t.join();
  }

  // Every client runs its share of the players for this long; the samples in order of their start.
  std::vector<Sample> Run(Clock::duration length) {
    std::vector<Sample> all;
    std::mutex mutex;
    std::vector<std::thread> clients;
    // One deadline shared by all clients. It is checked before each request, so a request under
    // way at that moment still finishes and is counted.
    const Clock::time_point end = Clock::now() + length;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&, c] {
        std::vector<Sample> mine = Client(c, end);
        std::lock_guard lock(mutex);
        all.insert(all.end(), mine.begin(), mine.end());
      });
    for (auto& t : clients) t.join();
    // Clients append their samples in blocks, in the order they finish. Without the sort, the
    // first and last thousand would be those of single clients, and Measure would start its window
    // at the wrong sample.
    std::sort(all.begin(), all.end(), [](const Sample& a, const Sample& b) { return a.start < b.start; });
    return all;
  }

  int64_t LogPeak() const { return m_logPeak.load(); }
  size_t TokenCount() const { return m_server->TokenCount(); }
  server::LogState Log() const { return m_server->Log(); }
  // Requests of both runs that did not come back with result 1, transport failures included.
  // Logins made by Register are not counted. Atomic because all clients add to it.
  std::atomic<int> m_failures{0};

 private:
  static std::string MakeDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orbalt-bench-server-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and tmpl then holds the real path.
    if (!mkdtemp(tmpl.data())) std::exit(1);
    return tmpl;
  }

  // The log file's size, as often as a reading costs nothing to the server.
  void SampleLog() {
    const std::string wal = m_dir + "/players.db-wal";
    while (!m_stopSampling.load()) {
      std::error_code ec;
      const auto n = std::filesystem::file_size(wal, ec);
      // A missing file sets ec and is skipped. Only this thread writes the peak, so a separate
      // load and store lose nothing. A peak shorter than the pause between two readings can go
      // unseen.
      if (!ec) m_logPeak = std::max<int64_t>(m_logPeak.load(), static_cast<int64_t>(n));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Never reports an error as such: no response, a body that is not JSON and JSON that is not an
  // object all become an empty object. Callers then read result as 0 and count a failure. Parsing
  // is told not to throw.
  static Json Post(httplib::Client& cli, const std::string& path, const Json& request) {
    auto res = cli.Post(("/" + path).c_str(), "data=" + httplib::detail::encode_query_param(request.dump(2)),
                        "application/x-www-form-urlencoded");
    if (!res) return Json::object();
    Json j = Json::parse(res->body, nullptr, false);
    return j.is_object() ? j : Json::object();
  }

  // One request of the mix for a player, as the client writes it.
  static std::pair<std::string, Json> Next(Player& p, std::mt19937& rng) {
    // Takes the gold before the increase below: for a new player the first quest count is 0 while
    // the gold field of the same request is 10.
    Json quests = Json::array({Json{{"nQuestListIndex", 1}, {"nCurQuestIndex", 1}, {"dCurConditionCount", p.gold}}});
    Json slots = Json::array();
    for (int pos = 0; pos < 7; ++pos) slots.push_back(Json{{"bySlotPos", pos}, {"nSlotLevel", pos}, {"bOpened", true}});
    // The thresholds are cumulative, so each share is the difference to the one before: 45%
    // updates, 15% clears, 12% quest reports, 6% each for fails, ranking and shop, 5% tutorials
    // and 5% logins.
    const int pick = std::uniform_int_distribution<int>(0, 99)(rng);
    p.gold += 10;
    if (pick < 45)
      return {"stage/updateInfo", Json{{"token_key", p.token}, {"quest_info", quests}, {"gold", p.gold},
                                       {"player_level", 1 + p.stage / 3}, {"slot_info", slots}}};
    if (pick < 60) {
      Json j{{"token_key", p.token}, {"stage_clear_num", p.stage}, {"gold", p.gold}, {"player_level", 1},
             {"slot_info", slots}};
      // After the body is built, so the request names the stage just cleared and the next one
      // moves on.
      ++p.stage;
      return {"stage/stageClear", j};
    }
    if (pick < 72) return {"quest/updateQuest", Json{{"token_key", p.token}, {"quest_info", quests}}};
    if (pick < 78) return {"stage/stageFail", Json{{"token_key", p.token}, {"quest_info", quests}, {"gold", p.gold}}};
    if (pick < 84) return {"rank/getRankInfo", Json{{"token_key", p.token}}};
    if (pick < 90) return {"shop/onGetShopInfo", Json::object()};
    // Here pick is 90 to 94, so ePhase runs from 2 to 6.
    if (pick < 95)
      return {"game/onTutorial", Json{{"token_key", p.token},
                                      {"tutorial_info", Json::array({Json{{"ePhase", pick % 11}, {"bDone", true}}})}}};
    return {"auth/login", Json{{"uid", p.uid}, {"nickName", p.uid}}};
  }

  std::vector<Sample> Client(int c, Clock::time_point end) {
    httplib::Client cli("127.0.0.1", m_server->port());
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true);  // as the game's HTTP client does
    cli.set_read_timeout(10, 0);
    // Fixed seeds make each client's random sequence repeatable. The player count is part of the
    // seed, so the second run does not replay the first.
    std::mt19937 rng(static_cast<uint32_t>(c + 1) * 7919u + static_cast<uint32_t>(m_players.size()));
    std::vector<Player*> mine;
    // The pointers stay valid because m_players is not resized during a run. With 200 players a
    // client gets 6 or 7, with 5,000 it gets 156 or 157.
    for (size_t i = static_cast<size_t>(c); i < m_players.size(); i += kClients) mine.push_back(&m_players[i]);
    std::vector<Sample> samples;
    samples.reserve(16384);
    // Needs at least one player per client: with an empty list, size() - 1 would wrap around.
    std::uniform_int_distribution<size_t> whom(0, mine.size() - 1);
    while (Clock::now() < end) {
      Player& p = *mine[whom(rng)];
      auto [path, request] = Next(p, rng);
      // Taken after Next, so building the request is left out. Encoding the form and parsing the
      // reply happen inside Post and are part of the time.
      const auto start = Clock::now();
      Json reply = Post(cli, path, request);
      const bool login = path == "auth/login";
      samples.push_back({start, std::chrono::duration<double, std::milli>(Clock::now() - start).count(), login});
      // Later requests must carry the token of the newest login; a failed login leaves the old one
      // in place.
      if (login && reply.value("result", 0) == 1) p.token = reply["data"].value("access_token", "");
      if (reply.value("result", 0) != 1) m_failures.fetch_add(1);
    }
    return samples;
  }

  std::string m_dir;
  std::unique_ptr<server::GameServer> m_server;
  std::vector<Player> m_players;
  std::thread m_sampler;
  std::atomic<bool> m_stopSampling{false};
  std::atomic<int64_t> m_logPeak{0};
};

struct Window {
  double rps, p50, p99;
};

// Takes a copy because it sorts. The index is size times q, rounded down: for 1,000 samples and q
// = 0.99 it is 990, the 991st smallest. The min keeps q = 1 inside the vector; no samples give 0.
double Percentile(std::vector<double> ms, double q) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * q))];
}

// Needs a range that is not empty and is sorted by start. The rate spans the first start to the
// latest finish, which need not be the last sample's: starts at 0, 5 and 10 ms taking 20, 5 and 5
// ms end at 20 ms, so 3 requests give 150 per second.
Window Measure(std::vector<Sample>::const_iterator begin, std::vector<Sample>::const_iterator end) {
  std::vector<double> ms;
  Clock::time_point last = begin->start;
  for (auto it = begin; it != end; ++it) {
    ms.push_back(it->ms);
    last = std::max(last, it->start + std::chrono::microseconds(static_cast<int64_t>(it->ms * 1000)));
  }
  const double seconds = std::chrono::duration<double>(last - begin->start).count();
  return {static_cast<double>(ms.size()) / seconds, Percentile(ms, 0.5), Percentile(ms, 0.99)};
}

double LoginP50(const std::vector<Sample>& samples, size_t* count) {
  std::vector<double> ms;
  for (const Sample& s : samples)
    if (s.login) ms.push_back(s.ms);
  *count = ms.size();
  return Percentile(ms, 0.5);
}

// Start-up, registration and the evaluation are kept off the benchmark's clock. Each pause is
// followed by a resume before the body is left, also on the early return.
void BM_SustainedLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const auto started = Clock::now();
    Load load;
    load.Register(kFewPlayers);
    state.ResumeTiming();
    std::vector<Sample> few = load.Run(kFewTime);
    state.PauseTiming();
    load.Register(kManyPlayers);
    state.ResumeTiming();
    std::vector<Sample> many = load.Run(kManyTime);
    state.PauseTiming();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Guards the iterator arithmetic below, which steps kWindow samples in from either end.
    if (few.size() < kWindow || many.size() < kWindow) {
      state.SkipWithError("too few requests were answered");
      state.ResumeTiming();
      return;
    }
    const Window first = Measure(few.begin(), few.begin() + kWindow);
    const Window last = Measure(many.end() - kWindow, many.end());
    size_t fewLogins = 0, manyLogins = 0;
    const double loginFew = LoginP50(few, &fewLogins), loginMany = LoginP50(many, &manyLogins);
    const server::LogState log = load.Log();
    std::printf("\n%.0f s: %zu requests by %d clients (%d players, then %d; %zu tokens at the end), %d not "
                "answered with result 1\n",
                seconds, few.size() + many.size(), kClients, kFewPlayers, kManyPlayers, load.TokenCount(),
                load.m_failures.load());
    std::printf("%-28s %10s %9s %9s   target\n", "", "req/s", "p50 ms", "p99 ms");
    std::printf("%-28s %10.0f %9.2f %9.2f   p99 < %.0f ms (%s)\n", "first thousand", first.rps, first.p50,
                first.p99, kP99TargetMs, first.p99 < kP99TargetMs ? "met" : "missed");
    // "No slower" allows 10% for noise: with a first p99 of 20 ms, up to 22 ms is still met.
    std::printf("%-28s %10.0f %9.2f %9.2f   p99 < %.0f ms, no slower than the first (%s)\n", "last thousand",
                last.rps, last.p50, last.p99, kP99TargetMs,
                last.p99 < kP99TargetMs && last.p99 <= first.p99 * 1.1 ? "met" : "missed");
    // The player counts in these two labels and in the counter names are plain text; change them
    // together with kFewPlayers and kManyPlayers.
    std::printf("%-28s %10s %9.2f %9s   (%zu logins)\n", "login, 200 players", "", loginFew, "", fewLogins);
    std::printf("%-28s %10s %9.2f %9s   <= %.2f x the login with 200 (%s; %zu logins)\n", "login, 5,000 players", "",
                loginMany, "", kLoginGrowthTarget, loginMany <= loginFew * kLoginGrowthTarget ? "met" : "missed",
                manyLogins);
    std::printf("%-28s %10.2f MiB peak          <= %.2f MiB (%s); %llu restarts, %llu checkpoints, %llu failed\n",
                "write-ahead log", static_cast<double>(load.LogPeak()) / (1 << 20),
                static_cast<double>(kLogTargetBytes) / (1 << 20), load.LogPeak() <= kLogTargetBytes ? "met" : "missed",
                static_cast<unsigned long long>(log.restarts), static_cast<unsigned long long>(log.checkpoints),
                static_cast<unsigned long long>(log.failures));
    state.counters["first_p99_ms"] = first.p99;
    state.counters["last_p99_ms"] = last.p99;
    state.counters["login_p50_200_ms"] = loginFew;
    state.counters["login_p50_5000_ms"] = loginMany;
    state.counters["log_peak_mib"] = static_cast<double>(load.LogPeak()) / (1 << 20);
    state.ResumeTiming();
  }
}
// One iteration, since the runs have a fixed length and repeating them would only add time. Real
// time, because the work is done by other threads while this one waits in join.
BENCHMARK(BM_SustainedLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Missed targets show only in the printed table; they do not change the exit status.
BENCHMARK_MAIN();
