/*
 * Stages small groups of standing enemies and checks the point, hit count and special flag that
 * the area search picks for each. Each case gets a fresh world in which the bot is the first
 * player added and the target the first enemy; the test fetches both by index, so that order must
 * hold. Between them the cases cover the search's preferences: touching an elite target, then more
 * hits, then closeness to the target's own point, with points that endanger a protected barrel
 * ruled out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/memory/BotAimMemory.h"
#include "sim/combat/CastingSystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/StatSheet.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;

namespace Policy = BotCombatPolicy;

struct Staged {
  EnemyKind Kind;
  Vec2 Position;
};

struct AimCase {
  const char* Name;
  EnemyKind TargetKind;
  std::vector<Staged> Others;
  bool BarrelByAlly;  // a barrel at (10, 1) with an ally beside it
  Vec2 Best;
  // Zero when the pick is only a fallback, as when the target's own point risks a barrel and no
  // other point is free of that risk.
  int Hits;
  bool Special;
};

// The bot stands at the origin with a Thunderclap (a circle of 4 at the aim)
// in slot 1; the target stands at (10, 0); every enemy stands still.
TEST(BotAreaAim, BestAreaPointOverAStagedGroup) {
  const SimScalar half = SimScalar::Decimal("0.5");
  // In the first case (10, 2.5) and (10, 3.25) both cover all three enemies, and the first wins
  // because it lies 2.5 from the target, not 3.25. In the second the enemies stand 8 apart, twice
  // the circle's 4, which is still close enough for a midpoint; 8.25 is not.
  const std::vector<AimCase> cases = {
      {"the midpoint nearest the target covers all three",
       EnemyKind::Dummy,
       {{EnemyKind::Dummy, At(10, 5)},
        {EnemyKind::Dummy, Vec2(SimScalar(10), SimScalar(13) * half)}},
       false,
       Vec2(SimScalar(10), SimScalar(5) * half),
       3,
       false},
      {"two enemies exactly twice the reach apart give their midpoint",
       EnemyKind::Dummy,
       {{EnemyKind::Dummy, At(10, 8)}},
       false,
       At(10, 4),
       2,
       false},
      {"a little farther apart they give no midpoint",
       EnemyKind::Dummy,
       {{EnemyKind::Dummy, Vec2(SimScalar(10), SimScalar::Decimal("8.25"))}},
       false,
       At(10, 0),
       1,
       false},
      {"against trash the crowd far from the target wins",
       EnemyKind::Dummy,
       {{EnemyKind::Dummy, At(10, 9)},
        {EnemyKind::Dummy, At(10, 10)},
        {EnemyKind::Dummy, Vec2(SimScalar(11), SimScalar(19) * half)}},
       false,
       At(10, 9),
       3,
       false},
      {"against an elite the point that touches it wins over three trash",
       EnemyKind::Bruiser,
       {{EnemyKind::Dummy, At(10, 9)},
        {EnemyKind::Dummy, At(10, 10)},
        {EnemyKind::Dummy, Vec2(SimScalar(11), SimScalar(19) * half)}},
       false,
       At(10, 0),
       1,
       true},
      {"when every point risks a protected barrel the target's point stays with no hits",
       EnemyKind::Dummy,
       {{EnemyKind::Dummy, At(10, 2)}},
       true,
       At(10, 0),
       0,
       false},
  };
  for (const AimCase& c : cases) {
    SCOPED_TRACE(c.Name);
    sim_testing::WorldBuilder builder;
    builder.Player(At(0, 0), AbilityId::Bolt, AbilityId::Thunderclap)
        .Enemy(c.TargetKind, At(10, 0));
    for (const Staged& s : c.Others) builder.Enemy(s.Kind, s.Position);
    if (c.BarrelByAlly) builder.Player(At(12, 1));
    auto simulation = builder.Build();
    SimWorld& world = simulation->World();
    if (c.BarrelByAlly) world.BarrelSpots = {BarrelSpot{.Position = At(10, 1), .Health = 40}};
    const PlayerState& bot = *world.Players[0];
    const EnemyState& target = *world.Enemies[0];
    // This memory has observed no tick, so no enemy has a tracked movement and the expected points
    // are plain positions and midpoints.
    BotAimMemory memory;
    const Policy::AreaPick pick =
        Policy::BestAreaPoint(world, bot, *StatSheet::Neutral(),
                              AbilityCatalog::Get(AbilityId::Thunderclap), 1, target, memory);
    EXPECT_EQ(pick.Point, c.Best);
    EXPECT_EQ(pick.Hits, c.Hits);
    EXPECT_EQ(pick.Special, c.Special);
  }
}

}  // namespace
