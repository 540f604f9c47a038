// Connections that no client can use to hold the server: slow senders, idle kept-alive connections and a
// flood from one address (127.0.0.1 itself, where every local client is) leave another client's request
// answered at once. Loopback only; counts and waits are bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <httplib.h>

#include "tools/server_fixture.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

// A raw connection from a chosen loopback address (the whole of 127/8 is loopback), so that a test can be
// several clients.
class RawClient {
 public:
  RawClient(const char* from, int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, from, &a.sin_addr);
    bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    timeval tv{0, 50000};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~RawClient() { close(m_fd); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return m_connected; }
  void Send(const std::string& s) { (void)send(m_fd, s.data(), s.size(), MSG_NOSIGNAL); }
  // What has come within ms.
  std::string Receive(int ms) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buf[4096];
    while (std::chrono::steady_clock::now() < end) {
      ssize_t n = recv(m_fd, buf, sizeof buf, 0);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
      if (n == 0) break;
    }
    return got;
  }
  // True once the server has closed the connection (a read gives the end of the stream).
  bool ClosedByServer() {
    char buf[256];
    for (;;) {
      ssize_t n = recv(m_fd, buf, sizeof buf, 0);
      if (n == 0) return true;
      if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    }
  }

 private:
  int m_fd;
  bool m_connected = false;
};

// One ordinary request on a fresh connection; how long its answer took.
Clock::duration TimedCheck(const testsupport::TestServer& srv) {
  const auto start = Clock::now();
  auto r = srv.Post("check/onServerCheck", Json::object(), 3000);
  EXPECT_EQ(r.result(), 1);
  return Clock::now() - start;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST_F(ServerTest, SlowSendersDoNotHoldBackAnotherClient) {
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 500; ++i) {
    // Ten clients (addresses) of fifty connections each, each within the cap per client.
    std::string from = "127.0.1." + std::to_string(1 + i % 10);
    slow.push_back(std::make_unique<RawClient>(from.c_str(), srv.port()));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->Send("P");
  }
  for (int second = 0; second < 2; ++second) {
    for (auto& c : slow) c->Send("O");  // a byte now and then, never a whole request
    EXPECT_LT(TimedCheck(srv), std::chrono::milliseconds(1000));
  }
}

TEST_F(ServerTest, IdleKeptAliveConnectionsDoNotHoldBackAnotherClient) {
  std::vector<std::unique_ptr<httplib::Client>> idle;
  for (int i = 0; i < 30; ++i) {
    idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", srv.port()));
    idle.back()->set_keep_alive(true);
    ASSERT_TRUE(idle.back()->Post("/check/onServerCheck", "data=%7B%7D", "application/x-www-form-urlencoded"));
  }
  EXPECT_LT(TimedCheck(srv), std::chrono::milliseconds(1000));
  // And the idle ones are let go after the keep-alive time-out.
  EXPECT_TRUE(WaitFor([&] { return srv.server().connections() == 0; }, std::chrono::seconds(5)));
}

// A whole request with an empty JSON object, as raw bytes.
std::string WholeRequest(const std::string& path) {
  return "POST /" + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: 11\r\n\r\ndata=%7B%7D";
}

TEST_F(ServerTest, AFloodFromTheClientsOwnAddressDoesNotKeepItOut) {
  // Far more slow senders from 127.0.0.1 than the connections one address may hold.
  std::vector<std::unique_ptr<RawClient>> flood;
  for (int i = 0; i < 500; ++i) {
    flood.push_back(std::make_unique<RawClient>("127.0.0.1", srv.port()));
    ASSERT_TRUE(flood.back()->connected());
    flood.back()->Send("POST /check/onServerCheck HTTP/1.1\r\n");
  }
  for (int round = 0; round < 10; ++round) {
    // More of them keep coming between the well-behaved client's requests.
    for (int i = 0; i < 20; ++i) {
      flood[static_cast<size_t>(round * 20 + i)] = std::make_unique<RawClient>("127.0.0.1", srv.port());
      flood[static_cast<size_t>(round * 20 + i)]->Send("P");
    }
    EXPECT_LT(TimedCheck(srv), std::chrono::milliseconds(1000)) << "round " << round;
  }
  EXPECT_LE(srv.server().connections(), TestOptions().connections.perClient);
}

