/*
 * Resets separate parts of the Lich's record: chain, tornado or attack.
 */
#include "sim/core/records/LichState.h"

#include <utility>

namespace sim {

void LichState::ClearChain() {
  ChainId = 0;
  ChainTargetId = 0;
  ChainLastId = 0;
  ChainPauseEndTick = 0;
  ChainAt = Vec2::Zero;
}

void LichState::ClearTornado() {
  TornadoId = 0;
  TornadoNextHitTick = 0;
  TornadoEndTick = 0;
  TornadoSide = 0;
  TornadoAt = Vec2::Zero;
  TornadoLastHit = Vec2::Zero;
}

void LichState::ClearAttack(std::vector<std::vector<Vec2>>& kept) {
  KeepPaths(kept);
  // Has to come first, since ClearAttack destroys the paths with their point lists.
  ClearAttack();
}

void LichState::KeepPaths(std::vector<std::vector<Vec2>>& kept) {
  for (TracePath& path : Paths) {
    // Clearing keeps the capacity, which the move then hands to `kept`.
    path.Points.clear();
    kept.push_back(std::move(path.Points));
  }
  Paths.clear();
}

void LichState::ClearAttack() {
  SpinSign = 0;
  LinesFired = 0;
  SpinStart = Vec2::Zero;
  Paths.clear();
  Walls.clear();
  // Here -1 is the starting value, not 0.
  WebPick.fill(-1);
}

}  // namespace sim
