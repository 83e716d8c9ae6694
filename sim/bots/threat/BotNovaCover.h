#pragma once
// The safe dome of the Warden's nova as the bots model it: outside the dome
// the nova hurts from Live on, and its wind pushes walkers while it is up.
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"

namespace sim {

struct BotNovaCover {
  Vec2 Dome{};  // centre of the safe circle
  Vec2 Wind{};  // metres per second
  int Start = 0;
  int Live = 0;
  int End = 0;  // exclusive

  constexpr BotNovaCover() noexcept = default;
  constexpr BotNovaCover(Vec2 dome, Vec2 wind, int start, int live, int end) noexcept
      : Dome(dome), Wind(wind), Start(start), Live(live), End(end) {}

  // The empty cover (all zero) is not present.
  constexpr bool Present() const noexcept { return Start < End; }
  constexpr bool Up(int tick) const noexcept { return Present() && Start <= tick && tick < End; }
  bool Any(Vec2 point) const;
  // Every class shelters alike; the element is taken for the callers' sake.
  bool Contains(Vec2 point, Element /*element*/) const { return Any(point); }
  constexpr Vec2 Centre(Element /*element*/) const noexcept { return Dome; }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Dome", self.Dome...);
    v("Wind", self.Wind...);
    v("Start", self.Start...);
    v("Live", self.Live...);
    v("End", self.End...);
  }

  friend constexpr bool operator==(const BotNovaCover&, const BotNovaCover&) = default;
};
static_assert(sizeof(BotNovaCover) == 48,
              "a field was added: list it in BotNovaCover::Fields, then update this size");

}  // namespace sim
