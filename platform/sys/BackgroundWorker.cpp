/*
 * Runs jobs on one thread that loops on the queue's Pop until the queue is closed and drained,
 * then raises a flag that the bounded shutdown waits for.
 */
#include "platform/sys/BackgroundWorker.h"

#include <utility>

namespace platform {

BackgroundWorker::BackgroundWorker(std::string name, std::size_t capacity)
    : _queue(capacity), _thread(std::move(name), [this] { Run(); }) {}

BackgroundWorker::~BackgroundWorker() {
  // Close comes first: on an open, empty queue Pop would wait on and the thread would not end.
  _queue.Close();
  _thread.Join();
}

bool BackgroundWorker::Post(Job job) { return _queue.Push(std::move(job)); }

bool BackgroundWorker::Shutdown(std::chrono::milliseconds bound) {
  _queue.Close();
  std::unique_lock lock(_finishMutex);
  if (!_finishedChanged.wait_for(lock, bound, [&] { return _finished; })) return false;
  lock.unlock();
  _thread.Join();  // the body has returned or is returning
  return true;
}

bool BackgroundWorker::Finished() const {
  std::lock_guard lock(_finishMutex);
  return _finished;
}

void BackgroundWorker::Run() {
  while (std::optional<Job> job = _queue.Pop()) {
    try {
      // Calling an empty std::function would throw and count as a failure.
      if (*job) (*job)();
    } catch (...) {
      _failures.fetch_add(1);
    }
  }
  {
    std::lock_guard lock(_finishMutex);
    _finished = true;
  }
  _finishedChanged.notify_all();
}

}  // namespace platform
