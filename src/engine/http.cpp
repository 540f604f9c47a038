/*
 * Runs HTTP requests alongside a frame loop, either over libcurl's multi interface or, for tests,
 * from scripted answers. In both clients Start hands back a shared operation and keeps a record of
 * it in an active list; Poll advances the records, writes each ended one into its operation
 * through Finish and drops it. The form encoding and the texts for bad statuses and oversized
 * bodies are shared. The lists have no lock, so calls on one client belong on one thread.
 */
#include "engine/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/clock.h"
#include "engine/engine.h"

namespace engine {

// ---- shared ----

void HttpOperation::Finish(int status, std::string body, std::string error, bool timedOut) {
  // The first result wins, so a caller that has seen isDone() can rely on status, body and error
  // staying as they are.
  if (m_done) return;
  m_status = status;
  m_body = std::move(body);
  m_error = std::move(error);
  m_timedOut = timedOut;
  m_done = true;
}

void Http::AppendPercentEncoded(std::string& out, std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  // Bytes are taken as unsigned: a negative char would make c >> 4 index before the start of hex.
  // The UTF-8 bytes C3 A9 come out as "%C3%A9".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
}

std::string Http::FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  size_t size = 0;
  for (auto& [k, v] : fields) size += k.size() + v.size() + 2;
  // A guess that leaves room for some escapes; longer output just grows. For a=1 and b="x y" the
  // sum is 4 + 6 = 10, so 15 bytes are reserved and "a=1&b=x%20y" takes 11.
  out.reserve(size + size / 2);
  for (auto& [k, v] : fields) {
    if (!out.empty()) out.push_back('&');
    AppendPercentEncoded(out, k);
    out.push_back('=');
    AppendPercentEncoded(out, v);
  }
  return out;
}

std::string Http::StatusError(int status) { return "HTTP " + std::to_string(status); }

std::string Http::BodyTooLargeError(size_t limit) {
  return "Reply larger than " + std::to_string(limit) + " bytes";
}

// ---- libcurl ----

namespace {

// The flag is static, so libcurl is set up once per process however many clients start requests.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlHttp::Impl {
  // Held by unique_ptr because libcurl keeps raw pointers to this record and its error buffer; the
  // address must not change when the active list grows or is reordered.
  struct Transfer {
    CURL* easy = nullptr;
    HttpOperationPtr op;
    std::string body;
    size_t maxBody = 0;  // 0: no limit
    bool tooLarge = false;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
  };

  // Keeps the body; a body past the limit stops the transfer (a short write ends it with an error).
  static size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The room left is computed with min() so the unsigned subtraction cannot wrap. With a limit
    // of 100 and 90 bytes kept, a chunk of 10 passes and one of 11 is refused.
    if (t->maxBody > 0 && n > t->maxBody - std::min(t->maxBody, t->body.size())) {
      t->tooLarge = true;
      // Swapping with an empty string gives the memory back at once, which clear() need not do.
      std::string().swap(t->body);
      return 0;
    }
    t->body.append(data, n);
    return n;
  }

  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> active;

  // The easy handles have to leave the multi handle before it is cleaned up.
  ~Impl() {
    for (auto& t : active) Release(*t);
    active.clear();
    if (multi) curl_multi_cleanup(multi);
  }

  // Detaches the easy handle before freeing it, and frees the header list last because the handle
  // refers to it until then. Nulling both fields makes a second call do nothing.
  void Release(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.headers) curl_slist_free_all(t.headers);
    t.headers = nullptr;
  }

  // Turns libcurl's result into the operation's. Needs the easy handle still alive, so it runs
  // before Release.
  void Complete(Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    // Checked first: a transfer stopped by WriteBody ends with a general write error, whose text
    // would hide the real reason.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      error = BodyTooLargeError(t.maxBody);
      std::string().swap(t.body);
    } else if (code != CURLE_OK) {
      // The buffer filled during the transfer usually says more than the generic text for the
      // code; it starts zeroed, so an empty one means nothing was written.
      error = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(code));
    } else if (status >= 400) {
      error = StatusError(static_cast<int>(status));
    }
    t.op->Finish(static_cast<int>(status), std::move(t.body), std::move(error), code == CURLE_OPERATION_TIMEDOUT);
  }
};