TEST(ServerConnections, IdleAndSlowConnectionsHoldNoWorker) {
  server::Options o = TestOptions();
  o.connections.maxWorkers = 2;
  testsupport::TestServer srv(o);
  // Idle kept-alive connections and slow senders, each address within its share, many more than workers.
  std::vector<std::unique_ptr<httplib::Client>> idle;
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 20; ++i) {
    const std::string from = "127.0.3." + std::to_string(1 + i);
    idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", srv.port()));
    idle.back()->set_keep_alive(true);
    ASSERT_TRUE(idle.back()->Post("/check/onServerCheck", "data=%7B%7D", "application/x-www-form-urlencoded"));
    slow.push_back(std::make_unique<RawClient>(from.c_str(), srv.port()));
    slow.back()->Send("POST /check/onServerCheck HTTP/1.1\r\nContent-Length: 11\r\n\r\ndata");
  }
  for (int i = 0; i < 3; ++i) EXPECT_LT(TimedCheck(srv), std::chrono::milliseconds(1000));
}

TEST(ServerConnections, AtItsShareAnAddressLosesTheConnectionThatSentNothingUsefulForLongest) {
  server::Options o = TestOptions();
  o.connections.perClient = 4;
  testsupport::TestServer srv(o);
  srv.server().faults().Add(server::Fault{"event/onGetEvent", server::Fault::Kind::None, 0, Json(), 1500});
  const char* from = "127.0.4.1";
  auto open = [&](const std::string& first) {
    const int before = srv.server().connections();
    auto c = std::make_unique<RawClient>(from, srv.port());
    c->Send(first);
    EXPECT_TRUE(WaitFor([&] { return srv.server().connections() == std::min(before + 1, 4); }, std::chrono::seconds(2)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return c;
  };
  // Being answered (a delayed reply), a slow sender, a kept-alive connection that was answered, another slow one.
  auto busy = open(WholeRequest("event/onGetEvent"));
  auto slow1 = open("POST /");
  auto kept = open(WholeRequest("check/onServerCheck"));
  ASSERT_NE(kept->Receive(200).find("\"result\":1"), std::string::npos);
  auto slow2 = open("POST /");
  // Each newcomer is let in; the one that goes is the one idle or slow for longest, never the busy one.
  auto n1 = open("P");
  EXPECT_TRUE(slow1->ClosedByServer());
  EXPECT_FALSE(kept->ClosedByServer());
  auto n2 = open("P");
  EXPECT_TRUE(kept->ClosedByServer());
  EXPECT_FALSE(slow2->ClosedByServer());
  auto n3 = open(WholeRequest("check/onServerCheck"));
  EXPECT_TRUE(slow2->ClosedByServer());
  EXPECT_NE(n3->Receive(200).find("\"result\":1"), std::string::npos);
  EXPECT_FALSE(n1->ClosedByServer());
  EXPECT_FALSE(busy->ClosedByServer());
  // The busy one gets its answer.
  EXPECT_NE(busy->Receive(2000).find("\"result\":"), std::string::npos);
}

TEST(ServerConnections, OneClientHoldsNoMoreThanItsShareAndNoRequestTakesForEver) {
  server::Options o = TestOptions();
  o.connections.perClient = 8;
  o.connections.requestTimeoutMs = 1000;
  o.connections.readTimeoutMs = 500;
  testsupport::TestServer srv(o);
  std::vector<std::unique_ptr<RawClient>> flood;
  for (int i = 0; i < 20; ++i) {
    flood.push_back(std::make_unique<RawClient>("127.0.2.1", srv.port()));
    flood.back()->Send("POST /check/onServerCheck HTTP/1.1\r\n");
  }
  // Beyond its share the client's connections are closed at once.
  ASSERT_TRUE(WaitFor([&] { return srv.server().connections() == 8; }, std::chrono::seconds(2)));
  int closed = 0;
  for (auto& c : flood) closed += c->ClosedByServer();
  EXPECT_EQ(closed, 12);
  // A request that trickles in is cut off at its deadline, although each byte comes within the read time-out.
  RawClient trickle("127.0.2.2", srv.port());
  const auto start = Clock::now();
  bool cut = false;
  while (!cut && Clock::now() - start < std::chrono::seconds(3)) {
    trickle.Send("P");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cut = trickle.ClosedByServer();
  }
  EXPECT_TRUE(cut);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(WaitFor([&] { return srv.server().connections() == 0; }, std::chrono::seconds(3)));
  EXPECT_EQ(srv.Post("check/onServerCheck", Json::object()).result(), 1);
}

}  // namespace
}  // namespace servertest
