// BossState's derived views. Those that read the boss's machine ask the boss
// runner through the fight's hooks.
#include "sim/core/records/BossState.h"

#include "sim/core/BossHooks.h"
#include "sim/core/Errors.h"
#include "sim/core/catalogs/BossCatalog.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/StateRow.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

// Shared by all the setters below. Writing a derived clock could not last, since each getter
// computes its answer from Ai again.
[[noreturn]] void RefuseClock() {
  throw InvalidOperationException(
      "the Colossus's and the Lich's clock is computed from Ai: enter a state with BossAi.Enter "
      "instead");
}

// The kind's runner, which reads its machine.
const BossHooks& Runner(EnemyKind kind) {
  // All three hooks are checked together, so callers can call any of them without a null test of
  // their own.
  const BossHooks& hooks = BossHooks::For(kind);
  if (hooks.Row == nullptr || hooks.Untouchable == nullptr || hooks.AttackEnd == nullptr)
      [[unlikely]]
    throw InvalidOperationException(ToString(kind) + " has no state machine yet");
  return hooks;
}

}  // namespace

// The element bosses are the boss catalog's entries.
bool BossState::OnAi() const noexcept { return BossCatalog::Index(Kind) >= 0; }

BossAttack BossState::Attack() const noexcept { return AiAttacks::ToBoss(Ai.State.Attack); }

// Gives the tick at which the opening rift ends, whichever opening stage is running, by
// subtracting the lengths of the stages since then. If Emerging starts at tick 100 and lasts 30,
// RiftClosing starts at 130 and 130 - 30 still gives 100. Other stages give 0.
int BossState::IntroEndTick() const noexcept {
  switch (Ai.State.Stage) {
    case AiStage::RiftOpening:
      return Ai.StateEndTick;
    case AiStage::Emerging:
      return Ai.StateStartTick;
    case AiStage::RiftClosing:
      return Ai.StateStartTick - BossSequence::OpeningTicks(AiStage::Emerging);
    case AiStage::Intro:
      return Ai.StateStartTick - BossSequence::OpeningTicks(AiStage::RiftClosing) -
             BossSequence::OpeningTicks(AiStage::Emerging);
    default:
      return 0;
  }
}

int BossState::EmergeEndTick() const noexcept {
  if (!BossSequence::IsOpeningStage(Ai.State.Stage)) return 0;
  // Before any phase change the emergence covers the three stages after the rift opens; later ones
  // use a single tuned length from the same starting point.
  if (PhaseChanges == 0)
    return IntroEndTick() + BossSequence::OpeningTicks(AiStage::Emerging) +
           BossSequence::OpeningTicks(AiStage::RiftClosing) +
           BossSequence::OpeningTicks(AiStage::Intro);
  return IntroEndTick() + Tuning::Ticks(Tuning::BossEmergeSeconds);
}

int BossState::WindUpEndTick() const noexcept {
  return Ai.State.Stage == AiStage::WindUp ? Ai.StateEndTick : 0;
}

// Throws for a kind whose hooks are incomplete, which is why this getter is not noexcept.
int BossState::AttackEndTick() const { return Runner(Kind).AttackEnd(*this); }

int BossState::StaggerEndTick() const noexcept {
  return Ai.State.Stage == AiStage::Staggered ? Ai.StateEndTick : 0;
}

// SeatStep is the one stage with an end here; the 0 elsewhere makes Invulnerable false for any
// tick from 0 on.
int BossState::InvulnerableEndTick() const noexcept {
  return Ai.State.Stage == AiStage::SeatStep ? Ai.StateEndTick : 0;
}

// 1 covers being sunk and the rift closing after a phase change, 2 the rift opening outside the
// Rising phase. The first entrance gives 0, so InRift is false during it.
int BossState::RiftStage() const noexcept {
  switch (Ai.State.Stage) {
    case AiStage::Sunk:
      return 1;
    case AiStage::RiftClosing:
      return PhaseChanges > 0 ? 1 : 0;
    case AiStage::RiftOpening:
      return Phase != BossPhase::Rising ? 2 : 0;
    default:
      return 0;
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
  // Leaves before Runner is asked, so a kind outside the catalog gets false and no exception.
  if (!OpeningIntro()) return false;
  const StateRow& row = Runner(Kind).Row(*this);
  // The end tick itself already releases the players. An end of 0 counts as no end set, and the
  // state's row decides.
  if (Ai.State.Stage == AiStage::Intro && Ai.StateEndTick != 0 && t >= Ai.StateEndTick)
    return false;
  return row.HoldsPlayers;
}

bool BossState::Untouchable(int t) const { return Runner(Kind).Untouchable(*this, t); }

}  // namespace sim
