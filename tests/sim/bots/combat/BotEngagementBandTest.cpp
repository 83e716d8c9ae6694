/*
 * Checks how far from its target a bot wants to stand and fire, and which skill presses survive a
 * retreat or are worth making. Most tests feed a table or a few fixed inputs to the policy in a
 * small, unstepped world. One plays a four-bot run instead and, on each tick before stepping,
 * compares the effects gathered for all seats at once with the answers worked out seat by seat.
 */
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <memory>
#include <span>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/party/BotParty.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;

namespace Policy = BotCombatPolicy;

// Cap goes in as the third argument of Policy::Band. SecondaryReadyTick is written into the
// cooldown of slot 1 before the call, which is how a row makes its nova ready or not.
struct BandCase {
  const char* Name;
  AbilityId Primary;
  AbilityId Secondary;
  int SecondaryReadyTick;
  SimScalar Cap;
  Policy::EngagementBand Band;
};

TEST(BotEngagementBand, BandSuitsTheKit) {
  const SimScalar half = SimScalar::Decimal("0.5");
  // Taken from the policy's own budget, so the expected band moves with that constant. The product
  // is a distance, 14 per second over the budgeted seconds.
  const SimScalar fireballFlight = SimScalar(14) * Policy::FlightBudgetSeconds;
  // The four band numbers are Near, Far, ApproachStart and ApproachStop. With a cap of 8 the bolt
  // gives 5, 8, 9.5 and 7: the approach starts 1.5 beyond Far and stops 1 inside it. Where Near
  // and Far meet, as at 3.5 for the ready nova or 5 for the cap of 3, it starts only 0.5 beyond
  // and stops on that same distance.
  const std::vector<BandCase> cases = {
      {"a bolt fires from the cap", AbilityId::Bolt, AbilityId::None, 0, 8,
       Policy::EngagementBand(5, 8, SimScalar(19) * half, 7)},
      {"a slow projectile fires from its flight budget", AbilityId::Fireball, AbilityId::None, 0,
       Policy::DefaultFiringDistanceCap,
       Policy::EngagementBand(5, fireballFlight, fireballFlight + SimScalar(3) * half,
                              fireballFlight - 1)},
      {"a ready frost nova pulls the bot in", AbilityId::Bolt, AbilityId::FrostNova, 0, 8,
       Policy::EngagementBand(SimScalar(7) * half, SimScalar(7) * half, 4, SimScalar(7) * half)},
      {"a frost nova on cooldown does not", AbilityId::Bolt, AbilityId::FrostNova, 50, 8,
       Policy::EngagementBand(5, 8, SimScalar(19) * half, 7)},
      {"a firing distance inside the near edge keeps the band at the near edge", AbilityId::Bolt,
       AbilityId::None, 0, 3, Policy::EngagementBand(5, 5, SimScalar(11) * half, 5)},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto simulation = sim_testing::WorldBuilder().Player(At(0, 0), c.Primary, c.Secondary).Build();
    SimWorld& world = simulation->World();
    world.Players[0]->CooldownReadyTick[1] = c.SecondaryReadyTick;
    const Policy::EngagementBand band = Policy::Band(world, *world.Players[0], c.Cap);
    EXPECT_EQ(band.Near, c.Band.Near);
    EXPECT_EQ(band.Far, c.Band.Far);
    EXPECT_EQ(band.ApproachStart, c.Band.ApproachStart);
    EXPECT_EQ(band.ApproachStop, c.Band.ApproachStop);
  }
}

// A deep all-bot run's own effects, its pulses and ultimates' auras among
// them: every seat's effects read in one pass give each seat the band and
// the aura its own walk of the effects finds, on every tick.
TEST(BotEngagementBand, OnePassOverTheEffectsGivesEverySeatItsOwnBandAndAura) {
  constexpr std::array<ClassId, 4> classes{ClassId::Pyromancer, ClassId::Cryomancer,
                                           ClassId::Stormcaller, ClassId::Pyromancer};
  sim::Simulation simulation(nullptr, 2);
  // The loop below reads the players and their run members to fill the party, so the run has to be
  // started first.
  simulation.StartRun(2, std::span<const ClassId>(classes));
  BotParty party;
  for (const auto& player : simulation.World().Players)
    party.Add(player->Id,
              BotLoadout(simulation.World().Run->For(player->Id)->Class, BotTheme::None));
  int closeSeats = 0;
  int auraSeats = 0;
  for (int tick = 0; tick < 9000; ++tick) {
    const SimWorld& world = simulation.World();
    // Both arrays are indexed by player id, not by place in Players. A seat without a close effect
    // reads MaxValue and one without an aura reads null, which is what the two counters below rely
    // on.
    std::array<SimScalar, BotParty::Actors> close{};
    std::array<const EffectState*, BotParty::Actors> auras{};
    Policy::SeatEffects(world, close, auras);
    // Spans short of the seats pass the owners beyond them over.
    std::array<SimScalar, 2> few{};
    std::array<const EffectState*, 2> fewAuras{};
    Policy::SeatEffects(world, few, fewAuras);
    // Two entries reach only as far as id 1, so the last one is compared and higher ids must not
    // be written at all.
    EXPECT_EQ(few[1], close[1]);
    EXPECT_EQ(fewAuras[1], auras[1]);
    for (const auto& held : world.Players) {
      const PlayerState& player = *held;
      SCOPED_TRACE(testing::Message() << "tick " << world.Tick << " seat " << player.Id);
      const auto seat = static_cast<std::size_t>(player.Id);
      // This has to be an ASSERT: the lines below index both arrays with seat and would read past
      // their end if the test went on.
      ASSERT_LT(seat, close.size());
      const Policy::EngagementBand own = Policy::Band(world, player, 8);
      const Policy::EngagementBand shared = Policy::Band(world, player, 8, close[seat]);
      EXPECT_EQ(shared.Near, own.Near);
      EXPECT_EQ(shared.Far, own.Far);
      EXPECT_EQ(shared.ApproachStart, own.ApproachStart);
      EXPECT_EQ(shared.ApproachStop, own.ApproachStop);
      EXPECT_EQ(auras[seat], UltimateRules::LiveAura(world, player.Id));
      closeSeats += close[seat] != SimScalar::MaxValue ? 1 : 0;
      auraSeats += auras[seat] != nullptr ? 1 : 0;
    }
    // Index 0 takes the first entry whenever the run has an offer, and -1 means there is nothing
    // to choose.
    const int door = world.Run != nullptr && !world.Run->Offer.empty() ? 0 : -1;
    // The aura pointers came from this tick's effects, so all comparisons are finished before the
    // step changes the world.
    simulation.Step(party.Commands(world, {}, door));
    if (simulation.World().Run == nullptr || simulation.World().Run->Over) break;
  }
  std::cout << "seat ticks with a close effect: " << closeSeats << ", with an aura: " << auraSeats
            << "\n";
  // The run must have shown both, or the pass was never put to the test.
  EXPECT_GT(closeSeats, 0);
  EXPECT_GT(auraSeats, 0);
}

