#pragma once
// What blocks a bot's forecast walker: the enemy bodies and the room's live
// solids, read once per decision and shared by every forecast of it. The
// arrays only grow, so a steady fight refreshes without allocating.
#include <span>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/records/CollisionBody.h"

namespace sim {

class SimWorld;
struct PlayerState;

class BotForecastGeometry {
 public:
  std::vector<CollisionBody> Bodies;  // every walking blocker
  int Count = 0;                      // valid entries of Bodies
  // A copy of the live solids: the collision layer lends them from a
  // per-thread cache that its next call may overwrite.
  std::vector<Obb> Walls;

  void Refresh(const SimWorld& world);
  // The bodies that block this player's walking and their count; a player
  // who walks through enemies meets the obstacles only.
  std::span<const CollisionBody> ForWalking(const SimWorld& world, const PlayerState& player,
                                            int& count);

 private:
  std::vector<CollisionBody> _obstacles;
  int _obstacleCount = -1;  // -1: not filled since the last refresh
};

}  // namespace sim
