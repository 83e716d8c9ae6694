/*
 * Checks that remembered path answers equal those the navigation would give if asked directly. Two
 * navigations are refreshed from the same world: one answers through the memo, the other is asked
 * each time as the reference. The memo is handed the navigation's revision number with each
 * question, so a refresh has to come before the asking. One test covers fights played by four
 * bots, the other a single obstacle placed by hand.
 */
#include "sim/bots/party/BotPathMemo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/party/BotParty.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/RunState.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/tuning/TuningCore.h"
#include "tests/support/WorldBuilder.h"
#include "tools/common/SeatDriver.h"

namespace {

using sim::BotPathMemo;
using sim::EnemyNavigation;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;

// The memo is not told this radius, so both sides of a comparison must use the same one.
constexpr SimScalar R = sim::Tuning::PlayerRadius;

// Counting stops at `enough`, so the result depends on it: with seven headings open, 6 gives 6 and
// 8 gives 7. An answer kept for one limit can't serve the other.
int OpenHeadings(EnemyNavigation& navigation, Vec2 point, int enough) {
  int open = 0;
  for (const Vec2 d : sim::BotParty::SpacingDirections()) {
    if (open == enough) break;
    if (navigation.ClearStep(point, d * 2, R)) ++open;
  }
  return open;
}

void Refresh(EnemyNavigation& navigation, const sim::SimWorld& world) {
  navigation.Refresh(world.Room(), world.Enemies,
                     sim::RoomSolids::Live(world, sim::RoomSolids::Empty));
}

// The same pair asked as each kind, and a reposition at two ranges: an
// answer kept for one must never stand for another.
struct Asked {
  int Questions = 0;
  // Raised only inside the lambdas the memo calls when it has no answer, so Questions minus Fresh
  // is the number of kept answers.
  int Fresh = 0;
};

// Puts six questions for one pair: two Toward, two Reposition, two open counts. A failed ASSERT
// leaves only this function, so the caller has to look for the failure itself.
void AskAll(BotPathMemo& memo, EnemyNavigation& memoized, EnemyNavigation& plain, Vec2 from,
            Vec2 to, Asked& asked) {
  // Nothing in here refreshes the navigation, so one reading serves all six questions.
  const std::int32_t revision = memoized.RevisionNumber();
  using Kind = BotPathMemo::Kind;
  for (const bool blocked : {false, true}) {
    const Kind kind = blocked ? Kind::TowardBlocked : Kind::Toward;
    // Toward has no range, so zero fills that part of the question.
    const Vec2 kept = memo.Answer(revision, kind, from, to, SimScalar::Zero, [&] {
      ++asked.Fresh;
      return memoized.Toward(from, to, R, blocked);
    });
    ASSERT_EQ(kept, plain.Toward(from, to, R, blocked)) << "toward, lane blocked " << blocked;
    ++asked.Questions;
  }
  for (const SimScalar range : {SimScalar(4), SimScalar(13) / 2}) {
    const Vec2 kept = memo.Answer(revision, Kind::Reposition, from, to, range, [&] {
      ++asked.Fresh;
      return memoized.Reposition(from, to, R, range);
    });
    ASSERT_EQ(kept, plain.Reposition(from, to, R, range)) << "reposition at " << range.Raw;
    ++asked.Questions;
  }
  for (const int enough : {6, 8}) {
    // `to` plays no part here, so a second enemy asked about for the same player repeats both
    // counts.
    const int kept = memo.Open(revision, from, enough, [&] {
      ++asked.Fresh;
      return OpenHeadings(memoized, from, enough);
    });
    ASSERT_EQ(kept, OpenHeadings(plain, from, enough)) << "open headings up to " << enough;
    ++asked.Questions;
  }
}

// Over the fights four bots play, every answer the memo gives, kept or
// asked, is the answer of a navigation refreshed alike that keeps none,
// whatever the memo's own navigation was asked before.
TEST(BotPathMemo, AnswersAsAFreshNavigationOverPlayedFights) {
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                          sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
  Asked asked;
  int revisions = 0;
  for (const int seed : {1, 2}) {
    SCOPED_TRACE(seed);
    sim::Simulation simulation(nullptr, seed);
    simulation.StartRun(seed, classes);
    headless::SeatDriver driver(4);
    EnemyNavigation memoized{true, false};
    EnemyNavigation plain{true, false};
    BotPathMemo memo;
    // No revision has been seen yet, so the first refresh of each seed counts as a change.
    std::int32_t lastRevision = -1;
    for (int tick = 0; tick < 9000 && !simulation.World().Run->Over; ++tick) {
      const sim::SimWorld& world = simulation.World();
      // Decided before the checks and stepped after them, so the questions are put to the same
      // world the driver saw. The step runs outside fights too, or the run would never reach its
      // next one.
      const std::vector<sim::PlayerCommand> commands = driver.Commands(world);
      if (world.Run->Phase == sim::RoomPhase::Fighting) {
        Refresh(memoized, world);
        Refresh(plain, world);
        if (memoized.RevisionNumber() != lastRevision) ++revisions;
        lastRevision = memoized.RevisionNumber();
        for (const auto& player : world.Players) {
          if (!player->Alive()) continue;
          // The first few in list order, so the same pairs come back tick after tick.
          int pairs = 0;
          for (const auto& enemy : world.Enemies) {
            // Skipped enemies do not use up the three pairs a player gets.
            if (!enemy->Targetable() || sim::EnemyKinds::IsObstacle(enemy->Kind)) continue;
            AskAll(memo, memoized, plain, player->Position, enemy->Position, asked);
            if (HasFatalFailure()) return;
            if (++pairs == 3) break;
          }
        }
      }
      simulation.Step(commands);
    }
  }
  std::printf("path answers %d (%d kept from an earlier ask), %d navigation revisions\n",
              asked.Questions, asked.Questions - asked.Fresh, revisions);
  // These floors keep the comparisons from passing emptily: a memo that kept nothing would match
  // the plain navigation every time.
  EXPECT_GT(asked.Questions, 20000);
  EXPECT_GT(asked.Questions - asked.Fresh, 1000);
  EXPECT_GT(revisions, 20);
}

// An obstacle set down on one of the ring's headings moves the revision:
// the same question then has a new answer, and the memo gives it.
TEST(BotPathMemo, AnObstacleOnTheRingIsANewQuestion) {
  auto simulation =
      sim_testing::WorldBuilder().Player(At(0, 0)).Enemy(sim::EnemyKind::Dummy, At(8, 8)).Build();
  sim::SimWorld& world = simulation->World();
  EnemyNavigation navigation{true, false};
  BotPathMemo memo;
  // Captures by reference, so each call reads the revision as it is then, while point and limit
  // stay the same.
  const auto open = [&] {
    return memo.Open(navigation.RevisionNumber(), At(0, 0), 8,
                     [&] { return OpenHeadings(navigation, At(0, 0), 8); });
  };
  Refresh(navigation, world);
  EXPECT_EQ(open(), 8);
  world.SpawnEnemy(sim::EnemyKind::Anvil, At(2, 0), sim::EnemyModifier::None);
  // Without this refresh the navigation would know nothing of the anvil and the question would
  // still be the old one.
  Refresh(navigation, world);
  EnemyNavigation fresh{true, false};
  Refresh(fresh, world);
  const int around = OpenHeadings(fresh, At(0, 0), 8);
  // The anvil must really close a heading; were the count still 8, the last check would also
  // accept the outdated answer.
  EXPECT_LT(around, 8);
  EXPECT_EQ(open(), around);
}

}  // namespace
