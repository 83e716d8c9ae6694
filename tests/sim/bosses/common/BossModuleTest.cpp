/*
 * Checks that each of the three element bosses has a module with its whole set of callbacks filled
 * in, and that other kinds fail loudly instead of yielding an empty module. Registration runs
 * before the lookups.
 */
#include "sim/bosses/common/BossModule.h"

#include <gtest/gtest.h>

#include "sim/bosses/BossFights.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

TEST(BossModule, EveryElementBossAnswersTheWholeContract) {
  RegisterBossFights();
  for (const EnemyKind kind :
       {EnemyKind::ForgeBoss, EnemyKind::CatacombBoss, EnemyKind::LibraryBoss}) {
    SCOPED_TRACE(ToString(kind));
    const BossModule& m = BossModule::For(kind);
    EXPECT_TRUE(m.Condition && m.TurnsFirst && m.PickTarget && m.Start && m.Run && m.Resolve &&
                m.BeginUltimate);
  }
}

TEST(BossModule, AKindWithoutAnElementFightFails) {
  RegisterBossFights();
  EXPECT_THAT([] { BossModule::For(EnemyKind::Warden); },
              ThrowsSim<InvalidOperationException>("Warden has no attack module"));
  // A value with no enumerator appears in the message as its number.
  EXPECT_THAT([] { BossModule::For(static_cast<EnemyKind>(99)); },
              ThrowsSim<InvalidOperationException>("99 has no attack module"));
}

}  // namespace
}  // namespace sim
