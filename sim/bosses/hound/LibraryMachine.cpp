/*
 * Builds the Hound's state table: one row per state with its length, its permissions and the
 * events that may break it off, plus one row per attack with its stages. Build adds the plain,
 * attack-free states first, then AddAttack writes each attack's state rows together with its stage
 * list. The page-hold window is written by hand because its stage lengths are its own. A state is
 * keyed by attack and stage together, so one stage name can appear in many rows with different
 * lengths.
 */
#include "sim/bosses/hound/LibraryMachine.h"

#include <utility>
#include <vector>

#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::LibraryMachine {

namespace {

// For states that play can break off. A phase change leads to Sunk, whose row has an open length,
// so no timer of its own ends it.
std::vector<Interrupt> FullList() {
  return {
      Interrupt{AiTrigger::Stagger, StateId(AiStage::Staggered)},
      Interrupt{AiTrigger::PhaseChange, StateId(AiStage::Sunk)},
      Interrupt{AiTrigger::Ultimate, StateId(AiAttack::StormCircuit, AiStage::Gathering)},
      Interrupt{AiTrigger::Death, StateId(AiStage::Dead)},
  };
}

// For the entrance states, Sunk and the ultimate: a stagger or phase change has no entry here, so
// neither can break them off.
std::vector<Interrupt> DeathList() { return {Interrupt{AiTrigger::Death, StateId(AiStage::Dead)}}; }

StateRow Plain(AiStage stage, StateDuration duration, Can can, bool targeted, bool holds,
               std::vector<Interrupt> interrupts) {
  return StateRow(StateId(stage), std::move(duration), can, targeted, holds, std::move(interrupts));
}

// The attack matters for Gathering alone; the other stages have one length for every attack that
// comes through here. StormCircuit gets the frenzy tell by falling past both checks, and so would
// any new attack given a Gathering stage without a check of its own.
StateDuration StageDuration(AiAttack attack, AiStage stage) {
  switch (stage) {
    case AiStage::WindUp:
      return StateDuration::OfScaled(Tuning::BossWindUp);
    case AiStage::Recovery:
      return StateDuration::Of(Tuning::HoundRecovery);
    case AiStage::Dash:
      return StateDuration::Of(SimScalar::FromRaw(0x66666680));  // 0.4
    case AiStage::Gathering:
      if (attack == AiAttack::PageStorm)
        return StateDuration::Of(HoundRules::PageStormSummonSeconds);
      if (attack == AiAttack::DoubleBack)
        return StateDuration::Of(SimScalar::FromRaw(0x4CCCCD00));  // 0.3
      return StateDuration::OfScaled(HoundRules::FrenzyTellBase);
    default:  // Turn, Active and Bursting: the caller supplies the length
      return StateDuration::Caller();
  }
}

// The stage list is taken by value, so Build can pass the same list for several attacks. The loop
// has to read it before it is moved into the attack row.
void AddAttack(std::vector<StateRow>& rows, std::vector<AttackRow>& attacks, AiAttack attack,
               std::vector<AiStage> stages) {
  const bool ultimate = attack == AiAttack::StormCircuit;
  for (const AiStage stage : stages) {
    StateRow row;
    row.Id = StateId(attack, stage);
    row.Duration = StageDuration(attack, stage);
    // An attack may turn the body in its Turn stage and do nothing else of its own accord in the
    // later ones.
    row.Can = stage == AiStage::Turn ? Can::Turn : Can::None;
    // The ultimate has no target while it gathers and bursts; its Recovery is targeted again, like
    // the stages of the other attacks.
    row.Targeted = !(ultimate && (stage == AiStage::Gathering || stage == AiStage::Bursting));
    rows.push_back(std::move(row));
  }
  // The loop sets no interrupts on the state rows. They are given once for the whole attack here,
  // so a change applies to all its stages.
  AttackRow a;
  a.Attack = attack;
  a.Stages = std::move(stages);
  a.Requires = Can::Attack;
  a.Lane = LaneGuard::None;
  // Only death ends the ultimate.
  a.GroupInterrupts = ultimate ? DeathList() : FullList();
  attacks.push_back(std::move(a));
}

}  // namespace

