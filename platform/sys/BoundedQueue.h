#pragma once
// A first-in first-out queue of at most Capacity() items shared between
// threads: Push waits while it is full, Pop while it is empty. Close() ends
// it: later pushes are refused, waiting ones wake, and pops drain what is left
// before they answer "none".
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace platform {

template <class T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t capacity) : _capacity(capacity) {
    if (capacity == 0)
      throw std::invalid_argument("a bounded queue needs room for at least one item");
  }
  BoundedQueue(const BoundedQueue&) = delete;
  BoundedQueue& operator=(const BoundedQueue&) = delete;

  // Waits for room; false (item dropped) when the queue is or becomes closed.
  bool Push(T item) {
    std::unique_lock lock(_mutex);
    _notFull.wait(lock, [&] { return _closed || _items.size() < _capacity; });
    if (_closed) return false;
    _items.push_back(std::move(item));
    lock.unlock();
    _notEmpty.notify_one();
    return true;
  }

  // Waits for an item; none once the queue is closed and empty.
  std::optional<T> Pop() {
    std::unique_lock lock(_mutex);
    _notEmpty.wait(lock, [&] { return _closed || !_items.empty(); });
    if (_items.empty()) return std::nullopt;
    std::optional<T> item(std::move(_items.front()));
    _items.pop_front();
    lock.unlock();
    _notFull.notify_one();
    return item;
  }

  void Close() {
    {
      std::lock_guard lock(_mutex);
      _closed = true;
    }
    _notFull.notify_all();
    _notEmpty.notify_all();
  }

  bool Closed() const {
    std::lock_guard lock(_mutex);
    return _closed;
  }
  std::size_t Size() const {
    std::lock_guard lock(_mutex);
    return _items.size();
  }
  std::size_t Capacity() const noexcept { return _capacity; }

 private:
  const std::size_t _capacity;
  mutable std::mutex _mutex;
  std::condition_variable _notFull;
  std::condition_variable _notEmpty;
  std::deque<T> _items;
  bool _closed = false;
};

}  // namespace platform
