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

void RunFrameWork() {
  const int frame = frames.load();
  std::vector<Item> due;
  {
    std::lock_guard guard(Q().Lock);
    std::vector<Item> waiting;
    for (Item& item : Q().Next)
      (item.QueuedInFrame < frame ? due : waiting).push_back(std::move(item));
    Q().Next = std::move(waiting);
    waiting.clear();
    for (Item& item : Q().Delayed)
      (item.QueuedInFrame < frame && Now(item.Clock) >= item.DueAt ? due : waiting)
          .push_back(std::move(item));
    Q().Delayed = std::move(waiting);
  }
  for (Item& item : due) RunOne(item);
}

void RunEndOfFrame() {
  std::vector<Item> due;
  {
    std::lock_guard guard(Q().Lock);
    due.swap(Q().EndOfFrame);
  }
  for (Item& item : due) RunOne(item);
}

void Reset() {
  frames = 0;
  std::lock_guard guard(Q().Lock);
  Q().Next.clear();
  Q().Delayed.clear();
  Q().EndOfFrame.clear();
}

}  // namespace platform::Scheduler
