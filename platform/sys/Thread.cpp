/*
 * Starts a named std::thread and makes sure it is joined or detached before its handle goes away.
 */
#include "platform/sys/Thread.h"

#include <pthread.h>

#include <utility>

namespace platform {

Thread::Thread(std::string name, std::function<void()> body) : _name(std::move(name)) {
  // Linux refuses names over 15 bytes plus the terminator, so the name is cut first.
  _thread = std::thread([systemName = _name.substr(0, 15), body = std::move(body)] {
    pthread_setname_np(pthread_self(), systemName.c_str());
    body();
  });
}

Thread& Thread::operator=(Thread&& other) {
  if (this != &other) {
    // Assigning over a joinable std::thread would end the process.
    Join();
    _name = std::move(other._name);
    _thread = std::move(other._thread);
  }
  return *this;
}

Thread::~Thread() { Join(); }

void Thread::Join() {
  if (_thread.joinable()) _thread.join();
}

void Thread::Detach() {
  if (_thread.joinable()) _thread.detach();
}

}  // namespace platform
