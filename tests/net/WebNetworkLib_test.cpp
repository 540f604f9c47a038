// The transport: the request on the wire, the reply envelope, the error-page markers, one request in
// flight, failures and time-outs, frame by frame over the scripted client.
#include "net/WebNetworkLib.h"

#include "NetTestSupport.h"
#include "net/NetworkData.h"

namespace {

// Drives WebNetworkLib frame by frame against a scripted HTTP client and checks what goes out and
// which callback comes back. A test starts StartSend as a coroutine on the caller component, takes
// the waiting operation from http, answers or fails it, then calls Step so that the routine can go
// on. The callbacks write into the shared Outcome and note whether the transport was still sending
// when they ran. A setting has to be in place before the send it is meant for.
class packetSample : public packetToken {
 public:
  int32_t nValue = 0;
  JsonObject& JsonEncode() override {
    // The base call fills in token_key, and value joins it in the same m_JsonObject, which gives
    // the two-key body the first test expects.
    packetToken::JsonEncode();
    m_JsonObject["value"] = nValue;
    return m_JsonObject;
  }
  NetworkDataPacketType GetNetworkDataType() const override { return NDPT_RankPlay; }
};

// Owns routines for the tests, as a caller's component would.
struct Caller : engine::Component {};

// The starting result of -999 matches no expected reply, so a callback that did not run can't be
// mistaken for a decoded 0. Assigning {} resets it between two sends in one test.
struct Outcome {
  std::vector<std::string> events;
  int32_t result = -999;
  std::string data;
};

struct WebNetworkLibTest : nettest::EngineFixture {
  WebNetworkLib* lib = nullptr;
  Caller* caller = nullptr;
  Outcome out;

  void SetUp() override {
    EngineFixture::SetUp();
    lib = WebNetworkLib::Instance();
    caller = eng->Create("caller")->AddComponent<Caller>();
  }
  WebNetworkLib::SuccessResultEvent OnResult() {
    return [this](int32_t r, const std::string& d) {
      // IsSending is read inside the callback, so "sending=0" in an expected event proves that the
      // transport was released before the callback ran.
      out.events.push_back("result sending=" + std::to_string(lib->IsSending()));
      out.result = r;
      out.data = d;
    };
  }
  WebNetworkLib::FailResultEvent OnFail() {
    return [this](const std::string& e) {
      out.events.push_back("fail sending=" + std::to_string(lib->IsSending()) + " " + e);
    };
  }
  engine::HttpOperationPtr Send(packetSample& p) {
    // The routine belongs to caller, so destroying caller ends it. It runs up to its first wait
    // inside StartCoroutine, which is why Next() can return the operation without a Step.
    caller->StartCoroutine(lib->StartSend("rank/playRank", p, OnResult(), OnFail()));
    return http.Next();
  }
};

}  // namespace

TEST_F(WebNetworkLibTest, PostsTheRecordAsTheDataFieldToBasePlusPath) {
  packetSample p;
  p.strTokenKey = "tok";
  p.nValue = 7;
  engine::HttpOperationPtr op = Send(p);
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(lib->IsSending());
  const engine::HttpRequest& r = op->request();
  EXPECT_EQ(r.method, engine::HttpMethod::Post);
  EXPECT_EQ(r.url, "http://game.test/api/rank/playRank");
  ASSERT_EQ(r.form.size(), 1u);
  EXPECT_EQ(r.form[0].first, "data");
  EXPECT_EQ(r.form[0].second, "{\n  \"token_key\": \"tok\",\n  \"value\": 7\n}");
  EXPECT_EQ(r.timeoutSeconds, 15);
  // The record is written when sent: a later change does not go out.
  p.nValue = 8;
  EXPECT_EQ(DataField(op), "{\n  \"token_key\": \"tok\",\n  \"value\": 7\n}");
}

TEST_F(WebNetworkLibTest, BaseAddressComesFromTheSettingsAndGetsItsSlash) {
  // Paths such as rank/playRank have no leading slash, so the base must end in one for the two to
  // join into a valid address.
  lib->SetAddress("http://h:1/x");
  EXPECT_EQ(lib->address(), "http://h:1/x/");
}

