#include "platform/core/Scheduler.h"

#include <atomic>
#include <deque>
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

// Room each queue and the outermost due list take up front. The busiest
// fight (the stress sandbox, every caster's orbs lingering before they go)
// has at most nine items queued or due at once; the room is well beyond
// that, so a fight's frames never grow a queue.
constexpr std::size_t QueueRoom = 64;

struct Queues {
  Queues() {
    Next.reserve(QueueRoom);
    Delayed.reserve(QueueRoom);
    EndOfFrame.reserve(QueueRoom);
    Due.emplace_back().reserve(QueueRoom);
  }

  std::mutex Lock;
  std::vector<Item> Next;
  std::vector<Item> Delayed;
  std::vector<Item> EndOfFrame;
  // The lists of work being run, kept for their room (main thread only). A
  // continuation may run the frame's work itself, so each depth of nesting
  // walks a list of its own; a deque, so a deeper list never moves one that
  // is being walked.
  std::deque<std::vector<Item>> Due;
  std::size_t Depth = 0;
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

// One depth's due list for the length of a run: empty when taken, and
// emptied again once walked, so no work is run twice nor kept alive past its
// run.
class DueList {
 public:
  DueList() : _depth(Q().Depth++) {
    if (Q().Due.size() <= _depth) Q().Due.emplace_back();
  }
  ~DueList() {
    Q().Due[_depth].clear();
    --Q().Depth;
  }
  DueList(const DueList&) = delete;
  DueList& operator=(const DueList&) = delete;
  std::vector<Item>& Items() noexcept { return Q().Due[_depth]; }

 private:
  std::size_t _depth;
};

// Moves the items that are due into `due`, in order, and closes the gaps
// they leave, so the queue keeps its room.
template <class IsDue>
void TakeDue(std::vector<Item>& queue, std::vector<Item>& due, IsDue isDue) {
  auto kept = queue.begin();
  for (auto at = queue.begin(); at != queue.end(); ++at) {
    if (isDue(*at)) {
      due.push_back(std::move(*at));
    } else {
      if (kept != at) *kept = std::move(*at);
      ++kept;
    }
  }
  queue.erase(kept, queue.end());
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
  DueList list;
  std::vector<Item>& due = list.Items();
  {
    std::lock_guard guard(Q().Lock);
    TakeDue(Q().Next, due, [&](const Item& item) { return item.QueuedInFrame < frame; });
    TakeDue(Q().Delayed, due, [&](const Item& item) {
      return item.QueuedInFrame < frame && Now(item.Clock) >= item.DueAt;
    });
  }
  // Indexed: the walk never outlives the list, and work queued meanwhile goes
  // to the queues, not here.
  for (std::size_t i = 0; i < due.size(); ++i) RunOne(due[i]);
}

void RunEndOfFrame() {
  DueList list;
  std::vector<Item>& due = list.Items();
  {
    std::lock_guard guard(Q().Lock);
    // The queue takes the empty due list's room in exchange.
    due.swap(Q().EndOfFrame);
  }
  for (std::size_t i = 0; i < due.size(); ++i) RunOne(due[i]);
}

void Reset() {
  frames = 0;
  std::lock_guard guard(Q().Lock);
  Q().Next.clear();
  Q().Delayed.clear();
  Q().EndOfFrame.clear();
}

}  // namespace platform::Scheduler
