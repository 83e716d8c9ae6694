/*
 * Works out the shadows that six pillars cast away from a light, and runs Absolute Winter, which
 * hurts whoever is outside them. BeginWinter picks the seat that serves as the light, StepWinter
 * moves the body there and goes through the stages, and StepWinterWindow deals the pulses while
 * Bursting. Seat, light and the pillar flag come from the boss state for each test, so WinterSeat
 * must stay unchanged until the window is over.
 */
#include "sim/bosses/lich/LichPillars.h"

#include <array>
#include <memory>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/common/UltimateWindow.h"
#include "sim/bosses/lich/LichHits.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/ScalarWide.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::CatacombAttacks {

namespace {

constexpr int kPillars = 6;
constexpr SimScalar kEpsilon = SimScalar::FromRaw(42949);  // 0.00001
// Four raw units, about 1e-9 on the scale used by the constants around it.
constexpr SimScalar kParallel = SimScalar::FromRaw(4);
constexpr SimScalar kSeatMargin = SimScalar::FromRaw(214748368);  // 0.05

// With a unit vector as b, the size of the result is the distance of a from the line along b.
SimScalar CrossOf(Vec2 a, Vec2 b) { return a.X * b.Y - a.Y * b.X; }

// A near-parallel slab gives a quotient beyond the scalar range; saturating
// keeps the clip's answer, which only compares it with [0, 1].
SimScalar Quotient(SimScalar a, SimScalar b) {
  return SimScalar::FromRaw(
      ScalarWide::DivideClamped(a.Raw, b.Raw, SimScalar::MinValue.Raw, SimScalar::MaxValue.Raw));
}

bool Ended(const SimWorld& w, const BossState& s) {
  // An end tick of 0 marks a state without a time limit, which never counts as ended.
  return s.Ai.StateEndTick != 0 && w.Tick >= s.Ai.StateEndTick;
}

struct Interval {
  SimScalar T0{};
  SimScalar T1{};
};

}  // namespace

int WinterWindowTicks() { return UltimateWindow::WindowTicks(Tuning::UltimateWindowSeconds); }

int WinterCount() {
  return UltimateWindow::Count(Tuning::UltimateWindowSeconds, Tuning::UltimateTickSeconds);
}

Vec2 PillarCentre(Vec2 seat, int i) {
  // Steps of a third of pi put the pillars 60 degrees apart: index 0 lies on the positive X side
  // and index 3 opposite it.
  const SimScalar angle = SimScalar(i) * SimMath::Pi / SimScalar(3);
  return seat + Vec2(SimMath::Cos(angle), SimMath::Sin(angle)) * Tuning::GravePillarRing;
}

// Each shadow is a rectangle that starts at the pillar's centre and runs away from the light.
// Shrinking it by the radius on all sides makes the whole circle fit: with radius 0.5, the centre
// must be at least 0.5 past the pillar and 0.5 inside each edge. A circle lying across two shadows
// does not count.
bool InWinterShadow(Vec2 seat, Vec2 light, bool pillars, Vec2 at, SimScalar radius) {
  if (!pillars) return false;
  for (int i = 0; i < kPillars; ++i) {
    const Vec2 p = PillarCentre(seat, i);
    const Vec2 dir = (p - light).Normalized();
    const Vec2 d = at - p;
    const SimScalar along = Vec2::Dot(d, dir);
    const SimScalar across = SimMath::Abs(CrossOf(d, dir));
    if (along >= radius && along <= Tuning::WinterShadowLength - radius &&
        across <= Tuning::WinterShadowWidth / SimScalar(2) - radius)
      return true;
  }
  return false;
}

bool InWinterShadow(const BossState& s, Vec2 at) {
  // Radius zero tests a bare point.
  return InWinterShadow(s.Seat, s.Lich.WinterSeat, s.Pillars, at, SimScalar::Zero);
}

bool InWinterShadow(const BossState& s, Vec2 at, SimScalar radius) {
  return InWinterShadow(s.Seat, s.Lich.WinterSeat, s.Pillars, at, radius);
}

// Keeps the part of the segment p0 + t * d that lies between min and max. For p0 = -1, d = 4 and a
// slab from 0 to 2, t runs from 0.25 to 0.75, and [0, 1] is narrowed to that. Since t0 and t1 are
// only ever tightened, calls for two axes can be chained.
bool ClipAxis(SimScalar p0, SimScalar d, SimScalar min, SimScalar max, SimScalar& t0,
              SimScalar& t1) {
  // With almost no movement along this axis the segment is either inside for its whole length or
  // outside, so t0 and t1 stay as they are.
  if (SimMath::Abs(d) < kParallel) return min <= p0 && p0 <= max;
  SimScalar ta = Quotient(min - p0, d);
  SimScalar tb = Quotient(max - p0, d);
  // A negative d meets max before min, so the two ends are put in order.
  if (ta > tb) std::swap(ta, tb);
  if (ta > t0) t0 = ta;
  if (tb < t1) t1 = tb;
  return t0 <= t1;
}

