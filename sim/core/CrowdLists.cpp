/*
 * Sizes the crowd's lists at construction, and again on request, overwriting each per-enemy entry
 * with its cleared value.
 */
#include "sim/core/CrowdLists.h"

namespace sim {

CrowdLists::CrowdLists() {
  // Only capacity is set aside here; the list stays empty, and Size leaves it alone.
  CellStart.reserve(static_cast<std::size_t>(kMostCells + 1));
  Size(kRoomCrowd);
}

void CrowdLists::Size(std::int32_t count) {
  Capacity = count;
  const auto n = static_cast<std::size_t>(count);
  Target.assign(n, EnemyTarget::None);
  Pace.assign(n, SimScalar::Zero);
  Carried.assign(n, 0);
  Walk.assign(n, Vec2::Zero);
  Retreat.assign(n, 0);
  Body.assign(n, 0);
  Separation.assign(n, Vec2::Zero);
  Space.assign(n, Vec2::Zero);
  FiringSpace.assign(n, Vec2::Zero);
  StopShare.assign(n, SimScalar::Zero);
  BlockStrength.assign(n, SimScalar::Zero);
  Apart.assign(n, Vec2::Zero);
  ApartLength.assign(n, SimScalar::Zero);
  PairMember.assign(n, 0);
  Candidates.assign(n, 0);
  Ally.assign(n, 0);
  CellOf.assign(n, 0);
  CellItems.assign(n, 0);
  // One bit per enemy, rounded up to whole 64-bit words: 128 enemies take 2 words, 129 take 3.
  Bits.assign((n + 63) / 64, 0);
  Members.assign(n, 0);
  Spots.assign(n, CollisionBody());
}

}  // namespace sim
