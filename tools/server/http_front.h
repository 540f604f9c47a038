// The HTTP server under the stand-in game server. One event loop (libevent) accepts and reads every
// connection; only a connection holding a whole request gets a worker, which answers it through the HTTP
// library's request handling and gives the connection back to the loop. Slow senders and idle kept-alive
// connections so cost no worker. Limits: connections per client address and in all, a deadline for each
// request to arrive whole, a short keep-alive. At a limit the connection that has sent nothing useful
// for longest goes (never one being answered), not the newcomer.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <httplib.h>

#include "server/options.h"

namespace server {

class HttpFront : public httplib::Server {
 public:
  explicit HttpFront(ConnectionLimits limits);
  ~HttpFront() override;

  // Listens on 127.0.0.1 (port 0: a free one); the port, or -1.
  int Listen(int port);
  // Serves on the calling thread until Shutdown(); every connection is closed when it returns.
  void Run();
  bool Running() const { return m_running.load(); }
  // Ends Run() within a fraction of a second, and every wait of a worker on a connection with it.
  void Shutdown();
  // Connections held now, for tests.
  int connections() const { return m_open.load(); }

 private:
  struct Loop;
  friend struct Loop;
  // On a worker: answers one whole request of the connection's bytes.
  bool Answer(httplib::Stream& stream, bool last, bool& closed) { return process_request(stream, last, closed, nullptr); }

  ConnectionLimits m_limits;
  std::unique_ptr<Loop> m_loop;
  std::atomic<int> m_open{0};
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_stopping{false};
};

}  // namespace server
