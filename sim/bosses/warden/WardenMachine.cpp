/*
 * Builds the Warden's state machine as two tables: one row per state, with its duration,
 * permissions and interrupts, and one row per attack, with its stages in order. Both tables take
 * their optional stages from the same two questions, whether an attack turns first and whether it
 * lasts, so each listed stage has a matching state row. Durations are fixed, scaled, open or
 * supplied by the caller on entry.
 */
#include "sim/bosses/warden/WardenMachine.h"

#include <utility>

#include "sim/bosses/warden/WardenSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::WardenMachine {

namespace {

constexpr Interrupt On(AiTrigger trigger, StateId to) noexcept { return Interrupt{trigger, to}; }

StateRow Row(StateId id, StateDuration duration, sim::Can can, bool targeted, bool holds,
             std::vector<Interrupt> interrupts = {}) {
  return StateRow(id, std::move(duration), can, targeted, holds, std::move(interrupts));
}

// Names a state that belongs to no attack, such as a rift step or the intro.
StateId Outside(AiStage stage) noexcept { return StateId(AiAttack::None, stage); }

// AttackOf gives this list to every attack, the rift hold included, which is why the attack stage
// rows below pass no interrupts of their own.
std::vector<Interrupt> AttackInterrupts() {
  return {On(AiTrigger::Stagger, Staggered), On(AiTrigger::PhaseChange, Sunk),
          On(AiTrigger::Ultimate, Ultimate), On(AiTrigger::Death, Dead)};
}

std::vector<StateRow> Rows() {
  const auto phase = On(AiTrigger::PhaseChange, Sunk);
  const auto death = On(AiTrigger::Death, Dead);
  const auto ultimate = On(AiTrigger::Ultimate, Ultimate);
  const auto seconds = [](SimScalar s) { return StateDuration::Of(s); };
  std::vector<StateRow> rows;
  // Idle is the only row that grants Can::All, and every attack row requires Can::Attack.
  rows.push_back(Row(StateId::Idle, StateDuration::Open(), sim::Can::All, true, false,
                     {On(AiTrigger::Stagger, Staggered), phase, ultimate, death}));
  // Has no stagger or ultimate interrupt, so only a phase change or death can cut the telegraph
  // short.
  StateRow telegraph = Row(Outside(AiStage::ElementTelegraph), seconds(Tuning::WardenChangeSeconds),
                           sim::Can::None, false, false, {phase, death});
  telegraph.OnTimeout = StateId::Idle;
  rows.push_back(std::move(telegraph));
  rows.push_back(Row(Outside(AiStage::RiftStep), seconds(Tuning::BossRiftStepSeconds),
                     sim::Can::None, false, false, {phase, death}));
  // The length comes from whoever enters the state, as with Active below.
  rows.push_back(Row(Outside(AiStage::Teleport), StateDuration::Caller(), sim::Can::None, false,
                     false, {phase, death}));
  // Leaves out the stagger trigger, so a second stagger cannot restart this state.
  rows.push_back(Row(Staggered, seconds(Tuning::StaggerSeconds), sim::Can::None, true, false,
                     {phase, ultimate, death}));
  // Only death interrupts the opening; a phase change is not listed. On timeout it leads to
  // Emerging.
  StateRow opening = Row(Outside(AiStage::RiftOpening), seconds(Tuning::WardenIntroSeconds),
                         sim::Can::None, false, true, {death});
  opening.OnTimeout = Outside(AiStage::Emerging);
  rows.push_back(std::move(opening));
  rows.push_back(Row(Outside(AiStage::Emerging), seconds(Tuning::BossEmergeSeconds), sim::Can::None,
                     false, true, {phase, death}));
  rows.push_back(Row(Outside(AiStage::RiftClosing), seconds(Tuning::BossRiftCloseSeconds),
                     sim::Can::None, false, true, {death}));
  rows.push_back(Row(Outside(AiStage::Intro), seconds(Tuning::BossIntroSeconds), sim::Can::None,
                     false, true, {phase, death}));
  // An open duration never times out, so Sunk lasts until death or until other code enters a new
  // state.
  rows.push_back(Row(Sunk, StateDuration::Open(), sim::Can::None, false, false, {death}));
  // Without interrupts or a time limit, nothing in this table leads out of Dead.
  rows.push_back(Row(Dead, StateDuration::Open(), sim::Can::None, false, false));
  // The hold's three stages are added by hand because the loop below covers only the entries of
  // Attacks.
  rows.push_back(Row(StateId(AiAttack::RiftHold, AiStage::Stand),
                     seconds(Tuning::WardenHoldSeconds), sim::Can::None, true, false));
  rows.push_back(Row(StateId(AiAttack::RiftHold, AiStage::WindUp),
                     StateDuration::OfScaled(Tuning::WardenCollapseTell), sim::Can::None, true,
                     false));
  // WardenDomes::CollapseRadius counts from the start of this state, so the rings grow for as long
  // as it lasts.
  rows.push_back(Row(StateId(AiAttack::RiftHold, AiStage::Bursting),
                     StateDuration::OfScaled(Tuning::ExhaustPulseSeconds), sim::Can::None, true,
                     false));
  for (const WardenAttack attack : Attacks) {
    const AiAttack a = AiAttacks::Of(attack);
    // The nova's wind-up and Active rows are the only attack rows marked as untargeted; its
    // recovery is targeted like the others.
    const bool nova = attack == WardenAttack::VelmoraNova;
    if (WardenSystem::TurnsFirst(attack))
      rows.push_back(
          Row(StateId(a, AiStage::Turn), StateDuration::Caller(), sim::Can::Turn, true, false));
    // Attacks that aim the body may keep turning through the wind-up; the rest hold their facing.
    rows.push_back(Row(StateId(a, AiStage::WindUp), WindUp(attack),
                       WardenSystem::AimsBody(attack) ? sim::Can::Turn : sim::Can::None, !nova,
                       false));
    // Active is timed by the caller because its length differs by attack: the thunder call passes
    // its bolt span plus one tick, the nova its whole window.
    if (Lasts(attack))
      rows.push_back(
          Row(StateId(a, AiStage::Active), StateDuration::Caller(), sim::Can::None, !nova, false));
    rows.push_back(Row(StateId(a, AiStage::Recovery), seconds(Tuning::WardenRecoverySeconds),
                       sim::Can::None, true, false));
  }
  return rows;
}

AttackRow AttackOf(AiAttack attack, std::vector<AiStage> stages) {
  AttackRow row;
  row.Attack = attack;
  row.Stages = std::move(stages);
  row.Requires = sim::Can::Attack;
  row.Lane = LaneGuard::None;
  row.GroupInterrupts = AttackInterrupts();
  return row;
}

std::vector<AttackRow> AttackRows() {
  std::vector<AttackRow> rows;
  rows.push_back(
      AttackOf(AiAttack::RiftHold, {AiStage::Stand, AiStage::WindUp, AiStage::Bursting}));
  // Uses the same TurnsFirst and Lasts checks as Rows. If the two drifted apart, an attack could
  // list a stage that has no state row.
  for (const WardenAttack attack : Attacks)
    rows.push_back(
        AttackOf(AiAttacks::Of(attack), Stages(WardenSystem::TurnsFirst(attack), Lasts(attack))));
  return rows;
}

}  // namespace

