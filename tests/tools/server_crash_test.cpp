// The orbalt-server executable killed with SIGKILL at random moments while clients send requests: after a
// restart every change it acknowledged is there.
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "tools/server_child.h"

namespace servertest {
namespace {

using server::Json;

struct Player {
  std::string uid;
  double acked = 0;  // the last gold the server answered 1 to
  double sent = 0;   // the last gold sent
};

// Reports ever higher gold until the server is gone.
void Play(int port, Player& p) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_read_timeout(2, 0);
  Json login = PostTo(cli, "auth/login", Json{{"uid", p.uid}, {"nickName", p.uid}});
  if (login.value("result", 0) != 1) return;
  const std::string token = login["data"]["access_token"];
  for (;;) {
    const double gold = p.sent + 1;
    p.sent = gold;
    Json r = PostTo(cli, "stage/updateInfo", Json{{"token_key", token}, {"gold", gold}, {"player_level", 1}});
    if (r.value("result", 0) != 1) return;
    p.acked = gold;
  }
}

TEST(ServerCrash, AKilledServerKeepsEveryAcknowledgedChange) {
  testsupport::TempFolder dir("orbalt-server-crash");
  std::vector<Player> players;
  for (int i = 0; i < 4; ++i) players.push_back(Player{"crash-" + std::to_string(i)});
  std::mt19937 rng(20261227);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ServerChild srv(dir.path());
    ASSERT_GT(srv.port(), 0);
    std::vector<std::thread> clients;
    for (auto& p : players) clients.emplace_back([&srv, &p] { Play(srv.port(), p); });
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 250)(rng)));
    srv.Kill();
    for (auto& t : clients) t.join();

    ServerChild again(dir.path());
    ASSERT_GT(again.port(), 0);
    httplib::Client cli("127.0.0.1", again.port());
    for (auto& p : players) {
      Json login = PostTo(cli, "auth/login", Json{{"uid", p.uid}, {"nickName", p.uid}});
      ASSERT_EQ(login.value("result", 0), 1) << p.uid;
      const double stored = login["data"]["gold"];
      EXPECT_GE(stored, p.acked) << p.uid << ": an acknowledged change was lost";
      EXPECT_LE(stored, p.sent) << p.uid;
      p.acked = p.sent = stored;
    }
    EXPECT_GT(players[0].sent, 0) << "no request was answered";
  }
}

}  // namespace
}  // namespace servertest
