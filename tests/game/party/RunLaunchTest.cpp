/*
 * Checks the launch choices that one scene leaves for the next: seed, class, practice mark, failed
 * joins and arrival messages. Most follow one pattern, where a value is queued, the next taker
 * gets it once, and later takers get their own fallback. The state belongs to the process and not
 * to an object, so the order of calls within a test matters and the fixture resets it around each
 * one.
 */
#include "game/party/RunLaunch.h"

#include <gtest/gtest.h>

#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/Errors.h"

namespace {

namespace RunLaunch = game::RunLaunch;
using sim::ClassId;

// Resetting on both sides keeps out what earlier tests left and leaves nothing for later suites in
// the same process.
class RunLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLaunch::Reset(); }
  void TearDown() override { RunLaunch::Reset(); }
};

TEST_F(RunLaunchTest, SeedsAreTakenOnceAndCanBeQueuedAgain) {
  EXPECT_EQ(RunLaunch::SeedFor(1), 1);
  EXPECT_EQ(RunLaunch::LastSeed(), 1);
  RunLaunch::QueueNew(-42);
  // A queued seed beats the fallback, and a negative one counts as queued.
  EXPECT_EQ(RunLaunch::SeedFor(1), -42);
  // The queue is spent by now, so the fallback 9 comes back and becomes the last seed.
  EXPECT_EQ(RunLaunch::SeedFor(9), 9);
  RunLaunch::QueueNew(77);
  EXPECT_EQ(RunLaunch::SeedFor(1), 77);
  RunLaunch::QueueSame();
  // QueueSame queues the last seed used, 77, so the fallback 1 is passed over.
  EXPECT_EQ(RunLaunch::SeedFor(1), 77);
  EXPECT_GE(RunLaunch::NewSeed(), 0);
}

TEST_F(RunLaunchTest, ClassesFallBackAndAreRemembered) {
  EXPECT_EQ(RunLaunch::LastClass(), ClassId::Pyromancer);
  EXPECT_EQ(RunLaunch::ClassFor(ClassId::Stormcaller), ClassId::Stormcaller);
  EXPECT_EQ(RunLaunch::LastClass(), ClassId::Stormcaller);
  RunLaunch::QueueClass(ClassId::Cryomancer);
  // The argument is read first and is still Stormcaller, so Cryomancer can only come from the
  // queue.
  EXPECT_EQ(RunLaunch::ClassFor(RunLaunch::LastClass()), ClassId::Cryomancer);
  EXPECT_EQ(RunLaunch::ClassFor(ClassId::Pyromancer), ClassId::Pyromancer);
}

TEST_F(RunLaunchTest, StartingARunNeedsAClaim) {
  try {
    RunLaunch::StartRun();
    ADD_FAILURE() << "a run started without a claim";
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "No class has been claimed; the rift should have refused.");
  }
  EXPECT_EQ(RunLaunch::SeedFor(5), 5);  // nothing was queued

  RunLaunch::Claim(ClassId::Cryomancer);
  RunLaunch::StartPractice();
  EXPECT_EQ(RunLaunch::Claimed(), ClassId::Cryomancer);
  EXPECT_EQ(RunLaunch::ClassFor(ClassId::Pyromancer), ClassId::Cryomancer);
  // The fallback is -1, so a result of 0 or more proves that StartPractice queued a seed.
  EXPECT_GE(RunLaunch::SeedFor(-1), 0);
  EXPECT_TRUE(RunLaunch::TakePractice());
  EXPECT_FALSE(RunLaunch::TakePractice());
}

TEST_F(RunLaunchTest, JoinsGiveUpAfterThreeFailures) {
  // True means another attempt is allowed. The third failure in a row returns false and stops
  // joining.
  EXPECT_TRUE(RunLaunch::NoteFailedJoin());
  EXPECT_TRUE(RunLaunch::NoteFailedJoin());
  EXPECT_FALSE(RunLaunch::StoppedJoining());
  EXPECT_FALSE(RunLaunch::NoteFailedJoin());
  EXPECT_TRUE(RunLaunch::StoppedJoining());
  RunLaunch::JoinWentLive();
  EXPECT_EQ(RunLaunch::FailedJoins(), 0);
  RunLaunch::StopJoining();
  // Stopping by hand sets the count straight to the limit of 3.
  EXPECT_EQ(RunLaunch::FailedJoins(), 3);
  EXPECT_EQ(RunLaunch::JoinGaveUpReason(),
            "Couldn't join the party after 3 attempts. Check the code and try again.");
}

TEST_F(RunLaunchTest, ArrivalMarksAreTakenOnceAndResetClearsEverything) {
  RunLaunch::ArriveAtWaystone();
  RunLaunch::SetHomeMessage("The host closed the party");
  EXPECT_TRUE(RunLaunch::TakeWaystoneArrival());
  EXPECT_FALSE(RunLaunch::TakeWaystoneArrival());
  EXPECT_EQ(RunLaunch::TakeHomeMessage(), "The host closed the party");
  EXPECT_EQ(RunLaunch::TakeHomeMessage(), std::nullopt);

  sim::BotConfiguration& choices = RunLaunch::LocalBotChoices();
  EXPECT_EQ(&RunLaunch::LocalBotChoices(), &choices);
  RunLaunch::Claim(ClassId::Stormcaller);
  RunLaunch::QueueNew(3);
  // Takes the queued class, if any, and makes Stormcaller the last class, so the return to
  // Pyromancer below shows a real reset.
  RunLaunch::ClassFor(ClassId::Stormcaller);
  RunLaunch::SetWaitingForHub(true);
  RunLaunch::ArriveAtWaystone();
  RunLaunch::ResetTransportStateOnLoad();
  EXPECT_EQ(RunLaunch::Claimed(), std::nullopt);
  // Seed 3 was queued above, so getting the fallback 8 shows the queue was emptied.
  EXPECT_EQ(RunLaunch::SeedFor(8), 8);
  EXPECT_EQ(RunLaunch::LastClass(), ClassId::Pyromancer);
  EXPECT_FALSE(RunLaunch::WaitingForHub());
  EXPECT_FALSE(RunLaunch::TakeWaystoneArrival());
}

}  // namespace
