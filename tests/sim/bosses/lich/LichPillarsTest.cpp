/*
 * Covers the pillar ring and the winter ultimate that the pillars shelter players from. The
 * geometry tests place pillars around a seat, cast their shadows away from a light and clip
 * segments against those shadows. The fight tests then run the ultimate, first its pulse window
 * alone and then the whole path from vanish to recovery. The shelter rule is shared: a body is
 * spared when it lies wholly inside a shadow and the pillars are up.
 */
#include "sim/bosses/lich/LichPillars.h"

#include "sim/bosses/common/BossAi.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "sim/bosses/BossFights.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/common/BossFightFixture.h"

namespace {

using sim::SimScalar;
using sim::Vec2;
using sim_testing::V;
namespace CA = sim::CatacombAttacks;

// Builds a point from fixed-point coordinates, for cases that need fractions.
Vec2 P(SimScalar x, SimScalar y) { return Vec2(x, y); }

TEST(CatacombAttacks, PillarsStandOnARingSixtyDegreesApart) {
  // The trig table's cosine of 0 is a few raws off.
  struct Case {
    int I;
    // With the seat at (2, 3) and a ring radius of 9, pillar 0 lies due east at (11, 3) and pillar
    // 3, half a turn on, at (-7, 3).
    Vec2 Expected;
  } cases[] = {{0, V(11, 3)}, {3, V(-7, 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.I);
    const Vec2 at = CA::PillarCentre(V(2, 3), c.I);
    EXPECT_LE(std::llabs(at.X.Raw - c.Expected.X.Raw), 256);
    EXPECT_LE(std::llabs(at.Y.Raw - c.Expected.Y.Raw), 256);
  }
  const Vec2 one = CA::PillarCentre(V(0, 0), 1);
  // Pillar 1 stands at 60 degrees, so its x is 9 times 0.5, or 4.5. The length check then confirms
  // that it is still on the ring.
  EXPECT_LE(std::llabs((one.X - SimScalar::Decimal("4.5")).Raw), 429497);
  EXPECT_LE(std::llabs((one.Length() - SimScalar(9)).Raw), 429497);
}

TEST(CatacombAttacks, InWinterShadowNeedsTheWholeBodyInsideTheRectangle) {
  // Light on the seat: pillar 0's shadow runs east from x = 9 to 15, |y| <= 1.
  struct Case {
    // The body has radius 0.5, so its centre must keep that far from each edge: x from 9.5 to 14.5
    // and y within 0.5 of the axis. At x = 9.375 the near side reaches 8.875, before the shadow
    // starts.
    SimScalar X, Y;
    bool Sheltered;
  } cases[] = {
      {SimScalar::Decimal("9.375"), SimScalar(0), false},  // along below the radius
      {SimScalar::Decimal("9.625"), SimScalar(0), true},
      {SimScalar::Decimal("14.375"), SimScalar(0), true},
      {SimScalar::Decimal("14.625"), SimScalar(0), false},  // pokes out of the far end
      {SimScalar(12), SimScalar::Decimal("0.375"), true},
      {SimScalar(12), SimScalar::Decimal("0.625"), false},  // pokes out of the side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X.Raw << "," << c.Y.Raw);
    EXPECT_EQ(CA::InWinterShadow(V(0, 0), V(0, 0), true, P(c.X, c.Y), SimScalar::Decimal("0.5")),
              c.Sheltered);
  }
  // A point in the middle of the shadow with no radius would pass the geometry, so the refusal
  // comes from the flag that says the pillars are down.
  EXPECT_FALSE(CA::InWinterShadow(V(0, 0), V(0, 0), false, V(12, 0), SimScalar::Zero));
}

TEST(CatacombAttacks, SegmentInShadowsCoversOnlyWholeSegments) {
  const SimScalar half = SimScalar::Decimal("0.5");
  struct Case {
    // Both ends and the stretch between them must lie within x from 9 to 15 and y from -1 to 1.
    // The segment to (16, 0) starts inside and leaves, while the one from (12, -3) to (12, 3) has
    // its middle inside but both ends out.
    Vec2 From, To;
    bool Covered;
  } cases[] = {
      {V(10, 0), V(14, 0), true},
      {P(SimScalar(10), half), P(SimScalar(14), half), true},  // parallel, inside
      {P(SimScalar(10), SimScalar::Decimal("1.5")), P(SimScalar(14), SimScalar::Decimal("1.5")),
       false},
      {V(10, 0), V(16, 0), false},   // runs out of the end
      {V(12, -3), V(12, 3), false},  // crosses it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From.X.Raw << "," << c.From.Y.Raw);
    EXPECT_EQ(CA::SegmentInShadows(V(0, 0), V(0, 0), true, c.From, c.To), c.Covered);
  }
  EXPECT_FALSE(CA::SegmentInShadows(V(0, 0), V(0, 0), false, V(10, 0), V(14, 0)));
}

TEST(CatacombAttacks, WinterDeclarationCoversAllButTheShadows) {
  sim::RegisterBossFights();
  const auto decl = sim::EnemyAttackDecl::Winter(1, sim::Element::Frost, V(0, 0), V(0, 0), true,
                                                 SimScalar(150), SimScalar(75));
  Vec2 contact{};
  // Covers means the attack hits, so a sheltered shape gives false. The first capsule spans x from
  // 9.5 to 13.5 with its radius and stays in the shadow; the second reaches 16.5, past the end at
  // 15. The circle at (-3, 2) is nearer the light than the pillar ring, where no shadow falls.
  EXPECT_FALSE(decl.Covers(sim::Capsule(V(10, 0), V(13, 0), SimScalar::Decimal("0.5")), contact));
  EXPECT_TRUE(decl.Covers(sim::Capsule(V(10, 0), V(16, 0), SimScalar::Decimal("0.5")), contact));
  EXPECT_TRUE(decl.Covers(sim::Capsule::Circle(V(-3, 2), SimScalar::Decimal("0.5")), contact));
}

TEST(CatacombAttacks, ClipAxisNarrowsTheInterval) {
  SimScalar t0 = SimScalar::Zero, t1 = SimScalar::One;
  // The segment starts at 0 and moves by 2, so it enters the slab at 0.5 / 2 = 0.25 and leaves at
  // 1 / 2 = 0.5. The interval is passed by reference and narrowed in place, which is why the tests
  // reset it before reusing it.
  EXPECT_TRUE(CA::ClipAxis(SimScalar::Zero, SimScalar(2), SimScalar::Decimal("0.5"), SimScalar::One,
                           t0, t1));
  EXPECT_EQ(t0, SimScalar::Decimal("0.25"));
  EXPECT_EQ(t1, SimScalar::Decimal("0.5"));

  // Parallel to the slab: only the start decides, the interval stays.
  t0 = SimScalar::Zero;
  t1 = SimScalar::One;
  // A movement of three raw units counts as parallel and is not divided by. The start at 0.5 lies
  // inside the slab, so the answer is true; below, a start at 2 lies outside and gives false.
  EXPECT_TRUE(CA::ClipAxis(SimScalar::Decimal("0.5"), SimScalar::FromRaw(3), SimScalar::Zero,
                           SimScalar::One, t0, t1));
  EXPECT_EQ(t0, SimScalar::Zero);
  EXPECT_EQ(t1, SimScalar::One);
  EXPECT_FALSE(
      CA::ClipAxis(SimScalar(2), SimScalar::FromRaw(-3), SimScalar::Zero, SimScalar::One, t0, t1));
}

TEST(CatacombAttacks, ClipAxisOfANearlyParallelSegmentDoesNotOverflow) {
  SimScalar t0 = SimScalar::Zero, t1 = SimScalar::One;
  // Dividing 5 by a movement of five raw units gives a quotient far beyond the segment's range of
  // 0 to 1. The result must be a plain miss and not a wrapped number that looks like a hit.
  EXPECT_FALSE(
      CA::ClipAxis(SimScalar(-5), SimScalar::FromRaw(5), SimScalar::Zero, SimScalar::One, t0, t1));
  t0 = SimScalar::Zero;
  t1 = SimScalar::One;
  EXPECT_TRUE(CA::ClipAxis(SimScalar::Decimal("0.5"), SimScalar::FromRaw(5), SimScalar::Zero,
                           SimScalar::One, t0, t1));
}

TEST(CatacombAttacks, ClearOfPillarsPushesAlongTheAxisOfLeastOverlap) {
  const Vec2 pillar = CA::PillarCentre(V(0, 0), 0);
  // The push distance is the pillar's half width plus the body radius plus a small margin, so the
  // moved body ends just clear of the face.
  const SimScalar out =
      sim::Tuning::GravePillarHalf + sim::Tuning::LichBodyRadius + SimScalar::FromRaw(214748368);
  // The offset is 0.5 in x and 0.25 in y, so the overlap is smaller along x. Only x changes, and y
  // keeps its offset.
  const Vec2 moved = CA::ClearOfPillars(
      V(0, 0), pillar + P(SimScalar::Decimal("0.5"), SimScalar::Decimal("0.25")));
  EXPECT_EQ(moved.X, pillar.X + out);
  EXPECT_EQ(moved.Y, pillar.Y + SimScalar::Decimal("0.25"));

  // With the larger offset now in negative y, the push goes down; its direction follows the side
  // the point is already on.
  const Vec2 below = CA::ClearOfPillars(
      V(0, 0), pillar + P(SimScalar::Decimal("0.25"), SimScalar::Decimal("-0.5")));
  EXPECT_EQ(below.Y, pillar.Y - out);

  // A point 4 from the seat is well inside the ring of radius 9 and touches no pillar, so it comes
  // back unchanged.
  EXPECT_EQ(CA::ClearOfPillars(V(0, 0), V(4, 0)), V(4, 0));
}

TEST(CatacombAttacks, WinterWindowPulsesSixTimesAndSparesNobodyWithoutPillars) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(3, 0)});
  sim::SimWorld& w = fight.World();
  sim::BossState& s = fight.State();
  // The state and its tick range are written directly, so the burst window can be tested without
  // walking the stages before it.
  s.Ai.State = sim::StateId(sim::AiAttack::AbsoluteWinter, sim::AiStage::Bursting);
  s.Ai.StateStartTick = 100;
  s.Ai.StateEndTick = 160;
  // The window is 60 ticks long and must give six pulses, however many steps fall between them.
  // Each pulse carries its index from 0 to 5 in Other.
  for (int t = 100; t < 160; ++t) {
    w.Tick = t;
    CA::StepWinterWindow(w, s, fight.Body());
  }
  const auto ticks = sim_testing::EventsOf(w, sim::SimEventType::BossWindowTick);
  ASSERT_EQ(ticks.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(ticks[static_cast<std::size_t>(k)].Other, k);
    EXPECT_EQ(ticks[static_cast<std::size_t>(k)].Amount, SimScalar(25));
    EXPECT_EQ(ticks[static_cast<std::size_t>(k)].Element, sim::Element::Frost);
  }
  EXPECT_EQ(fight.HitsOn(fight.Player(0).Id), 6);
  EXPECT_EQ(CA::WinterWindowTicks(), 60);
  EXPECT_EQ(CA::WinterCount(), 6);
}

