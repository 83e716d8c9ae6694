/*
 * Puts a boss by hand into one attack state after another and checks the threats that the bots'
 * perception reads from it. A fixture for each of the two bosses sets attack, stage and tick
 * window on its own arena and reads the world back, and the tests compare shape, id and window
 * with the tuning values and rule functions. Later stages are read by moving the AI state and the
 * world tick together and calling Append directly, which shows whether a threat keeps its id as a
 * telegraph turns into a blow. The key arithmetic behind those ids is pinned first.
 */
#include "sim/bots/boss/BotBossPerception.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/forge/ForgeArena.h"
#include "tests/sim/bosses/warden/WardenArena.h"
#include "tests/sim/bots/boss/BossRead.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::ReadBoss;

constexpr int kStart = 100;  // the telegraph's first tick
constexpr int kEnd = 130;    // the wind-up's end: the blow lands here
// Slack, in raw fixed-point units, for values that pass through a rotation or a distance, where
// exact equality could fail on rounding alone.
constexpr SimScalar kRaws = SimScalar::FromRaw(4096);

// Subtracts the smaller from the larger, so one upper bound checks a difference in both
// directions.
SimScalar Gap(SimScalar a, SimScalar b) { return a > b ? a - b : b - a; }

TEST(BotBossKeyTest, NegativeForPositiveSourcesAndDistinctPerEpoch) {
  // The key is -(source * 2^32) - epoch - 1: source 1 at epoch 0 gives -4294967297, and source 3
  // at epoch 7 gives -12884901888 - 8. Staying below zero keeps these ids apart from positive
  // ones, such as the shot ids 900 and 901 used further down.
  EXPECT_EQ(BotBossPerception::Key(1, 0), -(std::int64_t{1} << 32) - 1);
  EXPECT_EQ(BotBossPerception::Key(3, 7), -3 * (std::int64_t{1} << 32) - 8);
  // The epoch is read unsigned: -1 is 2^32 - 1.
  EXPECT_EQ(BotBossPerception::Key(1, -1), -(std::int64_t{1} << 33));
  // The largest source and epoch together come to -2^63 + 2^31, which still fits in 64 signed
  // bits.
  EXPECT_LT(
      BotBossPerception::Key(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()), 0);
  EXPECT_NE(BotBossPerception::Key(2, 0), BotBossPerception::Key(1, 0));
  EXPECT_NE(BotBossPerception::Key(1, 1), BotBossPerception::Key(1, 0));
}

// What the threats of one reading have in common. A single Id is enough because the parts of one
// attack, such as the three rain circles, share a key; thunder strikes have an id and a landing
// tick for each mark, so their test compares them one by one.
struct Expected {
  BotThreatShape Kind;
  int Count;
  std::int64_t Id;
  int Live;
  int End;
  SimScalar Radius;
};

// Checks the count first and stops there on a mismatch, so an empty reading cannot pass through a
// loop that never runs. The ASSERT macro returns from the function it stands in, which is why this
// helper must return void.
void ExpectAll(const std::vector<BotThreat>& read, const Expected& e) {
  ASSERT_EQ(static_cast<int>(read.size()), e.Count);
  for (const BotThreat& t : read) {
    EXPECT_EQ(t.Kind(), e.Kind);
    EXPECT_EQ(t.Id, e.Id);
    EXPECT_EQ(t.LiveTick, e.Live);
    EXPECT_EQ(t.EndTick, e.End);
    EXPECT_EQ(t.Shape.Radius.Raw, e.Radius.Raw);
    EXPECT_TRUE(t.WorthDash);
    EXPECT_FALSE(t.Advisory);
  }
}

class WardenReadTest : public ::testing::Test {
 protected:
  sim_testing::WardenArena _arena{{At(0, -8)}};
  std::int64_t K() { return BotBossPerception::Key(_arena.Body().Id, kStart); }

