/*
 * Runs the DoubleBack attack: the boss dashes to a new spot, aims at the farthest living player,
 * then turns a beam about the place where it landed. LibraryAttacks::Start gets the spot from
 * RepositionLanding, StepReposition carries the Gathering and Dash stages up to WindUp, and
 * StepStormStep turns the beam while the attack is Active. s.Marks hands the beam's origin from
 * the dash to the sweep, and s.ChargeHit keeps a body from being struck twice in one sweep.
 * StormStepEnd gives the beam's length for both the hits and the declared strikes.
 */
#include <cstddef>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/hound/HoundShared.h"
#include "sim/bosses/hound/LibraryAttacks.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"

namespace sim::LibraryAttacks {

namespace {

using HoundShared::Contains;
using HoundShared::FloorMultiplier;

constexpr int kCandidates = 24;
constexpr SimScalar kLandingMin = 4;
// The slack over kLandingReach keeps a full-length spot whose measured distance comes out slightly
// above 12.
constexpr SimScalar kLandingMax = SimScalar::FromRaw(0xC028F6000);  // 12.01
constexpr SimScalar kLandingReach = 12;
constexpr SimScalar kCrowdRange = 6;
constexpr SimScalar kCloseTie = SimScalar::FromRaw(0x418937);  // 0.001

// Whether a body at `at` with the given radius is struck by this tick's beam.
bool InSweep(const SimWorld& w, const BossState& s, Vec2 origin, Vec2 dirPrev, Vec2 dir,
             Vec2 endPrev, Vec2 endNow, Vec2 at, SimScalar radius) {
  if (!Collision::LineOfSight(*w.Room(), origin, at)) return false;
  const SimScalar reach = HoundRules::StormStepHalfWidth + radius;
  // The beam's edges at the last tick and at this one are tested as thick lines. This also catches
  // a body standing on the origin, so v is not zero when it is normalized below.
  if (NearSegment(origin, endPrev, at, reach) || NearSegment(origin, endNow, at, reach))
    return true;
  const Vec2 v = at - origin;
  // The wedge test expects the sweep to turn towards positive Cross. With dirPrev (1,0), dir (0,1)
  // and v (1,1), both crosses are 1 and the dot is 2, so the body is between. If both directions
  // are (1,0), a body at v (-1,0) gives two zero crosses, and only the dot of -2 rejects it.
  const bool between = Cross(dirPrev, v) >= SimScalar::Zero && Cross(v, dir) >= SimScalar::Zero &&
                       Vec2::Dot(v, dirPrev + dir) >= SimScalar::Zero;
  // A wall may cut the beam shorter here than at either edge, so the length is measured again in
  // the body's own direction.
  return between &&
         v.Length() <= Vec2::Distance(origin, StormStepEnd(w, s, origin, v.Normalized())) + radius;
}

}  // namespace

// Tries 24 spots, 15 degrees apart, on a circle around the body and keeps the best. Fewest living
// players within kCrowdRange wins, then the greatest distance to the nearest player, then the
// longest dash. If no spot passes, the body's own position comes back and the dash goes nowhere.
Vec2 RepositionLanding(SimWorld& w, BossState& s, const EnemyState& body) {
  const RoomShape& room = *w.Room();
  bool found = false;
  Vec2 best{};
  int bestNear = 0;
  SimScalar bestClosest{};
  SimScalar bestA{};
  for (int i = 0; i < kCandidates; ++i) {
    const SimScalar angle = SimScalar(i) * SimMath::TwoPi / SimScalar(kCandidates);
    Vec2 p = body.Position + Vec2(SimMath::Cos(angle), SimMath::Sin(angle)) * kLandingReach;
    p = ClampArena(s, p, body.Radius);
    p = Collision::PushOutOfWalls(room, p, body.Radius);
    // Measured after the clamp and the wall push, since either can pull a spot close to the body
    // or move it away.
    const SimScalar a = Vec2::Distance(p, body.Position);
    if (a < kLandingMin || a > kLandingMax) continue;
    bool blocked = false;
    for (int k = 0; k < BossState::StackCount && !blocked; ++k) {
      // Racks that no longer stand do not block a landing.
      if (!BossRules::StackStanding(s, k, w.Tick)) continue;
      Vec2 push;
      blocked = Geometry::CircleOverlapsObb(p, body.Radius + HoundShared::SpotSlack,
                                            HoundRules::RackFootprint(s.Seat, k), push);
    }
    int near = 0;
    SimScalar closest = SimScalar::MaxValue;
    for (const auto& player : w.Players) {
      if (!player->Alive()) continue;
      const SimScalar dist = Vec2::Distance(player->Position, p);
      // A landing may not overlap a living player; SpotSlack keeps a small gap as well.
      if (dist < body.Radius + Tuning::PlayerRadius + HoundShared::SpotSlack) blocked = true;
      if (dist < kCrowdRange) ++near;
      closest = SimMath::Min(closest, dist);
    }
    if (blocked) continue;
    bool better = !found || near < bestNear;
    if (found && near == bestNear) {
      // Subtracting keeps the no-player case (closest = MaxValue) from overflowing.
      if (closest - kCloseTie > bestClosest)
        better = true;
      else if (SimMath::Abs(closest - bestClosest) < kCloseTie && a > bestA)
        better = true;
    }
    if (!better) continue;
    found = true;
    best = p;
    bestNear = near;
    bestClosest = closest;
    bestA = a;
  }
  return found ? best : body.Position;
}

// Called for each DoubleBack stage other than Active, but acts only in Gathering and Dash. When
// Gathering times out it enters Dash and goes straight on to the checks below.
void StepReposition(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  if (s.Ai.State.Stage == AiStage::Gathering && AiCore::TimedOut(s.Ai, t)) {
    BossAi::Enter(w, s, StateId(AiAttack::DoubleBack, AiStage::Dash));
    w.Emit(SimEvent{.Type = SimEventType::BossPursuitZap,
                    .Subject = body.Id,
                    .Other = 1,
                    .Position = body.Position,
                    .Element = Element::Storm});
  }
  if (s.Ai.State.Stage != AiStage::Dash) return;
  if (!AiCore::TimedOut(s.Ai, t)) {
    const int start = s.Ai.StateStartTick;
    // The + 1 makes the body move on the first tick and arrive on the last one before
    // StateEndTick: for a dash from tick 100 to 110, f is 0.1 at 100 and 1 at 109. Max avoids a
    // division by zero.
    const SimScalar f =
        SimScalar(t - start + 1) / SimScalar(SimMath::Max(1, s.Ai.StateEndTick - start));
    const Vec2 target =
        s.Hound.MoveFrom + (s.Hound.MoveTo - s.Hound.MoveFrom) * SimMath::Min(SimScalar::One, f);
    // A rack met on the way ends the dash where it stood.
    if (!MoveThroughRacks(w, s, body, body.Position, target, SimScalar::Zero, Element::None, true))
      s.Ai.StateEndTick = t;
    return;
  }
  // The dash is over: turn on the player farthest away.
  const PlayerState* farthest = nullptr;
  SimScalar farthestSquared{};
  for (const auto& p : w.Players) {
    if (!p->Alive()) continue;
    const SimScalar d2 = (p->Position - body.Position).LengthSquared();
    // Equal distances go to the lower Id, so the choice does not depend on the order of w.Players.
    if (farthest == nullptr || d2 > farthestSquared ||
        (d2 == farthestSquared && p->Id < farthest->Id)) {
      farthest = p.get();
      farthestSquared = d2;
    }
  }
  s.TargetId = farthest != nullptr ? farthest->Id : 0;
  // With no living player the boss keeps its facing. A target almost on top of the body gives no
  // usable direction, so Facing and Aim stay as they were.
  const Vec2 d = farthest != nullptr ? farthest->Position - body.Position : s.Facing;
  if (d.LengthSquared() > HoundShared::HasDirection) {
    s.Facing = d.Normalized();
    s.Aim = s.Facing;
  }
  s.Marks.clear();
  // The body's place after the dash becomes Marks[0], which StepStormStep reads as the beam's
  // origin. It refuses to sweep with fewer than two marks.
  s.Marks.push_back(body.Position);
  s.Marks.push_back(HoundRules::ArenaEdge(s.Seat, body.Position, s.Aim, SimScalar::Zero));
  BossAi::Enter(w, s, StateId(AiAttack::DoubleBack, AiStage::WindUp));
  s.WindUpStartTick = t;
  w.Emit(SimEvent{.Type = SimEventType::BossPursuitZap,
                  .Subject = body.Id,
                  .Other = 2,
                  .Position = body.Position,
                  .Element = Element::Storm});
  // Sent after Enter, because Amount is the wind-up's length in seconds and comes from the new
  // StateEndTick.
  w.Emit(SimEvent{.Type = SimEventType::TelegraphStarted,
                  .Subject = body.Id,
                  .Other = s.TargetId,
                  .Position = body.Position,
                  .Amount = SimScalar(s.Ai.StateEndTick - t) * Tuning::TickSeconds});
}

// Moves the beam on by one tick, strikes what it passed over and declares its shape. Resolve makes
// the first call on the tick Active begins, with e at 0, and Run makes the later ones.
void StepStormStep(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  if (AiCore::TimedOut(s.Ai, t)) {
    End(w, s, body);
    return;
  }
  if (s.Marks.size() < 2) return;
  const Vec2 origin = s.Marks[0];
  const int e = t - s.Ai.StateStartTick;
  const int duration = s.Ai.StateEndTick - s.Ai.StateStartTick;
  const SimScalar p = HoundRules::StormStepSweepProgress(SimScalar(e), duration);
  // The progress one tick earlier gives the beam's former edge, so a body between two ticks'
  // positions is still struck.
  const SimScalar q = HoundRules::StormStepSweepProgress(SimScalar(e - 1), duration);
  const Vec2 dirPrev = HoundRules::StormStepSweepDirection(s.Aim, q);
  const Vec2 dir = HoundRules::StormStepSweepDirection(s.Aim, p);
  const Vec2 endPrev = StormStepEnd(w, s, origin, dirPrev);
  const Vec2 endNow = StormStepEnd(w, s, origin, dir);

  const std::size_t players = w.Players.size();
  for (std::size_t i = 0; i < players; ++i) {
    PlayerState& pl = *w.Players[i];
    // Players and effigies share the ChargeHit list. Resolve clears it before the first sweep
    // step, so each id is hit at most once per sweep.
    if (!pl.Alive() || Contains(s.ChargeHit, pl.Id)) continue;
    if (!InSweep(w, s, origin, dirPrev, dir, endPrev, endNow, pl.Position, Tuning::PlayerRadius))
      continue;
    s.ChargeHit.push_back(pl.Id);
    Hit(w, s, body, pl, Tuning::HoundDoubleBackDamage, Element::Storm, AiAttack::DoubleBack);
  }
  const std::size_t effigies = w.Effigies.size();
  for (std::size_t i = 0; i < effigies; ++i) {
    EffigyState& ef = *w.Effigies[i];
    if (!ef.Alive() || Contains(s.ChargeHit, ef.Id)) continue;
    if (!InSweep(w, s, origin, dirPrev, dir, endPrev, endNow, ef.Position, Tuning::EffigyRadius))
      continue;
    s.ChargeHit.push_back(ef.Id);
    HitEffigy(w, s, body, ef, Tuning::HoundDoubleBackDamage, Element::Storm);
  }

  // Hit and HitEffigy apply the floor multiplier themselves, but a declared strike must carry the
  // scaled value.
  const SimScalar value = Tuning::HoundDoubleBackDamage * FloorMultiplier(s);
  const SimScalar h = HoundRules::StormStepHalfWidth;
  const EnemyAttackDecl beam =
      EnemyAttackDecl::Segment(body.Id, Element::Storm, origin, endNow, h, value, true);
  // From the second tick on, the beam is declared together with last tick's beam as its prior
  // shape.
  EnemyReactionSystem::Declare(w, MovingStrike(beam, e > 0, origin, endPrev, h, false));
  EnemyAttackDecl previous =
      EnemyAttackDecl::Segment(body.Id, Element::Storm, origin, endPrev, h, value, true);
  // The rim joins the two beam ends, so the three declared segments outline the triangle swept
  // this tick.
  EnemyAttackDecl rim =
      EnemyAttackDecl::Segment(body.Id, Element::Storm, endPrev, endNow, h, value, true);
  if (e >= 1) {
    previous = previous.WithPrior(SimScalar::Zero);
    rim = rim.WithPrior(SimScalar::Zero);
  }
  EnemyReactionSystem::Declare(w, previous);
  EnemyReactionSystem::Declare(w, rim);
}

// Starts from the arena edge and shortens the line if a wall comes first. u is the fraction of
// delta at which the wall is entered: with an edge 20 away and u at 0.25, the beam ends 5 from the
// origin.
Vec2 StormStepEnd(const SimWorld& w, const BossState& s, Vec2 origin, Vec2 direction) {
  const Vec2 edge = HoundRules::ArenaEdge(s.Seat, origin, direction, SimScalar::Zero);
  const Vec2 delta = edge - origin;
  SimScalar u;
  bool flipX;
  bool flipY;
  if (Collision::FirstWallEntry(*w.Room(), origin, delta, u, flipX, flipY, SimScalar::Zero, false))
    return origin + delta * u;
  return edge;
}

}  // namespace sim::LibraryAttacks
