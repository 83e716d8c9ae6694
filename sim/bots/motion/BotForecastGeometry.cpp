/*
 * Keeps the enemy bodies and walls that movement forecasts run against, together with walks and
 * chases already worked out, in buffers reused between refreshes. Refresh comes first: it grows
 * the buffers, refills bodies and walls, and drops the kept walks. ForWalking then picks the body
 * list that suits a player, and FindWalk and KeepWalk let a repeated question reuse its answer.
 */
#include "sim/bots/motion/BotForecastGeometry.h"

#include <algorithm>

#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim {

void BotForecastGeometry::Keep(const SimWorld& world) {
  // As much as the world keeps room for: a wave's spawns find them grown.
  const std::size_t crowd = world.Enemies.capacity();
  // Bodies are resized, not just reserved, because the fill writes into existing elements.
  // Capacity is at least the enemy count, so each enemy has a place.
  if (Bodies.size() < crowd) Bodies.resize(crowd);
  if (_obstacles.size() < crowd) _obstacles.resize(crowd);
  if (Near.size() < crowd) Near.resize(crowd);
  // A room's barrels, each solid until it blows, or a boss's solids (the
  // Hound's four shelf stacks, the Lich's two rime walls a seat), and the
  // service box of a cleared room.
  constexpr auto bossSolids =
      static_cast<std::size_t>(std::max(HoundState::RackCount, 2 * Tuning::MaxPlayers));
  const std::size_t walls = std::max(world.BarrelSpots.size(), bossSolids) + 1;
  if (Walls.capacity() < walls) Walls.reserve(walls);
}

void BotForecastGeometry::Refresh(const SimWorld& world) {
  Keep(world);
  Count = PlayerSystem::FillEnemyBodies(world, Bodies, false);
  // -1 marks the second list as not yet filled; 0 would be a valid result.
  _obstacleCount = -1;
  ForgetWalks();
  const std::span<const Obb> live = RoomSolids::Live(world, RoomSolids::Empty);
  Walls.assign(live.begin(), live.end());
}

// The returned span covers the whole buffer, but only the first count entries are current.
std::span<const CollisionBody> BotForecastGeometry::ForWalking(const SimWorld& world,
                                                               const PlayerState& player,
                                                               int& count) {
  if (!PlayerSystem::HasFreePathing(world, player.Id)) {
    count = Count;
    return Bodies;
  }
  // Filled on first demand, then shared by the players with free pathing until the next Refresh.
  if (_obstacleCount < 0) {
    if (_obstacles.size() < static_cast<std::size_t>(Count))
      _obstacles.resize(static_cast<std::size_t>(Count));
    _obstacleCount = PlayerSystem::FillEnemyBodies(world, _obstacles, true);
  }
  count = _obstacleCount;
  return _obstacles;
}

bool BotForecastGeometry::KeptWalk::SameQuestion(const KeptWalk& other) const noexcept {
  if (World != other.World || Player != other.Player || WorldTick != other.WorldTick ||
      Origin != other.Origin || Move != other.Move || Speed != other.Speed || Tick != other.Tick ||
      Length != other.Length || Paced != other.Paced)
    return false;
  // Speeds matter only for a paced walk. Lengths already match here, so a length of 3 compares
  // entries 0 to 2 and ignores leftovers beyond them.
  if (!Paced) return true;
  for (int i = 0; i < Length; ++i)
    if (Speeds[static_cast<std::size_t>(i)] != other.Speeds[static_cast<std::size_t>(i)])
      return false;
  return true;
}

const BotForecastGeometry::KeptWalk* BotForecastGeometry::FindWalk(
    const KeptWalk& question) const noexcept {
  for (int i = 0; i < _walkCount; ++i) {
    const KeptWalk& kept = _walks[static_cast<std::size_t>(i)];
    // The pointer leads into _walks, where a later KeepWalk may move the elements, so don't hold
    // it across that call.
    if (kept.SameQuestion(question)) return &kept;
  }
  return nullptr;
}

BotTornadoPull::OtherChase* BotForecastGeometry::ChaseFor(const SimWorld& world,
                                                          const PlayerState& player) noexcept {
  for (int i = 0; i < _chaseCount; ++i) {
    BotTornadoPull::OtherChase& chase = _chases[static_cast<std::size_t>(i)];
    if (chase.World == &world && chase.Player == &player && chase.WorldTick == world.Tick)
      return &chase;
  }
  // Null means the table is full, and the caller has to manage without a kept chase.
  if (_chaseCount >= KeptChases) return nullptr;
  BotTornadoPull::OtherChase& chase = _chases[static_cast<std::size_t>(_chaseCount++)];
  chase.World = &world;
  chase.Player = &player;
  chase.WorldTick = world.Tick;
  // A reused slot still holds an earlier chase, so both counters restart at zero.
  chase.Placed = 0;
  chase.Measured = 0;
  return &chase;
}

void BotForecastGeometry::KeepWalk(const KeptWalk& walk) {
  if (_walkCount >= KeptWalks) return;
  // _walkCount, not the vector's size, says how many walks are valid. Old elements are overwritten
  // before new ones are added, and a walk beyond the limit is dropped.
  if (_walks.size() <= static_cast<std::size_t>(_walkCount))
    _walks.push_back(walk);
  else
    _walks[static_cast<std::size_t>(_walkCount)] = walk;
  ++_walkCount;
}

}  // namespace sim
