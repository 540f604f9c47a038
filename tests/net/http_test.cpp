// The platform HTTP client: the scripted one frame by frame, the libcurl one against a loopback server.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "NetTestSupport.h"

using namespace engine;
using nettest::kDt;

namespace {

// Polls the client (as the engine's frames do) until the operation ends or the wall-clock limit passes.
bool PollUntilDone(Http& http, const HttpOperationPtr& op, double seconds = 10) {
  // The steady clock is used because it does not jump when the system time is set. The limit turns
  // a request that never ends into a failed assertion instead of a hung test.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!op->isDone()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Both clients finish an operation inside Poll, so a loop that only slept would wait in vain.
    http.Poll();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

HttpRequest Post(std::string url, std::vector<std::pair<std::string, std::string>> form) {
  HttpRequest r;
  r.method = HttpMethod::Post;
  r.url = std::move(url);
  r.form = std::move(form);
  return r;
}

}  // namespace

TEST(HttpForm, EncodesFieldsInOrderWithUnreservedCharactersKept) {
  // A space becomes %20 and not a plus sign, and a literal plus becomes %2B, so the two cannot be
  // confused. The only bare = and & in the result are the separators between names, values and
  // fields.
  EXPECT_EQ(Http::FormEncode({{"data", "{\"a\": 1}"}, {"x y", "+&=~._-"}}),
            "data=%7B%22a%22%3A%201%7D&x%20y=%2B%26%3D~._-");
  EXPECT_EQ(Http::FormEncode({{"k", "\xED\x95\x9C"}}), "k=%ED%95%9C");  // UTF-8 bytes
  EXPECT_EQ(Http::FormEncode({}), "");
}

// ---- the scripted client ----

struct FakeHttpTest : nettest::EngineFixture {};

TEST_F(FakeHttpTest, AnswerIsSeenAtTheNextFrameNotBefore) {
  HttpOperationPtr op = http.Start(Post("http://x/a", {{"data", "{}"}}));
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(http.Next(), op);
  // Reply only stores the answer. The operation changes when the frame polls the client, so code
  // that waits on it sees the result at one fixed point of the frame.
  http.Reply(op, 200, "body");
  EXPECT_FALSE(op->isDone());
  Step();
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(op->status(), 200);
  EXPECT_EQ(op->body(), "body");
  EXPECT_EQ(op->error(), "");
  EXPECT_EQ(http.activeCount(), 0u);
}

TEST_F(FakeHttpTest, ErrorStatusesAndFailuresCarryAnErrorText) {
  HttpOperationPtr a = http.Start(Post("http://x/a", {}));
  HttpOperationPtr b = http.Start(Post("http://x/b", {}));
  http.Reply(a, 500, "oops");
  http.Fail(b, "Connection refused");
  Step();
  // An error status gives an error text but keeps the body, while a failed connection has no reply
  // at all and therefore status 0.
  EXPECT_EQ(a->error(), "HTTP 500");
  EXPECT_EQ(a->body(), "oops");
  EXPECT_EQ(b->error(), "Connection refused");
  EXPECT_EQ(b->status(), 0);
}

TEST_F(FakeHttpTest, UnansweredRequestTimesOutOnTheClock) {
  HttpRequest r = Post("http://x/a", {});
  r.timeoutSeconds = 1;
  HttpOperationPtr op = http.Start(std::move(r));
  // A frame lasts 1/64 s, which binary numbers hold exactly, so the sum has no rounding error: 63
  // frames stay just short of the limit and the 64th meets it. Reaching the limit is enough to
  // time out.
  Step(63);  // 63/64 s
  EXPECT_FALSE(op->isDone());
  Step();  // 1 s
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(op->timedOut());
  EXPECT_EQ(op->error(), FakeHttp::kTimeoutError);
}

TEST_F(FakeHttpTest, ResponderAnswersEveryRequestAndCancelEndsOne) {
  http.SetResponder([](const HttpRequest& r) -> std::optional<FakeHttp::Answer> {
    // An empty optional leaves the request unanswered, which keeps one operation running for the
    // cancel below.
    if (r.url.ends_with("/slow")) return std::nullopt;
    return FakeHttp::Answer{200, "auto:" + r.url, {}};
  });
  HttpOperationPtr a = http.Start(Post("http://x/a", {}));
  HttpOperationPtr slow = http.Start(Post("http://x/slow", {}));
  Step();
  EXPECT_EQ(a->body(), "auto:http://x/a");
  EXPECT_FALSE(slow->isDone());
  // Unlike an answer, a cancel takes effect at once, with no frame in between.
  http.Cancel(slow);
  EXPECT_TRUE(slow->isDone());
  EXPECT_EQ(slow->error(), FakeHttp::kAbortError);
}

TEST_F(FakeHttpTest, ABodyPastTheRequestsLimitFails) {
  HttpRequest r = Post("http://x/a", {});
  // The limit is inclusive: four bytes pass and five fail. A body that is too long is dropped
  // whole, not cut to four bytes.
  r.maxBodyBytes = 4;
  HttpOperationPtr atLimit = http.Start(r);
  HttpOperationPtr past = http.Start(r);
  http.Reply(atLimit, 200, "1234");
  http.Reply(past, 200, "12345");
  Step();
  EXPECT_EQ(atLimit->error(), "");
  EXPECT_EQ(atLimit->body(), "1234");
  EXPECT_EQ(past->error(), Http::BodyTooLargeError(4));
  EXPECT_EQ(past->body(), "");
}

// ---- libcurl ----

struct CurlHttpTest : ::testing::Test {
  // Declared before the client, so it is destroyed after it and the client never outlives its
  // server's turn.
  nettest::LocalServer server;
  CurlHttp curl;
};

TEST_F(CurlHttpTest, PostsTheFormAndReadsTheReply) {
  std::string seenType, seenData, seenExpect;
  // The handler runs on the server's thread and writes to locals of the test, which reads them
  // only after the operation has ended.
  server.http().Post("/auth/login", [&](const httplib::Request& req, httplib::Response& res) {
    seenType = req.get_header_value("Content-Type");
    seenData = req.get_param_value("data");
    seenExpect = req.get_header_value("Expect");
    res.set_content("{\"result\":1}", "application/json");
  });
  ASSERT_TRUE(server.Start());
  std::string big(5000, 'x');  // large enough that a client might ask for 100-continue
  HttpOperationPtr op = curl.Start(Post(server.Url() + "auth/login", {{"data", "{\"uid\": \"a+b&c\"}" + big}}));
  ASSERT_TRUE(PollUntilDone(curl, op));
  EXPECT_EQ(op->error(), "");
  EXPECT_EQ(op->status(), 200);
  EXPECT_EQ(op->body(), "{\"result\":1}");
  EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
  // The quotes, the plus and the ampersand must come back unchanged. Unencoded, the ampersand
  // would end the field and the plus would be read as a space.
  EXPECT_EQ(seenData, "{\"uid\": \"a+b&c\"}" + big);
  // A missing header reads as an empty string. With an Expect header the client would hold the
  // body back until the server agreed to receive it.
  EXPECT_EQ(seenExpect, "");
  EXPECT_EQ(curl.activeCount(), 0u);
}

TEST_F(CurlHttpTest, GetSendsNoBody) {
  std::string method, query;
  server.http().Get("/q", [&](const httplib::Request& req, httplib::Response& res) {
    method = req.method;
    query = req.get_param_value("name");
    res.set_content("ok", "text/plain");
  });
  ASSERT_TRUE(server.Start());
  // The method is left at its default, which the server sees as GET.
  HttpRequest r;
  r.url = server.Url() + "q?name=a%20b";
  HttpOperationPtr op = curl.Start(std::move(r));
  ASSERT_TRUE(PollUntilDone(curl, op));
  EXPECT_EQ(method, "GET");
  EXPECT_EQ(query, "a b");
  EXPECT_EQ(op->body(), "ok");
}

TEST_F(CurlHttpTest, StatusOf400OrAboveIsAnError) {
  server.http().Post("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("no such path", "text/plain");
  });
  ASSERT_TRUE(server.Start());
  HttpOperationPtr op = curl.Start(Post(server.Url() + "missing", {{"data", "{}"}}));
  ASSERT_TRUE(PollUntilDone(curl, op));
  EXPECT_EQ(op->status(), 404);
  // The transfer itself succeeded; the error is made from the status, in the same form the
  // scripted client uses.
  EXPECT_EQ(op->error(), "HTTP 404");
}

