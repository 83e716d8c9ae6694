#include "sim/bosses/lich/LichFight.h"

#include "sim/bosses/common/BossModule.h"
#include "sim/bosses/common/BossRules.h"
#include "sim/bosses/lich/CatacombAttacks.h"
#include "sim/bosses/lich/LichChain.h"
#include "sim/combat/LichFrost.h"
#include "sim/bosses/lich/LichGlide.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/bosses/lich/LichTrace.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::LichFight {

namespace {

void Environment(SimWorld& w, BossState& s, EnemyState&) { LichTrace::Record(w, s); }

// The tornado, then the chain.
void Carriers(SimWorld& w, BossState& s, EnemyState& body) {
  if (s.Lich.TornadoAlive()) LichSpinMoves::StepTornado(w, s, body);
  if (s.Lich.ChainAlive()) LichChain::Step(w, s, body);
}

void Recovered(BossState& s) { s.Lich.TeleportDue = true; }

void Reposition(SimWorld& w, BossState& s, EnemyState& body) {
  if (s.Lich.TeleportDue && s.Ai.State == StateId::Idle) LichTeleport::Begin(w, s, body);
}

void Counted(BossState& s, BossAttack) { s.Lich.AttacksSinceShatter += 1; }

// While it stands in its dome, only a player inside it counts (the dome test is
// all that Nullified can answer for the standing Lich).
SimScalar StaggerThreshold(SimWorld& w, BossState& s, EnemyState& body, int ownerId) {
  if (!s.Standing() || BossRules::Nullified(w, body, ownerId)) return SimScalar::Zero;
  return Tuning::LichStandStaggerThreshold;
}

void PhaseEnded(SimWorld& w, BossState& s) {
  LichChain::End(w, s);
  s.Lich.TeleportDue = false;
  s.Lich.ClearAttack();
  LichFrost::Clear(s.Lich);
}

void Died(SimWorld& w, BossState& s, EnemyState* body) {
  LichChain::End(w, s);
  LichSpinMoves::EndTornado(w, s, body);
}

void End(SimWorld& w) {
  LichChain::End(w, *w.Boss);
  if (w.Boss) LichSpinMoves::EndTornado(w, *w.Boss, w.FindEnemy(w.Boss->EnemyId));
}

}  // namespace

void Register() {
  BossModule module;
  module.Condition = CatacombAttacks::Condition;
  module.TurnsFirst = CatacombAttacks::TurnsFirst;
  module.PickTarget = CatacombAttacks::PickTarget;
  module.SingleTarget = CatacombAttacks::SingleTarget;
  module.Start = CatacombAttacks::Start;
  module.StepTurn = CatacombAttacks::StepTurn;
  module.Run = CatacombAttacks::Run;
  module.Resolve = CatacombAttacks::Resolve;
  module.Environment = Environment;
  module.Carriers = Carriers;
  module.Recovered = Recovered;
  module.Reposition = Reposition;
  module.OwnStep = CatacombAttacks::StepShatter;
  module.Counted = Counted;
  module.BeginUltimate = CatacombAttacks::BeginWinter;
  module.StaggerThreshold = StaggerThreshold;
  module.Steady = CatacombAttacks::NoStaggerEdge;
  module.PhaseEnded = PhaseEnded;
  module.Died = Died;
  module.End = End;
  BossModule::Register(EnemyKind::CatacombBoss, module);
}

}  // namespace sim::LichFight
