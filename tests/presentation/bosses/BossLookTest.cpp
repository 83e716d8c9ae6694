// Per-boss look values, the untouchable curves, and when a boss shows as
// untouchable.
#include <gtest/gtest.h>

#include "presentation/bosses/forge/ForgeLook.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/kit/ElementPalette.h"
#include "tests/sim/bosses/warden/WardenArena.h"

namespace {

namespace B = presentation::BossLook;
using sim::AiStage;
using sim::EnemyKind;
using sim::StateId;

TEST(BossLookTable, HeightsScalesHuesAndShells) {
  struct Case {
    EnemyKind Kind;
    // Shell and head heights differ for the Warden alone, 6.0 against 1.6. The Runner row stands
    // for a kind with neither a shell nor its own look.
    float Head, Shell, Scale;
    bool HasShell, OwnLook;
  };
  for (const Case c : {Case{EnemyKind::Warden, 1.6f, 6.0f, 1.0f, true, true},
                       {EnemyKind::ForgeBoss, 5.4f, 5.4f, 3.375f, true, true},
                       {EnemyKind::CatacombBoss, 5.3f, 5.3f, 3.0f, true, true},
                       {EnemyKind::LibraryBoss, 4.2f, 4.2f, 1.0f, true, false},
                       {EnemyKind::Runner, 1.6f, 1.6f, 1.0f, false, false}}) {
    EXPECT_FLOAT_EQ(B::HeadHeight(c.Kind), c.Head);
    EXPECT_FLOAT_EQ(B::ShellHeight(c.Kind), c.Shell);
    EXPECT_FLOAT_EQ(B::Scale(c.Kind), c.Scale);
    EXPECT_EQ(B::HasShell(c.Kind), c.HasShell);
    EXPECT_EQ(B::HasOwnLook(c.Kind), c.OwnLook);
  }
  EXPECT_EQ(B::Name(EnemyKind::LibraryBoss), "The Tome Hound");
  EXPECT_EQ(B::Name(EnemyKind::Warden), "The Rift Warden");
  EXPECT_EQ(B::Hue(EnemyKind::ForgeBoss), presentation::ElementPalette::For(sim::Element::Fire));
  EXPECT_EQ(B::Hue(EnemyKind::LibraryBoss), presentation::ElementPalette::For(sim::Element::Storm));
  EXPECT_EQ(B::Hue(EnemyKind::Warden), platform::Color(0.95f, 0.5f, 0.14f, 1.0f));
  EXPECT_EQ(B::SeatRed, platform::Color(0.95f, 0.18f, 0.14f, 1.0f));

  // The pulse starts at its middle value and peaks 0.3 higher after 0.2 s, so a full period takes
  // 0.8 s.
  EXPECT_FLOAT_EQ(B::UntouchablePulse(0.0f), 0.85f);
  EXPECT_NEAR(B::UntouchablePulse(0.2f), 1.15f, 1e-5f);  // a quarter period
  EXPECT_FLOAT_EQ(B::UntouchableSweep(0.0f), -0.25f);
  EXPECT_NEAR(B::UntouchableSweep(1.4f), -0.25f, 1e-5f);
  // The sweep climbs from -0.25 and is back there after 1.4 s. Halfway it stands at 0.5, which
  // fits a straight climb of 1.5 per period: -0.25 + 1.5 x 0.5.
  EXPECT_NEAR(B::UntouchableSweep(0.7f), 0.5f, 1e-5f);
}

// The scale is reachable both through the shared table and through each boss's own look. These
// exact comparisons make a change to one of them alone fail.
TEST(BossLookTable, ScalesAreTheForgeAndLichLooksOwn) {
  EXPECT_EQ(B::Scale(sim::EnemyKind::ForgeBoss), presentation::ForgeLook::Scale);
  EXPECT_EQ(B::Scale(sim::EnemyKind::CatacombBoss), presentation::LichLook::Scale);
  EXPECT_EQ(presentation::ForgeLook::Scale, 3.375f);
  EXPECT_EQ(presentation::LichLook::Scale, 3.0f);
}

TEST(BossLookUntouchable, NeverWhileTheOpeningHoldsThePlayersNorWhenDead) {
  sim_testing::WardenArena arena({sim_testing::At(6, 0)});
  sim::SimWorld& world = arena.World();
  const int id = arena.Body().Id;
  arena.State().Ai = sim::AiState{StateId(AiStage::Intro), 130, 205};
  // Asserting the simulation's own answer first shows that the boss really counts as untouchable
  // at this tick. The false that follows then comes from the look's extra rule about held players.
  ASSERT_TRUE(arena.State().Untouchable(204));
  EXPECT_FALSE(B::Untouchable(world, id, 204));  // held, so the shell is not shown
  arena.State().Ai = sim::AiState{StateId(AiStage::Sunk), 130, 205};
  // The world is moved to the tick being asked about, which lies inside the stage's span of 130 to
  // 205.
  world.Tick = 150;
  ASSERT_TRUE(arena.State().Untouchable(150));
  EXPECT_TRUE(B::Untouchable(world, id, 150));  // sunk and not holding anyone
  arena.State().Ai = sim::AiState{StateId(AiStage::Dead), 130, 205};
  EXPECT_FALSE(B::Untouchable(world, id, 150));
  EXPECT_FALSE(B::Untouchable(world, id + 1000, 150));
}

}  // namespace
