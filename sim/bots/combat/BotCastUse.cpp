// Whether a cast would reach an enemy at all, or a barrel next to the party,
// and whether a matching shield stops a projectile first.
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/ShieldGeometry.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningShop.h"

namespace sim::BotCombatPolicy {

using detail::AbilityIn;
using detail::BodyOf;

namespace {

bool ProjectileUseful(const SimWorld& world, const PlayerState& player, const AbilityDef& def,
                      Vec2 aim, SimScalar radius, SimScalar reach, const EnemyState* target) {
  if (target != nullptr) {
    if (MatchingShieldBlocks(world, player, *target, def, radius)) return false;
  } else {
    for (const auto& enemy : world.Enemies)
      if (enemy->Targetable() && enemy->Position == aim &&
          MatchingShieldBlocks(world, player, *enemy, def, radius))
        return false;
  }
  const SimScalar targetRadius = target != nullptr ? target->Radius : TargetRadius(world, aim);
  return (player.Position - aim).LengthAtMost(reach + targetRadius);
}

}  // namespace

bool Useful(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
            const AbilityDef& def, int slot, Vec2 aim, bool protectBarrels,
            const EnemyState* target) {
  const SimScalar scale = AreaScale(world, player, sheet, def, slot);
  const SimScalar radius = def.Radius * scale;
  const SimScalar reach = def.Reach > SimScalar::Zero ? def.Reach : def.Speed * def.Duration;
  if (def.Id == AbilityId::IceEffigy) {
    if (protectBarrels || EffigySystem::OwnedBy(world, player.Id) != nullptr) return false;
  } else if (def.Id == AbilityId::CinderOrbit) {
    if (protectBarrels || OrbitSystem::OwnedBy(world, player.Id) != nullptr) return false;
    const SimScalar around =
        sheet.Has(RuleId::Slingshot) ? Tuning::SlingshotReach : Tuning::CinderOrbitRadius + radius;
    return AnyAt(world, player.Position, around);
  }
  if (def.Body != Body::Projectile) {
    AreaShape shape;
    if (!TryAreaShapeScaled(world, player, sheet, def, scale, aim, protectBarrels, shape))
      return false;
    if (protectBarrels) return shape.NearBarrel(world);
    return AnyTouched(world, shape);
  }
  if (protectBarrels)
    return ProjectileRisksBarrel(world, player, aim, reach, radius, def.SplashRadius * scale);
  return ProjectileUseful(world, player, def, aim, radius, reach, target);
}

bool AnyTouched(const SimWorld& world, const AreaShape& shape) {
  for (const auto& enemy : world.Enemies)
    if (enemy->Targetable() && !EnemyKinds::IsObstacle(enemy->Kind) &&
        detail::Touches(shape, *enemy))
      return true;
  return false;
}

bool MatchingShieldBlocks(const SimWorld& world, const PlayerState& player, const EnemyState& enemy,
                          const AbilityDef& def, SimScalar radius) {
  if (!enemy.Shielded || def.Body != Body::Projectile) return false;
  if (enemy.ElementalAffinity == Element::None ||
      enemy.ElementalAffinity != KitsQueries::ElementOf(world, player, def))
    return false;
  const Vec2 dir = (enemy.Position - player.Position).Normalized();
  const Vec2 spawn = CastingSystem::ProjectileSpawn(world, player, dir, radius);
  const SimScalar length = Vec2::Distance(player.Position, spawn);
  SimScalar shieldAt;
  Vec2 normal;
  if (HitSystem::ShieldContact(enemy, player.Position, dir, length, radius, shieldAt, normal))
    return true;
  // A spawn point on the shield's own surface is stopped before any ray is cast.
  const Vec2 offset = spawn - ShieldGeometry::Centre(enemy);
  const SimScalar away = offset.Length();
  if (away <= Tuning::ShieldSurfaceRadius + radius &&
      Vec2::Dot(offset, enemy.Facing) >= HitSystem::ShieldArcCosine() * away)
    return true;
  const SimScalar reachLength = Vec2::Distance(spawn, enemy.Position) + enemy.Radius + radius;
  if (!HitSystem::ShieldContact(enemy, spawn, dir, reachLength, radius, shieldAt, normal))
    return false;
  SimScalar bodyAt;
  if (Geometry::RayEntersCapsule(spawn, dir, reachLength, BodyOf(enemy), enemy.Radius + radius,
                                 bodyAt))
    return shieldAt <= bodyAt;
  return true;
}

bool MatchingShieldBlocksPrimary(const SimWorld& world, const PlayerState& player,
                                 const EnemyState& enemy) {
  const AbilityDef* basic = AbilityIn(player, 0);
  // A shield stops shots alone: the area scale is read only when one could.
  if (basic == nullptr || !enemy.Shielded || basic->Body != Body::Projectile) return false;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  const SimScalar radius = basic->Radius * AreaScale(world, player, sheet, *basic, 0);
  return MatchingShieldBlocks(world, player, enemy, *basic, radius);
}

}  // namespace sim::BotCombatPolicy
