#pragma once
// How run members are paid: a cleared room pays every member the same gold
// and experience, experience raises levels that pay cards or skill points,
// and a kill charges the living members' ultimates. Kills pay no experience
// and no gold.
#include <cstdint>

namespace sim {

class RunPlayer;
class RunState;
class SimWorld;
struct EnemyState;
struct PlayerState;

namespace RoomRewards {

// Pays the cleared current room; nothing without members.
void Grant(SimWorld& world, RunState& run);

}  // namespace RoomRewards

namespace RunRewards {

// Adds experience, resolves the level-ups and deals a hand when cards are owed.
void GiveXp(SimWorld& world, RunPlayer& member, std::int32_t xp);
// Counts the kill in the run's statistics, charges the living members'
// ultimates and feeds the momentum streak. Nothing without a run.
void EnemyDied(SimWorld& world, const EnemyState& enemy);
// Lowers the avatar's ultimate cooldown, never below 0, while the member
// holds an ultimate that is cooling down and not active.
void Charge(SimWorld& world, PlayerState& player, const RunPlayer& member, std::int32_t charge);
// The member who landed the last hit, else the first member; 0 without members.
std::int32_t Killer(const RunState& run, const EnemyState& enemy) noexcept;

}  // namespace RunRewards

}  // namespace sim
