// The table reader's threads: every share of a job runs at once on a thread of its own, and jobs of two
// callers do not mix.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "data/rtDataThreads.h"

namespace {

TEST(TableThreads, EveryShareRunsOnceAndAllAtOnce) {
  const unsigned n = rtDataThreads::Count();
  ASSERT_GE(n, 1u);
  for (int round = 0; round < 3; ++round) {
    std::barrier meet(n);  // passes only when every share runs at the same time
    std::vector<std::atomic<int>> seen(n);
    std::atomic<int> onCaller{0};
    const auto caller = std::this_thread::get_id();
    rtDataThreads::Run(n, [&](unsigned t) {
      meet.arrive_and_wait();
      ++seen[t];
      if (std::this_thread::get_id() == caller) onCaller = static_cast<int>(t) + 1;
    });
    for (unsigned t = 0; t < n; ++t) EXPECT_EQ(seen[t], 1) << t;
    EXPECT_EQ(onCaller, 1);  // share 0 is the caller's
  }
}

TEST(TableThreads, JobsOfTwoCallersRunOneAfterTheOther) {
  const unsigned n = rtDataThreads::Count();
  std::atomic<int> inside{0}, most{0}, calls{0};
  auto job = [&](unsigned) {
    const int now = ++inside;
    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --inside;
    ++calls;
  };
  std::thread other([&] {
    for (int i = 0; i < 5; ++i) rtDataThreads::Run(n, job);
  });
  for (int i = 0; i < 5; ++i) rtDataThreads::Run(n, job);
  other.join();
  EXPECT_EQ(calls, static_cast<int>(10 * n));
  EXPECT_LE(most, static_cast<int>(n));
}

}  // namespace
