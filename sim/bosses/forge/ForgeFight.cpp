#include "sim/bosses/forge/ForgeFight.h"

#include <algorithm>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossChain.h"
#include "sim/bosses/common/BossModule.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/common/ElementHooks.h"
#include "sim/bosses/common/FightMachine.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/bosses/forge/ForgeMachine.h"
#include "sim/combat/BossRules.h"
#include "sim/core/BossHooks.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"

namespace sim::ForgeFight {

namespace {

// The meter drains back while the Colossus stands unstaggered and is not venting.
void Meter(SimWorld& w, BossState& s) {
  if (s.Stagger > SimScalar::Zero && !s.Staggered(w.Tick) && !s.Venting()) {
    s.Stagger = std::max(SimScalar::Zero,
                         s.Stagger - Tuning::TickSeconds / Tuning::ForgeStaggerRegenSeconds);
  }
}

void Counted(BossState& s, BossAttack) { s.ForgeAttacksStarted += 1; }

void Emit(SimWorld& w, SimEventType type, const EnemyState& body,
          SimScalar amount = SimScalar::Zero) {
  w.Emit(SimEvent{.Type = type, .Subject = body.Id, .Position = body.Position, .Amount = amount});
}

void BeginUltimate(SimWorld& w, BossState& s, EnemyState& body) {
  ForgeAttacks::EndHammerCircles(w);
  ForgeAttacks::StepWalk(w, s, body);
}

// Only hits from behind while it vents fill the meter.
SimScalar StaggerThreshold(SimWorld& w, BossState& s, EnemyState& body, int ownerId) {
  if (!s.Venting()) return SimScalar::Zero;
  const PlayerState* owner = w.FindPlayer(ownerId);
  if (owner == nullptr || !ForgeAttacks::InBackArc(s, body, owner->Position))
    return SimScalar::Zero;
  return Tuning::ForgeStaggerThreshold;
}

// While it shows only its back, a hit counts only from a living player behind it.
bool Nullified(const SimWorld& world, const EnemyState& enemy, int ownerId) {
  const BossState* state = BossRules::StateOf(world, enemy);
  if (state == nullptr || !state->BackConeOnly()) return false;
  const PlayerState* player = world.FindPlayer(ownerId);
  return player == nullptr || !player->Alive() ||
         !ForgeAttacks::InBackArc(*state, enemy, player->Position);
}

}  // namespace

bool StepVent(SimWorld& w, BossState& s, EnemyState& body, bool paused) {
  const int t = w.Tick;
  const StateId state = s.Ai.State;
  if (state == StateId(AiAttack::Overheat, AiStage::Stand)) {
    if (!AiCore::TimedOut(s.Ai, t)) return true;
    BossSystem::EmitVentEnded(w, s, body);
    BossAi::Enter(w, s, StateId(AiAttack::Overheat, AiStage::WindUp));
    Emit(w, SimEventType::TelegraphStarted, body, ForgeAttacks::ExhaustTell(s.Floor));
    return true;
  }
  if (state == StateId(AiAttack::Overheat, AiStage::WindUp)) {
    if (!AiCore::TimedOut(s.Ai, t)) return true;
    BossAi::Enter(w, s, StateId(AiAttack::Overheat, AiStage::Bursting));
    s.RingHit.clear();
    Emit(w, SimEventType::BossExhaustBurst, body, ForgeAttacks::ExhaustPulseSpeed(s));
    ForgeAttacks::ExhaustPulseStep(w, s, body);
    return true;
  }
  if (state == StateId(AiAttack::Overheat, AiStage::Bursting)) {
    if (t > s.Ai.StateStartTick) ForgeAttacks::ExhaustPulseStep(w, s, body);
    if (!AiCore::TimedOut(s.Ai, t)) return true;
    BossAi::Enter(w, s, StateId(AiAttack::Overheat, AiStage::Recovery));
    s.NextAttackTick = std::max(s.NextAttackTick, s.Ai.StateEndTick + BossSystem::Gap(s));
    return false;
  }
  if (paused || s.Attack() != BossAttack::None ||
      s.ForgeAttacksStarted < ForgeAttacks::AttacksPerVent(s)) {
    return false;
  }
  BossAi::Enter(w, s, StateId(AiAttack::Overheat, AiStage::Stand));
  BossChain::Cancel(s.Chain);
  s.ForgeAttacksStarted = 0;
  s.Stagger = SimScalar::Zero;
  Emit(w, SimEventType::BossVented, body, Tuning::ForgeVentSeconds);
  return true;
}

void Register() {
  BossHooks hooks = ElementHooks::Shared();
  hooks.Machine = FightMachine<ForgeMachine::Build>;
  hooks.Nullified = Nullified;
  BossHooks::Register(EnemyKind::ForgeBoss, hooks);

  BossModule module;
  module.Condition = ForgeAttacks::Condition;
  module.TurnsFirst = ForgeAttacks::TurnsFirst;
  module.PickTarget = ForgeAttacks::PickTarget;
  module.SingleTarget = ForgeAttacks::SingleTarget;
  module.Start = ForgeAttacks::Start;
  module.StepTurn = ForgeAttacks::StepTurn;
  module.Run = ForgeAttacks::Run;
  module.Resolve = ForgeAttacks::Resolve;
  module.Meter = Meter;
  module.OwnStep = StepVent;
  module.Turning = ForgeAttacks::DetonateDue;
  module.Counted = Counted;
  module.BeginUltimate = BeginUltimate;
  module.StaggerThreshold = StaggerThreshold;
  module.UltimateTicks = ForgeAttacks::WalkTicks;
  BossModule::Register(EnemyKind::ForgeBoss, module);
}

}  // namespace sim::ForgeFight
