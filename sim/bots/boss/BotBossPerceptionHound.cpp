// The Library Hound's telegraphs.
#include <algorithm>

#include "sim/bosses/hound/HoundRules.h"
#include "sim/bots/boss/BotBossPerception.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BotBossPerception {
namespace {

// The subscript is unchecked, so callers compare the index with the mark count before asking.
Vec2 MarkAt(const BossState& boss, int index) {
  return boss.Marks[static_cast<std::size_t>(index)];
}

// Appends the threats of the current attack. The caller passes the window: in the wind-up, live is
// the tick the wind-up ends and end is one later; in the active stage, live is the current tick.
void HoundAttack(const SimWorld& world, const BossState& boss, const EnemyState& body, int live,
                 int end, std::vector<BotThreat>& list) {
  const AiState& ai = boss.Ai;
  const bool windUp = ai.State.Stage == AiStage::WindUp;
  // Built from the tick the wind-up began, not the current tick, so the id stays the same while
  // the threat is reported again on later ticks.
  const std::int64_t k = Key(body.Id, boss.WindUpStartTick);
  const HoundState& hound = boss.Hound;
  const int marks = static_cast<int>(boss.Marks.size());
  const BossAttack attack = boss.Attack();
  switch (attack) {
    case BossAttack::ThunderHowl:
      // Marks are read in pairs and only the first of each pair gets a circle: five marks give
      // circles at marks 0 and 2, and the unpaired last one is left out.
      if (windUp)
        for (int i = 0; i + 1 < marks; i += 2)
          Circle(list, Key(body.Id, live), MarkAt(boss, i), HoundRules::OrbRadius, live, live + 1);
      break;
    case BossAttack::ChainLash:
    case BossAttack::ChargedSwipe: {
      const bool lash = attack == BossAttack::ChainLash;
      // Reach is added to the body's radius, so it counts from the rim. The lash covers 240
      // degrees but leaves out a disc of TailInner around the origin; the swipe covers 120 with no
      // gap.
      list.push_back(BotThreat::Sector(
          k, hound.Origin, boss.Aim, body.Radius + HoundRules::Reach(attack),
          SimScalar(lash ? 240 : 120), live, end, lash ? HoundRules::TailInner : SimScalar::Zero));
      break;
    }
    case BossAttack::Cutoff:
      if (marks >= 1) {
        // This attack lands later than its wind-up ends: three tenths of a second after live, or
        // at the end of the active stage once that has begun. The division is done in SimScalar
        // because 3 / 10 in integers would be 0.
        const int strike = windUp ? live + Tuning::Ticks(SimScalar(3) / 10) : ai.StateEndTick;
        Circle(list, k, MarkAt(boss, 0), HoundRules::CutoffRadius, strike - 1, strike);
      }
      break;
    case BossAttack::HoundBite:
    case BossAttack::ThunderCharge: {
      const bool charge = attack == BossAttack::ThunderCharge;
      // A charge carries on to the wall point on its line, while a bite stops at MoveTo.
      const Vec2 to = charge ? HoundRules::FrenzyWallPoint(boss.Seat, hound.Origin, hound.MoveTo)
                             : hound.MoveTo;
      const SimScalar half = charge ? HoundRules::RushHalfWidth : HoundRules::LungeHalfWidth;
      // Once the dash is moving, the lane starts at the body, so ground it has already crossed is
      // no longer reported.
      const Vec2 from = windUp ? hound.Origin : body.Position;
      Lane(list, k, from, End(world, from, to, half), half, live,
           windUp ? live + HoundRules::DashTicks(boss.Floor) : end);
      break;
    }
    case BossAttack::DoubleBack:
      if (marks < 2) break;
      if (windUp) {
        // Before the sweep starts, the whole arc is reported as one thick sector for the full
        // sweep time. The half arc is doubled because the sector takes its full width.
        list.push_back(
            BotThreat::ThickSector(k, MarkAt(boss, 0), boss.Aim, 2 * Tuning::BossArenaRadius,
                                   2 * HoundRules::StormStepHalfArc, HoundRules::StormStepHalfWidth,
                                   live, live + Tuning::Ticks(HoundRules::StormStepSweepSeconds)));
      } else {
        // During the sweep only the beam's present line is a threat. Its angle follows from the
        // ticks elapsed and the length of the stage, so the lane is worked out anew on each call.
        const SimScalar progress = HoundRules::StormStepSweepProgress(
            SimScalar(world.Tick - ai.StateStartTick), ai.StateEndTick - ai.StateStartTick);
        const Vec2 beam =
            HoundRules::StormStepBeamEnd(boss.Seat, MarkAt(boss, 0), boss.Aim, progress);
        Lane(list, k, MarkAt(boss, 0),
             End(world, MarkAt(boss, 0), beam, HoundRules::StormStepHalfWidth),
             HoundRules::StormStepHalfWidth, live, end);
      }
      break;
    case BossAttack::BoltLines:
      // Each pair of marks holds the two ends of one line; a last mark without a partner is
      // ignored.
      if (windUp)
        for (int i = 0; i + 1 < marks; i += 2)
          Lane(list, k, MarkAt(boss, i), MarkAt(boss, i + 1), HoundRules::LineHalfWidth, live,
               live + 1);
      break;
    case BossAttack::PageStorm:
      if (windUp)
        for (const Vec2 book : hound.Books)
          Circle(list, k, book, HoundRules::BookRadius, live, live + 1);
      break;
    default:
      break;
  }
}

// The leg of the circuit under way, seen from the body, and the next one,
// edge to edge through its two marks (the first starts at mark 0).
void Circuit(const SimWorld& world, const BossState& boss, const EnemyState& body,
             std::vector<BotThreat>& list) {
  const AiState& ai = boss.Ai;
  const int marks = static_cast<int>(boss.Marks.size());
  const int dash = HoundRules::DashTicks(boss.Floor);
  int next = 0;
  if (ai.State.Stage == AiStage::Bursting) {
    // h is the leg being run now. A circuit of n marks has n - 1 legs, so with four marks h is
    // good from 0 to 2.
    const int h = HoundRules::FrenzyLeg(SimScalar(world.Tick - ai.StateStartTick), boss.Floor);
    if (h + 1 < marks) {
      // The tick a leg starts names it. A later leg first shown as the next one below gets the
      // same id when it becomes the current one, because both use the same FrenzyDashStart sum.
      const int s0 = ai.StateStartTick + HoundRules::FrenzyDashStart(h, boss.Floor);
      Lane(list, Key(body.Id, s0), body.Position,
           HoundRules::FrenzyWallPoint(boss.Seat, MarkAt(boss, h), MarkAt(boss, h + 1)),
           HoundRules::RushHalfWidth, world.Tick, s0 + dash + 1);
    }
    next = h + 1;
  } else if (ai.State.Stage != AiStage::Gathering) {
    return;
  }
  // No leg follows the last: with four marks, while leg 2 runs, next is 3 and 3 + 1 reaches the
  // count.
  if (next + 1 >= marks) return;
  const int s1 = ai.State.Stage == AiStage::Gathering
                     ? ai.StateEndTick
                     : ai.StateStartTick + HoundRules::FrenzyDashStart(next, boss.Floor);
  // A later leg starts where the one before it ended, at the wall. That point is found by looking
  // back from mark next + 1 through mark next. Leg 0 has no earlier leg and starts on its mark.
  const Vec2 from = next == 0 ? MarkAt(boss, 0)
                              : HoundRules::FrenzyWallPoint(boss.Seat, MarkAt(boss, next + 1),
                                                            MarkAt(boss, next));
  const Vec2 to =
      HoundRules::FrenzyWallPoint(boss.Seat, MarkAt(boss, next), MarkAt(boss, next + 1));
  Lane(list, Key(body.Id, s1), from, to, HoundRules::RushHalfWidth, s1, s1 + dash + 1);
}

}  // namespace

