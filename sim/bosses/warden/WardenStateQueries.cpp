// WardenState's derived views; they read the Warden's machine, so they live
// with the boss code rather than with the record.
#include "sim/core/records/WardenState.h"

#include "sim/bosses/warden/WardenAi.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/enemies/AiMachine.h"

namespace sim {

namespace {

bool Passed(const AiState& ai, int tick) noexcept { return AiCore::TimedOut(ai, tick); }

}  // namespace

// Derived from the machine's state, so it cannot drift from the stage being played.
WardenAttack WardenState::Attack() const noexcept { return AiAttacks::ToWarden(Ai.State.Attack); }

// Looks at the stage alone, so RiftHold's own wind-up counts too.
bool WardenState::WindingUp() const noexcept { return Ai.State.Stage == AiStage::WindUp; }

// Only the standing part of the hold; its wind-up and burst do not count.
bool WardenState::InHold() const noexcept {
  return Ai.State == StateId(AiAttack::RiftHold, AiStage::Stand);
}

// The first opening and the closing during Attuned belong to the entrance, not to a sink, so the
// phase decides. The comparison relies on the phases' enum order.
bool WardenState::InRift() const noexcept {
  switch (Ai.State.Stage) {
    case AiStage::RiftOpening:
      return Phase != WardenPhase::Rising;
    case AiStage::Sunk:
      return true;
    case AiStage::RiftClosing:
      return Phase >= WardenPhase::Fractured;
    default:
      return false;
  }
}

bool WardenState::Rising(int tick) const noexcept {
  return Ai.State.Stage == AiStage::RiftOpening && tick < Ai.StateEndTick;
}

bool WardenState::Staggered(int tick) const noexcept {
  return Ai.State.Stage == AiStage::Staggered && tick < Ai.StateEndTick;
}

bool WardenState::Untouchable(int tick) const {
  const AiMachine& machine = WardenAi::Machine();
  // The row may be read only for a state the machine has.
  if (!machine.Has(Ai.State)) return false;
  const AiStage stage = Ai.State.Stage;
  const bool touchableOnceOver =
      stage == AiStage::Intro || (stage == AiStage::Emerging && Phase >= WardenPhase::Fractured);
  // Once its time is up the stage no longer protects the body, even if the machine has not moved
  // on yet.
  if (touchableOnceOver && Passed(Ai, tick)) return false;
  return !machine.Row(Ai.State).Targeted;
}

bool WardenState::HoldsPlayers(int tick) const {
  // From Fractured on, no stage holds the players, whatever its row says.
  if (Phase >= WardenPhase::Fractured) return false;
  const AiMachine& machine = WardenAi::Machine();
  if (!machine.Has(Ai.State)) return false;
  if (Ai.State.Stage == AiStage::Intro && Passed(Ai, tick)) return false;
  return machine.Row(Ai.State).HoldsPlayers;
}

}  // namespace sim
