/*
 * Lays out, fires and ends the boss's attacks. Start fixes the aim, the goal of the move and the
 * marks; Resolve enters the Active stage and lands the first effects; Run carries on tick by tick
 * until End closes the attack and sets the wait before the next. Layout passes between these steps
 * in s.Marks, s.ChargeTo and s.Hound, so Start has to come before Resolve. Hit and HitEffigy apply
 * the floor multiplier, so their callers pass plain damage.
 */
#include "sim/bosses/hound/LibraryAttacks.h"

#include <climits>
#include <cstddef>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/common/BossMovement.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/hound/HoundOrbs.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/hound/HoundShared.h"
#include "sim/bosses/hound/HoundTomes.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"

namespace sim::LibraryAttacks {

namespace {

using HoundShared::Contains;
using HoundShared::FloorMultiplier;

constexpr SimScalar kShortActive = SimScalar::FromRaw(0x4CCCCD00);  // 0.3
constexpr SimScalar kBiteActive = SimScalar::FromRaw(0x199999A0);   // 0.1

// The sector strikes of ChainLash and ChargedSwipe.
void SectorStrike(SimWorld& w, BossState& s, const EnemyState& body, BossAttack a) {
  const bool lash = a == BossAttack::ChainLash;
  // The same reach as in Condition, measured from the edge of the boss's body.
  const SimScalar reach = body.Radius + HoundRules::Reach(a);
  const SimScalar angle = lash ? SimScalar(240) : SimScalar(120);
  const Element element = lash ? Element::Storm : Element::None;
  const SimScalar damage = lash ? Tuning::HoundLashDamage : Tuning::HoundSwipeDamage;
  const RoomShape& room = *w.Room();
  const std::size_t players = w.Players.size();
  for (std::size_t i = 0; i < players; ++i) {
    PlayerState& p = *w.Players[i];
    if (!p.Alive()) continue;
    // The lash spares whoever stands inside its coil.
    if (lash &&
        Vec2::Distance(body.Position, p.Position) + Tuning::PlayerRadius < HoundRules::TailInner)
      continue;
    if (BossGeometry::InSector(body.Position, s.Aim, p.Position, Tuning::PlayerRadius, reach,
                               angle) &&
        Collision::LineOfSight(room, body.Position, p.Position))
      Hit(w, s, body, p, damage, element, AiAttacks::Of(a));
  }
  const std::size_t effigies = w.Effigies.size();
  for (std::size_t i = 0; i < effigies; ++i) {
    EffigyState& e = *w.Effigies[i];
    if (!e.Alive()) continue;
    if (lash &&
        Vec2::Distance(body.Position, e.Position) + Tuning::EffigyRadius < HoundRules::TailInner)
      continue;
    if (BossGeometry::InSector(body.Position, s.Aim, e.Position, Tuning::EffigyRadius, reach,
                               angle) &&
        Collision::LineOfSight(room, body.Position, e.Position))
      HitEffigy(w, s, body, e, damage, element);
  }
}

}  // namespace

// StormCircuit and DoubleBack are the exceptions. DoubleBack sets its facing itself, in
// StepReposition, once its dash is over.
bool TurnsFirst(BossAttack attack) {
  return attack != BossAttack::StormCircuit && attack != BossAttack::DoubleBack;
}

// Keeps hunting the focused player while that player lives and draws a new one only after that.
// The result goes into both ids, so the next call starts from the same player; 0 means that nobody
// could be chosen.
int PickTarget(SimWorld& w, BossState& s) {
  int id = 0;
  const PlayerState* hunted = w.FindPlayer(s.FocusId);
  if (hunted != nullptr && hunted->Alive()) {
    id = hunted->Id;
  } else if (const PlayerState* drawn = BossMovement::DrawFocus(w, s); drawn != nullptr) {
    id = drawn->Id;
  }
  s.TargetId = id;
  s.FocusId = id;
  return id;
}

// True when at least one living player is near enough for the attack. The two sector attacks use
// their own reach from the body's edge, the others a flat 18. The player's radius is added, so
// being touched at the rim counts.
bool Condition(SimWorld& w, BossState& /*s*/, EnemyState& body, BossAttack a) {
  const bool close = a == BossAttack::ChainLash || a == BossAttack::ChargedSwipe;
  const SimScalar r = close ? body.Radius + HoundRules::Reach(a) : SimScalar(18);
  const SimScalar limit = r + Tuning::PlayerRadius;
  for (const auto& p : w.Players)
    if (p->Alive() && Vec2::Distance(body.Position, p->Position) <= limit) return true;
  return false;
}

// Fixes everything the attack needs before it fires. The lists are emptied first because the
// layout steps below append to them, and leftover marks would be struck as part of this attack.
void Start(SimWorld& w, BossState& s, EnemyState& body, BossAttack a) {
  if (a != BossAttack::PageStorm && s.TargetId == 0) PickTarget(w, s);
  const PlayerState* target = w.FindPlayer(s.TargetId);
  const Vec2 d = target != nullptr ? target->Position - body.Position : Vec2::Zero;
  // Without a target, or with one almost on top of the body, there is no direction to take, so the
  // boss aims where it already faces.
  s.Aim = target != nullptr && d.LengthSquared() > HoundShared::HasDirection ? d.Normalized()
                                                                             : s.Facing;
  // INT_MAX puts the resume tick beyond any tick the fight reaches.
  s.TurnResumeTick = INT_MAX;
  s.Facing = s.Aim;
  s.ChargeHit.clear();
  s.Marks.clear();
  s.Hound.Origin = body.Position;
  s.Hound.MoveFrom = body.Position;
  s.Hound.EffectIndex = 0;

  // The default goal is the attack's reach straight ahead; the cases below replace it where the
  // move differs.
  Vec2 g = body.Position + s.Aim * HoundRules::Reach(a);
  switch (a) {
    case BossAttack::ThunderCharge:
      g = HoundRules::ArenaEdge(s.Seat, body.Position, s.Aim, body.Radius);
      break;
    case BossAttack::HoundBite:
      g = AlongToRim(s, body, body.Position, s.Aim, HoundRules::Reach(BossAttack::HoundBite));
      break;
    case BossAttack::BoltLines:
      // The bolts go forward while the body steps back, hence the negated aim.
      g = AlongToRim(s, body, body.Position, -s.Aim, SimScalar(3));
      break;
    case BossAttack::Cutoff:
      // Where the target will be at the end of the wind-up if it keeps going.
      if (target != nullptr)
        g = target->Position + target->MoveVelocity * HoundRules::Tell(BossAttack::Cutoff, s.Floor);
      // For a target at x = 10 moving at 2 per second and a wind-up of half a second, the goal is
      // x = 11.
      break;
    default:
      break;
  }
  if (a == BossAttack::DoubleBack) {
    // RepositionLanding has already clamped its spot and kept it out of walls and racks, so it is
    // used as it is. The other goals go through ClipStatic first.
    s.ChargeTo = RepositionLanding(w, s, body);
    s.Hound.MoveTo = s.ChargeTo;
  } else {
    bool wall;
    s.ChargeTo = ClipStatic(w, s, body, body.Position, g, wall);
    s.Hound.MoveTo = s.ChargeTo;
  }

  switch (a) {
    case BossAttack::Cutoff:
      // The mark uses the clipped ChargeTo, not the raw goal, so it shows where the body is really
      // sent. That is why this switch comes after the clipping.
      s.Marks.push_back(s.ChargeTo);
      break;
    case BossAttack::ThunderHowl:
      HoundOrbs::LockVolley(w, s, body);
      break;
    case BossAttack::PageStorm:
      HoundShared::PlaceBooks(w, s);
      break;
    case BossAttack::BoltLines:
      for (int i = 0; i < HoundRules::BoltCount; ++i) {
        // Lanes fan out 20 degrees apart around the aim: i = 0, 1, 2, 3 give -30, -10, 10 and 30.
        const SimScalar degrees = SimScalar(-30) + SimScalar(i) * SimScalar(60) / SimScalar(3);
        const Vec2 dir = BossGeometry::Rotate(s.Aim, degrees);
        const Vec2 start = body.Position + dir * body.Radius;
        // Each lane adds its start and then its end, at most 12 further on. StrikeLanes reads the
        // marks in such pairs, so the order matters.
        s.Marks.push_back(start);
        s.Marks.push_back(LaneEnd(w, s, start, dir, SimScalar(12)));
      }
      break;
    default:
      break;
  }
}

// Turns a laid-out attack into its Active stage and applies whatever happens on that first tick.
// ThunderHowl and the sector attacks also end inside this call; the others go on in Run.
int Resolve(SimWorld& w, BossState& s, EnemyState& body, BossAttack a) {
  const int t = w.Tick;
  int d = 0;
  switch (a) {
    case BossAttack::DoubleBack:
      d = Tuning::Ticks(HoundRules::StormStepSweepSeconds);
      break;
    case BossAttack::ThunderCharge:
      d = HoundRules::DashTicks(s.Floor);
      break;
    case BossAttack::BoltLines:
    case BossAttack::Cutoff:
      d = Tuning::Ticks(kShortActive);
      break;
    case BossAttack::HoundBite:
      d = Tuning::Ticks(kBiteActive);
      break;
    case BossAttack::PageStorm:
      d = 1;
      break;
    default:
      break;
  }
  // Enter comes before the branches because they read the new StateEndTick and End reads the
  // attack from the state.
  BossAi::Enter(w, s, StateId(AiAttacks::Of(a), AiStage::Active), d);

  if (a == BossAttack::DoubleBack) {
    // The sweep needs an empty list, since StepStormStep skips every id already in it.
    s.ChargeHit.clear();
    StrikeEvent(w, body, a);
    StepStormStep(w, s, body);
  } else if (IsMovement(a)) {
    if (a == BossAttack::ThunderCharge) {
      s.Hound.ClearTrail();
      s.Hound.TrailLiveTick = t;
      // Planned from the charge's full length. End sets both ticks again from the real end, as a
      // charge can finish early.
      s.Hound.TrailEndTick = s.Ai.StateEndTick + Tuning::Ticks(2);
      s.Hound.TrailGraceTick = s.Ai.StateEndTick + Tuning::Ticks(SimScalar::Decimal("0.5"));
    }
    s.ChargeEndTick = s.Ai.StateEndTick;
    w.Emit(SimEvent{.Type = SimEventType::BossCharged,
                    .Subject = body.Id,
                    .Other = 0,
                    .Position = s.ChargeTo,
                    .Amount = Vec2::Distance(body.Position, s.ChargeTo)});
    // Lanes strike once, here, from the marks laid in Start; later ticks only move the body.
    if (a == BossAttack::BoltLines) StrikeLanes(w, s, body, a, Tuning::HoundBoltDamage);
    MoveAttack(w, s, body, a);
  } else if (a == BossAttack::ThunderHowl) {
    HoundOrbs::Spawn(w, s, body);
    StrikeEvent(w, body, a);
    End(w, s, body);
  } else if (a == BossAttack::PageStorm) {
    while (static_cast<std::size_t>(s.Hound.EffectIndex) < s.Marks.size()) Book(w, s, body);
  } else {
    SectorStrike(w, s, body, a);
    StrikeEvent(w, body, a);
    End(w, s, body);
  }
  // Read last, because End may already have moved the boss on to another state with its own end
  // tick.
  return s.Ai.StateEndTick;
}

// Carries the current attack on by one tick. StormCircuit and DoubleBack are sent off first
// because they also act outside the Active stage, which the check further down would stop.
void Run(SimWorld& w, BossState& s, EnemyState& body) {
  const BossAttack a = s.Attack();
  const AiStage stage = s.Ai.State.Stage;
  if (a == BossAttack::StormCircuit) {
    StepFrenzy(w, s, body);
    return;
  }
  if (a == BossAttack::DoubleBack) {
    if (stage == AiStage::Active)
      StepStormStep(w, s, body);
    else
      StepReposition(w, s, body);
    return;
  }
  if (a == BossAttack::PageStorm && stage == AiStage::Gathering) {
    if (AiCore::TimedOut(s.Ai, w.Tick)) BossSystem::BeginWindUp(w, s, body);
    return;
  }
  if (stage != AiStage::Active) return;
  // The timeout is checked before any movement, so the body does not move on the tick that ends
  // the attack.
  if (AiCore::TimedOut(s.Ai, w.Tick)) {
    End(w, s, body);
    return;
  }
  if (a == BossAttack::PageStorm) {
    while (static_cast<std::size_t>(s.Hound.EffectIndex) < s.Marks.size()) Book(w, s, body);
  } else if (IsMovement(a)) {
    MoveAttack(w, s, body, a);
  }
}

void End(SimWorld& w, BossState& s, EnemyState& body) {
  // Read before EndEffect, which may change the state this comes from.
  const BossAttack a = s.Attack();
  const int t = w.Tick;
  if (a == BossAttack::PageStorm) {
    // The page storm does not finish here but passes into the tome hold. HoundTomes::Step sets
    // NextAttackTick when that is over, so the gap below is skipped.
    HoundTomes::Open(w, s, body);
    return;
  }
  if (IsMovement(a))
    w.Emit(SimEvent{.Type = SimEventType::BossCharged,
                    .Subject = body.Id,
                    .Other = 1,
                    .Position = body.Position});
  if (a == BossAttack::ThunderCharge && !s.Hound.TrailStarts.empty()) {
    // Counts the trail's remaining time from now, and only if the charge left a trail.
    s.Hound.TrailEndTick = t + Tuning::Ticks(2);
    s.Hound.TrailGraceTick = t + Tuning::Ticks(SimScalar::Decimal("0.5"));
  }
  BossSystem::EndEffect(w, s, body, s.Ai.State);
  // Has to follow EndEffect, since it looks at the stage that call leaves behind.
  ScheduleGap(s);
}

// Sets the next attack only when the boss is in Dazed or Recovery, and counts from the end of that
// stage: a Recovery ending at tick 500 with a gap of 60 ticks gives 560. In other stages
// NextAttackTick keeps its value.
void ScheduleGap(BossState& s) {
  const AiStage stage = s.Ai.State.Stage;
  if (stage != AiStage::Dazed && stage != AiStage::Recovery) return;
  s.NextAttackTick = s.Ai.StateEndTick + Tuning::Ticks(WardenRules::AttackGap(s.Floor));
}

// Resolve, Run and End all ask this, which keeps the start and end BossCharged events in pairs.
// DoubleBack is left out because its dash runs in StepReposition, before the attack is Active.
bool IsMovement(BossAttack a) {
  return a == BossAttack::ThunderCharge || a == BossAttack::BoltLines ||
         a == BossAttack::HoundBite || a == BossAttack::Cutoff;
}

// Announces the strike without dealing damage. Bite and swipe carry no element, like the swipe's
// damage in SectorStrike; the rest are Storm.
void StrikeEvent(SimWorld& w, const EnemyState& body, BossAttack a) {
  const Element element =
      a == BossAttack::HoundBite || a == BossAttack::ChargedSwipe ? Element::None : Element::Storm;
  w.Emit(SimEvent{.Type = SimEventType::EnemyAttacked,
                  .Subject = body.Id,
                  .Other = static_cast<int>(a),
                  .Position = body.Position,
                  .Element = element});
}

// Queues the hit in w.PendingHits with the floor multiplier applied, so damage must come in
// unscaled.
void Hit(SimWorld& w, const BossState& s, const EnemyState& body, PlayerState& p, SimScalar damage,
         Element element, AiAttack cause) {
  EnemyReactionSystem::Hit(w, w.PendingHits, p,
                           {.Amount = damage * FloorMultiplier(s),
                            .SourceId = body.Id,
                            .Element = element,
                            .SourceKey = body.Id,
                            .Cause = cause});
}

void HitEffigy(SimWorld& w, const BossState& s, const EnemyState& body, EffigyState& e,
               SimScalar damage, Element element) {
  EnemyReactionSystem::HitEffigy(
      w, w.PendingHits, e,
      {.Amount = damage * FloorMultiplier(s), .Element = element, .SourceKey = body.Id});
}

// Adds the circle's earlier place as the prior shape. A strike that is not moving is returned
// without one.
EnemyAttackDecl MovingStrike(const EnemyAttackDecl& decl, bool moving, Vec2 priorAt,
                             SimScalar radius) {
  if (!moving) return decl;
  return decl.WithPriorShape(Capsule::Circle(priorAt, radius));
}

// The same for a strike shaped as a segment. One that moves but has kept its shape gets a prior of
// zero instead of an earlier capsule.
EnemyAttackDecl MovingStrike(const EnemyAttackDecl& decl, bool moving, Vec2 from, Vec2 to,
                             SimScalar radius, bool unchanged) {
  if (!moving) return decl;
  if (unchanged) return decl.WithPrior(SimScalar::Zero);
  return decl.WithPriorShape(Capsule(from, to, radius));
}

// Passes p as both ends of the second segment, which turns a segment test into a point test.
// Squares are compared to spare a root, and the limit counts as near: for (0,0) to (10,0), p at
// (5,3) and radius 3, 9 <= 9 is true.
bool NearSegment(Vec2 a, Vec2 b, Vec2 p, SimScalar radius) {
  Vec2 onSegment;
  Vec2 onPoint;
  return Geometry::SegmentDistanceSquared(a, b, p, p, onSegment, onPoint) <= radius * radius;
}

bool Contact(Vec2 from, Vec2 dir, SimScalar length, Vec2 centre, SimScalar radius,
             SimScalar& distance) {
  // The capsule is a bare point; the whole thickness comes from radius.
  return Geometry::RayEntersCapsule(from, dir, length, Capsule::Circle(centre, SimScalar::Zero),
                                    radius, distance);
}

// Positive when b lies on the side that (0,1) has from (1,0), negative when the two are swapped.
// InSweep depends on this sign.
SimScalar Cross(Vec2 a, Vec2 b) { return a.X * b.Y - a.Y * b.X; }

// Strikes along the lanes stored in s.Marks as pairs of start and end. A last mark without a
// partner is ignored.
void StrikeLanes(SimWorld& w, BossState& s, const EnemyState& body, BossAttack a,
                 SimScalar damage) {
  const SimScalar h =
      a == BossAttack::DoubleBack ? HoundRules::StormStepHalfWidth : HoundRules::LineHalfWidth;
  const std::size_t pairs = s.Marks.size() / 2;
  const AiAttack cause = AiAttacks::Of(a);
  const std::size_t players = w.Players.size();
  for (std::size_t i = 0; i < players; ++i) {
    PlayerState& p = *w.Players[i];
    if (!p.Alive()) continue;
    for (std::size_t k = 0; k < pairs; ++k) {
      if (!NearSegment(s.Marks[2 * k], s.Marks[2 * k + 1], p.Position, h + Tuning::PlayerRadius))
        continue;
      Hit(w, s, body, p, damage, Element::Storm, cause);
      // One hit per player, however many lanes cross there; the effigy loop below does the same.
      break;
    }
  }
  const std::size_t effigies = w.Effigies.size();
  for (std::size_t i = 0; i < effigies; ++i) {
    EffigyState& e = *w.Effigies[i];
    if (!e.Alive()) continue;
    for (std::size_t k = 0; k < pairs; ++k) {
      if (!NearSegment(s.Marks[2 * k], s.Marks[2 * k + 1], e.Position, h + Tuning::EffigyRadius))
        continue;
      HitEffigy(w, s, body, e, damage, Element::Storm);
      break;
    }
  }
  // Declared lanes do not pass through Hit, so the floor multiplier is applied here.
  const SimScalar value = damage * FloorMultiplier(s);
  for (std::size_t k = 0; k < pairs; ++k)
    EnemyReactionSystem::Declare(
        w, EnemyAttackDecl::Segment(body.Id, Element::Storm, s.Marks[2 * k], s.Marks[2 * k + 1], h,
                                    value, true));
  StrikeEvent(w, body, a);
}

}  // namespace sim::LibraryAttacks
