// Jobs run one at a time on a thread of their own, first come first served; the caller waits for its job.
// The store's work goes through here: under load every request waits its turn in arrival order, and the
// thread starts the next job at once instead of waiting for a woken caller to take a lock. Between two
// jobs, once the first one's caller has been let go, the thread runs its upkeep (the store's log).
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace server {

class Serial {
 public:
  explicit Serial(std::function<void()> upkeep = nullptr);
  // Runs what was handed in, then ends the thread.
  ~Serial();
  Serial(const Serial&) = delete;
  Serial& operator=(const Serial&) = delete;

  // Runs the job on the thread and returns once it has run; what it throws is thrown here. Called from
  // a job, it runs the job at once.
  void Run(const std::function<void()>& job);

 private:
  struct Job {
    const std::function<void()>* fn;
    bool done = false;
    std::exception_ptr error;
    std::condition_variable finished;
  };
  void Loop();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job*> m_jobs;
  std::function<void()> m_upkeep;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace server
