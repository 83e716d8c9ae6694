#pragma once
// Where a moving thing the boss record carries (the Lich's tornado, its
// chain orb) stood on the last two ticks seen, and where to draw it between
// them. Two ticks seen in one frame draw across the last one only; a new id
// starts at its own place.
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}

namespace presentation {

class TickPath {
 public:
  // Takes `at` as the place of `id` on `tick`; true when `id` is a new one.
  bool Follow(int id, int tick, sim::Vec2 at) noexcept;
  // A simulating peer draws between the two ticks at `alpha`; a guest draws
  // the loop's own interpolation of `at`.
  sim::Vec2 Drawn(const game::GameLoop* loop, sim::Vec2 at, float alpha) const;

  // The next id seen is a new one, the same id too.
  void Forget() noexcept { _id = 0; }

  int Id() const noexcept { return _id; }
  sim::Vec2 Prev() const noexcept { return _prev; }
  sim::Vec2 Cur() const noexcept { return _cur; }

 private:
  int _id = 0;
  int _tick = -1;
  sim::Vec2 _prev{};
  sim::Vec2 _cur{};
};

}  // namespace presentation
