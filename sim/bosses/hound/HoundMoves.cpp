/*
 * Moves the Hound through its lunging attacks, one tick at a time. MoveAttack works out this
 * tick's goal, clips it against static walls and hands the step to MoveThroughRacks, which breaks
 * racks, strikes bodies along the path and writes the new position. On the last tick of a charge
 * or a cutoff, MoveAttack adds a closing strike. ChargeHit carries over between ticks, so a body
 * already struck by the move is passed over afterwards.
 */
#include <cstddef>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossChain.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/hound/HoundShared.h"
#include "sim/bosses/hound/LibraryAttacks.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::LibraryAttacks {

namespace {

using HoundShared::Contains;
using HoundShared::FloorMultiplier;

// About 0.000001, given 32 fraction bits. The path is divided by its length to get a direction, so
// a step shorter than this is not swept at all.
constexpr SimScalar kTinyMove = SimScalar::FromRaw(4294);
constexpr SimScalar kRackSlack = SimScalar::FromRaw(0x28F5C28);  // 0.01
constexpr int kRackPasses = 4;

// The first standing rack the body's circle touches along the path, -1 for none.
int FirstRack(const SimWorld& w, const BossState& s, const EnemyState& body, Vec2 from, Vec2 dir,
              SimScalar len, SimScalar& best) {
  int found = -1;
  const Vec2 end = from + dir * len;
  for (int i = 0; i < BossState::StackCount; ++i) {
    if (!BossRules::StackStanding(s, i, w.Tick)) continue;
    SimScalar u;
    if (!Geometry::SegmentHitsObb(from, end, body.Radius, HoundRules::RackFootprint(s.Seat, i), u))
      continue;
    const SimScalar at = u * len;
    if (at < best) {
      best = at;
      found = i;
    }
  }
  return found;
}

}  // namespace

