/*
 * Pins down, to the last raw unit, how a BotThreat answers where and when it hurts a body.
 * Factories build threats from positions, speeds and ticks. The tests then ask Penetration for the
 * depth at one tick, ThreatensDuring for a span of ticks, and MissesBox or MayIntersectTrajectory
 * for cheap early rejections. Much of the file compares a quick answer with a slower one worked
 * out beside it, since a rejection may pass over a point only where the depth is zero. The tests
 * share only the constants and the Circle helper, so they can run in any order.
 */
#include "sim/bots/threat/BotThreat.h"

#include <gtest/gtest.h>

#include <climits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sim/bosses/lich/LichPillars.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/ShieldWaveSystem.h"

namespace sim {
namespace {

// Serves mostly as the body radius passed to the queries, so a body touches a shape of radius r at
// distances below r + 0.5.
constexpr SimScalar Half = SimScalar::Decimal("0.5");
// Builds a scalar from its underlying integer, where 4294967296 (2^32) raw make one unit. Edges
// can then be probed one raw to either side, finer than a short decimal could express.
constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }
// 30 m/s covers one metre and 224 raw per tick (TickSeconds is slightly above 1/30).
constexpr SimScalar ThirtyPerSecond = 30;
// One metre is 4294967296 raw, and the 224 on top is what the slightly long tick adds at 30 m/s.
constexpr std::int64_t OneTickAt30 = 4294967520;

// A capsule whose segment has shrunk to a point, live from tick 0 up to but not including 10,
// worth a dash and with no hazard kind.
BotThreat Circle(Vec2 at, SimScalar radius) {
  return BotThreat(1, Capsule::Circle(at, radius), 0, 10, true, std::nullopt);
}

// Depth is reach minus distance, floored at zero, so a body exactly on an edge counts as untouched
// and one raw further in gives a depth of 1. Penetration does not apply the live window: the shot
// still has depth at tick 200, long after its three-metre flight is over.
TEST(BotThreatTest, PenetrationAtTheBoundariesOfEachShape) {
  const BotThreat ring = BotThreat::Ring(2, Vec2(0, 0), 5, ThirtyPerSecond, Half, 10, 0, 40);
  // The radius is 1073741824 raw, or 0.25 m, so with a half-metre body the shot reaches 0.75 m,
  // which is the 3221225472 expected at its centre line.
  const BotThreat shot = BotThreat::Projectile(3, Vec2(0, 0), Vec2(3, 0), Raw(1073741824),
                                               ThirtyPerSecond, 100, INT_MAX);
  // The last argument is the radius of a core that spares a body only while the whole body fits
  // inside: with a core of 2 and a body of 0.5, a centre at 1.5 is still clear and one raw further
  // out is not.
  const BotThreat sector = BotThreat::Sector(4, Vec2(0, 0), Vec2(1, 0), 6, 90, 0, 10, 2);
  struct Case {
    std::string Name;
    BotThreat Threat;
    Vec2 Point;
    int Tick;
    // Kept as an integer so that a failure prints the exact raw difference.
    std::int64_t Raw;
  };
  // Worked example for the swept shot: during tick 101 it moves from 0 to 1 m and 224 raw. The
  // body at 1.5 m is then 0.5 m less 224 raw from the nearest swept point, and the 0.75 m reach
  // leaves 0.25 m plus 224 raw, or 1073741824 + 224.
  const std::vector<Case> cases = {
      {"circle, exactly on its edge", Circle(Vec2(0, 0), 1), Vec2(Raw(6442450944), 0), 0, 0},
      {"circle, one raw inside its edge", Circle(Vec2(0, 0), 1), Vec2(Raw(6442450943), 0), 0, 1},
      {"capsule, half a metre deep beside its segment",
       BotThreat(1, Capsule(Vec2(0, 0), Vec2(4, 0), 1), 0, 10, true, std::nullopt), Vec2(2, 1), 0,
       2147483648},
      {"capsule, outside its box", Circle(Vec2(0, 0), 1), Vec2(0, 3), 0, 0},
      {"ring at its reference tick, on the front", ring, Vec2(5, 0), 10, 4294967296},
      {"ring at its reference tick, on the outer edge", ring, Vec2(6, 0), 10, 0},
      {"ring a tick later has grown a metre and 224 raw", ring, Vec2(6, 0), 11, 4294967296 - 224},
      {"projectile before its reference tick waits at its start", shot, Vec2(0, 0), 50, 3221225472},
      {"projectile swept over its last tick", shot, Vec2(Raw(6442450944), 0), 101,
       1073741824 + 224},
      {"projectile past the end of its path rests at the end", shot, Vec2(3, 0), 200, 3221225472},
      {"projectile past its end, on the edge", shot, Vec2(Raw(16106127360), 0), 200, 0},
      {"sector, on its safe core's edge", sector, Vec2(Raw(6442450944), 0), 0, 0},
      {"sector, one raw outside its core", sector, Vec2(Raw(6442450945), 0), 0, 1},
      {"sector, beside its cone", sector, Vec2(-3, 0), 0, 0},
      {"winter without pillars exposes the whole arena",
       BotThreat::Winter(5, Vec2(0, 0), Vec2(0, 0), false, 0, 10), Vec2(3, 7), 0,
       Tuning::BossArenaRadius.Raw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Threat.Penetration(c.Point, Half, c.Tick).Raw, c.Raw);
  }
}

TEST(BotThreatTest, ProjectileAndRingMovesAreClampedInTime) {
  // INT_MAX as the last argument leaves the end of the window to the flight itself; a smaller
  // value would cut it short.
  const BotThreat shot =
      BotThreat::Projectile(3, Vec2(0, 0), Vec2(3, 0), Half, ThirtyPerSecond, 100, INT_MAX);
  // EndTick is exclusive, so the extra tick keeps the arrival at tick 103 inside the window.
  EXPECT_EQ(shot.EndTick, 104);  // three ticks of travel, then one more
  EXPECT_EQ(shot.ProjectilePoint(0), Vec2(0, 0));
  EXPECT_EQ(shot.ProjectilePoint(101), Vec2(Raw(OneTickAt30), 0));
  EXPECT_EQ(shot.ProjectilePoint(5000), Vec2(3, 0));

  // The radius of 5 belongs to tick 10, the reference tick, and other ticks grow or shrink it from
  // there. Far enough back the front would have a negative radius, so it stops at zero.
  const BotThreat ring = BotThreat::Ring(2, Vec2(0, 0), 5, ThirtyPerSecond, Half, 10, 0, 40);
  EXPECT_EQ(ring.RingRadius(10), SimScalar(5));
  EXPECT_EQ(ring.RingRadius(9).Raw, SimScalar(5).Raw - OneTickAt30);
  EXPECT_EQ(ring.RingRadius(-100000), SimScalar::Zero);
}

TEST(BotThreatTest, ThreatensDuringClipsTheSpanToTheWindow) {
  // The front starts at 2 m and gains about a metre a tick, so it crosses the point at 5 m around
  // tick 3. Ring and body each extend only about 0.1 m, which leaves a contact band too thin to
  // show at tick 0 or at tick 10, where the front is near 12 m.
  const BotThreat ring =
      BotThreat::Ring(2, Vec2(0, 0), 2, ThirtyPerSecond, Raw(429496729), 0, 0, 20);
  const Vec2 point(5, 0);
  const SimScalar body = Raw(429496729);
  // The front sweeps over the body between the span's ends, touching it at neither.
  EXPECT_EQ(ring.Penetration(point, body, 0), SimScalar::Zero);
  EXPECT_EQ(ring.Penetration(point, body, 10), SimScalar::Zero);
  EXPECT_TRUE(ring.ThreatensDuring(point, body, 0, 10));
  // By tick 1 the front has only reached about 3 m.
  EXPECT_FALSE(ring.ThreatensDuring(point, body, 0, 1));
  EXPECT_FALSE(ring.ThreatensDuring(point, body, 20, 30));  // from after EndTick - 1
  // A span that ends before it starts holds no ticks, so it threatens nothing.
  EXPECT_FALSE(ring.ThreatensDuring(point, body, 10, 5));

  const BotThreat shot =
      BotThreat::Projectile(3, Vec2(0, 0), Vec2(3, 0), Half, ThirtyPerSecond, 100, INT_MAX);
  // At tick 101 the body swept from A to a metre out: the span reaches back one tick.
  EXPECT_TRUE(shot.ThreatensDuring(Vec2(0, 0), Half, 101, 101));
  // The shot rests on this very point, but its EndTick is 104, so the span starts after the last
  // live tick and clipping alone makes the answer false.
  EXPECT_FALSE(shot.ThreatensDuring(Vec2(3, 0), Half, 104, 200));
  EXPECT_FALSE(shot.ThreatensDuring(Vec2(0, 2), Half, 0, 200));

  // A wave threatens a span exactly when one of its ticks' depths is
  // positive: spans from before its release, across its flight and past it.
  const BotThreat wave = BotThreat::ShieldWaveTell(-5, Vec2(0, 0), Vec2(4, 0), 30, 16);
  // Counts the positive answers. Without the check on it at the end, the comparison would also
  // pass if the wave touched nothing at all.
  int threatened = 0;
  for (int x = -1; x <= 6; ++x)
    for (const Vec2 at : {Vec2(x, 0), Vec2(x, 1), Vec2(SimScalar(x), Half)})
      for (const auto& [fromTick, toTick] :
           {std::pair{20, 31}, std::pair{30, 36}, std::pair{37, 40}, std::pair{44, 60}}) {
        // The slow answer: every tick of the span, clipped to the live ticks 30 to 46, is asked
        // for its depth. ThreatensDuring has to agree with it for points behind, on, beside and
        // beyond the path.
        bool any = false;
        for (int t = SimMath::Max(fromTick, wave.LiveTick);
             t <= SimMath::Min(toTick, wave.EndTick - 1); ++t)
          any = any || wave.Penetration(at, Half, t) > SimScalar::Zero;
        EXPECT_EQ(wave.ThreatensDuring(at, Half, fromTick, toTick), any)
            << "point " << x << " ticks " << fromTick << "-" << toTick;
        threatened += any ? 1 : 0;
      }
  EXPECT_GT(threatened, 10);
}

TEST(BotThreatTest, FactoriesFillTheirWindowsAndFlags) {
  // A flame lasts a single tick, so its exclusive end is one past its start.
  const BotThreat flame = BotThreat::Flame(7, Vec2(1, 1), Vec2(0, 1), 2, 40);
  EXPECT_EQ(flame.LiveTick, 40);
  EXPECT_EQ(flame.EndTick, 41);
  EXPECT_EQ(flame.Shape.Radius, Tuning::FlameSweepReach);

  // Position, size and window all differ between these two, yet they share one fixed id, one above
  // the lowest 64-bit value.
  const BotThreat a = BotThreat::Careful(Vec2(1, 2), 3, 9);
  const BotThreat b = BotThreat::Careful(Vec2(-4, 0), 10, 90);
  EXPECT_EQ(a.Id, -9223372036854775807);
  EXPECT_EQ(a.Id, b.Id);
  EXPECT_TRUE(a.Advisory);
  EXPECT_FALSE(a.WorthDash);
  EXPECT_EQ(a.Shape.Radius, Tuning::CalloutOrderRadius);

  // With a speed of zero the target is ignored: the threat becomes a plain capsule with both ends
  // at its start instead of a Projectile. It has no flight to set its end, so it stays for 18
  // ticks, from 50 to 68, unless the given limit comes first, as 60 does below.
  const BotThreat still = BotThreat::Projectile(8, Vec2(2, 2), Vec2(9, 9), Half, 0, 50, INT_MAX);
  EXPECT_EQ(still.Kind(), BotThreatShape::Capsule);
  EXPECT_EQ(still.Shape.A, Vec2(2, 2));
  EXPECT_EQ(still.Shape.B, Vec2(2, 2));
  EXPECT_EQ(still.Shape.Radius, Half);
  EXPECT_EQ(still.EndTick, 68);
  EXPECT_TRUE(still.WorthDash);
  EXPECT_EQ(BotThreat::Projectile(8, Vec2(2, 2), Vec2(9, 9), Half, 0, 50, 60).EndTick, 60);

  const BotThreat chaser =
      BotThreat::Chaser(9, Vec2(0, 0), Vec2(6, 0), 1, ThirtyPerSecond, 10, INT_MAX);
  // Six metres at just over a metre a tick take six ticks, and one more makes the end exclusive.
  EXPECT_EQ(chaser.EndTick, 10 + 6 + 1);
  EXPECT_TRUE(chaser.Tracks);
  EXPECT_TRUE(chaser.WorthDash);
  const BotThreat keepaway =
      BotThreat::MovingKeepaway(9, Vec2(0, 0), Vec2(6, 0), 1, ThirtyPerSecond, 10, 12);
  // The limit of 12 wins over the 17 that the same flight would otherwise give.
  EXPECT_EQ(keepaway.EndTick, 12);
  EXPECT_TRUE(keepaway.Advisory);
  EXPECT_FALSE(keepaway.WorthDash);

  const BotThreat tell = BotThreat::ShieldWaveTell(-5, Vec2(0, 0), Vec2(4, 0), 30, 16);
  EXPECT_EQ(tell.Kind(), BotThreatShape::ShieldWave);
  EXPECT_EQ(tell.LiveTick, 30);
  EXPECT_EQ(tell.ReferenceTick(), 30);
  // Release at 30 plus 16 ticks of flight plus one, so the arrival tick 46 is still live.
  EXPECT_EQ(tell.EndTick, 47);
  EXPECT_EQ(tell.Shape.Radius, ShieldWaveSystem::Thickness);
  EXPECT_EQ(tell.Speed(), SimScalar(4) / (SimScalar(16) * Tuning::TickSeconds));

  // The same flight as the tell above, now as a released wave seen at tick 38, eight ticks into
  // its sixteen. The threat starts from where the wave is now, but must keep the tell's speed and
  // end tick, or a bot's timing would shift at release.
  EnemyDeliveryState wave;
  wave.Id = 77;
  wave.Kind = EnemyDeliveryKind::ShieldWave;
  wave.Origin = Vec2(0, 0);
  wave.Point = Vec2(4, 0);
  wave.ReleaseTick = 30;
  wave.ArrivalTick = 46;
  const BotThreat flying = BotThreat::ShieldWave(wave, 38);
  EXPECT_EQ(flying.Id, 77);
  EXPECT_EQ(flying.Shape.A, ShieldWaveSystem::Position(wave, 38));
  EXPECT_EQ(flying.LiveTick, 38);
  EXPECT_EQ(flying.EndTick, 47);
  EXPECT_EQ(flying.Speed(), tell.Speed());
  // The crescent hurts along its arc, ahead of where the wave is, and nowhere far from it.
  const Vec2 arc = ShieldWaveSystem::ArcPoint(flying.ProjectilePoint(39), flying.Direction(), 16);
  EXPECT_GT(flying.Penetration(arc, Half, 39), SimScalar::Zero);
  // At a quarter of a metre a tick the wave has moved 1.5 m further by tick 45 and left this point
  // behind.
  EXPECT_EQ(flying.Penetration(arc, Half, 45), SimScalar::Zero);
  EXPECT_EQ(flying.Penetration(Vec2(0, 5), Half, 38), SimScalar::Zero);
}

// The far-point rejections of flying shapes must answer as the exact depth
// does: points on a fine grid over the shape and a band past it, and points
// a raw either side of where the reach ends around each end point.
TEST(BotThreatTest, FarPointRejectionsMatchTheExactDepth) {
  // The reference depth: the largest over all segments, measured from the closest point on each
  // one with no early way out. Starting from zero makes a point beyond every reach count as clear.
  const auto deepest = [](std::span<const Capsule> segments, Vec2 point, SimScalar body) {
    SimScalar depth = SimScalar::Zero;
    for (const Capsule& c : segments)
      depth = SimMath::Max(
          depth, BotThreat::DepthWithin(point - Geometry::ClosestPointOnSegment(c.A, c.B, point),
                                        c.Radius + body));
    return depth;
  };
  // Rebuilds what the threat covers during one tick from its places at tick - 1 and tick. A shot
  // is a single capsule between the two. A wave is a chain of arc segments centred midway, each
  // given half the distance moved so that the sweep is covered.
  const auto exact = [](const BotThreat& threat, int tick) {
    const SimScalar flight = Vec2::Distance(threat.Shape.A, threat.Shape.B);
    const Vec2 p0 = threat.ProjectilePoint(tick - 1, flight);
    const Vec2 p1 = threat.ProjectilePoint(tick, flight);
    std::vector<Capsule> segments;
    if (threat.Kind() == BotThreatShape::Projectile) {
      segments.push_back(Capsule(p0, p1, threat.Shape.Radius));
    } else {
      for (int i = 0; i < ShieldWaveSystem::ArcSegments; ++i)
        segments.push_back(ShieldWaveSystem::ArcSegment(
            (p0 + p1) / SimScalar(2), threat.Direction(), Vec2::Distance(p0, p1) / 2, i));
    }
    return segments;
  };
  const Vec2 from(1, 2);
  std::vector<BotThreat> threats;
  // Two aims run along an axis, one has a whole length of 5, and one has an irrational length, so
  // the direction is also tried where it has to be rounded.
  for (const Vec2& aim : {Vec2(4, 0), Vec2(0, -4), Vec2(3, 4), Vec2(-5, 2)}) {
    threats.push_back(BotThreat::ShieldWaveTell(-5, from, from + aim, 30, 16));
    threats.push_back(
        BotThreat::Projectile(3, from, from + aim, Raw(1073741824), ThirtyPerSecond, 30, INT_MAX));
  }
  int touched = 0;
  for (const BotThreat& threat : threats) {
    // At the reference tick 30 nothing has moved yet, so the sweep has no length. Tick 46 is the
    // wave's last live tick, by which time the shots have come to rest at their ends.
    for (const int tick : {30, 31, 34, 46}) {
      const std::vector<Capsule> segments = exact(threat, tick);
      const Vec2 centre = threat.ProjectilePoint(tick);
      std::vector<Vec2> points;
      // Steps of 0.1 m out to 4.8 m on each side of the threat's current place.
      for (int x = -48; x <= 48; ++x)
        for (int y = -48; y <= 48; ++y)
          points.push_back(centre + Vec2(SimScalar(x) / 10, SimScalar(y) / 10));
      for (const Capsule& c : segments) {
        // The distance at which contact ends, where a rejection that is off by one raw would show.
        const SimScalar edge = c.Radius + Half;
        for (const Vec2& end : {c.A, c.B})
          for (const std::int64_t raw : {-1, 0, 1})
            for (const Vec2& axis : {Vec2(1, 0), Vec2(0, 1)}) {
              points.push_back(end + axis * (edge + Raw(raw)));
              points.push_back(end - axis * (edge + Raw(raw)));
            }
      }
      for (const Vec2& point : points) {
        const SimScalar depth = threat.Penetration(point, Half, tick);
        // An ASSERT rather than an EXPECT, since one wrong rule could otherwise print a failure
        // for many thousands of points.
        ASSERT_EQ(depth, deepest(segments, point, Half))
            << "kind " << static_cast<int>(threat.Kind()) << " tick " << tick << " point "
            << point.X.Raw << "," << point.Y.Raw;
        touched += depth > SimScalar::Zero ? 1 : 0;
      }
    }
  }
  // Shows that enough of the grid really lies inside the shapes, as two zeros would agree
  // trivially.
  EXPECT_GT(touched, 1000);
}

// A walk asks a shot's or a wave's places tick after tick, once for the
// box test and again for the depth, and may jump: each answer is the place
// itself, and each depth the one asked with a trail of its own. The box test
// ahead of the depth only passes over points the depth finds clear.
TEST(BotThreatTest, AWalksTrailAndBoxTestAnswerAsTheDepthDoes) {
  const Vec2 from(1, 2);
  std::vector<BotThreat> threats{
      BotThreat(1, Capsule(from, Vec2(4, -1), Half), 0, 60, true, std::nullopt)};
  for (const Vec2& aim : {Vec2(4, 0), Vec2(0, -4), Vec2(3, 4)}) {
    threats.push_back(
        BotThreat::Projectile(3, from, from + aim, Raw(1073741824), ThirtyPerSecond, 30, INT_MAX));
    threats.push_back(BotThreat::ShieldWaveTell(-5, from, from + aim, 30, 16));
  }
  int missed = 0;
  int touched = 0;
  for (const BotThreat& threat : threats) {
    // The flight length is worked out once and handed to each query, which is how the overloads
    // with a trail take it.
    const SimScalar flight = threat.Flight();
    BotThreat::Trail trail;
    // Steps forward and back, repeats a tick and jumps, all on one trail, so a remembered place
    // that was kept for the wrong tick would show up.
    for (const int tick : {31, 30, 31, 32, 32, 31, 30, 33, 46, 45, 47, 30})
      ASSERT_EQ(trail.At(threat, tick, flight), threat.ProjectilePoint(tick, flight))
          << "kind " << static_cast<int>(threat.Kind()) << " tick " << tick;
    for (const int tick : {31, 34, 46}) {
      // One trail serves every point of this tick and both queries, so the depth is asked with
      // whatever the box test and earlier points left in it.
      BotThreat::Trail walk;
      for (int x = -30; x <= 60; x += 3)
        for (int y = -40; y <= 60; y += 3) {
          const Vec2 point = Vec2(SimScalar(x) / 10, SimScalar(y) / 10);
          const bool misses = threat.MissesBox(point, Half, tick, flight, walk);
          const SimScalar depth = threat.Penetration(point, Half, tick, flight, walk);
          ASSERT_EQ(depth, threat.Penetration(point, Half, tick))
              << "kind " << static_cast<int>(threat.Kind()) << " tick " << tick << " point " << x
              << "," << y;
          // The promise runs one way only: a miss means zero depth, while a point inside the box
          // may still be clear of the shape.
          if (misses) {
            ASSERT_EQ(depth, SimScalar::Zero) << "kind " << static_cast<int>(threat.Kind())
                                              << " tick " << tick << " point " << x << "," << y;
          }
          missed += misses ? 1 : 0;
          touched += depth > SimScalar::Zero ? 1 : 0;
        }
    }
  }
  EXPECT_GT(missed, 1000);
  EXPECT_GT(touched, 50);
}

// Each false case breaks a rule of its own. The window may span at most six ticks, so 10 to 16
// passes and 10 to 17 does not. The lava and the crack have a six-tick window and are worth a
// dash, so only their hazard kind rules them out.
TEST(BotThreatTest, OneShotsAreShortBlowsWorthADash) {
  const BotNovaCover cover(Vec2(0, 0), Vec2(1, 0), 10, 20, 30);
  const BotThreat crack(1, Capsule::Circle(Vec2(0, 0), 1), 0, 6, true, HazardKind::DormantCrack);
  const BotThreat lava(1, Capsule::Circle(Vec2(0, 0), 1), 0, 6, true, HazardKind::Lava);
  struct Case {
    std::string Name;
    BotThreat Threat;
    bool OneShot;
  };
  const std::vector<Case> cases = {
      {"six ticks", BotThreat(1, Capsule(), 10, 16, true, std::nullopt), true},
      {"seven ticks", BotThreat(1, Capsule(), 10, 17, true, std::nullopt), false},
      {"not worth a dash", BotThreat(1, Capsule(), 10, 11, false, std::nullopt), false},
      {"advisory", BotThreat::Keepaway(1, Vec2(0, 0), 1, 10, 11), false},
      {"a dormant crack", crack, false},
      {"sustained ground", lava, false},
      {"a strike", BotThreat(1, Capsule(), 0, 6, true, HazardKind::Strike), true},
      {"a travelling ring", BotThreat::Ring(1, Vec2(0, 0), 2, 3, Half, 0, 0, 3), false},
      {"a standing ring", BotThreat::Ring(1, Vec2(0, 0), 2, 0, Half, 0, 0, 3), true},
      {"a nova shelter",
       BotThreat::NovaShelter(1, Vec2(0, 0), BotNovaCover(Vec2(), Vec2(), 0, 2, 5)), false},
      {"a sheltering winter", BotThreat::Winter(1, Vec2(0, 0), Vec2(0, 0), true, 0, 2), false},
      {"a winter without shade", BotThreat::Winter(1, Vec2(0, 0), Vec2(0, 0), false, 0, 2), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Threat.IsOneShot(), c.OneShot);
  }
  EXPECT_TRUE(lava.IsSustainedGround());
  // The crack is not sustained ground either, so IsOneShot has to exclude it separately from lava.
  EXPECT_FALSE(crack.IsSustainedGround());
  EXPECT_FALSE(BotThreat(1, Capsule(), 0, 6, true, std::nullopt).IsSustainedGround());
  EXPECT_TRUE(BotThreat::NovaShelter(1, Vec2(0, 0), cover).Nova.Present());
}

TEST(BotThreatTest, OnlyATravellingGlacialRingIsStillComing) {
  const BotThreat coming =
      BotThreat::GlacialRing(1, Vec2(0, 0), 2, ThirtyPerSecond, Half, 0, 0, 20);
  EXPECT_TRUE(coming.IsTravellingRing());
  EXPECT_TRUE(coming.RingStillComing(Vec2(8, 0), 0));
  EXPECT_FALSE(coming.RingStillComing(Vec2(1, 0), 5));  // the front has passed
  // A ring with no speed is not coming, even though it stands exactly on the point.
  EXPECT_FALSE(
      BotThreat::GlacialRing(1, Vec2(0, 0), 8, 0, Half, 0, 0, 20).RingStillComing(Vec2(8, 0), 0));
  // The same numbers as the first ring but built as a plain one, so the kind of ring matters as
  // well as its motion.
  EXPECT_FALSE(BotThreat::Ring(1, Vec2(0, 0), 2, ThirtyPerSecond, Half, 0, 0, 20)
                   .RingStillComing(Vec2(8, 0), 0));
}

// False is a firm promise that the threat cannot meet the box, while true only means it was not
// ruled out. Shapes without a usable box therefore answer true at any distance, and boxes that
// merely touch count as meeting.
TEST(BotThreatTest, MayIntersectTrajectoryRulesOutOnlyPlainCapsulesAndShots) {
  const BotThreat circle = Circle(Vec2(0, 0), 1);
  // r = 1 + 0.5 + 2^-16, so the capsule's box ends at 1.5 + 65536 raw.
  const SimScalar edge = Raw(6442450944 + 65536);
  const BotThreat shot =
      BotThreat::Projectile(1, Vec2(0, 0), Vec2(1, 0), Half, ThirtyPerSecond, 0, 9);
  // The shot's box: its flight from (0, 0) to (1, 0), grown by 0.5 + 0.5 + 2^-16.
  const SimScalar shotEdge = Raw(4294967296 * 2 + 65536);
  // Circles whose centres lie far out, just inside and just past 2^61 raw;
  // the boxes' edges are as exact there.
  const SimScalar inside = Raw((std::int64_t{1} << 61) - 1);
  const SimScalar past = Raw(std::int64_t{1} << 61);
  // A circle whose box's right edge is the range's last raw, and one a raw
  // beyond it, whose box cannot be built.
  const SimScalar last = Raw(SimScalar::MaxValue.Raw - 6442450944 - 65536);
  struct Case {
    std::string Name;
    BotThreat Threat;
    Vec2 Min;
    bool May;
  };
  // The cases near an edge start at y = -1 and are 2 m high, so they straddle the threat's axis
  // and x alone decides. Those at (-50, -50) lie far from their circles, so a true there can only
  // come from a box that could not be built.
  const std::vector<Case> cases = {
      {"boxes touching", circle, Vec2(edge, -1), true},
      {"one raw apart", circle, Vec2(edge + Raw(1), -1), false},
      {"a sector", BotThreat::Sector(1, Vec2(0, 0), Vec2(1, 0), 1, 30, 0, 1, 0), Vec2(50, 50),
       true},
      {"a ring", BotThreat::Ring(1, Vec2(0, 0), 1, 0, Half, 0, 0, 1), Vec2(50, 50), true},
      {"a shot's box touching", shot, Vec2(shotEdge, -1), true},
      {"a shot's box one raw apart", shot, Vec2(shotEdge + Raw(1), -1), false},
      {"a shot far off", shot, Vec2(50, 50), false},
      // A chaser is measured from where it chases the walk, not along its flight.
      {"a chaser far off",
       BotThreat::Chaser(1, Vec2(0, 0), Vec2(1, 0), Half, ThirtyPerSecond, 0, 9), Vec2(50, 50),
       true},
      {"a nova shelter",
       BotThreat::NovaShelter(1, Vec2(0, 0), BotNovaCover(Vec2(), Vec2(), 0, 2, 5)), Vec2(500, 500),
       true},
      {"a box too large to build", Circle(Vec2(0, 0), SimScalar::MaxValue), Vec2(50, 50), true},
      {"far out, boxes touching", Circle(Vec2(inside, 0), 1), Vec2(inside + edge, -1), true},
      {"far out, one raw apart", Circle(Vec2(inside, 0), 1), Vec2(inside + edge + Raw(1), -1),
       false},
      {"farther out, boxes touching", Circle(Vec2(past, 0), 1), Vec2(past + edge, -1), true},
      {"farther out, one raw apart", Circle(Vec2(past, 0), 1), Vec2(past + edge + Raw(1), -1),
       false},
      {"a box whose edge is beyond the range", Circle(Vec2(SimScalar::MaxValue, 0), 1),
       Vec2(-50, -50), true},
      {"a box whose edge is the range's last raw", Circle(Vec2(last, 0), 1), Vec2(-50, -50), false},
      {"a box whose edge is a raw past the range", Circle(Vec2(last + Raw(1), 0), 1),
       Vec2(-50, -50), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Threat.MayIntersectTrajectory(c.Min, c.Min + Vec2(5, 2), Half), c.May);
  }
  // A flight whose end is beyond the range builds no box.
  EXPECT_TRUE(shot.MayIntersectTrajectory(Vec2(50, 50), Vec2(55, 52), Half, SimScalar::MaxValue));
}

// A shot ruled out for a box touches no point of it at any tick of its
// flight, before its start and after its end included; each side is probed
// one raw beyond the box's reach, where the box is ruled out, and on it.
TEST(BotThreatTest, AShotRuledOutForABoxTouchesNoneOfItsPoints) {
  // Uneven raw values, so that direction and length both involve rounding.
  const Vec2 from(Raw(-7301234567), Raw(2147483648));
  const Vec2 to(Raw(22345678901), Raw(-9876543210));
  const BotThreat shot = BotThreat::Projectile(4, from, to, Half, ThirtyPerSecond, 0, 40);
  const SimScalar body = Half;
  // The end is rebuilt from the rounded direction and length instead of taken from the target,
  // because the two can differ by a few raw and the checks below are exact to one.
  const Vec2 end = from + shot.Direction() * shot.Flight();
  const SimScalar reach = Half + body + Raw(65536);
  const Vec2 low(SimMath::Min(from.X, end.X) - reach, SimMath::Min(from.Y, end.Y) - reach);
  const Vec2 high(SimMath::Max(from.X, end.X) + reach, SimMath::Max(from.Y, end.Y) + reach);
  const Vec2 size(1, 1);
  struct Side {
    const char* Name;
    Vec2 Min;
    Vec2 Inward;  // one raw toward the shot
  };
  // Each box is shifted along one axis only and starts at the shot's own coordinate on the other,
  // so a single side of the shot's box has to rule it out.
  const Side sides[] = {
      {"left", Vec2(low.X - size.X - Raw(1), from.Y), Vec2(Raw(1), 0)},
      {"right", Vec2(high.X + Raw(1), from.Y), Vec2(Raw(-1), 0)},
      {"below", Vec2(from.X, low.Y - size.Y - Raw(1)), Vec2(0, Raw(1))},
      {"above", Vec2(from.X, high.Y + Raw(1)), Vec2(0, Raw(-1))},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.Name);
    EXPECT_FALSE(shot.MayIntersectTrajectory(side.Min, side.Min + size, body));
    // The flight is about 7.4 m and done in eight ticks, so this range covers the wait before the
    // start, the movement and a long rest at the end.
    for (int tick = -2; tick <= 42; ++tick)
      for (const Vec2 corner : {side.Min, side.Min + size, Vec2(side.Min.X, side.Min.Y + size.Y),
                                Vec2(side.Min.X + size.X, side.Min.Y)})
        EXPECT_EQ(shot.Penetration(corner, body, tick), SimScalar::Zero) << tick;
    // One raw nearer, the box may be met.
    const Vec2 nearer = side.Min + side.Inward;
    EXPECT_TRUE(shot.MayIntersectTrajectory(nearer, nearer + size, body));
  }
}

