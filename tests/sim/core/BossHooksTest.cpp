#include "sim/core/BossHooks.h"

#include <gtest/gtest.h>

#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

TEST(BossHooks, KindsWithoutAFightGetThePlainAnswers) {
  for (const EnemyKind kind : {EnemyKind::Runner, EnemyKind::Dummy, static_cast<EnemyKind>(4),
                               static_cast<EnemyKind>(-1), static_cast<EnemyKind>(99)}) {
    SCOPED_TRACE(ToString(kind));
    const BossHooks& h = BossHooks::For(kind);
    EXPECT_FALSE(h.Begin || h.End || h.Machine || h.Damaged || h.Nullified || h.Shelves ||
                 h.ShotFlew);
  }
  EXPECT_EQ(BossHooks::Cover(CoverKind::Capsule), nullptr);
  EXPECT_EQ(BossHooks::Cover(static_cast<CoverKind>(99)), nullptr);
}

TEST(BossHooks, BeginningAFightForAKindWithoutOneFails) {
  SimWorld world(nullptr, 1);
  EXPECT_THAT([&] { BossHooks::BeginFight(world, EnemyKind::Runner, 1, Vec2::Zero, 1); },
              ThrowsSim<InvalidOperationException>("Runner has no boss fight"));
  EXPECT_THAT([] { BossHooks::Register(static_cast<EnemyKind>(17), BossHooks{}); },
              ThrowsSim<ArgumentOutOfRangeException>("not an enemy kind", "kind"));
}

}  // namespace
}  // namespace sim
