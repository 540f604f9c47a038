// The threads that read large table files: made on first use, kept for the process, one job at a time.
#pragma once

#include <functional>

class rtDataThreads {
 public:
  // The threads a job can have, the caller's included (1: none besides it).
  static unsigned Count();
  // Later jobs have at most n threads (at least 1): tests compare a threaded read with a one-thread one.
  static void SetLimit(unsigned n);
  // Calls job(t) for each t in [0, n) on threads of their own, all at once, the caller's thread doing t = 0;
  // returns when every call has. n is at most Count(). Jobs of two callers run one after the other.
  static void Run(unsigned n, const std::function<void(unsigned)>& job);
};
