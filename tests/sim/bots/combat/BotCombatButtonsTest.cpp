/*
 * Asks the combat policy once for a bot's buttons and checks both the answer and what the decision
 * leaves in the aim memory. The fixture holds one bot and one enemy; the world is never stepped,
 * so a test sets the pacing by dating the last cast back from the current tick.
 */
#include <gtest/gtest.h>

#include <memory>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/memory/BotAimMemory.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;

namespace Policy = BotCombatPolicy;

// A bot in a run with a Thunderclap, its target standing within the close-threat gap.
struct PacedFight {
  std::unique_ptr<Simulation> Sim;
  BotAimMemory Memory;

  explicit PacedFight(EnemyKind kind) {
    Sim = sim_testing::WorldBuilder()
              .Player(At(0, 0), AbilityId::Bolt, AbilityId::Thunderclap)
              .Enemy(kind, At(2, 0))
              .Build();
    sim_testing::SeatMember(Sim->World(), 1);
  }
  SimWorld& World() { return Sim->World(); }
  PlayerState& Bot() { return *World().Players[0]; }
  EnemyState& Target() { return *World().Enemies[0]; }
  // Aim and recasts are locals, so whatever the policy writes to them is dropped; only Memory
  // carries over from one press to the next.
  Buttons Press() {
    Vec2 aim = Target().Position;
    RecastIntents recasts;
    return Policy::ButtonsFor(World(), Bot(), &Target(), Memory, aim, recasts);
  }
};

TEST(BotCombatButtons, CloseThreatOpensOnlySixTicksAfterTheLastCast) {
  for (const int since : {5, 6}) {
    SCOPED_TRACE(since);
    PacedFight fight(EnemyKind::Dummy);
    fight.Memory.OpeningFor(fight.Bot().Id).LastCast = fight.World().Tick - since;
    EXPECT_EQ(fight.Press(), since == 6 ? Buttons::Primary | Buttons::Secondary : Buttons::Primary);
    // The target is recorded on both passes, even at 5 ticks, when Secondary is held back.
    EXPECT_EQ(fight.Memory.OpeningFor(fight.Bot().Id).OfferedTarget, fight.Target().Id);
  }
}

TEST(BotCombatButtons, EliteTargetIsFoughtUnpacedAndCancelsAPlan) {
  PacedFight fight(EnemyKind::Bruiser);
  BotOpeningState& opening = fight.Memory.OpeningFor(fight.Bot().Id);
  // One tick since the last cast is well inside the six-tick wait, so Secondary can only come from
  // the elite rule.
  opening.LastCast = fight.World().Tick - 1;
  opening.ReactionSetup = 2;
  EXPECT_EQ(fight.Press(), Buttons::Primary | Buttons::Secondary);
  EXPECT_EQ(opening.ReactionSetup, -1);
}

TEST(BotCombatButtons, NoTargetOffersNothing) {
  PacedFight fight(EnemyKind::Dummy);
  // A leftover id makes the reset to 0 visible.
  fight.Memory.OpeningFor(fight.Bot().Id).OfferedTarget = 77;
  Vec2 aim = At(4, 4);
  RecastIntents recasts;
  EXPECT_EQ(Policy::ButtonsFor(fight.World(), fight.Bot(), nullptr, fight.Memory, aim, recasts),
            Buttons::None);
  EXPECT_EQ(fight.Memory.OpeningFor(fight.Bot().Id).OfferedTarget, 0);
  EXPECT_EQ(aim, At(4, 4));
}

}  // namespace
