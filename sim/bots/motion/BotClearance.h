#pragma once
// Clearance tests that bot movement shares: whether a step walks into an
// enemy body, and whether it crowds another player.
#include "sim/core/SimMath.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct PlayerState;

namespace BotClearance {

// Whether the walk from the player to the goal stays clear of every standing
// enemy body; a body the player already overlaps does not hold back a step
// that points away from it or beside it.
bool BodiesClear(const SimWorld& world, const PlayerState& player, Vec2 goal);

namespace detail {
// StepCrowds of a segment whose box lies nearer the other than the contact.
bool StepCrowdsNear(Vec2 start, Vec2 end, SimScalar contactSquared);
}  // namespace detail

// Whether stepping from `from` to `to` brings a walker closer to `other`
// (who moves by `travel` meanwhile) than both where it stands now and the
// contact distance. The square is taken as given, since callers compare
// against different exact squares. Inline: spacing asks it of every ally
// for every candidate, and nearly every step is told by its box alone.
inline bool StepCrowds(Vec2 from, Vec2 to, Vec2 other, Vec2 travel, SimScalar contactSquared) {
  const Vec2 start = from - other;
  const Vec2 end = to - other - travel;
  // The nearest point lies in the segment's box, so its square is at least
  // the square of the box's distance from the other on either axis: a box
  // as far as the contact cannot crowd, and needs no nearest point.
  const auto gap = [](SimScalar a, SimScalar b) {
    return SimMath::Max(SimScalar::Zero, SimMath::Max(SimMath::Min(a, b), -SimMath::Max(a, b)));
  };
  const SimScalar apart = SimMath::Max(gap(start.X, end.X), gap(start.Y, end.Y));
  if (apart * apart >= contactSquared) return false;
  return detail::StepCrowdsNear(start, end, contactSquared);
}

}  // namespace BotClearance
}  // namespace sim
