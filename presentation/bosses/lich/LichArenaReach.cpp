// The arena's reach: the pillars kept per seat and the ray's march with its
// refinement at the first blocked step.
#include <algorithm>
#include <cmath>

#include "presentation/bosses/lich/LichArenaReach.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomGen.h"

namespace presentation {

using namespace LichViewShared;

using sim::Vec2;
namespace T = sim::Tuning;

// Only one seat is kept, compared by exact coordinates. A call for another seat overwrites the
// array behind a span returned earlier, so use up one seat's span before asking for the next.
std::span<const Vec2> LichArenaReach::Pillars(Vec2 seat) {
  if (!_pillarsAt || seat.X != _pillarSeat.X || seat.Y != _pillarSeat.Y) {
    _pillarsAt = sim::RoomGen::GravePillars(seat);
    _pillarSeat = seat;
  }
  return *_pillarsAt;
}

bool LichArenaReach::Blocked(Vec2 from, Vec2 dir, float d, float radius, Vec2 seat,
                             std::span<const Vec2> pillars, float half) {
  const Vec2 p = from + dir * sim::FromSingle(d);
  if (F(Vec2::Distance(p, seat)) + radius > F(T::BossArenaRadius)) return true;
  const float px = F(p.X);
  const float py = F(p.Y);
  for (const Vec2& c : pillars) {
    // Per axis, how far the point lies outside the pillar's square, zero within its extent. With
    // half 0.5 and offsets 0.8 and 0.2, ex is 0.3 and ey 0, so a radius above 0.3 touches.
    const float ex = std::max(std::abs(px - F(c.X)) - half, 0.0f);
    const float ey = std::max(std::abs(py - F(c.Y)) - half, 0.0f);
    if (ex * ex + ey * ey < radius * radius) return true;
  }
  return false;
}

float LichArenaReach::Reach(const sim::BossState& state, Vec2 from, Vec2 dir, float limit,
                            float radius) {
  if (limit <= 0.1f) return limit;
  const std::span<const Vec2> pillars =
      state.Pillars ? Pillars(state.Seat) : std::span<const Vec2>();
  const float half = F(T::GravePillarHalf);
  // Marches in 0.1 m steps, then halves the step that hit four times. Blocked at 2.3 m, the search
  // runs between 2.2 and 2.3 and narrows to about 6 mm. Returning lo keeps the answer on the near
  // side of the obstacle.
  for (float d = 0.1f; d < limit; d += 0.1f) {
    if (!Blocked(from, dir, d, radius, state.Seat, pillars, half)) continue;
    float lo = d - 0.1f;
    float hi = d;
    for (int i = 0; i < 4; ++i) {
      const float m = (lo + hi) * 0.5f;
      if (Blocked(from, dir, m, radius, state.Seat, pillars, half))
        hi = m;
      else
        lo = m;
    }
    return lo;
  }
  return limit;
}

}  // namespace presentation
