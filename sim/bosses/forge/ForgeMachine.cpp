/*
 * Builds the state table the Colossus's AI runs on: which stages exist, how long they last, what
 * the body may do in them and what may break them off. Build lays the states that belong to no
 * attack first, then takes each attack's stages from Stages and turns them into rows with Row,
 * which looks up wind-ups and recoveries by attack. An attack unknown to one of those switches
 * makes Build throw when it gets there, so a new one needs an entry in all of them.
 */
#include "sim/bosses/forge/ForgeMachine.h"

#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::ForgeMachine {

namespace {

// The widest list. Idle and Chase carry it, and so does each attack as its group list.
std::vector<Interrupt> FullList() {
  return {Interrupt{AiTrigger::Stagger, Staggered}, Interrupt{AiTrigger::PhaseChange, Sunk},
          Interrupt{AiTrigger::Ultimate, UltimateEntry}, Interrupt{AiTrigger::Death, Dead}};
}

// No second stagger while staggered.
std::vector<Interrupt> StaggerList() {
  return {Interrupt{AiTrigger::PhaseChange, Sunk}, Interrupt{AiTrigger::Ultimate, UltimateEntry},
          Interrupt{AiTrigger::Death, Dead}};
}

// Neither a stagger nor the ultimate can break off the emergence or the intro.
std::vector<Interrupt> OpeningList() {
  return {Interrupt{AiTrigger::PhaseChange, Sunk}, Interrupt{AiTrigger::Death, Dead}};
}

std::vector<Interrupt> DeathList() { return {Interrupt{AiTrigger::Death, Dead}}; }

// Makes a state that belongs to no attack, named by its stage alone. The Chase built this way and
// the Chase of the Great Forging are thus two states with different rows.
StateRow Fixed(AiStage stage, StateDuration duration, Can can, bool targeted, bool holds,
               std::vector<Interrupt> interrupts) {
  return StateRow(StateId(stage), std::move(duration), can, targeted, holds, std::move(interrupts));
}

// Being noreturn, it can close the switches below without a value to return.
[[noreturn]] void NotColossus(AiAttack attack) {
  throw ArgumentOutOfRangeException("attack", ToString(attack), "not a Colossus attack");
}

}  // namespace

// The stages stand in the order they run. For the Great Forging this is the path RunForging and
// ResolveForging take, except that Growing is left out when there is nothing to grow.
std::vector<AiStage> Stages(AiAttack attack) {
  using S = AiStage;
  switch (attack) {
    case AiAttack::HammerSlam:
    case AiAttack::ForgeSweep:
      return {S::Turn, S::WindUp, S::Active, S::Recovery};
    case AiAttack::Stomp:
      return {S::WindUp, S::Stomping, S::Recovery};
    case AiAttack::SlagPour:
    case AiAttack::FurnaceVent:
      return {S::WindUp, S::Active, S::Recovery};
    case AiAttack::AnvilToss:
      return {S::Turn, S::WindUp, S::Flight, S::Recovery};
    case AiAttack::GreatForging:
      return {S::Chase, S::WindUp, S::Growing, S::Fuse, S::Bursting, S::Recovery};
    case AiAttack::Overheat:
      return {S::Stand, S::WindUp, S::Bursting, S::Recovery};
    default:
      NotColossus(attack);
  }
}

StateDuration WindUp(AiAttack attack) {
  switch (attack) {
    case AiAttack::GreatForging:
      return StateDuration::OfScaled(BossLadder::UltimateWindUpBase);
    case AiAttack::FurnaceVent:
      return StateDuration::OfScaled(Tuning::VentWindUp);
    case AiAttack::HammerSlam:
    case AiAttack::Stomp:
    case AiAttack::ForgeSweep:
    case AiAttack::SlagPour:
    case AiAttack::AnvilToss:
    case AiAttack::Overheat:
      return StateDuration::OfScaled(Tuning::BossWindUp);
    default:
      NotColossus(attack);
  }
}

StateDuration Recovery(AiAttack attack) {
  switch (attack) {
    case AiAttack::HammerSlam:
      return StateDuration::Of(Tuning::ForgeSlamRecoverySeconds);
    case AiAttack::Stomp:
      return StateDuration::Of(Tuning::ForgeStompRecoverySeconds);
    case AiAttack::ForgeSweep:
      return StateDuration::Of(Tuning::ForgeSweepRecoverySeconds);
    case AiAttack::SlagPour:
      return StateDuration::Of(Tuning::SlagPourRecoverySeconds);
    case AiAttack::AnvilToss:
      return StateDuration::Of(Tuning::AnvilRecoverySeconds);
    case AiAttack::FurnaceVent:
      return StateDuration::Of(Tuning::VentRecoverySeconds);
    case AiAttack::GreatForging:
      // ForgingRecoverTicks counts back from the attack's end with this same constant; a different
      // length here would put the burst's ticks out of step with the state.
      return StateDuration::Of(Tuning::GreatForgingRecoverSeconds);
    case AiAttack::Overheat:
      return StateDuration::Of(Tuning::ForgeVentStandRecoverySeconds);
    default:
      NotColossus(attack);
  }
}

