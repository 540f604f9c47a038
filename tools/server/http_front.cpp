#include "server/http_front.h"

#include <arpa/inet.h>
#include <event2/event.h>
#include <event2/listener.h>
#include <event2/thread.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/limits.h"
#include "server/request_scan.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Waits of a worker on a connection are cut into slices of this length, to notice a stop.
constexpr int kSliceMs = 100;
// The loop's timer: time-outs are checked this often.
constexpr int kSweepMs = 50;
// A header block longer than this is not waited for.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
// Read from one connection per turn of the loop.
constexpr size_t kReadChunk = 16 * 1024;
// File descriptors kept free of connections (the store, logs, the loop's own).
constexpr rlim_t kSpareFiles = 64;
constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

// Workers up to a ceiling, started when a job finds none idle; those idle for a while above a small base
// leave.
class Workers {
 public:
  explicit Workers(size_t max) : m_max(std::max<size_t>(1, max)) {}
  ~Workers() { Shutdown(); }

  void Enqueue(std::function<void()> fn) {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(fn));
    if (m_idle == 0 && m_live < m_max) {
      ++m_live;
      std::thread([this] { Work(); }).detach();
    } else {
      m_wake.notify_one();
    }
  }

  // Runs what was handed in, then waits for every worker to leave.
  void Shutdown() {
    std::unique_lock lock(m_mutex);
    m_shutdown = true;
    m_wake.notify_all();
    m_gone.wait(lock, [this] { return m_live == 0; });
  }

 private:
  void Work() {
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

void AddressOf(const sockaddr* a, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  ip.clear();
  port = -1;
  if (a->sa_family == AF_INET) {
    auto* in = reinterpret_cast<const sockaddr_in*>(a);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (a->sa_family == AF_INET6) {
    auto* in = reinterpret_cast<const sockaddr_in6*>(a);
    inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
    port = ntohs(in->sin6_port);
  }
  ip = text;
}

void Peer(int fd, bool remote, std::string& ip, int& port) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  const int rc = remote ? getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len)
                        : getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  if (rc == 0) {
    AddressOf(reinterpret_cast<sockaddr*>(&a), ip, port);
  } else {
    ip.clear();
    port = -1;
  }
}

// Waits until the socket can take a write (false: not within ms, an error, or a stop).
bool WaitWritable(int fd, int ms, const std::atomic<bool>& stopping) {
  const auto until = Clock::now() + Ms(ms);
  for (;;) {
    if (stopping.load()) return false;
    const auto left = std::chrono::duration_cast<Ms>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    const int n = poll(&p, 1, static_cast<int>(std::min<int64_t>(left, kSliceMs)));
    if (n > 0) return !(p.revents & (POLLERR | POLLHUP));
    if (n < 0 && errno != EINTR) return false;
  }
}

// One whole request as the library's request handling reads it (its bytes end where the request ends),
// with the answer written to the connection's socket, each wait within the write time-out.
class RequestStream : public httplib::Stream {
 public:
  RequestStream(int fd, std::string_view request, bool continued, int writeTimeoutMs, const std::atomic<bool>& stopping)
      : m_fd(fd), m_request(request), m_swallowContinue(continued), m_timeoutMs(writeTimeoutMs), m_stopping(stopping) {}

  size_t consumed() const { return m_off; }

  bool is_readable() const override { return m_off < m_request.size(); }

  bool is_writable() const override {
    if (!WaitWritable(m_fd, m_timeoutMs, m_stopping)) return false;
    // A client that closed its end reads as an end of stream.
    char c;
    return recv(m_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
  }

  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, m_request.size() - m_off);
    std::memcpy(ptr, m_request.data() + m_off, n);
    m_off += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    // The loop has already let the client send its body.
    if (m_swallowContinue && std::string_view(ptr, size) == kContinue) {
      m_swallowContinue = false;
      return static_cast<ssize_t>(size);
    }
    for (;;) {
      const ssize_t n = send(m_fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitWritable(m_fd, m_timeoutMs, m_stopping)) return -1;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Peer(m_fd, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Peer(m_fd, false, ip, port); }
  socket_t socket() const override { return m_fd; }

 private:
  int m_fd;
  std::string_view m_request;
  size_t m_off = 0;
  bool m_swallowContinue;
  int m_timeoutMs;
  const std::atomic<bool>& m_stopping;
};

// The file limit raised to what the system allows, so that the connection cap is what bounds connections.
rlim_t OpenFileLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) != 0) return 1024;
  if (r.rlim_cur < r.rlim_max) {
    rlimit raised = r;
    raised.rlim_cur = r.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) r = raised;
  }
  return r.rlim_cur;
}

}  // namespace

