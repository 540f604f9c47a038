// The stand-in server's handling of one request: any path, any form field text, with the token of a
// logged-in player put in when the text is a JSON object. It must answer every input with an envelope.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/rules.h"
#include "server/server.h"

namespace {

struct Fixture {
  Fixture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orbalt-fuzz-server-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    server::Options o;
    o.dataDir = tmpl;
    o.seed = 1;
    server::CatalogItem& gem = o.catalog.items[1];
    gem.index = 1;
    gem.itemType = server::design::kItemGoods;
    gem.goodsType = server::design::kGoodsGem;
    o.catalog.rebirthStage = {2, 10};
    o.catalog.rebirthPointAddRate = {1.0f};
    srv = std::make_unique<server::GameServer>(o);
    std::string login = R"({"uid":"f","nickName":"F","paltform":1,"device":1,"device_model":"x"})";
    auto a = srv->Handle("auth/login", &login);
    server::Json j = server::Json::parse(a.body, nullptr, false);
    if (j.is_discarded() || j["result"] != 1) std::abort();
    token = j["data"]["access_token"];
    dir = tmpl;
  }
  ~Fixture() {
    srv.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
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
