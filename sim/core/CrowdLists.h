#pragma once
// The enemy tick's crowd: every enemy's target, pace and walk wish as the
// gather records them, the sums in which pairs of nearby enemies push, space
// and block each other, and the pair grid that finds those pairs. Kept by the
// world so that a crowded tick allocates nothing; the enemy gather writes or
// clears every entry it reads each tick, so nothing kept here from an
// earlier tick, or from before a restore, reaches a result.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/CollisionBody.h"
#include "sim/core/records/EnemyTarget.h"

namespace sim {

struct CrowdLists {
  // The busiest room's crowd is about a hundred bodies; a larger one grows
  // the lists once.
  static constexpr std::int32_t kRoomCrowd = 128;
  // The most cells the pair grid is built with; a larger one falls back to the plain pair loop.
  static constexpr std::int64_t kMostCells = 4096;

  // Sized for the busiest room and for every cell the grid may have.
  CrowdLists();

  // How many enemies the per-enemy lists hold.
  std::int32_t Capacity = 0;

  // Per-enemy lists, indexed like the enemy list at the start of the gather.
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

  // The pair grid of the last build: each member's cell, the members cell
  // by cell and where each cell's run starts, and a bit per enemy for the
  // candidates gathered round one member.
  std::vector<std::int32_t> CellOf;
  std::vector<std::int32_t> CellItems;
  std::vector<std::int32_t> CellStart;
  std::vector<std::uint64_t> Bits;
  std::int32_t Cols = 0;
  std::int32_t Rows = 0;
  // The members the last build marked, ascending, and each member's circle
  // by enemy index: the pair tests read these instead of the enemies.
  std::vector<std::int32_t> Members;
  std::vector<CollisionBody> Spots;
  std::int32_t MemberCount = 0;
  // The sweep over x without the grid: the members in x order, and for each
  // the members within the widest pair reach, as bits of member positions.
  std::array<std::uint64_t, 64> Near{};
  std::array<std::int64_t, 64> SortedX{};
  std::array<std::int32_t, 64> Sorted{};

  // Sizes every per-enemy list for count enemies, each entry cleared.
  void Size(std::int32_t count);
};

}  // namespace sim
