/*
 * Geometry and stat readings behind the bots' combat decisions, kept free of side effects: each
 * answer is computed from the world and records passed in. Both Sight overloads combine the room's
 * own line of sight with NoSolidCrosses and differ only in who supplies the live solids.
 */
#include "sim/bots/combat/BotCombatShared.h"

#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim::BotCombatPolicy::detail {

bool IsSpecial(const EnemyState& enemy) {
  return enemy.IsBoss() || EnemyCatalog::IsElite(enemy.Kind);
}

Capsule BodyOf(const EnemyState& enemy) { return Capsule::Circle(enemy.Position, enemy.Radius); }

bool Travels(const AbilityDef& def) {
  return def.Body == Body::Zone && def.Speed > SimScalar::Zero;
}

// Describes the cast before any hit, hence no reacted state and no status; the element is resolved
// for this player.
StatContext CastContext(const SimWorld& world, const PlayerState& player, const AbilityDef& def,
                        int slot) {
  return StatContext(KitsQueries::ElementOf(world, player, def), def.Id, slot, ReactedState::None,
                     StatusKind::None);
}

SimScalar UltimateRadius(const SimWorld& world, const PlayerState& player,
                         const AbilityDef& ultimate) {
  // Tempest takes its current range from the ultimate rules; any other ultimate has its catalogue
  // radius scaled by the Area stat.
  if (ultimate.Id == AbilityId::Tempest) return UltimateRules::TempestRange(world, player);
  return Builds::SheetFor(world, player.Id)
      .Value(StatId::Area, ultimate.Radius, CastContext(world, player, ultimate, -1));
}

namespace {

// Tests a line of zero thickness, and an empty span blocks nothing. The hit position t is not
// used.
bool NoSolidCrosses(std::span<const Obb> solids, Vec2 from, Vec2 to) {
  for (const Obb& solid : solids) {
    SimScalar t{};
    if (Geometry::SegmentHitsObb(from, to, SimScalar::Zero, solid, t)) return false;
  }
  return true;
}

}  // namespace

bool Sight(const SimWorld& world, Vec2 from, Vec2 to) {
  return Collision::LineOfSight(*world.Room(), from, to) &&
         NoSolidCrosses(RoomSolids::Live(world, RoomSolids::Empty), from, to);
}

// The solids must be current for this world: a list read before one appeared or vanished gives a
// stale answer.
bool Sight(const SimWorld& world, std::span<const Obb> solids, Vec2 from, Vec2 to) {
  return Collision::LineOfSight(*world.Room(), from, to) && NoSolidCrosses(solids, from, to);
}

// Negative when the bodies overlap. Centres 5 apart with radii adding up to 1 leave a gap of 4.
SimScalar EdgeGap(const PlayerState& player, const EnemyState& enemy) {
  return Vec2::Distance(enemy.Position, player.Position) - enemy.Radius - Tuning::PlayerRadius;
}

}  // namespace sim::BotCombatPolicy::detail