  // Facing and Aim are at right angles, so a shape built from the wrong one shows up in its
  // direction or starting point. WindUpStartTick is kStart, the same epoch K() uses. Marks are
  // left alone: a test that needs them sets them before the call.
  std::vector<BotThreat> Stage(WardenAttack attack, AiStage stage = AiStage::WindUp) {
    WardenState& s = _arena.State();
    s.Ai = AiState{StateId(AiAttacks::Of(attack), stage), kStart, kEnd};
    s.WindUpStartTick = kStart;
    s.Facing = Vec2(SimScalar::Zero, SimScalar(-1));
    s.Aim = Vec2(SimScalar(1), SimScalar::Zero);
    return ReadBoss(_arena.World(), kStart);
  }
};

TEST_F(WardenReadTest, EveryWindUpReadsWithItsShapeAndWindow) {
  const Vec2 p = _arena.Body().Position;
  const SimScalar r = _arena.Body().Radius;
  // Three marks give three rain circles. They stay set for the attacks read afterwards, whose
  // counts must come from their own rules and not from the marks.
  _arena.State().Marks = {At(4, 4), At(-5, 2), At(0, -9)};

  const auto rain = Stage(WardenAttack::EmberRain);
  // The blow has a window of one tick, live at 130 and ending at 131. Both ends of a rain capsule
  // sit on the mark, so it has no length and is a plain circle.
  ExpectAll(rain, {BotThreatShape::Capsule, 3, K(), kEnd, kEnd + 1, Tuning::EmberRainRadius});
  EXPECT_EQ(rain[1].Shape.A, At(-5, 2));
  EXPECT_EQ(rain[1].Shape.B, At(-5, 2));

  const auto flame = Stage(WardenAttack::FlameSweep);
  ExpectAll(flame, {BotThreatShape::Flame, 1, K(), kEnd, kEnd + 1, Tuning::FlameSweepReach});
  EXPECT_EQ(flame[0].Degrees(), WardenRules::FlameGapThickness(1));
  EXPECT_EQ(flame[0].Direction(), Vec2(SimScalar::Zero, SimScalar(-1)));

  const auto slam = Stage(WardenAttack::RiftSlam);
  ExpectAll(slam, {BotThreatShape::Sector, 1, K(), kEnd, kEnd + 1, Tuning::RiftSlamReach});
  EXPECT_EQ(slam[0].Degrees(), WardenRules::SlamDegrees(1));
  EXPECT_EQ(slam[0].Inner(), SimScalar::Zero);

  // The band between the lash's inner edge and the Warden's reach, standing still.
  const auto lash = Stage(WardenAttack::RimLash);
  // A ring is stored as a middle radius and a half width, so the two edges must be converted:
  // edges at 4 and 10 would give radius 7 and half width 3, and 7 - 3 and 7 + 3 give the edges
  // back.
  ExpectAll(lash, {BotThreatShape::Ring, 1, K(), kEnd, kEnd + 1,
                   (Tuning::RimLashInner + Tuning::WardenReach) / 2});
  EXPECT_FALSE(lash[0].IsTravellingRing());
  EXPECT_EQ(lash[0].Shape.Radius - lash[0].HalfWidth(), Tuning::RimLashInner);
  EXPECT_EQ(lash[0].Shape.Radius + lash[0].HalfWidth(), Tuning::WardenReach);

  // The ring is keyed by the tick it leaves, which its running fronts share.
  const auto ring = Stage(WardenAttack::GlacialRing);
  // K() does not fit here, because the epoch is kEnd (130) and not the wind-up's start (100). The
  // window stays open for the ring's whole run from p, plus one tick, unlike the single tick of
  // the blows above.
  ExpectAll(ring, {BotThreatShape::Ring, 1, BotBossPerception::Key(_arena.Body().Id, kEnd), kEnd,
                   kEnd + WardenAttacks::RingSpanTicksFrom(_arena.State(), p) + 1,
                   Tuning::GlacialRingFrom});
  EXPECT_TRUE(ring[0].IsGlacialRing);
  EXPECT_EQ(ring[0].Speed(), WardenRules::RingSpeed(1));
  EXPECT_EQ(ring[0].ReferenceTick(), kEnd);

  const auto arcs = Stage(WardenAttack::ArcLines);
  // Tuning holds the full width of a line, while a capsule is described by its radius, hence the
  // half.
  ExpectAll(arcs, {BotThreatShape::Capsule, WardenRules::ArcLineCount(1), K(), kEnd, kEnd + 1,
                   Tuning::ArcLineWidth / 2});
  // The first line leaves the rim along the aim.
  EXPECT_EQ(arcs[0].Shape.A, p + BossGeometry::Rotate(At(1, 0), SimScalar::Zero) * r);
}

