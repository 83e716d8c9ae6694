#include "presentation/bosses/staging/WardenLook.h"

#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningBossStaging.h"

namespace presentation::WardenLook {

float EmergeSeconds() noexcept {
  static const float seconds = sim::ToSingle(sim::Tuning::BossEmergeSeconds);
  return seconds;
}

}  // namespace presentation::WardenLook