// Clips the segment against each shadow along and across its direction, then checks that the
// pieces found leave no gap between 0 and 1. Unlike InWinterShadow, it lets several shadows cover
// the segment together.
bool SegmentInShadows(Vec2 seat, Vec2 light, bool pillars, Vec2 from, Vec2 to) {
  if (!pillars) return false;
  std::array<Interval, kPillars> spans{};
  int count = 0;
  const Vec2 move = to - from;
  const SimScalar halfWidth = Tuning::WinterShadowWidth / SimScalar(2);
  for (int i = 0; i < kPillars; ++i) {
    const Vec2 p = PillarCentre(seat, i);
    const Vec2 dir = (p - light).Normalized();
    SimScalar t0 = SimScalar::Zero;
    SimScalar t1 = SimScalar::One;
    if (!ClipAxis(Vec2::Dot(from - p, dir), Vec2::Dot(move, dir), SimScalar::Zero,
                  Tuning::WinterShadowLength, t0, t1))
      continue;
    if (!ClipAxis(CrossOf(from - p, dir), CrossOf(move, dir), -halfWidth, halfWidth, t0, t1))
      continue;
    if (t0 > t1) continue;
    // Sorted by start; equal starts keep their order.
    int at = count;
    while (at > 0 && spans[static_cast<std::size_t>(at - 1)].T0 > t0) {
      spans[static_cast<std::size_t>(at)] = spans[static_cast<std::size_t>(at - 1)];
      --at;
    }
    spans[static_cast<std::size_t>(at)] = Interval{t0, t1};
    ++count;
  }
  // Sweeps the sorted pieces from the start: [0, 0.4] and [0.4, 1] cover everything, while [0,
  // 0.4] and [0.5, 1] fail at 0.5. The sweep relies on the sorting above, and kEpsilon absorbs
  // rounding where pieces meet.
  SimScalar covered = SimScalar::Zero;
  for (int i = 0; i < count; ++i) {
    const Interval& span = spans[static_cast<std::size_t>(i)];
    if (span.T0 > covered + kEpsilon) return false;
    covered = SimMath::Max(covered, span.T1);
  }
  return covered >= SimScalar::One - kEpsilon;
}

Vec2 ClearOfPillars(Vec2 arenaSeat, Vec2 seat) {
  const SimScalar reach = Tuning::GravePillarHalf + Tuning::LichBodyRadius;
  const SimScalar out = reach + kSeatMargin;
  for (int i = 0; i < kPillars; ++i) {
    const Vec2 p = PillarCentre(arenaSeat, i);
    const SimScalar dx = seat.X - p.X;
    const SimScalar dy = seat.Y - p.Y;
    if (!(SimMath::Abs(dx) < reach && SimMath::Abs(dy) < reach)) continue;
    if (reach - SimMath::Abs(dx) <= reach - SimMath::Abs(dy))
      seat.X = dx < SimScalar::Zero ? p.X - out : p.X + out;
    else
      seat.Y = dy < SimScalar::Zero ? p.Y - out : p.Y + out;
  }
  return seat;
}

void BeginWinter(SimWorld& w, BossState& s, EnemyState& body) {
  // The square root spreads seats evenly over the disc's area: a draw of 0.25 gives half the
  // radius, and that inner disc holds a quarter of the area. The radius is drawn before the angle,
  // and swapping them would change the result for the same random sequence.
  const SimScalar r = Tuning::LichWinterSeatRadius * SimMath::Sqrt(w.Random.NextFloat());
  const SimScalar angle = w.Random.NextFloat() * SimScalar(360);
  Vec2 point = s.Seat + BossGeometry::Rotate(Vec2(SimScalar::One, SimScalar::Zero), angle) * r;
  // Comes before the seat is stored, so the light and the later landing point agree.
  if (s.Pillars) point = ClearOfPillars(s.Seat, point);
  s.Lich.WinterSeat = point;
  const SimScalar windUp = Tuning::AbsoluteWinterWindUpSeconds(s.Floor);
  w.Emit(SimEvent{.Type = SimEventType::TelegraphStarted,
                  .Subject = body.Id,
                  .Other = 0,
                  .Position = body.Position,
                  .Amount = windUp});
  // Announces the destination while the body is still in its old place; StepWinter moves it when
  // Vanish ends.
  w.Emit(SimEvent{.Type = SimEventType::BossBlinked,
                  .Subject = body.Id,
                  .Other = 1,
                  .Position = s.Lich.WinterSeat});
}

