// A small design catalogue and a logged-in player for the stand-in server's HTTP tests.
#pragma once

#include <gtest/gtest.h>

#include "support/test_server.h"

namespace servertest {

using server::Json;

// Goods 1 gem, 2 gold, 3 rebirth points; characters 10, 11; spaceships 20, 21; user weapons 30 (base),
// 31; auto weapons 40 small (base), 41 small, 42 medium (base), 43 large (base), 44 medium; a random box 50
// of weapons 41 and 31 (two draws); artifacts 60 (grade 0) and 61 (grade 1).
server::Catalog TestCatalog();
server::Options TestOptions();

class ServerTest : public ::testing::Test {
 protected:
  ServerTest() : srv(TestOptions()) {}
  explicit ServerTest(server::Options options) : srv(std::move(options)) {}

  // Logs in a player and keeps its token.
  Json Login(const std::string& uid = "player-1", const std::string& nick = "Ann");
  // A request with the token first, as the client writes it.
  Json Req(Json fields = Json::object()) const;
  testsupport::TestServer::Response Post(const std::string& path, const Json& request) const {
    return srv.Post(path, request);
  }
  Json Record(const std::string& uid = "player-1") { return srv.server().Player(uid)["record"]; }
  // Changes the stored record directly (a test's shortcut to a state), through a restart of the server.
  void Edit(const std::function<void(Json& record)>& edit, const std::string& uid = "player-1");
  const Json* ItemOf(const Json& record, int index) const;

  testsupport::TestServer srv;
  std::string token;
};

}  // namespace servertest