// The goal comes from the locked MoveFrom and MoveTo and is not added up step by step, so rounding
// does not build up. The swept path still starts where the body stands now.
void MoveAttack(SimWorld& w, BossState& s, EnemyState& body, BossAttack a) {
  const int t = w.Tick;
  const Vec2 from = body.Position;
  const int start = s.Ai.StateStartTick;
  const int end = s.Ai.StateEndTick;
  // The + 1 makes the first tick move already: with start 100 and end 110, tick 100 gives 0.1 and
  // tick 109 gives 1, so the finish below comes one tick before the end tick. Max keeps an empty
  // span from dividing by zero.
  const SimScalar f = SimMath::Min(
      SimScalar::One, SimScalar(t - start + 1) / SimScalar(SimMath::Max(1, end - start)));
  // ChargePosition paces the charge by DashTicks, while the other moves are paced by the length of
  // the state. The finish of a charge still hangs on f.
  const Vec2 target = a == BossAttack::ThunderCharge
                          ? HoundRules::ChargePosition(s.Hound.MoveFrom, s.Hound.MoveTo,
                                                       SimScalar(t - start + 1), s.Floor)
                          : s.Hound.MoveFrom + (s.Hound.MoveTo - s.Hound.MoveFrom) * f;
  bool wall;
  const Vec2 clipped = ClipStatic(w, s, body, from, target, wall);

  switch (a) {
    case BossAttack::HoundBite:
      if (!MoveThroughRacks(w, s, body, from, clipped, Tuning::HoundBiteDamage, Element::None,
                            true)) {
        End(w, s, body);
        return;
      }
      break;
    case BossAttack::ThunderCharge: {
      const bool ok = MoveThroughRacks(w, s, body, from, clipped, Tuning::HoundRushDamage,
                                       Element::Storm, true);
      // The trail follows the Hound's back edge.
      const Vec2 e = Vec2::Distance(s.Hound.Origin, body.Position) > body.Radius
                         ? body.Position - s.Aim * body.Radius
                         : s.Hound.Origin;
      // The trail is written before ok is checked, so a charge stopped by a rack still leaves its
      // trail up to that point. Slot 0 holds the segment: its start is set once and later ticks
      // move only its end.
      if (!s.Hound.TrailStarts.empty() && !s.Hound.TrailEnds.empty()) {
        s.Hound.TrailEnds[0] = e;
      } else {
        s.Hound.TrailStarts.assign(1, s.Hound.Origin);
        s.Hound.TrailEnds.assign(1, e);
      }
      if (!ok) {
        End(w, s, body);
        return;
      }
      break;
    }
    default:  // BoltLines and Cutoff: the leap breaks every rack it crosses
      // Zero damage turns off strikes along the path. BoltLines passes false and goes on through
      // up to four racks in a tick; Cutoff passes true, so a rack in its way ends it before the
      // landing strike.
      if (!MoveThroughRacks(w, s, body, from, clipped, SimScalar::Zero, Element::Storm,
                            a != BossAttack::BoltLines)) {
        End(w, s, body);
        return;
      }
      break;
  }

  if (f >= SimScalar::One) {
    if (a == BossAttack::ThunderCharge) {
      // MoveThroughRacks has already struck this tick's path. This pass carries the strike on to
      // the wall point and skips those in ChargeHit, so one charge does not hurt the same body
      // twice.
      const Vec2 wp = RushWallPoint(s, body);
      if (!s.Hound.TrailEnds.empty()) s.Hound.TrailEnds[0] = wp;
      const SimScalar reach = HoundRules::RushHalfWidth + Tuning::PlayerRadius;
      const std::size_t players = w.Players.size();
      for (std::size_t i = 0; i < players; ++i) {
        PlayerState& p = *w.Players[i];
        if (!p.Alive() || Contains(s.ChargeHit, p.Id)) continue;
        if (!NearSegment(from, wp, p.Position, reach)) continue;
        s.ChargeHit.push_back(p.Id);
        s.Hound.ImpactHit.push_back(p.Id);
        Hit(w, s, body, p, Tuning::HoundRushDamage, Element::Storm, AiAttack::ThunderCharge);
      }
      const SimScalar effigyReach = HoundRules::RushHalfWidth + Tuning::EffigyRadius;
      const std::size_t effigies = w.Effigies.size();
      for (std::size_t i = 0; i < effigies; ++i) {
        EffigyState& e = *w.Effigies[i];
        if (!e.Alive() || Contains(s.ChargeHit, e.Id)) continue;
        if (!NearSegment(from, wp, e.Position, effigyReach)) continue;
        s.ChargeHit.push_back(e.Id);
        s.Hound.ImpactHit.push_back(e.Id);
        HitEffigy(w, s, body, e, Tuning::HoundRushDamage, Element::Storm);
      }
      EnemyReactionSystem::Declare(
          w, EnemyAttackDecl::Segment(body.Id, Element::Storm, from, wp, HoundRules::RushHalfWidth,
                                      Tuning::HoundRushDamage * FloorMultiplier(s), true));
      w.Emit(SimEvent{.Type = SimEventType::BossStormWallImpact,
                      .Subject = body.Id,
                      .Other = 0,
                      .Position = wp,
                      .Amount = body.Radius,
                      .Element = Element::Storm});
    } else if (a == BossAttack::Cutoff) {
      // The landing checks no hit list, since the leap itself dealt no damage. A body whose edge
      // just touches the circle is struck too.
      const std::size_t players = w.Players.size();
      for (std::size_t i = 0; i < players; ++i) {
        PlayerState& p = *w.Players[i];
        if (p.Alive() && Vec2::Distance(body.Position, p.Position) <=
                             HoundRules::CutoffRadius + Tuning::PlayerRadius)
          Hit(w, s, body, p, Tuning::HoundCutoffDamage, Element::Storm, AiAttack::Cutoff);
      }
      const std::size_t effigies = w.Effigies.size();
      for (std::size_t i = 0; i < effigies; ++i) {
        EffigyState& e = *w.Effigies[i];
        if (e.Alive() && Vec2::Distance(body.Position, e.Position) <=
                             HoundRules::CutoffRadius + Tuning::EffigyRadius)
          HitEffigy(w, s, body, e, Tuning::HoundCutoffDamage, Element::Storm);
      }
      EnemyReactionSystem::Declare(
          w,
          EnemyAttackDecl::Circle(body.Id, Element::Storm, body.Position, HoundRules::CutoffRadius,
                                  Tuning::HoundCutoffDamage * FloorMultiplier(s), true));
      StrikeEvent(w, body, BossAttack::Cutoff);
    }
  }

  // A wall stop leaves the Hound dazed; the leap of BoltLines never does.
  if (wall && a != BossAttack::BoltLines) {
    // A charge that has just finished also gets here, so its impact and the daze can fall on the
    // same tick. A move stopped by a rack has already returned above.
    BossChain::Cancel(s.Chain);
    BossAi::Enter(w, s, StateId(AiStage::Dazed));
    w.Emit(SimEvent{.Type = SimEventType::BossDazed,
                    .Subject = body.Id,
                    .Other = 0,
                    .Position = body.Position,
                    .Amount = SimScalar::One});
    ScheduleGap(s);
  }
}

