// Starts the stand-in game server in-process on a free loopback port, with its store in a fresh
// temporary folder and a simulated clock, for tests that need a real peer.
//
//   testsupport::TestServer srv;            // started; srv.BaseUrl() is "http://127.0.0.1:PORT/"
//   srv.server().faults().Add(fault);       // switches
//   srv.clock().Advance(3600);              // token expiry and the like
//   srv.Post("auth/login", json)            // one request as the client sends it: form field "data"
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "server/server.h"
#include "support/TempFolder.h"

namespace testsupport {

// Options whose catalogue comes from the build tree's design tables (ORBALT_DATA_DIR), as the executable
// loads them; the catalogue stays empty when the tables are not built.
server::Options DesignOptions();
// The same for a headless client, whose simulated clock runs ahead of the server's still one: video
// cool-downs are left to the client (rate 0), as the scripts' server for headless runs does.
server::Options HeadlessOptions();

class TestServer {
 public:
  // The options' data folder, port and clock are set by the helper (a clock given in the options is kept).
  explicit TestServer(server::Options options = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  const std::string& BaseUrl() const { return m_baseUrl; }
  int port() const { return m_server->port(); }
  server::GameServer& server() { return *m_server; }
  engine::SimulatedClock& clock() { return m_clock; }
  const std::string& dataDir() const { return m_dir.path(); }

  // Stops and starts again over the same store (a new port); with a document, the store is replaced by it
  // (the JSON import) before the start.
  void Restart(const server::Json* replaceStoreWith = nullptr);

  struct Response {
    int status = 0;          // 0 when the HTTP exchange failed (dropped, timed out)
    std::string body;
    std::optional<server::Json> json;  // the body parsed, when it is JSON
    int result() const { return json && json->contains("result") ? (*json)["result"].get<int>() : -999; }
    const server::Json& data() const { return (*json)["data"]; }
  };
  // POST base + path with the form field "data" = the request's JSON text.
  Response Post(const std::string& path, const server::Json& request, int readTimeoutMs = 5000) const;
  Response PostRaw(const std::string& path, const std::string& body, const std::string& contentType,
                   int readTimeoutMs = 5000) const;

 private:
  void StartServer();

  server::Options m_options;
  engine::SimulatedClock m_clock;
  TempFolder m_dir{"orbalt-server"};
  std::unique_ptr<server::GameServer> m_server;
  std::string m_baseUrl;
};

}  // namespace testsupport
