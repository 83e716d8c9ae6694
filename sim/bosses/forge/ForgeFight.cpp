/*
 * Plugs the Colossus into the boss driver through one registration that fills two tables of
 * functions, the general hooks and the driver's attack module. The attacks are in ForgeAttacks and
 * the state table comes from ForgeMachine::Build; defined here are the small rules for the stagger
 * meter, the back arc and the start of the ultimate. These rules keep no state of their own: they
 * work on the world and the BossState they are given.
 */
#include "sim/bosses/forge/ForgeFight.h"

#include <algorithm>

#include "sim/bosses/common/BossModule.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/common/ElementHooks.h"
#include "sim/bosses/common/FightMachine.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/bosses/forge/ForgeMachine.h"
#include "sim/combat/BossRules.h"
#include "sim/core/BossHooks.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::ForgeFight {

namespace {

// The meter drains back while the Colossus stands unstaggered and is not venting.
void Meter(SimWorld& w, BossState& s) {
  if (s.Stagger > SimScalar::Zero && !s.Staggered(w.Tick) && !s.Venting()) {
    // A meter at 1 empties in ForgeStaggerRegenSeconds: with 10 s and ticks of 0.02 s, each tick
    // takes 0.002. The max stops the last step at zero.
    s.Stagger = std::max(SimScalar::Zero,
                         s.Stagger - Tuning::TickSeconds / Tuning::ForgeStaggerRegenSeconds);
  }
}

void Counted(BossState& s, BossAttack) { s.ForgeAttacksStarted += 1; }

void BeginUltimate(SimWorld& w, BossState& s, EnemyState& body) {
  ForgeAttacks::EndHammerCircles(w);
  ForgeAttacks::StepWalk(w, s, body);
}

// Only hits from behind while it vents fill the meter.
SimScalar StaggerThreshold(SimWorld& w, BossState& s, EnemyState& body, int ownerId) {
  if (!s.Venting()) return SimScalar::Zero;
  const PlayerState* owner = w.FindPlayer(ownerId);
  // An owner who cannot be found gives zero too, as there is no position to test against the arc.
  if (owner == nullptr || !ForgeAttacks::InBackArc(s, body, owner->Position))
    return SimScalar::Zero;
  return Tuning::ForgeStaggerThreshold;
}

// While it shows only its back, a hit counts only from a living player behind it.
bool Nullified(const SimWorld& world, const EnemyState& enemy, int ownerId) {
  const BossState* state = BossRules::StateOf(world, enemy);
  if (state == nullptr || !state->BackConeOnly()) return false;
  const PlayerState* player = world.FindPlayer(ownerId);
  // Unlike the meter's test, this one also asks that the player is alive.
  return player == nullptr || !player->Alive() ||
         !ForgeAttacks::InBackArc(*state, enemy, player->Position);
}

}  // namespace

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
  module.OwnStep = ForgeAttacks::StepVent;
  module.Turning = ForgeAttacks::DetonateDue;
  module.Counted = Counted;
  module.BeginUltimate = BeginUltimate;
  module.StaggerThreshold = StaggerThreshold;
  // The ultimate opens with its Chase stage, so its first length is that of the walk.
  module.UltimateTicks = ForgeAttacks::WalkTicks;
  BossModule::Register(EnemyKind::ForgeBoss, module);
}

}  // namespace sim::ForgeFight
