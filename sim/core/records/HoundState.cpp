/*
 * Puts the Hound's record back to its starting values, either the trail alone or everything.
 */
#include "sim/core/records/HoundState.h"

namespace sim {

void HoundState::ClearTrail() {
  TrailGraceTick = 0;
  TrailLiveTick = 0;
  TrailEndTick = 0;
  // Starts and ends pair up by index, so they are emptied together.
  TrailStarts.clear();
  TrailEnds.clear();
  TrailHit.clear();
  ImpactHit.clear();
}

void HoundState::Clear() {
  Origin = Vec2::Zero;
  MoveFrom = Vec2::Zero;
  MoveTo = Vec2::Zero;
  SquallWaves = 0;
  Tomes = 0;
  LinksSinceReposition = 0;
  EffectIndex = 0;
  ClearTrail();
  Orbs.clear();
  Books.clear();
  RackReturnTick.fill(0);
}

}  // namespace sim
