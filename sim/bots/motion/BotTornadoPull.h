#pragma once
// The Catacomb Lich's frost tornado as a forecast sees it: each tick it chases
// the nearer of the walker and the nearest other player, then drags the
// walker toward itself. Apply changes the value, so one pull is walked
// through the forecast's ticks in order.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct PlayerState;

class BotTornadoPull {
 public:
  constexpr BotTornadoPull() noexcept = default;
  // Empty without a live tornado.
  BotTornadoPull(const SimWorld& world, const PlayerState& player);

  constexpr bool Present() const noexcept { return _end > 0; }
  constexpr Vec2 At() const noexcept { return _at; }
  // Moves the tornado one tick, then gives the point after its pull.
  Vec2 Apply(const SimWorld& world, Vec2 point, int tick);

 private:
  Vec2 _at{};
  Vec2 _other{};
  bool _hasOther = false;
  bool _anyOther = false;
  SimScalar _range{};
  SimScalar _pullStep{};
  SimScalar _chaseStep{};
  SimScalar _contact{};
  int _end = 0;  // exclusive
  int _dashEnd = 0;
  int _immuneEnd = 0;
  int _from = 0;  // acts only on later ticks
};

}  // namespace sim
