#pragma once
// Named threads and the lock they share data under. A Thread is joined when
// it is destroyed, so no thread outlives the object that started it unless
// it was detached.
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

using Lock = std::mutex;
using LockGuard = std::lock_guard<std::mutex>;

class Thread {
 public:
  Thread() noexcept = default;
  // Runs body on a new thread named name (the system keeps its first 15 bytes,
  // which is what debuggers and `top -H` show).
  Thread(std::string name, std::function<void()> body);
  Thread(Thread&&) noexcept = default;
  Thread& operator=(Thread&& other);
  ~Thread();

  const std::string& Name() const noexcept { return _name; }
  bool Joinable() const noexcept { return _thread.joinable(); }
  // Waits for the body to return; nothing when there is no thread.
  void Join();
  // Lets the body run on alone: for background work that must not hold up
  // the end of the process. The body must own everything it touches.
  void Detach();

 private:
  std::string _name;
  std::thread _thread;
};

}  // namespace platform