TEST(CatacombAttacks, WinterWindowSparesAPlayerInAShadow) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(12, 0), V(-3, 2)});
  sim::SimWorld& w = fight.World();
  sim::BossState& s = fight.State();
  s.Pillars = true;
  // The light stands on the winter seat at the origin. The player at (12, 0) is therefore behind
  // pillar 0, while the one at (-3, 2) stands between the light and the ring and takes the pulse.
  s.Lich.WinterSeat = V(0, 0);
  s.Ai.State = sim::StateId(sim::AiAttack::AbsoluteWinter, sim::AiStage::Bursting);
  s.Ai.StateStartTick = 0;
  s.Ai.StateEndTick = 60;
  CA::StepWinterWindow(w, s, fight.Body());
  EXPECT_EQ(fight.HitsOn(fight.Player(0).Id), 0);
  EXPECT_EQ(fight.HitsOn(fight.Player(1).Id), 1);
}

TEST(CatacombAttacks, WinterWalksItsStagesFromVanishToRecovery) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(3, 0)}, V(5, 5));
  sim::SimWorld& w = fight.World();
  sim::BossState& s = fight.State();
  s.Pillars = true;
  s.NextAttackTick = 0;
  // The state is entered before BeginWinter, which picks the winter seat and announces it with a
  // blink and a telegraph.
  sim::BossAi::Enter(w, s, sim::StateId(sim::AiAttack::AbsoluteWinter, sim::AiStage::Vanish));
  CA::BeginWinter(w, s, fight.Body());
  EXPECT_LE(Vec2::Distance(s.Lich.WinterSeat, s.Seat), sim::Tuning::LichWinterSeatRadius);
  const auto blinks = sim_testing::EventsOf(w, sim::SimEventType::BossBlinked);
  ASSERT_EQ(blinks.size(), 1u);
  EXPECT_EQ(blinks[0].Other, 1);
  EXPECT_EQ(blinks[0].Position, s.Lich.WinterSeat);
  const auto tells = sim_testing::EventsOf(w, sim::SimEventType::TelegraphStarted);
  ASSERT_EQ(tells.size(), 1u);
  // The telegraph lasts for the way out, the way in and 5 more seconds, so the warning spans
  // several stages and not just the first.
  EXPECT_EQ(tells[0].Amount,
            sim::Tuning::WinterOutSeconds + sim::Tuning::WinterInSeconds + SimScalar(5));

  int burstStart = -1;
  // The loop ends at recovery; the limit of 400 ticks turns a stuck stage into a failed check
  // below instead of an endless run.
  for (int i = 0; i < 400 && s.Ai.State.Stage != sim::AiStage::Recovery; ++i) {
    ++w.Tick;
    CA::StepWinter(w, s, fight.Body());
    // Keeps the first tick on which the burst is seen, as the start of the pulse window.
    if (burstStart < 0 && s.Ai.State.Stage == sim::AiStage::Bursting) burstStart = w.Tick;
  }
  ASSERT_EQ(s.Ai.State, sim::StateId(sim::AiAttack::AbsoluteWinter, sim::AiStage::Recovery));
  EXPECT_TRUE(s.UltimateDone);
  // The next attack is put off beyond the end of the recovery, so the lich cannot attack the
  // moment it recovers.
  EXPECT_GT(s.NextAttackTick, s.Ai.StateEndTick);
  EXPECT_EQ(sim_testing::EventsOf(w, sim::SimEventType::BossBlinked).size(), 2u);
  EXPECT_EQ(fight.Body().Position, s.Lich.WinterSeat);
  const auto pulses = sim_testing::EventsOf(w, sim::SimEventType::BossWindowTick);
  ASSERT_EQ(pulses.size(), 6u);
  // Recovery must begin exactly 60 ticks after the burst, which leaves room for the six pulses
  // counted above.
  EXPECT_EQ(s.Ai.StateStartTick - burstStart, 60);
}

}  // namespace