TEST(BotThreatTest, WinterShadeShelters) {
  const Vec2 seat(0, 0);
  const BotThreat winter = BotThreat::Winter(5, seat, seat, true, 0, 10);
  EXPECT_TRUE(winter.HasShelter());
  const Vec2 pillar = CatacombAttacks::PillarCentre(seat, 0);
  EXPECT_EQ(winter.Penetration(pillar + Vec2(3, 0), Half, 0), SimScalar::Zero);
  EXPECT_GT(winter.Penetration(seat, Half, 0), SimScalar::Zero);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // A shelter point is in the shade, or a raw outside it by rounding: then
    // it still counts as a touch, never as safe.
    const Vec2 spot = winter.ShelterPoint(seat, Half, i, false, 0);
    // The shadow rule itself decides which of the two depths is right, so rounding may cost one
    // raw but no more.
    const bool shaded = CatacombAttacks::InWinterShadow(seat, seat, true, spot, Half);
    EXPECT_EQ(winter.Penetration(spot, Half, 0).Raw, shaded ? 0 : 1);
    EXPECT_TRUE(winter.InShelter(spot, Half, i));
    // Later slots step one body width and 0.2 m further from the pillar.
    const Vec2 second = winter.ShelterPoint(seat, Half, i, false, 1);
    const SimScalar step = SimScalar(1) + SimScalar(1) / 5;
    // Both points and the distance between them are rounded, hence the few raw of leeway around
    // 1.2 m.
    EXPECT_LE(SimMath::Abs(Vec2::Distance(spot, second) - step).Raw, 4);
  }
}

