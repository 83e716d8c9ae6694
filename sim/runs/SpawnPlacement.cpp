#include "sim/runs/SpawnPlacement.h"

#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::SpawnPlacement {

Vec2 HubSeat(Vec2 spawn, int index, int count) {
  const SimScalar offset = SimScalar(2 * index - count + 1) * HubSeatSpacing / SimScalar(2);
  return spawn + Vec2(offset, SimScalar::Zero);
}

Vec2 ClearOfPlayers(Vec2 position, const SimWorld& world) {
  const SimScalar touching = Tuning::PlayerRadius * SimScalar(2);
  for (const auto& player : world.Players) {
    if (!player->Alive()) continue;
    const Vec2 away = position - player->Position;
    const SimScalar length = away.Length();
    const SimScalar overlap = touching - length;
    if (overlap <= SimScalar::Zero) continue;
    const Vec2 direction =
        length <= DirectionEpsilon ? Vec2(SimScalar::One, SimScalar::Zero) : away / length;
    position = position + direction * overlap;
  }
  return position;
}

}  // namespace sim::SpawnPlacement
