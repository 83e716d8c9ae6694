/*
 * Pins the length in ticks of the four boss opening stages and which enemy kinds go through that
 * opening.
 */
#include "sim/core/tuning/BossSequence.h"

#include <gtest/gtest.h>

#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

TEST(BossSequence, OpeningStagesLastTheirDefaults) {
  EXPECT_EQ(BossSequence::OpeningTicks(AiStage::RiftOpening), 45);
  EXPECT_EQ(BossSequence::OpeningTicks(AiStage::Emerging), 36);
  EXPECT_EQ(BossSequence::OpeningTicks(AiStage::RiftClosing), 30);
  // At thirty ticks a second this is 2.5 seconds, the value BossIntroSeconds has in the staging
  // test.
  EXPECT_EQ(BossSequence::OpeningTicks(AiStage::Intro), 75);
}

TEST(BossSequence, AnyOtherStageFails) {
  // A stage outside the opening throws instead of returning 0, which could pass for a stage that
  // ends at once.
  EXPECT_THAT([] { BossSequence::OpeningTicks(AiStage::Sunk); },
              ThrowsSim<ArgumentOutOfRangeException>("not a stage of the boss opening", "stage"));
}

TEST(BossSequence, AppliesToTheWardenAndTheElementBosses) {
  EXPECT_TRUE(BossSequence::Applies(EnemyKind::Warden));
  EXPECT_TRUE(BossSequence::Applies(EnemyKind::LibraryBoss));
  EXPECT_FALSE(BossSequence::Applies(EnemyKind::Tome));
}

}  // namespace
}  // namespace sim
