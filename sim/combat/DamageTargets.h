#pragma once
// Which damageable things a shape touches, yielded in the one fixed order that
// every area hit walks: targetable enemies in SimWorld::Enemies order, then
// live barrels in SimWorld::BarrelSpots order. A barrel's target id is the
// bitwise complement of its index, so both kinds share one id space in
// HitEnemies and CastGroupHits.
#include <cstddef>
#include <optional>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct EnemyState;

namespace DamageTargets {

struct Target {
  EnemyState* Enemy = nullptr;  // none for a barrel
  int _objectIndex = -1;        // the barrel's index; -1 for an enemy
  int Id = 0;
  Vec2 Position{};
  SimScalar Radius{};

  // True when the target is a barrel, which takes the damage; an enemy is
  // left to the caller's hit and gives false.
  bool DamageObject(SimWorld& world, SimScalar damage) const;
};

class Query {
 public:
  Query(const SimWorld& world, const Capsule& capsule);
  Query(const SimWorld& world, const Obb& box) noexcept;

  // Counts are read afresh at every step, so targets spawned by a hit during
  // the walk are still visited.
  class Enumerator;
  struct End {};
  class Iterator;

  Enumerator GetEnumerator() const noexcept;
  Iterator begin() const;
  End end() const noexcept { return {}; }

 private:
  bool Accepts(Vec2 position, SimScalar radius) const;

  const SimWorld* _world;
  Capsule _capsule{};
  Obb _box{};
  bool _boxed = false;
  Vec2 _low{};
  Vec2 _high{};
};

class Query::Enumerator {
 public:
  explicit Enumerator(const Query& query) noexcept : _query(query) {}
  bool MoveNext();
  const Target& Current() const noexcept { return _current; }

 private:
  Query _query;
  std::ptrdiff_t _index = -1;
  Target _current{};
};

class Query::Iterator {
 public:
  explicit Iterator(const Query& query) : _enumerator(query) { _more = _enumerator.MoveNext(); }
  const Target& operator*() const noexcept { return _enumerator.Current(); }
  Iterator& operator++() {
    _more = _enumerator.MoveNext();
    return *this;
  }
  friend bool operator==(const Iterator& it, End) noexcept { return !it._more; }

 private:
  Enumerator _enumerator;
  bool _more = false;
};

inline Query::Enumerator Query::GetEnumerator() const noexcept { return Enumerator(*this); }
inline Query::Iterator Query::begin() const { return Iterator(*this); }

Query In(const SimWorld& world, const Capsule& shape);
Query In(const SimWorld& world, const Obb& shape) noexcept;
Query Within(const SimWorld& world, Vec2 centre, SimScalar radius);
// The barrel a circle of radius moving from from to to hits first, if any.
std::optional<Target> ObjectAtImpact(const SimWorld& world, Vec2 from, Vec2 to, SimScalar radius);

}  // namespace DamageTargets

}  // namespace sim
