// Fixtures of the network tests: an engine with a scripted HTTP client on a simulated clock, and a small
// HTTP server on a free loopback port.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace nettest {

constexpr float kDt = 1.0f / 64.0f;  // binary-exact frame time

// A fresh engine per test whose HTTP client is the scripted one; answers are seen at the next Step.
struct EngineFixture : ::testing::Test {
  engine::CaptureLog log;
  engine::SimulatedClock clock;
  engine::Settings settings;
  engine::FakeHttp http{&clock};
  std::unique_ptr<engine::Engine> eng;

  // The client the engine runs (end-to-end tests give the libcurl one).
  virtual engine::Http& Client() { return http; }

  void SetUp() override {
    settings.Set("server_url", "http://game.test/api/");
    eng = std::make_unique<engine::Engine>(
        engine::PlatformOptions{.log = &log, .clock = &clock, .http = &Client(), .settings = &settings});
  }
  void TearDown() override { eng.reset(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng->Step(kDt);
  }
  // The "data" field of a request's form.
  static std::string DataField(const engine::HttpOperationPtr& op) {
    for (auto& [k, v] : op->request().form)
      if (k == "data") return v;
    return {};
  }
};

// An HTTP server on 127.0.0.1 and a free port, serving on a thread of its own until destroyed.
class LocalServer {
 public:
  explicit LocalServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : m_server(std::move(server)) {}
  ~LocalServer() { Stop(); }
  httplib::Server& http() { return *m_server; }
  // Binds and serves; false when no port could be had.
  bool Start() {
    m_server->set_tcp_nodelay(true);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) return false;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop before the accept loop runs would be missed and leave the thread waiting for good.
    while (!m_server->is_running()) std::this_thread::yield();
    return true;
  }
  void Stop() {
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
  }
  int port() const { return m_port; }
  std::string Url(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(m_port) + "/";
  }

 private:
  std::unique_ptr<httplib::Server> m_server;
  std::thread m_thread;
  int m_port = 0;
};

}  // namespace nettest