// The shards of a volley share id and live tick, but each ends when its own flight does, so
// ExpectAll with its single end tick cannot be used.
TEST_F(WardenReadTest, AShardVolleyFansEvenlyAndStopsAtTheFirstWall) {
  const int n = WardenRules::ShardCount(1);
  const auto shards = Stage(WardenAttack::ShardVolley);
  ASSERT_EQ(static_cast<int>(shards.size()), n);
  const Vec2 p = _arena.Body().Position;
  const SimScalar r = _arena.Body().Radius;
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(k);
    const BotThreat& shard = shards[static_cast<std::size_t>(k)];
    EXPECT_EQ(shard.Kind(), BotThreatShape::Projectile);
    EXPECT_EQ(shard.Id, K());
    EXPECT_EQ(shard.LiveTick, kEnd);
    EXPECT_EQ(shard.ReferenceTick(), kEnd);
    EXPECT_EQ(shard.Shape.Radius, Tuning::ShotRadius);
    EXPECT_EQ(shard.Speed(), Tuning::ShotSpeed);
    // No deadline but the flight: live + ticks to the stop + 1.
    const SimScalar flight =
        Vec2::Distance(shard.Shape.A, shard.Shape.B) / (Tuning::ShotSpeed * Tuning::TickSeconds);
    // A flight of 12.3 ticks, for example, is rounded up to 13, which puts the end at 130 + 13 + 1
    // = 144.
    EXPECT_EQ(shard.EndTick, kEnd + static_cast<int>(SimMath::Ceiling(flight)) + 1);
    // Out of the rim, never past the range (rotated directions are a few raws off unit).
    EXPECT_LE(Gap(Vec2::Distance(shard.Shape.A, p), r), kRaws);
    EXPECT_LE(Vec2::Distance(shard.Shape.A, shard.Shape.B), Tuning::WardenShardRange + kRaws);
    EXPECT_FALSE(_arena.World().Room()->OutsideBound(shard.Shape.B));
    // Mirror pairs about the facing, the middle one straight down it.
    const BotThreat& mirror = shards[static_cast<std::size_t>(n - 1 - k)];
    // Shard k is paired with n - 1 - k: among five, 0 meets 4, 1 meets 3 and 2 meets itself.
    // Mirrored directions share Y and have opposite X, so a shard paired with itself must have an
    // X of almost zero.
    EXPECT_LE(Gap(shard.Direction().Y, mirror.Direction().Y), kRaws);
    EXPECT_LE(Gap(shard.Direction().X, -mirror.Direction().X), kRaws);
  }
  // n / 2 picks the middle shard only if the count is odd; with an even ShardCount(1) this check
  // would fail even for a symmetric fan.
  EXPECT_EQ(shards[static_cast<std::size_t>(n / 2)].Direction(),
            Vec2(SimScalar::Zero, SimScalar(-1)));
  // The outermost shards leave at half the fan either side.
  EXPECT_EQ(shards[0].Shape.A, p + BossGeometry::Rotate(Vec2(SimScalar::Zero, SimScalar(-1)),
                                                        -Tuning::ShardFanDegrees / 2) *
                                       r);
}
// A wrong owner or a cleared Shard flag must give 0, which cannot be mistaken for a key, since the
// keys of positive sources are negative.
TEST_F(WardenReadTest, AShardInFlightContinuesItsVolleysTelegraph) {
  // Called for the state it sets; the reading it returns is not needed.
  Stage(WardenAttack::ShardVolley);
  HostileState shot;
  shot.Shard = true;
  shot.OwnerId = _arena.Body().Id;
  EXPECT_EQ(BotBossPerception::ShardAnnouncement(_arena.World(), shot), K());
  shot.OwnerId = _arena.Body().Id + 1;
  EXPECT_EQ(BotBossPerception::ShardAnnouncement(_arena.World(), shot), 0);
  shot.OwnerId = _arena.Body().Id;
  shot.Shard = false;
  EXPECT_EQ(BotBossPerception::ShardAnnouncement(_arena.World(), shot), 0);
}

