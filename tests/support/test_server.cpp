/*
 * Runs a GameServer on a loopback port and talks to it over HTTP. The constructor settles store
 * folder, port and clock in m_options, from which StartServer builds each server; a Restart
 * therefore keeps the folder and the clock's time. Post wraps JSON as a form field for PostRaw,
 * which reports a failed exchange as status 0 instead of throwing.
 */
#include "support/test_server.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <httplib.h>

#include "engine/files.h"
#include "server/design_catalog.h"

namespace testsupport {

namespace {

// Monday 2026-03-02 12:00:00 UTC: a fixed start, so weeks and expiries are the same in every run.
engine::SystemTime FixedStart() { return engine::SystemTime(std::chrono::seconds(1772452800)); }

}  // namespace

server::Options DesignOptions() {
  server::Options o;
  std::string why;
  // A failed load leaves an empty catalogue, not a half-filled one.
  if (!server::LoadDesignCatalog(ORBALT_DATA_DIR, o.catalog, &why)) o.catalog = server::Catalog();
  return o;
}

server::Options HeadlessOptions() {
  server::Options o = DesignOptions();
  o.rules.coolDownRate = 0;
  return o;
}

TestServer::TestServer(server::Options options) : m_options(std::move(options)), m_clock(FixedStart()) {
  m_options.dataDir = m_dir.path();
  // Port 0 lets the system pick a free one, which BaseUrl reports after the start.
  m_options.port = 0;
  // If the caller brought a clock, clock() still returns the helper's own, which then does not
  // drive the server.
  if (!m_options.clock) m_options.clock = &m_clock;
  StartServer();
}

TestServer::~TestServer() {
  m_server.reset();
}

void TestServer::StartServer() {
  m_server = std::make_unique<server::GameServer>(m_options);
  std::string error;
  if (!m_server->Start(&error)) throw std::runtime_error("stand-in server did not start: " + error);
  m_baseUrl = m_server->BaseUrl();
}

void TestServer::Restart(const server::Json* replaceStoreWith) {
  // The old server must be gone before a new one opens the same store.
  m_server.reset();
  if (replaceStoreWith) {
    const std::string file = m_dir.path() + "/import.json";
    if (!engine::WriteFileAtomic(file, replaceStoreWith->dump())) throw std::runtime_error("cannot write " + file);
    m_options.importFile = file;
  }
  StartServer();
  // Otherwise the next plain Restart would import the document again.
  m_options.importFile.clear();
}

TestServer::Response TestServer::PostRaw(const std::string& path, const std::string& body,
                                         const std::string& contentType, int readTimeoutMs) const {
  httplib::Client cli("127.0.0.1", m_server->port());
  cli.set_connection_timeout(2, 0);
  // Split into seconds and microseconds: 1500 ms gives 1 and 500000.
  cli.set_read_timeout(readTimeoutMs / 1000, (readTimeoutMs % 1000) * 1000);
  Response r;
  auto res = cli.Post(("/" + path).c_str(), body, contentType.c_str());
  if (!res) return r;
  r.status = res->status;
  r.body = res->body;
  // Parses without exceptions; a body that is not JSON leaves json empty.
  server::Json j = server::Json::parse(r.body, nullptr, false);
  if (!j.is_discarded()) r.json = std::move(j);
  return r;
}

TestServer::Response TestServer::Post(const std::string& path, const server::Json& request,
                                      int readTimeoutMs) const {
  std::string body = "data=" + httplib::detail::encode_query_param(request.dump(2));
  return PostRaw(path, body, "application/x-www-form-urlencoded", readTimeoutMs);
}

}  // namespace testsupport
