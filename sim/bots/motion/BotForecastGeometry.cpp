#include "sim/bots/motion/BotForecastGeometry.h"

#include <algorithm>

#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace sim {

void BotForecastGeometry::Refresh(const SimWorld& world) {
  const std::size_t enemies = world.Enemies.size();
  if (Bodies.size() < enemies)
    Bodies.resize(std::max(enemies, std::max<std::size_t>(8, 2 * Bodies.size())));
  Count = PlayerSystem::FillEnemyBodies(world, Bodies, false);
  _obstacleCount = -1;
  const std::span<const Obb> live = RoomSolids::Live(world, RoomSolids::Empty);
  Walls.assign(live.begin(), live.end());
}

std::span<const CollisionBody> BotForecastGeometry::ForWalking(const SimWorld& world,
                                                               const PlayerState& player,
                                                               int& count) {
  if (!PlayerSystem::HasFreePathing(world, player.Id)) {
    count = Count;
    return Bodies;
  }
  if (_obstacleCount < 0) {
    if (_obstacles.size() < static_cast<std::size_t>(Count))
      _obstacles.resize(static_cast<std::size_t>(Count));
    _obstacleCount = PlayerSystem::FillEnemyBodies(world, _obstacles, true);
  }
  count = _obstacleCount;
  return _obstacles;
}

}  // namespace sim
