#include "platform/core/Scheduler.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform::Scheduler {

namespace {

struct Item {
  Work Run;
  Ref<Object> Owner;
  bool Owned = false;
  int QueuedInFrame = 0;
  double DueAt = 0.0;
  DelayClock Clock = DelayClock::Scaled;
};

struct Queues {
  std::mutex Lock;
  std::vector<Item> Next;
  std::vector<Item> Delayed;
  std::vector<Item> EndOfFrame;
  // The room of the lists of due work, lent to each run and given back, so
  // work queued frame after frame (a poll) allocates nothing. A run nested
  // in a continuation finds it lent and takes fresh room.
  std::vector<Item> Due;
  std::vector<Item> EndDue;
};

Queues& Q() {
  static Queues queues;
  return queues;
}

// Counted here rather than read from Time, so other threads may queue.
std::atomic<int> frames{0};

double Now(DelayClock clock) noexcept {
  return clock == DelayClock::Scaled ? static_cast<double>(Time::ScaledTime())
                                     : static_cast<double>(Time::UnscaledTime());
}

Item Make(Work work, Ref<Object> owner) {
  Item item;
  item.Run = std::move(work);
  item.Owned = owner.Assigned();
  item.Owner = owner;
  return item;
}

void RunOne(Item& item) {
  if (!item.Run) return;
  if (item.Owned) {
    const Object* owner = item.Owner.Get();
    if (owner == nullptr || owner->Destroying()) return;
  }
  try {
    item.Run();
  } catch (const std::exception& error) {
    Log::Error("Core", std::string("a scheduled continuation threw: ") + error.what());
  } catch (...) {
    Log::Error("Core", "a scheduled continuation threw something that is not an exception");
  }
}

}  // namespace

void NextFrame(Work work, Ref<Object> owner) {
  Item item = Make(std::move(work), owner);
  item.QueuedInFrame = frames.load();
  std::lock_guard guard(Q().Lock);
  Q().Next.push_back(std::move(item));
}

void EndOfFrame(Work work, Ref<Object> owner) {
  Item item = Make(std::move(work), owner);
  std::lock_guard guard(Q().Lock);
  Q().EndOfFrame.push_back(std::move(item));
}

void After(float seconds, Work work, Ref<Object> owner, DelayClock clock) {
  Item item = Make(std::move(work), owner);
  item.Clock = clock;
  item.DueAt = Now(clock) + static_cast<double>(seconds > 0.0f ? seconds : 0.0f);
  item.QueuedInFrame = frames.load();
  std::lock_guard guard(Q().Lock);
  Q().Delayed.push_back(std::move(item));
}

void BeginFrame() noexcept { ++frames; }

namespace {

// Moves the items `isDue` picks from `queue` to the end of `due`, keeping
// the others in order in place.
template <typename IsDue>
void TakeDue(std::vector<Item>& queue, std::vector<Item>& due, IsDue isDue) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    if (isDue(queue[i])) {
      due.push_back(std::move(queue[i]));
    } else {
      if (kept != i) queue[kept] = std::move(queue[i]);
      ++kept;
    }
  }
  queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(kept), queue.end());
}

void RunAll(std::vector<Item>& due, std::vector<Item>& room) {
  for (Item& item : due) RunOne(item);
  due.clear();
  std::lock_guard guard(Q().Lock);
  if (room.capacity() < due.capacity()) room.swap(due);
}

}  // namespace

void RunFrameWork() {
  const int frame = frames.load();
  std::vector<Item> due;
  {
    std::lock_guard guard(Q().Lock);
    due.swap(Q().Due);
    TakeDue(Q().Next, due, [frame](const Item& item) { return item.QueuedInFrame < frame; });
    TakeDue(Q().Delayed, due, [frame](const Item& item) {
      return item.QueuedInFrame < frame && Now(item.Clock) >= item.DueAt;
    });
  }
  RunAll(due, Q().Due);
}

void RunEndOfFrame() {
  std::vector<Item> due;
  {
    std::lock_guard guard(Q().Lock);
    due.swap(Q().EndOfFrame);
    // The queue takes the kept room for what is queued meanwhile.
    Q().EndOfFrame.swap(Q().EndDue);
  }
  RunAll(due, Q().EndDue);
}

void Reset() {
  frames = 0;
  std::lock_guard guard(Q().Lock);
  Q().Next.clear();
  Q().Delayed.clear();
  Q().EndOfFrame.clear();
}

}  // namespace platform::Scheduler