CurlHttp::CurlHttp() : m_impl(std::make_unique<Impl>()) {}
CurlHttp::~CurlHttp() = default;

HttpOperationPtr CurlHttp::Start(HttpRequest request) {
  auto op = std::make_shared<HttpOperation>(std::move(request));
  // The argument has been moved from; from here on the request is read from the operation.
  const HttpRequest& r = op->request();
  if (r.url.empty()) {
    op->Finish(0, {}, "No URL given");
    return op;
  }
  GlobalInit();
  if (!m_impl->multi) m_impl->multi = curl_multi_init();
  auto t = std::make_unique<Impl::Transfer>();
  t->op = op;
  t->easy = curl_easy_init();
  if (!m_impl->multi || !t->easy) {
    if (t->easy) curl_easy_cleanup(t->easy);
    op->Finish(0, {}, "The HTTP client could not be set up");
    return op;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::WriteBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  if (r.maxBodyBytes > 0) {
    // MAXFILESIZE acts on a declared length, while WriteBody counts the bytes of replies that
    // declare none.
    t->maxBody = r.maxBodyBytes;
    // A declared length past the limit is refused before any byte of the body is read.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
  }
  if (r.timeoutSeconds > 0) {
    // Rounding up keeps a tiny time-out from becoming 0, which libcurl takes as no limit: 0.0004 s
    // gives 1 ms. The cap of 2.0e9 ms, about 23 days, fits a 32-bit long.
    double ms = std::ceil(r.timeoutSeconds * 1000.0);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(ms, 2.0e9)));
  }
  if (r.method == HttpMethod::Post) {
    // No "Expect: 100-continue" round trip before larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
    // Without this header libcurl labels a POST as application/x-www-form-urlencoded, which is
    // what form fields need.
    if (r.form.empty() && !r.contentType.empty())
      t->headers = curl_slist_append(t->headers, ("Content-Type: " + r.contentType).c_str());
    // libcurl does not copy the list, so the record owns it until Release.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    const std::string body = r.form.empty() ? r.body : FormEncode(r.form);
    // The size goes in before the data, since COPYPOSTFIELDS copies that many bytes; otherwise the
    // body would end at its first zero byte. The copy is needed because body is gone after this
    // block.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  if (curl_multi_add_handle(m_impl->multi, e) != CURLM_OK) {
    m_impl->Release(*t);
    op->Finish(0, {}, "The HTTP client could not start the request");
    return op;
  }
  m_impl->active.push_back(std::move(t));
  // Sends what can be sent now; the reply is picked up by the frames' polls.
  int running = 0;
  // Even a transfer that ends right here leaves its operation unfinished until a Poll reads the
  // message.
  curl_multi_perform(m_impl->multi, &running);
  return op;
}

// A transfer that has ended but has not been polled yet is still in the list, so it too finishes
// as aborted.
void CurlHttp::Cancel(const HttpOperationPtr& op) {
  auto& list = m_impl->active;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& t) { return t->op == op; });
  if (it == list.end()) return;
  // libcurl must let go of the record before the erase below destroys it.
  m_impl->Release(**it);
  (*it)->op->Finish(0, {}, "Request aborted");
  list.erase(it);
}

size_t CurlHttp::activeCount() const { return m_impl->active.size(); }

void CurlHttp::Poll() {
  if (m_impl->active.empty()) return;
  int running = 0;
  curl_multi_perform(m_impl->multi, &running);
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(m_impl->multi, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    auto& list = m_impl->active;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& t) { return t->easy == m->easy_handle; });
    if (it == list.end()) continue;
    // Taken out of the list first, so the operation no longer counts as active when it finishes.
    std::unique_ptr<Impl::Transfer> t = std::move(*it);
    list.erase(it);
    // Copied out now, because the message does not outlive the removal of its handle in Release.
    CURLcode code = m->data.result;
    m_impl->Complete(*t, code);
    m_impl->Release(*t);
  }
}

