/*
 * Classifies abilities by body and origin, works out how far they reach, and picks the nearest
 * enemy in that range. Resolve chooses the target and then uses Along or ClampAim for the aim
 * point; both can also be called alone for a manual aim. Without a target, the direction falls
 * back to the last one, then the caster's facing, then (0, 1), so it is never zero.
 */
#include "game/input/touch/TouchTargeting.h"

#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"

namespace game::TouchTargeting {

using sim::Body;
using sim::SimScalar;
using sim::Vec2;

namespace {

const Vec2 kNorth(SimScalar(0), SimScalar(1));

}  // namespace

bool SelfCentred(const sim::AbilityDef& ability) {
  return ability.Body == Body::Aura ||
         (ability.Body == Body::Burst && ability.Origin == sim::BurstOrigin::Caster);
}

bool Directional(const sim::AbilityDef& ability) {
  return ability.Body == Body::Projectile || ability.Body == Body::Beam ||
         (ability.Body == Body::Zone && ability.Speed > SimScalar::Zero);
}

// The first usable figure wins: explicit reach, beam length, then distance travelled. Speed 12 for
// a duration of 0.5 gives 6. Otherwise it is MaxRange, but at least 1.
SimScalar Range(const sim::AbilityDef& ability) {
  if (ability.Reach > SimScalar::Zero) return ability.Reach;
  if (ability.Body == Body::Beam && ability.Length > SimScalar::Zero) return ability.Length;
  const bool travels = ability.Body == Body::Projectile || ability.Body == Body::Zone;
  if (travels && ability.Speed > SimScalar::Zero && ability.Duration > SimScalar::Zero) {
    return ability.Speed * ability.Duration;
  }
  return sim::SimMath::Max(SimScalar(1), ability.MaxRange);
}

Vec2 Along(Vec2 caster, Vec2 direction, const sim::AbilityDef& ability) {
  Vec2 unit = direction.Normalized();
  if (unit == Vec2::Zero) unit = kNorth;
  return caster + unit * Range(ability);
}

Vec2 ClampAim(Vec2 caster, const sim::AbilityDef& ability, Vec2 point) {
  if (SelfCentred(ability)) return caster;
  // A placed ability is held to MaxRange, not to Range: with MaxRange 6, a point 10 units away
  // comes back to 6 in the same direction.
  const SimScalar reach = Directional(ability) ? Range(ability) : ability.MaxRange;
  return caster + (point - caster).ClampLength(reach);
}

Vec2 ClampAim(const sim::PlayerState& caster, const sim::AbilityDef& ability, Vec2 point) {
  return ClampAim(caster.Position, ability, point);
}

TouchTarget Resolve(const sim::SimWorld& world, const sim::PlayerState& caster,
                    const sim::AbilityDef& ability, Vec2 lastDirection) {
  Vec2 fallback = lastDirection.Normalized();
  if (fallback == Vec2::Zero) fallback = caster.Facing.Normalized();
  if (fallback == Vec2::Zero) fallback = kNorth;
  if (SelfCentred(ability)) return TouchTarget{0, caster.Position, fallback};

  const SimScalar range = Range(ability);
  const sim::EnemyState* best = nullptr;
  SimScalar bestSquared;
  for (const auto& entry : world.Enemies) {
    const sim::EnemyState& enemy = *entry;
    if (!enemy.Targetable()) continue;
    const SimScalar squared = (enemy.Position - caster.Position).LengthSquared();
    // With range 5 and radius 0.5, an enemy 5.4 away counts, as 29.16 is below 30.25.
    const SimScalar reach = range + enemy.Radius;
    // A body that touches the range counts.
    if (squared > reach * reach) continue;
    // Equal distances go to the lower id, so the order of the enemy list doesn't change the
    // choice.
    if (best == nullptr || squared < bestSquared ||
        (squared == bestSquared && enemy.Id < best->Id)) {
      best = &enemy;
      bestSquared = squared;
    }
  }

  if (best == nullptr) {
    // With no enemy, a directional ability still points at full range, while a placed one lands on
    // the caster.
    const Vec2 aim =
        Directional(ability) ? Along(caster.Position, fallback, ability) : caster.Position;
    return TouchTarget{0, aim, fallback};
  }
  // An enemy exactly on the caster gives no direction. One that only touches the range has its
  // centre beyond it, so the aim point is clamped.
  Vec2 direction = (best->Position - caster.Position).Normalized();
  if (direction == Vec2::Zero) direction = fallback;
  return TouchTarget{best->Id, ClampAim(caster, ability, best->Position), direction};
}

}  // namespace game::TouchTargeting
