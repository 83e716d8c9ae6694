/*
 * Moves the Warden between states and tidies what the old state set up. Settle picks the next
 * state from a timed-out stage, Interrupt from the machine's answer to a trigger, and both hand it
 * to Enter. Enter works out the length, runs Exit and then sets the new state from world.Tick.
 * Marks, the ring and the hold domes live in WardenState and can outlast a state, so their
 * clearing is spelled out at these transitions.
 */
#include "sim/bosses/warden/WardenAi.h"

#include <string>

#include "sim/bosses/common/BossMovement.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenDomes.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/Errors.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/enemies/AiMachines.h"

namespace sim::WardenAi {

namespace {

// A released ring carries on through other state changes; these stages end it.
constexpr bool ClearsRing(AiStage stage) noexcept {
  return stage == AiStage::RiftOpening || stage == AiStage::Sunk || stage == AiStage::Dead ||
         stage == AiStage::RiftStep;
}

void Cancelled(SimWorld& world, const EnemyState* body) {
  world.Emit(SimEvent{.Type = SimEventType::TelegraphCancelled,
                      .Subject = body != nullptr ? body->Id : 0,
                      .Position = body != nullptr ? body->Position : Vec2::Zero});
}

}  // namespace

const AiMachine& Machine() { return AiMachines::For(EnemyKind::Warden); }

void Enter(SimWorld& world, WardenState& s, StateId next, int durationTicks) {
  const StateRow& row = Machine().Row(next);
  if (durationTicks < 0) {
    if (row.Duration.Kind == DurationKind::Caller)
      throw InvalidOperationException(ToString(next) + " has a caller-resolved length");
    durationTicks = AiCore::DefaultTicks(row, WardenRules::BossTier(s.Encounter), s.Floor);
    // The opening's own length replaces the row's, but a length given by the caller is kept even
    // during the opening.
    if (s.InOpening() && BossSequence::IsOpeningStage(next.Stage))
      durationTicks = BossSequence::OpeningTicks(next.Stage);
  }
  // Copied before Set overwrites it; the focus draw below still compares against it.
  const StateId leaving = s.Ai.State;
  Exit(s, leaving, next);
  if (ClearsRing(next.Stage)) WardenAttacks::ClearRing(s);
  AiCore::Set(s.Ai, next, world.Tick, durationTicks);
  // Re-entering Idle from Idle keeps the focus; arriving from another state draws a new one.
  if (next == StateId::Idle && !(leaving == StateId::Idle))
    s.FocusId = BossMovement::DrawExcept(world, s.FocusId);
}

void Exit(WardenState& s, StateId leaving, StateId next) {
  // The turn, wind-up and strike of one attack share their marks, so a stage change within it
  // keeps them, as does a move to a state without an attack.
  if (next.Attack != AiAttack::None && next.Attack != leaving.Attack) s.Marks.clear();
}

bool CanAttack(const WardenState& s) {
  const AiMachine& machine = Machine();
  return machine.Has(s.Ai.State) && HasAny(machine.Row(s.Ai.State).Can & sim::Can::Attack);
}

bool CanTurn(const WardenState& s) {
  const AiMachine& machine = Machine();
  return machine.Has(s.Ai.State) && HasAny(machine.Row(s.Ai.State).Can & sim::Can::Turn);
}

// Takes at most one step per call. In the opening, Emerging leads to RiftClosing, Intro and Idle
// over successive timeouts; outside it, straight to Idle.
void Settle(SimWorld& world, WardenState& s, EnemyState& body) {
  if (!AiCore::TimedOut(s.Ai, world.Tick)) return;
  switch (s.Ai.State.Stage) {
    case AiStage::RiftClosing:
      Enter(world, s, StateId(AiStage::Intro));
      break;
    case AiStage::Intro:
      Enter(world, s, StateId::Idle);
      break;
    case AiStage::Emerging:
      if (s.InOpening()) {
        Enter(world, s, StateId(AiStage::RiftClosing));
        world.Emit(SimEvent{
            .Type = SimEventType::BossRiftClosing, .Subject = body.Id, .Position = s.Rift});
      } else {
        Enter(world, s, StateId::Idle);
      }
      break;
    default:
      break;
  }
}

bool Interrupt(SimWorld& world, WardenState& s, EnemyState* body, AiTrigger on) {
  const AiMachine& machine = Machine();
  const StateId from = s.Ai.State;
  StateId to{};
  if (!machine.Has(from) || !machine.TryInterrupt(from, on, to)) return false;
  // The wind and the domes are ended ahead of Enter, while s still holds the interrupted state.
  if (WardenAttacks::NovaWindBlows(&s)) WardenAttacks::EmitNovaWindEnded(world, s, body);
  if (!s.HoldDomes.empty()) {
    WardenDomes::Clear(world, s);
    s.HoldDone = true;
  }
  switch (on) {
    case AiTrigger::Stagger:
      if (from.Stage == AiStage::WindUp) Cancelled(world, body);
      // Cleared by hand because Exit keeps the marks when the next state has no attack.
      if (from.Stage == AiStage::WindUp || from.Stage == AiStage::Active) s.Marks.clear();
      break;
    case AiTrigger::PhaseChange:
    case AiTrigger::Ultimate:
      if (from.Stage == AiStage::ElementTelegraph || from.Stage == AiStage::WindUp)
        Cancelled(world, body);
      s.Marks.clear();
      WardenAttacks::ClearRing(s);
      break;
    default:
      break;
  }
  Enter(world, s, to);
  return true;
}

}  // namespace sim::WardenAi