// One BotPerception lives through the whole wind-up, because the shard is let through on the
// strength of what that object saw earlier. A fresh one at tick 130 would have no memory of the
// volley.
TEST_F(WardenReadTest, AFiredShardIsReadAtOnceSinceItsVolleyWasSeen) {
  WardenState& s = _arena.State();
  s.Ai = AiState{StateId(AiAttack::ShardVolley, AiStage::WindUp), kStart, kEnd};
  s.WindUpStartTick = kStart;
  SimWorld& world = _arena.World();
  BotPerception perception;
  // Refreshes at ticks 100 to 129; the state then turns Active and the shots appear before the
  // refresh at 130.
  for (int t = kStart; t < kEnd; ++t) {
    world.Tick = t;
    perception.Refresh(world);
  }
  s.Ai = AiState{StateId(AiAttack::ShardVolley, AiStage::Active), kEnd, kEnd + 10};
  // The two shots differ in id and Shard flag alone, so the flag has to be what decides between
  // them.
  const auto fire = [&](int id, bool shard) {
    auto shot = std::make_shared<HostileState>();
    shot->Id = id;
    shot->OwnerId = _arena.Body().Id;
    shot->Position = At(0, -3);
    shot->Direction = At(0, -1);
    shot->Speed = Tuning::ShotSpeed;
    shot->Radius = Tuning::ShotRadius;
    shot->Range = 10;
    shot->Shard = shard;
    world.Hostiles.push_back(shot);
  };
  fire(900, true);
  fire(901, false);  // the Warden's other shots wait out their own delay
  world.Tick = kEnd;
  perception.Refresh(world);
  std::vector<std::int64_t> ids;
  for (const BotThreat& t : perception.Threats) ids.push_back(t.Id);
  // The whole list is compared, so this also shows that the telegraph is gone once the state is
  // Active and that shot 901 is held back.
  EXPECT_EQ(ids, std::vector<std::int64_t>{900});
}

TEST_F(WardenReadTest, TheNovaDomeIsTheFirstMarkAndItsWindBlowsAlongTheAngle) {
  WardenState& s = _arena.State();
  s.Marks = {At(6, 0), At(-6, 0), At(0, 6)};
  // The Rift and the first mark are different points, which tells the centre of the threat from
  // the dome that shelters from it.
  s.Rift = At(1, 2);
  s.NovaWindAngle = 90;
  const auto read = Stage(WardenAttack::VelmoraNova);
  ASSERT_EQ(read.size(), 1u);
  const BotThreat& nova = read[0];
  const int window = Tuning::Ticks(Tuning::UltimateWindowSeconds);
  EXPECT_EQ(nova.Id, K());
  EXPECT_EQ(nova.LiveTick, kEnd);
  EXPECT_EQ(nova.EndTick, kEnd + window);
  EXPECT_EQ(nova.Shape.A, At(1, 2));
  // A circle of twice the arena's radius about any point inside a round arena covers all of it, so
  // an off-centre Rift leaves no uncovered edge.
  EXPECT_EQ(nova.Shape.Radius, 2 * Tuning::BossArenaRadius);
  EXPECT_EQ(nova.Nova.Dome, At(6, 0));
  EXPECT_EQ(nova.Nova.Start, kStart);
  EXPECT_EQ(nova.Nova.Live, kEnd);
  EXPECT_EQ(nova.Nova.End, kEnd + window);
  EXPECT_EQ(nova.Nova.Wind, BossGeometry::Rotate(At(1, 0), SimScalar(90)) * Tuning::NovaWindSpeed);

  // Once it blows, the window runs from the active state's own start.
  s.Ai = AiState{StateId(AiAttack::VelmoraNova, AiStage::Active), kEnd, kEnd + window};
  // The tick is set by hand and Append called directly, since Stage would put the state back to a
  // reading at kStart.
  _arena.World().Tick = kEnd + 1;
  std::vector<BotThreat> active;
  BotBossPerception::Append(_arena.World(), active);
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].Nova.Live, WardenAttacks::NovaWindowStartTick(s));
}

