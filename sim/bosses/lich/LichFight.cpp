/*
 * Plugs the Catacomb boss into the shared fight code by filling two tables of callbacks, a
 * BossModule for the fight's steps and a BossHooks for what the rest of the simulation asks about
 * it. Most entries point straight at the attack and glide code; the small functions here adapt the
 * others. They work together through s.Lich: a recovery raises TeleportDue, a later Reposition
 * acts on it, and the end of a phase clears it. Register has to run before a fight of this kind
 * can find its callbacks.
 */
#include "sim/bosses/lich/LichFight.h"

#include "sim/bosses/common/BossModule.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/common/ElementHooks.h"
#include "sim/bosses/common/FightMachine.h"
#include "sim/bosses/lich/CatacombAttacks.h"
#include "sim/bosses/lich/LichChain.h"
#include "sim/bosses/lich/LichGlide.h"
#include "sim/bosses/lich/LichMachine.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/bosses/lich/LichTrace.h"
#include "sim/bosses/lich/RimeWalls.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/BossHooks.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::LichFight {

namespace {

void Environment(SimWorld& w, BossState& s, EnemyState&) { LichTrace::Record(w, s); }

// The tornado, then the chain.
void Carriers(SimWorld& w, BossState& s, EnemyState& body) {
  if (s.Lich.TornadoAlive()) LichSpinMoves::StepTornado(w, s, body);
  if (s.Lich.ChainAlive()) LichChain::Step(w, s, body);
}

// Only raises a flag, because the teleport may not start until the state is Idle; Reposition makes
// that check.
void Recovered(BossState& s) { s.Lich.TeleportDue = true; }

void Reposition(SimWorld& w, BossState& s, EnemyState& body) {
  // Begin lowers TeleportDue, so one recovery leads to one teleport.
  if (s.Lich.TeleportDue && s.Ai.State == StateId::Idle) LichTeleport::Begin(w, s, body);
}

// The attack argument is ignored: whichever attack is reported, the count goes up by one.
void Counted(BossState& s, BossAttack) { s.Lich.AttacksSinceShatter += 1; }

// While it stands in its dome, only a player inside it counts (the dome test is
// all that Nullified can answer for the standing Lich).
SimScalar StaggerThreshold(SimWorld& w, BossState& s, EnemyState& body, int ownerId) {
  // Zero is the answer both outside the stand and for an owner whose hits the dome nullifies, so
  // the stand threshold is reached only from inside it.
  if (!s.Standing() || BossRules::Nullified(w, body, ownerId)) return SimScalar::Zero;
  return Tuning::LichStandStaggerThreshold;
}

// Drops what would otherwise carry over into the next phase: the chain, a teleport still due, the
// running attack and the frost on the ground.
void PhaseEnded(SimWorld& w, BossState& s) {
  LichChain::End(w, s);
  s.Lich.TeleportDue = false;
  s.Lich.ClearAttack(w.Query.TracePoints);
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

// The Lich's arena is the one with the grave pillars.
void Begin(SimWorld& world, EnemyKind kind, int floor, Vec2 seat, int encounter) {
  BossSystem::Begin(world, kind, floor, seat, encounter, true);
}

// While it stands in its dome, only a living player inside the dome hurts it.
bool Nullified(const SimWorld& world, const EnemyState& enemy, int ownerId) {
  const BossState* state = BossRules::StateOf(world, enemy);
  // An enemy without boss state, or a boss that is not standing, is never nullified here.
  if (state == nullptr || !state->Standing()) return false;
  const PlayerState* player = world.FindPlayer(ownerId);
  // An unknown or dead owner counts as outside. The comparison is strict, so a player exactly on
  // the dome's radius still deals damage.
  return player == nullptr || !player->Alive() ||
         Vec2::Distance(player->Position, enemy.Position) > Tuning::LichStandDomeRadius;
}

// Spiral lines, then spears: each lays frost behind it.
void ShotFlew(SimWorld& w, HostileState& shot, SimScalar before) {
  // Both handlers get each shot without a check of its kind here, so each has to tell its own
  // shots from the other's.
  LichSpinMoves::LineFlew(w, shot, before);
  CatacombAttacks::SpearFlew(w, shot, before);
}

void ShotEnded(SimWorld& w, HostileState& shot) {
  LichSpinMoves::LineEnded(w, shot);
  CatacombAttacks::SpearEnded(w, shot);
}

// Absolute Winter strikes everywhere but the pillars' shadows.
bool CoversOutsideShadows(const EnemyAttackDecl& decl, const Capsule& body, Vec2&) {
  // The whole segment from A to B must be shaded to escape; a body half in shadow is still
  // covered. Without pillars SegmentInShadows answers false, so the strike covers everyone.
  return !CatacombAttacks::SegmentInShadows(decl.Origin, decl.Light, decl.Flag, body.A, body.B);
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
  module.WalkGoal = LichGlide::Goal;
  module.Walked = LichGlide::AfterWalk;
  module.GapStarted = LichGlide::OnGapStart;
  module.TeleportEnded = LichTeleport::Land;
  BossModule::Register(EnemyKind::CatacombBoss, module);

  // Starts from the shared element hooks and then replaces single entries. The assignments must
  // follow this line, or the shared values would overwrite them.
  BossHooks hooks = ElementHooks::Shared();
  hooks.Begin = Begin;
  hooks.Machine = FightMachine<LichMachine::Build>;
  hooks.Nullified = Nullified;
  hooks.Walls = RimeWalls::Live;
  hooks.ShotFlew = ShotFlew;
  hooks.ShotEnded = ShotEnded;
  BossHooks::Register(EnemyKind::CatacombBoss, hooks);
  // Registered under a cover kind and not under the boss kind, so a declaration with this cover
  // finds the test by its CoverKind.
  BossHooks::RegisterCover(CoverKind::ArenaMinusShadows, CoversOutsideShadows);
}

}  // namespace sim::LichFight
