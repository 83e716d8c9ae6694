/*
 * Checks how the hub's plain settings become simulation walls, station points and reach
 * footprints, and how the station list decides what each station shows. Configure takes the
 * settings, ToShape and ToPoints derive the rest from them. Most tests start from one complete
 * courtyard and take single parts away, to see which fallback steps in. The last two tests cover
 * the footprint's distance and reach, and the choice between label, prompt and vote card.
 */
#include "game/hub/HubData.h"

#include <gtest/gtest.h>

#include "game/hub/HubStations.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomShape.h"

namespace game {
namespace {

using sim::SimScalar;
using sim::Vec2;

// Converts to the simulation's own numbers, so that expected points go through the same conversion
// as the data.
Vec2 At(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

// A courtyard with every station, its reach shapes given.
HubData::Settings Courtyard() {
  // The plinths lie half a unit above their pedestals, so a test can tell which of the two a
  // footprint was centred on. The gate has a radius as well as a rectangle, while the waystone's
  // radius of 0 leaves it only the rectangle.
  return {
      .Walls = {{{-12.0f, -12.0f}, {12.0f, -11.0f}}, {{-12.0f, 11.0f}, {12.0f, 12.0f}}},
      .Pedestals = {{-4.0f, 2.0f}, {0.0f, 2.0f}, {4.0f, 2.0f}},
      .Waystone = platform::Vector2{-8.0f, 0.0f},
      .Ledger = platform::Vector2{8.0f, 0.0f},
      .PedestalPlinths = std::vector<platform::Vector2>{{-4.0f, 2.5f}, {0.0f, 2.5f}, {4.0f, 2.5f}},
      .PlayerSpawn = {0.0f, -6.0f},
      .Rift = {0.0f, 8.0f},
      .PedestalRadius = 0.75f,
      .RiftFootprint = {-2.0f, 7.0f, 2.0f, 9.0f},
      .WaystoneFootprint = {-9.0f, -1.0f, -7.0f, 1.0f},
      .LedgerFootprint = {7.0f, -1.0f, 9.0f, 1.0f},
      .PracticePortal = platform::Vector2{6.0f, 8.0f},
      .PracticeFacing = {0.0f, -1.0f},
      .RunGateRadius = 2.5f,
      .WaystoneRadius = 0.0f,
      .Companions = platform::Vector2{-6.0f, -4.0f},
      .CompanionsFootprint = {-7.0f, -5.0f, -5.0f, -3.0f},
      .Wardrobe = platform::Vector2{6.0f, -4.0f},
      .WardrobeFootprint = {5.0f, -5.0f, 7.0f, -3.0f},
  };
}

TEST(HubData, NewAssetIsEmpty) {
  const HubData data;
  EXPECT_TRUE(data.Walls().empty());
  EXPECT_FALSE(data.HasWaystone() || data.HasLedger() || data.HasPracticePortal() ||
               data.HasCompanions() || data.HasWardrobe());
  EXPECT_EQ(data.Portal(), Vec2::Zero);
  EXPECT_EQ(data.RunGateRadius(), SimScalar::Zero);
  const HubPoints points = data.ToPoints();
  EXPECT_TRUE(points.Pedestals.empty());
  EXPECT_TRUE(points.PedestalFootprints.empty());
  // The rift is not optional: even an empty asset gives it a footprint, a point at the origin.
  EXPECT_EQ(points.RiftFootprint, Footprint::At(Vec2::Zero));
}

// The arrival point lies 1.2 units from the waystone along x, on the side toward x = 0, and keeps
// its y.
TEST(HubData, WaystoneArrivalStepsTowardTheMiddle) {
  const SimScalar offset = sim::FromSingle(1.2f);
  struct Case {
    float x;
    SimScalar expected;
  };
  // -10 becomes -8.8 and 10 becomes 8.8. A waystone right in the middle has no inner side and
  // steps to -1.2.
  const Case cases[] = {
      {-10.0f, SimScalar(-10) + offset}, {10.0f, SimScalar(10) - offset}, {0.0f, -offset}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    HubData::Settings settings;
    settings.Waystone = platform::Vector2{c.x, 3.0f};
    HubData data;
    data.Configure(settings);
    EXPECT_EQ(data.WaystoneArrival(), Vec2(c.expected, SimScalar(3)));
  }
  EXPECT_NEAR(sim::ToDouble(SimScalar(-10) + offset), -8.8, 1e-7);
}

TEST(HubData, ShapeHasEveryWallAsOuterWall) {
  HubData data;
  data.Configure(Courtyard());
  const auto shape = data.ToShape();
  ASSERT_EQ(shape->Walls.size(), 2u);
  EXPECT_EQ(shape->Walls[1].Min, At(-12.0f, 11.0f));
  EXPECT_EQ(shape->Walls[1].Max, At(12.0f, 12.0f));
  // Both walls count as outer ones, and a hub has neither a bound nor openings.
  EXPECT_EQ(shape->OuterCount, 2);
  EXPECT_FALSE(shape->Bound.has_value());
  EXPECT_TRUE(shape->Openings.empty());
}

TEST(HubData, FootprintsComeFromTheAssetWhenItHasThem) {
  HubData data;
  data.Configure(Courtyard());
  const HubPoints points = data.ToPoints();
  ASSERT_EQ(points.PedestalFootprints.size(), 3u);
  // The circle sits on the plinth at y 2.5, not on the pedestal at y 2.
  EXPECT_EQ(points.PedestalFootprints[2], Footprint::Circle(At(4.0f, 2.5f), 0.75f));
  // A positive gate radius wins over the rectangle.
  EXPECT_EQ(points.RiftFootprint, Footprint::Circle(At(0.0f, 8.0f), 2.5f));
  // Without a waystone radius the rectangle serves.
  EXPECT_EQ(points.WaystoneFootprint, HubData::BoxOf({-9.0f, -1.0f, -7.0f, 1.0f}));
  EXPECT_EQ(points.LedgerFootprint, HubData::BoxOf({7.0f, -1.0f, 9.0f, 1.0f}));
  EXPECT_EQ(points.CompanionsFootprint, HubData::BoxOf({-7.0f, -5.0f, -5.0f, -3.0f}));
  EXPECT_EQ(points.Wardrobe, At(6.0f, -4.0f));

  // With the gate radius at 0 the rift falls back to its rectangle, as the waystone does above.
  HubData::Settings gateless = Courtyard();
  gateless.RunGateRadius = 0.0f;
  HubData rect;
  rect.Configure(gateless);
  EXPECT_EQ(rect.ToPoints().RiftFootprint, HubData::BoxOf({-2.0f, 7.0f, 2.0f, 9.0f}));
}

TEST(HubData, MissingFootprintsBecomePointsAtTheStations) {
  HubData::Settings settings = Courtyard();
  // The plinth list decides for the whole asset. Without it the other rectangles and the gate
  // radius are ignored too, although they are still set, and every station gets a bare point.
  settings.PedestalPlinths.reset();
  HubData data;
  data.Configure(settings);
  const HubPoints points = data.ToPoints();
  ASSERT_EQ(points.PedestalFootprints.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(points.PedestalFootprints[i], Footprint::At(points.Pedestals[i]));
  EXPECT_EQ(points.RiftFootprint, Footprint::At(At(0.0f, 8.0f)));
  EXPECT_EQ(points.WaystoneFootprint, Footprint::At(At(-8.0f, 0.0f)));
  EXPECT_EQ(points.LedgerFootprint, Footprint::At(At(8.0f, 0.0f)));
  EXPECT_EQ(points.CompanionsFootprint, Footprint::At(At(-6.0f, -4.0f)));
  EXPECT_EQ(points.WardrobeFootprint, Footprint::At(At(6.0f, -4.0f)));

  // Fewer plinths than pedestals: the rest get points.
  settings.PedestalPlinths = std::vector<platform::Vector2>{{-4.0f, 2.5f}};
  data.Configure(settings);
  const HubPoints short_ = data.ToPoints();
  EXPECT_EQ(short_.PedestalFootprints[0], Footprint::Circle(At(-4.0f, 2.5f), 0.75f));
  EXPECT_EQ(short_.PedestalFootprints[1], Footprint::At(At(0.0f, 2.0f)));
}

TEST(HubData, AbsentStationsHaveNeitherPointNorFootprint) {
  HubData::Settings settings = Courtyard();
  // The footprint rectangles stay in the settings, so this shows that a rectangle alone does not
  // bring a station into being.
  settings.Waystone.reset();
  settings.Companions.reset();
  HubData data;
  data.Configure(settings);
  const HubPoints points = data.ToPoints();
  EXPECT_FALSE(points.Waystone || points.WaystoneFootprint);
  EXPECT_FALSE(points.Companions || points.CompanionsFootprint);
  EXPECT_TRUE(points.LedgerFootprint.has_value());
}

// Distance is measured to the edge and is 0 anywhere inside, for circles and boxes alike.
TEST(Footprint, DistanceAndReach) {
  const Footprint round = Footprint::Circle(Vec2::Zero, 2.0f);
  EXPECT_FLOAT_EQ(round.DistanceTo(At(3.0f, 0.0f)), 1.0f);
  EXPECT_FLOAT_EQ(round.DistanceTo(At(1.0f, 0.0f)), 0.0f);
  // The four numbers are the lower corner and then the upper one, so the centre is ((-1 + 3) / 2,
  // 0) = (1, 0). From x = 5 the nearest edge is at 3, which leaves 2.
  const Footprint square = HubData::BoxOf({-1.0f, -1.0f, 3.0f, 1.0f});
  EXPECT_EQ(square.Centre, At(1.0f, 0.0f));
  EXPECT_FLOAT_EQ(square.DistanceTo(At(2.5f, 0.5f)), 0.0f);
  EXPECT_FLOAT_EQ(square.DistanceTo(At(5.0f, 0.0f)), 2.0f);
  // Reach is 1.5 m, its edge included.
  EXPECT_TRUE(Footprint::At(Vec2::Zero).InReach(At(1.5f, 0.0f)));
  EXPECT_FALSE(Footprint::At(Vec2::Zero).InReach(At(1.51f, 0.0f)));
  // The centre is 3.5 away, but the radius of 2 counts off, leaving just the 1.5 allowed.
  EXPECT_TRUE(round.InReach(At(0.0f, -3.5f)));
}

// The order of the list matters, as the checks below pick stations by index.
TEST(HubStations, ListZonesAndLabels) {
  const auto all = HubStations::All();
  ASSERT_EQ(all.size(), 9u);
  const char* names[] = {"Pyromancer", "Cryomancer", "Stormcaller", "Waystone", "Ledger",
                         "Rift",       "Practice",   "Companions",  "Wardrobe"};
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].Name, names[i]);
  EXPECT_EQ(all[1].Class, sim::ClassId::Cryomancer);
  // Only the rift and the practice portal have vote zones, 0 and 1; -1 means none.
  EXPECT_EQ(HubStations::ZoneOf(all[5]), 0);
  EXPECT_EQ(HubStations::ZoneOf(all[6]), 1);
  EXPECT_EQ(HubStations::ZoneOf(all[3]), -1);

  const HubPrompt pyro{HubPromptKind::Pedestal, sim::ClassId::Pyromancer, Vec2::Zero};
  // The class here is just a filler: for a ledger only the kind has to match.
  const HubPrompt ledger{HubPromptKind::Ledger, sim::ClassId::Pyromancer, Vec2::Zero};
  struct Case {
    std::size_t station;
    HubPrompt prompt;
    bool voteCard;
    Callout expected;
  };
  // A pedestal shows its prompt only when the class matches too, so the Pyromancer prompt leaves
  // the Cryomancer a label. A vote card replaces the label only at stations with a zone, so the
  // ledger keeps its label even while one is up.
  const Case cases[] = {
      {0, pyro, false, Callout::Prompt},
      {1, pyro, false, Callout::Label},
      {4, ledger, false, Callout::Prompt},
      {4, pyro, true, Callout::Label},
      {5, HubPrompt::None, true, Callout::VoteCard},
      {5, pyro, false, Callout::Label},
      {6, HubPrompt::None, true, Callout::VoteCard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(all[c.station].Name);
    EXPECT_EQ(HubCallouts::For(all[c.station], c.prompt, c.voteCard), c.expected);
  }
}

}  // namespace
}  // namespace game
