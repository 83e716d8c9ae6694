#pragma once
// The per-tick scratch in which the enemy gather records every enemy's
// target, pace and walk wish, and in which pairs of nearby enemies push,
// space and block each other. One record per thread, reset every tick.
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/CollisionBody.h"
#include "sim/enemies/EnemyTarget.h"

namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace sim::EnemySystem {

class Crowd {
 public:
  // The most cells the pair grid is built with; a larger one falls back to the plain pair loop.
  static constexpr std::int64_t kMostCells = 4096;

  // The pair grid's cell starts hold every cell the grid may have from the start.
  Crowd() { _cellStart.reserve(kMostCells + 1); }

  // Per-enemy arrays, indexed like the enemy list at the start of the gather.
  std::vector<EnemyTarget> Target;
  std::vector<SimScalar> Pace;
  std::vector<std::uint8_t> Carried;
  std::vector<Vec2> Walk;
  std::vector<std::uint8_t> Retreat;
  std::vector<std::uint8_t> Body;
  std::vector<Vec2> Separation;
  std::vector<Vec2> Space;
  std::vector<Vec2> FiringSpace;
  std::vector<SimScalar> StopShare;
  std::vector<SimScalar> BlockStrength;
  // A vector from the enemy to its target with its Vec2::Length, kept for
  // later normalisations of the same vector; never cleared, since the pair
  // stays true whatever tick wrote it.
  std::vector<Vec2> Apart;
  std::vector<SimScalar> ApartLength;
  std::vector<std::uint8_t> PairMember;
  std::vector<std::int32_t> Candidates;
  // A Mender's: 1 when the gather took its target from the allies, so the
  // target is an enemy in the list.
  std::vector<std::uint8_t> Ally;

  int Capacity() const noexcept { return _capacity; }
  // The members the last grid build marked, ascending, and each member's
  // circle by enemy index: the pair tests read these instead of the enemies.
  std::span<const std::int32_t> Members() const noexcept {
    return {_members.data(), static_cast<std::size_t>(_memberCount)};
  }
  const CollisionBody& Spot(std::int32_t k) const noexcept {
    return _spots[static_cast<std::size_t>(k)];
  }

  // Clears the first count entries of the pair sums (Separation, Space,
  // FiringSpace, BlockStrength), or reallocates everything cleared at
  // max(count, 16) when the arrays are too short. The gather writes the
  // other per-enemy arrays' first count entries itself.
  void Reset(int count);
  // Marks the pair members and sorts them into a uniform grid; false when
  // the caller must test all pairs.
  bool TryBuildPairGrid(const SimWorld& world, int count);
  // The members after i in the 3 x 3 cells around i's cell, ascending.
  int GatherLater(int i);
  // Without the grid: sorts the members by x and keeps, for each, the
  // members within the widest pair reach on x; false when there are more
  // members than a word holds or their span on x leaves the range.
  bool SweepByX();
  // The members after member m within that reach, as bits of member
  // positions, so ascending bits are ascending enemy indices.
  std::uint64_t LaterNear(std::size_t m) const noexcept { return _near[m] & ((~0ull << m) << 1); }
  static std::int32_t TrailingZeros(std::uint64_t word) noexcept { return std::countr_zero(word); }

 private:
  std::int32_t _capacity = 0;
  std::vector<std::int32_t> _cellOf;
  std::vector<std::int32_t> _cellItems;
  std::vector<std::int32_t> _cellStart;
  std::vector<std::uint64_t> _bits;
  std::vector<std::int32_t> _members;
  std::vector<CollisionBody> _spots;
  std::array<std::uint64_t, 64> _near{};
  std::array<std::int64_t, 64> _sortedX{};
  std::array<std::int32_t, 64> _sorted{};
  std::int32_t _memberCount = 0;
  std::int32_t _cols = 0;
  std::int32_t _rows = 0;
};

// This thread's record, made on first use.
Crowd& ThreadCrowd();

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
