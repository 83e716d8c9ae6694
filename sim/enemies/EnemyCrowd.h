#pragma once
// How pairs of nearby enemies push, space and block each other, in the
// crowd lists the world keeps (the enemy gather fills them every tick).
#include <bit>
#include <cstdint>

#include "sim/core/CrowdLists.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace sim::EnemySystem {

using Crowd = CrowdLists;

// Clears the first count entries of the pair sums (Separation, Space,
// FiringSpace, BlockStrength), or, when the lists are too short, grows them
// to at least twice their size with every entry cleared. The gather writes
// the other per-enemy lists' first count entries itself.
void ResetCrowd(Crowd& crowd, int count);
// Marks the pair members and sorts them into a uniform grid; false when
// the caller must test all pairs.
bool TryBuildPairGrid(Crowd& crowd, const SimWorld& world, int count);
inline std::int32_t TrailingZeros(std::uint64_t word) noexcept { return std::countr_zero(word); }

// Every pair of members in reach, i < j ascending, through PairInteract.
void InteractPairs(SimWorld& world, Crowd& crowd, int count);
// One pair, i < j, a and b the enemies at those indices.
void PairInteract(SimWorld& world, Crowd& crowd, int i, int j, const EnemyState& a,
                  const EnemyState& b);
// Whether b blocks a's walk; keeps the strongest block a meets.
void Blocks(Crowd& crowd, int ai, int bi, const EnemyState& a, const EnemyState& b, SimScalar gap);
SimScalar SpaceWeight(const EnemyState& enemy);
bool FiringPosition(const EnemyState& enemy);
SimScalar Gap(const EnemyState& enemy, const EnemyTarget& target);
// One draw from the world's generator.
Vec2 RandomDirection(SimWorld& world);
Vec2 Spaced(Vec2 direction, Vec2 space);

}  // namespace sim::EnemySystem