AiMachine Build() { return AiMachine(EnemyKind::Warden, SimScalar::Zero, Rows(), AttackRows()); }

// True for attacks that need an Active stage. The glacial ring is not one of them, although its
// fronts outlive the wind-up: they run from RingStartTick, independent of the boss's current
// state.
bool Lasts(WardenAttack attack) noexcept {
  return attack == WardenAttack::ThunderCall || attack == WardenAttack::VelmoraNova;
}

// Every attack in Attacks needs a case here. One without a case reaches the throw, and since Rows
// calls this for each of them, building the machine would fail.
StateDuration WindUp(WardenAttack attack) {
  switch (attack) {
    case WardenAttack::EmberRain:
    case WardenAttack::FlameSweep:
    case WardenAttack::ShardVolley:
    case WardenAttack::ThunderCall:
    case WardenAttack::RiftSlam:
      return StateDuration::OfScaled(Tuning::BossWindUp);
    case WardenAttack::GlacialRing:
      return StateDuration::OfScaled(Tuning::GlacialRingWindUp);
    case WardenAttack::ArcLines:
      return StateDuration::OfScaled(Tuning::ArcLineWindUp);
    case WardenAttack::VelmoraNova:
      return StateDuration::OfScaled(BossLadder::UltimateWindUpBase);
    case WardenAttack::RimLash:
      return StateDuration::OfScaled(Tuning::RimLashWindUp);
    case WardenAttack::None:
      break;
  }
  throw ArgumentOutOfRangeException("attack", ToString(attack), "not a Warden attack");
}

// The order of the pushes is the order of the attack's stages. An attack that lasts but does not
// turn gets WindUp, Active, Recovery.
std::vector<AiStage> Stages(bool turns, bool lasts) {
  std::vector<AiStage> stages;
  if (turns) stages.push_back(AiStage::Turn);
  stages.push_back(AiStage::WindUp);
  if (lasts) stages.push_back(AiStage::Active);
  stages.push_back(AiStage::Recovery);
  return stages;
}

}  // namespace sim::WardenMachine
