// Every HTTP client of the game (the transport, the plain helper, the web time fetch) sends its requests
// with the same limits from the settings, and a reply past the size limit fails as each reports failures.
#include "net/RequestLimits.h"

#include <functional>

#include "NetTestSupport.h"
#include "net/HTTPGetPostSingle.h"
#include "net/NetworkData.h"
#include "net/TimeManager.h"
#include "net/WebNetworkLib.h"

namespace {

class packetSample : public packetToken {
 public:
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_RankPlay; }
};

struct Caller : engine::Component {};

struct RequestLimitsTest : nettest::EngineFixture {
  Caller* caller = nullptr;
  packetSample packet;
  std::vector<std::string> seen;  // what the client reported

  void SetUp() override {
    EngineFixture::SetUp();
    caller = eng->Create("caller")->AddComponent<Caller>();
  }
};

struct Requester {
  const char* name;
  std::function<void(RequestLimitsTest&)> start;
  // Whether the client reported the request as failed with that error text, in its own way.
  std::function<bool(RequestLimitsTest&, const std::string& error)> failedWith;
};

const Requester kRequesters[] = {
    {"transport",
     [](RequestLimitsTest& t) {
       t.caller->StartCoroutine(WebNetworkLib::Instance()->StartSend(
           "rank/playRank", t.packet, [&t](int32_t r, const std::string&) { t.seen.push_back("result " + std::to_string(r)); },
           [&t](const std::string& e) { t.seen.push_back("fail " + e); }));
     },
     [](RequestLimitsTest& t, const std::string& error) { return t.seen == std::vector<std::string>{"fail " + error}; }},
    {"plain helper",
     [](RequestLimitsTest& t) {
       HTTPGetPostSingle::Instance()->GET(
           "http://x/g", [&t](const engine::HttpOperation& r) { t.seen.push_back("ok " + r.body()); },
           [&t] { t.seen.push_back("fail"); });
     },
     [](RequestLimitsTest& t, const std::string& error) {
       return t.seen == std::vector<std::string>{"fail"} && t.log.Contains("WWW Error: " + error);
     }},
    {"web time",
     [](RequestLimitsTest& t) {
       TimeManager* tm = TimeManager::Instance();
       tm->StartCoroutine(tm->LoadTimeZone([&t](engine::DateTime) { t.seen.push_back("time"); }));
     },
     [](RequestLimitsTest& t, const std::string& error) {
       return t.seen.empty() && t.log.Contains("Time Load Fail (" + error + ")") &&
              !TimeManager::Instance()->IsLoadTimeZoneComplete();
     }},
};

TEST_F(RequestLimitsTest, EveryClientSendsTheSameLimitsAndFailsAReplyPastTheSize) {
  struct Setting {
    const char *timeout, *bytes;
    double wantTimeout;
    size_t wantBytes;
  };
  const Setting kSettings[] = {
      {"15", "4194304", 15, 4u * 1024 * 1024},  // the defaults
      {"2.5", "64", 2.5, 64},
      {"0", "0", 15, 4u * 1024 * 1024},  // no limit is not taken: the defaults stand
      {"-1", "lots", 15, 4u * 1024 * 1024},
  };
  for (const Requester& c : kRequesters) {
    for (const Setting& s : kSettings) {
      SCOPED_TRACE(std::string(c.name) + " " + s.timeout + " " + s.bytes);
      settings.Set("request_timeout", s.timeout);
      settings.Set("reply_max_bytes", s.bytes);
      c.start(*this);
      engine::HttpOperationPtr op = http.Next();
      ASSERT_NE(op, nullptr);
      EXPECT_EQ(op->request().timeoutSeconds, s.wantTimeout);
      EXPECT_EQ(op->request().maxBodyBytes, s.wantBytes);
      http.Reply(op, 200, "{}");
      Step(2);
    }
    // One byte past the limit: the client's own failure path, with the transport's error text.
    settings.Set("reply_max_bytes", "64");
    seen.clear();
    c.start(*this);
    http.Reply(http.Next(), 200, std::string(65, ' '));
    Step(2);
    EXPECT_TRUE(c.failedWith(*this, engine::Http::BodyTooLargeError(64))) << c.name;
  }
}

}  // namespace