TEST_F(WardenReadTest, ThunderStrikesAreReadUntilTheyLand) {
  WardenState& s = _arena.State();
  s.Marks = {At(3, 3), At(-3, 3), At(3, -3), At(-3, -3)};
  const auto read = Stage(WardenAttack::ThunderCall);
  ASSERT_EQ(read.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const BotThreat& bolt = read[static_cast<std::size_t>(k)];
    // Each strike has its own landing tick and is keyed by its own lock tick, so its id follows
    // that strike and not the attack as a whole.
    const int landing = WardenAttacks::ThunderLandTick(s, k);
    EXPECT_EQ(bolt.Id,
              BotBossPerception::Key(_arena.Body().Id, WardenAttacks::ThunderLockTick(s, k)));
    EXPECT_EQ(bolt.LiveTick, landing);
    EXPECT_EQ(bolt.EndTick, landing + 1);
    EXPECT_EQ(bolt.Shape.Radius, Tuning::ThunderCallRadius);
    EXPECT_EQ(bolt.Shape.A, s.Marks[static_cast<std::size_t>(k)]);
  }
  // Active: a strike whose landing has come drops out.
  s.Ai = AiState{StateId(AiAttack::ThunderCall, AiStage::Active), kEnd,
                 kEnd + WardenAttacks::ThunderSpan(s) + 1};
  // At the very tick strike 1 lands, strikes 0 and 1 are gone and 2 and 3 remain, so the first one
  // left is at Marks[2]. This relies on strike 2 landing later than strike 1.
  _arena.World().Tick = WardenAttacks::ThunderLandTick(s, 1);
  std::vector<BotThreat> later;
  BotBossPerception::Append(_arena.World(), later);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[0].Shape.A, s.Marks[2]);
}

TEST_F(WardenReadTest, ACollapseRingKeepsItsIdFromWindUpToBurst) {
  WardenState& s = _arena.State();
  s.HoldDomes = {At(5, 0), At(-5, 0)};
  // Both lists hold the same points, so the rings of wind-up and burst can be compared index by
  // index.
  s.CollapseOrigins = s.HoldDomes;
  s.Ai = AiState{StateId(AiAttack::RiftHold, AiStage::WindUp), kStart, kEnd};
  _arena.World().Tick = kStart;
  std::vector<BotThreat> announced;
  BotBossPerception::Append(_arena.World(), announced);
  ASSERT_EQ(announced.size(), 2u);
  const SimScalar band = Tuning::ExhaustPulseBand;
  const int pulse = Tuning::Ticks(ForgeAttacks::ExhaustPulseSeconds(1));
  EXPECT_EQ(announced[1].Kind(), BotThreatShape::Ring);
  EXPECT_EQ(announced[1].Shape.A, At(-5, 0));
  // With half the band added to the radius and half as half width, the inner edge lies exactly on
  // the dome's rim and the outer edge one band further out.
  EXPECT_EQ(announced[1].Shape.Radius, Tuning::WardenDomeRadius + band / 2);
  EXPECT_EQ(announced[1].HalfWidth(), band / 2);
  EXPECT_EQ(announced[1].LiveTick, kEnd);
  EXPECT_EQ(announced[1].EndTick, kEnd + 1 + pulse);

  s.Ai = AiState{StateId(AiAttack::RiftHold, AiStage::Bursting), kEnd, kEnd + pulse};
  // Two ticks into the burst the ring is already running, so its live tick is the current one,
  // while the end is the same tick the wind-up announced.
  _arena.World().Tick = kEnd + 2;
  std::vector<BotThreat> burst;
  BotBossPerception::Append(_arena.World(), burst);
  ASSERT_EQ(burst.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(burst[i].Id, announced[i].Id);
    EXPECT_EQ(burst[i].LiveTick, kEnd + 2);
    EXPECT_EQ(burst[i].EndTick, kEnd + pulse + 1);
  }
  // Two rings of one boss burst together, so they need ids of their own; one shared key would make
  // them look like a single threat.
  EXPECT_NE(burst[0].Id, burst[1].Id);
}

