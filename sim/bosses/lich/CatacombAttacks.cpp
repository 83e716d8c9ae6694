/*
 * Runs the Lich's attacks from target choice to the strike, and the shatter cycle that cuts in
 * between them. An attack goes through Start, is stepped by Run while its state lasts, and lands
 * in Resolve, which returns the tick its state ends. Spears in flight lay frost patches in
 * LichState; a shatter blasts every patch, clears them and puts the Lich in the Rime Stand.
 * StepShatter takes the stand on to its wind-up, the chain's release and the recovery, and starts
 * the next shatter once enough attacks are counted. The spiral, tornado, trace, web and wall
 * strikes are handed to their own modules.
 */
#include "sim/bosses/lich/CatacombAttacks.h"

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossChain.h"
#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/common/BossTurn.h"
#include "sim/bosses/lich/LichChain.h"
#include "sim/bosses/lich/LichHits.h"
#include "sim/bosses/lich/LichMomentEvent.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/bosses/lich/LichTrace.h"
#include "sim/bosses/lich/PillarWeb.h"
#include "sim/bosses/lich/RimeWalls.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"

namespace sim::CatacombAttacks {

namespace {

// Below this a vector has no usable direction.
constexpr SimScalar Tiny = SimScalar::FromRaw(42);

SimScalar FloorMultiplier(const BossState& s) { return RunState::BossFloorMultiplier(s.Floor); }

}  // namespace

// PillarWeb needs standing pillars; every other attack is always allowed.
bool Condition(SimWorld&, BossState& s, EnemyState&, BossAttack attack) {
  return attack != BossAttack::PillarWeb || s.Pillars;
}

bool TurnsFirst(BossAttack attack) { return attack == BossAttack::IceSpearVolley; }

bool SingleTarget(BossAttack attack) { return attack == BossAttack::IceSpearVolley; }

// Counts the candidates, draws an index, then walks the players again to find it. Both loops must
// filter alike, or the index would point at the wrong player. With players 1, 2 and 3 alive and 2
// excluded, n is 2; a draw of 1 passes over player 1, skips 2 and picks 3.
int PickTarget(SimWorld& w, BossState& s, EnemyState&, BossAttack, int exclude) {
  const int living = Living(w);
  // A lone survivor stays eligible even when excluded, so the Lich keeps a target. Zero stands for
  // no exclusion.
  const int skip = living > 1 ? exclude : 0;
  int n = 0;
  for (const auto& p : w.Players)
    if (p->Alive() && (skip == 0 || p->Id != skip)) ++n;
  if (n < 1) {
    s.TargetId = 0;
    return 0;
  }
  // One random number is used even for a single candidate, but none when nobody lives. Changing
  // that shifts every later draw from this generator.
  const std::uint32_t r = w.Random.NextUInt() % static_cast<std::uint32_t>(n);
  std::uint32_t k = 0;
  for (const auto& p : w.Players) {
    if (!p->Alive() || (skip != 0 && p->Id == skip)) continue;
    if (k++ != r) continue;
    s.TargetId = p->Id;
    if (p->Id != 0) s.LastTargetId = p->Id;
    return p->Id;
  }
  return 0;
}

void StepTurn(SimWorld& w, BossState& s, EnemyState& body) {
  const PlayerState* target = w.FindPlayer(s.TargetId);
  // With the target gone or dead the Lich keeps its last facing.
  if (target == nullptr || !target->Alive()) return;
  s.Facing = BossTurn::Step(s.Facing, target->Position - body.Position);
}

void Start(SimWorld& w, BossState& s, EnemyState&, BossAttack attack) {
  switch (attack) {
    case BossAttack::IceSpearVolley:
      // The resume tick is the end of the wind-up; through that same span Run steers the facing
      // with TrackTarget.
      s.TurnResumeTick = s.WindUpEndTick();
      break;
    case BossAttack::RimeSpiral:
      LichSpinMoves::StartSpiral(w, s);
      break;
    case BossAttack::RimeTrace:
      LichTrace::Freeze(w, s);
      break;
    case BossAttack::PillarWeb:
      PillarWeb::Start(w, s);
      break;
    default:
      break;
  }
}

// Steps whatever state was current on entry. FrostTornado has no branch because Resolve already
// ends its effect, and AbsoluteWinter is stepped in all its stages.
void Run(SimWorld& w, BossState& s, EnemyState& body) {
  const StateId state = s.Ai.State;
  if (state == StateId(AiAttack::IceSpearVolley, AiStage::WindUp)) {
    TrackTarget(w, s, body);
  } else if (state.Attack == AiAttack::AbsoluteWinter) {
    StepWinter(w, s, body);
  } else if (state == StateId(AiAttack::RimeSpiral, AiStage::Active)) {
    LichSpinMoves::StepSpiral(w, s, body);
  } else if (state == StateId(AiAttack::RimeTrace, AiStage::Active)) {
    // A raised wall bursts when its fuse runs out, not on each tick of it.
    LichTrace::Step(w, s, body);
  } else if (state == StateId(AiAttack::RimeWall, AiStage::Fuse) &&
             AiCore::TimedOut(s.Ai, w.Tick)) {
    RimeWalls::Burst(w, s, body);
  }
}

int Resolve(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack) {
  // The aim is fixed before any strike, since FireSpears fans around Aim and not around Facing.
  s.Aim = s.Facing;
  switch (attack) {
    case BossAttack::IceSpearVolley:
      FireSpears(w, s, body);
      return Strike(w, s, body, AiAttack::IceSpearVolley);
    case BossAttack::Shatter:
      return ResolveShatter(w, s, body);
    case BossAttack::RimeSpiral:
      // Active is entered first, and the first step follows in the same tick, so the spiral does
      // not lose a tick waiting for Run.
      BossAi::Enter(w, s, StateId(AiAttack::RimeSpiral, AiStage::Active));
      LichSpinMoves::StepSpiral(w, s, body);
      return BossAi::AttackEnd(s);
    case BossAttack::FrostTornado:
      LichSpinMoves::StartTornado(w, s, body);
      LichSpinMoves::StepTornado(w, s, body);
      BossSystem::EndEffect(w, s, body, s.Ai.State);
      return s.Ai.StateEndTick;
    case BossAttack::RimeTrace:
      LichTrace::Start(w, s, body);
      LichTrace::Step(w, s, body);
      return BossAi::AttackEnd(s);
    case BossAttack::PillarWeb:
      PillarWeb::Resolve(w, s, body);
      return Strike(w, s, body, AiAttack::PillarWeb);
    case BossAttack::RimeWall:
      RimeWalls::Raise(w, s, body);
      return BossAi::AttackEnd(s);
    default:
      return w.Tick;
  }
}

// A stand in progress is advanced even when paused; the pause only holds back a new shatter.
// Recovery is let through to the lower part, where it fails the free check and returns false.
bool StepShatter(SimWorld& w, BossState& s, EnemyState& body, bool paused) {
  const int t = w.Tick;
  const StateId state = s.Ai.State;
  if (state.Attack == AiAttack::RimeStand && state.Stage != AiStage::Recovery) {
    if (!AiCore::TimedOut(s.Ai, t)) return true;
    if (state.Stage == AiStage::Stand) {
      // The stand ran its full time, so the built-up stagger is dropped and the chain's wind-up is
      // announced with a floor-scaled tell.
      s.Stagger = SimScalar::Zero;
      BossAi::Enter(w, s, StateId(AiAttack::RimeStand, AiStage::WindUp));
      w.Emit(SimEvent{.Type = SimEventType::TelegraphStarted,
                      .Subject = body.Id,
                      .Other = 0,
                      .Position = body.Position,
                      .Amount = BossLadder::Scaled(Tuning::LichStandTell, s.Floor)});
      LichMoments::Emit(w, body.Id, body.Position, LichMoment::StandFailed);
    } else if (state.Stage == AiStage::WindUp) {
      LichChain::Release(w, s, body);
      BossAi::Enter(w, s, StateId(AiAttack::RimeStand, AiStage::Recovery));
      s.Lich.TeleportDue = true;
      // Read after Recovery is entered, so the end tick is Recovery's. Max never brings the next
      // attack forward: with recovery ending at 500 and a gap of 40, a planned 520 becomes 540,
      // while 600 stays.
      s.NextAttackTick = SimMath::Max(s.NextAttackTick, s.Ai.StateEndTick + BossSystem::Gap(s));
    }
    return true;
  }
  // A shatter waits for a state with no attack that permits attacking, so it cannot cut off
  // another attack.
  const bool free = state.Attack == AiAttack::None && HasAny(BossAi::Row(s).Can & sim::Can::Attack);
  if (!free || paused || !ShatterDue(s)) return false;
  // Resetting the count at the wind-up keeps ShatterDue from firing again for the same set of
  // attacks. The planned chain is cancelled and the target cleared because the blast comes from
  // the frost, not from aim.
  s.Lich.AttacksSinceShatter = 0;
  BossChain::Cancel(s.Chain);
  s.TargetId = 0;
  s.LastAttack = BossAttack::Shatter;
  BossSystem::BeginWindUp(w, s, body);
  return true;
}

// Covers the shatter itself; the stand after it is a different attack and can still be staggered.
bool NoStaggerEdge(const BossState& s) {
  return s.Kind == EnemyKind::CatacombBoss && s.Ai.State.Attack == AiAttack::Shatter;
}

int Strike(SimWorld& w, BossState& s, EnemyState& body, AiAttack attack) {
  const StateId active(attack, AiStage::Active);
  // Active must be entered before EndEffect leaves it, and the end tick is read last so that it
  // belongs to the state that follows.
  BossAi::Enter(w, s, active, 0);
  BossSystem::EndEffect(w, s, body, active);
  return s.Ai.StateEndTick;
}

int Living(const SimWorld& w) {
  int n = 0;
  for (const auto& p : w.Players)
    if (p->Alive()) ++n;
  return n;
}

SimScalar CreepRadius(const HazardState& hazard, int tick) {
  return HazardSystem::CreepRadius(hazard, tick);
}

int ShatterCadence(const BossState& s) {
  return WardenRules::Of(Tuning::LichAttacksPerShatterTier, s.Encounter);
}

bool ShatterDue(const BossState& s) { return s.Lich.AttacksSinceShatter >= ShatterCadence(s); }

// One overlapping patch is enough, so a target standing in several still counts once. No frost
// means no hit.
bool InBlast(const std::vector<FrostPatch>& frost, const Capsule& target) {
  for (const FrostPatch& p : frost) {
    Vec2 contact{};
    if (Geometry::Overlaps(LichFrost::Blast(p), target, contact)) return true;
  }
  return false;
}

// Turns the facing towards the target by a limited angle per tick. Cross and dot products give the
// signed angle: facing (1,0) with the target along (0,1) gives 90 degrees, which is then cut to
// the limit.
void TrackTarget(SimWorld& w, BossState& s, const EnemyState& body) {
  const PlayerState* target = w.FindPlayer(s.TargetId);
  if (target == nullptr || !target->Alive()) return;
  const Vec2 d = target->Position - body.Position;
  // Too close to give a direction; the facing is kept and Normalized is not called on a near-zero
  // vector.
  if (d.LengthSquared() < Tiny) return;
  const Vec2 u = d.Normalized();
  const Vec2 f = s.Facing;
  const SimScalar radians = SimMath::Atan2(f.X * u.Y - f.Y * u.X, Vec2::Dot(f, u));
  const SimScalar limit = Tuning::IceSpearTrackDegreesPerSecond * Tuning::TickSeconds;
  const SimScalar degrees = SimMath::Clamp(radians * SimScalar(180) / SimMath::Pi, -limit, limit);
  // Normalized again so that rounding does not build up over many ticks.
  s.Facing = BossGeometry::Rotate(s.Facing, degrees).Normalized();
}

void FireSpears(SimWorld& w, BossState& s, const EnemyState& body) {
  const int n = WardenRules::Of(Tuning::IceSpearCountTier, s.Encounter);
  const SimScalar damage = Tuning::IceSpearDamage * FloorMultiplier(s);
  const SimScalar fan = Tuning::IceSpearFanDegrees;
  for (int i = 0; i < n; ++i) {
    // The spears spread evenly from edge to edge: a 30 degree fan with three gives -15, 0 and 15.
    // A single spear flies straight, which also avoids dividing by n - 1 = 0.
    const SimScalar angle =
        n == 1 ? SimScalar::Zero : -fan / 2 + fan * SimScalar(i) / SimScalar(n - 1);
    const Vec2 direction = BossGeometry::Rotate(s.Aim, angle);
    HostileState& shot =
        w.FireShot(body.Id, body.Position + direction * body.Radius, direction, damage, 0);
    shot.Speed = Tuning::IceSpearSpeed;
    shot.Radius = Tuning::IceSpearRadius;
    shot.Range = Tuning::BossArenaRadius * 2;
    // SpearFlew and SpearEnded act only on shots with this mark, so without it the spear would
    // leave no frost.
    shot.BossShot = BossShot::Spear;
  }
}

// Declares every patch's blast first, then deals at most one hit to each player and effigy,
// however many patches overlap it. The stand follows even when there was no frost.
int ResolveShatter(SimWorld& w, BossState& s, EnemyState& body) {
  LichState& lich = s.Lich;
  const SimScalar amount = Tuning::ShatterDamage * FloorMultiplier(s);
  for (const FrostPatch& p : lich.Frost) {
    const Capsule blast = LichFrost::Blast(p);
    EnemyReactionSystem::Declare(w, EnemyAttackDecl::Segment(body.Id, Element::Frost, blast.A,
                                                             blast.B, blast.Radius, amount, true));
  }
  for (std::size_t i = 0; i < w.Players.size(); ++i) {
    PlayerState& p = *w.Players[i];
    if (p.Alive() && InBlast(lich.Frost, Capsule::Circle(p.Position, Tuning::PlayerRadius)))
      LichHits::Player(w, body, p, amount, AttackShape::Burst, AiAttack::Shatter);
  }
  for (std::size_t i = 0; i < w.Effigies.size(); ++i) {
    EffigyState& e = *w.Effigies[i];
    if (InBlast(lich.Frost, Capsule::Circle(e.Position, Tuning::EffigyRadius)))
      LichHits::Effigy(w, body, e, amount, AttackShape::Burst);
  }
  LichMoments::Emit(w, body.Id, body.Position, LichMoment::Shattered, amount);
  // Must come after the hit loops, which still test against these patches.
  LichFrost::Clear(lich);
  BossAi::Enter(w, s, StateId(AiAttack::RimeStand, AiStage::Stand));
  s.Stagger = SimScalar::Zero;
  LichMoments::Emit(w, body.Id, body.Position, LichMoment::StandStarted);
  return s.Ai.StateEndTick;
}

void SpearFlew(SimWorld& w, const HostileState& shot, SimScalar before) {
  if (shot.BossShot != BossShot::Spear || w.Boss == nullptr) return;
  // Steps back by the distance covered since `before` to find the start of this stretch. With 5
  // travelled and 4.5 before, it begins half a unit behind the shot.
  const Vec2 from = shot.Position - shot.Direction * (shot.Travelled - before);
  LichFrost::TraceStraight(w.Boss->Lich, shot.Id, from, shot.Position,
                           Tuning::LichVolleyTrailWidth);
}

void SpearEnded(SimWorld& w, const HostileState& shot) {
  if (shot.BossShot != BossShot::Spear || w.Boss == nullptr) return;
  LichState& lich = w.Boss->Lich;
  // Only a spear that already has a trace under its id is finished, over its whole flight from the
  // launch point.
  if (!LichFrost::Has(lich, shot.Id)) return;
  LichFrost::TraceStraight(lich, shot.Id, shot.Position - shot.Direction * shot.Travelled,
                           shot.Position, Tuning::LichVolleyTrailWidth);
}

}  // namespace sim::CatacombAttacks