struct HttpFront::Loop {
  struct Conn {
    enum class State { Reading, Busy, Draining };
    Loop* loop = nullptr;
    int fd = -1;
    std::string client;
    event* ev = nullptr;
    std::string in;  // read and not yet handed over
    State state = State::Reading;
    Clock::time_point opened, firstByte, lastByte, usefulAt, drainSince;
    int served = 0;
    bool continued = false;  // "100 Continue" sent for the request being read
    bool peerDone = false;   // the client has closed its sending side
  };
  // A connection a worker has finished with.
  struct Returned {
    Conn* conn;
    std::string leftover;  // bytes after the request (the next one, pipelined)
    enum class Next { Keep, Close, Drain } next;
  };

  HttpFront& front;
  event_base* base = nullptr;
  evconnlistener* listener = nullptr;
  event* wake = nullptr;
  event* sweep = nullptr;
  bool listenerPaused = false;
  size_t maxConnections;
  std::unordered_map<int, std::unique_ptr<Conn>> conns;
  std::unordered_map<std::string, std::vector<Conn*>> byClient;
  Workers workers;
  std::mutex returnedMutex;
  std::vector<Returned> returned;

  explicit Loop(HttpFront& f)
      : front(f),
        maxConnections(static_cast<size_t>(std::max<int>(1, f.m_limits.maxConnections))),
        workers(f.m_limits.maxWorkers) {
    static std::once_flag threads;
    std::call_once(threads, [] { evthread_use_pthreads(); });
    const rlim_t files = OpenFileLimit();
    if (files > kSpareFiles) maxConnections = std::min<size_t>(maxConnections, files - kSpareFiles);
    base = event_base_new();
    if (!base) return;
    wake = event_new(base, -1, 0, &Loop::OnWake, this);
    sweep = event_new(base, -1, EV_PERSIST, &Loop::OnSweep, this);
  }

  ~Loop() {
    workers.Shutdown();
    CloseAll();
    if (listener) evconnlistener_free(listener);
    if (wake) event_free(wake);
    if (sweep) event_free(sweep);
    if (base) event_base_free(base);
  }

