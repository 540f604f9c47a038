// The stand-in server's handling of one request: any path, any form field text, with the token of a
// logged-in player put in when the text is a JSON object. It must answer every input with an envelope.
// The server runs on the game's compiled design tables, so that every rule that reads them (shop, quests,
// boxes, stage rewards, rank brackets) is reached.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "server/design_catalog.h"
#include "server/rules.h"
#include "server/server.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStorePrefix = "orbalt-fuzz-server-";

// libFuzzer ends with _Exit, so no destructor removes a run's store: each run keeps its store in a folder
// named after its process and removes those of runs that have ended.
std::string StoreFolder() {
  const fs::path tmp = fs::temp_directory_path();
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(tmp, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with(kStorePrefix)) continue;
    const int pid = std::atoi(name.c_str() + kStorePrefix.size());
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
  const fs::path dir = tmp / (std::string(kStorePrefix) + std::to_string(getpid()));
  fs::remove_all(dir, ec);
  if (!fs::create_directories(dir, ec)) std::abort();
  return dir.string();
}

struct Fixture {
  Fixture() {
    server::Options o;
    o.dataDir = StoreFolder();
    o.seed = 1;
    std::string why;
    if (!server::LoadDesignCatalog(ORBALT_DATA_DIR, o.catalog, &why)) {
      std::fprintf(stderr, "fuzz_server_request: %s\n", why.c_str());
      std::abort();
    }
    o.port = 0;  // the store opens with the start, on a free loopback port
    srv = std::make_unique<server::GameServer>(o);
    if (!srv->Start()) std::abort();
    std::string login = R"({"uid":"f","nickName":"F","paltform":1,"device":1,"device_model":"x"})";
    auto a = srv->Handle("auth/login", &login);
    server::Json j = server::Json::parse(a.body, nullptr, false);
    if (j.is_discarded() || j["result"] != 1) std::abort();
    token = j["data"]["access_token"];
  }
  std::unique_ptr<server::GameServer> srv;
  std::string token;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  if (size == 0) return 0;
  const auto& rules = server::PathRules();
  const std::string path = rules[data[0] % rules.size()].path;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  server::Json j = server::Json::parse(text, nullptr, false);
  if (!j.is_discarded() && j.is_object() && !(data[0] & 0x80)) {
    j["token_key"] = f.token;
    text = j.dump();
  }
  auto a = f.srv->Handle(path, &text);
  server::Json reply = server::Json::parse(a.body, nullptr, false);
  if (reply.is_discarded() || !reply.contains("result") || !reply.contains("data")) std::abort();
  return 0;
}
