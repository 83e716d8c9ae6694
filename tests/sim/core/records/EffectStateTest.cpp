/*
 * Tests the record of one live spell effect: how it ends, what its body type makes it count as,
 * its damage figures, its reaction marks and the shapes it collides with. Most answers depend on
 * the body together with the source ability, so many tests change those fields on one effect and
 * ask again, and the order of those steps matters. Scalars are fixed point with 2^32 raw units to
 * 1, and many expectations compare raw values exactly, so a change in rounding or in the order of
 * arithmetic fails here.
 */
#include "sim/core/records/EffectState.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "sim/core/tuning/Tuning.h"

namespace sim {
namespace {

Vec2 V(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

// The turned far points go through the sine table, so they land a few raw
// units from the ideal point.
void ExpectNear(Vec2 actual, Vec2 expected) {
  // 64 raw units are about 0.000000015, far below anything visible in play but enough to absorb
  // the table's rounding.
  EXPECT_LE(std::abs(actual.X.Raw - expected.X.Raw), 64)
      << actual.X.Raw << " vs " << expected.X.Raw;
  EXPECT_LE(std::abs(actual.Y.Raw - expected.Y.Raw), 64)
      << actual.Y.Raw << " vs " << expected.Y.Raw;
}

TEST(EffectState, StartsWithNoSlotAndNoHold) {
  const EffectState effect;
  // Having no slot is written as -1 and not 0, so a zeroed record would not be equal to a fresh
  // one.
  EXPECT_EQ(effect.CastSlot, -1);
  EXPECT_EQ(effect.HoldSlot, -1);
  EXPECT_EQ(effect.EndReason, EndReason::None);
  EXPECT_EQ(effect.Reacted, ReactedState::None);
  EXPECT_TRUE(effect.HitEnemies.Empty());
  EXPECT_TRUE(effect.LabelledPartners.empty());
  EXPECT_FALSE(effect.IsOverlapRegion);
  EXPECT_FALSE(effect.Dead);
}

TEST(EffectState, EndKeepsTheFirstReason) {
  EffectState effect;
  effect.End(EndReason::Wall);
  // The second call must not replace Wall, or the reason would tell of a later event than the one
  // that ended the effect.
  effect.End(EndReason::Expired);
  EXPECT_TRUE(effect.Dead);
  EXPECT_EQ(effect.EndReason, EndReason::Wall);
}

TEST(EffectState, BodyTests) {
  EffectState effect;
  effect.Source = AbilityId::LightningOrb;
  effect.Body = Body::Zone;
  EXPECT_TRUE(effect.IsArea());
  EXPECT_FALSE(effect.IsOrb());
  // The smallest possible speed is enough: an orb is told from a resting area by any movement at
  // all.
  effect.Speed = SimScalar::FromRaw(1);
  EXPECT_TRUE(effect.IsOrb());
  effect.Source = AbilityId::Meteor;
  EXPECT_TRUE(effect.IsBoulder());
  effect.Source = AbilityId::FrostNova;
  EXPECT_TRUE(effect.IsLingeringFrost());
  // The source is still FrostNova, so it is the change from Zone to Burst that stops it being an
  // area.
  effect.Body = Body::Burst;
  EXPECT_FALSE(effect.IsArea());
  EXPECT_FALSE(effect.ReactsAsArea());

  // An Icebreak wave reacts as an area once it has fired.
  effect.Source = AbilityId::Whiteout;
  EXPECT_FALSE(effect.ReactsAsArea());
  effect.Fired = true;
  EXPECT_TRUE(effect.ReactsAsArea());
  for (const Body body : {Body::Beam, Body::Zone, Body::Aura}) {
    effect.Body = body;
    // Fired is taken back so that the body alone has to give the answer.
    effect.Fired = false;
    EXPECT_TRUE(effect.ReactsAsArea());
  }
}

TEST(EffectState, DamagePerSecondAndHitValue) {
  struct Case {
    const char* name;
    Body body;
    AbilityId source;
    bool hitsOnce;
    int interval;
    std::int64_t dps;
    std::int64_t hitValue;
  };
  const std::int64_t one = SimScalar::One.Raw;
  // With 30 ticks to a second, 10 damage each 4 ticks is 10 x 30 / 4 = 75 per second, and each 3
  // ticks is 100. An interval of 7 gives 42.857..., cut off and not rounded. An interval of 0
  // gives 0 instead of a division by zero, unless the effect hits once, where a zone or an
  // icebreak wave counts its full 10. A projectile has no rate, but its hit is still worth 10.
  const Case cases[] = {
      {"ticking zone", Body::Zone, AbilityId::FlameWall, false, 4, 75 * one, 75 * one},
      {"truncated quotient", Body::Aura, AbilityId::FlameWall, false, 7, 0x2ADB6DB6DB,
       0x2ADB6DB6DB},
      {"no interval", Body::Zone, AbilityId::FlameWall, false, 0, 0, 0},
      {"hit-once zone", Body::Zone, AbilityId::FlameWall, true, 0, 10 * one, 10 * one},
      {"icebreak wave", Body::Burst, AbilityId::Whiteout, true, 0, 10 * one, 10 * one},
      {"projectile", Body::Projectile, AbilityId::Fireball, true, 0, 0, 10 * one},
      {"beam", Body::Beam, AbilityId::ArcBeam, false, 3, 100 * one, 100 * one},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectState effect;
    effect.Body = c.body;
    effect.Source = c.source;
    effect.HitsOnce = c.hitsOnce;
    effect.TickIntervalTicks = c.interval;
    effect.Damage = SimScalar(10);
    EXPECT_EQ(effect.DamagePerSecond().Raw, c.dps);
    EXPECT_EQ(effect.HitValue().Raw, c.hitValue);
  }
}

TEST(EffectState, RampIsFlatBeforeTheStartAndAfterTheCap) {
  EffectState effect;
  effect.Damage = SimScalar(10);
  // Without the Ramps flag the multiplier stays 1 and the progress 0 at any tick.
  EXPECT_EQ(effect.RampAt(50), SimScalar::One);
  EXPECT_EQ(effect.Ramp01(50), SimScalar::Zero);

  effect.Ramps = true;
  effect.RampRate = SimScalar::Decimal("0.5");
  effect.StartTick = 10;
  // The cap counts from the start tick, so the ramp runs from tick 10 to tick 40.
  effect.RampCapTicks = 30;
  EXPECT_EQ(effect.RampAt(5), SimScalar::One);
  EXPECT_EQ(effect.RampAt(10), SimScalar::One);
  // 30 ticks are 1 + 224 raw of a second; half of that rate on top of 1.
  EXPECT_EQ(effect.RampAt(40).Raw, 0x180000070);
  // Tick 400 is held to the 30-tick cap and gives the same raw value as tick 40.
  EXPECT_EQ(effect.RampAt(400).Raw, 0x180000070);
  // 25 - 10 = 15 ticks of 30 is one half. Ticks before the start give 0 and not a negative share.
  EXPECT_EQ(effect.Ramp01(25), SimScalar::Decimal("0.5"));
  EXPECT_EQ(effect.Ramp01(400), SimScalar::One);
  EXPECT_EQ(effect.Ramp01(0), SimScalar::Zero);
  EXPECT_EQ(effect.DamageAt(40), SimScalar(10) * SimScalar::FromRaw(0x180000070));

  // A cap of 0 leaves no time to ramp: progress is 0, with no division by the cap, and the
  // multiplier stays 1.
  effect.RampCapTicks = 0;
  EXPECT_EQ(effect.Ramp01(40), SimScalar::Zero);
  EXPECT_EQ(effect.RampAt(40), SimScalar::One);
}

TEST(EffectState, ReactionBFromTakesTheOthersHitOrItsDpsOverOurInterval) {
  EffectState other;
  other.Body = Body::Zone;
  other.Damage = SimScalar(10);
  other.TickIntervalTicks = 4;  // 75 per second

  EffectState self;
  self.TickIntervalTicks = 6;
  // 75 per second over 6 ticks is about 15. TickSeconds is slightly more than 1/30, which adds the
  // last 3360 raw units (0xD20).
  EXPECT_EQ(self.ReactionBFrom(other, 0).Raw, 0xF00000D20);  // 450 ticks' worth of TickSeconds
  // An effect that hits once has no interval to spread the rate over, so it takes the other's hit
  // value, which for a ticking zone is its rate of 75.
  self.HitsOnce = true;
  EXPECT_EQ(self.ReactionBFrom(other, 0), SimScalar(75));
}

TEST(EffectState, SettingAReactionMarksItAndNoneLeavesTheMark) {
  EffectState effect;
  // Goes through the interface, as reaction code would, and reads the fields to see what was
  // stored.
  IReactor& reactor = effect;
  reactor.SetReacted(ReactedState::None);
  EXPECT_FALSE(effect.HasReacted);
  reactor.SetReacted(ReactedState::Steam);
  EXPECT_TRUE(effect.HasReacted);
  // Clearing the reaction resets the state but not HasReacted, which stays set as a record that
  // one took place.
  reactor.SetReacted(ReactedState::None);
  EXPECT_EQ(effect.Reacted, ReactedState::None);
  EXPECT_TRUE(effect.HasReacted);
  reactor.SetReactionB(SimScalar(3));
  reactor.SetReactionC(SimScalar(4));
  EXPECT_EQ(effect.ReactionB, SimScalar(3));
  EXPECT_EQ(reactor.GetReactionC(), SimScalar(4));
}

TEST(EffectState, ShapeFollowsTheBody) {
  EffectState effect;
  // Each field has its own value, so a shape built from the wrong one gives different end points.
  effect.Position = V(10, 0);
  effect.PreviousPosition = V(8, 0);
  effect.Direction = V(0, 1);
  effect.LineHalf = V(2, 0);
  effect.Radius = SimScalar(1);
  effect.Length = SimScalar(48);

  // A beam runs from its position along its direction for its length: (10, 0) to (10, 48).
  effect.Body = Body::Beam;
  Capsule shape = effect.Shape();
  EXPECT_EQ(shape.A, V(10, 0));
  EXPECT_EQ(shape.B, V(10, 48));
  // A projectile covers the way from its previous position to the present one, so a fast one
  // cannot jump over a target.
  effect.Body = Body::Projectile;
  shape = effect.Shape();
  EXPECT_EQ(shape.A, V(8, 0));
  EXPECT_EQ(shape.B, V(10, 0));
  // A zone reaches LineHalf to both sides of its position: 10 - 2 and 10 + 2.
  effect.Body = Body::Zone;
  shape = effect.Shape();
  EXPECT_EQ(shape.A, V(8, 0));
  EXPECT_EQ(shape.B, V(12, 0));
  EXPECT_EQ(shape.Radius, SimScalar(1));
  // An icebreak wave is a circle about the previous position, and its radius of 3 is wider than
  // the Radius field of 1.
  effect.Body = Body::Burst;
  effect.Source = AbilityId::Whiteout;
  shape = effect.Shape();
  EXPECT_EQ(shape.A, V(8, 0));
  EXPECT_EQ(shape.B, V(8, 0));
  EXPECT_EQ(shape.Radius, SimScalar(3));
}

TEST(EffectState, BeamTipRadiusWidensWithTheSpread) {
  EffectState effect;
  effect.Radius = SimScalar(1);
  effect.Length = SimScalar(10);
  EXPECT_EQ(effect.BeamTipRadius(), SimScalar(1));
  // The spread is the full angle, so half of it, 30 degrees, widens the tip to 1 + 10 x 0.5 = 6.
  // The bounds allow 1/64 either way for the sine table.
  effect.BeamSpread = SimScalar(60);
  const SimScalar tip = effect.BeamTipRadius();  // 1 + 10 sin 30°
  EXPECT_GT(tip, SimScalar::Decimal("5.984375"));
  EXPECT_LT(tip, SimScalar::Decimal("6.015625"));
}

TEST(EffectState, IcebreakFrontBowsBackTowardItsEnds) {
  EffectState effect;
  effect.Source = AbilityId::Whiteout;
  effect.Body = Body::Burst;
  effect.PreviousPosition = V(10, 0);
  effect.Direction = V(1, 0);
  effect.Radius = SimScalar(2);
  effect.Length = SimScalar(12);  // depth 0.5
  const SimScalar depth = SimScalar::Decimal("0.5");
  EXPECT_EQ(effect.IcebreakPoint(SimScalar(0), depth), V(10, 0));
  // At the ends, side 1 and -1, the front lies 0.43 behind its centre, and its half width is the
  // radius less the depth: 2 - 0.5 = 1.5.
  const SimScalar back = SimScalar(430) / 1000;
  EXPECT_EQ(effect.IcebreakPoint(SimScalar(1), depth),
            Vec2(SimScalar(10) - back, SimScalar::Decimal("1.5")));
  EXPECT_EQ(effect.IcebreakPoint(SimScalar(-1), depth),
            Vec2(SimScalar(10) - back, SimScalar::Decimal("-1.5")));
  // Deeper than the radius, the front collapses to its centre line.
  EXPECT_EQ(effect.IcebreakPoint(SimScalar(1), SimScalar(3)).Y, SimScalar::Zero);

  // Starts from a point no result would give, so the zero after the miss below must have been
  // written by the call.
  Vec2 contact = V(99, 99);
  EXPECT_TRUE(effect.OverlapsShape(Capsule::Circle(V(10, 1), SimScalar::Decimal("0.25")), contact));
  contact = V(99, 99);
  EXPECT_FALSE(
      effect.OverlapsShape(Capsule::Circle(V(14, 0), SimScalar::Decimal("0.25")), contact));
  EXPECT_EQ(contact, Vec2::Zero);
}

TEST(EffectState, ScatteringOutlineFansFromTheBeamsSides) {
  EffectState effect;
  effect.Body = Body::Beam;
  effect.Position = V(0, 0);
  effect.Direction = V(1, 0);
  effect.Radius = SimScalar(1);
  effect.Length = SimScalar(10);
  std::array<Vec2, EffectState::ScatteringOutlinePoints> outline{};
  effect.ScatteringOutline(outline);
  // Points 0 and 14 are the beam's two sides at its start, exact because they are not turned.
  // Points 1 to 13 run across the far end with 7 in the middle; without a spread they lie on a
  // straight edge at x = 10.
  EXPECT_EQ(outline[0], V(0, 1));
  ExpectNear(outline[1], V(10, 1));
  ExpectNear(outline[7], V(10, 0));
  ExpectNear(outline[13], V(10, -1));
  EXPECT_EQ(outline[14], V(0, -1));

  effect.BeamSpread = SimScalar(90);
  effect.ScatteringOutline(outline);
  EXPECT_EQ(outline[0], V(0, 1));
  ExpectNear(outline[7], V(10, 0));
  // Half of 90 degrees gives 1 + 10 x 0.707, about 8.07, so 8 is a close lower bound.
  EXPECT_GT(outline[1].Y, SimScalar(8));  // 1 + 10 sin 45°
  EXPECT_LT(outline[13].Y, SimScalar(-8));
  EXPECT_EQ(outline[14], V(0, -1));

  EXPECT_TRUE(EffectState::InsideScatteringOutline(V(5, 0), outline));
  EXPECT_TRUE(EffectState::InsideScatteringOutline(V(0, 1), outline));  // on an edge counts
  EXPECT_FALSE(EffectState::InsideScatteringOutline(V(5, 20), outline));
  EXPECT_FALSE(EffectState::InsideScatteringOutline(V(-1, 0), outline));
  // An empty outline excludes nothing, so even a distant point counts as inside.
  EXPECT_TRUE(EffectState::InsideScatteringOutline(V(500, 500), std::span<const Vec2>()));

  Vec2 contact;
  // Both ends lie outside, so testing the ends alone would miss it; the crossing of the edges has
  // to be found.
  const Capsule across(V(5, -20), V(5, 20), SimScalar::Zero);
  EXPECT_TRUE(EffectState::OverlapsScatteringOutline(across, outline, contact));
  const Capsule endInside(V(-5, 0), V(5, 0), SimScalar::Zero);
  EXPECT_TRUE(EffectState::OverlapsScatteringOutline(endInside, outline, contact));
  EXPECT_EQ(contact, V(5, 0));  // the body's second end is the one inside
  contact = V(1, 1);
  // The circle reaches only to x = -4, short of the start at 0, and the miss resets the contact to
  // zero.
  EXPECT_FALSE(EffectState::OverlapsScatteringOutline(Capsule::Circle(V(-5, 0), SimScalar(1)),
                                                      outline, contact));
  EXPECT_EQ(contact, Vec2::Zero);

  // A spread beam is tested against its outline, not its capsule.
  EXPECT_TRUE(effect.OverlapsShape(Capsule::Circle(V(8, 6), SimScalar::Decimal("0.125")), contact));
  // With no spread the same beam is a capsule of radius 1, and a target 6 away from its axis is
  // out of reach.
  effect.BeamSpread = SimScalar::Zero;
  EXPECT_FALSE(
      effect.OverlapsShape(Capsule::Circle(V(8, 6), SimScalar::Decimal("0.125")), contact));
}

TEST(EffectState, CloneIsAnEqualIndependentCopy) {
  EffectState effect;
  effect.Id = 5;
  effect.HitEnemies.Add(9);
  effect.LabelledPartners = {2, 4};
  const auto copy = effect.Clone();
  // Both containers grow after the clone, and the copy has to keep the one enemy and two partners
  // it was made with.
  effect.HitEnemies.Add(10);
  effect.LabelledPartners.push_back(6);
  EXPECT_EQ(copy->Id, 5);
  EXPECT_EQ(copy->HitEnemies.Count(), 1u);
  EXPECT_TRUE(copy->HitEnemies.Contains(9));
  EXPECT_EQ(copy->LabelledPartners, (std::vector<int>{2, 4}));
}

}  // namespace
}  // namespace sim
