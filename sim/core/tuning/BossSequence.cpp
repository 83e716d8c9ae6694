/*
 * Turns each stage of a boss's opening into ticks from the tuning constants.
 */
#include "sim/core/tuning/BossSequence.h"

#include "sim/core/ScalarErrors.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BossSequence {

int OpeningTicks(AiStage stage) {
  switch (stage) {
    case AiStage::RiftOpening:
      // The gate wait belongs to this stage: 0.5 + 1 = 1.5 seconds, summed first so that the
      // conversion to ticks happens once.
      return Tuning::Ticks(Tuning::BossGateSeconds + Tuning::BossRiftOpenSeconds);
    case AiStage::Emerging:
      return Tuning::Ticks(Tuning::BossEmergeSeconds);
    case AiStage::RiftClosing:
      return Tuning::Ticks(Tuning::BossRiftCloseSeconds);
    case AiStage::Intro:
      return Tuning::Ticks(Tuning::BossIntroSeconds);
    default:
      break;
  }
  detail::ThrowArgumentOutOfRange("stage", "not a stage of the boss opening");
}

}  // namespace sim::BossSequence
