/*
 * Gathers the bodies and solids that enemies collide with and keeps a winding-up attack attached
 * to an enemy that gets moved. MoveWindUp shifts the attack's origin to the enemy, and for a
 * charge the end point is then swept again against the room and its solids. FillBodies writes into
 * one of two buffers owned by the world, so its result lasts only until that buffer is filled
 * again.
 */
#include "sim/combat/EnemyBodies.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "sim/combat/Collision.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EnemyBodies {

namespace {

Vec2 SweepStop(const SimWorld& world, const EnemyState& e, Vec2 from, Vec2 to) {
  Vec2 stop;
  Collision::SweepHitsWall(*world.Room(), from, to, e.Radius, stop, false,
                           detail::EnemySolids(world));
  return stop;
}

}  // namespace

void MoveWindUp(SimWorld& world, EnemyState& e) {
  // Equal origin and position mean the body has not moved, so the sweep is skipped.
  if (!e.WindingUp() || e.AttackOrigin == e.Position) return;
  e.AttackOrigin = e.Position;
  if (e.Attack == AttackKind::Charge) UpdateChargeEndpoint(world, e);
}

// The direction stays as it was chosen; only the end point is found again, by sweeping the enemy's
// own radius up to ChargeLength from AttackOrigin. AttackOrigin must therefore be current before
// the call.
void UpdateChargeEndpoint(SimWorld& world, EnemyState& e) {
  e.AttackPoint = SweepStop(world, e, e.AttackOrigin,
                            e.AttackOrigin + e.AttackDirection * Tuning::ChargeLength);
}

std::span<const CollisionBody> FillBodies(SimWorld& world, int& count, bool scratch,
                                          bool skipShoved, bool stepScratch) {
  static_cast<void>(scratch);
  // An upper bound: every player counts here, even those skipped below, so the writes cannot run
  // past the array.
  int size = static_cast<int>(world.Players.size());
  for (const auto& enemy : world.Enemies)
    if (enemy->Alive() && EnemyKinds::IsObstacle(enemy->Kind)) ++size;
  std::vector<CollisionBody>& array = stepScratch ? world.StepBodyScratch : world.BodyScratch;
  if (static_cast<int>(array.size()) < size)
    array.resize(static_cast<std::size_t>(std::max(4, size)));
  count = 0;
  for (const auto& p : world.Players) {
    if (!p->Alive() || world.Tick < p->DashEndTick || PlayerSystem::HasFreePathing(world, p->Id))
      continue;
    if (skipShoved && p->PushVelocity != Vec2::Zero) continue;
    array[static_cast<std::size_t>(count++)] = CollisionBody(p->Position, Tuning::PlayerRadius);
  }
  for (const auto& enemy : world.Enemies) {
    if (enemy->Alive() && EnemyKinds::IsObstacle(enemy->Kind))
      array[static_cast<std::size_t>(count++)] = CollisionBody(enemy->Position, enemy->Radius);
  }
  // The span covers the whole buffer, which may be longer than this call's result. Only the first
  // count entries are current; read no further.
  return array;
}

namespace detail {

// The shelves of a Library fight come from the world itself.
std::span<const Obb> EnemySolids(const SimWorld& world) {
  return RoomSolids::EnemySolids(world, RoomSolids::Empty);
}

}  // namespace detail

}  // namespace sim::EnemyBodies
