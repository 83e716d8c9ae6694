/*
 * Tests a straight step against standing enemies or one other player, using the point of the
 * step's segment nearest to them.
 */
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
    // With reach 2 and the player 1 away, the start itself is too near, so without this skip even
    // a step straight out would be refused.
    if (away.LengthSquared() < reach * reach && Vec2::Dot(goal - at, away) >= SimScalar::Zero)
      continue;
    const Vec2 nearest = Geometry::ClosestPointOnSegment(at, goal, enemy.Position);
    if ((nearest - enemy.Position).LengthBelow(reach)) return false;
  }
  return true;
}

bool detail::StepCrowdsNear(Vec2 start, Vec2 end, SimScalar contactSquared) {
  const Vec2 nearest = Geometry::ClosestPointOnSegment(start, end, Vec2::Zero);
  // The other player sits at the origin. From (3,0) to (2,0) with contact 4, 4.001 < 9 crowds;
  // stepping away gives 9.001 < 9, which does not.
  return nearest.LengthSquared() + SimScalar(1) / 1000 <
         SimMath::Min(start.LengthSquared(), contactSquared);
}

}  // namespace sim::BotClearance