AiMachine Build() {
  using S = AiStage;
  std::vector<StateRow> rows;
  std::vector<AttackRow> attacks;
  // Idle and Chase are the only rows with Can::All. The attack rows require Can::Attack, which no
  // timed row below grants.
  rows.push_back(Plain(S::Idle, StateDuration::Open(), Can::All, true, false, FullList()));
  rows.push_back(Plain(S::Chase, StateDuration::Open(), Can::All, true, false, FullList()));
  rows.push_back(Plain(S::Staggered, StateDuration::Of(Tuning::StaggerSeconds), Can::None, true,
                       false, FullList()));
  rows.push_back(Plain(S::Dazed, StateDuration::Of(1), Can::None, true, false, FullList()));
  rows.push_back(Plain(S::SeatStep, StateDuration::Of(Tuning::BossSinkSeconds), Can::None, false,
                       false, DeathList()));
  rows.push_back(Plain(S::RiftOpening, StateDuration::Of(Tuning::WardenIntroSeconds), Can::None,
                       false, true, DeathList()));
  rows.push_back(Plain(S::Emerging, StateDuration::Of(Tuning::BossEmergeSeconds), Can::None, false,
                       true, DeathList()));
  rows.push_back(Plain(S::RiftClosing, StateDuration::Of(Tuning::BossRiftCloseSeconds), Can::None,
                       false, true, DeathList()));
  rows.push_back(Plain(S::Intro, StateDuration::Of(Tuning::BossIntroSeconds), Can::None, false,
                       true, DeathList()));
  rows.push_back(Plain(S::Sunk, StateDuration::Open(), Can::None, false, false, DeathList()));
  // Dead has no interrupts and an open length, so this table offers no way out of it.
  rows.push_back(Plain(S::Dead, StateDuration::Open(), Can::None, false, false, {}));

  // These three share stage names with DoubleBack and other attacks but carry no attack in their
  // id. Their zap lengths are therefore separate from the 0.3 and 0.4 seconds DoubleBack uses.
  rows.push_back(Plain(S::Gathering, StateDuration::Of(Tuning::HoundZapGather), Can::None, true,
                       false, FullList()));
  rows.push_back(Plain(S::Dash, StateDuration::Of(Tuning::HoundZapTravel), Can::None, true, false,
                       FullList()));
  rows.push_back(Plain(S::Reform, StateDuration::Of(Tuning::HoundZapReform), Can::None, true, false,
                       FullList()));

  const std::vector<S> turning{S::Turn, S::WindUp, S::Active, S::Recovery};
  AddAttack(rows, attacks, AiAttack::HoundBite, turning);
  AddAttack(rows, attacks, AiAttack::ChargedSwipe, turning);
  AddAttack(rows, attacks, AiAttack::ThunderCharge, turning);
  AddAttack(rows, attacks, AiAttack::Cutoff, turning);
  AddAttack(rows, attacks, AiAttack::ThunderHowl, turning);
  AddAttack(rows, attacks, AiAttack::BoltLines, turning);
  AddAttack(rows, attacks, AiAttack::PageStorm,
            {S::Turn, S::Gathering, S::WindUp, S::Active, S::Recovery});
  AddAttack(rows, attacks, AiAttack::ChainLash, turning);
  // No Turn stage: the dash comes before the wind-up, so the strike is announced from where the
  // Hound lands.
  AddAttack(rows, attacks, AiAttack::DoubleBack,
            {S::Gathering, S::Dash, S::WindUp, S::Active, S::Recovery});
  AddAttack(rows, attacks, AiAttack::StormCircuit, {S::Gathering, S::Bursting, S::Recovery});

  // The tome window after a page storm.
  const auto hold = [](AiStage stage, StateDuration duration) {
    StateRow row;
    row.Id = StateId(AiAttack::PageHold, stage);
    row.Duration = std::move(duration);
    row.Can = Can::None;
    row.Targeted = true;
    return row;
  };
  // AddAttack would not fit here: it would leave Stand to a caller's length and give Gathering the
  // frenzy tell.
  rows.push_back(hold(S::Stand, StateDuration::Of(Tuning::HoundZoneSeconds)));
  rows.push_back(hold(S::Gathering, StateDuration::Of(Tuning::HoundTomeZapGap)));
  rows.push_back(hold(S::WindUp, StateDuration::OfScaled(Tuning::HoundSquallTell)));
  rows.push_back(hold(S::Recovery, StateDuration::Of(Tuning::HoundRecovery)));
  AttackRow pageHold;
  pageHold.Attack = AiAttack::PageHold;
  pageHold.Stages = {S::Stand, S::Gathering, S::WindUp, S::Recovery};
  pageHold.Requires = Can::Attack;
  pageHold.Lane = LaneGuard::None;
  pageHold.GroupInterrupts = FullList();
  attacks.push_back(std::move(pageHold));

  return AiMachine(EnemyKind::LibraryBoss, Tuning::HoundBiteReach, std::move(rows),
                   std::move(attacks));
}

}  // namespace sim::LibraryMachine