// Breaks racks first and strikes bodies second. The order matters: a rack that stops the move
// shortens best, so bodies beyond it are not struck. The result is false only when a rack stopped
// the move, which tells MoveAttack to end the attack.
bool MoveThroughRacks(SimWorld& w, BossState& s, EnemyState& body, Vec2 from, Vec2 to,
                      SimScalar damage, Element element, bool stopsAtStack) {
  const Vec2 d = to - from;
  const SimScalar len = d.Length();
  if (len < kTinyMove) return true;
  const Vec2 dir = d / len;
  SimScalar best = len + kRackSlack;
  bool result = true;
  bool stopped = false;
  for (int pass = 0; pass < kRackPasses; ++pass) {
    // Each pass searches the full path again, because FirstRack accepts only contacts nearer than
    // best: left at 2.0, it would hide a rack at 3.0. The slack lets a rack touched exactly at the
    // end pass that strict comparison.
    best = len + kRackSlack;
    const int rack = FirstRack(w, s, body, from, dir, len, best);
    if (rack < 0) break;
    body.Position = from + dir * best;
    BreakRack(w, s, body, rack);
    if (stopsAtStack) {
      result = false;
      stopped = true;
      break;
    }
  }
  // Takes the slack off again, so that strikes and the final position do not overshoot the path.
  if (!stopped) best = len;

  if (damage > SimScalar::Zero) {
    const BossAttack current = s.Attack();
    const SimScalar r = current == BossAttack::ThunderCharge ? HoundRules::RushHalfWidth
                                                             : HoundRules::LungeHalfWidth;
    const AiAttack cause = AiAttacks::Of(current);
    const bool storm = element == Element::Storm;
    const std::size_t players = w.Players.size();
    for (std::size_t i = 0; i < players; ++i) {
      PlayerState& p = *w.Players[i];
      if (!p.Alive() || Contains(s.ChargeHit, p.Id)) continue;
      SimScalar u;
      if (!Contact(from, dir, best, p.Position, r + Tuning::PlayerRadius, u)) continue;
      s.ChargeHit.push_back(p.Id);
      if (storm && !Contains(s.Hound.ImpactHit, p.Id)) s.Hound.ImpactHit.push_back(p.Id);
      Hit(w, s, body, p, damage, element, cause);
    }
    const std::size_t effigies = w.Effigies.size();
    for (std::size_t i = 0; i < effigies; ++i) {
      EffigyState& e = *w.Effigies[i];
      if (!e.Alive() || Contains(s.ChargeHit, e.Id)) continue;
      SimScalar u;
      if (!Contact(from, dir, best, e.Position, r + Tuning::EffigyRadius, u)) continue;
      s.ChargeHit.push_back(e.Id);
      if (storm && !Contains(s.Hound.ImpactHit, e.Id)) s.Hound.ImpactHit.push_back(e.Id);
      HitEffigy(w, s, body, e, damage, element);
    }
    if (storm) {
      const EnemyAttackDecl decl = EnemyAttackDecl::Segment(
          body.Id, Element::Storm, from, from + dir * best, r, damage * FloorMultiplier(s), true);
      EnemyReactionSystem::Declare(w, MovingStrike(decl, s.Ai.StateStartTick < w.Tick, from, r));
    }
  }

  // A full step lands on the given end point itself, free of the rounding in from + dir * best.
  body.Position = best == len ? to : from + dir * best;
  return result;
}

// The index is cast and used unchecked, so the -1 that FirstRack gives for no rack must be
// filtered out before the call.
void BreakRack(SimWorld& w, BossState& s, const EnemyState& body, int i) {
  const auto index = static_cast<std::size_t>(i);
  s.StackDownUntilTick[index] = w.Tick + Tuning::Ticks(Tuning::HoundStackDownSeconds);
  s.Hound.RackReturnTick[index] = 0;
  w.Emit(SimEvent{.Type = SimEventType::BossStackToppled,
                  .Subject = body.Id,
                  .Other = i,
                  .Position = BossRules::StackCentre(s.Seat, i),
                  .Amount = Tuning::HoundStackDownSeconds});
}

// If the planned end brings the body's edge to within 0.01 of the arena radius, the strike reaches
// the wall itself; otherwise it ends at the body's front edge. With an arena radius of 20 and a
// body radius of 1, a MoveTo 19 from the seat counts as the wall and one at 18.9 does not.
Vec2 RushWallPoint(const BossState& s, const EnemyState& body) {
  if (Vec2::Distance(s.Seat, s.Hound.MoveTo) + body.Radius >= Tuning::BossArenaRadius - kRackSlack)
    return HoundRules::FrenzyWallPoint(s.Seat, s.Hound.MoveFrom, s.Hound.MoveTo);
  return body.Position + s.Aim * body.Radius;
}

}  // namespace sim::LibraryAttacks
