#pragma once
// Records the world has let go of, kept for the next one of their kind, so a
// fight's shots, effects, hazards and bodies stop costing an allocation each.
// A record comes back only when nothing else holds it (a view may keep an
// ended effect for its frame), and is reset by assigning a fresh record over
// it, which keeps the room its lists grew. What is kept here is never part of
// the world's hash, snapshot or save, and is bounded by the busiest room.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace sim {

template <class T>
class RecordPool {
 public:
  static constexpr std::size_t MaxKept = 512;

  // A record equal to a fresh T.
  std::shared_ptr<T> Take() {
    if (_spare.empty()) return std::make_shared<T>();
    std::shared_ptr<T> record = std::move(_spare.back());
    _spare.pop_back();
    return record;
  }

  // Takes the record out of the caller's hands; it is kept only when the
  // caller held the last reference.
  void Give(std::shared_ptr<T>&& record) {
    std::shared_ptr<T> held = std::move(record);
    if (held == nullptr || held.use_count() != 1 || _spare.size() >= MaxKept) return;
    *held = T{};
    _spare.push_back(std::move(held));
  }

  std::size_t Kept() const noexcept { return _spare.size(); }

 private:
  std::vector<std::shared_ptr<T>> _spare;
};

}  // namespace sim