// Anything but a JSON object with a numeric result decodes to 0. A result of the wrong type also
// drops the data, while a missing one keeps it. A marker inside valid JSON turns the result into
// -2 but leaves the data decoded.
TEST_F(WebNetworkLibTest, ReplyEnvelopeCases) {
  struct Case {
    const char* body;
    int32_t result;
    const char* data;
  } cases[] = {
      {R"({"result": 1, "data": {"a": 1}})", 1, "{\n  \"a\": 1\n}"},
      {R"({"result": 200})", 200, ""},
      {"", 0, ""},
      {"not json", 0, ""},
      {"[1, 2]", 0, ""},
      {R"({"result": "x", "data": {"a": 1}})", 0, ""},
      {R"({"result": 1, "data": "plain text"})", 1, "plain text"},
      {R"({"result": 1, "data": [1, 2]})", 1, "[\n  1,\n  2\n]"},
      {R"({"result": 1, "data": null})", 1, ""},
      {R"({"data": {}})", 0, "{}"},
      {"<br />\n<b>Fatal error</b>:  boom", -2, ""},
      {R"({"result": 1, "data": {"note": "<b>Warning</b>: x"}})", -2, "{\n  \"note\": \"<b>Warning</b>: x\"\n}"},
      {"Notice</b>: at the very start", 0, ""},
  };
  for (const Case& c : cases) {
    WebNetworkLib::PacketResultData env;
    // The preset 55 and "stale" show that DecodeReply overwrites both fields even for an empty
    // body.
    env.nResult = 55;
    env.strData = "stale";
    WebNetworkLib::DecodeReply(c.body, env);
    EXPECT_EQ(env.nResult, c.result) << c.body;
    EXPECT_EQ(env.strData, c.data) << c.body;
  }
}

TEST_F(WebNetworkLibTest, ErrorPageMarkersCountOnlyPastTheFirstTwoCharacters) {
  for (const char* m : {"Fatal error</b>:", "fatal error</b>:", "Parse error</b>:", "Notice</b>:", "Warning</b>:"}) {
    EXPECT_FALSE(WebNetworkLib::GetFindErrorMsg(m)) << m;
    EXPECT_FALSE(WebNetworkLib::GetFindErrorMsg(std::string("x") + m)) << m;
    EXPECT_TRUE(WebNetworkLib::GetFindErrorMsg(std::string("xy") + m)) << m;
  }
  // A marker at the start and again further on counts.
  EXPECT_TRUE(WebNetworkLib::GetFindErrorMsg("Notice</b>: a Notice</b>: b"));
  // Positions are characters: one two-byte character before the marker is still position 1.
  EXPECT_FALSE(WebNetworkLib::GetFindErrorMsg("\xC3\xA9Notice</b>:"));
  // The two bytes C3 A9 are one character and x is the second, so the marker sits at character 2,
  // the first position that counts.
  EXPECT_TRUE(WebNetworkLib::GetFindErrorMsg("\xC3\xA9xNotice</b>:"));
  EXPECT_FALSE(WebNetworkLib::GetFindErrorMsg("Notice</b> without colon at 5"));
}

TEST_F(WebNetworkLibTest, SuccessCallbackGetsTheEnvelopeAfterTheTransportIsFree) {
  packetSample p;
  engine::HttpOperationPtr op = Send(p);
  http.Reply(op, 200, R"({"result": 1, "data": {"x": true}})");
  // Reply only completes the operation; the routine picks it up in the next frame, so no callback
  // has run yet.
  EXPECT_TRUE(out.events.empty());
  Step();
  EXPECT_EQ(out.events, std::vector<std::string>{"result sending=0"});
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.data, "{\n  \"x\": true\n}");
  EXPECT_FALSE(lib->IsSending());
}

TEST_F(WebNetworkLibTest, TransportFailureGoesToTheFailureCallbackOnly) {
  packetSample p;
  http.Fail(Send(p), "Couldn't connect to server");
  Step();
  EXPECT_EQ(out.events, std::vector<std::string>{"fail sending=0 Couldn't connect to server"});
  // An error status is a failure too, whatever the body says.
  out = {};
  http.Reply(Send(p), 503, R"({"result": 1})");
  Step();
  EXPECT_EQ(out.events, std::vector<std::string>{"fail sending=0 HTTP 503"});
}

TEST_F(WebNetworkLibTest, UnansweredRequestTimesOutAndFreesTheTransport) {
  settings.Set("request_timeout", "2");
  packetSample p;
  engine::HttpOperationPtr op = Send(p);
  EXPECT_EQ(op->request().timeoutSeconds, 2);
  // The clock runs at 64 frames a second, so 2 seconds are 128 frames: after 127 the request is
  // still pending, and the next Step ends it.
  Step(127);
  EXPECT_TRUE(out.events.empty());
  EXPECT_TRUE(lib->IsSending());
  Step();
  EXPECT_EQ(out.events, std::vector<std::string>{std::string("fail sending=0 ") + engine::FakeHttp::kTimeoutError});
  EXPECT_FALSE(lib->IsSending());
}

