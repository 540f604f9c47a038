// The orbalt-server executable under sustained writes by several clients, new players among them: the
// store's database grows while its write-ahead log stays within its bound.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/store.h"
#include "support/TempFolder.h"
#include "tools/server_child.h"

namespace servertest {
namespace {

using server::Json;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 8;
// Enough writes to fill the log several times over were it never to start again.
constexpr int64_t kRequests = 6000;
// A request's own pages, and those of the request committed while the log was being restarted.
constexpr int64_t kSlackBytes = 512 * 1024;

int64_t SizeOf(const std::string& file) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(file, ec);
  return ec ? 0 : static_cast<int64_t>(n);
}

TEST(ServerLog, StaysWithinItsBoundWhileTheStoreGrows) {
  testsupport::TempFolder dir("orbalt-server-log");
  ServerChild srv(dir.path(), ORBALT_DATA_DIR);
  ASSERT_GT(srv.port(), 0);
  const std::string db = dir.path() + "/data/players.db", wal = db + "-wal";
  std::atomic<bool> stop{false};
  std::atomic<int64_t> acked{0};
  std::atomic<int> refused{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] {
      httplib::Client cli("127.0.0.1", srv.port());
      cli.set_keep_alive(true);
      cli.set_read_timeout(10, 0);
      std::string token;
      for (int n = 0; !stop.load(); ++n) {
        if (n % 20 == 0) {  // a new player now and then
          const std::string uid = "log-" + std::to_string(c) + "-" + std::to_string(n);
          Json login = PostTo(cli, "auth/login", Json{{"uid", uid}, {"nickName", uid}});
          if (login.value("result", 0) != 1) {
            refused.fetch_add(1);
            return;
          }
          token = login["data"]["access_token"];
        }
        Json r = PostTo(cli, "stage/updateInfo",
                        Json{{"token_key", token}, {"gold", static_cast<double>(n + 1)}, {"player_level", 1 + n % 50}});
        if (r.value("result", 0) != 1) {
          refused.fetch_add(1);
          return;
        }
        acked.fetch_add(1);
      }
    });
  int64_t peak = 0, dbFirst = -1;
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (acked.load() < kRequests && refused.load() == 0 && Clock::now() < end) {
    peak = std::max(peak, SizeOf(wal));
    if (dbFirst < 0 && acked.load() > 0) dbFirst = SizeOf(db);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  stop = true;
  for (auto& t : clients) t.join();
  peak = std::max(peak, SizeOf(wal));
  const int64_t dbLast = SizeOf(db);

  EXPECT_EQ(refused.load(), 0);
  ASSERT_GE(acked.load(), kRequests);
  EXPECT_LE(peak, server::Store::kLogLimitBytes + kSlackBytes) << "the log grew to " << peak << " bytes";
  EXPECT_GT(peak, 0);
  // The database took in what the log held: it grew by the new players.
  EXPECT_GT(dbLast, dbFirst + 256 * 1024) << dbFirst << " -> " << dbLast;
}

}  // namespace
}  // namespace servertest
