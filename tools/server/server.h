// The stand-in game server: the wire format of the client's requests over a player store, on
// 127.0.0.1 only. Start() binds and serves on a thread of its own; tests start it in-process on a free
// port and speak to it over loopback.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "server/faults.h"
#include "server/options.h"
#include "server/rules.h"
#include "server/store.h"

namespace httplib {
class Request;
class Response;
}

namespace server {

class HttpFront;
class Serial;

class GameServer {
 public:
  explicit GameServer(Options options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Loads the store, binds 127.0.0.1 on the port (0: a free one) and starts serving.
  bool Start(std::string* error = nullptr);
  // Stops serving; held connections are released. Safe to call more than once.
  void Stop();
  bool running() const;

  int port() const { return m_port; }
  std::string BaseUrl() const;  // "http://127.0.0.1:PORT/"

  FaultTable& faults() { return m_faults; }
  const Options& options() const { return m_options; }

  // Copies for tests: the whole document, or one player's entry ({"profile","record","state"}; null
  // when there is no such player).
  Json Document() const;
  Json Player(const std::string& uid) const;
  // The uid that a token belongs to, empty for an unknown one.
  std::string TokenOwner(const std::string& token) const;
  size_t TokenCount() const;
  // Rows the store's statements have visited in full table scans so far (Store::ScanSteps).
  uint64_t ScanSteps() const;
  LogState Log() const;

  struct Answer {
    int status = 200;
    std::string contentType;
    std::string body;
    enum class Delivery { Whole, Drop } delivery = Delivery::Whole;
  };
  // One request on a path ("auth/login") with its form field "data", as the HTTP handler runs it. While a
  // fault holds the answer back, clientWaiting (when given) tells whether the client is still there: one
  // that gave up ends the wait, and a delayed request is then not applied.
  Answer Handle(const std::string& path, const std::string* data,
                const std::function<bool()>& clientWaiting = nullptr);
  // Connections held now.
  int connections() const;
  // How many requests have been handled to the end (answered, or dropped by a fault), for tests.
  uint64_t handled() const { return m_handled.load(); }

 private:
  // One request in one transaction: committed when its rule succeeds (and commit is asked), else rolled back.
  // Requests take their turns at the store in the order they come.
  Reply Apply(const std::string& path, const std::string* data, bool commit);
  Reply Transact(const PathRule& rule, const Json& request, bool commit);
  Reply Run(const PathRule& rule, Context& ctx, const Json& request);
  // Writes what the request changed: players, shared values, issued tokens.
  bool WriteBack(Context& ctx);
  // False when stopped meanwhile, or when clientWaiting turned false.
  bool Wait(int ms, const std::function<bool()>& clientWaiting = nullptr);
  Answer Respond(const std::string& path, const std::string* data, const std::function<bool()>& clientWaiting);
  // Between requests, on the store's thread: a log past its limit starts again.
  void KeepLogShort();
  int64_t Now() const;

  Options m_options;
  std::unique_ptr<engine::Clock> m_ownClock;
  engine::Clock* m_clock = nullptr;
  Store m_store;
  FaultTable m_faults;
  mutable std::mutex m_mutex;  // the store and the random source
  std::mt19937 m_rng;
  std::unique_ptr<Serial> m_serial;

  void Serve(const std::string& path, const std::string* field, httplib::Response& res);

  std::unique_ptr<HttpFront> m_http;
  std::thread m_thread;
  int m_port = 0;
  std::mutex m_stopMutex;
  std::condition_variable m_stopCv;
  bool m_stopping = false;
  std::atomic<uint64_t> m_handled{0};
};

}  // namespace server
