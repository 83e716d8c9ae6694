/*
 * Builds the boss's state machine as tables. Build first adds the rows that belong to no attack,
 * then walks the Attacks list, adding one row for each stage and one AttackRow that ties the
 * stages together. Stages gives the order, Duration the length and Row the flags, so a new attack
 * needs an entry in Attacks and a case in Stages, and a new stage needs a case in Duration.
 */
#include "sim/bosses/lich/LichMachine.h"

#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::LichMachine {

namespace {

constexpr Interrupt On(AiTrigger trigger, StateId to) noexcept { return Interrupt{trigger, to}; }

// Pairs a stage with no attack, which is how the shared states are identified.
StateId Outside(AiStage stage) noexcept { return StateId(AiAttack::None, stage); }

// Four interrupt lists of falling length; the shorter ones leave out triggers that must not break
// the state.
std::vector<Interrupt> FullList() {
  return {On(AiTrigger::Stagger, Staggered), On(AiTrigger::PhaseChange, Sunk),
          On(AiTrigger::Ultimate, UltimateEntry), On(AiTrigger::Death, Dead)};
}
// Has no Stagger entry, so a stagger cannot restart itself, nor can one break a teleport.
std::vector<Interrupt> StaggerList() {
  return {On(AiTrigger::PhaseChange, Sunk), On(AiTrigger::Ultimate, UltimateEntry),
          On(AiTrigger::Death, Dead)};
}
// Neither a stagger nor the ultimate can cut into the emerging or intro states.
std::vector<Interrupt> OpeningList() {
  return {On(AiTrigger::PhaseChange, Sunk), On(AiTrigger::Death, Dead)};
}
std::vector<Interrupt> DeathList() { return {On(AiTrigger::Death, Dead)}; }

StateRow Fixed(AiStage stage, StateDuration duration, sim::Can can, bool targeted, bool holds,
               std::vector<Interrupt> interrupts) {
  return StateRow(Outside(stage), std::move(duration), can, targeted, holds, std::move(interrupts));
}

}  // namespace

// Throws if an entry in Attacks has no case in Stages, or one of its stages has no case in
// Duration, so a mismatch shows when the machine is built.
AiMachine Build() {
  const auto seconds = [](SimScalar s) { return StateDuration::Of(s); };
  std::vector<StateRow> rows;
  rows.push_back(
      Fixed(AiStage::Idle, StateDuration::Open(), sim::Can::All, true, false, FullList()));
  rows.push_back(
      Fixed(AiStage::Chase, StateDuration::Open(), sim::Can::All, true, false, FullList()));
  rows.push_back(Fixed(AiStage::SeatStep, seconds(Tuning::BossSinkSeconds), sim::Can::None, false,
                       false, DeathList()));
  rows.push_back(Fixed(AiStage::Staggered, seconds(Tuning::StaggerSeconds), sim::Can::None, true,
                       false, StaggerList()));
  // The length comes from whoever enters the state; LichTeleport::Begin passes it in ticks.
  rows.push_back(Fixed(AiStage::Teleport, StateDuration::Caller(), sim::Can::None, false, false,
                       StaggerList()));
  StateRow opening = Fixed(AiStage::RiftOpening, seconds(Tuning::WardenIntroSeconds),
                           sim::Can::None, false, true, DeathList());
  // Set before the row is moved into the list, so that the opening leads on to Emerging when its
  // time runs out.
  opening.OnTimeout = Outside(AiStage::Emerging);
  rows.push_back(std::move(opening));
  rows.push_back(Fixed(AiStage::Emerging, seconds(Tuning::BossEmergeSeconds), sim::Can::None, false,
                       true, OpeningList()));
  rows.push_back(Fixed(AiStage::RiftClosing, seconds(Tuning::BossRiftCloseSeconds), sim::Can::None,
                       false, true, DeathList()));
  rows.push_back(Fixed(AiStage::Intro, seconds(Tuning::BossIntroSeconds), sim::Can::None, false,
                       true, OpeningList()));
  rows.push_back(
      Fixed(AiStage::Sunk, StateDuration::Open(), sim::Can::None, false, false, DeathList()));
  // The empty list makes death final as far as interrupts go.
  rows.push_back(Fixed(AiStage::Dead, StateDuration::Open(), sim::Can::None, false, false, {}));

  std::vector<AttackRow> attacks;
  for (const AiAttack attack : Attacks) {
    std::vector<AiStage> stages = Stages(attack);
    // The rows have to be built before stages is moved into the attack row below, which leaves the
    // vector unusable.
    for (const AiStage stage : stages) rows.push_back(Row(attack, stage));
    AttackRow row;
    row.Attack = attack;
    row.Stages = std::move(stages);
    row.Requires = sim::Can::Attack;
    row.Lane = LaneGuard::None;
    // A shatter cannot be broken off by a stagger.
    row.GroupInterrupts = attack == AiAttack::Shatter ? StaggerList() : FullList();
    attacks.push_back(std::move(row));
  }
  return AiMachine(EnemyKind::CatacombBoss, Tuning::LichGlideStop, std::move(rows),
                   std::move(attacks));
}