TEST(BotEngagementBand, FiringDistanceOfABeamIgnoresTheFlightBudget) {
  auto simulation = sim_testing::WorldBuilder().Player(At(0, 0), AbilityId::ArcBeam).Build();
  // The beam's firing distance is the smaller of 12 and the cap: a cap of 40 gives 12, a cap of 9
  // gives 9.
  EXPECT_EQ(Policy::FiringDistance(*simulation->World().Players[0], 40), SimScalar(12));
  EXPECT_EQ(Policy::FiringDistance(*simulation->World().Players[0], 9), SimScalar(9));
}

TEST(BotCombatButtons, RetreatKeepsRecastsAndCasterBursts) {
  auto simulation = sim_testing::WorldBuilder().Player(At(0, 0), AbilityId::Bolt).Build();
  PlayerState& bot = *simulation->World().Players[0];
  // Slots 1, 2 and 3 answer to Secondary, SlotQ and SlotE. FrostNova stays as a caster burst,
  // Fireball is dropped as a projectile, and GlacialField stays because slot 3 has a recast
  // pending.
  bot.Slots = {AbilityId::Bolt, AbilityId::FrostNova, AbilityId::Fireball, AbilityId::GlacialField};
  const Buttons all =
      Buttons::Primary | Buttons::Secondary | Buttons::SlotQ | Buttons::SlotE | Buttons::Ultimate;
  const RecastIntents recasts = RecastIntents().With(3, 17);
  // The basic attack is a projectile too: it stays up.
  EXPECT_EQ(Policy::RetreatButtons(bot, all, recasts), Buttons::Secondary | Buttons::SlotE);
  // Dash belongs to no slot and passes through, while Ultimate is dropped here as it was above.
  EXPECT_EQ(Policy::RetreatButtons(bot, Buttons::Dash | Buttons::Ultimate, RecastIntents()),
            Buttons::Dash);
}

struct FiresCase {
  Policy::SkillKind Kind;
  int Hits;
  bool Special;
  int Remaining;
  bool Patient;
  bool Fires;
};

// No enemy stands near the bot, so nothing counts as a close threat.
TEST(BotCombatButtons, FiringRuleForAreaSkills) {
  using K = Policy::SkillKind;
  // An area skill with no hits holds even when everything else favours it. With one hit it needs a
  // special target, a Remaining of 1 or patience; with two it fires. The effigy wants more: two
  // hits hold at a Remaining of 3 but fire at 2, and three hits fire even at 5. A single-target
  // skill needs just its one hit.
  const std::vector<FiresCase> cases = {
      {K::Area, 0, false, 1, true, false},    {K::Area, 1, false, 5, false, false},
      {K::Area, 1, true, 5, false, true},     {K::Area, 2, false, 5, false, true},
      {K::Area, 1, false, 1, false, true},    {K::Area, 1, false, 5, true, true},
      {K::Caster, 1, false, 5, false, false}, {K::Caster, 1, true, 5, false, true},
      {K::Caster, 2, false, 5, false, true},  {K::Effigy, 2, false, 3, false, false},
      {K::Effigy, 2, false, 2, false, true},  {K::Effigy, 3, false, 5, false, true},
      {K::Single, 1, false, 5, false, true},
  };
  // Hits and Remaining come from the table and are not counted from this world, so the dummy 10 m
  // away has no part in them.
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0), AbilityId::Bolt)
                        .Enemy(EnemyKind::Dummy, At(10, 0))
                        .Build();
  const SimWorld& world = simulation->World();
  for (const FiresCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "kind " << static_cast<int>(c.Kind) << " hits " << c.Hits << " special "
                 << c.Special << " remaining " << c.Remaining << " patient " << c.Patient);
    EXPECT_EQ(
        Policy::Fires(world, *world.Players[0], c.Kind, c.Hits, c.Special, c.Remaining, c.Patient),
        c.Fires);
  }
}

}  // namespace
