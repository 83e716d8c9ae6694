/*
 * Puts the stage clock of a boss's AI on one continuous opening timeline by adding the lengths of
 * the stages already passed, with -1 as the answer for no time.
 */
#include "presentation/kit/BossIntroClock.h"

#include "presentation/kit/ViewClocks.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::BossIntroClock {

namespace {

float TickSeconds() { return sim::ToSingle(sim::Tuning::TickSeconds); }

}  // namespace

float HoldSeconds() noexcept {
  // Summed on the first call and kept for later ones.
  static const float seconds = sim::ToSingle(sim::Tuning::BossEmergeSeconds) +
                               sim::ToSingle(sim::Tuning::BossRiftCloseSeconds) +
                               sim::ToSingle(sim::Tuning::BossIntroSeconds);
  return seconds;
}

float Since(const sim::AiState& ai, bool opening, float renderTick) {
  if (!opening) return -1.0f;
  float s = StateClock::Since(ai, renderTick);
  using sim::AiStage;
  using sim::BossSequence::OpeningTicks;
  switch (ai.State.Stage) {
    case AiStage::Emerging:
      break;
    case AiStage::RiftClosing:
      // The stage clock restarts with each stage, so the emerging time is added to carry on from
      // it.
      s += static_cast<float>(OpeningTicks(AiStage::Emerging)) * TickSeconds();
      break;
    case AiStage::Intro:
      s +=
          static_cast<float>(OpeningTicks(AiStage::Emerging) + OpeningTicks(AiStage::RiftClosing)) *
          TickSeconds();
      break;
    default:
      return -1.0f;
  }
  // The end is exclusive: at exactly HoldSeconds the answer is already -1.
  return s < HoldSeconds() ? s : -1.0f;
}

}  // namespace presentation::BossIntroClock
