/*
 * Sums the steps of up to two pulling effects on one enemy; a false flag skips its effect, both
 * false give zero.
 */
#include "sim/combat/EffectMovers.h"
#include "sim/combat/UltimateSystem.h"
#include "sim/enemies/EnemySystem.h"

namespace sim::EnemySystem {

Vec2 Pull(const SimWorld& world, const EnemyState& e, bool glacialDraw, bool magnetic) {
  Vec2 pull = glacialDraw ? UltimateSystem::GlacialDrawStep(world, e) : Vec2::Zero;
  if (magnetic) pull = pull + EffectSystem::MagneticStep(world, e);
  return pull;
}

}  // namespace sim::EnemySystem
