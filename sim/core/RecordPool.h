#pragma once
// Records the world has let go of, kept for the next one of their kind, so a
// fight's shots, effects, hazards and bodies stop costing an allocation each.
// A record is reset and taken again only once nothing else holds it (a view
// may keep an ended effect for its frame, or a body for its death); it is
// reset by assigning a fresh record over it, which keeps the room its lists
// grew when the record declares its copy assignment (the fresh record is then
// copied in, not moved). What is kept here is never part of the world's hash,
// snapshot or save, and is bounded by the busiest room.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace sim {

template <class T>
class RecordPool {
 public:
  static constexpr std::size_t MaxKept = 512;

  // The lists hold every record they may keep from the start, so keeping
  // one never grows them.
  RecordPool() {
    _spare.reserve(MaxKept);
    _waiting.reserve(MaxKept);
  }

  // A record equal to a fresh T. The waiting records are looked at once a
  // tick (Reclaim), not on every take that finds no spare.
  std::shared_ptr<T> Take() {
    if (_spare.empty()) {
      ++_made;
      return std::make_shared<T>();
    }
    std::shared_ptr<T> record = std::move(_spare.back());
    _spare.pop_back();
    return record;
  }

  // Makes fresh records until this many are kept or waiting, so a room's
  // fight takes its records from here instead of the heap.
  void Fill(std::size_t count) {
    if (count > MaxKept) count = MaxKept;
    while (_spare.size() + _waiting.size() < count) {
      _spare.push_back(std::make_shared<T>());
      ++_made;
    }
  }

  // As Fill, and every record kept is made ready by `ready` (room for its
  // lists, which a reset keeps), so a fight's first uses grow none of them.
  template <class Ready>
  void Fill(std::size_t count, Ready&& ready) {
    Fill(count);
    for (std::shared_ptr<T>& record : _spare) ready(*record);
  }

  // Takes the record out of the caller's hands. One still held elsewhere
  // waits, untouched, until its last other holder lets it go.
  void Give(std::shared_ptr<T>&& record) {
    std::shared_ptr<T> held = std::move(record);
    if (held == nullptr || _spare.size() + _waiting.size() >= MaxKept) return;
    if (held.use_count() != 1) {
      _waiting.push_back(std::move(held));
      return;
    }
    Keep(std::move(held));
  }

  // Records made in all, filled ahead or taken with none kept: past a fill,
  // the most out at once (or waiting) so far, while none is dropped.
  std::size_t Made() const noexcept { return _made; }

  // Records ready to be taken; those still held elsewhere are not counted.
  std::size_t Kept() const noexcept { return _spare.size(); }

  // Keeps the waiting records their other holders have let go of since.
  void Reclaim() {
    std::size_t still = 0;
    for (std::size_t i = 0; i < _waiting.size(); ++i) {
      if (_waiting[i].use_count() == 1)
        Keep(std::move(_waiting[i]));
      else if (still++ != i)
        _waiting[still - 1] = std::move(_waiting[i]);
    }
    _waiting.resize(still);
  }

 private:
  void Keep(std::shared_ptr<T>&& record) {
    *record = T{};
    _spare.push_back(std::move(record));
  }

  std::vector<std::shared_ptr<T>> _spare;
  std::vector<std::shared_ptr<T>> _waiting;
  std::size_t _made = 0;
};

}  // namespace sim