// Appends to the list and never clears it. Several sources can report in the same tick, since orbs
// and trails are checked apart from the attack that is under way.
void Hound(const SimWorld& world, const BossState& boss, const EnemyState& body,
           std::vector<BotThreat>& list) {
  const AiState& ai = boss.Ai;
  const int tick = world.Tick;
  const bool windUp = ai.State.Stage == AiStage::WindUp;
  const int live = windUp ? ai.StateEndTick : tick;
  // A wind-up ending at tick 100 gives the window 100 to 101. An active stage ending at 110 gives
  // 105 to 110 when seen at tick 105, and at tick 110 the Max still leaves one tick, 110 to 111.
  const int end = windUp ? live + 1 : SimMath::Max(tick + 1, ai.StateEndTick);
  if (windUp || ai.State.Stage == AiStage::Active) HoundAttack(world, boss, body, live, end, list);

  if (ai.State == StateId(AiAttack::PageHold, AiStage::WindUp))
    for (int i = 0; i < static_cast<int>(boss.Marks.size()); ++i)
      Circle(list, Key(body.Id, 16 * ai.StateEndTick + i), MarkAt(boss, i),
             Tuning::HoundSquallRadius, live, live + 1);

  const bool circuit = boss.Attack() == BossAttack::StormCircuit;
  if (circuit) Circuit(world, boss, body, list);

  const HoundState& hound = boss.Hound;
  for (const HoundOrb& orb : hound.Orbs) {
    // An orb past its end tick may still be in the list, so it is skipped here.
    if (tick >= orb.EndTick) continue;
    // Where it will be 18 ticks on.
    Lane(list, Key(body.Id, orb.SpawnTick), orb.Position,
         orb.Position + orb.Velocity * Tuning::TickSeconds * 18, HoundRules::OrbRadius, tick,
         orb.EndTick);
  }
  // While the circuit runs, trails are left out; the orbs above are still reported.
  if (circuit) return;

  if (hound.TrailLiveTick > 0 && tick < hound.TrailEndTick) {
    // Starts and ends are separate lists, so only indexes present in both are read.
    const std::size_t n = std::min(hound.TrailStarts.size(), hound.TrailEnds.size());
    for (std::size_t i = 0; i < n; ++i)
      Lane(list, Key(body.Id, hound.TrailLiveTick), hound.TrailStarts[i], hound.TrailEnds[i],
           HoundRules::TrailHalfWidth, hound.TrailLiveTick, hound.TrailEndTick);
  }
}

}  // namespace sim::BotBossPerception
