#pragma once
// Getting a fallen run member up, and whether the run is the practice room:
// the parts of RunSystem the revive rules call. The run's flow is in
// sim/runs/RunSystem.h.
namespace sim {

class RunState;
class SimWorld;
struct PlayerState;

namespace Revival {

// reviverId 0 when no player revived it.
void Revive(SimWorld& world, PlayerState& player, int reviverId);

// The run is the practice room.
bool InPractice(const RunState& run) noexcept;

}  // namespace Revival

}  // namespace sim
