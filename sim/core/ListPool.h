#pragma once
// Lists lent out and taken back, so code that may run inside itself (a hit
// that spreads, a death that explodes) still reuses storage instead of
// allocating a fresh list each time.
#include <cstddef>
#include <utility>
#include <vector>

namespace sim {

template <class T>
class ListPool {
 public:
  // Room for the lists a few nested renters give back, so returning one
  // never grows the free list.
  ListPool() { _free.reserve(4); }

  // A free list, or a new empty one when none is free.
  std::vector<T> Rent() {
    if (_free.empty()) return {};
    std::vector<T> list = std::move(_free.back());
    _free.pop_back();
    return list;
  }

  // Holds at least `lists` free lists, each with room for `room` items, so
  // that a fight's first renters, nested as deep as `lists`, take storage
  // made ahead instead of allocating.
  void Keep(std::size_t lists, std::size_t room) {
    if (_free.size() < lists) _free.resize(lists);
    for (std::vector<T>& list : _free) list.reserve(room);
  }

  // Empties the list, keeping its storage for the next renter.
  void Return(std::vector<T>&& list) {
    list.clear();
    _free.push_back(std::move(list));
  }

  // Rented on construction and returned on every way out of the scope.
  class Lease {
   public:
    explicit Lease(ListPool& pool) : _pool(pool), _list(pool.Rent()) {}
    ~Lease() { _pool.Return(std::move(_list)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    std::vector<T>& operator*() noexcept { return _list; }
    std::vector<T>* operator->() noexcept { return &_list; }

   private:
    ListPool& _pool;
    std::vector<T> _list;
  };

 private:
  std::vector<std::vector<T>> _free;
};

}  // namespace sim
