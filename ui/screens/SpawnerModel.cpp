/*
 * Turns the practice spawner's choices into display text and keeps a floor number within its
 * bounds; no state is held here.
 */
#include "ui/screens/SpawnerModel.h"

#include <cmath>
#include <cstdio>

#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimScalarFloat.h"

namespace ui::SpawnerModel {

std::string Name(sim::EnemyKind kind) { return std::string(sim::NameOf(kind)); }

std::string ModifierName(sim::EnemyModifier modifier) {
  return modifier == sim::EnemyModifier::None ? std::string("None")
                                              : std::string(sim::NameOf(modifier));
}

std::string AliveText(int alive) { return std::to_string(alive) + " alive"; }

int ClampFloor(int floor) { return sim::SimMath::Clamp(floor, MinFloor, MaxFloor); }

// The multiplier is rounded to whole hundredths and split by integer division: 1.27 becomes 127,
// then 1 and 27. The two-digit padding keeps 1.05 from reading as 1.5. The floor is used as
// passed, without clamping.
std::string FloorText(int floor) {
  const float multiplier = sim::ToSingle(sim::RunState::FloorMultiplier(floor));
  // Two decimals by hand, so no locale can change the point.
  const auto hundredths =
      static_cast<long long>(std::llround(static_cast<double>(multiplier) * 100.0));
  char digits[32];
  std::snprintf(digits, sizeof digits, "%lld.%02lld", hundredths / 100, hundredths % 100);
  return "Floor " + std::to_string(floor) + "  \u00D7" + digits;
}

}  // namespace ui::SpawnerModel