TEST_F(WardenReadTest, RingFrontsRunInAnyStageButASubmergedWardenOnlyShowsThemTeleporting) {
  WardenState& s = _arena.State();
  s.RingStartTick = kStart;
  s.RingCentre = At(2, 0);
  // Idle has no attack of its own, so the one threat read must come from RingStartTick and
  // RingCentre.
  s.Ai = AiState{StateId(AiStage::Idle), kStart, kEnd};
  _arena.World().Tick = kStart + 4;
  std::vector<BotThreat> read;
  BotBossPerception::Append(_arena.World(), read);
  ASSERT_EQ(read.size(), 1u);
  const BotThreat& front = read[0];
  EXPECT_TRUE(front.IsGlacialRing);
  EXPECT_EQ(front.Id, BotBossPerception::Key(_arena.Body().Id, kStart));
  EXPECT_EQ(front.Shape.A, At(2, 0));
  // Radius, reference tick and live tick are those of the current tick, 104, while id and end are
  // still counted from the ring's start at 100.
  EXPECT_EQ(front.Shape.Radius, WardenAttacks::RingRadius(s, kStart + 4, 0));
  EXPECT_EQ(front.ReferenceTick(), kStart + 4);
  EXPECT_EQ(front.LiveTick, kStart + 4);
  EXPECT_EQ(front.EndTick, kStart + WardenAttacks::RingSpanTicks(s) + 1);
  EXPECT_EQ(front.HalfWidth(), WardenRules::RingThickness(1) / 2);

  // This is the body's own state, separate from the Warden's. While the body is Sunk the running
  // ring is hidden under Idle, yet it shows again as soon as the Warden's state is Teleport, with
  // the body still Sunk.
  _arena.Body().Ai = AiState{StateId(AiStage::Sunk), kStart, kEnd};
  read.clear();
  BotBossPerception::Append(_arena.World(), read);
  EXPECT_TRUE(read.empty());
  s.Ai = AiState{StateId(AiStage::Teleport), kStart, kEnd};
  BotBossPerception::Append(_arena.World(), read);
  EXPECT_EQ(read.size(), 1u);
}

class ForgeReadTest : public ::testing::Test {
 protected:
  sim_testing::ForgeArena _arena{{At(0, -8)}};
  std::int64_t K() { return BotBossPerception::Key(_arena.Body().Id, kStart); }

  // Unlike the Warden's version, this one sets no Aim and takes the AiAttack directly.
  std::vector<BotThreat> Stage(AiAttack attack, AiStage stage = AiStage::WindUp) {
    BossState& s = _arena.State();
    s.Ai = AiState{StateId(attack, stage), kStart, kEnd};
    s.WindUpStartTick = kStart;
    s.Facing = Vec2(SimScalar::Zero, SimScalar(-1));
    return ReadBoss(_arena.World(), kStart);
  }
};

