/*
 * Checks which prompt a player is offered in the hub, in service rooms and in practice, and the
 * line of text that tells a party who has yet to visit a cleared shop or rest room. The hub and
 * service prompt cases pass hand-made positions, footprints and player records to static
 * functions, with no simulation behind them. The gate and practice cases start a real Simulation,
 * change its run or player state directly and ask again without stepping it. Within such a test
 * each expectation therefore rests on the changes made above it.
 */
#include "game/hub/Interactables.h"

#include <gtest/gtest.h>

#include "game/hub/HubPoints.h"
#include "game/input/KeyNames.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"

namespace game {
namespace {

using sim::Vec2;

Vec2 At(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }
sim::Box BoxOf(float x0, float y0, float x1, float y1) { return sim::Box(At(x0, y0), At(x1, y1)); }

// Two point pedestals, a far rift and whatever else a case adds.
HubPoints::Given Stations(Vec2 first, Vec2 second) {
  HubPoints::Given given;
  given.Pedestals = {first, second};
  // Footprints run parallel to Pedestals, so both lists must keep the same order and length.
  given.PedestalFootprints = std::vector<Footprint>{Footprint::At(first), Footprint::At(second)};
  // No test here probes beyond x = 23.5, so a rift at (50, 50) can't take the prompt from the
  // station under test.
  given.Rift = At(50.0f, 50.0f);
  given.RiftFootprint = Footprint::At(given.Rift);
  return given;
}

TEST(HubPrompts, TheNearestStationInReachIsOffered) {
  HubPoints::Given given = Stations(At(0.0f, 0.0f), At(30.0f, 0.0f));
  given.Ledger = At(0.0f, 2.7f);
  // The ledger's point is 1.7 m from the first probe, but its box begins at y = 2.4, so the
  // distance that competes with the pedestal is 1.4 m.
  given.LedgerFootprint = Footprint::Rect(BoxOf(-1.0f, 2.4f, 1.0f, 3.0f));
  const HubPoints points(given);
  // 1.0 m from the pedestal, 1.4 m from the ledger's box.
  const HubPrompt offered = HubPoints::PromptFor(At(0.0f, 1.0f), points);
  EXPECT_EQ(offered.Kind, HubPromptKind::Pedestal);
  // Classes follow the order of Pedestals: the first entry is the Pyromancer's, the second the
  // Cryomancer's.
  EXPECT_EQ(offered.Class, sim::ClassId::Pyromancer);
  EXPECT_EQ(offered.Point, At(0.0f, 0.0f));
  // 1.6 m from everything.
  EXPECT_EQ(HubPoints::PromptFor(At(-2.6f, 1.0f + 3.0f), points), HubPrompt::None);
  // The pedestals are both 15 m away along x here, and the ledger's box ends at x = 1, so it is 14
  // m away.
  EXPECT_EQ(HubPoints::PromptFor(At(15.0f, -1.6f), points), HubPrompt::None);
}

// Both pedestals are exactly 1.0 m from the player, so only the comparison decides. An equal
// distance must replace the earlier candidate; a strict "nearer than" would offer the Pyromancer
// instead.
TEST(HubPrompts, ATieGoesToTheLaterPedestal) {
  const HubPoints points(Stations(At(-1.0f, 0.0f), At(1.0f, 0.0f)));
  const HubPrompt offered = HubPoints::PromptFor(At(0.0f, 0.0f), points);
  EXPECT_EQ(offered.Kind, HubPromptKind::Pedestal);
  EXPECT_EQ(offered.Class, sim::ClassId::Cryomancer);
}

TEST(HubPrompts, ARoundWaystoneNeedsThePlayerInsideWhileASquareLedgerReaches) {
  // The pedestals are moved far to the left so that the waystone, and later the ledger, is the one
  // station that could answer.
  HubPoints::Given round = Stations(At(-30.0f, 0.0f), At(-40.0f, 0.0f));
  round.Waystone = At(20.0f, 0.0f);
  round.WaystoneFootprint = Footprint::Circle(At(20.0f, 0.0f), 2.0f);
  const HubPoints waystone(round);
  // At x = 23.5 the player is 3.5 m from the centre, 1.5 m outside the rim, and gets nothing. At
  // 21.5 the distance is 1.5 m, inside the radius of 2.
  EXPECT_EQ(HubPoints::PromptFor(At(23.5f, 0.0f), waystone), HubPrompt::None);
  EXPECT_EQ(HubPoints::PromptFor(At(21.5f, 0.0f), waystone).Kind, HubPromptKind::Waystone);

  HubPoints::Given square = Stations(At(-30.0f, 0.0f), At(-40.0f, 0.0f));
  square.Ledger = At(21.0f, 0.0f);
  square.LedgerFootprint = Footprint::Rect(BoxOf(20.0f, -1.0f, 22.0f, 1.0f));
  const HubPoints ledger(square);
  // Again 1.5 m past the edge, which is at x = 22 for this box, yet the ledger is offered. Giving
  // both shapes one common reach rule would break one half of this test.
  EXPECT_EQ(HubPoints::PromptFor(At(23.5f, 0.0f), ledger).Kind, HubPromptKind::Ledger);
}

TEST(ServicePrompts, RestAndShopFollowTheRoomAndTheReach) {
  // The expected texts spell out [F], so the key names are reset before anything is compared.
  KeyNames::Reset();
  sim::PlayerState player;
  // Any missing health selects the healing text; at exactly MaxHealth the same key is offered for
  // readying up.
  player.Health = player.MaxHealth - sim::SimScalar::Decimal("10");
  EXPECT_EQ(Interactables::RestPrompt(&player, false), "[F] Rest \u00B7 Heal to full");
  player.Health = player.MaxHealth;
  EXPECT_EQ(Interactables::RestPrompt(&player, false), "[F] Rest \u00B7 Ready up");
  EXPECT_EQ(Interactables::RestPrompt(&player, true), std::nullopt);
  // A player with no health left gets no prompt, although health is below the maximum and the
  // healing text would otherwise apply.
  player.Health = sim::SimScalar::Zero;
  EXPECT_EQ(Interactables::RestPrompt(&player, false), std::nullopt);
  EXPECT_EQ(Interactables::RestPrompt(nullptr, false), std::nullopt);

  // The prop's right edge is at x = 1, so the probe at x = 2 is 1 m away and in reach, while the
  // one at x = 3 is 2 m away and is not.
  const Footprint prop = Footprint::Rect(BoxOf(-1.0f, -1.0f, 1.0f, 1.0f));
  using sim::RoomType;
  EXPECT_EQ(Interactables::PromptFor(RoomType::Shop, false, true, At(2.0f, 0.0f), prop),
            Service::Shop);
  EXPECT_EQ(Interactables::PromptFor(RoomType::Rest, false, true, At(2.0f, 0.0f), prop),
            Service::Rest);
  // The two flags are tried with the player in the middle of the prop, so distance can't be the
  // reason for the refusal: the first flag must be false and the second true.
  EXPECT_EQ(Interactables::PromptFor(RoomType::Shop, false, false, At(0.0f, 0.0f), prop),
            Service::None);
  EXPECT_EQ(Interactables::PromptFor(RoomType::Shop, true, true, At(0.0f, 0.0f), prop),
            Service::None);
  EXPECT_EQ(Interactables::PromptFor(RoomType::Shop, false, true, At(3.0f, 0.0f), prop),
            Service::None);
  // A room type without a service offers nothing, even with both flags right and the player on the
  // prop.
  EXPECT_EQ(Interactables::PromptFor(RoomType::Combat, false, true, At(0.0f, 0.0f), prop),
            Service::None);
}

TEST(PracticeLabels, NameTheirPropsAndTheLever) {
  EXPECT_EQ(PracticeInteract::Label({PracticeProp::Shrine}), "Reset Tree");
  EXPECT_EQ(PracticeInteract::Label({PracticeProp::Pedestal, sim::ClassId::Stormcaller}),
            "Stormcaller");
  EXPECT_EQ(PracticeInteract::Label({PracticeProp::Rack}), "Equipment Rack");
  // No prompt gives an empty label, so a caller can ask without testing for None first.
  EXPECT_EQ(PracticeInteract::Label(PracticePrompt::None), "");
  EXPECT_EQ(PracticeInteract::LeverText(true), "Cooldown OFF");
  EXPECT_EQ(PracticeInteract::LeverText(false), "Cooldown ON");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A three-seat run standing in a cleared shop room with its doors locked.
class ServiceGateTest : public testing::Test {
 protected:
  // The state is written straight into the run instead of being played to. Run points at what
  // StartRun returned, and Sim.World() sees the same object, so edits through Run or Member show
  // in the next readout.
  ServiceGateTest() : Sim(sim::RoomShape::Empty(), 7) {
    const sim::ClassId classes[] = {sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                    sim::ClassId::Stormcaller};
    Run = &Sim.StartRun(11, classes);
    Run->Current.Reward = sim::RoomReward::Shop;
    Run->Phase = sim::RoomPhase::Cleared;
    Run->DoorsLocked = true;
    Run->BossHealTick = 0;
  }
  // The seat is an index into Players and not a PlayerId; texts that name a player use the id.
  sim::RunPlayer& Member(int seat) { return *Run->Players[static_cast<std::size_t>(seat)]; }
  std::optional<std::string> Readout() {
    return ServiceGateLook::Readout(&Sim.World(),
                                    [](int id) { return "Mage " + std::to_string(id); });
  }

  sim::Simulation Sim;
  sim::RunState* Run = nullptr;
};

// A name appears just when one member is missing. With seats 0 and 1 done the text is 2/3 plus the
// name of seat 2; taking seat 1 back leaves two missing and the bare count.
TEST_F(ServiceGateTest, TheReadoutCountsVisitsAndNamesTheOneLeft) {
  Member(0).ShopVisited = true;
  Member(1).ShopVisited = true;
  const int last = Member(2).PlayerId;
  EXPECT_EQ(Readout(), "Shop: 2/3 visited \u00B7 waiting for Mage " + std::to_string(last));
  Member(1).ShopVisited = false;
  EXPECT_EQ(Readout(), "Shop: 1/3 visited");
  EXPECT_EQ(ServiceGateLook::Progress(&Sim.World()).Missing.size(), 2u);

  // The reward picks both the wording and the flag counted: from here on Rested matters and
  // ShopVisited does not.
  Run->Current.Reward = sim::RoomReward::Rest;
  Member(0).Rested = true;
  EXPECT_EQ(Readout(), "Rest: 1/3 rested");
  Run->DoorsLocked = false;
  EXPECT_EQ(Readout(), std::nullopt);
  EXPECT_EQ(ServiceGateLook::Readout(nullptr, {}), std::nullopt);
}

// The screen keeps one string for the readout from frame to frame: each
// frame rewrites it whole, and a frame that shows none leaves it empty.
TEST_F(ServiceGateTest, TheKeptReadoutIsRewrittenWholeAndEmptiedWhenNoneShows) {
  // The starting text is longer than the one that replaces it, so a rewrite that left the old tail
  // in place would show.
  std::string kept = "Shop: 2/3 visited \u00B7 waiting for a mage of a long name";
  const auto name = [](int id) { return "Mage " + std::to_string(id); };
  Member(0).ShopVisited = true;
  EXPECT_TRUE(ServiceGateLook::Readout(&Sim.World(), name, kept));
  EXPECT_EQ(kept, "Shop: 1/3 visited");
  Run->DoorsLocked = false;
  EXPECT_FALSE(ServiceGateLook::Readout(&Sim.World(), name, kept));
  EXPECT_EQ(kept, "");
}

TEST_F(ServiceGateTest, AVisitIsReportedOnceInAClearedShopInReach) {
  EXPECT_TRUE(ServiceGateLook::ShouldSubmitVisit(Run, &Member(0), true, true));
  EXPECT_FALSE(ServiceGateLook::ShouldSubmitVisit(Run, &Member(0), false, true));
  EXPECT_FALSE(ServiceGateLook::ShouldSubmitVisit(Run, &Member(0), true, false));
  Member(0).ShopVisited = true;
  EXPECT_FALSE(ServiceGateLook::ShouldSubmitVisit(Run, &Member(0), true, true));
  // Seat 1 is asked because seat 0 has already visited and would be refused in a cleared room too.
  // This way the phase alone causes the refusal.
  Run->Phase = sim::RoomPhase::Fighting;
  EXPECT_FALSE(ServiceGateLook::ShouldSubmitVisit(Run, &Member(1), true, true));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(PracticePrompts, OfferTheNearestPropButNeverTheOwnClassPedestal) {
  sim::Simulation simulation(sim::RoomShape::Empty(), 3);
  const sim::ClassId classes[] = {sim::ClassId::Cryomancer};
  sim::RunState& run = simulation.StartPractice(classes);
  ASSERT_NE(run.Layout, nullptr);
  sim::PlayerState& player = *simulation.World().Players.front();
  const sim::RunPlayer* member = sim::RunState::For(&run, player.Id);
  ASSERT_NE(member, nullptr);
  const PracticeInteract::Geometry& geometry = PracticeInteract::GeometryFor(run.Layout);
  // Equal addresses show that the geometry is kept per layout and not rebuilt, so the reference
  // stays good across further calls.
  EXPECT_EQ(&PracticeInteract::GeometryFor(run.Layout), &geometry);

  player.Position = geometry.Position(0);
  EXPECT_EQ(PracticeInteract::PromptFor(&run, &player, member),
            (PracticePrompt{PracticeProp::Pedestal, sim::ClassId::Pyromancer}));
  player.Position = geometry.Position(3);
  EXPECT_EQ(PracticeInteract::PromptFor(&run, &player, member).Prop, PracticeProp::Shrine);
  // At the Cryomancer's own pedestal something else, or nothing, is offered.
  player.Position = geometry.Position(1);
  // What else is in reach of this spot depends on the layout, so the check rules out the own
  // pedestal and leaves the answer open.
  const PracticePrompt own = PracticeInteract::PromptFor(&run, &player, member);
  EXPECT_FALSE(own.Prop == PracticeProp::Pedestal && own.Class == sim::ClassId::Cryomancer);
  // Without a member every pedestal counts.
  EXPECT_EQ(PracticeInteract::PromptFor(&run, &player, nullptr),
            (PracticePrompt{PracticeProp::Pedestal, sim::ClassId::Cryomancer}));
  player.Health = sim::SimScalar::Zero;
  EXPECT_EQ(PracticeInteract::PromptFor(&run, &player, member), PracticePrompt::None);
}

}  // namespace
}  // namespace game
