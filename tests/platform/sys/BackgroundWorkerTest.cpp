/*
 * Exercises the worker thread that runs posted jobs, the thread wrapper and the monotonic clock.
 * The worker tests post lambdas that write to locals captured by reference, then end the worker
 * through Shutdown or its destructor before reading plain, unlocked data. That order is what keeps
 * the reads free of races. The bounds on Shutdown turn a hang into a failure instead of a stalled
 * run.
 */
#include "platform/sys/BackgroundWorker.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/Clock.h"
#include "platform/sys/Thread.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundWorkerTest, OutpacedWorkerRunsEveryJobInOrder) {
  constexpr int Jobs = 20000;
  std::vector<int> ran;  // touched only by the worker until it has ended
  // Room for 4 jobs against 20000 posted, so Post meets a full queue again and again and must
  // neither drop nor reorder a job.
  BackgroundWorker worker("Run recording writer", 4);
  for (int i = 0; i < Jobs; ++i)
    ASSERT_TRUE(worker.Post([&ran, i] {
      // Volatile keeps the spin from being optimized away; without it the worker could keep pace
      // and the queue might not fill.
      volatile int work = 0;
      for (int spin = 0; spin < 500; ++spin) work = work + 1;
      ran.push_back(i);
    }));
  ASSERT_TRUE(worker.Shutdown(60s));
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(Jobs));
  for (int i = 0; i < Jobs; ++i) ASSERT_EQ(ran[i], i);
  EXPECT_EQ(worker.Failures(), 0u);
}

TEST(BackgroundWorkerTest, ShutdownGivesUpAfterItsBoundAndCanWaitAgain) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> ran{0};
  BackgroundWorker worker("stuck", 8);
  // The shared future is captured by value, so the job holds its own handle while it blocks the
  // worker until release is set.
  ASSERT_TRUE(worker.Post([released, &ran] {
    released.wait();
    ran.fetch_add(1);
  }));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(worker.Post([&ran] { ran.fetch_add(1); }));

  const auto start = Clock::MonotonicNow();
  EXPECT_FALSE(worker.Shutdown(150ms));
  const auto waited = Clock::MonotonicNow() - start;
  EXPECT_GE(waited, 150ms);
  EXPECT_LT(waited, 150ms + 3s);  // generous: the bound, not a benchmark
  EXPECT_FALSE(worker.Finished());
  EXPECT_FALSE(worker.Post([&ran] { ran.fetch_add(100); })) << "posted after shutdown";

  release.set_value();
  EXPECT_TRUE(worker.Shutdown(60s));
  EXPECT_TRUE(worker.Finished());
  // One blocked job plus three queued ones make 4; had the refused job run, the count would be
  // 104.
  EXPECT_EQ(ran.load(), 4);  // the queued jobs ran; the late one did not
}

TEST(BackgroundWorkerTest, ThrowingJobIsCountedAndTheNextOnesRun) {
  std::vector<int> ran;
  BackgroundWorker worker("throws", 2);
  worker.Post([&ran] { ran.push_back(1); });
  worker.Post([] { throw std::runtime_error("disk full"); });
  // An int is no std::exception, so this passes only if the worker catches more than that type.
  worker.Post([] { throw 5; });
  worker.Post([&ran] { ran.push_back(2); });
  ASSERT_TRUE(worker.Shutdown(60s));
  EXPECT_EQ(worker.Failures(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(BackgroundWorkerTest, DestructionRunsWhatWasQueuedAndTheThreadIsNamed) {
  std::atomic<int> ran{0};
  std::string name;
  {
    // 64 slots hold all 21 jobs, so most can still be queued when the scope ends and the
    // destructor has to run them.
    BackgroundWorker worker("Run recording writer", 64);
    worker.Post([&name] {
      // 15 bytes of name and the terminating zero fill the 16.
      char buffer[16] = {};
      pthread_getname_np(pthread_self(), buffer, sizeof buffer);
      name = buffer;
    });
    for (int i = 0; i < 20; ++i)
      worker.Post([&ran] {
        std::this_thread::sleep_for(1ms);
        ran.fetch_add(1);
      });
  }
  EXPECT_EQ(ran.load(), 20);
  EXPECT_EQ(name, "Run recording w");  // the system keeps 15 bytes
}

TEST(ThreadTest, RunsItsBodyAndIsJoinedOnDestruction) {
  std::atomic<bool> done{false};
  {
    Thread thread("joiner", [&done] {
      std::this_thread::sleep_for(20ms);
      done = true;
    });
    EXPECT_TRUE(thread.Joinable());
    EXPECT_EQ(thread.Name(), "joiner");
  }
  EXPECT_TRUE(done.load());
  Thread none;
  EXPECT_FALSE(none.Joinable());
  // Joining a thread object that has no body must simply return.
  none.Join();
}

TEST(ClockTest, MonotonicClockAdvancesAcrossASleep) {
  const auto before = Clock::MonotonicNow();
  const double beforeSeconds = Clock::MonotonicSeconds();
  std::this_thread::sleep_for(20ms);
  EXPECT_GE(Clock::MonotonicNow() - before, 20ms);
  EXPECT_GE(Clock::MonotonicSeconds() - beforeSeconds, 0.02);
}

}  // namespace
}  // namespace platform
