// A whole run played by the headless seat driver, its report checked against
// counts made here from the events alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "net/recording/RunReportJson.h"
#include "tests/net/recording/BotRun.h"
#include "tests/net/recording/ReportPrinters.h"

namespace {

using sim::SimEventType;

struct Counts {
  std::map<int, std::int64_t> DamageRaw;  // exact sums of the EnemyHit amounts
  std::map<int, int> Kills;
  std::map<int, double> DamageTaken;
  std::map<int, int> Revives;
  std::vector<std::pair<int, int>> Rooms;  // (floor, room) entered, in order
};

// Up to the first RunEnded, which ends what the run reports.
Counts Count(const net_testing::BotRun& run) {
  Counts counts;
  for (std::size_t i = 0; i < run.Events.size(); ++i) {
    const sim::SimEvent& e = run.Events[i];
    if (e.Type == SimEventType::RunEnded) break;
    switch (e.Type) {
      case SimEventType::EnemyHit: {
        const int player = e.Owner != 0 ? e.Owner : run.SourceOwners[i];
        counts.DamageRaw[player] += e.Amount.Raw;
        break;
      }
      case SimEventType::EnemyDied:
        if (e.Other != 0) ++counts.Kills[e.Other];
        break;
      case SimEventType::PlayerHit:
        if (e.Amount.Raw > 0)
          counts.DamageTaken[e.Subject] += static_cast<double>(e.Amount.Raw) / 4294967296.0;
        break;
      case SimEventType::PlayerRevived:
        if (e.Other >= 1) ++counts.Revives[e.Other];
        break;
      case SimEventType::RoomStarted:
        counts.Rooms.emplace_back(e.Other, e.Subject);
        break;
      default:
        break;
    }
  }
  return counts;
}

// Float sums of thousands of hits drift from the exact sum by rounding only.
void ExpectNearSum(float tallied, double exact) {
  EXPECT_NEAR(tallied, exact, 1e-5 * exact + 1e-3);
}

struct BotRunCase {
  std::int32_t Seed;
  int Seats;
  bool Ended;  // else the report is the one at the tick limit
  const char* Outcome;
};

class RunReportBotRun : public ::testing::TestWithParam<BotRunCase> {};

// A lone bot that falls ends its run; a party of four at the limit has been
// revived by one another, which the report credits to the rescuers.
INSTANTIATE_TEST_SUITE_P(Runs, RunReportBotRun,
                         ::testing::Values(BotRunCase{7884, 1, true, "Defeat"},
                                           BotRunCase{1, 4, false, "In progress"}),
                         [](const ::testing::TestParamInfo<BotRunCase>& run) {
                           return "Seed" + std::to_string(run.param.Seed) + "Seats" +
                                  std::to_string(run.param.Seats);
                         });

TEST_P(RunReportBotRun, TheReportAgreesWithTheEventsOfTheRun) {
  const BotRunCase& c = GetParam();
  const net_testing::BotRun run = net_testing::PlayBotRun(c.Seed, c.Seats, 20000);
  ASSERT_EQ(run.Ended, c.Ended);
  const net::RunReport& report = run.Report;
  const Counts counts = Count(run);

  EXPECT_EQ(report.Outcome, c.Outcome);
  EXPECT_TRUE(report.Complete);
  EXPECT_EQ(report.PartySize, c.Seats);
  ASSERT_FALSE(counts.DamageRaw.empty());
  if (c.Seats > 1) {
    EXPECT_FALSE(counts.Revives.empty());
  }

  std::map<int, const net::RunReportPlayer*> players;
  for (const net::RunReportPlayer& player : report.Players) players[player.PlayerId] = &player;
  for (const auto& [id, raw] : counts.DamageRaw) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(players.count(id));
    ExpectNearSum(players[id]->Damage, static_cast<double>(raw) / 4294967296.0);
    double sources = 0;
    for (const net::RunReportSource& source : players[id]->Sources) sources += source.Amount;
    ExpectNearSum(players[id]->Damage, sources);
  }
  for (const auto& [id, player] : players) {
    SCOPED_TRACE(id);
    EXPECT_EQ(counts.DamageRaw.count(id) != 0, player->Damage > 0);
    EXPECT_EQ(player->Kills, counts.Kills.count(id) ? counts.Kills.at(id) : 0);
    EXPECT_EQ(player->Revives, counts.Revives.count(id) ? counts.Revives.at(id) : 0);
    ExpectNearSum(player->DamageTaken,
                  counts.DamageTaken.count(id) ? counts.DamageTaken.at(id) : 0);
  }
  int kills = 0;
  for (const auto& [id, count] : counts.Kills) kills += count;
  EXPECT_GT(kills, 0);

  // One checkpoint per room left, in the order entered; a run that ended
  // also checkpoints the room it ended in, at its end, while a run still
  // going has none yet for the room it is in.
  std::vector<std::pair<int, int>> checkpoints;
  for (const net::RunReportCheckpoint& checkpoint : report.Checkpoints)
    checkpoints.emplace_back(checkpoint.Floor, checkpoint.Room);
  std::vector<std::pair<int, int>> left = counts.Rooms;
  if (!c.Ended) left.pop_back();
  EXPECT_EQ(checkpoints, left);
  ASSERT_GE(report.Checkpoints.size(), 2u);
  if (c.Ended) {
    EXPECT_EQ(report.Checkpoints.back().Tick, report.EndTick);
    EXPECT_EQ(report.Checkpoints.back().Players, report.Players);
  }

  EXPECT_EQ(net::RunReportJson::Read(net::RunReportJson::Write(report)), report);
}

}  // namespace
