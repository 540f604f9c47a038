#include "server/http_front.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// Waits that notice a stop are cut into slices of this length.
constexpr int kSliceMs = 100;

// One worker per waiting connection, up to a ceiling; workers idle for a while above a small base leave.
class Workers : public httplib::TaskQueue {
 public:
  explicit Workers(size_t max) : m_max(std::max<size_t>(1, max)) {}

  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(fn));
    if (m_idle == 0 && m_live < m_max) {
      ++m_live;
      std::thread([this] { Run(); }).detach();
    } else {
      m_wake.notify_one();
    }
  }

  void shutdown() override {
    std::unique_lock lock(m_mutex);
    m_shutdown = true;
    m_wake.notify_all();
    m_gone.wait(lock, [this] { return m_live == 0; });
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      if (!m_jobs.empty()) {
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
        continue;
      }
      if (m_shutdown) break;
      ++m_idle;
      const bool woken = m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_shutdown || !m_jobs.empty(); });
      --m_idle;
      if (!woken && m_live > kBase) break;
    }
    --m_live;
    m_gone.notify_all();
  }

  static constexpr size_t kBase = 8;
  const size_t m_max;
  std::mutex m_mutex;
  std::condition_variable m_wake, m_gone;
  std::deque<std::function<void()>> m_jobs;
  size_t m_live = 0, m_idle = 0;
  bool m_shutdown = false;
};

void AddressOf(const sockaddr_storage& a, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    auto& in = reinterpret_cast<const sockaddr_in&>(a);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    port = ntohs(in.sin_port);
  } else if (a.ss_family == AF_INET6) {
    auto& in = reinterpret_cast<const sockaddr_in6&>(a);
    inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
    port = ntohs(in.sin6_port);
  }
  ip = text;
}

void Peer(socket_t sock, bool remote, std::string& ip, int& port) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  ip.clear();
  port = -1;
  if ((remote ? getpeername(sock, reinterpret_cast<sockaddr*>(&a), &len)
              : getsockname(sock, reinterpret_cast<sockaddr*>(&a), &len)) == 0)
    AddressOf(a, ip, port);
}

// Whether the socket has something to read (or its peer closed it) within ms.
bool Readable(socket_t sock, int ms) {
  pollfd p{sock, POLLIN, 0};
  int n;
  do n = poll(&p, 1, ms);
  while (n < 0 && errno == EINTR);
  return n > 0;
}

// A connection as the library's request handling reads and writes it: buffered reads, each within the
// read time-out and all of one request within its deadline; a write fails once the client has gone.
class Connection : public httplib::Stream {
 public:
  Connection(socket_t sock, const ConnectionLimits& limits, const std::atomic<bool>& stopping)
      : m_sock(sock), m_limits(limits), m_stopping(stopping) {}

  void StartRequest() { m_deadline = Clock::now() + std::chrono::milliseconds(m_limits.requestTimeoutMs); }
  bool Buffered() const { return m_off < m_size; }

  bool is_readable() const override { return Buffered() || WaitReadable(); }

  bool is_writable() const override {
    pollfd p{m_sock, POLLOUT, 0};
    if (poll(&p, 1, m_limits.readTimeoutMs) <= 0 || (p.revents & (POLLERR | POLLHUP))) return false;
    // A client that closed its end reads as an end of stream.
    char c;
    return recv(m_sock, &c, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (!Buffered()) {
      if (!WaitReadable()) return -1;
      ssize_t n;
      do n = recv(m_sock, m_buffer, sizeof m_buffer, 0);
      while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      m_off = 0;
      m_size = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, m_size - m_off);
    std::memcpy(ptr, m_buffer + m_off, n);
    m_off += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    ssize_t n;
    do n = send(m_sock, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Peer(m_sock, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Peer(m_sock, false, ip, port); }
  socket_t socket() const override { return m_sock; }

 private:
  // Within both the read time-out and the request's deadline, in slices that notice a stop.
  bool WaitReadable() const {
    const auto until = std::min(m_deadline, Clock::now() + std::chrono::milliseconds(m_limits.readTimeoutMs));
    for (;;) {
      if (m_stopping.load()) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      if (Readable(m_sock, static_cast<int>(std::min<int64_t>(left, kSliceMs)))) return true;
    }
  }

  socket_t m_sock;
  const ConnectionLimits& m_limits;
  const std::atomic<bool>& m_stopping;
  Clock::time_point m_deadline = Clock::now();
  char m_buffer[4096];
  size_t m_off = 0, m_size = 0;
};

}  // namespace

HttpFront::HttpFront(ConnectionLimits limits) : m_limits(limits) {
  const size_t max = m_limits.maxWorkers;
  new_task_queue = [max] { return new Workers(max); };
}

void HttpFront::WidenBacklog() {
  if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
}

void HttpFront::Shutdown() {
  m_stopping = true;
  stop();
}

bool HttpFront::Enter(const std::string& client) {
  std::lock_guard lock(m_mutex);
  int& n = m_perClient[client];
  if (n >= m_limits.perClient) return false;
  ++n;
  ++m_open;
  return true;
}

void HttpFront::Leave(const std::string& client) {
  std::lock_guard lock(m_mutex);
  auto it = m_perClient.find(client);
  if (it != m_perClient.end() && --it->second <= 0) m_perClient.erase(it);
  --m_open;
}

void HttpFront::Serve(socket_t sock) {
  Connection conn(sock, m_limits, m_stopping);
  for (int left = m_limits.keepAliveMax; left > 0; --left) {
    // The first request may take the read time-out to start; a kept-alive connection waits no longer than
    // the keep-alive time-out for the next one.
    const int wait = left == m_limits.keepAliveMax ? m_limits.readTimeoutMs : m_limits.keepAliveMs;
    bool ready = conn.Buffered();
    for (int waited = 0; !ready && waited < wait && !m_stopping.load(); waited += kSliceMs)
      ready = Readable(sock, std::min(kSliceMs, wait - waited));
    if (!ready || m_stopping.load()) return;
    conn.StartRequest();
    bool closed = false;
    if (!process_request(conn, left == 1, closed, nullptr) || closed) return;
  }
}

bool HttpFront::process_and_close_socket(socket_t sock) {
  std::string client;
  int port = -1;
  Peer(sock, true, client, port);
  const bool admitted = Enter(client);
  if (admitted) {
    // A reply goes out in more than one write: none waits for the client's acknowledgement of the last.
    int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A client that stops reading holds a write no longer than the read time-out.
    timeval tv{m_limits.readTimeoutMs / 1000, (m_limits.readTimeoutMs % 1000) * 1000};
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    Serve(sock);
    Leave(client);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return admitted;
}

}  // namespace server
