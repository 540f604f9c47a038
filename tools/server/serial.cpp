/*
 * Hands jobs from many threads to one worker through a queue of pointers to entries on the
 * callers' own stacks, which stay valid because each caller blocks until its entry is marked done.
 */
#include "server/serial.h"

namespace server {

Serial::Serial(std::function<void()> upkeep) : m_upkeep(std::move(upkeep)), m_thread([this] { Loop(); }) {}

Serial::~Serial() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_one();
  m_thread.join();
}

void Serial::Run(const std::function<void()>& job) {
  if (std::this_thread::get_id() == m_thread.get_id()) return job();
  Job mine{&job, false, nullptr, {}};
  std::unique_lock lock(m_mutex);
  m_jobs.push_back(&mine);
  // A running job stays at the front of the queue, so a longer queue means the worker is awake and
  // will look again by itself.
  if (m_jobs.size() == 1) m_wake.notify_one();
  mine.finished.wait(lock, [&] { return mine.done; });
  if (mine.error) std::rethrow_exception(mine.error);
}

void Serial::Loop() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
    if (m_jobs.empty()) return;
    Job* job = m_jobs.front();
    lock.unlock();
    try {
      (*job->fn)();
    } catch (...) {
      job->error = std::current_exception();
    }
    lock.lock();
    m_jobs.pop_front();
    job->done = true;
    // Notified under the lock: once the caller can go on, the entry and its condition variable are
    // gone.
    job->finished.notify_one();
    if (m_upkeep) {
      lock.unlock();
      m_upkeep();
      lock.lock();
    }
  }
}

}  // namespace server