TEST_F(ForgeReadTest, EveryTelegraphReadsWithItsShapeAndWindow) {
  const Vec2 p = _arena.Body().Position;
  // Two marks give two slag circles, while the vent is a single circle on the body, whatever the
  // marks are.
  _arena.State().Marks = {At(3, -6), At(-4, -7)};

  const auto vent = Stage(AiAttack::FurnaceVent);
  ExpectAll(vent, {BotThreatShape::Capsule, 1, K(), kEnd, kEnd + 1,
                   Tuning::Tier(Tuning::Table(Tuning::VentRadiusTier), 1)});
  EXPECT_EQ(vent[0].Shape.A, p);

  const auto slag = Stage(AiAttack::SlagPour);
  ExpectAll(slag, {BotThreatShape::Capsule, 2, K(), kEnd, kEnd + 1, Tuning::SlagPourRadius});
  EXPECT_EQ(slag[1].Shape.A, At(-4, -7));

  const auto sweep = Stage(AiAttack::ForgeSweep);
  ExpectAll(sweep, {BotThreatShape::Sector, 1, K(), kEnd, kEnd + 1,
                    Tuning::Tier(Tuning::Table(Tuning::ForgeSweepReachTier), 1)});
  EXPECT_EQ(sweep[0].Degrees(), Tuning::Tier(Tuning::Table(Tuning::ForgeSweepDegreesTier), 1));
  EXPECT_EQ(sweep[0].Direction(), Vec2(SimScalar::Zero, SimScalar(-1)));

  // The exhaust pulse leaves the body as the wind-up ends and grows outward.
  const int pulse = Tuning::Ticks(ForgeAttacks::ExhaustPulseSeconds(1));
  const auto overheat = Stage(AiAttack::Overheat);
  ExpectAll(overheat, {BotThreatShape::Ring, 1, BotBossPerception::Key(_arena.Body().Id, kEnd),
                       kEnd, kEnd + pulse + 1, Tuning::ForgeBodyRadius});
  EXPECT_TRUE(overheat[0].IsTravellingRing());
  EXPECT_EQ(overheat[0].Speed(), ForgeAttacks::ExhaustPulseSpeed(_arena.State()));
  EXPECT_EQ(overheat[0].HalfWidth(), Tuning::ExhaustPulseBand / 2);
  EXPECT_EQ(overheat[0].ReferenceTick(), kEnd);

  // Bursting, the same ring is seen where it is now, under the same id.
  BossState& s = _arena.State();
  // Only the state and the tick move on. At 133 the radius is the one the pulse has reached by
  // then, but id and end must equal those announced at 100.
  s.Ai = AiState{StateId(AiAttack::Overheat, AiStage::Bursting), kEnd, kEnd + pulse};
  _arena.World().Tick = kEnd + 3;
  std::vector<BotThreat> burst;
  BotBossPerception::Append(_arena.World(), burst);
  ASSERT_EQ(burst.size(), 1u);
  EXPECT_EQ(burst[0].Id, overheat[0].Id);
  EXPECT_EQ(burst[0].Shape.Radius, ForgeAttacks::ExhaustPulseRadius(s, kEnd + 3));
  EXPECT_EQ(burst[0].LiveTick, kEnd + 3);
  EXPECT_EQ(burst[0].EndTick, kEnd + pulse + 1);
}

TEST_F(ForgeReadTest, AnElementBossInTheRiftSunkOrDeadShowsNothing) {
  _arena.State().Ai = AiState{StateId(AiAttack::FurnaceVent, AiStage::WindUp), kStart, kEnd};
  std::vector<BotThreat> read;
  BotBossPerception::Append(_arena.World(), read);
  // Shows that this setup does yield a threat, so the empty readings below are caused by the stage
  // and not by a boss that had nothing to show.
  ASSERT_EQ(read.size(), 1u);
  for (const AiStage stage : {AiStage::Sunk, AiStage::Dead, AiStage::RiftOpening}) {
    SCOPED_TRACE(static_cast<int>(stage));
    _arena.State().Ai = AiState{StateId(AiAttack::FurnaceVent, stage), kStart, kEnd};
    read.clear();
    BotBossPerception::Append(_arena.World(), read);
    EXPECT_TRUE(read.empty());
  }
  // The stage goes back to one that was read before the health is set to zero, so health alone can
  // explain the empty result.
  _arena.State().Ai = AiState{StateId(AiAttack::FurnaceVent, AiStage::WindUp), kStart, kEnd};
  _arena.Body().Health = SimScalar::Zero;
  read.clear();
  BotBossPerception::Append(_arena.World(), read);
  EXPECT_TRUE(read.empty());
}

}  // namespace
}  // namespace sim
