#pragma once
// One background thread that runs posted jobs one at a time, in the order
// posted, so slow work (compression, file writes) stays off the caller's
// thread. Jobs wait in a BoundedQueue: Post blocks while it is full.
//
// Shutdown(bound) refuses later posts, lets the jobs already queued run, and
// waits at most bound for the thread to end; it can be asked again. The
// destructor does the same without a bound, so no job outlives the worker.
// Post may come from any thread; Shutdown and destruction from the owner's.
// A job must not Post to its own worker while the queue may be full.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/sys/BoundedQueue.h"
#include "platform/sys/Thread.h"

namespace platform {

class BackgroundWorker {
 public:
  using Job = std::function<void()>;

  BackgroundWorker(std::string name, std::size_t capacity);
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;
  ~BackgroundWorker();

  // False (the job dropped) once shutdown has begun.
  bool Post(Job job);

  // True when the thread has ended within bound, every queued job run.
  bool Shutdown(std::chrono::milliseconds bound);

  // Jobs that ended by throwing; the worker goes on with the next one.
  std::uint64_t Failures() const noexcept { return _failures.load(); }
  bool Finished() const;

 private:
  void Run();

  BoundedQueue<Job> _queue;
  std::atomic<std::uint64_t> _failures{0};
  mutable std::mutex _finishMutex;
  std::condition_variable _finishedChanged;
  bool _finished = false;
  Thread _thread;  // last: starts once everything it uses exists
};

}  // namespace platform
