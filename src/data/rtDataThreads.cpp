/*
 * Runs one job at a time across a process-wide set of waiting threads. A call publishes the job
 * under m_mutex with a new generation number, does share 0 on the caller's thread, then waits
 * until m_left reaches zero. A job must not itself call Run with n above 1, since m_runMutex is
 * held until the outer job ends.
 */
#include "data/rtDataThreads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kMostThreads = 12;

// The cores this process may run on (its affinity mask, which containers and taskset narrow).
unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(std::thread::hardware_concurrency(), 1u);
}

class Pool {
 public:
  Pool() {
    const unsigned want = std::min(UsableCores(), kMostThreads);
    // Starts at 1 because share 0 is the caller's: 4 usable cores give 3 threads and a Count() of
    // 4.
    for (unsigned w = 1; w < want; ++w) {
      try {
        m_threads.emplace_back([this, w] { Loop(w); });
      } catch (const std::system_error&) {
        break;  // fewer threads, then
      }
    }
  }
  ~Pool() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
  }

  unsigned Count() const { return static_cast<unsigned>(m_threads.size()) + 1; }

  void Run(unsigned n, const std::function<void(unsigned)>& job) {
    std::lock_guard one(m_runMutex);
    // Shares above Count() would have no thread, and m_left would never reach zero. n must be at
    // least 1 here, or n - 1 would wrap.
    n = std::min(n, Count());
    {
      std::lock_guard lock(m_mutex);
      m_job = &job;
      m_jobThreads = n;
      m_left = n - 1;
      ++m_generation;
    }
    m_wake.notify_all();
    Call(job, 0);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_left == 0; });
    m_job = nullptr;
  }

 private:
  static void Call(const std::function<void(unsigned)>& job, unsigned t) {
    try {
      // An exception leaving a worker would end the process; one leaving the caller's share would
      // unwind Run while workers still use the job.
      job(t);
    } catch (...) {
      // jobs keep their own failures
    }
  }

  void Loop(unsigned w) {
    uint64_t seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
      if (m_stop) return;
      seen = m_generation;
      // With n = 3, workers 1 and 2 take part and m_left starts at 2; higher ones go back to
      // waiting uncounted.
      if (w >= m_jobThreads) continue;
      const std::function<void(unsigned)>* job = m_job;
      lock.unlock();
      Call(*job, w);
      lock.lock();
      if (--m_left == 0) m_done.notify_one();
    }
  }

  std::vector<std::thread> m_threads;
  std::mutex m_runMutex;  // one job at a time
  std::mutex m_mutex;
  std::condition_variable m_wake, m_done;
  const std::function<void(unsigned)>* m_job = nullptr;
  unsigned m_jobThreads = 0;
  unsigned m_left = 0;
  uint64_t m_generation = 0;
  bool m_stop = false;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

std::atomic<unsigned> g_limit{~0u};

}  // namespace

unsigned rtDataThreads::Count() { return std::min(ThePool().Count(), g_limit.load(std::memory_order_relaxed)); }

void rtDataThreads::SetLimit(unsigned n) { g_limit.store(std::max(n, 1u), std::memory_order_relaxed); }

void rtDataThreads::Run(unsigned n, const std::function<void(unsigned)>& job) {
  if (n <= 1) {
    if (n == 1) job(0);
    return;
  }
  ThePool().Run(n, job);
}
