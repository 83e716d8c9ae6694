// Enemy bodies that block walking players, and the way out of them for a
// dash that ended inside one.
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "sim/combat/Collision.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/Geometry.h"
#include "sim/core/ScalarErrors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::PlayerSystem {

namespace {

// Roughly 0.0001 in squared length; a dash direction shorter than that counts as none.
constexpr SimScalar kNegligible = SimScalar::FromRaw(429496);
// A scan step that moves less than this (squared) is stuck against a wall.
constexpr SimScalar kStuck = SimScalar::FromRaw(4294);
constexpr SimScalar kScanStep = SimScalar::FromRaw(0x199999A0);  // 0.1
constexpr int kScanSteps = 80;

}  // namespace

// Dead enemies, enemies on the move and Tomes do not block. The obstaclesOnly test only narrows
// this set, so an obstacle list is never longer than the full one.
bool IsWalkingSolid(const EnemyState& enemy, bool obstaclesOnly) {
  return enemy.Alive() && !enemy.Moving() && enemy.Kind != EnemyKind::Tome &&
         (!obstaclesOnly || EnemyKinds::IsObstacle(enemy.Kind));
}

int FillEnemyBodies(const SimWorld& world, std::span<CollisionBody> bodies, bool obstaclesOnly) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
    const EnemyState& enemy = *world.Enemies[i];
    if (!IsWalkingSolid(enemy, obstaclesOnly)) continue;
    // Checked only when a body has to be written, so a span exactly as long as the number of solid
    // enemies is enough.
    if (written >= bodies.size()) [[unlikely]]
      detail::ThrowIndexOutOfRange();
    bodies[written++] = CollisionBody(enemy.Position, enemy.Radius);
  }
  return static_cast<int>(written);
}

std::vector<CollisionBody> EnemyBodies(const SimWorld& world, int& count) {
  // One slot per enemy means the fill cannot run out of room. Entries from count onward are only
  // padding, so callers must pass count along with the list.
  std::vector<CollisionBody> bodies(world.Enemies.size());
  count = FillEnemyBodies(world, bodies, false);
  return bodies;
}

bool CrossesAWall(Vec2 from, Vec2 to, SimScalar radius, std::span<const Obb> walls) {
  for (const Obb& wall : walls) {
    SimScalar t;
    if (Geometry::SegmentHitsObb(from, to, radius, wall, t)) return true;
  }
  return false;
}

bool ScanClear(const SimWorld& world, Vec2 start, Vec2 dir, std::span<const CollisionBody> bodies,
               int count, std::span<const Obb> walls, Vec2& clear) {
  const RoomShape& room = *world.Room();
  const SimScalar r = Tuning::PlayerRadius;
  // dir has to be a unit vector for the stride to be 0.1, which makes the reach at most 80 * 0.1 =
  // 8 units.
  const Vec2 stride = dir * kScanStep;
  Vec2 p = start;
  for (int i = 0; i < kScanSteps; ++i) {
    // Each stride goes through the wall collision, so the scan cannot find a free spot by jumping
    // a wall. The start point itself is never tested.
    const Vec2 q = Collision::MoveCircle(room, p, stride, r, walls);
    if ((q - p).LengthSquared() < kStuck) break;
    if (!Collision::Overlaps(q, r, bodies, count)) {
      clear = q;
      return true;
    }
    p = q;
  }
  clear = start;
  return false;
}

Vec2 DashRecoveryPoint(const SimWorld& world, const PlayerState& player, Vec2 start,
                       std::span<const CollisionBody> bodies, int count,
                       std::span<const Obb> walls) {
  const RoomShape& room = *world.Room();
  const SimScalar r = Tuning::PlayerRadius;
  if (!Collision::Overlaps(start, r, bodies, count)) return start;

  // The scan goes on the way the dash was heading, so a player who nearly made it through comes
  // out on the far side.
  const Vec2 dir = player.DashDirection.LengthSquared() > kNegligible
                       ? player.DashDirection.Normalized()
                       : player.Facing;
  Vec2 clear;
  if (ScanClear(world, start, dir, bodies, count, walls, clear)) return clear;

  const Vec2 pushed =
      Collision::PushOutOfBodiesAndWalls(room, start, r, bodies, count, -dir, walls);
  // Stays true unless the straight way to the pushed point is free of walls. It decides the last
  // resort below: the pushed point even though it still overlaps a body, or the start.
  bool blocked = true;
  if (!CrossesAWall(start, pushed, r, walls)) {
    Vec2 stop;
    if (!Collision::SweepHitsWall(room, start, pushed, r, stop, true, RoomSolids::Empty)) {
      if (!Collision::Overlaps(pushed, r, bodies, count)) return pushed;
      blocked = false;
    }
  }

  // dir turned a quarter counter-clockwise, so (1, 0) gives (0, 1). Forward has already failed,
  // which leaves back and the two sides.
  const Vec2 perp(-dir.Y, dir.X);
  for (const Vec2 along : {-dir, perp, -perp})
    if (ScanClear(world, start, along, bodies, count, walls, clear)) return clear;
  return blocked ? start : pushed;
}

Vec2 ClearOfEnemies(const SimWorld& world, const PlayerState& player,
                    std::span<const CollisionBody> bodies, int count, std::span<const Obb> walls) {
  return DashRecoveryPoint(world, player, player.Position, bodies, count, walls);
}

}  // namespace sim::PlayerSystem
