/*
 * Moves a boss from one machine state to the next. Settle reacts to a state whose time has run out
 * and Interrupt to a trigger from outside; where they change the state they go through Enter,
 * which settles the length, lets Exit clean up and then writes the new state. The state, its end
 * tick and the leftovers of an attack live in BossState, while lengths and permissions come from
 * the rows of the kind's machine. The fight's own steps are reached through BossModule hooks,
 * which may be empty. CanWalk, Untouchable and AttackEnd only read.
 */
#include "sim/bosses/common/BossAi.h"

#include <cstddef>

#include "sim/bosses/common/BossModule.h"
#include "sim/bosses/common/BossMovement.h"
#include "sim/bosses/common/BossTiers.h"
#include "sim/core/Errors.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/enemies/AiMachine.h"
#include "sim/enemies/AiMachines.h"

namespace sim::BossAi {

namespace {

int DefaultTicks(const BossState& s, const StateRow& row) {
  return AiCore::DefaultTicks(row, BossTiers::BossTier(s.Encounter), s.Floor);
}

bool Cancels(AiTrigger trigger) noexcept {
  return trigger == AiTrigger::Stagger || trigger == AiTrigger::PhaseChange ||
         trigger == AiTrigger::Ultimate;
}

}  // namespace

const AiMachine& Machine(const BossState& s) { return AiMachines::For(s.Kind); }

const StateRow& Row(const BossState& s) { return Machine(s).Row(s.Ai.State); }

void Enter(SimWorld& world, BossState& s, StateId next, int durationTicks) {
  const StateRow& row = Machine(s).Row(next);
  // Zero is a real length and is kept; only a negative one asks for a default. The throw for a
  // caller-resolved row comes before s is touched, so a failed Enter leaves the old state whole.
  if (durationTicks < 0) {
    if (row.Duration.Kind == DurationKind::Caller)
      throw InvalidOperationException(ToString(next) + " has a caller-resolved length");
    durationTicks = DefaultTicks(s, row);
    // During the opening intro these stages take their length from BossSequence, overriding the
    // row's default just computed.
    if (s.OpeningIntro() && BossSequence::Applies(s.Kind) && IsOpeningStage(next.Stage))
      durationTicks = BossSequence::OpeningTicks(next.Stage);
  }
  const StateId leaving = s.Ai.State;
  Exit(world, s, leaving, next);
  // Whatever follows a Teleport, an interrupt included, the body is raised here, so it cannot stay
  // sunk in the next state.
  if (s.Kind == EnemyKind::CatacombBoss && leaving.Stage == AiStage::Teleport) {
    if (EnemyState* body = world.FindEnemy(s.EnemyId)) body->SetSunk(false);
  }
  AiCore::Set(s.Ai, next, world.Tick, durationTicks);
  // LabelWalk flips between Idle and Chase while the boss walks. Those returns are excluded here,
  // as otherwise each stop would draw a new focus, use up a random number and report a new gap.
  if (next == StateId::Idle && !(leaving == StateId::Idle) &&
      !(leaving == StateId(AiStage::Chase)) && !IsBurst(leaving)) {
    BossMovement::DrawHunt(world, s);
    if (const BossModule* module = BossModule::Find(s.Kind); module && module->GapStarted)
      module->GapStarted(world, s);
  }
}

void Exit(SimWorld& world, BossState& s, StateId leaving, StateId next) {
  // Stages of one attack share the aim, marks and hit lists, so these survive until the attack
  // itself changes. Leaving a state without an attack clears nothing.
  if (leaving.Attack == AiAttack::None || next.Attack == leaving.Attack) return;
  s.Aim = Vec2::Zero;
  s.Marks.clear();
  s.RingHit.clear();
  s.SecondRingHit.clear();
  s.Lich.ClearAttack(world.Query.TracePoints);
  if (s.Kind == EnemyKind::LibraryBoss) {
    s.ChargeEndTick = 0;
    s.ChargeLeg = 0;
    s.TurnResumeTick = 0;
    s.ChargeHit.clear();
  }
}

// Returns false with nothing changed when the machine lacks the state or the state does not answer
// the trigger. The Interrupted hook runs before Enter, so it still sees the attack data that Exit
// may wipe.
bool Interrupt(SimWorld& world, BossState& s, EnemyState& body, AiTrigger trigger) {
  const AiMachine& machine = Machine(s);
  if (!machine.Has(s.Ai.State)) return false;
  StateId target{};
  if (!machine.TryInterrupt(s.Ai.State, trigger, target)) return false;
  if (s.Kind == EnemyKind::LibraryBoss && trigger != AiTrigger::PhaseChange &&
      trigger != AiTrigger::Ultimate)
    s.Hound.ClearTrail();
  const StateId current = s.Ai.State;
  if (Cancels(trigger) && current.Stage == AiStage::WindUp)
    world.Emit(SimEvent{
        .Type = SimEventType::TelegraphCancelled, .Subject = body.Id, .Position = body.Position});
  const BossModule* module = BossModule::Find(s.Kind);
  if (module && module->Interrupted) module->Interrupted(world, s, body, current);
  // Without an UltimateTicks hook the length stays -1, and Enter throws if the ultimate's row is
  // caller-resolved.
  int length = -1;
  if (trigger == AiTrigger::Ultimate && machine.Row(target).Duration.Kind == DurationKind::Caller &&
      module && module->UltimateTicks)
    length = module->UltimateTicks(body, s);
  Enter(world, s, target, length);
  return true;
}

// The stage is read once, so a state entered here is not settled in the same call, even if its
// length is zero.
void Settle(SimWorld& world, BossState& s, EnemyState& body) {
  if (!AiCore::TimedOut(s.Ai, world.Tick)) return;
  switch (s.Ai.State.Stage) {
    case AiStage::Emerging:
      if (s.OpeningIntro()) {
        Enter(world, s, StateId(AiStage::RiftClosing));
        world.Emit(SimEvent{
            .Type = SimEventType::BossRiftClosing, .Subject = body.Id, .Position = s.Seat});
      } else {
        Enter(world, s, StateId::Idle);
      }
      break;
    case AiStage::RiftClosing:
      // After a phase change the driver's rift step ends the closing.
      if (s.OpeningIntro()) Enter(world, s, StateId(AiStage::Intro));
      break;
    case AiStage::Intro:
      Enter(world, s, StateId::Idle);
      s.Lich.TeleportDue = true;
      break;
    case AiStage::SeatStep:
      // The body lands before Idle is entered, so a GapStarted hook already finds it at the seat.
      BossMovement::LandAtSeat(world, s, body);
      Enter(world, s, StateId::Idle);
      break;
    case AiStage::Dazed:
      Enter(world, s, StateId::Idle);
      world.Emit(
          SimEvent{.Type = SimEventType::BossDazed, .Subject = body.Id, .Position = body.Position});
      break;
    case AiStage::Teleport:
      if (const BossModule* module = BossModule::Find(s.Kind); module && module->TeleportEnded)
        module->TeleportEnded(world, s, body);
      break;
    default:
      break;
  }
}

// A state the machine lacks gives false here, where Row would fail.
bool CanWalk(const BossState& s, int t) {
  static_cast<void>(t);
  const AiMachine& machine = Machine(s);
  return machine.Has(s.Ai.State) && HasAny(machine.Row(s.Ai.State).Can & Can::Move);
}

bool Untouchable(const BossState& s, int t) {
  const AiMachine& machine = Machine(s);
  if (!machine.Has(s.Ai.State)) return false;
  const AiStage stage = s.Ai.State.Stage;
  // These stages stop shielding the body as soon as their time is over, even if Settle has not yet
  // left them. Emerging does so only after a phase change; in the first one the shield lasts until
  // the state changes.
  const bool touchableOnceOver = stage == AiStage::Intro || stage == AiStage::SeatStep ||
                                 (stage == AiStage::Emerging && s.PhaseChanges > 0);
  if (touchableOnceOver && AiCore::TimedOut(s.Ai, t)) return false;
  return !machine.Row(s.Ai.State).Targeted;
}

// Adds the lengths of the later stages to the end of the current one. With the current stage
// ending at tick 100 and later stages of 30 and 20 ticks, the result is 150. Chase, Turn, WindUp
// and the PageStorm gathering give 0, although an attack is set.
int AttackEnd(const BossState& s) {
  const StateId current = s.Ai.State;
  if (AiAttacks::ToBoss(current.Attack) == BossAttack::None) return 0;
  if (current.Stage == AiStage::Chase || current.Stage == AiStage::WindUp ||
      current.Stage == AiStage::Turn)
    return 0;
  if (current == StateId(AiAttack::PageStorm, AiStage::Gathering)) return 0;
  const AiMachine& machine = Machine(s);
  machine.Row(current);  // a state the machine lacks fails here
  const std::vector<AiStage>& stages = machine.Attack(current.Attack).Stages;
  int end = s.Ai.StateEndTick;
  const BossModule* module = BossModule::Find(s.Kind);
  // If the current stage is not in the attack's list, the search runs off the end, nothing is
  // added and the result is the current stage's own end.
  std::size_t i = 0;
  while (i < stages.size() && stages[i] != current.Stage) ++i;
  for (++i; i < stages.size(); ++i) {
    const StateId later(current.Attack, stages[i]);
    const int own = module && module->StageTicks ? module->StageTicks(s, later) : -1;
    end += own >= 0 ? own : DefaultTicks(s, machine.Row(later));
  }
  return end;
}

}  // namespace sim::BossAi
