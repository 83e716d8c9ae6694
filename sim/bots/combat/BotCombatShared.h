#pragma once
// Small readings that every file of the combat policy shares.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/bots/combat/BotEngagement.h"
#include "sim/core/EnumFlags.h"
#include "sim/core/Geometry.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/StatContext.h"

namespace sim {

class SimWorld;

namespace BotCombatPolicy::detail {

// The ability in the slot, or nullptr for an empty slot. Read for every
// slot of every look, and of the band and the shields besides, so it is seen
// inline: the catalogue's answers for the ids up to the Bolt, the largest,
// are copied once, and any other id is asked of the catalogue itself.
inline const AbilityDef* AbilityIn(const PlayerState& player, int slot) {
  using Table = std::array<const AbilityDef*, ToUnderlying(AbilityId::Bolt) + 1>;
  static const Table table = [] {
    Table t{};
    for (std::size_t i = 0; i < t.size(); ++i)
      AbilityCatalog::TryGet(static_cast<AbilityId>(i), t[i]);
    return t;
  }();
  const AbilityId id = player.Slots[static_cast<std::size_t>(slot)];
  const auto at = static_cast<std::uint32_t>(ToUnderlying(id));
  if (at < table.size()) return table[at];
  const AbilityDef* def = nullptr;
  AbilityCatalog::TryGet(id, def);
  return def;
}
// A boss or an elite.
bool IsSpecial(const EnemyState& enemy);
Capsule BodyOf(const EnemyState& enemy);
// Whether the enemy's body lies off the capsule's segment box, on an axis,
// by more than their two radii and 2^-16. Geometry::Overlaps of a capsule
// and a circle, either first, measures between the circle's centre and
// points of the segment that lie in that box exactly (its ends, and a
// clamped step along it), and from that far out the squared offset on the
// one axis passes the reach's square by more than a raw: they do not
// overlap, and the test can be spared. Asked of every enemy for each capsule
// a search weighs, so it is seen inline.
inline bool OffBody(const Capsule& shape, const EnemyState& enemy) {
  constexpr SimScalar kSlack = SimScalar::FromRaw(65536);
  const Vec2 at = enemy.Position;
  const SimScalar grow = SimMath::Abs(enemy.Radius + shape.Radius) + kSlack;
  return at.X < SimMath::Min(shape.A.X, shape.B.X) - grow ||
         at.X > SimMath::Max(shape.A.X, shape.B.X) + grow ||
         at.Y < SimMath::Min(shape.A.Y, shape.B.Y) - grow ||
         at.Y > SimMath::Max(shape.A.Y, shape.B.Y) + grow;
}
// Geometry::Overlaps of the shape and the enemy's body, either first: the
// body is a circle, so the distance it measures is the least of the body's
// centre to the segment's nearest point and to its two ends (one, for a
// circle), which are all this reads; the contact point it also makes is
// not. The bots ask it of every enemy for every point they weigh.
inline bool BodyOverlaps(const Capsule& shape, const EnemyState& enemy) {
  const Vec2 at = enemy.Position;
  SimScalar d = (at - shape.A).LengthSquared();
  if (shape.B != shape.A) {
    const Vec2 along = shape.B - shape.A;
    d = SimMath::Min(d, Geometry::PointAlongSquared(shape.A, along, along.LengthSquared(), at));
    d = SimMath::Min(d, (at - shape.B).LengthSquared());
  }
  const SimScalar reach = enemy.Radius + shape.Radius;
  return reach * reach >= d;
}
// AreaShape::Touches, seen inline where a search asks it of every enemy for
// every point it weighs, most often of one circle.
[[gnu::always_inline]] inline bool Meets(const Capsule& shape, const EnemyState& enemy) {
  return !OffBody(shape, enemy) && BodyOverlaps(shape, enemy);
}
inline bool Touches(const AreaShape& area, const EnemyState& enemy) {
  if (!area.Swept) {
    if (area.N >= 1 && Meets(area.A, enemy)) return true;
    if (area.N >= 2 && Meets(area.B, enemy)) return true;
    return area.N >= 3 && Meets(area.C, enemy);
  }
  // The sweep's cross-section where the enemy projects onto its axis.
  const SimScalar t = SimMath::Clamp(Vec2::Dot(enemy.Position - area.Origin, area.Direction),
                                     SimScalar::Zero, area.Distance);
  const Vec2 centre = area.Origin + area.Direction * t;
  const Vec2 side = area.Direction.Perpendicular() * area.HalfWidth;
  return Meets(Capsule{centre - side, centre + side, area.Radius}, enemy);
}
bool Travels(const AbilityDef& def);
// The context of a cast of the ability from the slot (-1 for the ultimate).
StatContext CastContext(const SimWorld& world, const PlayerState& player, const AbilityDef& def,
                        int slot);
// How far the ultimate reaches around the player now.
SimScalar UltimateRadius(const SimWorld& world, const PlayerState& player,
                         const AbilityDef& ultimate);
// Line of sight through the room with no live solid crossing it.
bool Sight(const SimWorld& world, Vec2 from, Vec2 to);
// The same with the world's live solids (RoomSolids::Live) already read, for
// a caller that asks many lines of one unchanged world.
bool Sight(const SimWorld& world, std::span<const Obb> solids, Vec2 from, Vec2 to);
// The edge gap between the player's body and the enemy's.
SimScalar EdgeGap(const PlayerState& player, const EnemyState& enemy);

}  // namespace BotCombatPolicy::detail
}  // namespace sim
