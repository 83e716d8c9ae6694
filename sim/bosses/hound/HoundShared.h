#pragma once
// Small helpers shared by the Library Hound's attack files.
#include <algorithm>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimScalar.h"
#include "sim/core/records/BossState.h"

namespace sim::HoundShared {

// Shorter moves than this count as none.
inline constexpr SimScalar NoMove = SimScalar::FromRaw(42949);
// A squared length above this has a direction.
inline constexpr SimScalar HasDirection = SimScalar::FromRaw(42949);
inline constexpr SimScalar SpotSlack = SimScalar::FromRaw(0x199999A0);  // 0.1

inline bool Contains(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

inline SimScalar FloorMultiplier(const BossState& s) {
  return RunState::BossFloorMultiplier(s.Floor);
}

}  // namespace sim::HoundShared

namespace sim {
class SimWorld;
}

namespace sim::HoundShared {

// The page storm's part of laying out its attack: the books and their marks.
void PlaceBooks(const SimWorld& w, BossState& s);

}  // namespace sim::HoundShared
