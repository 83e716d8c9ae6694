#pragma once
// The few key points of the current room that the run state keeps: where the
// party enters, where enemies spawn, the exit doors, the service and reward
// points. Immutable and shared; the lists are the object's own copies.
#include <span>
#include <vector>

#include "sim/core/Vec2.h"
#include "sim/core/space/DoorSlots.h"

namespace sim {

class RoomPoints {
 public:
  RoomPoints(Vec2 playerSpawn, std::span<const Vec2> enemySpawns, std::span<const DoorSlot> doors,
             Vec2 servicePoint, Vec2 rewardPoint)
      : PlayerSpawn(playerSpawn),
        EnemySpawns(enemySpawns.begin(), enemySpawns.end()),
        Doors(doors.begin(), doors.end()),
        ServicePoint(servicePoint),
        RewardPoint(rewardPoint) {}

  // A sandbox room: one plain north door at exitPoint facing south, with the
  // service and reward points at the player spawn.
  RoomPoints(Vec2 playerSpawn, std::span<const Vec2> enemySpawns, Vec2 exitPoint)
      : PlayerSpawn(playerSpawn),
        EnemySpawns(enemySpawns.begin(), enemySpawns.end()),
        Doors{DoorSlot(exitPoint, Vec2(SimScalar::Zero, -SimScalar::One), WallSide::North, false,
                       false)},
        ServicePoint(playerSpawn),
        RewardPoint(playerSpawn) {}

  const Vec2 PlayerSpawn;
  const std::vector<Vec2> EnemySpawns;
  const std::vector<DoorSlot> Doors;
  const Vec2 ServicePoint;
  const Vec2 RewardPoint;
};

}  // namespace sim