// Only drives the transfers and finishes no operation. A negative maxSeconds counts as 0, which
// still gives one round of progress.
void CurlHttp::AwaitActive(double maxSeconds) {
  if (m_impl->active.empty()) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, maxSeconds));
  int running = 0;
  curl_multi_perform(m_impl->multi, &running);
  // Ended transfers wait in the handle's messages for the next Poll.
  while (running > 0 && std::chrono::steady_clock::now() < end) {
    // Wakes on socket activity or after 10 ms, so the deadline is overrun by about one such slice
    // at most.
    curl_multi_poll(m_impl->multi, nullptr, 0, 10, nullptr);
    curl_multi_perform(m_impl->multi, &running);
  }
}

// ---- the scripted client ----

double FakeHttp::Now() const {
  // With neither a given clock nor a running engine, time stands at 0 and no time-out comes due.
  if (m_clock) return m_clock->MonotonicSeconds();
  if (Engine* e = Engine::Current()) return e->platform().clock.MonotonicSeconds();
  return 0;
}

HttpOperationPtr FakeHttp::Start(HttpRequest request) {
  auto op = std::make_shared<HttpOperation>(std::move(request));
  // Recorded before the URL check, so requests() also lists those that fail at once.
  m_all.push_back(op);
  if (op->request().url.empty()) {
    op->Finish(0, {}, "No URL given");
    return op;
  }
  m_active.push_back(Entry{op, Now(), std::nullopt});
  return op;
}

void FakeHttp::Cancel(const HttpOperationPtr& op) {
  auto it = std::find_if(m_active.begin(), m_active.end(), [&](const Entry& e) { return e.op == op; });
  if (it == m_active.end()) return;
  it->op->Finish(0, {}, kAbortError);
  m_active.erase(it);
}

size_t FakeHttp::activeCount() const { return m_active.size(); }

std::vector<HttpOperationPtr> FakeHttp::pending() const {
  std::vector<HttpOperationPtr> out;
  for (auto& e : m_active) out.push_back(e.op);
  return out;
}

HttpOperationPtr FakeHttp::Next() const { return m_active.empty() ? nullptr : m_active.front().op; }

// Only stores the answer for the next Poll. A second call before then replaces the first, and an
// operation no longer active is ignored.
void FakeHttp::Reply(const HttpOperationPtr& op, int status, std::string body) {
  for (auto& e : m_active)
    if (e.op == op) e.answer = Answer{status, std::move(body), {}};
}

// Poll tells a failure from a reply by its non-empty error text, hence the default for an empty
// one.
void FakeHttp::Fail(const HttpOperationPtr& op, std::string error) {
  for (auto& e : m_active)
    if (e.op == op) e.answer = Answer{0, {}, error.empty() ? std::string("Request failed") : std::move(error)};
}

void FakeHttp::Poll() {
  if (m_active.empty()) return;
  const double now = Now();
  // No callbacks run inside Poll, so the list cannot change while it is walked.
  size_t kept = 0;
  // Finished entries are dropped by sliding the kept ones forward, which preserves start order. If
  // B of A, B, C finishes, C moves to slot 1, kept ends at 2 and the tail is erased.
  for (size_t i = 0; i < m_active.size(); ++i) {
    Entry& e = m_active[i];
    // The responder is asked again at each Poll until it gives an answer, and never overrides one
    // set by Reply or Fail.
    if (!e.answer && m_responder) e.answer = m_responder(e.op->request());
    bool finished = true;
    // An answer takes precedence over a time-out that falls due at the same Poll.
    if (e.answer) {
      Answer& a = *e.answer;
      const size_t limit = e.op->request().maxBodyBytes;
      if (!a.error.empty()) {
        e.op->Finish(0, {}, std::move(a.error));
      } else if (limit > 0 && a.body.size() > limit) {
        // The status is kept although the body is dropped, as for a real reply that grew past its
        // limit.
        e.op->Finish(a.status, {}, BodyTooLargeError(limit));
      } else {
        std::string error = a.status >= 400 ? StatusError(a.status) : std::string();
        e.op->Finish(a.status, std::move(a.body), std::move(error));
      }
    } else if (e.op->request().timeoutSeconds > 0 && now - e.startedAt >= e.op->request().timeoutSeconds) {
      e.op->Finish(0, {}, kTimeoutError, true);
    } else {
      finished = false;
    }
    if (!finished) {
      if (kept != i) m_active[kept] = std::move(e);
      ++kept;
    }
  }
  m_active.erase(m_active.begin() + static_cast<std::ptrdiff_t>(kept), m_active.end());
}

}  // namespace engine
