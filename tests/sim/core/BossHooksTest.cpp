/*
 * Checks the table of boss hooks by enemy kind: the empty answers for kinds without a fight, the
 * calls that must throw, and the order in which shot notices reach registered hooks. The table
 * outlives a single world and is shared by the tests, so the one that registers hooks puts the old
 * entries back. Its hook functions report through the shared string stamped.
 */
#include "sim/core/BossHooks.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HostileState.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

TEST(BossHooks, KindsWithoutAFightGetThePlainAnswers) {
  // Values outside the table must give an empty entry too, because For returns a reference and has
  // no null to offer.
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

// Each hook stamps its letter on the shots it is handed; boss hooks already
// registered pick out their own shots and leave these alone.
std::string stamped;
void FlewA(SimWorld&, HostileState&, SimScalar) { stamped += "a"; }
void FlewB(SimWorld&, HostileState&, SimScalar) { stamped += "b"; }
void FlewC(SimWorld&, HostileState&, SimScalar) { stamped += "c"; }
void EndedA(SimWorld&, HostileState&) { stamped += "A"; }
void EndedB(SimWorld&, HostileState&) { stamped += "B"; }

TEST(BossHooks, ShotHooksRunInKindOrderAndFollowEachRegistration) {
  // Copies, not references, since the entries they come from are overwritten below.
  const BossHooks savedRunner = BossHooks::For(EnemyKind::Runner);
  const BossHooks savedDummy = BossHooks::For(EnemyKind::Dummy);
  SimWorld world(nullptr, 1);
  HostileState shot{};
  const auto notify = [&] {
    stamped.clear();
    BossHooks::NotifyShotFlew(world, shot, SimScalar::Zero);
    BossHooks::NotifyShotEnded(world, shot);
    return stamped;
  };

  // Registered out of kind order; only Runner ends shots.
  BossHooks::Register(EnemyKind::Dummy, BossHooks{.ShotFlew = FlewB});
  BossHooks::Register(EnemyKind::Runner, BossHooks{.ShotFlew = FlewA, .ShotEnded = EndedA});
  EXPECT_EQ(notify(), "abA");
  // Registering replaces the whole entry: Runner's ended hook goes along with FlewA, so the next
  // result is "cB" without an "A".
  BossHooks::Register(EnemyKind::Runner, BossHooks{.ShotFlew = FlewC});
  BossHooks::Register(EnemyKind::Dummy, BossHooks{.ShotEnded = EndedB});
  EXPECT_EQ(notify(), "cB");
  BossHooks::Register(EnemyKind::Runner, BossHooks{});
  BossHooks::Register(EnemyKind::Dummy, BossHooks{});
  EXPECT_EQ(notify(), "");

  // The checks above use EXPECT, which does not leave the test on failure, so this restore still
  // runs.
  BossHooks::Register(EnemyKind::Runner, savedRunner);
  BossHooks::Register(EnemyKind::Dummy, savedDummy);
}

}  // namespace
}  // namespace sim