TEST(BotThreatTest, NovaCoverWindowAndDome) {
  // A default cover stands for having none, so it is not up at any tick asked, tick 0 included.
  const BotNovaCover empty;
  EXPECT_FALSE(empty.Present());
  EXPECT_FALSE(empty.Up(0));
  // The cover is up from 10 and down again at 20, the same half-open window that threats use.
  const BotNovaCover cover(Vec2(1, 1), Vec2(0, 2), 10, 15, 20);
  EXPECT_FALSE(cover.Up(9));
  EXPECT_TRUE(cover.Up(10));
  EXPECT_TRUE(cover.Up(19));
  EXPECT_FALSE(cover.Up(20));
  EXPECT_TRUE(cover.Contains(Vec2(5, 1), Element::Fire));  // exactly the safe radius
  // 21474836481 raw is 5 m and one raw, just past the point accepted above, so the edge counts as
  // covered and the next raw does not.
  EXPECT_FALSE(cover.Any(Vec2(Raw(21474836481), 1)));
  EXPECT_EQ(cover.Centre(Element::Storm), Vec2(1, 1));
}

TEST(BotThreatTest, ChasePenetrationFollowsTheChaser) {
  const BotThreat chaser =
      BotThreat::Chaser(9, Vec2(0, 0), Vec2(6, 0), 1, ThirtyPerSecond, 10, INT_MAX);
  // Depth is taken from the place passed last, not from the flight: the point is 1 m from (4, 0)
  // and the reach is 1 + 0.5, which leaves 0.5. At 3 m, below, it is out of reach.
  EXPECT_EQ(chaser.ChasePenetration(Vec2(4, 1), Half, Vec2(4, 0)), Half);
  EXPECT_EQ(chaser.ChasePenetration(Vec2(4, 3), Half, Vec2(4, 0)), SimScalar::Zero);
}

}  // namespace
}  // namespace sim
