// The general helper: one request at a time, the others queued in order.
#include "net/HTTPGetPostSingle.h"

#include "NetTestSupport.h"

struct HTTPGetPostSingleTest : nettest::EngineFixture {};

TEST_F(HTTPGetPostSingleTest, ThreePostsInOneFrameRunOneAfterTheOtherInOrder) {
  HTTPGetPostSingle* h = HTTPGetPostSingle::Instance();
  std::vector<std::string> done;
  for (const char* name : {"a", "b", "c"}) {
    // Each callback copies name, since the loop moves on to the next string before any reply
    // comes; done is shared by reference and so records the order in which the requests end.
    h->POST(std::string("http://x/") + name, HTTPFields{{"n", name}},
            [&done, name](const engine::HttpOperation& r) { done.push_back(std::string(name) + ":" + r.body()); },
            nullptr);
  }
  // The first POST reaches the client within the call itself and the other two wait in
  // m_listGetPostInfo, so three calls give one request and a queue of two.
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(h->m_listGetPostInfo.size(), 2u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(http.activeCount(), 1u) << i;
    http.Reply(http.Next(), 200, std::to_string(i));
    Step();  // the reply ends the request
    Step();  // the next queued one starts
  }
  EXPECT_EQ(done, (std::vector<std::string>{"a:0", "b:1", "c:2"}));
  ASSERT_EQ(http.requests().size(), 3u);
  EXPECT_EQ(http.requests()[2]->request().url, "http://x/c");
  EXPECT_EQ(http.requests()[2]->request().form, (HTTPFields{{"n", "c"}}));
}

TEST_F(HTTPGetPostSingleTest, GetHasNoFormAndFailureLogsAndCallsOnlyTheFailureCallback) {
  HTTPGetPostSingle* h = HTTPGetPostSingle::Instance();
  int ok = 0, failed = 0;
  h->GET("http://x/g", [&](const engine::HttpOperation&) { ++ok; }, [&] { ++failed; });
  engine::HttpOperationPtr op = http.Next();
  EXPECT_EQ(op->request().method, engine::HttpMethod::Get);
  EXPECT_TRUE(op->request().form.empty());
  EXPECT_TRUE(h->m_HTTPGetPost.IsDoing());
  http.Fail(op, "Couldn't resolve host");
  // The failure is delivered in this frame: the error text is logged, only the second callback
  // runs, and the helper is free again.
  Step();
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(log.Contains("WWW Error: Couldn't resolve host"));
  EXPECT_FALSE(h->m_HTTPGetPost.IsDoing());
}

TEST_F(HTTPGetPostSingleTest, APostWhileIdleStartsAtOnceAheadOfTheQueue) {
  HTTPGetPostSingle* h = HTTPGetPostSingle::Instance();
  h->POST("http://x/1", HTTPFields{}, nullptr, nullptr);
  h->POST("http://x/2", HTTPFields{}, nullptr, nullptr);  // queued
  http.Reply(http.Next(), 200, "");
  Step();  // 1 ends; 2 waits for the next frame's work
  // The helper is idle here but request 2 has not left the queue yet, so this call goes straight
  // out and becomes requests()[1], overtaking it.
  h->POST("http://x/3", HTTPFields{}, nullptr, nullptr);
  ASSERT_EQ(http.requests().size(), 2u);
  EXPECT_EQ(http.requests()[1]->request().url, "http://x/3");
}

TEST_F(HTTPGetPostSingleTest, AnUnansweredRequestTimesOutAndTheQueueMovesOn) {
  settings.Set("request_timeout", "1");
  HTTPGetPostSingle* h = HTTPGetPostSingle::Instance();
  int failed = 0;
  h->POST("http://x/1", HTTPFields{}, nullptr, [&] { ++failed; });
  h->POST("http://x/2", HTTPFields{}, nullptr, nullptr);
  Step(64);
  EXPECT_EQ(failed, 1);
  // The timeout only frees the helper; request 2 goes out from the frame's work, which brings the
  // count from 1 to 2.
  Step();
  EXPECT_EQ(http.requests().size(), 2u);
}
