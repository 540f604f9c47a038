// The orbalt-server executable: it prints where it listens once ready, loads fault switches from a file,
// changes them through its admin path, and stops on SIGTERM.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/files.h"
#include "server/store.h"
#include "server/wire.h"
#include "support/TempFolder.h"

namespace {

using server::Json;

// The test runs the real executable as a child process and talks to it over HTTP. It goes through
// one life of the server in order: start with a fault file, switch faults by request, stop on a
// signal, then read what it left on disk.
TEST(ServerProcess, ListensOnLoopbackAndTakesFaultSwitches) {
  std::string exe = std::string(ORBALT_BINARY_DIR) + "/tools/server/orbalt-server";
  ASSERT_TRUE(std::filesystem::exists(exe));
  testsupport::TempFolder tmp("orbalt-server-proc");
  const std::string& dir = tmp.path();
  ASSERT_TRUE(engine::WriteFileAtomic(dir + "/faults.json", R"([{"path":"check/onServerCheck","result":97}])"));

  // The pipe carries the child's standard output back. With --port 0 the system picks a free port,
  // so the printed line is the only place to learn it.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::string data = dir + "/data", faults = dir + "/faults.json";
    execl(exe.c_str(), exe.c_str(), "--port", "0", "--data-dir", data.c_str(), "--faults", faults.c_str(), "--admin",
          "--design-dir", dir.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and buffered output the child
    // inherited from the test runner.
    _exit(127);
  }
  // With the parent's write end still open, fgets would block forever if the child died before
  // printing. Once it is closed, that case ends as end-of-file and a failed assertion.
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  int port = 0;
  ASSERT_EQ(std::sscanf(line, "listening on http://127.0.0.1:%d/", &port), 1) << line;

  httplib::Client cli("127.0.0.1", port);
  auto check = cli.Post("/check/onServerCheck", "data=%7B%7D", "application/x-www-form-urlencoded");
  ASSERT_TRUE(check);
  EXPECT_EQ(Json::parse(check->body)["result"], 97);
  // The switch counts down: with "times" 1 the first login below gets 98 and the second is
  // answered normally.
  auto set = cli.Post("/__admin/faults", R"({"path":"auth/login","result":98,"times":1})", "application/json");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->status, 200);
  check = cli.Post("/check/onServerCheck", "data=%7B%7D", "application/x-www-form-urlencoded");
  EXPECT_EQ(Json::parse(check->body)["result"], 1);  // the file's switch was replaced
  auto login = [&] {
    return cli.Post("/auth/login", "data=" + httplib::detail::encode_query_param(R"({"uid":"p","nickName":"P"})"),
                    "application/x-www-form-urlencoded");
  };
  EXPECT_EQ(Json::parse(login()->body)["result"], 98);
  EXPECT_EQ(Json::parse(login()->body)["result"], 1);
  EXPECT_EQ(cli.Post("/__admin/faults", "nope", "application/json")->status, 400);

  // WIFEXITED tells an orderly exit from death by the signal itself, so an unhandled SIGTERM would
  // fail here.
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fclose(f);
  EXPECT_TRUE(std::filesystem::exists(dir + "/data/players.db"));
  // The store exports as one JSON document, and imports from one.
  const std::string exported = dir + "/export.json";
  ASSERT_EQ(std::system((exe + " --data-dir " + dir + "/data --export " + exported).c_str()), 0);
  std::string text;
  ASSERT_TRUE(engine::ReadWholeFile(exported, text));
  // Without exceptions a bad export parses to a discarded value, which the is_object check then
  // catches.
  Json doc = Json::parse(text, nullptr, false);
  ASSERT_TRUE(doc.is_object());
  EXPECT_TRUE(doc["players"].contains("p"));
  doc["players"]["p"]["record"]["gold"] = 77.0;
  ASSERT_TRUE(engine::WriteFileAtomic(exported, doc.dump()));
  // The import goes into a new folder, so the 77 read back can only have come from the edited
  // file.
  server::Store store(dir + "/other");
  std::string why;
  ASSERT_TRUE(store.Open(&why)) << why;
  ASSERT_TRUE(store.ImportFile(exported, &why)) << why;
  ASSERT_TRUE(store.LoadPlayer("p"));
  EXPECT_EQ((*store.LoadPlayer("p"))["record"]["gold"], 77.0);
}

}  // namespace
