/*
 * Puts a boss into a chosen attack and stage by writing its state directly, then checks the
 * threats a bot derives from it: their ids, the ticks they are live, and their shapes. Stage reads
 * through the bot's perception, reaction delay included, while Show asks BotBossPerception for a
 * single tick. The fixtures for the lich and the hound add their own boss and the points its
 * attacks use. No boss logic runs in between, so marks, walls, orbs and the like are there only
 * because a test wrote them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/bosses/lich/LichTrace.h"
#include "sim/bots/boss/BotBossPerception.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/common/ElementFight.h"
#include "tests/sim/bots/boss/BossRead.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::ReadBoss;

// The staged wind-up lasts from 100 to 130. A blast at its end is live at 130 and ends at 131,
// because end ticks are exclusive.
constexpr int kStart = 100;
constexpr int kEnd = 130;

// The two player positions matter to later checks: (0, -8) is the one nearest the tornado and (6,
// 6) is the target of the chain.
class ElementReadTest : public ::testing::Test {
 protected:
  sim_testing::ElementFight _fight{{At(0, -8), At(6, 6)}};

  // Ids combine the body's id with a tick, so the boss must be spawned first. This form uses the
  // start of the wind-up; the overload takes another tick for threats that are named after the
  // moment they strike.
  std::int64_t K() { return BotBossPerception::Key(_fight.Body().Id, kStart); }
  std::int64_t Key(int epoch) { return BotBossPerception::Key(_fight.Body().Id, epoch); }

  // The threats a bot reads once the telegraph has been up for the reaction delay.
  std::vector<BotThreat> Stage(AiAttack attack, AiStage stage = AiStage::WindUp) {
    BossState& s = _fight.Boss();
    s.Ai = AiState{StateId(attack, stage), kStart, kEnd};
    s.WindUpStartTick = kStart;
    return ReadBoss(_fight.World(), kStart);
  }
  // What the boss shows at the tick, without the reaction delay.
  std::vector<BotThreat> Show(AiAttack attack, AiStage stage, int start, int end, int tick) {
    _fight.Boss().Ai = AiState{StateId(attack, stage), start, end};
    _fight.World().Tick = tick;
    std::vector<BotThreat> list;
    BotBossPerception::Append(_fight.World(), list);
    return list;
  }
};

// Asks for one id, window and radius across the whole list, so the members of a volley count as
// one attack. Radii are compared raw, which allows no rounding difference.
void ExpectWindow(const std::vector<BotThreat>& read, std::size_t count, std::int64_t id, int live,
                  int end, SimScalar radius) {
  ASSERT_EQ(read.size(), count);
  for (const BotThreat& t : read) {
    EXPECT_EQ(t.Id, id);
    EXPECT_EQ(t.LiveTick, live);
    EXPECT_EQ(t.EndTick, end);
    EXPECT_EQ(t.Shape.Radius.Raw, radius.Raw);
    EXPECT_TRUE(t.WorthDash);
  }
}

class LichReadTest : public ElementReadTest {
 protected:
  void SetUp() override {
    _fight.Spawn(EnemyKind::CatacombBoss);
    // Facing straight down the y axis makes the spear fan symmetrical about the body's own x,
    // which the middle spear check uses.
    _fight.Boss().Facing = Vec2(SimScalar::Zero, SimScalar(-1));
  }
};

TEST_F(LichReadTest, EveryWindUpReadsWithItsShapeAndWindow) {
  BossState& s = _fight.Boss();
  const Vec2 p = _fight.Body().Position;
  const SimScalar r = _fight.Body().Radius;

  const auto spears = Stage(AiAttack::IceSpearVolley);
  const int n = Tuning::Tier(Tuning::Table(Tuning::IceSpearCountTier), 1);
  ExpectWindow(spears, static_cast<std::size_t>(n), K(), kEnd, kEnd + 1, Tuning::IceSpearRadius);
  // The fan opens half its angle to each side of the facing, so the first spear is turned back by
  // half. Lanes start at the edge of the body, not at its centre.
  const Vec2 left = BossGeometry::Rotate(s.Facing, -Tuning::IceSpearFanDegrees / 2);
  EXPECT_EQ(spears[0].Shape.A, p + left * r);
  // With an odd count, index n / 2 is the middle spear: it flies straight along the facing and so
  // keeps the body's x.
  EXPECT_EQ(spears[static_cast<std::size_t>(n / 2)].Shape.A.X, p.X);

  const auto tornado = Stage(AiAttack::FrostTornado);
  ExpectWindow(tornado, 1, K(), kEnd, kEnd + 1, LichSpinMoves::TornadoRadius);
  EXPECT_EQ(tornado[0].Shape.A, p);

  // Marks in pairs; the odd one out is ignored.
  s.Marks = {At(-6, 2), At(6, 2), At(-6, -2), At(6, -2), At(0, 9)};
  const auto web = Stage(AiAttack::PillarWeb);
  // Five marks give 5 / 2 = 2 strips, the second running between marks 2 and 3.
  ExpectWindow(web, 2, K(), kEnd, kEnd + 1, Tuning::LichWebWidth / 2);
  EXPECT_EQ(web[1].Shape.A, At(-6, -2));
  EXPECT_EQ(web[1].Shape.B, At(6, -2));

  s.Lich.Frost = {FrostPatch{.Shape = FrostShape::Strip,
                             .A = At(2, 2),
                             .B = At(5, 2),
                             .HalfWidth = SimScalar(1),
                             .SourceId = 4}};
  const auto shatter = Stage(AiAttack::Shatter);
  // The expected circle comes from LichFrost::Blast, the shared rule, so a change to the blast
  // size does not break this test as long as the reading follows it.
  ExpectWindow(shatter, 1, K(), kEnd, kEnd + 1, LichFrost::Blast(s.Lich.Frost[0]).Radius);
  EXPECT_EQ(shatter[0].Shape.A, LichFrost::Blast(s.Lich.Frost[0]).A);
  // Removed so that the patch cannot add to the counts of the reads that follow.
  s.Lich.Frost.clear();

  // Rime walls blast along their length when the fuse burns out.
  s.Lich.Walls = {RimeWall{.Centre = At(0, 5), .Axis = At(1, 0)}};
  const auto walls = Stage(AiAttack::RimeWall, AiStage::Fuse);
  ExpectWindow(walls, 1, K(), kEnd, kEnd + 1, Tuning::LichWallBlastHalf);
  EXPECT_EQ(walls[0].Shape.A, At(0, 5) - At(1, 0) * (Tuning::LichWallLength / 2));
  EXPECT_EQ(walls[0].Shape.B, At(0, 5) + At(1, 0) * (Tuning::LichWallLength / 2));
  s.Lich.Walls.clear();

  // Absolute winter: the arena with its light point, shade only with pillars.
  s.Seat = At(1, 1);
  s.Lich.WinterSeat = At(0, 10);
  s.Pillars = true;
  const auto winter = Stage(AiAttack::AbsoluteWinter, AiStage::Gathering);
  // Named after the tick the burst begins and not the wind-up's start. Gathering and bursting
  // therefore carry the same id, and a bot sees one threat across both stages.
  ExpectWindow(winter, 1, Key(kEnd), kEnd, kEnd + Tuning::Ticks(Tuning::UltimateWindowSeconds),
               Tuning::BossArenaRadius);
  EXPECT_TRUE(winter[0].IsWinter());
  EXPECT_TRUE(winter[0].HasShelter());
  // The light point travels in the threat's Direction field. It differs from the seat at (1, 1),
  // so mixing up the two would show.
  EXPECT_EQ(winter[0].Direction(), At(0, 10));
  s.Pillars = false;
  // The burst starts at kEnd here, and the id matches the one read while gathering. Taking the
  // pillars away removes the shelter but not the threat.
  const auto bare = Show(AiAttack::AbsoluteWinter, AiStage::Bursting, kEnd, kEnd + 90, kEnd + 5);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].Id, Key(kEnd));
  EXPECT_FALSE(bare[0].HasShelter());
}

// A spiral fires its lines one after another, each with its own tick and id. Showing only those
// due soon keeps a bot from dodging lines that are still far off.
TEST_F(LichReadTest, ASpiralShowsOnlyTheLinesDueWithinHalfASecond) {
  BossState& s = _fight.Boss();
  s.Lich.SpinSign = 1;
  s.Lich.SpinStart = At(0, -2);
  // Winding up, line 0 is seen at once and nothing further out.
  const auto read = Stage(AiAttack::RimeSpiral);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Id, Key(kEnd));
  EXPECT_EQ(read[0].LiveTick, kEnd);
  EXPECT_EQ(read[0].EndTick, kEnd + 1);
  EXPECT_EQ(read[0].Shape.Radius, Tuning::LichSpiralWidth / 2);

  // Active: the lines already fired drop out, the next ones up to 15 ticks ahead show.
  s.Lich.LinesFired = 3;
  const int tick = kStart + 3;
  const auto active = Show(AiAttack::RimeSpiral, AiStage::Active, kStart, kStart + 60, tick);
  ASSERT_FALSE(active.empty());
  const int tier = 1;
  int line = 3;
  // Walks the lanes and the line numbers side by side, which also proves that no line is skipped
  // or out of order.
  for (const BotThreat& lane : active) {
    const int fire = LichSpinMoves::SpiralLineTick(kStart, tier, line);
    EXPECT_EQ(lane.LiveTick, fire);
    EXPECT_EQ(lane.Id, Key(fire));
    EXPECT_LE(fire - tick, 15);
    ++line;
  }
  // After the loop, line is the first one not shown. It must lie more than 15 ticks ahead, so the
  // list stops neither too early nor too late.
  EXPECT_GT(LichSpinMoves::SpiralLineTick(kStart, tier, line) - tick, 15);
  // Each line turns one step further in the spin's sense.
  const Vec2 third = BossGeometry::Rotate(At(0, -1), 3 * Tuning::LichSpiralStepDegrees);
  EXPECT_EQ(active[0].Shape.A, _fight.Body().Position + third * _fight.Body().Radius);
}

// The path has legs of 0, 12 and 12 m, 24 m in all, and the wave runs along it at a constant
// speed. Each leg's window is the time the wave needs to get there.
TEST_F(LichReadTest, ARimeTraceDropsWhatTheWaveHasPassed) {
  BossState& s = _fight.Boss();
  s.Lich.Paths = {TracePath{.PlayerId = 1,
                            .SourceId = 77,
                            .Points = {At(0, 0), At(0, 0), At(12, 0), At(12, 12)},
                            .Front = SimScalar(18)}};
  const auto windUp = Stage(AiAttack::RimeTrace);
  // Both real legs are shown although Front already says 18 m: during the wind-up the wave's
  // progress is not used.
  ASSERT_EQ(windUp.size(), 2u);  // the zero-length first segment is skipped
  const int leg = Tuning::Ticks(SimScalar(12) / Tuning::LichTraceSpeed);
  EXPECT_EQ(windUp[0].Id, 77);
  EXPECT_EQ(windUp[0].Shape.A, At(0, 0));
  EXPECT_EQ(windUp[0].LiveTick, kEnd);
  EXPECT_EQ(windUp[0].EndTick, kEnd + 1 + leg);
  // The second leg goes live when the wave has covered the first 12 m. The first stays live one
  // tick past that moment, so the two windows overlap at the corner.
  EXPECT_EQ(windUp[1].LiveTick, kEnd + leg);
  EXPECT_EQ(windUp[1].Shape.Radius, LichTrace::WaveRadius);

  // 18 m along, the first leg is gone and the second starts where the wave
  // is, live from the wave's arrival there or from now, whichever is later.
  const auto active = Show(AiAttack::RimeTrace, AiStage::Active, kEnd, kEnd + 60, kEnd + 20);
  ASSERT_EQ(active.size(), 1u);
  // Of the 18 m, the first leg takes 12 and leaves 6, which puts the wave at (12, 6).
  EXPECT_EQ(active[0].Shape.A, At(12, 6));
  EXPECT_EQ(active[0].Shape.B, At(12, 12));
  EXPECT_EQ(active[0].LiveTick, kEnd + Tuning::Ticks(SimScalar(18) / Tuning::LichTraceSpeed));
  // Five ticks later the arrival time has passed, so the live tick becomes the current one instead
  // of lying in the past.
  EXPECT_EQ(Show(AiAttack::RimeTrace, AiStage::Active, kEnd, kEnd + 60, kEnd + 25)[0].LiveTick,
            kEnd + 25);
  EXPECT_EQ(active[0].EndTick, kEnd + 1 + Tuning::Ticks(SimScalar(24) / Tuning::LichTraceSpeed));
}

TEST_F(LichReadTest, TheTornadoChasesTheNearestPlayerAndStaysPutWithNone) {
  BossState& s = _fight.Boss();
  s.Lich.TornadoId = 900;
  s.Lich.TornadoAt = At(0, -2);
  s.Lich.TornadoEndTick = kStart + 200;
  // The boss is idle with no attack: the tornado is read from its own fields and outlives the
  // attack that made it.
  const auto chase = Show(AiAttack::None, AiStage::Idle, kStart, kStart, kStart);
  ASSERT_EQ(chase.size(), 2u);
  const SimScalar range = LichSpinMoves::PullRange(s);
  EXPECT_EQ(chase[0].Id, 900);
  EXPECT_EQ(chase[0].Kind(), BotThreatShape::Projectile);
  EXPECT_TRUE(chase[0].Tracks);
  EXPECT_TRUE(chase[0].WorthDash);
  // Six metres to the nearer player: never farther than that plus the pull.
  EXPECT_EQ(chase[0].Shape.B, At(0, -2) + At(0, -1) * (SimScalar(6) + range));
  EXPECT_EQ(chase[1].Id, BotBossPerception::Key(900, 0));
  // The pull zone is a second threat, marked advisory and given an id of its own, so it is not
  // mistaken for the tornado's damage.
  EXPECT_TRUE(chase[1].Advisory);
  EXPECT_EQ(chase[1].Shape.Radius, range);

  for (auto& p : _fight.World().Players) p->Health = SimScalar::Zero;
  const auto still = Show(AiAttack::None, AiStage::Idle, kStart, kStart, kStart);
  ASSERT_EQ(still.size(), 2u);
  EXPECT_EQ(still[0].Kind(), BotThreatShape::Capsule);
  // A capsule whose ends coincide is a plain circle: with nobody to chase, the tornado is expected
  // to stay where it is until it ends.
  EXPECT_EQ(still[0].Shape.A, still[0].Shape.B);
  EXPECT_EQ(still[0].EndTick, kStart + 200);
  EXPECT_EQ(still[1].EndTick, kStart + 200);
  EXPECT_TRUE(still[1].Advisory);
}

TEST_F(LichReadTest, TheChainShotIsReadOnlyUnpausedButItsJumpZoneAlways) {
  BossState& s = _fight.Boss();
  s.Lich.ChainId = 40;
  s.Lich.ChainAt = At(2, 0);
  s.Lich.ChainTargetId = _fight.Player(1).Id;
  const auto live = Show(AiAttack::None, AiStage::Idle, kStart, kStart, kStart);
  ASSERT_EQ(live.size(), 2u);
  // The target is part of the id, so when the chain jumps to someone else a bot sees a new threat.
  // The jump zone uses 0 in that place and keeps its id.
  EXPECT_EQ(live[0].Id, BotBossPerception::Key(40, _fight.Player(1).Id));
  EXPECT_EQ(live[0].Shape.B, At(6, 6));
  EXPECT_EQ(live[0].Shape.Radius, Tuning::LichChainRadius);
  EXPECT_EQ(live[0].Speed(), Tuning::LichChainSpeed);
  EXPECT_EQ(live[1].Id, BotBossPerception::Key(40, 0));
  EXPECT_EQ(live[1].Shape.Radius, Tuning::LichChainJumpRange);
  // The zone has no end of its own and is shown 18 ticks ahead of the current tick.
  EXPECT_EQ(live[1].EndTick, kStart + 18);
  // The pause runs until five ticks from now. The shot disappears for that time, but the zone
  // stays, as the next jump can still come.
  s.Lich.ChainPauseEndTick = kStart + 5;
  const auto paused = Show(AiAttack::None, AiStage::Idle, kStart, kStart, kStart);
  ASSERT_EQ(paused.size(), 1u);
  EXPECT_TRUE(paused[0].Advisory);
}

// Sets up the points the hound's attacks read: a leap from (-1, 0) to (6, 0) and three marks. An
// attack uses only the ones it needs, so a single setup serves them all.
class HoundReadTest : public ElementReadTest {
 protected:
  void SetUp() override {
    _fight.Spawn(EnemyKind::LibraryBoss);
    BossState& s = _fight.Boss();
    s.Aim = At(1, 0);
    s.Hound.Origin = At(-1, 0);
    s.Hound.MoveTo = At(6, 0);
    s.Marks = {At(3, 3), At(-3, 3), At(4, -4)};
  }
};

TEST_F(HoundReadTest, EveryWindUpReadsWithItsShapeAndWindow) {
  BossState& s = _fight.Boss();
  const SimScalar r = _fight.Body().Radius;

  const auto howl = Stage(AiAttack::ThunderHowl);
  ExpectWindow(howl, 1, Key(kEnd), kEnd, kEnd + 1, HoundRules::OrbRadius);
  EXPECT_EQ(howl[0].Shape.A, At(3, 3));

  const auto swipe = Stage(AiAttack::ChargedSwipe);
  // Reach is measured from the edge of the body, so its radius is added. The sector starts at
  // Origin, the point the attack was launched from.
  ExpectWindow(swipe, 1, K(), kEnd, kEnd + 1, r + HoundRules::Reach(BossAttack::ChargedSwipe));
  EXPECT_EQ(swipe[0].Kind(), BotThreatShape::Sector);
  EXPECT_EQ(swipe[0].Degrees(), SimScalar(120));
  EXPECT_EQ(swipe[0].Inner(), SimScalar::Zero);
  EXPECT_EQ(swipe[0].Shape.A, At(-1, 0));

  const auto lash = Stage(AiAttack::ChainLash);
  ExpectWindow(lash, 1, K(), kEnd, kEnd + 1, r + HoundRules::Reach(BossAttack::ChainLash));
  EXPECT_EQ(lash[0].Degrees(), SimScalar(240));
  EXPECT_EQ(lash[0].Inner(), HoundRules::TailInner);

  // A one-tick circle 0.3 s after the wind-up.
  const auto cutoff = Stage(AiAttack::Cutoff);
  ExpectWindow(cutoff, 1, K(), kEnd + 8, kEnd + 9, HoundRules::CutoffRadius);
  EXPECT_EQ(cutoff[0].Shape.A, At(3, 3));

  const int dash = HoundRules::DashTicks(1);
  const auto bite = Stage(AiAttack::HoundBite);
  // Unlike a blast, a dash hurts for its whole length, so the window is DashTicks long instead of
  // one tick.
  ExpectWindow(bite, 1, K(), kEnd, kEnd + dash, HoundRules::LungeHalfWidth);
  EXPECT_EQ(bite[0].Shape.A, At(-1, 0));
  EXPECT_EQ(bite[0].Shape.B, At(6, 0));

  const auto charge = Stage(AiAttack::ThunderCharge);
  ExpectWindow(charge, 1, K(), kEnd, kEnd + dash, HoundRules::RushHalfWidth);
  // The charge does not stop at MoveTo: its line goes on through that point to the arena wall and
  // is then cut back for the width of the rush.
  EXPECT_EQ(charge[0].Shape.B,
            BotBossPerception::End(_fight.World(), At(-1, 0),
                                   HoundRules::FrenzyWallPoint(s.Seat, At(-1, 0), At(6, 0)),
                                   HoundRules::RushHalfWidth));

  const auto step = Stage(AiAttack::DoubleBack);
  // A radius of twice the arena's reaches from any point inside it to the far side, so distance
  // gives no protection from the sweep; only the angle matters.
  ExpectWindow(step, 1, K(), kEnd, kEnd + Tuning::Ticks(HoundRules::StormStepSweepSeconds),
               2 * Tuning::BossArenaRadius);
  EXPECT_EQ(step[0].Kind(), BotThreatShape::Sector);
  EXPECT_EQ(step[0].Degrees(), 2 * HoundRules::StormStepHalfArc);
  EXPECT_EQ(step[0].HalfWidth(), HoundRules::StormStepHalfWidth);
  EXPECT_EQ(step[0].Shape.A, At(3, 3));

  const auto bolts = Stage(AiAttack::BoltLines);
  ExpectWindow(bolts, 1, K(), kEnd, kEnd + 1, HoundRules::LineHalfWidth);
  // Lines take marks in pairs, so three marks give a single line, ending at mark 1.
  EXPECT_EQ(bolts[0].Shape.B, At(-3, 3));

  s.Hound.Books = {At(5, 5), At(-5, -5)};
  const auto books = Stage(AiAttack::PageStorm);
  ExpectWindow(books, 2, K(), kEnd, kEnd + 1, HoundRules::BookRadius);
  EXPECT_EQ(books[1].Shape.A, At(-5, -5));

  const auto squalls = Stage(AiAttack::PageHold);
  ASSERT_EQ(squalls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The squalls share a live tick, so the id must tell them apart: 16 x 130 + i gives 2080, 2081
    // and 2082. There is room for 16 at one tick before ids would run into the next tick's.
    EXPECT_EQ(squalls[static_cast<std::size_t>(i)].Id, Key(16 * kEnd + i));
    EXPECT_EQ(squalls[static_cast<std::size_t>(i)].LiveTick, kEnd);
    EXPECT_EQ(squalls[static_cast<std::size_t>(i)].Shape.Radius, Tuning::HoundSquallRadius);
  }
}

TEST_F(HoundReadTest, AnActiveAttackHurtsFromNowUntilItsStateEnds) {
  const auto bite = Show(AiAttack::HoundBite, AiStage::Active, kEnd, kEnd + 12, kEnd + 2);
  ASSERT_EQ(bite.size(), 1u);
  // While winding up the bite starts at Origin, but once under way it starts at the body, so
  // ground already crossed no longer counts.
  EXPECT_EQ(bite[0].Shape.A, _fight.Body().Position);
  EXPECT_EQ(bite[0].LiveTick, kEnd + 2);
  EXPECT_EQ(bite[0].EndTick, kEnd + 12);
  // Winding-up-only attacks show nothing once active.
  EXPECT_TRUE(Show(AiAttack::BoltLines, AiStage::Active, kEnd, kEnd + 12, kEnd + 2).empty());
}

TEST_F(HoundReadTest, TheCircuitShowsItsLegsAndOrbsButNotTheTrail) {
  // The orb and the trail are left over from earlier attacks and have lifetimes of their own: the
  // orb until tick 150, the trail from 95 to 140.
  BossState& s = _fight.Boss();
  s.Hound.Orbs = {HoundOrb{
      .Position = At(2, 2), .Velocity = At(3, 0), .SpawnTick = 90, .EndTick = kStart + 50}};
  s.Hound.TrailLiveTick = kStart - 5;
  s.Hound.TrailEndTick = kStart + 40;
  s.Hound.TrailStarts = {At(0, 0)};
  s.Hound.TrailEnds = {At(0, 5)};

  const auto quiet = Show(AiAttack::None, AiStage::Idle, kStart, kStart, kStart);
  ASSERT_EQ(quiet.size(), 2u);
  EXPECT_EQ(quiet[0].Id, Key(90));
  // The orb's lane covers its next 18 ticks of flight. At 30 ticks a second that is 0.6 s x 3 =
  // 1.8 m, from (2, 2) to (3.8, 2).
  EXPECT_EQ(quiet[0].Shape.B, At(2, 2) + At(3, 0) * Tuning::TickSeconds * 18);
  EXPECT_EQ(quiet[0].EndTick, kStart + 50);
  EXPECT_EQ(quiet[1].Id, Key(kStart - 5));
  EXPECT_EQ(quiet[1].Shape.Radius, HoundRules::TrailHalfWidth);

  // Gathering: the first leg runs from mark 0 to the arena edge past mark 1.
  const int dash = HoundRules::DashTicks(1);
  const auto gathering = Show(AiAttack::StormCircuit, AiStage::Gathering, kStart, kEnd, kStart);
  ASSERT_EQ(gathering.size(), 2u);
  EXPECT_EQ(gathering[0].Id, Key(kEnd));
  EXPECT_EQ(gathering[0].Shape.A, At(3, 3));
  // The first leg's far end is found by carrying the line from mark 0 through mark 1 on to the
  // arena's edge.
  EXPECT_EQ(gathering[0].Shape.B, HoundRules::FrenzyWallPoint(s.Seat, At(3, 3), At(-3, 3)));
  EXPECT_EQ(gathering[0].LiveTick, kEnd);
  EXPECT_EQ(gathering[0].EndTick, kEnd + dash + 1);
  EXPECT_EQ(gathering[1].Id, Key(90));  // the orb; the trail is not shown

  // Bursting in leg 0: the leg under way from the body, then leg 1 edge to edge.
  const auto bursting = Show(AiAttack::StormCircuit, AiStage::Bursting, kEnd, kEnd + 200, kEnd);
  // The third entry is neither leg; the ids and shapes checked below belong to the first two.
  ASSERT_EQ(bursting.size(), 3u);
  const int s0 = kEnd + HoundRules::FrenzyDashStart(0, 1);
  // Each leg is named after its own start tick, so its id stays the same from the moment it is
  // shown ahead until it has been run.
  EXPECT_EQ(bursting[0].Id, Key(s0));
  EXPECT_EQ(bursting[0].Shape.A, _fight.Body().Position);
  EXPECT_EQ(bursting[0].LiveTick, kEnd);
  const int s1 = kEnd + HoundRules::FrenzyDashStart(1, 1);
  EXPECT_EQ(bursting[1].Id, Key(s1));
  // Leg 1 links marks 1 and 2 but is stretched both ways: it starts at the edge behind (-3, 3) and
  // ends at the edge behind (4, -4). Swapping the two arguments gives the opposite end.
  EXPECT_EQ(bursting[1].Shape.A, HoundRules::FrenzyWallPoint(s.Seat, At(4, -4), At(-3, 3)));
  EXPECT_EQ(bursting[1].Shape.B, HoundRules::FrenzyWallPoint(s.Seat, At(-3, 3), At(4, -4)));
  EXPECT_EQ(bursting[1].LiveTick, s1);
}

}  // namespace
}  // namespace sim
