#include "sim/bots/motion/BotClearance.h"

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BotClearance {

bool BodiesClear(const SimWorld& world, const PlayerState& player, Vec2 goal) {
  const Vec2 at = player.Position;
  for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
    const EnemyState& enemy = *world.Enemies[i];
    if (!enemy.Alive() || enemy.Moving()) continue;
    const SimScalar reach = enemy.Radius + Tuning::PlayerRadius;
    const Vec2 away = at - enemy.Position;
    if (away.LengthSquared() < reach * reach && Vec2::Dot(goal - at, away) >= SimScalar::Zero)
      continue;
    const Vec2 nearest = Geometry::ClosestPointOnSegment(at, goal, enemy.Position);
    if ((nearest - enemy.Position).LengthBelow(reach)) return false;
  }
  return true;
}

bool StepCrowds(Vec2 from, Vec2 to, Vec2 other, Vec2 travel, SimScalar contactSquared) {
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
  const Vec2 nearest = Geometry::ClosestPointOnSegment(start, end, Vec2::Zero);
  return nearest.LengthSquared() + SimScalar(1) / 1000 <
         SimMath::Min(start.LengthSquared(), contactSquared);
}

}  // namespace sim::BotClearance
