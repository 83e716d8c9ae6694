#pragma once
// What a kill pays in a run: the statistics, the living members' ultimate
// charge and the momentum streak. Room clears and levels are in
// sim/runs/RunRewards.h.
#include <cstdint>

namespace sim {

class RunPlayer;
class RunState;
class SimWorld;
struct EnemyState;
struct PlayerState;

namespace KillRewards {

// Counts the kill in the run's statistics, charges the living members'
// ultimates and feeds the momentum streak. Nothing without a run.
void EnemyDied(SimWorld& world, const EnemyState& enemy);
// Lowers the avatar's ultimate cooldown, never below 0, while the member
// holds an ultimate that is cooling down and not active.
void Charge(SimWorld& world, PlayerState& player, const RunPlayer& member, std::int32_t charge);
// The member who landed the last hit, else the first member; 0 without members.
std::int32_t Killer(const RunState& run, const EnemyState& enemy) noexcept;

}  // namespace KillRewards

}  // namespace sim
