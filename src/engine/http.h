// The HTTP client: GET and form POST, completions seen on the main thread. A request is started at once and
// advanced by Poll(), which the engine runs at the start of every frame (before any component or routine);
// a caller keeps the operation and tests isDone() once per frame. No callbacks, no threads of our own.
//
//   engine::HttpRequest r;
//   r.method = engine::HttpMethod::Post;
//   r.url = base + "auth/login";
//   r.form = {{"data", json}};
//   r.timeoutSeconds = 15;
//   engine::HttpOperationPtr op = http.Start(std::move(r));
//   while (!op->isDone()) co_await engine::NextFrame();
//   if (!op->error().empty()) ... else use op->status(), op->body()
//
// An operation fails (error() not empty) when there is no answer (connection refused, dropped, no reply
// within the request's time-out, a body past the request's size limit) or when the status is 400 or above.
// Bodies are never logged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Clock;

enum class HttpMethod : uint8_t { Get, Post };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  // Fields of a POST, sent in this order as application/x-www-form-urlencoded (UTF-8).
  std::vector<std::pair<std::string, std::string>> form;
  // A raw POST body with its content type, used when there are no form fields.
  std::string body;
  std::string contentType;
  // Seconds from the start until the request fails without an answer; 0 waits for ever.
  double timeoutSeconds = 0;
  // A reply body longer than this many bytes ends the request with BodyTooLargeError; 0 sets no limit.
  size_t maxBodyBytes = 0;
};

// One request's state, shared by the client that runs it and whoever started it.
class HttpOperation {
 public:
  explicit HttpOperation(HttpRequest request) : m_request(std::move(request)) {}

  const HttpRequest& request() const { return m_request; }
  bool isDone() const { return m_done; }
  // The reply's status code; 0 when no reply arrived.
  int status() const { return m_status; }
  // The reply's body bytes (also for error statuses).
  const std::string& body() const { return m_body; }
  // Empty on success; the client's error text otherwise.
  const std::string& error() const { return m_error; }
  bool timedOut() const { return m_timedOut; }

  // Used by the clients: ends the operation once (later calls are ignored).
  void Finish(int status, std::string body, std::string error, bool timedOut = false);

 private:
  HttpRequest m_request;
  bool m_done = false;
  int m_status = 0;
  std::string m_body;
  std::string m_error;
  bool m_timedOut = false;
};

using HttpOperationPtr = std::shared_ptr<HttpOperation>;

class Http {
 public:
  virtual ~Http() = default;
  // Starts a request; never null. An unusable request (no URL) ends at once with an error.
  virtual HttpOperationPtr Start(HttpRequest request) = 0;
  // Ends a running request now with the error "Request aborted"; nothing for a finished one.
  virtual void Cancel(const HttpOperationPtr& op) = 0;
  // Requests started and not yet finished.
  virtual size_t activeCount() const = 0;
  // Advances the transfers and finishes those that ended. Run by the engine once per frame.
  virtual void Poll() = 0;
  // Blocks until every request in flight has its answer or has run out its own time-out, or until maxSeconds
  // of real time have passed; the next Poll finishes them. For runs whose frames must not depend on the
  // server's latency. Nothing to wait for by default (a scripted client answers at the next Poll).
  virtual void AwaitActive(double /*maxSeconds*/) {}

  // "a=1&b=x%20y": each name and value percent-encoded (unreserved characters kept, space as %20).
  static std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);
  static void AppendPercentEncoded(std::string& out, std::string_view text);
  // The error text for a status of 400 or above ("HTTP 404").
  static std::string StatusError(int status);
  // The error text for a reply body past the request's limit.
  static std::string BodyTooLargeError(size_t limit);
};

// libcurl's multi interface, polled without blocking. Certificates of https addresses are verified (the
// library's default, never turned off); only http and https are spoken.
class CurlHttp final : public Http {
 public:
  CurlHttp();
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  HttpOperationPtr Start(HttpRequest request) override;
  void Cancel(const HttpOperationPtr& op) override;
  size_t activeCount() const override;
  void Poll() override;
  void AwaitActive(double maxSeconds) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// A scripted client for tests. Every request is kept in start order; the test answers it, and the answer
// is seen at the next Poll (the next frame), as a real client's would be. A request not answered within its
// time-out, counted on the clock's monotonic seconds (the running engine's clock when none is given), fails
// at that Poll with kTimeoutError.
class FakeHttp final : public Http {
 public:
  static constexpr const char* kTimeoutError = "Request timed out";
  static constexpr const char* kAbortError = "Request aborted";

  explicit FakeHttp(const Clock* clock = nullptr) : m_clock(clock) {}

  HttpOperationPtr Start(HttpRequest request) override;
  void Cancel(const HttpOperationPtr& op) override;
  size_t activeCount() const override;
  void Poll() override;

  // Every request started, in order.
  const std::vector<HttpOperationPtr>& requests() const { return m_all; }
  // The unfinished ones, in start order.
  std::vector<HttpOperationPtr> pending() const;
  // The oldest unfinished request, or null.
  HttpOperationPtr Next() const;

  // Answers arrive at the next Poll. A status of 400 or above fails as a real client's does.
  void Reply(const HttpOperationPtr& op, int status, std::string body);
  void Fail(const HttpOperationPtr& op, std::string error);
  // Answers every request from the start on (also those started later) at the Poll after its start, until
  // cleared; an empty result leaves the request to the test.
  struct Answer {
    int status = 200;
    std::string body;
    std::string error;  // not empty: the request fails with it
  };
  using Responder = std::function<std::optional<Answer>(const HttpRequest&)>;
  void SetResponder(Responder responder) { m_responder = std::move(responder); }

 private:
  struct Entry {
    HttpOperationPtr op;
    double startedAt = 0;
    std::optional<Answer> answer;
  };
  double Now() const;

  const Clock* m_clock;
  std::vector<HttpOperationPtr> m_all;
  std::vector<Entry> m_active;
  Responder m_responder;
};

}  // namespace engine