// The stages are listed in the order they are played: IceSpearVolley, for example, turns, winds
// up, is active and then recovers.
std::vector<AiStage> Stages(AiAttack attack) {
  using S = AiStage;
  switch (attack) {
    case AiAttack::IceSpearVolley:
      return {S::Turn, S::WindUp, S::Active, S::Recovery};
    case AiAttack::RimeSpiral:
    case AiAttack::RimeTrace:
    case AiAttack::PillarWeb:
      return {S::WindUp, S::Active, S::Recovery};
    case AiAttack::FrostTornado:
      // No Active stage: the tornado lives on its own and is stepped by the fight's Carriers.
      return {S::WindUp, S::Recovery};
    case AiAttack::RimeWall:
      return {S::WindUp, S::Fuse, S::Active, S::Recovery};
    case AiAttack::Shatter:
      // Shatter is the one attack here without a Recovery stage.
      return {S::WindUp, S::Active};
    case AiAttack::RimeStand:
      // The stand comes before the wind-up, so the tell plays at its end.
      return {S::Stand, S::WindUp, S::Recovery};
    case AiAttack::AbsoluteWinter:
      return {S::Vanish, S::Appear, S::Gathering, S::Bursting, S::Recovery};
    default:
      break;
  }
  throw ArgumentOutOfRangeException("attack", ToString(attack), "not a Rime Lich attack");
}

// RimeWall takes a fixed wind-up, while the stand and the remaining attacks use durations made by
// OfScaled.
StateDuration WindUp(AiAttack attack) {
  if (attack == AiAttack::RimeStand) return StateDuration::OfScaled(Tuning::LichStandTell);
  if (attack == AiAttack::RimeWall) return StateDuration::Of(Tuning::LichWallWindUp);
  return StateDuration::OfScaled(Tuning::BossWindUp);
}

StateDuration Duration(AiAttack attack, AiStage stage) {
  switch (stage) {
    case AiStage::WindUp:
      return WindUp(attack);
    case AiStage::Active:
      // Only the spiral's active time is fixed in advance; the other attacks must supply theirs on
      // entering the stage.
      return attack == AiAttack::RimeSpiral ? StateDuration::Of(Tuning::LichSpiralSeconds)
                                            : StateDuration::Caller();
    case AiStage::Turn:
      return StateDuration::Caller();
    case AiStage::Recovery:
      return StateDuration::Of(Tuning::LichRecoverySeconds);
    case AiStage::Fuse:
      return StateDuration::OfScaled(Tuning::LichWallFuse);
    case AiStage::Bursting:
      // StepWinterWindow spreads its pulses over this same UltimateWindowSeconds, so the stage and
      // the pulses must keep sharing it.
      return StateDuration::Of(Tuning::UltimateWindowSeconds);
    case AiStage::Stand:
      return StateDuration::Of(Tuning::LichStandSeconds);
    case AiStage::Vanish:
      return StateDuration::Of(Tuning::WinterOutSeconds);
    case AiStage::Appear:
      return StateDuration::Of(Tuning::WinterInSeconds);
    case AiStage::Gathering:
      return StateDuration::OfScaled(BossLadder::UltimateWindUpBase);
    default:
      break;
  }
  throw ArgumentOutOfRangeException("stage", ToString(stage), "not a Rime Lich stage");
}

StateRow Row(AiAttack attack, AiStage stage) {
  StateRow row;
  row.Id = StateId(attack, stage);
  row.Duration = Duration(attack, stage);
  // Turn is the only attack stage that grants a capability; in the others the boss can neither
  // move nor turn through this flag.
  row.Can = stage == AiStage::Turn ? sim::Can::Turn : sim::Can::None;
  // Absolute Winter has no target from Vanish through Bursting and regains one in Recovery; other
  // attacks are targeted throughout.
  row.Targeted = attack != AiAttack::AbsoluteWinter || stage == AiStage::Recovery;
  row.HoldsPlayers = false;
  return row;
}

}  // namespace sim::LichMachine