StateRow Row(AiAttack attack, AiStage stage) {
  StateRow row;
  row.Id = StateId(attack, stage);
  // Nothing is allowed unless a case below grants it.
  row.Can = Can::None;
  // The ultimate cannot be targeted until it recovers.
  row.Targeted = attack != AiAttack::GreatForging || stage == AiStage::Recovery;
  switch (stage) {
    case AiStage::Turn:
      row.Duration = StateDuration::Caller();
      row.Can = Can::Turn;
      break;
    case AiStage::Chase:
    case AiStage::Growing:
      // The length is only known on entry: ResolveForging, for one, passes the ticks the laid
      // network needs to grow.
      row.Duration = StateDuration::Caller();
      break;
    case AiStage::WindUp:
      row.Duration = WindUp(attack);
      break;
    case AiStage::Active:
      // The hammer slam is the one attack with a fixed active stage; the others leave its length
      // to the code that enters it.
      row.Duration = attack == AiAttack::HammerSlam
                         ? StateDuration::Of(Tuning::HammerCascadeSeconds)
                         : StateDuration::Caller();
      break;
    case AiStage::Recovery:
      row.Duration = Recovery(attack);
      break;
    case AiStage::Stomping:
      row.Duration = StateDuration::Of(Tuning::StompSeconds);
      // The only attack stage in which the body may move.
      row.Can = Can::Move | Can::Turn;
      break;
    case AiStage::Flight:
      row.Duration = StateDuration::OfScaled(Tuning::AnvilFlightSeconds);
      break;
    case AiStage::Fuse:
      // LayNetwork sets the cracks' live tick with the same constant, so they come alive as this
      // stage runs out. The two must change together.
      row.Duration = StateDuration::Of(Tuning::GreatForgingFuseSeconds);
      break;
    case AiStage::Bursting:
      // Two attacks share this stage: the overheat's lasts for its exhaust pulse, the Great
      // Forging's for the damage window that ForgingWindowTicks also counts.
      row.Duration = attack == AiAttack::Overheat
                         ? StateDuration::OfScaled(Tuning::ExhaustPulseSeconds)
                         : StateDuration::Of(Tuning::UltimateWindowSeconds);
      break;
    case AiStage::Stand:
      row.Duration = StateDuration::Of(Tuning::ForgeVentSeconds);
      // The only attack row that names a state to go to on timeout. The others name none, and code
      // such as RunForging enters their next stage.
      row.OnTimeout = StateId(AiAttack::Overheat, AiStage::WindUp);
      break;
    default:
      row.Duration = StateDuration::Caller();
      break;
  }
  return row;
}

AiMachine Build() {
  using S = AiStage;
  std::vector<StateRow> rows;
  std::vector<AttackRow> attacks;
  // Open states have no end of their own, so Idle and Chase last until something takes the boss
  // out of them.
  rows.push_back(Fixed(S::Idle, StateDuration::Open(), Can::All, true, false, FullList()));
  rows.push_back(Fixed(S::Chase, StateDuration::Open(), Can::All, true, false, FullList()));
  rows.push_back(Fixed(S::SeatStep, StateDuration::Of(Tuning::BossSinkSeconds), Can::None, false,
                       false, DeathList()));
  rows.push_back(Fixed(S::Staggered, StateDuration::Of(Tuning::StaggerSeconds), Can::None, true,
                       false, StaggerList()));
  // Only death can break this off; a phase change is heeded from Emerging on, which follows by
  // itself.
  StateRow opening = Fixed(S::RiftOpening, StateDuration::Of(Tuning::WardenIntroSeconds), Can::None,
                           false, true, DeathList());
  opening.OnTimeout = StateId(S::Emerging);
  rows.push_back(std::move(opening));
  rows.push_back(Fixed(S::Emerging, StateDuration::Of(Tuning::BossEmergeSeconds), Can::None, false,
                       true, OpeningList()));
  rows.push_back(Fixed(S::RiftClosing, StateDuration::Of(Tuning::BossRiftCloseSeconds), Can::None,
                       false, true, DeathList()));
  rows.push_back(Fixed(S::Intro, StateDuration::Of(Tuning::BossIntroSeconds), Can::None, false,
                       true, OpeningList()));
  rows.push_back(Fixed(S::Sunk, StateDuration::Open(), Can::None, false, false, DeathList()));
  // The empty list makes death final, as no trigger leads out of it.
  rows.push_back(Fixed(S::Dead, StateDuration::Open(), Can::None, false, false, {}));

  const auto add = [&](AiAttack attack) {
    std::vector<AiStage> stages = Stages(attack);
    // The rows must be made before the list is moved into the AttackRow below. The hammer slam,
    // for example, adds four rows and one attack.
    for (const AiStage stage : stages) rows.push_back(Row(attack, stage));
    AttackRow a;
    a.Attack = attack;
    a.Stages = std::move(stages);
    a.Requires = Can::Attack;
    a.Lane = LaneGuard::None;
    // Row sets no interrupts, so this one list stands for all stages of the attack.
    a.GroupInterrupts = FullList();
    attacks.push_back(std::move(a));
  };
  for (const BossAttack attack : Attacks) add(AiAttacks::Of(attack));
  // The driver starts the overheat itself; it is never drawn.
  add(AiAttack::Overheat);

  return AiMachine(EnemyKind::ForgeBoss, Tuning::ForgeStopRange, std::move(rows),
                   std::move(attacks));
}

}  // namespace sim::ForgeMachine
