// The HTTP server under the stand-in game server: the library's request handling over connections that
// this class serves itself, so that no client can hold the server: a cap on connections per client
// address, a deadline for each request to arrive whole, a short keep-alive, and a worker per connection
// (up to a ceiling) so that slow or idle connections never hold back another client's request.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include <httplib.h>

#include "server/options.h"

namespace server {

class HttpFront : public httplib::Server {
 public:
  explicit HttpFront(ConnectionLimits limits);
  // The library listens with a backlog of 5, which drops connections that come all at once; called after
  // binding, this gives the socket a full backlog.
  void WidenBacklog();
  // Stops accepting and ends every wait on a connection within a fraction of a second.
  void Shutdown();
  // Connections held now, for tests.
  int connections() const { return m_open.load(); }

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool Enter(const std::string& client);
  void Leave(const std::string& client);
  void Serve(socket_t sock);

  ConnectionLimits m_limits;
  std::mutex m_mutex;
  std::map<std::string, int> m_perClient;
  std::atomic<int> m_open{0};
  std::atomic<bool> m_stopping{false};
};

}  // namespace server
