/*
 * Turns a capsule, circle or box into a lazy walk over the enemies and barrels it overlaps. A
 * Query holds the shape and a pointer to the world, so the world must outlive it; its Enumerator
 * copies the Query and tests one candidate at a time as the caller advances. The caller hits
 * enemies itself and hands barrels to DamageObject, which passes the damage on to Demolition.
 */
#include "sim/combat/DamageTargets.h"

#include "sim/combat/Demolition.h"
#include "sim/combat/HitSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"

namespace sim::DamageTargets {

// True means the target was a barrel, not that it lost health: Demolition ignores a hit on one
// already at zero.
bool Target::DamageObject(SimWorld& world, SimScalar damage) const {
  if (_objectIndex < 0) return false;
  Demolition::Damage(world, _objectIndex, damage);
  return true;
}

std::optional<Target> ObjectAtImpact(const SimWorld& world, Vec2 from, Vec2 to, SimScalar radius) {
  const int index = Demolition::BarrelAtImpact(world, from, to, radius);
  if (index < 0) return std::nullopt;
  const Vec2 position = world.BarrelSpots[static_cast<std::size_t>(index)].Position;
  return Target{nullptr, index, Demolition::BarrelTarget(index), position,
                Demolition::BarrelRadius};
}

Query::Query(const SimWorld& world, const Capsule& capsule) : _world(&world), _capsule(capsule) {
  const SimScalar pad = capsule.Radius + HitSystem::BoundPad;
  // These bounds allow a cheap rejection before the exact overlap test. They must never be tighter
  // than that test, or touching targets would be missed.
  _low = Vec2(SimMath::Min(capsule.A.X, capsule.B.X) - pad,
              SimMath::Min(capsule.A.Y, capsule.B.Y) - pad);
  _high = Vec2(SimMath::Max(capsule.A.X, capsule.B.X) + pad,
               SimMath::Max(capsule.A.Y, capsule.B.Y) + pad);
}

// The bounds stay unset, since Accepts answers for a box before it reads them.
Query::Query(const SimWorld& world, const Obb& box) noexcept
    : _world(&world), _box(box), _boxed(true) {}

bool Query::Accepts(Vec2 position, SimScalar radius) const {
  if (_boxed) {
    Vec2 push;
    return Geometry::CircleOverlapsObb(position, radius, _box, push);
  }
  if (position.X < _low.X - radius || position.X > _high.X + radius ||
      position.Y < _low.Y - radius || position.Y > _high.Y + radius)
    return false;
  Vec2 contact;
  return Geometry::Overlaps(Capsule::Circle(position, radius), _capsule, contact);
}

// One running index covers both lists: with 3 enemies, index 3 is barrel 0 and index 4 is barrel
// 1.
bool Query::Enumerator::MoveNext() {
  const SimWorld& world = *_query._world;
  ++_index;
  while (_index < static_cast<std::ptrdiff_t>(world.Enemies.size())) {
    EnemyState& enemy = *world.Enemies[static_cast<std::size_t>(_index)];
    if (enemy.Targetable() && _query.Accepts(enemy.Position, enemy.Radius)) {
      _current = Target{&enemy, -1, enemy.Id, enemy.Position, enemy.Radius};
      return true;
    }
    ++_index;
  }
  while (_index < static_cast<std::ptrdiff_t>(world.Enemies.size() + world.BarrelSpots.size())) {
    const int index = static_cast<int>(_index - static_cast<std::ptrdiff_t>(world.Enemies.size()));
    const BarrelSpot& spot = world.BarrelSpots[static_cast<std::size_t>(index)];
    if (spot.Health > SimScalar::Zero && _query.Accepts(spot.Position, Demolition::BarrelRadius)) {
      _current = Target{nullptr, index, Demolition::BarrelTarget(index), spot.Position,
                        Demolition::BarrelRadius};
      return true;
    }
    ++_index;
  }
  _current = Target{};
  return false;
}

Query In(const SimWorld& world, const Capsule& shape) { return Query(world, shape); }
Query In(const SimWorld& world, const Obb& shape) noexcept { return Query(world, shape); }
Query Within(const SimWorld& world, Vec2 centre, SimScalar radius) {
  return Query(world, Capsule::Circle(centre, radius));
}

}  // namespace sim::DamageTargets
