// The orbalt-server executable killed with SIGKILL at random moments while clients send requests: after a
// restart every change it acknowledged is there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/wire.h"
#include "support/TempFolder.h"

namespace {

using server::Json;

// The executable as a child process on a free port, over a data folder.
class ServerProcess {
 public:
  explicit ServerProcess(const std::string& dir) {
    const std::string exe = std::string(ORBALT_BINARY_DIR) + "/tools/server/orbalt-server";
    int out[2];
    if (pipe(out) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      const std::string data = dir + "/data";
      execl(exe.c_str(), exe.c_str(), "--port", "0", "--data-dir", data.c_str(), "--design-dir", dir.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[256] = {};
    if (f && fgets(line, sizeof line, f)) std::sscanf(line, "listening on http://127.0.0.1:%d/", &m_port);
    if (f) fclose(f);
  }
  ~ServerProcess() { Kill(); }

  int port() const { return m_port; }
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
};

Json Post(httplib::Client& cli, const std::string& path, const Json& request) {
  auto res = cli.Post(("/" + path).c_str(), "data=" + httplib::detail::encode_query_param(request.dump()),
                      "application/x-www-form-urlencoded");
  if (!res || res->status != 200) return Json::object();
  Json j = Json::parse(res->body, nullptr, false);
  return j.is_object() ? j : Json::object();
}

struct Player {
  std::string uid;
  double acked = 0;  // the last gold the server answered 1 to
  double sent = 0;   // the last gold sent
};

// Reports ever higher gold until the server is gone.
void Play(int port, Player& p) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_read_timeout(2, 0);
  Json login = Post(cli, "auth/login", Json{{"uid", p.uid}, {"nickName", p.uid}});
  if (login.value("result", 0) != 1) return;
  const std::string token = login["data"]["access_token"];
  for (;;) {
    const double gold = p.sent + 1;
    p.sent = gold;
    Json r = Post(cli, "stage/updateInfo", Json{{"token_key", token}, {"gold", gold}, {"player_level", 1}});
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
    ServerProcess srv(dir.path());
    ASSERT_GT(srv.port(), 0);
    std::vector<std::thread> clients;
    for (auto& p : players) clients.emplace_back([&srv, &p] { Play(srv.port(), p); });
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 250)(rng)));
    srv.Kill();
    for (auto& t : clients) t.join();

    ServerProcess again(dir.path());
    ASSERT_GT(again.port(), 0);
    httplib::Client cli("127.0.0.1", again.port());
    for (auto& p : players) {
      Json login = Post(cli, "auth/login", Json{{"uid", p.uid}, {"nickName", p.uid}});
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