void StepWinter(SimWorld& w, BossState& s, EnemyState& body) {
  const AiStage stage = s.Ai.State.Stage;
  if (!Ended(w, s)) {
    // Bursting is the only stage with work to do before its time is up; the others just wait.
    if (stage == AiStage::Bursting) StepWinterWindow(w, s, body);
    return;
  }
  switch (stage) {
    case AiStage::Vanish:
      body.Position = s.Lich.WinterSeat;
      BossRules::PushOut(w, body);
      // Goal and progress position follow the body after the push, so neither still refers to the
      // place it left.
      s.Goal = body.Position;
      s.LastProgressPos = body.Position;
      BossAi::Enter(w, s, StateId(AiAttack::AbsoluteWinter, AiStage::Appear));
      w.Emit(SimEvent{.Type = SimEventType::BossBlinked,
                      .Subject = body.Id,
                      .Other = 2,
                      .Position = body.Position});
      break;
    case AiStage::Appear:
      BossAi::Enter(w, s, StateId(AiAttack::AbsoluteWinter, AiStage::Gathering));
      break;
    case AiStage::Gathering:
      BossAi::Enter(w, s, StateId(AiAttack::AbsoluteWinter, AiStage::Bursting));
      // Steps the window in the same tick that Bursting is entered, so a pulse due at its start is
      // not missed.
      StepWinterWindow(w, s, body);
      break;
    case AiStage::Bursting: {
      BossAi::Enter(w, s, StateId(AiAttack::AbsoluteWinter, AiStage::Recovery));
      s.UltimateDone = true;
      const int gap = SimMath::Max(1, Tuning::Ticks(WardenRules::AttackGap(s.Floor)));
      // StateEndTick is read after Recovery has been entered, so the gap counts from the end of
      // the recovery. If that is tick 500 and the gap is 30, a next attack planned for 520 moves
      // to 530, while one planned for 600 stays.
      s.NextAttackTick = SimMath::Max(s.NextAttackTick, s.Ai.StateEndTick + gap);
      break;
    }
    default:
      break;
  }
}

void StepWinterWindow(SimWorld& w, BossState& s, EnemyState& body) {
  const int k =
      UltimateWindow::IndexAt(w.Tick - s.Ai.StateStartTick, WinterWindowTicks(), WinterCount());
  // A negative index means that no pulse falls on this tick.
  if (k < 0) return;
  const SimScalar whole =
      Tuning::ForgeNovaUltimateTotalDamage * RunState::BossFloorMultiplier(s.Floor);
  // Divides the floor-scaled total over the window's pulses, so the number of pulses does not
  // raise the intended total.
  const SimScalar pulse = UltimateWindow::Share(whole, WinterCount());
  w.Emit(SimEvent{.Type = SimEventType::BossWindowTick,
                  .Subject = body.Id,
                  .Other = k,
                  .Position = body.Position,
                  .Amount = pulse,
                  .Element = Element::Frost});
  EnemyAttackDecl decl =
      EnemyAttackDecl::Winter(body.Id, Element::Frost, s.Seat, s.Lich.WinterSeat, s.Pillars, whole,
                              whole / Tuning::UltimateWindowSeconds);
  if (k > 0) decl = decl.WithPrior(SimScalar::Zero);
  EnemyReactionSystem::Declare(w, decl);
  // The count is taken once before the loop, so entries added to the list during it would not be
  // visited.
  const std::size_t players = w.Players.size();
  for (std::size_t i = 0; i < players; ++i) {
    PlayerState& p = *w.Players[i];
    // A player is spared only if their whole circle fits in a single shadow; standing partly in
    // the light still takes the pulse.
    if (!p.Alive() || InWinterShadow(s, p.Position, Tuning::PlayerRadius)) continue;
    LichHits::Player(w, body, p, pulse, AttackShape::Area, AiAttack::AbsoluteWinter, whole);
  }
  const std::size_t effigies = w.Effigies.size();
  for (std::size_t i = 0; i < effigies; ++i) {
    EffigyState& e = *w.Effigies[i];
    if (InWinterShadow(s, e.Position, Tuning::EffigyRadius)) continue;
    LichHits::Effigy(w, body, e, pulse, AttackShape::Area, whole);
  }
}

}  // namespace sim::CatacombAttacks
