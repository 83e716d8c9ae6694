/*
 * Finds enemies near a point or touching a shape, for the hit code to act on. The searches walk
 * the world's enemies in list order and skip those that are not targetable. Cheap bounds reject
 * most far enemies before exact geometry runs, and enemy radii are counted, so reach is measured
 * to an enemy's edge.
 */
#include "sim/combat/HitSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"

namespace sim::HitSystem {

// Each criterion can only reject, so an enemy must pass all that are set. The excluded enemy is
// matched by address, not by id.
bool GapFilter::Accepts(const EnemyState& enemy) const {
  if (&enemy == Exclude) return false;
  if (Unwarded && enemy.Ward > SimScalar::Zero) return false;
  if (NoObstacles && EnemyKinds::IsObstacle(enemy.Kind)) return false;
  if (NotHitBy != nullptr && NotHitBy->HitEnemies.Contains(enemy.Id)) return false;
  return true;
}

void Within(const SimWorld& world, Vec2 centre, SimScalar radius,
            std::vector<EnemyState*>& enemies) {
  enemies.clear();
  for (const auto& entry : world.Enemies)
    if (entry->Targetable() && TouchesRadius(*entry, centre, radius))
      enemies.push_back(entry.get());
}

void Overlapping(const SimWorld& world, const Capsule& shape, std::vector<EnemyState*>& enemies) {
  enemies.clear();
  for (const auto& entry : world.Enemies) {
    EnemyState& enemy = *entry;
    if (!enemy.Targetable() || CannotOverlap(enemy, shape)) continue;
    Vec2 contact;
    if (Geometry::Overlaps(Capsule::Circle(enemy.Position, enemy.Radius), shape, contact))
      enemies.push_back(&enemy);
  }
}

// Compares squares to avoid a root. Exact touching counts: radius 3 and enemy radius 1 accept a
// distance of 4.
bool TouchesRadius(const EnemyState& enemy, Vec2 centre, SimScalar radius) {
  const SimScalar reach = radius + enemy.Radius;
  return (enemy.Position - centre).LengthSquared() <= reach * reach;
}

// True rules an overlap out, while false only means the exact test must decide. The pad loosens
// the bounds so that borderline contacts reach that test.
bool CannotOverlap(const EnemyState& enemy, const Capsule& shape) {
  const SimScalar pad = shape.Radius + enemy.Radius + BoundPad;
  const Vec2 p = enemy.Position;
  return p.X < SimMath::Min(shape.A.X, shape.B.X) - pad ||
         p.X > SimMath::Max(shape.A.X, shape.B.X) + pad ||
         p.Y < SimMath::Min(shape.A.Y, shape.B.Y) - pad ||
         p.Y > SimMath::Max(shape.A.Y, shape.B.Y) + pad;
}

// Negative when the circles overlap. Distance 5 with radii 1 and 1 gives 3.
SimScalar Gap(Vec2 from, SimScalar fromRadius, const EnemyState& enemy) {
  return Vec2::Distance(from, enemy.Position) - fromRadius - enemy.Radius;
}

bool InPaddedRadius(Vec2 offset, SimScalar reach, SimScalar& squared) {
  const SimScalar r = SimMath::Abs(reach) + BoundPad;
  squared = SimScalar::Zero;
  // Far offsets leave here before being squared, with squared still 0.
  if (offset.X < -r || offset.X > r || offset.Y < -r || offset.Y > r) return false;
  squared = offset.LengthSquared();
  return squared <= reach * reach;
}

bool TryGapInRadius(const EnemyState& enemy, Vec2 from, SimScalar fromRadius, SimScalar radius,
                    SimScalar& gap) {
  gap = SimScalar::Zero;
  const Vec2 offset = enemy.Position - from;
  SimScalar squared;
  if (!InPaddedRadius(offset, radius + enemy.Radius, squared)) return false;
  SimScalar distance;
  // On an axis the distance is read directly, without a root.
  if (offset.X == SimScalar::Zero)
    distance = SimMath::Abs(offset.Y);
  else if (offset.Y == SimScalar::Zero)
    distance = SimMath::Abs(offset.X);
  else
    distance = SimMath::Sqrt(squared);
  gap = distance - fromRadius - enemy.Radius;
  return true;
}

EnemyState* NearestOneByGap(const SimWorld& world, Vec2 from, SimScalar fromRadius, SimScalar reach,
                            const GapFilter& filter) {
  // Reach starts at the edge of the searcher's circle, so its radius is added for the centre-based
  // test.
  const SimScalar radius = fromRadius + reach;
  EnemyState* best = nullptr;
  SimScalar bestGap;
  for (const auto& entry : world.Enemies) {
    EnemyState& enemy = *entry;
    if (!enemy.Targetable() || !filter.Accepts(enemy)) continue;
    SimScalar gap;
    if (!TryGapInRadius(enemy, from, fromRadius, radius, gap)) continue;
    // Equal gaps go to the lower id, so the result does not depend on list order.
    if (best == nullptr || gap < bestGap || (gap == bestGap && enemy.Id < best->Id)) {
      best = &enemy;
      bestGap = gap;
    }
  }
  return best;
}

}  // namespace sim::HitSystem
