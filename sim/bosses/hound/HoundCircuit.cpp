/*
 * Plans and plays the storm circuit, a chain of dashes from one arena edge to the next.
 * BeginFrenzy lays out the whole route in Marks during the gathering, and StepFrenzy then takes
 * the boss through gathering, bursting and recovery one tick at a time. While bursting, the
 * current dash and the place within it are derived from the ticks since the state began, not from
 * stored progress. EffectIndex remembers which dash has been started, and ChargeHit who has been
 * struck in it. BeginFrenzy has to come first, since the steps read its marks.
 */
#include <cstddef>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/hound/HoundShared.h"
#include "sim/bosses/hound/LibraryAttacks.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"

namespace sim::LibraryAttacks {

namespace {

using HoundShared::Contains;

// A vector too short to have a direction leaves the old aim and facing in place.
void FaceAlong(BossState& s, Vec2 v) {
  if (v.LengthSquared() <= HoundShared::HasDirection) return;
  s.Aim = v.Normalized();
  s.Facing = s.Aim;
}

}  // namespace

// Marks starts with the body's own position, so dash i runs from mark i to mark i + 1 and the list
// ends one longer than FrenzyCount. StateEndTick must already be set, because the telegraph
// reports the time left in the state.
void BeginFrenzy(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  s.Hound.ClearTrail();
  s.Marks.clear();
  s.Marks.push_back(body.Position);
  for (int i = 0; i < HoundRules::FrenzyCount; ++i) {
    const Vec2 last = s.Marks.back();
    const Vec2 rel = last - s.Seat;
    // One number is drawn per dash before the branch, so the random stream advances equally
    // whichever way the layout goes.
    const SimScalar r = w.Random.NextFloat();
    Vec2 inward(1, 0);
    SimScalar angle = r * SimScalar(360);
    if (rel != Vec2::Zero) {
      // Dividing by the larger component first keeps the length between 1 and about 1.42, so a
      // tiny offset does not lose its precision when squared. For an offset of (3, -4), c is
      // (0.75, -1), its length 1.25, and inward (-0.6, 0.8).
      const Vec2 c = rel / SimMath::Max(SimMath::Abs(rel.X), SimMath::Abs(rel.Y));
      inward = c / -c.Length();
      // The angle turns around the seat, not around the last mark, so the aim point falls on the
      // half of the rim across from it. A draw of 0.5 gives 0 degrees and a dash straight through
      // the seat.
      angle = r * SimScalar(180) - SimScalar(90);
    }
    const Vec2 dir = BossGeometry::Rotate(inward, angle);
    const Vec2 aimPoint = s.Seat + dir * (Tuning::BossArenaRadius - body.Radius);
    const Vec2 g = (aimPoint - last).Normalized();
    s.Marks.push_back(HoundRules::ArenaEdge(s.Seat, last, g, body.Radius));
  }
  // No dash has this index, so the first one is seen as new in StepFrenzy.
  s.Hound.EffectIndex = -1;
  s.ChargeLeg = 0;
  FaceAlong(s, s.Marks[1] - s.Marks[0]);
  w.Emit(SimEvent{.Type = SimEventType::TelegraphStarted,
                  .Subject = body.Id,
                  .Other = 0,
                  .Position = body.Position,
                  .Amount = SimScalar(s.Ai.StateEndTick - t) * Tuning::TickSeconds});
}

void StepFrenzy(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  if (s.Ai.State.Stage == AiStage::Gathering) {
    if (!AiCore::TimedOut(s.Ai, t)) return;
    BossAi::Enter(w, s, StateId(AiAttack::StormCircuit, AiStage::Bursting),
                  HoundRules::FrenzyBurstTicks(s.Floor));
    // There is no return after this, so the first bursting tick is handled in the same call.
    for (int i = 0; i < BossState::StackCount; ++i) BreakRack(w, s, body, i);
  }
  if (s.Ai.State.Stage != AiStage::Bursting) return;
  if (AiCore::TimedOut(s.Ai, t)) {
    s.UltimateDone = true;
    BossAi::Enter(w, s, StateId(AiAttack::StormCircuit, AiStage::Recovery));
    ScheduleGap(s);
    return;
  }
  const SimScalar e = SimScalar(t - s.Ai.StateStartTick);
  const int leg = HoundRules::FrenzyLeg(e, s.Floor);
  const int next = leg + 1;
  // The last mark only ends a dash: with five marks, dashes 0 to 3 exist and index 4 stops here.
  if (next >= static_cast<int>(s.Marks.size())) return;
  const int d = HoundRules::DashTicks(s.Floor);
  const int part = static_cast<int>(HoundRules::FrenzyPart(e, s.Floor));
  const Vec2 legFrom = s.Marks[static_cast<std::size_t>(leg)];
  const Vec2 legTo = s.Marks[static_cast<std::size_t>(next)];
  s.ChargeLeg = leg;
  FaceAlong(s, legTo - legFrom);
  // Before a dash starts moving, the body already faces along it but stays put and strikes nobody.
  if (part < 0) return;
  // Runs once per dash. Emptying ChargeHit lets the next dash strike someone the last one already
  // hit.
  if (leg != s.Hound.EffectIndex) {
    s.ChargeLeg = leg;
    s.Hound.EffectIndex = leg;
    s.ChargeHit.clear();
    s.Hound.MoveFrom = legFrom;
    s.ChargeTo = legTo;
    s.Hound.MoveTo = legTo;
    FaceAlong(s, s.ChargeTo - body.Position);
    w.Emit(SimEvent{.Type = SimEventType::BossWindowTick,
                    .Subject = body.Id,
                    .Other = leg,
                    .Position = body.Position,
                    .Amount = SimScalar(21),
                    .Element = Element::Storm});
  }
  if (part >= d) return;

  const Vec2 from = body.Position;
  // Part counts from 0, so adding 1 gives the place at the end of this tick: with 6 dash ticks,
  // parts 0 to 5 use steps 1 to 6. The strike covers the stretch from the old place to the new
  // one, so nobody between two ticks is skipped.
  body.Position = HoundRules::ChargePosition(legFrom, legTo, SimScalar(part + 1), s.Floor);
  const bool lastTick = part + 1 == d;
  // The last tick's strike runs on to the wall itself.
  const Vec2 end = lastTick ? HoundRules::FrenzyWallPoint(s.Seat, legFrom, legTo) : body.Position;

  const std::size_t players = w.Players.size();
  for (std::size_t i = 0; i < players; ++i) {
    PlayerState& p = *w.Players[i];
    if (!p.Alive() || Contains(s.ChargeHit, p.Id)) continue;
    if (!NearSegment(from, end, p.Position, HoundRules::RushHalfWidth + Tuning::PlayerRadius))
      continue;
    s.ChargeHit.push_back(p.Id);
    Hit(w, s, body, p, Tuning::HoundFrenzyDamage, Element::Storm, AiAttack::StormCircuit);
  }
  const std::size_t effigies = w.Effigies.size();
  for (std::size_t i = 0; i < effigies; ++i) {
    EffigyState& ef = *w.Effigies[i];
    if (!ef.Alive() || Contains(s.ChargeHit, ef.Id)) continue;
    if (!NearSegment(from, end, ef.Position, HoundRules::RushHalfWidth + Tuning::EffigyRadius))
      continue;
    s.ChargeHit.push_back(ef.Id);
    HitEffigy(w, s, body, ef, Tuning::HoundFrenzyDamage, Element::Storm);
  }
  const EnemyAttackDecl decl =
      EnemyAttackDecl::Segment(body.Id, Element::Storm, from, end, HoundRules::RushHalfWidth,
                               Tuning::HoundFrenzyDamage * HoundShared::FloorMultiplier(s), true);
  EnemyReactionSystem::Declare(w, MovingStrike(decl, part != 0, from, HoundRules::RushHalfWidth));
  if (part == d - 1)
    w.Emit(SimEvent{.Type = SimEventType::BossStormWallImpact,
                    .Subject = body.Id,
                    .Other = leg,
                    .Position = end,
                    .Amount = body.Radius,
                    .Element = Element::Storm});
}

}  // namespace sim::LibraryAttacks
