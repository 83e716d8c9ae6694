/*
 * Feeds RunReportRecorder hand-made events against a real two-player run and compares the report
 * it builds. The fixture owns the simulation and the recorder gets a pointer to its world. A test
 * sets the world's state first and then calls Tick, since status time, rooms and builds are read
 * from the world while damage, kills and revives come from the events. Totals run on through the
 * whole run, checkpoints are copies of them per room, and the end of the run freezes the report.
 */
#include "net/recording/RunReportRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/net/recording/Events.h"
#include "tests/net/recording/ReportPrinters.h"
#include "tests/support/SimMatchers.h"

namespace {

using net::RunReport;
using net::RunReportCheckpoint;
using net::RunReportRecorder;
using net::RunReportSource;
using net_testing::Event;
using sim::SimEventType;
using sim::StatusKind;

// One tick's status time: the tick's length, 143,165,584 / 2^32 s, as a float.
const float kTick = static_cast<float>(143165584.0 / 4294967296.0);

// Builds the ten-entry list that StatusSeconds is compared with, indexed by the status's number;
// statuses not named stay 0. Burn alone with kTick gives kTick at index 1 and zeros elsewhere.
std::vector<float> Seconds(std::initializer_list<std::pair<StatusKind, float>> entries) {
  std::vector<float> seconds(10, 0.0f);
  for (const auto& [status, value] : entries) seconds[static_cast<std::size_t>(status)] = value;
  return seconds;
}

class RunReportRecorderTest : public testing::Test {
 protected:
  RunReportRecorderTest() : _simulation(nullptr, 5) {
    const sim::ClassId classes[] = {sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
    _simulation.StartRun(5, classes);
    World().Events.clear();
  }

  sim::SimWorld& World() { return _simulation.World(); }
  sim::RunState& Run() { return *World().Run; }
  sim::Simulation& Simulation() { return _simulation; }

  // The name lookup knows player 1 alone, so player 2 gets the fallback name. The recorder goes on
  // reading the world it was given and must not outlive the fixture.
  RunReportRecorder Recorder() {
    return RunReportRecorder(
        &World(), "0.28.0", "run-1",
        [](int id) { return id == 1 ? std::optional<std::string>("Ash") : std::nullopt; }, nullptr);
  }

  // The world moves on one tick, and the recorder reads that tick's events.
  void Tick(RunReportRecorder& recorder, const std::vector<sim::SimEvent>& events = {}) {
    // Has to come before Read, which ignores a tick it has already read. Only the counter moves:
    // the simulation is not stepped, so enemies and players stay as the test set them.
    ++World().Tick;
    recorder.Read(events);
  }

  sim::EnemyState& Enemy() {
    return World().SpawnEnemy(sim::EnemyKind::Bruiser, sim::Vec2::Zero, sim::EnemyModifier::None);
  }

 private:
  sim::Simulation _simulation;
};

TEST_F(RunReportRecorderTest, RefusesWhatCannotBeRecorded) {
  EXPECT_THAT([] { RunReportRecorder(nullptr, "", "run", nullptr, nullptr); },
              ThrowsSim<sim::ArgumentNullException>("Value cannot be null.", "world"));

  sim::Simulation hub(nullptr, 1);
  EXPECT_THAT([&] { RunReportRecorder(&hub.World(), "", "run", nullptr, nullptr); },
              ThrowsSim<sim::ArgumentException>(
                  "A report needs a real dungeon run, outside practice.", "world"));
  sim::Simulation practice(nullptr, 1);
  const sim::ClassId classes[] = {sim::ClassId::Stormcaller};
  practice.StartPractice(classes);
  EXPECT_THAT([&] { RunReportRecorder(&practice.World(), "", "run", nullptr, nullptr); },
              ThrowsSim<sim::ArgumentException>(
                  "A report needs a real dungeon run, outside practice.", "world"));

  for (const char* id : {"", " ", " \t\r\n"}) {
    SCOPED_TRACE(id);
    EXPECT_THAT([&] { RunReportRecorder(&World(), "", id, nullptr, nullptr); },
                ThrowsSim<sim::ArgumentException>("A shared run identifier is required.", "runId"));
  }

  EXPECT_FALSE(RunReportRecorder::CanRecord(nullptr));
  EXPECT_FALSE(RunReportRecorder::CanRecord(practice.World().Run.get()));
  EXPECT_TRUE(RunReportRecorder::CanRecord(&Run()));
}

TEST_F(RunReportRecorderTest, AReportBeforeTheEndIsInProgress) {
  RunReportRecorder recorder = Recorder();
  Tick(recorder);
  Tick(recorder);
  const RunReport report = recorder.Report();

  EXPECT_FALSE(recorder.Closed());
  EXPECT_EQ(report.Schema, 1);
  EXPECT_EQ(report.RunId, "run-1");
  EXPECT_EQ(report.Version, "0.28.0");
  EXPECT_EQ(report.Outcome, "In progress");
  EXPECT_EQ(report.EndedUtc, "");
  EXPECT_EQ(report.Seed, 5);
  EXPECT_EQ(report.StartTick, 0);
  EXPECT_EQ(report.EndTick, 2);
  // Coverage begins at the tick the recorder was made. That equals StartTick here, so the report
  // is Complete even though the run is still going.
  EXPECT_EQ(report.CoverageStartTick, 0);
  EXPECT_TRUE(report.Complete);
  EXPECT_FALSE(report.RankedEligible);
  EXPECT_EQ(report.Floor, 1);
  EXPECT_EQ(report.Room, 1);
  EXPECT_EQ(report.ClearedFloor, 0);
  EXPECT_EQ(report.PartySize, 2);
  EXPECT_THAT(report.Checkpoints, testing::IsEmpty());

  ASSERT_EQ(report.Players.size(), 2u);
  EXPECT_EQ(report.Players[0].Name, "Ash");
  EXPECT_EQ(report.Players[1].Name, "Player 2");
  const sim::PlayerState& avatar = *World().FindPlayer(2);
  const net::RunReportBuild& build = report.Players[1].Build;
  EXPECT_EQ(report.Players[1].Class, 1);
  EXPECT_EQ(report.Players[1].Level, 1);
  // The abilities come from the avatar's slots while the player is in the world, and from the
  // run's HeldSlots once it has left.
  EXPECT_EQ(
      build.Abilities,
      (std::vector<std::int32_t>{
          static_cast<std::int32_t>(avatar.Slots[0]), static_cast<std::int32_t>(avatar.Slots[1]),
          static_cast<std::int32_t>(avatar.Slots[2]), static_cast<std::int32_t>(avatar.Slots[3])}));
  EXPECT_EQ(build.LearnedNodes, Run().Players[1]->Learned);
  EXPECT_EQ(build.Equipment, (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(build.TreeRevision, 2);
  EXPECT_EQ(build.Kit, net::RunReportBuild::KitOf(*Run().Players[1]));
  EXPECT_THAT(build.FacetNodes, testing::IsEmpty());
  EXPECT_EQ(report.Players[1].StatusSeconds, Seconds({}));
}

TEST_F(RunReportRecorderTest, ARecorderAttachedAfterTheRunStartedIsNeverComplete) {
  // One real step moves the world to tick 1 before the recorder exists, so coverage starts after
  // the run's StartTick of 0.
  Simulation().Step({});
  RunReportRecorder recorder = Recorder();
  const RunReport report = recorder.Report();
  EXPECT_EQ(report.CoverageStartTick, 1);
  EXPECT_EQ(report.StartTick, 0);
  EXPECT_FALSE(report.Complete);
}

// Checkpoints hold running totals, not the room's own share. The recorder notices a new room on
// the first Read after the change and saves the old one as it stood before that batch: at tick 2,
// room 1 is saved as tick 1 with damage 3, without the hit of 4.
TEST_F(RunReportRecorderTest, EachRoomGetsOneCheckpointAsOfItsLastTick) {
  RunReportRecorder recorder = Recorder();
  const auto hit = [](int amount) {
    return Event({.Type = SimEventType::EnemyHit, .Subject = 50, .Amount = amount, .Owner = 1});
  };
  const auto checkpoints = [&] {
    std::vector<std::tuple<int, int, int, bool, float>> seen;
    for (const RunReportCheckpoint& c : recorder.Report().Checkpoints)
      seen.emplace_back(c.Floor, c.Room, c.Tick, c.Cleared, c.Players.at(0).Damage);
    return seen;
  };
  using Seen = std::vector<std::tuple<int, int, int, bool, float>>;

  Tick(recorder, {hit(3)});  // 1
  Run().Room = 2;
  Tick(recorder, {hit(4)});  // 2: room 1 was never cleared
  EXPECT_EQ(checkpoints(), (Seen{{1, 1, 1, false, 3.0f}}));

  // RoomCleared saves room 2 at once, at tick 3 with 3 + 4 = 7. The doors on tick 4 are no second
  // clearing, so the hit of 5 raises the total but not the saved checkpoint.
  Tick(recorder, {Event({.Type = SimEventType::RoomCleared})});          // 3
  Tick(recorder, {Event({.Type = SimEventType::DoorsOpened}), hit(5)});  // 4: cleared already
  EXPECT_EQ(checkpoints(), (Seen{{1, 1, 1, false, 3.0f}, {1, 2, 3, true, 7.0f}}));
  EXPECT_EQ(recorder.Report().ClearedFloor, 1);
  EXPECT_EQ(recorder.Report().ClearedRoom, 2);

  // Entering the next room saves the cleared one again, as of its last tick.
  Run().Room = 3;
  // The entry for room 2 is replaced, not added to: it moves from tick 3 and damage 7 to tick 4
  // and 7 + 5 = 12, and stays cleared.
  Tick(recorder);  // 5
  Run().Floor = 2;
  Run().Room = 1;
  Tick(recorder);  // 6
  EXPECT_EQ(checkpoints(),
            (Seen{{1, 1, 1, false, 3.0f}, {1, 2, 4, true, 12.0f}, {1, 3, 5, false, 12.0f}}));

  // A tick read twice is read once.
  recorder.Read(std::vector<sim::SimEvent>{hit(100)});
  EXPECT_EQ(recorder.Report().Players.at(0).Damage, 12.0f);
}

TEST_F(RunReportRecorderTest, NobodyIsListedUnattributedUntilSomethingIsCreditedToNobody) {
  RunReportRecorder recorder = Recorder();
  Tick(recorder);
  for (const auto& player : recorder.Report().Players) EXPECT_NE(player.PlayerId, 0) << player.Name;
  sim::EnemyState& chilled = Enemy();
  // Set straight on the enemy, with no StatusApplied event to name an owner, so the time goes to
  // id 0. That entry is listed first and moves the players up by one index.
  chilled.ChillEndTick = 100;
  Tick(recorder);
  const RunReport report = recorder.Report();
  ASSERT_FALSE(report.Players.empty());
  EXPECT_EQ(report.Players[0].PlayerId, 0);
  EXPECT_EQ(report.Players[0].Name, "Unattributed");
  EXPECT_EQ(report.Players[0].StatusSeconds, Seconds({{StatusKind::Chill, kTick}}));
}

TEST_F(RunReportRecorderTest, StatusTimeGoesToWhoAppliedTheStatusElseToItsFallback) {
  RunReportRecorder recorder = Recorder();
  sim::EnemyState& twoBurns = Enemy();
  // Burn ticks are kept per player, by position. Two running at once point to no single owner, so
  // the time goes to nobody; on the next enemy only the second is running and player 2 gets it.
  // Chill has no such fallback.
  twoBurns.BurnTicksLeft = {3, 3, 0, 0};
  sim::EnemyState& oneBurn = Enemy();
  oneBurn.BurnTicksLeft = {0, 1, 0, 0};
  sim::EnemyState& shocked = Enemy();
  shocked.ShockedEndTick = 100;
  shocked.ShockOwnerId = 2;
  sim::EnemyState& chilled = Enemy();
  chilled.ChillEndTick = 100;

  Tick(recorder);
  std::vector<float> nobody = Seconds({{StatusKind::Burn, kTick}, {StatusKind::Chill, kTick}});
  std::vector<float> one = Seconds({});
  std::vector<float> two = Seconds({{StatusKind::Burn, kTick}, {StatusKind::Shocked, kTick}});
  // The three lists hold the totals expected so far, and each step adds kTick where time is due.
  // The caller's line is traced because the checks inside are the same for each call.
  const auto expect = [&](int line) {
    SCOPED_TRACE(line);
    const RunReport report = recorder.Report();
    ASSERT_EQ(report.Players.size(), 3u);
    EXPECT_EQ(report.Players[0].Name, "Unattributed");
    EXPECT_EQ(report.Players[0].StatusSeconds, nobody);
    EXPECT_EQ(report.Players[1].StatusSeconds, one);
    EXPECT_EQ(report.Players[2].StatusSeconds, two);
  };
  expect(__LINE__);

  // An event's owner wins over the fallback from the tick it is read. The two burns on the first
  // enemy now count as one tick for player 1, and the shock goes to player 1 though ShockOwnerId
  // still says 2.
  Tick(recorder, {Event({.Type = SimEventType::StatusApplied,
                         .Subject = twoBurns.Id,
                         .Status = StatusKind::Burn,
                         .Owner = 1}),
                  Event({.Type = SimEventType::StatusApplied,
                         .Subject = chilled.Id,
                         .Status = StatusKind::Chill,
                         .Owner = 2}),
                  Event({.Type = SimEventType::StatusApplied,
                         .Subject = shocked.Id,
                         .Status = StatusKind::Shocked,
                         .Owner = 1}),
                  Event({.Type = SimEventType::EnemyStunned, .Subject = chilled.Id, .Owner = -3})});
  // The stun never took, so its owner entry goes; an unknown owner counts as nobody.
  one[1] += kTick;
  one[3] += kTick;
  two[1] += kTick;
  two[2] += kTick;
  expect(__LINE__);

  // An ended status and a dead enemy forget their owners.
  twoBurns.BurnTicksLeft = {0, 0, 0, 0};
  shocked.Health = sim::SimScalar::Zero;
  Tick(recorder);
  two[1] += kTick;
  two[2] += kTick;
  expect(__LINE__);

  // The statuses return without new events, so the fallbacks decide again: the burns go to nobody
  // and the shock to player 2. The stun is real now, but its owner entry is gone, so it counts for
  // nobody at index 9.
  twoBurns.BurnTicksLeft = {1, 1, 0, 0};
  shocked.Health = 10;
  chilled.StunEndTick = 100;
  Tick(recorder);
  nobody[1] += kTick;
  nobody[9] += kTick;
  two[1] += kTick;
  two[2] += kTick;
  two[3] += kTick;
  expect(__LINE__);

  // A new room forgets who applied what.
  Tick(recorder, {Event({.Type = SimEventType::StatusApplied,
                         .Subject = shocked.Id,
                         .Status = StatusKind::Shocked,
                         .Owner = 1})});
  nobody[1] += kTick;
  nobody[9] += kTick;
  one[3] += kTick;
  two[1] += kTick;
  two[2] += kTick;
  expect(__LINE__);
  // The enemies stay in the world, so their time goes on and only the owners are lost. Chill falls
  // from player 2 to nobody, and shock from player 1 back to ShockOwnerId, player 2.
  Run().Room = 2;
  Tick(recorder);
  nobody[1] += kTick;
  nobody[2] += kTick;
  nobody[9] += kTick;
  two[1] += kTick;
  two[3] += kTick;
  expect(__LINE__);
}

TEST_F(RunReportRecorderTest, CountsDamageTakenAndOnlyRevivesWithAReviver) {
  RunReportRecorder recorder = Recorder();
  // Negative amounts are left out: 5.5 and -3 give 5.5, not 2.5. A revive is credited to Other,
  // the reviver, and Other = 0 adds neither a revive nor an Unattributed entry.
  Tick(recorder, {
                     Event({.Type = SimEventType::PlayerHit,
                            .Subject = 1,
                            .Amount = sim::SimScalar::Decimal("5.5")}),
                     Event({.Type = SimEventType::PlayerHit, .Subject = 1, .Amount = -3}),
                     Event({.Type = SimEventType::PlayerRevived, .Subject = 1, .Other = 0}),
                     Event({.Type = SimEventType::PlayerRevived, .Subject = 1, .Other = 2}),
                 });
  const RunReport report = recorder.Report();
  ASSERT_EQ(report.Players.size(), 2u);
  EXPECT_EQ(report.Players[0].DamageTaken, 5.5f);
  EXPECT_EQ(report.Players[0].Revives, 0);
  EXPECT_EQ(report.Players[1].DamageTaken, 0.0f);
  EXPECT_EQ(report.Players[1].Revives, 1);
}

TEST_F(RunReportRecorderTest, DamageSourcesComeFromTheTallyWithTheAbilitysElement) {
  RunReportRecorder recorder = Recorder();
  // The first hit is split: 30 of its 100 go to the reaction and 70 to the ability, both under
  // element 1, which comes from IceLance. The hit of 8 has no ReactionAmount and goes whole into
  // section 1. The hit of 9 has no Owner and falls to id 0.
  Tick(recorder,
       {
           Event({.Type = SimEventType::EnemyHit,
                  .Subject = 50,
                  .Amount = 100,
                  .Reaction = sim::ReactedState::Steam,
                  .Ability = sim::AbilityId::IceLance,
                  .Group = sim::DamageGroup::Reaction,
                  .Owner = 2,
                  .ReactionAmount = 30}),
           Event({.Type = SimEventType::EnemyHit,
                  .Subject = 50,
                  .Amount = 6,
                  .Element = sim::Element::Fire,
                  .Group = sim::DamageGroup::Status,
                  .Owner = 2}),
           Event({.Type = SimEventType::EnemyHit,
                  .Subject = 50,
                  .Amount = 8,
                  .Reaction = sim::ReactedState::Velmora,
                  .Group = sim::DamageGroup::Reaction,
                  .Owner = 2}),
           Event({.Type = SimEventType::EnemyHit, .Subject = 50, .Other = 77, .Amount = 9}),
           Event({.Type = SimEventType::EnemyDied, .Subject = 50, .Other = 2}),
       });
  const RunReport report = recorder.Report();
  ASSERT_EQ(report.Players.size(), 3u);
  EXPECT_EQ(report.Players[0].PlayerId, 0);
  EXPECT_EQ(report.Players[0].Sources,
            (std::vector<RunReportSource>{{.Section = 0, .Element = 3, .Amount = 9}}));
  const net::RunReportPlayer& two = report.Players[2];
  EXPECT_EQ(two.Damage, 114.0f);
  EXPECT_EQ(two.Kills, 1);
  // The entries follow the order of the events, not that of section or amount.
  EXPECT_EQ(two.Sources,
            (std::vector<RunReportSource>{
                {.Section = 0, .Ability = 4, .Element = 1, .Reaction = 0, .Amount = 70},
                {.Section = 1, .Ability = 4, .Element = 1, .Reaction = 2, .Amount = 30},
                {.Section = 2, .Ability = 0, .Element = 0, .Reaction = 0, .Amount = 6},
                {.Section = 1, .Ability = 0, .Element = 3, .Reaction = 4, .Amount = 8},
            }));
}

TEST_F(RunReportRecorderTest, BuildsAreTakenAgainWhenSomethingMayHaveChangedThem) {
  RunReportRecorder recorder = Recorder();
  sim::RunPlayer& member = *Run().Players[0];
  member.Level = 4;
  Tick(recorder);
  EXPECT_EQ(recorder.Report().Players[0].Level, 1);
  Tick(recorder, {Event({.Type = SimEventType::LevelUp, .Subject = 1})});
  EXPECT_EQ(recorder.Report().Players[0].Level, 4);

  // An ultimate needs no event of its own.
  member.Learned.push_back(900);
  // A changed Ultimate is noticed on the next tick, and the whole build is then taken again, which
  // brings in node 900 as well.
  member.Ultimate = sim::AbilityId::Whiteout;
  Tick(recorder);
  EXPECT_EQ(recorder.Report().Players[0].Build.Ultimate,
            static_cast<std::int32_t>(sim::AbilityId::Whiteout));
  EXPECT_EQ(recorder.Report().Players[0].Build.LearnedNodes.back(), 900);

  // A player who left keeps the slots the run holds for it.
  ASSERT_TRUE(World().RemovePlayer(1));
  // With the avatar gone there are no live slots to read, so the build uses these. PlayerLeft
  // makes the recorder take it again; Fireball is 1, IceLance 4 and None 0.
  member.HeldSlots = {sim::AbilityId::Fireball, sim::AbilityId::IceLance, sim::AbilityId::None,
                      sim::AbilityId::None};
  Tick(recorder, {Event({.Type = SimEventType::PlayerLeft, .Subject = 1})});
  EXPECT_EQ(recorder.Report().Players[0].Build.Abilities, (std::vector<std::int32_t>{1, 4, 0, 0}));
}

TEST_F(RunReportRecorderTest, AnAbandonedRunFreezesWithoutItsLastTicksStatusTime) {
  RunReportRecorder recorder = Recorder();
  Enemy().BurnTicksLeft = {5, 0, 0, 0};
  Tick(recorder);  // 1
  // All of this is set before the batch with RunEnded, because the report freezes during that
  // Read. Level 3 comes without a LevelUp event, so closing takes the builds once more.
  Run().Over = true;
  Run().EndTick = 2;
  Run().Players[1]->Level = 3;
  // The hit follows RunEnded in the batch and is not counted, so damage stays 0. Burn time was
  // counted on tick 1 alone, which gives one kTick instead of two.
  Tick(recorder,
       {Event({.Type = SimEventType::RunEnded}),
        Event({.Type = SimEventType::EnemyHit, .Subject = 50, .Amount = 4, .Owner = 1})});  // 2

  ASSERT_TRUE(recorder.Closed());
  const RunReport report = recorder.Report();
  EXPECT_EQ(report.Outcome, "Abandoned");
  EXPECT_THAT(
      report.EndedUtc,
      testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{7}Z"));
  // It is now, in UTC.
  std::tm ended{};
  // Parsing stops after the seconds and leaves the fraction unread. timegm takes the fields as
  // UTC, where mktime would shift them by the local time zone.
  std::istringstream(report.EndedUtc) >> std::get_time(&ended, "%Y-%m-%dT%H:%M:%S");
  EXPECT_LE(std::abs(std::difftime(timegm(&ended), std::time(nullptr))), 60.0);
  EXPECT_EQ(report.EndTick, 2);
  EXPECT_EQ(report.Players[0].StatusSeconds, Seconds({{StatusKind::Burn, kTick}}));
  EXPECT_EQ(report.Players[0].Damage, 0.0f);
  EXPECT_EQ(report.Players[1].Level, 3);
  ASSERT_EQ(report.Checkpoints.size(), 1u);
  EXPECT_EQ(report.Checkpoints[0].Tick, 2);
  EXPECT_FALSE(report.Checkpoints[0].Cleared);
  EXPECT_EQ(report.Checkpoints[0].Players, report.Players);

  // Frozen: later ticks change nothing, and every copy is the same.
  Run().Room = 2;
  // Without the freeze this batch would move the report on to room 2 and add 4 damage.
  Tick(recorder, {Event({.Type = SimEventType::EnemyHit, .Subject = 50, .Amount = 4, .Owner = 1})});
  EXPECT_EQ(recorder.Report(), report);
}

TEST_F(RunReportRecorderTest, ADefeatCountsItsLastTicksStatusTime) {
  RunReportRecorder recorder = Recorder();
  Enemy().BurnTicksLeft = {5, 0, 0, 0};
  // With each player at zero health the end counts as a defeat; the abandoned run left them alive.
  // The one tick read here is also the last, and its burn time is kept.
  for (const auto& player : World().Players) player->Health = sim::SimScalar::Zero;
  Run().Over = true;
  Run().EndTick = 1;
  Tick(recorder, {Event({.Type = SimEventType::RunEnded})});
  const RunReport report = recorder.Report();
  EXPECT_EQ(report.Outcome, "Defeat");
  EXPECT_EQ(report.Players[0].StatusSeconds, Seconds({{StatusKind::Burn, kTick}}));
}

}  // namespace
