/*
 * Tests a blocking queue of fixed capacity between real threads. Push waits while the queue is
 * full and Pop while it is empty; Close ends both waits, after which Push returns false and Pop
 * hands out what is left, then nullopt. The tests use atomics and joins to order their checks,
 * with short sleeps only to give a thread time to block.
 */
#include "platform/sys/BoundedQueue.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(BoundedQueueTest, FirstInFirstOutAndZeroCapacityRefused) {
  EXPECT_THROW(BoundedQueue<int>(0), std::invalid_argument);
  BoundedQueue<int> queue(3);
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(queue.Push(i));
  EXPECT_EQ(queue.Size(), 3u);
  EXPECT_EQ(queue.Pop(), 1);
  EXPECT_EQ(queue.Pop(), 2);
  // Pushed after two pops, so 4 enters a queue that has already been full and must still come out
  // behind 3.
  ASSERT_TRUE(queue.Push(4));
  EXPECT_EQ(queue.Pop(), 3);
  EXPECT_EQ(queue.Pop(), 4);
}

TEST(BoundedQueueTest, PushWaitsForRoom) {
  BoundedQueue<int> queue(2);
  std::atomic<int> pushed{0};
  std::thread producer([&] {
    for (int i = 0; i < 3; ++i) {
      queue.Push(i);
      pushed.fetch_add(1);
    }
  });
  while (pushed.load() < 2) std::this_thread::yield();
  // Gives the producer time to get a third item in, should the queue wrongly let it.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(pushed.load(), 2) << "a third item went into a full queue";
  // Frees one slot, which lets the waiting Push finish; joining before this would hang.
  EXPECT_EQ(queue.Pop(), 0);
  producer.join();
  EXPECT_EQ(pushed.load(), 3);
  EXPECT_EQ(queue.Pop(), 1);
  EXPECT_EQ(queue.Pop(), 2);
}

TEST(BoundedQueueTest, CloseWakesWaitersRefusesPushesAndDrainsTheRest) {
  BoundedQueue<int> empty(1);
  std::thread popper([&] { EXPECT_EQ(empty.Pop(), std::nullopt); });
  BoundedQueue<int> full(1);
  ASSERT_TRUE(full.Push(7));
  std::thread pusher([&] { EXPECT_FALSE(full.Push(8)); });
  // Lets both threads reach their wait. If one is late, it finds the queue closed and gets the
  // same result.
  std::this_thread::sleep_for(10ms);
  empty.Close();
  full.Close();
  popper.join();
  pusher.join();
  EXPECT_TRUE(full.Closed());
  EXPECT_FALSE(full.Push(9));
  // The 7 went in before Close and must survive it, while the refused 8 and 9 must not appear.
  EXPECT_EQ(full.Pop(), 7);
  EXPECT_EQ(full.Pop(), std::nullopt);
}

// Three producers flood a queue of four; the consumer works on every item, so
// the producers wait on it most of the time.
TEST(BoundedQueueTest, FastProducersLoseNothingAndKeepTheirOrder) {
  constexpr int Producers = 3, PerProducer = 5000;
  BoundedQueue<std::pair<int, int>> queue(4);
  std::vector<std::thread> producers;
  for (int p = 0; p < Producers; ++p)
    producers.emplace_back([&queue, p] {
      for (int i = 0; i < PerProducer; ++i) ASSERT_TRUE(queue.Push({p, i}));
    });
  // The next number expected from each producer. Items of different producers may interleave
  // freely, so order is checked only within one.
  std::vector<int> next(Producers, 0);
  volatile std::uint64_t work = 0;
  for (int n = 0; n < Producers * PerProducer; ++n) {
    const std::optional<std::pair<int, int>> item = queue.Pop();
    ASSERT_TRUE(item);
    ASSERT_EQ(item->second, next[item->first]) << "producer " << item->first;
    ++next[item->first];
    for (int spin = 0; spin < 200; ++spin) work = work + 1;
  }
  for (std::thread& producer : producers) producer.join();
  EXPECT_EQ(queue.Size(), 0u);
  EXPECT_EQ(next, std::vector<int>(Producers, PerProducer));
}

}  // namespace
}  // namespace platform