TEST_F(CurlHttpTest, RefusedConnectionAndTimeOutFail) {
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  server.http().Post("/hang", [&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(m);
    // The handler holds its reply until the test releases it, and the five seconds cap the wait if
    // no release comes. Both are far longer than the client's limit of 0.2 seconds, so the client
    // gives up first.
    cv.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
    res.set_content("late", "text/plain");
  });
  ASSERT_TRUE(server.Start());

  HttpRequest hang = Post(server.Url() + "hang", {{"data", "{}"}});
  hang.timeoutSeconds = 0.2;
  HttpOperationPtr op = curl.Start(std::move(hang));
  ASSERT_TRUE(PollUntilDone(curl, op));
  EXPECT_TRUE(op->timedOut());
  EXPECT_NE(op->error(), "");
  {
    // The flag is set under the lock, so the handler cannot check it, miss the change and then
    // fall asleep after the notification.
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();

  // The port is noted while the server still runs. Once it has stopped nothing listens there, so
  // the connection is refused, which must be told apart from a time-out.
  const int port = server.port();
  server.Stop();
  HttpOperationPtr refused = curl.Start(Post("http://127.0.0.1:" + std::to_string(port) + "/x", {{"data", "{}"}}));
  ASSERT_TRUE(PollUntilDone(curl, refused));
  EXPECT_NE(refused->error(), "");
  EXPECT_FALSE(refused->timedOut());
  EXPECT_EQ(refused->status(), 0);
}

TEST_F(CurlHttpTest, AReplyPastTheLimitEndsTheRequest) {
  // An endless body without a length, and a body whose declared length is past the limit.
  server.http().Post("/endless", [](const httplib::Request&, httplib::Response& res) {
    // The provider offers 64 KiB at a time for as long as the client reads. Four pieces fill the
    // limit of 256 KiB and the fifth passes it; when the client hangs up, the write fails and the
    // stream ends.
    res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
      static const std::string chunk(64 * 1024, 'x');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  server.http().Post("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(300 * 1024, 'y'), "application/json");
  });
  ASSERT_TRUE(server.Start());
  for (const char* path : {"endless", "big"}) {
    SCOPED_TRACE(path);
    HttpRequest r = Post(server.Url() + path, {{"data", "{}"}});
    r.maxBodyBytes = 256 * 1024;
    r.timeoutSeconds = 10;
    HttpOperationPtr op = curl.Start(std::move(r));
    ASSERT_TRUE(PollUntilDone(curl, op));
    EXPECT_EQ(op->error(), Http::BodyTooLargeError(256 * 1024));
    // The time limit is ten seconds, so this proves that the size and not the clock ended the
    // request.
    EXPECT_FALSE(op->timedOut());
    EXPECT_EQ(op->body(), "");
  }
  // Below the limit the body is kept whole.
  HttpRequest r = Post(server.Url() + "big", {{"data", "{}"}});
  // The limit equals the length of the body, 307200 bytes, so this is the inclusive edge, as with
  // the scripted client.
  r.maxBodyBytes = 300 * 1024;
  HttpOperationPtr op = curl.Start(std::move(r));
  ASSERT_TRUE(PollUntilDone(curl, op));
  EXPECT_EQ(op->error(), "");
  EXPECT_EQ(op->body().size(), 300u * 1024);
}

TEST_F(CurlHttpTest, OnlyHttpAndHttpsAreSpoken) {
  HttpRequest r;
  // libcurl can read file addresses by itself, so the client has to restrict the protocols for
  // this to fail.
  r.url = "file:///etc/hostname";
  HttpOperationPtr op = curl.Start(std::move(r));
  ASSERT_TRUE(PollUntilDone(curl, op));
  EXPECT_NE(op->error(), "");
  EXPECT_EQ(op->body(), "");
}

TEST_F(CurlHttpTest, CancelEndsARunningRequest) {
  server.http().Post("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("late", "text/plain"); });
  ASSERT_TRUE(server.Start());
  HttpOperationPtr op = curl.Start(Post(server.Url() + "x", {{"data", "{}"}}));
  curl.Cancel(op);  // before any poll has seen the reply
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->error(), "Request aborted");
  EXPECT_EQ(op->body(), "");
  EXPECT_EQ(curl.activeCount(), 0u);
  // A later poll must not finish the cancelled operation again or replace its error.
  curl.Poll();
  EXPECT_EQ(op->error(), "Request aborted");
}

// A server with a certificate that nobody vouches for: the client must refuse it.
TEST(CurlHttpsTest, SelfSignedCertificateIsRefused) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  // The field counts from zero, so 2 stands for X.509 version 3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from an hour ago until an hour from now, so that the dates give the client no reason to
  // refuse it.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                             0);
  // The issuer is the certificate's own subject and the signature below is made with its own key,
  // which makes it self-signed. Signing comes last because the signature covers the fields set
  // before it.
  X509_set_issuer_name(cert, name);
  // X509_sign returns the length of the signature, and zero when it fails.
  ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

  {
    // The server lives only in this block, so it is gone before the certificate and the key are
    // freed below.
    nettest::LocalServer server(std::make_unique<httplib::SSLServer>(cert, key));
    server.http().Post("/auth/login", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"result\":1}", "application/json");
    });
    ASSERT_TRUE(server.http().is_valid());
    ASSERT_TRUE(server.Start());

    // The server does speak TLS: a client that skips the check is answered.
    httplib::SSLClient unchecked("127.0.0.1", server.port());
    unchecked.enable_server_certificate_verification(false);
    auto res = unchecked.Post("/auth/login", "data=%7B%7D", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    CurlHttp curl;
    HttpOperationPtr op = curl.Start(Post(server.Url("https") + "auth/login", {{"data", "{}"}}));
    ASSERT_TRUE(PollUntilDone(curl, op));
    // Only the presence of an error is checked, since its wording is left to the libraries.
    EXPECT_NE(op->error(), "");
    EXPECT_EQ(op->body(), "");
  }
  X509_free(cert);
  EVP_PKEY_free(key);
}

TEST(EngineHttp, DefaultClientIsOwnedAndPolledAtTheStartOfEachFrame) {
  SimulatedClock clock;
  FakeHttp fake(&clock);
  Engine e(PlatformOptions{.clock = &clock, .http = &fake});
  EXPECT_EQ(&e.platform().http, &fake);
  bool seenInUpdate = false;
  HttpOperationPtr op = fake.Start(Post("http://x/a", {}));
  fake.Reply(op, 200, "x");
  struct Probe : Component {
    HttpOperationPtr op;
    bool* seen = nullptr;
    // The reply was stored before the first frame, and only a poll can complete the operation.
    // Seeing it done in the first Update therefore means that the client is polled before the
    // components run.
    void Update() override { *seen = op->isDone(); }
  };
  auto* probe = e.Create("probe")->AddComponent<Probe>();
  probe->op = op;
  probe->seen = &seenInUpdate;
  e.Step(kDt);
  EXPECT_TRUE(seenInUpdate);

  // With no client in the options the engine makes its own; the cast gives null if that is any
  // other type than the libcurl one.
  Engine plain;
  EXPECT_NE(dynamic_cast<CurlHttp*>(&plain.platform().http), nullptr);
}
