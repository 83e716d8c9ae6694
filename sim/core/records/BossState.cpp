// BossState's derived views. They read the boss's machine, so they need the
// boss runner.
#include "sim/core/records/BossState.h"

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossRules.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/core/Errors.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiAttacks.h"
#include "sim/enemies/AiMachine.h"

namespace sim {

namespace {

[[noreturn]] void RefuseClock() {
  throw InvalidOperationException(
      "the Colossus's and the Lich's clock is computed from Ai: enter a state with BossAi.Enter instead");
}

}  // namespace

bool BossState::OnAi() const noexcept { return BossRules::Is(Kind); }

BossAttack BossState::Attack() const noexcept { return AiAttacks::ToBoss(Ai.State.Attack); }

int BossState::IntroEndTick() const noexcept {
  switch (Ai.State.Stage) {
    case AiStage::RiftOpening: return Ai.StateEndTick;
    case AiStage::Emerging: return Ai.StateStartTick;
    case AiStage::RiftClosing: return Ai.StateStartTick - BossSequence::OpeningTicks(AiStage::Emerging);
    case AiStage::Intro:
      return Ai.StateStartTick - BossSequence::OpeningTicks(AiStage::RiftClosing) -
             BossSequence::OpeningTicks(AiStage::Emerging);
    default: return 0;
  }
}

int BossState::EmergeEndTick() const noexcept {
  if (!BossSequence::IsOpeningStage(Ai.State.Stage)) return 0;
  if (PhaseChanges == 0)
    return IntroEndTick() + BossSequence::OpeningTicks(AiStage::Emerging) +
           BossSequence::OpeningTicks(AiStage::RiftClosing) + BossSequence::OpeningTicks(AiStage::Intro);
  return IntroEndTick() + Tuning::Ticks(Tuning::BossEmergeSeconds);
}

int BossState::WindUpEndTick() const noexcept {
  return Ai.State.Stage == AiStage::WindUp ? Ai.StateEndTick : 0;
}

int BossState::AttackEndTick() const { return BossAi::AttackEnd(*this); }

int BossState::StaggerEndTick() const noexcept {
  return Ai.State.Stage == AiStage::Staggered ? Ai.StateEndTick : 0;
}

int BossState::InvulnerableEndTick() const noexcept {
  return Ai.State.Stage == AiStage::SeatStep ? Ai.StateEndTick : 0;
}

int BossState::RiftStage() const noexcept {
  switch (Ai.State.Stage) {
    case AiStage::Sunk: return 1;
    case AiStage::RiftClosing: return PhaseChanges > 0 ? 1 : 0;
    case AiStage::RiftOpening: return Phase != BossPhase::Rising ? 2 : 0;
    default: return 0;
  }
}

void BossState::SetAttack(BossAttack) { RefuseClock(); }
void BossState::SetIntroEndTick(int) { RefuseClock(); }
void BossState::SetWindUpEndTick(int) { RefuseClock(); }
void BossState::SetAttackEndTick(int) { RefuseClock(); }
void BossState::SetStaggerEndTick(int) { RefuseClock(); }
void BossState::SetInvulnerableEndTick(int) { RefuseClock(); }
void BossState::SetRiftStage(int) { RefuseClock(); }

bool BossState::HoldsPlayers(int t) const {
  if (!OpeningIntro()) return false;
  const StateRow& row = BossAi::Row(*this);
  if (Ai.State.Stage == AiStage::Intro && Ai.StateEndTick != 0 && t >= Ai.StateEndTick) return false;
  return row.HoldsPlayers;
}

bool BossState::Untouchable(int t) const { return BossAi::Untouchable(*this, t); }

}  // namespace sim