  int Listen(int port) {
    if (!base || !wake || !sweep) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listener = evconnlistener_new_bind(base, &Loop::OnAccept, this,
                                       LEV_OPT_CLOSE_ON_FREE | LEV_OPT_CLOSE_ON_EXEC | LEV_OPT_REUSEABLE, SOMAXCONN,
                                       reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (!listener) return -1;
    evconnlistener_set_error_cb(listener, &Loop::OnAcceptError);
    std::string ip;
    int bound = -1;
    Peer(evconnlistener_get_fd(listener), false, ip, bound);
    return bound;
  }

  void Run() {
    const timeval every{0, kSweepMs * 1000};
    event_add(sweep, &every);
    event_base_dispatch(base);
    // Workers end their requests (their waits notice the stop), then every connection goes.
    workers.Shutdown();
    TakeReturned();
    CloseAll();
  }

  void Stop() {
    if (wake) event_active(wake, 0, 0);
  }

  // --- accepting

  static void OnAccept(evconnlistener*, evutil_socket_t fd, sockaddr* addr, int, void* self) {
    static_cast<Loop*>(self)->Accept(fd, addr);
  }

  static void OnAcceptError(evconnlistener*, void* self) {
    auto* loop = static_cast<Loop*>(self);
    const int err = EVUTIL_SOCKET_ERROR();
    if (err != EMFILE && err != ENFILE && err != ENOBUFS && err != ENOMEM) return;
    // Out of files: the connection idle for longest makes room; with none to spare, accepting waits.
    if (!loop->Evict(nullptr)) {
      evconnlistener_disable(loop->listener);
      loop->listenerPaused = true;
    }
  }

  void Accept(int fd, sockaddr* addr) {
    if (front.m_stopping.load()) {
      ::close(fd);
      return;
    }
    std::string client;
    int port = -1;
    AddressOf(addr, client, port);
    if (conns.size() >= maxConnections && !Evict(nullptr)) {
      ::close(fd);
      return;
    }
    auto held = byClient.find(client);
    if (held != byClient.end() && held->second.size() >= static_cast<size_t>(std::max(1, front.m_limits.perClient)) &&
        !Evict(&held->second)) {
      ::close(fd);
      return;
    }
    // A reply goes out in more than one write: none waits for the client's acknowledgement of the last.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto conn = std::make_unique<Conn>();
    Conn* c = conn.get();
    c->loop = this;
    c->fd = fd;
    c->client = client;
    c->opened = c->usefulAt = Clock::now();
    c->ev = event_new(base, fd, EV_READ | EV_PERSIST, &Loop::OnReadable, c);
    if (!c->ev) {
      ::close(fd);
      return;
    }
    event_add(c->ev, nullptr);
    byClient[client].push_back(c);
    conns.emplace(fd, std::move(conn));
    front.m_open.fetch_add(1);
  }

  // Closes the connection among these (all when null) that has sent nothing useful for longest, one being
  // answered excepted; false when there is none.
  bool Evict(const std::vector<Conn*>* among) {
    Conn* oldest = nullptr;
    auto consider = [&](Conn* c) {
      if (c->state == Conn::State::Busy) return;
      // One that is only being drained is worth nothing.
      const bool better = !oldest || (c->state == Conn::State::Draining) > (oldest->state == Conn::State::Draining) ||
                          ((c->state == Conn::State::Draining) == (oldest->state == Conn::State::Draining) &&
                           c->usefulAt < oldest->usefulAt);
      if (better) oldest = c;
    };
    if (among) {
      for (Conn* c : *among) consider(c);
    } else {
      for (auto& [fd, c] : conns) consider(c.get());
    }
    if (!oldest) return false;
    Close(oldest);
    return true;
  }

  // --- reading

  static void OnReadable(evutil_socket_t, short, void* arg) {
    Conn* c = static_cast<Conn*>(arg);
    c->loop->Read(c);
  }

  void Read(Conn* c) {
    char buf[kReadChunk];
    // What a request may hold at most, with room for the scan to see that it is over.
    const size_t bound = kMaxHeaderBytes + limits::kMaxBodyBytes + kReadChunk;
    size_t dropped = 0;
    for (;;) {
      const ssize_t n = recv(c->fd, buf, sizeof buf, 0);
      if (n > 0) {
        // What is drained is dropped, a bounded amount a turn so that other connections get theirs.
        if (c->state == Conn::State::Draining) {
          dropped += static_cast<size_t>(n);
          if (dropped >= bound) break;
          continue;
        }
        const auto now = Clock::now();
        if (c->in.empty()) c->firstByte = now;
        c->lastByte = now;
        c->in.append(buf, static_cast<size_t>(n));
        if (c->in.size() >= bound) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // The client's end is closed (or broken): a whole request it sent before is still answered.
      if (c->state == Conn::State::Draining || n < 0) return Close(c);
      c->peerDone = true;
      break;
    }
    if (c->state == Conn::State::Reading) Dispatch(c);
  }

  // Hands the connection to a worker once it holds a whole request (or one to refuse).
  void Dispatch(Conn* c) {
    const RequestScan scan = ScanRequest(c->in, kMaxHeaderBytes, limits::kMaxBodyBytes);
    if (scan.expectsContinue && !c->continued) {
      c->continued = true;
      (void)send(c->fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    if (scan.kind == RequestScan::Kind::Partial) {
      if (c->peerDone) return Close(c);
      // The rest is acknowledged at once: a client that sends its body in a second write (without
      // TCP_NODELAY) holds it back until the first one is acknowledged.
      int on = 1;
      setsockopt(c->fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
      return;
    }
    event_del(c->ev);
    c->state = Conn::State::Busy;
    const bool refuse = scan.kind == RequestScan::Kind::Refuse;
    const bool last = refuse || c->peerDone || c->served + 1 >= front.m_limits.keepAliveMax;
    auto bytes = std::make_shared<std::string>(std::move(c->in));
    c->in.clear();
    workers.Enqueue([this, c, bytes, length = scan.length, refuse, last, continued = c->continued] {
      Serve(c, *bytes, length, refuse, last, continued);
    });
  }

  // On a worker: one request answered; the connection goes back to the loop. A connection being answered
  // is the worker's alone: the loop neither reads, closes nor evicts it meanwhile.
  void Serve(Conn* c, const std::string& bytes, size_t length, bool refuse, bool last, bool continued) {
    RequestStream stream(c->fd, std::string_view(bytes).substr(0, length), continued, front.m_limits.readTimeoutMs,
                         front.m_stopping);
    bool closed = false;
    const bool ok = front.Answer(stream, last, closed);
    const bool whole = stream.consumed() == length;
    Returned r{c, std::string(), Returned::Next::Close};
    if (ok && !closed && !last && whole && !front.m_stopping.load()) {
      r.next = Returned::Next::Keep;
      r.leftover = bytes.substr(length);
    } else if (refuse || !whole) {
      // The client may still be sending what was not read: reading it on stops the answer from being lost
      // to a reset.
      r.next = Returned::Next::Drain;
    }
    {
      std::lock_guard lock(returnedMutex);
      returned.push_back(std::move(r));
    }
    event_active(wake, 0, 0);
  }

  static void OnWake(evutil_socket_t, short, void* self) {
    auto* loop = static_cast<Loop*>(self);
    if (loop->front.m_stopping.load()) {
      event_base_loopbreak(loop->base);
      return;
    }
    loop->TakeReturned();
  }

  void TakeReturned() {
    std::vector<Returned> back;
    {
      std::lock_guard lock(returnedMutex);
      back.swap(returned);
    }
    const auto now = Clock::now();
    for (Returned& r : back) {
      Conn* c = r.conn;
      if (r.next == Returned::Next::Close || front.m_stopping.load()) {
        Close(c);
      } else if (r.next == Returned::Next::Drain) {
        ::shutdown(c->fd, SHUT_WR);
        c->state = Conn::State::Draining;
        c->drainSince = now;
        c->in.clear();
        event_add(c->ev, nullptr);
      } else {
        c->state = Conn::State::Reading;
        c->served += 1;
        c->usefulAt = c->firstByte = c->lastByte = now;
        c->continued = false;
        c->in = std::move(r.leftover);
        event_add(c->ev, nullptr);
        if (!c->in.empty()) Dispatch(c);
      }
    }
  }

  // --- time-outs

  static void OnSweep(evutil_socket_t, short, void* self) { static_cast<Loop*>(self)->Sweep(); }

  void Sweep() {
    if (front.m_stopping.load()) {
      event_base_loopbreak(base);
      return;
    }
    if (listenerPaused) {
      listenerPaused = false;
      evconnlistener_enable(listener);
    }
    const auto now = Clock::now();
    const auto& l = front.m_limits;
    std::vector<Conn*> expired;
    for (auto& [fd, conn] : conns) {
      Conn* c = conn.get();
      bool over = false;
      switch (c->state) {
        case Conn::State::Busy: break;
        case Conn::State::Draining: over = now - c->drainSince >= Ms(l.readTimeoutMs); break;
        case Conn::State::Reading:
          if (c->in.empty()) {
            // A new connection waits the read time-out for its first request, a kept-alive one the keep-alive.
            over = now - c->usefulAt >= Ms(c->served == 0 ? l.readTimeoutMs : l.keepAliveMs);
          } else {
            over = now - c->firstByte >= Ms(l.requestTimeoutMs) || now - c->lastByte >= Ms(l.readTimeoutMs);
          }
          break;
      }
      if (over) expired.push_back(c);
    }
    for (Conn* c : expired) Close(c);
  }

  // --- closing

  void Close(Conn* c) {
    std::vector<Conn*>& mine = byClient[c->client];
    mine.erase(std::remove(mine.begin(), mine.end(), c), mine.end());
    if (mine.empty()) byClient.erase(c->client);
    const int fd = c->fd;
    if (c->ev) event_free(c->ev);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    front.m_open.fetch_sub(1);
    conns.erase(fd);
  }

  void CloseAll() {
    std::vector<Conn*> all;
    for (auto& [fd, c] : conns) all.push_back(c.get());
    for (Conn* c : all) Close(c);
  }
};

HttpFront::HttpFront(ConnectionLimits limits) : m_limits(limits), m_loop(std::make_unique<Loop>(*this)) {
  // What the "Keep-Alive" header of each answer tells the client.
  set_keep_alive_max_count(static_cast<size_t>(std::max(1, m_limits.keepAliveMax)));
  set_keep_alive_timeout(std::max(1, m_limits.keepAliveMs / 1000));
}

HttpFront::~HttpFront() {
  Shutdown();
  m_loop.reset();
}

int HttpFront::Listen(int port) {
  const int bound = m_loop->Listen(port);
  // The library ends a streamed answer once it sees no listening socket.
  if (bound > 0) svr_sock_ = evconnlistener_get_fd(m_loop->listener);
  return bound;
}

void HttpFront::Run() {
  m_running = true;
  if (!m_stopping.load()) m_loop->Run();
  m_running = false;
}

void HttpFront::Shutdown() {
  m_stopping = true;
  svr_sock_ = INVALID_SOCKET;
  if (m_loop) m_loop->Stop();
}

}  // namespace server
