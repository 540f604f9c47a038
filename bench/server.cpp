// The stand-in server under load: 200 players, 32 clients at once over loopback, each with a kept-alive
// connection, sending a mix of the client's requests (stage updates and clears, quest reports, logins,
// ranking and shop fetches, tutorial reports) to a server over a fresh store. Prints requests per second
// and the p50 and p99 latency of the first and the last thousand requests next to the targets: p99 under
// 50 ms, and the last thousand no slower than the first thousand.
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

namespace {

using server::Json;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 200;
constexpr int kClients = 32;
constexpr int kRequestsPerClient = 500;
constexpr size_t kWindow = 1000;
constexpr double kP99TargetMs = 50;

struct Player {
  std::string uid, token;
  int stage = 1;
  double gold = 0;
};

struct Sample {
  Clock::time_point start;
  double ms;
};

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
    httplib::Client cli("127.0.0.1", m_server->port());
    for (int i = 0; i < kPlayers; ++i) {
      Player p;
      p.uid = "bench-" + std::to_string(i);
      p.token = Post(cli, "auth/login", Json{{"uid", p.uid}, {"nickName", p.uid}})["data"].value("access_token", "");
      m_players.push_back(p);
    }
  }
  ~Load() {
    m_server.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  // Every client runs its share of the players; the samples in order of their start.
  std::vector<Sample> Run() {
    std::vector<Sample> all;
    std::mutex mutex;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&, c] {
        std::vector<Sample> mine = Client(c);
        std::lock_guard lock(mutex);
        all.insert(all.end(), mine.begin(), mine.end());
      });
    for (auto& t : clients) t.join();
    std::sort(all.begin(), all.end(), [](const Sample& a, const Sample& b) { return a.start < b.start; });
    return all;
  }

 private:
  static std::string MakeDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orbalt-bench-server-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::exit(1);
    return tmpl;
  }

  static Json Post(httplib::Client& cli, const std::string& path, const Json& request) {
    auto res = cli.Post(("/" + path).c_str(), "data=" + httplib::detail::encode_query_param(request.dump(2)),
                        "application/x-www-form-urlencoded");
    if (!res) return Json::object();
    Json j = Json::parse(res->body, nullptr, false);
    return j.is_object() ? j : Json::object();
  }

  // One request of the mix for a player, as the client writes it.
  static std::pair<std::string, Json> Next(Player& p, std::mt19937& rng) {
    Json quests = Json::array({Json{{"nQuestListIndex", 1}, {"nCurQuestIndex", 1}, {"dCurConditionCount", p.gold}}});
    Json slots = Json::array();
    for (int pos = 0; pos < 7; ++pos) slots.push_back(Json{{"bySlotPos", pos}, {"nSlotLevel", pos}, {"bOpened", true}});
    const int pick = std::uniform_int_distribution<int>(0, 99)(rng);
    p.gold += 10;
    if (pick < 45)
      return {"stage/updateInfo", Json{{"token_key", p.token}, {"quest_info", quests}, {"gold", p.gold},
                                       {"player_level", 1 + p.stage / 3}, {"slot_info", slots}}};
    if (pick < 60) {
      Json j{{"token_key", p.token}, {"stage_clear_num", p.stage}, {"gold", p.gold}, {"player_level", 1},
             {"slot_info", slots}};
      ++p.stage;
      return {"stage/stageClear", j};
    }
    if (pick < 72) return {"quest/updateQuest", Json{{"token_key", p.token}, {"quest_info", quests}}};
    if (pick < 78) return {"stage/stageFail", Json{{"token_key", p.token}, {"quest_info", quests}, {"gold", p.gold}}};
    if (pick < 84) return {"rank/getRankInfo", Json{{"token_key", p.token}}};
    if (pick < 90) return {"shop/onGetShopInfo", Json::object()};
    if (pick < 95)
      return {"game/onTutorial", Json{{"token_key", p.token},
                                      {"tutorial_info", Json::array({Json{{"ePhase", pick % 11}, {"bDone", true}}})}}};
    return {"auth/login", Json{{"uid", p.uid}, {"nickName", p.uid}}};
  }

  std::vector<Sample> Client(int c) {
    httplib::Client cli("127.0.0.1", m_server->port());
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true);  // as the game's HTTP client does
    cli.set_read_timeout(10, 0);
    std::mt19937 rng(static_cast<uint32_t>(c + 1));
    std::vector<Player*> mine;
    for (int i = c; i < kPlayers; i += kClients) mine.push_back(&m_players[static_cast<size_t>(i)]);
    std::vector<Sample> samples;
    samples.reserve(kRequestsPerClient);
    for (int n = 0; n < kRequestsPerClient; ++n) {
      Player& p = *mine[static_cast<size_t>(n) % mine.size()];
      auto [path, request] = Next(p, rng);
      const auto start = Clock::now();
      Json reply = Post(cli, path, request);
      samples.push_back({start, std::chrono::duration<double, std::milli>(Clock::now() - start).count()});
      if (path == "auth/login" && reply.value("result", 0) == 1) p.token = reply["data"].value("access_token", "");
      if (reply.value("result", 0) != 1) m_failures.fetch_add(1);
    }
    return samples;
  }

  std::string m_dir;
  std::unique_ptr<server::GameServer> m_server;
  std::vector<Player> m_players;

 public:
  std::atomic<int> m_failures{0};
};

struct Window {
  double rps, p50, p99;
};

Window Measure(std::vector<Sample>::const_iterator begin, std::vector<Sample>::const_iterator end) {
  std::vector<double> ms;
  Clock::time_point last = begin->start;
  for (auto it = begin; it != end; ++it) {
    ms.push_back(it->ms);
    last = std::max(last, it->start + std::chrono::microseconds(static_cast<int64_t>(it->ms * 1000)));
  }
  std::sort(ms.begin(), ms.end());
  const double seconds = std::chrono::duration<double>(last - begin->start).count();
  return {static_cast<double>(ms.size()) / seconds, ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

void BM_MixedLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Load load;
    state.ResumeTiming();
    std::vector<Sample> samples = load.Run();
    state.PauseTiming();
    const Window first = Measure(samples.begin(), samples.begin() + kWindow);
    const Window last = Measure(samples.end() - kWindow, samples.end());
    std::printf("\n%zu requests by %d clients over %d players, %d not answered with result 1\n", samples.size(),
                kClients, kPlayers, load.m_failures.load());
    std::printf("%-16s %10s %9s %9s   target\n", "", "req/s", "p50 ms", "p99 ms");
    std::printf("%-16s %10.0f %9.2f %9.2f   p99 < %.0f ms\n", "first thousand", first.rps, first.p50, first.p99,
                kP99TargetMs);
    std::printf("%-16s %10.0f %9.2f %9.2f   p99 < %.0f ms, no slower than the first (%s)\n", "last thousand",
                last.rps, last.p50, last.p99, kP99TargetMs, last.p99 <= first.p99 * 1.1 ? "met" : "missed");
    state.counters["first_p99_ms"] = first.p99;
    state.counters["last_p99_ms"] = last.p99;
    state.counters["last_rps"] = last.rps;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MixedLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