TEST_F(WebNetworkLibTest, AReplyPastTheSizeLimitIsATransportFailure) {
  packetSample p;
  EXPECT_EQ(Send(p)->request().maxBodyBytes, 4u * 1024 * 1024);  // the default
  // Next() still gives the unanswered operation whose limit was checked above. It has to be
  // finished before another send can use the transport.
  http.Reply(http.Next(), 200, R"({"result": 1})");
  Step();
  settings.Set("reply_max_bytes", "64");
  out = {};
  // The body comes to 125 bytes, well over the limit of 64, so even its result of 1 does not reach
  // the success callback.
  http.Reply(Send(p), 200, R"({"result": 1, "data": ")" + std::string(100, 'x') + "\"}");
  Step();
  EXPECT_EQ(out.events, std::vector<std::string>{"fail sending=0 Reply larger than 64 bytes"});
  // A setting of no limit is not taken: the default stands.
  settings.Set("reply_max_bytes", "0");
  EXPECT_EQ(Send(p)->request().maxBodyBytes, 4u * 1024 * 1024);
}

TEST_F(WebNetworkLibTest, AFailureCallbackMayStartTheNextRequestAtOnce) {
  packetSample p, q;
  bool secondStarted = false;
  caller->StartCoroutine(lib->StartSend("a", p, nullptr, [&](const std::string&) {
    // A failed ASSERT leaves only this lambda; secondStarted then stays false and fails the test
    // below.
    ASSERT_FALSE(lib->IsSending());
    caller->StartCoroutine(lib->StartSend("b", q, nullptr, nullptr));
    secondStarted = true;
  }));
  http.Fail(http.Next(), "down");
  Step();
  EXPECT_TRUE(secondStarted);
  // The busy state now belongs to request b. Were the first routine to clear it after its callback
  // instead of before, b would be in flight with the transport marked free.
  EXPECT_TRUE(lib->IsSending());
  ASSERT_EQ(http.requests().size(), 2u);
  EXPECT_EQ(http.requests()[1]->request().url, "http://game.test/api/b");
}

TEST_F(WebNetworkLibTest, WithoutCallbacksTheReplyEndsQuietly) {
  packetSample p;
  caller->StartCoroutine(lib->StartSend("a", p, nullptr, nullptr));
  http.Fail(http.Next(), "down");
  Step();
  caller->StartCoroutine(lib->StartSend("a", p, nullptr, nullptr));
  http.Reply(http.Next(), 200, "{}");
  Step();
  EXPECT_FALSE(lib->IsSending());
  EXPECT_EQ(http.activeCount(), 0u);
}

TEST_F(WebNetworkLibTest, GetVariantWritesPlusAsPercent20) {
  // The std::string argument selects the GET overload; it is appended to the path as the query,
  // with nothing sent as a form.
  caller->StartCoroutine(lib->StartSend("rank/x", std::string("?q=a+b+c"), OnResult(), OnFail()));
  engine::HttpOperationPtr op = http.Next();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->request().method, engine::HttpMethod::Get);
  EXPECT_EQ(op->request().url, "http://game.test/api/rank/x?q=a%20b%20c");
  EXPECT_TRUE(op->request().form.empty());
  http.Reply(op, 200, R"({"result": 2})");
  Step();
  EXPECT_EQ(out.result, 2);
}

TEST_F(WebNetworkLibTest, ACallerDestroyedMidRequestFreesTheTransport) {
  packetSample p;
  engine::HttpOperationPtr op = Send(p);
  EXPECT_TRUE(lib->IsSending());
  // Destroying the owner stops the routine in mid-wait. The operation must be aborted and the busy
  // state released without a callback, or later sends would find the transport taken.
  eng->Destroy(&caller->gameObject());
  Step();
  EXPECT_FALSE(lib->IsSending());
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->error(), engine::FakeHttp::kAbortError);
  EXPECT_TRUE(out.events.empty());
}

TEST_F(WebNetworkLibTest, NothingOfTheBodyOrTokenIsLogged) {
  packetSample p;
  p.strTokenKey = "secret-token";
  // Token and reply data both contain "secret", so one search covers both. The non-numeric result
  // sends the reply down the malformed-envelope route.
  http.Reply(Send(p), 200, R"({"result": "bad", "data": "secret-reply"})");
  Step();
  for (auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
  }
}
