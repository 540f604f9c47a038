/*
 * Calls server::Serial::Run from eight threads at once and then from one, checking that jobs do
 * not overlap, that Run returns after its own job, and that exceptions and nested calls work on
 * the calling side.
 */
#include "server/serial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ServerSerial, JobsFromManyThreadsRunOneAtATimeAndEachCallerWaitsForItsOwn) {
  server::Serial serial;
  std::atomic<int> inside{0}, most{0};
  int total = 0;  // written by the jobs only, without a lock of its own
  std::vector<std::thread> callers;
  for (int t = 0; t < 8; ++t)
    callers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        bool ran = false;
        serial.Run([&] {
          // The increment counts this job too, so a second job inside at the same moment could
          // raise most to 2.
          most = std::max(most.load(), ++inside);
          ++total;
          ran = true;
          --inside;
        });
        EXPECT_TRUE(ran);
      }
    });
  for (auto& c : callers) c.join();
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(total, 8 * 200);
}

TEST(ServerSerial, AThrowReachesItsCallerAndAJobMayRunAnother) {
  server::Serial serial;
  EXPECT_THROW(serial.Run([] { throw std::runtime_error("job failed"); }), std::runtime_error);
  int inner = 0;
  serial.Run([&] { serial.Run([&] { inner = 1; }); });  // no wait on itself
  EXPECT_EQ(inner, 1);
  serial.Run([&] { inner = 2; });  // and the thread still serves
  EXPECT_EQ(inner, 2);
}

}  // namespace
