/*
 * Runs simulations with a capture attached to the world as its observer, and checks that what it
 * collected matches what each step returned. The cycle per tick is fixed: the world emits events
 * into the batch, EndTick compares them with the step's list and closes the tick, and ClearBatch
 * empties the batch for the next one. A mismatch faults the capture, which detaches from the world
 * and stays marked as discontinuous until ResumeAfterBaseline. The long run also sends every
 * non-empty batch and every frame through their codecs and back.
 */
#include "net/authority/AuthorityPresentationCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "net/authority/AuthorityGameDeltaCodec.h"
#include "net/authority/AuthorityGameProjection.h"
#include "net/authority/AuthorityPresentationCodec.h"
#include "net/authority/AuthorityPresentationRecords.h"
#include "net/wire/GameRecords.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/records/RecentBurst.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/SimMatchers.h"
#include "tools/common/SeatDriver.h"

namespace {

using net::AuthorityGameFailure;
using net::AuthorityPresentationBatch;
using net::AuthorityPresentationCapture;
using net::AuthorityPresentationCodec;
namespace Records = net::AuthorityPresentationRecords;

// Totals over a run, kept so that a test can show the run really reached spawns, endings, a boss
// and many rooms. Rooms starts at 1 because room generations count from 1.
struct RunFigures {
  std::int64_t Events = 0;
  std::int64_t Spawns = 0;
  std::int64_t Ended = 0;
  std::int64_t Bursts = 0;
  bool SawBoss = false;
  int Rooms = 1;
};

// Plays a seeded run with driven seats and checks every tick. It returns early with the figures so
// far once the capture is detached or a check has failed.
RunFigures Play(int seed, int seats, int ticks) {
  std::vector<sim::ClassId> classes;
  // Class ids cycle through 0, 1 and 2, so a fourth seat repeats the first class.
  for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  sim::Simulation simulation(nullptr, seed);
  simulation.StartRun(seed, classes);
  headless::SeatDriver driver(seats);
  // The capture is made after StartRun and so never sees the events the start emitted.
  AuthorityPresentationCapture capture(&simulation.World(), 1);
  AuthorityPresentationCodec codec;
  AuthorityPresentationBatch back;
  std::vector<std::uint8_t> bytes(1 << 22);
  net::AuthorityGameDeltaCodec delta;
  // Two frames on each side take turns as the current one and the base, so no frame is copied
  // between ticks.
  net::AuthorityGameFrame frames[2], decoded[2];
  std::vector<std::uint8_t> wire(static_cast<std::size_t>(delta.MaximumWireBytes()));
  net::AuthorityGameProjection projection;
  RunFigures figures;
  for (int t = 0; t < ticks; ++t) {
    const auto& commands = driver.Commands(simulation.World());
    const std::vector<sim::SimEvent> events = simulation.Step(commands);
    const sim::SimWorld& world = simulation.World();
    // This has to come before ClearBatch below, which throws while a tick is open.
    EXPECT_TRUE(capture.EndTick(&events)) << "tick " << world.Tick;
    if (!capture.Enabled()) return figures;
    figures.SawBoss = figures.SawBoss || world.Boss != nullptr || world.Warden != nullptr;
    // A generation may stay the same or rise from tick to tick, never fall.
    EXPECT_GE(capture.CurrentRoomGeneration(), figures.Rooms);
    figures.Rooms = capture.CurrentRoomGeneration();
    const AuthorityPresentationBatch& batch = capture.Batch();
    // Every event of the tick, in emission order, with ordinals from 0; the
    // first step also returns what the run's start emitted before the
    // capture was made.
    const int skipped = t == 0 ? static_cast<int>(events.size()) - batch.EventCount() : 0;
    // On the first tick this only rules out more captured events than the step returned. From the
    // second tick on skipped is 0, so the next check demands equal counts.
    EXPECT_GE(skipped, 0);
    EXPECT_EQ(batch.EventCount() + skipped, static_cast<int>(events.size()));
    for (int i = 0; i < batch.EventCount(); ++i) {
      const auto e = batch.Event(i);
      EXPECT_TRUE(AuthorityPresentationCodec::SameEvent(
          e.Value, events[static_cast<std::size_t>(i + skipped)]));
      EXPECT_EQ(e.Ordinal, i);
      EXPECT_EQ(e.Tick, world.Tick);
      if (e.Value.Type != sim::SimEventType::HostileSpawned) continue;
      ++figures.Spawns;
      // A spawn must carry the hostile's own record, a context of kind 5 whose id is the event's
      // subject, so that a reader can show it without looking it up in the world.
      bool frozen = false;
      for (int r = 0; r < e.ContextCount; ++r) {
        const auto& c = batch.Context(batch.EventContext(i, r));
        frozen = frozen || (c.Kind == 5 && c.Id == e.Value.Subject);
      }
      EXPECT_TRUE(frozen) << "tick " << world.Tick;
    }
    figures.Events += batch.EventCount();
    figures.Ended += batch.EndedCount();
    figures.Bursts += batch.BurstCount();
    // Its byte form reads back equal.
    if (!batch.Empty()) {
      const int size = AuthorityPresentationCodec::Write(batch, bytes, 0);
      AuthorityGameFailure failure{};
      EXPECT_TRUE(
          codec.TryRead(std::span(bytes).first(static_cast<std::size_t>(size)), &back, failure))
          << "tick " << world.Tick << " failure " << static_cast<int>(failure);
      EXPECT_EQ(back.EventCount(), batch.EventCount());
      EXPECT_EQ(back.ContextCount(), batch.ContextCount());
      EXPECT_EQ(back.ArenaUsed(), batch.ArenaUsed());
      // The counts were checked without stopping the test, so the loop needs this guard to keep
      // from asking for a payload that was not read back.
      if (back.ContextCount() == batch.ContextCount()) {
        for (int c = 0; c < batch.ContextCount(); ++c)
          EXPECT_TRUE(std::ranges::equal(back.Payload(c), batch.Payload(c)));
      }
    }
    // Without this the next tick's batch would still hold these events, and its counts and
    // ordinals would not match that step.
    capture.ClearBatch();
    // The tick's records, delta-coded against the last tick's frame.
    net::AuthorityGameFrame& now = frames[t % 2];
    // At t = 5 the current frame is frames[1] and the base is frames[0], written at t = 4. The
    // first tick has no base and is coded whole.
    const net::AuthorityGameFrame* base = t == 0 ? nullptr : &frames[(t + 1) % 2];
    int written = 0;
    AuthorityGameFailure failure{};
    EXPECT_TRUE(projection.TryCapture(&world, 1, 1, t + 1, &now, failure));
    EXPECT_TRUE(delta.TryEncode(&now, base, base ? base->Sequence : 0, wire, written, failure));
    net::AuthorityGameFrame& into = decoded[t % 2];
    // Decoding builds on the frames decoded earlier, not on the encoder's own. An error in one
    // tick would therefore carry into the next, as it would for a real receiver.
    const net::AuthorityGameFrame* decodedBase = t == 0 ? nullptr : &decoded[(t + 1) % 2];
    EXPECT_TRUE(delta.TryDecode(wire, written, decodedBase, &into, failure))
        << static_cast<int>(failure);
    // The digest covers the frame as a whole; the loop below compares record by record, which
    // shows where a difference lies.
    EXPECT_EQ(net::AuthorityGameDeltaCodec::Digest(into),
              net::AuthorityGameDeltaCodec::Digest(now));
    EXPECT_EQ(into.RecordCount(), now.RecordCount());
    if (into.RecordCount() == now.RecordCount()) {
      for (int r = 0; r < now.RecordCount(); ++r) {
        EXPECT_EQ(into.Record(r).Kind, now.Record(r).Kind);
        EXPECT_EQ(into.Record(r).Id, now.Record(r).Id);
        EXPECT_TRUE(std::ranges::equal(into.Payload(r), now.Payload(r)));
      }
    }
    // Stops at the first bad tick, since later ones build on it and would repeat the failure
    // thousands of times.
    if (testing::Test::HasFailure()) return figures;
  }
  return figures;
}

// The thresholds guard against a run that passes because little happened in it. Bursts are printed
// but not required.
TEST(AuthorityPresentationCaptureTest, TheSeedSevenRunIsCapturedWholeAndReadsBack) {
  const RunFigures f = Play(7, 4, 20000);
  EXPECT_GT(f.Events, 1000);
  EXPECT_GT(f.Spawns, 0);
  EXPECT_GT(f.Ended, 0);
  EXPECT_TRUE(f.SawBoss);
  EXPECT_GT(f.Rooms, 10);
  std::printf("seed 7: %lld events, %lld spawns, %lld ended, %lld bursts, boss %d\n",
              static_cast<long long>(f.Events), static_cast<long long>(f.Spawns),
              static_cast<long long>(f.Ended), static_cast<long long>(f.Bursts), f.SawBoss ? 1 : 0);
}

TEST(AuthorityPresentationCaptureTest, ConstructionAndMisuse) {
  sim::Simulation simulation(nullptr, 3);
  const sim::ClassId classes[] = {sim::ClassId::Pyromancer};
  simulation.StartRun(3, classes);
  sim::SimWorld& world = simulation.World();
  EXPECT_THAT([] { AuthorityPresentationCapture(nullptr, 1); },
              ThrowsSim<sim::ArgumentNullException>("Value cannot be null.", "world"));
  EXPECT_THAT([&] { AuthorityPresentationCapture(&world, 0); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(
                  "Specified argument was out of the range of valid values.", "phaseEpoch"));
  AuthorityPresentationCapture capture(&world, 1);
  // A world takes one observer at a time. The refused second capture leaves the first in place, as
  // the step below shows.
  EXPECT_THAT(
      [&] { AuthorityPresentationCapture(&world, 2); },
      ThrowsSim<sim::InvalidOperationException>("A presentation observer already owns this world"));
  headless::SeatDriver driver(1);
  const auto first = simulation.Step(driver.Commands(world));
  EXPECT_TRUE(capture.EndTick(&first));
  const int captured = capture.Batch().EventCount();
  // Ordinals start at 0, so the last one is the count less one, and with no events it is -1.
  EXPECT_EQ(capture.OrdinalAtCurrentTick(), captured - 1);
  // Closing the same step twice faults: the batch becomes a discontinuity and
  // the world is left.
  EXPECT_FALSE(capture.EndTick(&first));
  EXPECT_FALSE(capture.Enabled());
  EXPECT_EQ(capture.Faults(), 1);
  EXPECT_TRUE(capture.Batch().Discontinuity());
  EXPECT_EQ(world.PresentationObserver(), nullptr);
  // Clearing does not lift the discontinuity. A reader that lost events needs a new baseline
  // first, and ResumeAfterBaseline is the call that clears the mark and attaches the capture
  // again.
  capture.ClearBatch();
  EXPECT_TRUE(capture.Batch().Discontinuity());
  capture.ResumeAfterBaseline();
  EXPECT_TRUE(capture.Enabled());
  EXPECT_FALSE(capture.Batch().Discontinuity());
  EXPECT_EQ(world.PresentationObserver(), &capture);
  const auto second = simulation.Step(driver.Commands(world));
  EXPECT_TRUE(capture.EndTick(&second));
  // The epoch must rise: 1 is the current value and is refused, 2 is accepted. The change leaves
  // the room generation at 1.
  EXPECT_THAT([&] { capture.SetPhaseEpoch(1); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(
                  "Specified argument was out of the range of valid values.", "epoch"));
  capture.SetPhaseEpoch(2);
  EXPECT_EQ(capture.PhaseEpoch(), 2);
  EXPECT_EQ(capture.CurrentRoomGeneration(), 1);
  capture.Dispose();
  EXPECT_EQ(world.PresentationObserver(), nullptr);
}

// Rooms outside a run, each freed before the next is made, so the allocator
// is free to put every one where the last lay: each is still a new room.
TEST(AuthorityPresentationCaptureTest, ARoomMadeWhereAFreedOneLayIsANewRoom) {
  sim::Simulation simulation(nullptr, 5);
  sim::SimWorld& world = simulation.World();
  AuthorityPresentationCapture capture(&world, 1);
  // The smallest room that can be made. Only its identity matters here, so all of them have equal
  // contents.
  const auto room = [] {
    return std::make_shared<const sim::RoomShape>(std::vector<sim::Box>{}, std::nullopt,
                                                  std::vector<sim::Box>{}, -1);
  };
  world.SwapRoom(room());
  EXPECT_TRUE(capture.ObserveCurrentRoom());
  for (int generation = 3; generation <= 5; ++generation) {
    const int before = capture.CurrentRoomGeneration();
    // The room last seen goes before the next is made.
    world.SwapRoom(nullptr);
    // The swap to null dropped the world's hold on the old room, so this one may get the same
    // address. Comparing addresses alone would then miss the change.
    world.SwapRoom(room());
    EXPECT_TRUE(capture.ObserveCurrentRoom()) << generation;
    // The generation rises by exactly one, so the empty state between two rooms is not counted.
    // Observing again without a swap reports nothing new.
    EXPECT_EQ(capture.CurrentRoomGeneration(), before + 1);
    EXPECT_FALSE(capture.ObserveCurrentRoom());
  }
}

// Events from here differ only in their subject, which lets a test build a step's list that
// matches the captured one or deliberately does not.
sim::SimEvent Spawned(int subject) {
  return sim::SimEvent{.Type = sim::SimEventType::EffectSpawned, .Subject = subject};
}

TEST(AuthorityPresentationCaptureTest, OrdinalsCountWithinATickAndAnOpenTickCannotBeCleared) {
  sim::Simulation simulation(nullptr, 5);
  sim::SimWorld& world = simulation.World();
  AuthorityPresentationCapture capture(&world, 3);
  // No step runs in this test, so the tick is set and the events are emitted by hand.
  world.Tick = 1;
  world.Emit(Spawned(1));
  world.Emit(Spawned(2));
  EXPECT_EQ(capture.Batch().Event(0).Ordinal, 0);
  EXPECT_EQ(capture.Batch().Event(1).Ordinal, 1);
  EXPECT_EQ(capture.OrdinalAtCurrentTick(), 1);
  EXPECT_EQ(capture.Batch().PhaseEpoch, 3);
  EXPECT_EQ(capture.Batch().LastTick, 1);
  EXPECT_THAT([&] { capture.ClearBatch(); }, ThrowsSim<sim::InvalidOperationException>(
                                                 "EndTick before clearing presentation data"));
  // The refused clear took nothing away, so the tick can still be closed with its full list.
  EXPECT_EQ(capture.Batch().EventCount(), 2);
  const std::vector<sim::SimEvent> stepped = {Spawned(1), Spawned(2)};
  ASSERT_TRUE(capture.EndTick(&stepped));
  capture.ClearBatch();
  EXPECT_EQ(capture.Batch().EventCount(), 0);
  world.Tick = 2;
  // Moving to a new tick resets the count: -1 until something is emitted, then 0 again.
  EXPECT_EQ(capture.OrdinalAtCurrentTick(), -1);
  world.Emit(Spawned(3));
  EXPECT_EQ(capture.Batch().Event(0).Ordinal, 0);
  // A step whose events differ from the captured ones faults; only the batch
  // is lost.
  const std::vector<sim::SimEvent> other = {Spawned(4)};
  // Both lists hold one event, with subject 3 captured and 4 passed in, so EndTick must compare
  // contents and not just counts.
  EXPECT_FALSE(capture.EndTick(&other));
  EXPECT_EQ(capture.Faults(), 1);
  EXPECT_TRUE(capture.Batch().Discontinuity());
  EXPECT_EQ(world.PresentationObserver(), nullptr);
  world.Emit(Spawned(5));  // detached: the world goes on
  // Subjects 1, 2, 3 and 5 were emitted; 4 existed only in the list given to EndTick. Neither
  // clearing the batch nor the fault touched the world's own events.
  EXPECT_EQ(world.Events.size(), 4u);
}

// A burst record has no entry as a context, so asking for its kind or its id throws instead of
// returning a default that could pass for a real key.
TEST(AuthorityPresentationCaptureTest, RecordsOutsideTheTableAreRefused) {
  EXPECT_THAT([] { Records::Kind(sim::RecentBurst{}); },
              ThrowsSim<sim::ArgumentException>("Unsupported presentation context"));
  EXPECT_THAT([] { Records::Id(sim::RecentBurst{}); },
              ThrowsSim<sim::ArgumentException>("Unsupported presentation context"));
}

}  // namespace
