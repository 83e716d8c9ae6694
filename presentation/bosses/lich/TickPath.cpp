/*
 * Keeps the last two tick places of one id and blends them by alpha for drawing, or hands over to
 * the loop's interpolation when the loop does not own the simulation.
 */
#include "presentation/bosses/lich/TickPath.h"

#include "game/session/GameLoop.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

bool TickPath::Follow(int id, int tick, sim::Vec2 at) noexcept {
  if (id != _id) {
    _id = id;
    _cur = _prev = at;
    _tick = tick;
    return true;
  }
  if (tick != _tick) {
    // After a gap, say tick 5 then 8, both ends take the new place, so nothing slides across it.
    _prev = tick == _tick + 1 ? _cur : at;
    _cur = at;
    _tick = tick;
  }
  return false;
}

sim::Vec2 TickPath::Drawn(const game::GameLoop* loop, sim::Vec2 at, float alpha) const {
  if (loop != nullptr && !loop->OwnsSimulation()) return loop->Interpolated(_id, at);
  const float px = sim::ToSingle(_prev.X);
  const float py = sim::ToSingle(_prev.Y);
  return sim::Vec2(sim::FromSingle(px + (sim::ToSingle(_cur.X) - px) * alpha),
                   sim::FromSingle(py + (sim::ToSingle(_cur.Y) - py) * alpha));
}

}  // namespace presentation
