/*
 * Covers the plain records that hold a boss's running state: their starting values, which fields
 * each clear method resets or keeps, and whether clones are independent. The clear tests first
 * fill a record through MakeBusy with values unlike the resting ones, so a field that was missed
 * stays visible. Resting does not always mean zero: web picks go back to -1.
 */
#include <gtest/gtest.h>

#include "sim/core/records/HoundState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/WardenState.h"

namespace sim {
namespace {

TEST(WardenState, StartsFacingSouthInItsOpening) {
  const WardenState warden;
  EXPECT_EQ(warden.Facing, Vec2(SimScalar(0), SimScalar(-1)));
  EXPECT_EQ(warden.Phase, WardenPhase::Rising);
  EXPECT_TRUE(warden.InOpening());
  EXPECT_TRUE(warden.Marks.empty());
  EXPECT_TRUE(warden.HoldDomes.empty());
  // BossState's RiftStage reports the same three numbers, so the two have to stay in step.
  EXPECT_EQ(WardenState::RiftOut, 0);
  EXPECT_EQ(WardenState::RiftSunk, 1);
  EXPECT_EQ(WardenState::RiftOpening, 2);
}

TEST(WardenState, OpeningEndsAtTheFracturedPhase) {
  WardenState warden;
  // The opening spans the first two phases and is over from Fractured on.
  const struct {
    WardenPhase phase;
    bool opening;
  } cases[] = {{WardenPhase::Rising, true},
               {WardenPhase::Attuned, true},
               {WardenPhase::Fractured, false},
               {WardenPhase::Velmorance, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    warden.Phase = c.phase;
    EXPECT_EQ(warden.InOpening(), c.opening);
  }
}

TEST(WardenState, NextElementCycles) {
  WardenState warden;
  const struct {
    Element current, next;
  } cases[] = {{Element::Fire, Element::Frost},
               {Element::Frost, Element::Storm},
               {Element::Storm, Element::Fire}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.current));
    warden.Current = c.current;
    EXPECT_EQ(warden.Next(), c.next);
  }
}

TEST(WardenState, EnumerationNumbers) {
  // The numbers matter beyond this record: AiAttacks::Of accepts warden attacks 0 to 9 by value,
  // so 10 is the first without a name.
  EXPECT_EQ(static_cast<int>(WardenPhase::Velmorance), 3);
  EXPECT_EQ(static_cast<int>(WardenAttack::VelmoraNova), 8);
  EXPECT_EQ(static_cast<int>(WardenAttack::RimLash), 9);
  EXPECT_EQ(ToString(WardenAttack::GlacialRing), "GlacialRing");
  EXPECT_EQ(ToString(static_cast<WardenAttack>(10)), "10");
}

TEST(WardenState, CloneIsAnEqualIndependentCopy) {
  WardenState warden;
  warden.RingHit.push_back(2);
  const auto copy = warden.Clone();
  // Changing the source after cloning shows that the vector was copied and is not shared.
  warden.RingHit.push_back(3);
  EXPECT_EQ(copy->RingHit, (std::vector<int>{2}));
  EXPECT_EQ(copy->Facing, Vec2(SimScalar(0), SimScalar(-1)));
}

// Gives the fields non-resting values. Numbers that are later checked as a sum are all positive
// here, so they cannot cancel out to 0.
void MakeBusy(LichState& lich) {
  lich.Frost.push_back(
      FrostPatch{FrostShape::Box, Vec2::Zero, Vec2(SimScalar(1), SimScalar(0)), SimScalar(1), 4});
  lich.History.push_back(TraceHistory{});
  lich.Paths.push_back(TracePath{});
  lich.Walls.push_back(RimeWall{});
  lich.WebPick = {1, 2, 3, 4, 5, 6};
  lich.SpinSign = -1;
  lich.LinesFired = 4;
  lich.SpinStart = Vec2(SimScalar(2), SimScalar(2));
  lich.TornadoId = 17;
  lich.TornadoAt = Vec2(SimScalar(3), SimScalar(3));
  lich.TornadoNextHitTick = 5;
  lich.TornadoEndTick = 6;
  lich.TornadoSide = 1;
  lich.TornadoLastHit = Vec2(SimScalar(4), SimScalar(4));
  lich.ChainId = 21;
  lich.ChainAt = Vec2(SimScalar(5), SimScalar(5));
  lich.ChainTargetId = 2;
  lich.ChainLastId = 3;
  lich.ChainPauseEndTick = 9;
}

TEST(LichState, StartsWithAnEmptyWeb) {
  const LichState lich;
  // An unpicked web entry is -1, so code that resets the web must not zero-fill it.
  for (const int pick : lich.WebPick) EXPECT_EQ(pick, -1);
  EXPECT_FALSE(lich.TornadoAlive());
  EXPECT_FALSE(lich.ChainAlive());
}

TEST(LichState, ClearAttackLeavesFrostHistoryTornadoAndChain) {
  LichState lich;
  MakeBusy(lich);
  // Ends what belongs to the current attack: spin, lines, paths, walls and web picks. Frost, trace
  // history, a live tornado and a live chain outlast it and need their own clearing.
  lich.ClearAttack();
  EXPECT_EQ(lich.SpinSign, 0);
  EXPECT_EQ(lich.LinesFired, 0);
  EXPECT_EQ(lich.SpinStart, Vec2::Zero);
  EXPECT_TRUE(lich.Paths.empty());
  EXPECT_TRUE(lich.Walls.empty());
  for (const int pick : lich.WebPick) EXPECT_EQ(pick, -1);
  EXPECT_EQ(lich.Frost.size(), 1u);
  EXPECT_EQ(lich.History.size(), 1u);
  EXPECT_TRUE(lich.TornadoAlive());
  EXPECT_EQ(lich.TornadoEndTick, 6);
  EXPECT_TRUE(lich.ChainAlive());
}

TEST(LichState, ClearChainAndClearTornadoResetOnlyTheirOwn) {
  LichState lich;
  MakeBusy(lich);
  lich.ClearChain();
  EXPECT_FALSE(lich.ChainAlive());
  EXPECT_EQ(lich.ChainAt, Vec2::Zero);
  // MakeBusy set 2, 3 and 9; one left behind would keep the sum above 0.
  EXPECT_EQ(lich.ChainTargetId + lich.ChainLastId + lich.ChainPauseEndTick, 0);
  EXPECT_TRUE(lich.TornadoAlive());

  lich.ClearTornado();
  EXPECT_FALSE(lich.TornadoAlive());
  EXPECT_EQ(lich.TornadoAt, Vec2::Zero);
  EXPECT_EQ(lich.TornadoLastHit, Vec2::Zero);
  EXPECT_EQ(lich.TornadoNextHitTick + lich.TornadoEndTick + lich.TornadoSide, 0);
  // The line count belongs to the attack, so neither of the two clears may touch it.
  EXPECT_EQ(lich.LinesFired, 4);
}

TEST(TraceHistory, IsARingOfTwentyPoints) {
  TraceHistory history;
  // 25 writes into 20 places overwrite the first five. Count stops at 20 and Head wraps to 25 - 20
  // = 5, which is the next place to write and so also the oldest point. The last write, 24, landed
  // in place 4.
  for (int i = 0; i < 25; ++i) history.Write(Vec2(SimScalar(i), SimScalar(0)));
  EXPECT_EQ(history.Count, 20);
  EXPECT_EQ(history.Head, 5);
  EXPECT_EQ(history.Points[5].X, SimScalar(5));   // the oldest point kept
  EXPECT_EQ(history.Points[4].X, SimScalar(24));  // the newest
}

// Same idea for the hound: positive ticks and counters, and at least one entry in each list filled
// here.
void MakeBusy(HoundState& hound) {
  hound.Origin = hound.MoveFrom = hound.MoveTo = Vec2(SimScalar(1), SimScalar(1));
  hound.LinksSinceReposition = 2;
  hound.EffectIndex = 3;
  hound.TrailLiveTick = 4;
  hound.TrailEndTick = 5;
  hound.TrailGraceTick = 6;
  hound.TrailStarts.push_back(Vec2::Zero);
  hound.TrailEnds.push_back(Vec2::Zero);
  hound.TrailHit.push_back(1);
  hound.ImpactHit.push_back(2);
  hound.RackReturnTick = {7, 8, 9, 10};
  hound.Orbs.push_back(HoundOrb{});
  hound.Books.push_back(Vec2::Zero);
  hound.SquallWaves = 11;
  hound.Tomes = 12;
}

TEST(HoundState, ClearTrailLeavesTheRest) {
  HoundState hound;
  MakeBusy(hound);
  hound.ClearTrail();
  EXPECT_EQ(hound.TrailLiveTick + hound.TrailEndTick + hound.TrailGraceTick, 0);
  EXPECT_TRUE(hound.TrailStarts.empty() && hound.TrailEnds.empty());
  // Clearing the trail also empties the impact hits, which its name does not tell. Orbs, rack
  // ticks and tomes stay.
  EXPECT_TRUE(hound.TrailHit.empty() && hound.ImpactHit.empty());
  EXPECT_EQ(hound.Orbs.size(), 1u);
  EXPECT_EQ(hound.RackReturnTick[0], 7);
  EXPECT_EQ(hound.Tomes, 12);
}

TEST(HoundState, ClearResetsEverything) {
  HoundState hound;
  MakeBusy(hound);
  hound.Clear();
  EXPECT_EQ(hound.Origin, Vec2::Zero);
  EXPECT_EQ(hound.MoveFrom, Vec2::Zero);
  EXPECT_EQ(hound.MoveTo, Vec2::Zero);
  // These were 2, 3, 11 and 12, so any one left over shows in the sum.
  EXPECT_EQ(hound.LinksSinceReposition + hound.EffectIndex + hound.SquallWaves + hound.Tomes, 0);
  EXPECT_EQ(hound.TrailLiveTick + hound.TrailEndTick + hound.TrailGraceTick, 0);
  EXPECT_TRUE(hound.TrailStarts.empty() && hound.TrailHit.empty());
  EXPECT_TRUE(hound.Orbs.empty() && hound.Books.empty());
  for (const int tick : hound.RackReturnTick) EXPECT_EQ(tick, 0);
}

TEST(HoundState, CloneIsAnEqualIndependentCopy) {
  HoundState hound;
  MakeBusy(hound);
  const auto copy = hound.Clone();
  // Wiping the original is the strongest check: a list shared with the copy would now be empty.
  hound.Clear();
  EXPECT_EQ(copy->Orbs.size(), 1u);
  EXPECT_EQ(copy->RackReturnTick[3], 10);
}

}  // namespace
}  // namespace sim
