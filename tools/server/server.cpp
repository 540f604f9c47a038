/*
 * Runs the game's HTTP server on the local machine and turns each posted form into one transaction
 * on the store. A request passes from the route through Serve and Handle to Respond, which may
 * delay, replace or cut the answer as a configured fault says; otherwise Apply parses the data and
 * queues the work on the serial thread. There Transact runs the path's rule on a working document
 * and either writes back what changed or rolls back. The mutex guards the store between that
 * thread and outside readers, while a separate one guards the stop flag, so that waiting requests
 * can be let go at shutdown.
 */
#include "server/server.h"

#include <chrono>
#include <utility>

#include <httplib.h>

#include "engine/log.h"
#include "server/form.h"
#include "server/http_front.h"
#include "server/limits.h"
#include "server/rules.h"
#include "server/serial.h"

namespace server {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kErrorPageType = "text/html; charset=UTF-8";

// What a PHP server prints when a script dies: the client finds "Fatal error</b>:" past its first
// two characters and takes the reply for an error page.
constexpr const char* kErrorPage =
    "<br />\n<b>Fatal error</b>:  Uncaught Exception: stand-in error page in /srv/game/index.php:1\n"
    "Stack trace:\n#0 {main}\n  thrown in <b>/srv/game/index.php</b> on line <b>1</b><br />\n";

// Field and NoField both go on to the rules, while TooLarge and Broken end in an HTTP error.
enum class BodyRead { Field, NoField, TooLarge, Broken };

// The form field "data" of a request body, read through the library's content reader so that the body is
// bounded by our own limit rather than the library's built-in one for forms: a URL-encoded form or a
// multipart form; a field in the address's query counts too.
BodyRead ReadDataField(const httplib::Request& req, const httplib::ContentReader& reader, std::string& out) {
  size_t total = 0;
  bool tooLarge = false;
  auto within = [&](size_t n) {
    // Every byte counts toward the limit, those of parts other than "data" too. Returning false
    // from the receiver makes the reader stop early.
    total += n;
    tooLarge = total > limits::kMaxBodyBytes;
    return !tooLarge;
  };
  bool found = false;
  bool complete = false;
  if (req.is_multipart_form_data()) {
    bool inData = false;
    complete = reader(
        [&](const httplib::MultipartFormData& part) {
          // Only the first part named "data" is kept; a second one is read and passed over, so the
          // two are not joined.
          inData = !found && part.name == "data";
          found = found || inData;
          return true;
        },
        [&](const char* p, size_t n) {
          if (!within(n)) return false;
          if (inData) out.append(p, n);
          return true;
        });
  } else {
    std::string body;
    complete = reader([&](const char* p, size_t n) {
      if (!within(n)) return false;
      body.append(p, n);
      return true;
    });
    if (!tooLarge && req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
      found = FormField(body, "data", out);
  }
  // The library refuses a declared length over its payload limit (ours) without reading the body.
  const bool declaredTooLarge = req.get_header_value<uint64_t>("Content-Length") > limits::kMaxBodyBytes;
  // Tested before Broken, because a body cut off for its size leaves the reader incomplete as
  // well.
  if (tooLarge || declaredTooLarge) return BodyRead::TooLarge;
  if (!complete) return BodyRead::Broken;
  // The body wins over the query, which is looked at only when the body held no such field.
  if (!found && req.has_param("data")) {
    out = req.get_param_value("data");
    found = true;
  }
  return found ? BodyRead::Field : BodyRead::NoField;
}

}  // namespace

GameServer::GameServer(Options options)
    : m_options(std::move(options)),
      m_store(m_options.dataDir),
      m_rng(m_options.seed),
      m_serial(std::make_unique<Serial>([this] { KeepLogShort(); })) {
  // A clock from the options is only borrowed and must outlive the server; the server owns the one
  // it makes itself.
  if (m_options.clock) {
    m_clock = m_options.clock;
  } else {
    m_ownClock = std::make_unique<engine::SystemClock>();
    m_clock = m_ownClock.get();
  }
  // Seed 0 asks for a random start; any other value makes the draws repeatable.
  if (m_options.seed == 0) m_rng.seed(std::random_device{}());
  m_faults.Set(m_options.faults);
}

// The serial thread's upkeep uses the store and the mutex, so the thread is ended here, before the
// members are destroyed.
GameServer::~GameServer() {
  Stop();
  m_serial.reset();
}

// Called by the serial thread between jobs. The mutex is taken only when the log has to be
// restarted, so a log within its limit does not hold up readers of the store.
void GameServer::KeepLogShort() {
  if (!m_store.LogOverLimit()) return;
  std::lock_guard lock(m_mutex);
  m_store.RestartLog();
}

int64_t GameServer::Now() const { return UnixSeconds(m_clock->UtcNow()); }

std::string GameServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

int GameServer::connections() const { return m_http ? m_http->connections() : 0; }

bool GameServer::running() const { return m_http && m_http->Running(); }

bool GameServer::Start(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // A live m_http is the mark of a started server; Stop and a failed listen both clear it.
  if (m_http) return fail("already started");
  if (m_options.dataDir.empty()) return fail("no data folder given");
  {
    std::lock_guard lock(m_mutex);
    std::string why;
    if (!m_store.Open(&why)) return fail(why);
    if (!m_options.importFile.empty() && !m_store.ImportFile(m_options.importFile, &why)) return fail(why);
  }
  m_http = std::make_unique<HttpFront>(m_options.connections);
  // The library can check only a declared length up front; ReadDataField counts the bytes of a
  // body that declares none.
  m_http->set_payload_max_length(limits::kMaxBodyBytes);

  if (m_options.admin) {
    m_http->Get("/__admin/faults", [this](const httplib::Request&, httplib::Response& res) {
      Json list = Json::array();
      for (auto& f : m_faults.List()) list.push_back(FaultToJson(f));
      res.set_content(list.dump(), kJsonType);
    });
    m_http->Post("/__admin/faults", [this](const httplib::Request& req, httplib::Response& res) {
      std::optional<Json> j = ParseJson(req.body);
      std::vector<Fault> faults;
      std::string why;
      // The list is parsed into a local first, so a bad one leaves the current faults as they
      // were.
      if (!j || !ParseFaults(*j, faults, &why)) {
        res.status = 400;
        res.set_content(why.empty() ? "not JSON" : why, "text/plain");
        return;
      }
      m_faults.Set(std::move(faults));
      res.set_content("{}", kJsonType);
    });
    m_http->Delete("/__admin/faults", [this](const httplib::Request&, httplib::Response& res) {
      m_faults.Clear();
      res.set_content("{}", kJsonType);
    });
  }

  // Game paths; the library tries handlers that read their own body first, so the admin path is left out.
  m_http->Post(R"(/((?!__admin/).+))", [this](const httplib::Request& req, httplib::Response& res,
                                  const httplib::ContentReader& reader) {
    // The path comes without its leading slash: a post to "/a/b" is looked up as "a/b".
    std::string path = req.matches[1];
    std::string data;
    const BodyRead read = ReadDataField(req, reader, data);
    if (read == BodyRead::TooLarge) {
      res.status = 413;
      res.set_content("request body over " + std::to_string(limits::kMaxBodyBytes) + " bytes", "text/plain");
      return;
    }
    if (read == BodyRead::Broken) {
      res.status = 400;
      res.set_content("incomplete request body", "text/plain");
      return;
    }
    // A missing field travels as null, which Apply answers with a kFail reply instead of an HTTP
    // error.
    Serve(path, read == BodyRead::Field ? &data : nullptr, res);
  });

  m_port = m_http->Listen(m_options.port);
  if (m_port <= 0) {
    m_http.reset();
    m_port = 0;
    return fail("cannot listen on 127.0.0.1:" + std::to_string(m_options.port));
  }
  {
    // Stop leaves the flag set. Without this reset every Wait would return false at once and
    // delayed requests would be dropped.
    std::lock_guard lock(m_stopMutex);
    m_stopping = false;
  }
  m_thread = std::thread([this] { m_http->Run(); });
  // Gives the listening thread some five seconds to come up, so that a caller can normally connect
  // as soon as Start returns.
  for (int i = 0; i < 5000 && !m_http->Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Waiting requests are woken first so that they don't sit out their delay during the shutdown, and
// the store is closed last, after the front is gone. A second call finds nothing left to stop,
// which lets the destructor call it again.
void GameServer::Stop() {
  {
    std::lock_guard lock(m_stopMutex);
    m_stopping = true;
  }
  m_stopCv.notify_all();
  if (m_http) m_http->Shutdown();
  if (m_thread.joinable()) m_thread.join();
  m_http.reset();
  std::lock_guard lock(m_mutex);
  m_store.Close();
}

// Returns true only when the full time has passed, and false when the server stops or the client
// is gone. With a client to watch, a wait of 12 ms wakes at about 5, 10 and 12 ms and asks after
// the client at the first two.
bool GameServer::Wait(int ms, const std::function<bool()>& clientWaiting) {
  // In short slices when there is a client to watch.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  const auto slice = std::chrono::milliseconds(clientWaiting ? 5 : ms);
  std::unique_lock lock(m_stopMutex);
  for (;;) {
    const auto until = std::min(end, std::chrono::steady_clock::now() + slice);
    if (m_stopCv.wait_until(lock, until, [this] { return m_stopping; })) return false;
    if (std::chrono::steady_clock::now() >= end) return true;
    if (clientWaiting) {
      // The lock is let go while the client is checked, so that Stop and other waiting requests
      // are not held up by it.
      lock.unlock();
      const bool there = clientWaiting();
      lock.lock();
      if (!there) return false;
    }
  }
}

void GameServer::Serve(const std::string& path, const std::string* field, httplib::Response& res) {
  // A delayed answer is held in the response's body provider, which can tell whether the client is still
  // there; its headers go out at once.
  std::optional<Fault> pending = FindRule(path) ? m_faults.Peek(path) : std::nullopt;
  // The peeked fault only decides how the answer is sent; the one that takes effect is taken in
  // Respond.
  if (pending && pending->delayMs > 0) {
    // Copied, because the provider runs after this function has returned and the caller's string
    // is gone.
    auto data = field ? std::make_shared<std::string>(*field) : nullptr;
    // The type has to be settled now, from the expected fault, since the headers leave before the
    // answer is made.
    const char* type = pending->kind == Fault::Kind::ErrorPage ? kErrorPageType : kJsonType;
    res.set_chunked_content_provider(type, [this, path, data](size_t, httplib::DataSink& sink) {
      Answer a = Handle(path, data.get(), [&sink] { return sink.is_writable(); });
      if (a.delivery == Answer::Delivery::Drop) {
        // Half the body goes out and the stream ends without done(), so the client sees a broken
        // transfer. An empty body means that nothing is sent at all.
        if (!a.body.empty()) sink.write(a.body.data(), a.body.size() / 2);
        return false;
      }
      sink.write(a.body.data(), a.body.size());
      sink.done();
      return true;
    });
    return;
  }
  Answer a = Handle(path, field);
  res.status = a.status;
  if (a.delivery == Answer::Delivery::Drop) {
    // The answer's length is announced, half of it is sent, then the connection is closed.
    auto body = std::make_shared<std::string>(std::move(a.body));
    res.set_content_provider(body->size(), a.contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
      // The false return ends the transfer after the first call, short of the announced length.
      if (offset == 0) sink.write(body->data(), body->size() / 2);
      return false;
    });
    return;
  }
  res.set_content(a.body, a.contentType);
}

Json GameServer::Document() const {
  std::lock_guard lock(m_mutex);
  return m_store.Export();
}

// Returns a copy, or a null value when the store has no such player.
Json GameServer::Player(const std::string& uid) const {
  std::lock_guard lock(m_mutex);
  std::shared_ptr<const Json> entry = m_store.LoadPlayer(uid);
  return entry ? *entry : Json();
}

// An expired token still names its owner; only an unknown one gives an empty string.
std::string GameServer::TokenOwner(const std::string& token) const {
  std::lock_guard lock(m_mutex);
  std::string uid;
  if (m_store.CheckToken(token, Now(), &uid) == TokenState::Unknown) return std::string();
  return uid;
}

size_t GameServer::TokenCount() const {
  std::lock_guard lock(m_mutex);
  return m_store.TokenCount();
}

uint64_t GameServer::ScanSteps() const {
  std::lock_guard lock(m_mutex);
  return m_store.ScanSteps();
}

LogState GameServer::Log() const { return m_store.Log(); }

GameServer::Answer GameServer::Handle(const std::string& path, const std::string* data,
                                      const std::function<bool()>& clientWaiting) {
  Answer a = Respond(path, data, clientWaiting);
  // Counts every request answered here, also unknown paths and dropped answers, and only once the
  // answer is ready.
  ++m_handled;
  return a;
}

GameServer::Answer GameServer::Respond(const std::string& path, const std::string* data,
                                       const std::function<bool()>& clientWaiting) {
  Answer a;
  a.contentType = kJsonType;
  // Checked before a fault is taken, so a request to an unknown path can't use one up.
  if (!FindRule(path)) {
    a.status = 404;
    a.contentType = "text/plain";
    a.body = "no such path: " + path;
    return a;
  }
  std::optional<Fault> fault = m_faults.Take(path);
  // A client that gave up during the delay never sees the answer: the request is not applied.
  if (fault && fault->delayMs > 0 && !Wait(fault->delayMs, clientWaiting)) {
    a.delivery = Answer::Delivery::Drop;
    return a;
  }
  Fault::Kind kind = fault ? fault->kind : Fault::Kind::None;
  switch (kind) {
    case Fault::Kind::None:
      a.body = EnvelopeText(Apply(path, data, true));
      return a;
    case Fault::Kind::Result: {
      // A canned reply: the rule is not run and the store is not touched.
      Reply r{fault->result, fault->data};
      // A fault without data of its own gets the maintenance notice for kServerCheckTime and an
      // empty object for other results.
      if (r.data.is_null())
        r.data = fault->result == code::kServerCheckTime ? MaintenanceNotice(Now()) : Json::object();
      a.body = EnvelopeText(r);
      return a;
    }
    case Fault::Kind::ErrorPage:
      a.contentType = kErrorPageType;
      a.body = kErrorPage;
      return a;
    case Fault::Kind::Hang:
      // How the wait ended does not matter, as the connection is dropped either way and the
      // request is not applied.
      Wait(fault->holdMs, clientWaiting);
      a.delivery = Answer::Delivery::Drop;
      a.body.clear();
      return a;
    case Fault::Kind::Drop:
    case Fault::Kind::Truncate: {
      // The answer the request would have had, computed on a copy and not kept.
      std::string body = EnvelopeText(Apply(path, data, false));
      // Drop keeps the whole body, so that Serve can announce its full length and send half.
      // Truncate cuts it here, so the client gets a complete HTTP response whose JSON breaks off:
      // 101 bytes become 50.
      if (kind == Fault::Kind::Drop) {
        a.delivery = Answer::Delivery::Drop;
        a.body = std::move(body);
      } else {
        a.body = body.substr(0, body.size() / 2);
      }
      return a;
    }
  }
  return a;
}

Reply GameServer::Apply(const std::string& path, const std::string* data, bool commit) {
  const PathRule* rule = FindRule(path);
  if (!rule || !data) return Fail(code::kFail);
  // Parsing happens on the caller's thread, so bad input is refused without taking a turn in the
  // queue.
  std::optional<Json> parsed = ParseJson(*data);
  if (!parsed || !parsed->is_object()) return Fail(code::kFail);
  Reply reply;
  // Capturing by reference works because Run returns only after the job has finished.
  m_serial->Run([&] { reply = Transact(*rule, *parsed, commit); });
  return reply;
}

Reply GameServer::Transact(const PathRule& rule, const Json& request, bool commit) {
  std::lock_guard lock(m_mutex);
  // Start() opens the store; a server asked before it (as the fuzz target asks) opens it here.
  if ((!m_store.IsOpen() && !m_store.Open(nullptr)) || !m_store.Begin()) return Fail(code::kFail);
  Json work = WorkingDocument();
  Context ctx{work, m_options, Now(), m_rng, {}, nullptr, &m_store, {}, {}};
  Reply reply = Run(rule, ctx, request);
  // The rule's changes live in the working document, so a failed or trial run leaves nothing
  // behind once the store is rolled back.
  if (reply.result != code::kSuccess || !commit) {
    m_store.Rollback();
    return reply;
  }
  // Commit is tried only after every write went through. On failure the rule's own reply is
  // dropped, so the client is not told of rewards that were not stored.
  if (!WriteBack(ctx) || !m_store.Commit()) {
    engine::LogError("orbalt-server: cannot write " + m_store.path());
    m_store.Rollback();
    return Fail(code::kFail);
  }
  return reply;
}

Reply GameServer::Run(const PathRule& rule, Context& ctx, const Json& request) {
  if (rule.token) {
    std::optional<std::string> token = ReadText(request, "token_key");
    if (!token) return Fail(code::kTokenKeyError);
    // A valid token also fills in the uid, from which the player's entry is loaded before the rule
    // runs. Rules without a token start with no player.
    switch (m_store.CheckToken(*token, ctx.now, &ctx.uid)) {
      case TokenState::Unknown: return Fail(code::kTokenKeyError);
      case TokenState::Expired: return Fail(code::kTokenKeyTimeOver);
      case TokenState::Valid: break;
    }
    ctx.player = ctx.FindPlayer(ctx.uid);
    if (!ctx.player) return Fail(code::kTokenKeyError);
  }
  try {
    // A rule may throw halfway through its changes; the kFail below makes Transact discard them.
    return rule.fn(ctx, request);
  } catch (const std::exception& e) {
    // A request of a shape the rules did not foresee fails; it never takes the server down.
    engine::LogWarning(std::string("orbalt-server: ") + rule.path + " failed: " + e.what());
    return Fail(code::kFail);
  }
}

bool GameServer::WriteBack(Context& ctx) {
  // The working document is spent here: what changed moves into the store.
  for (auto& [uid, entry] : ctx.doc["players"].items()) {
    auto was = ctx.loadedPlayers.find(uid);
    // Compared by value with the entry as loaded, so players who were only read are not written. A
    // new player has no loaded entry and is saved.
    const bool same = was != ctx.loadedPlayers.end() && *was->second == entry;
    if (!same && !m_store.SavePlayer(uid, std::move(entry))) return false;
  }
  for (const char* key : {"ranking", "next_rank_result_id"}) {
    auto was = ctx.loadedShared.find(key);
    // A shared document that this request did not load is passed over, and one that was loaded is
    // saved only if its value differs.
    const bool changed = was != ctx.loadedShared.end() && *was->second != ctx.doc[key];
    if (changed && !m_store.SaveShared(key, std::move(ctx.doc[key]))) return false;
  }
  // Any failed write ends the function at once, and Transact then undoes the writes made before
  // it.
  for (auto& t : ctx.doc["issued_tokens"])
    if (!m_store.SaveToken(t["digest"], t["uid"], t["expires"], ctx.now)) return false;
  return true;
}

}  // namespace server
