// One request through the hub (record, busy mark, transport, libcurl multi polled by frames, reply
// envelope, callbacks) to a loopback server, against the same POST made directly with libcurl's easy
// interface. Prints both and their ratio (target: the hub at most 1.2 times the direct POST).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "net/NetworkRequests.h"
#include "net/WebNetwork.h"

namespace {

constexpr const char* kReply = R"({"result": 1, "data": {"rank_game_type": 1}})";

class Loopback {
 public:
  Loopback() {
    m_server.Post("/rank/playRank", [](const httplib::Request& req, httplib::Response& res) {
      if (!req.has_param("data")) res.status = 400;
      res.set_content(kReply, "application/json");
    });
    m_server.set_tcp_nodelay(true);  // the reply goes out in two writes: no wait for the first one's ack
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running()) std::this_thread::yield();
  }
  ~Loopback() {
    m_server.stop();
    m_thread.join();
  }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

 private:
  httplib::Server m_server;
  std::thread m_thread;
  int m_port = 0;
};

Loopback& Server() {
  static Loopback server;
  return server;
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void BM_DirectCurlPost(benchmark::State& state) {
  const std::string url = Server().BaseUrl() + "rank/playRank";
  CURL* curl = curl_easy_init();
  std::string body;
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    // The same body the hub sends: the record's indented JSON text as the form field "data".
    packetRankPlay packet;
    packet.strTokenKey = "bench-token";
    const std::string form = engine::Http::FormEncode({{"data", packet.StartJsonEncodeToString()}});
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, form.c_str());
    body.clear();
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("direct POST failed");
    benchmark::DoNotOptimize(body);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

void BM_HubRequest(benchmark::State& state) {
  class Quiet final : public engine::Log {
   public:
    void Write(engine::LogLevel, std::string_view) override {}
  } log;
  engine::Settings settings;
  settings.Set("server_url", Server().BaseUrl());
  engine::Engine eng(engine::PlatformOptions{.log = &log, .settings = &settings});
  WebNetwork* hub = WebNetwork::Instance();
  int results = 0;
  for (auto _ : state) {
    bool done = false;
    if (!hub->OnSendRankPlay("bench-token", [&](const std::string&) { ++results; }, [&] { done = true; }))
      state.SkipWithError("refused");
    // Frames as fast as they come: each polls the client once.
    while (!done) eng.Step(1.0f / 60.0f);
  }
  if (results != static_cast<int>(state.iterations())) state.SkipWithError("a request failed");
}

BENCHMARK(BM_DirectCurlPost)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_HubRequest)->UseRealTime()->MinTime(1.0);

// The console report, then the ratio of the two.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred) m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double direct = Find("BM_DirectCurlPost"), hub = Find("BM_HubRequest");
    if (direct <= 0 || hub <= 0) return;
    std::printf("direct POST %.1f us, hub request %.1f us, ratio %.3f (target <= 1.2)\n", direct / 1e3, hub / 1e3,
                hub / direct);
  }

 private:
  double Find(const std::string& prefix) const {
    for (auto& [name, t] : m_times)
      if (name.rfind(prefix, 0) == 0) return t;
    return 0;
  }
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
