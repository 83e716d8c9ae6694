/*
 * Checks the geometry of hub zones: which points they hold, their bounds, centre and corners. A
 * zone takes one of three shapes from its constructor arguments: a disc when the radius is above
 * zero, a box centred on the portal when the last flag is set, or else a box behind the portal, on
 * the side away from its facing. Edges belong to the zone in every shape, so the tests step one
 * raw unit past them to find the outside.
 */
#include "sim/core/records/HubZone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/tuning/Tuning.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::Box;
using sim::HubZone;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;

// One raw unit is 2^-32, the smallest step a SimScalar can take, so no position lies between an
// edge and the edge plus Epsilon.
constexpr SimScalar Epsilon = SimScalar::FromRaw(1);

Vec2 Shifted(Vec2 p, SimScalar dx, SimScalar dy) { return Vec2(p.X + dx, p.Y + dy); }

TEST(HubZone, DiscHoldsItsRimAndNothingBeyond) {
  // With centre (4, -2) and radius 3 the point (6, 1) is 2 across and 3 up: 4 + 9 = 13 exceeds 9,
  // so it is outside the disc.
  const HubZone gate(At(4, -2), HubZone::South, SimScalar::Zero, SimScalar(3), false);
  struct Case {
    std::string Name;
    Vec2 Position;
    bool Inside;
  };
  const std::vector<Case> cases = {
      {"centre", At(4, -2), true},
      {"on the rim east", At(7, -2), true},
      {"on the rim south", At(4, -5), true},
      {"one raw past the rim", Shifted(At(7, -2), Epsilon, SimScalar::Zero), false},
      // The disc wins over the box behind the portal.
      {"north of the portal", At(4, 0), true},
      {"in the box but out of the disc", At(6, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(gate.Contains(c.Position), c.Inside);
    EXPECT_EQ(gate.Holds(c.Position), c.Inside);
  }
  EXPECT_EQ(gate.Centre(), At(4, -2));
  // The bounds are the square around the disc: 4 - 3 = 1 to 4 + 3 = 7 across, -2 - 3 = -5 to -2 +
  // 3 = 1 up. A point inside the bounds may therefore still be outside the zone.
  EXPECT_EQ(gate.Bounds().Min, At(1, -5));
  EXPECT_EQ(gate.Bounds().Max, At(7, 1));
}

TEST(HubZone, SizesFollowCentredAndDeeper) {
  struct Case {
    std::string Name;
    HubZone Zone;
    std::int64_t Near, Far, HalfWidth;
  };
  // Deeper moves the near and far edges by the same amount, so the box slides back without growing
  // in depth: about 0.2 to 2.85 becomes 0.95 to 3.6. The centred case runs from -0.9 to 0.9, with
  // a half width of 0.85.
  const SimScalar deeper = SimScalar::Decimal("0.75");
  const std::vector<Case> cases = {
      {"portal box", HubZone(At(0, 0), HubZone::South, SimScalar::Zero, SimScalar::Zero, false),
       sim::Tuning::PortalZoneNear.Raw, sim::Tuning::PortalZoneFar.Raw,
       sim::Tuning::PortalZoneHalfWidth.Raw},
      {"deeper portal box", HubZone(At(0, 0), HubZone::South, deeper, SimScalar::Zero, false),
       0x33333340 + deeper.Raw, 0x2D9999800 + deeper.Raw, SimScalar::Decimal("1.75").Raw},
      // A centred zone ignores Deeper.
      {"centred", HubZone(At(0, 0), HubZone::South, deeper, SimScalar::Zero, true), -3865470566,
       3865470566, 3650722202},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Zone.Near().Raw, c.Near);
    EXPECT_EQ(c.Zone.Far().Raw, c.Far);
    EXPECT_EQ(c.Zone.HalfWidth().Raw, c.HalfWidth);
  }
}

TEST(HubZone, SouthFacingPortalIsTheBoxBehindIt) {
  const HubZone zone(At(10, 20), HubZone::South, SimScalar::Zero, SimScalar::Zero, false);
  ASSERT_TRUE(zone.FacesSouth());
  const Box box = zone.SouthBox();
  EXPECT_EQ(box.Min, Vec2(SimScalar(10) - sim::Tuning::PortalZoneHalfWidth,
                          SimScalar(20) + sim::Tuning::PortalZoneNear));
  EXPECT_EQ(box.Max, Vec2(SimScalar(10) + sim::Tuning::PortalZoneHalfWidth,
                          SimScalar(20) + sim::Tuning::PortalZoneFar));
  // Both opposite corners are inside, so the box is closed on all four sides.
  EXPECT_TRUE(zone.Contains(box.Min));
  EXPECT_TRUE(zone.Contains(box.Max));
  EXPECT_FALSE(zone.Contains(Shifted(box.Min, SimScalar::Zero, -Epsilon)));
  EXPECT_FALSE(zone.Contains(Shifted(box.Max, Epsilon, SimScalar::Zero)));
  EXPECT_FALSE(zone.Contains(At(10, 20)));  // the portal itself stands in front
  EXPECT_EQ(zone.Bounds().Min, box.Min);
  EXPECT_EQ(zone.Bounds().Max, box.Max);
  // The centre lies midway between the near and far edges: (0.2 + 2.85) / 2 is about 1.525, so y
  // is about 21.525. The sum of the raw values is even, and halving it loses nothing.
  EXPECT_EQ(
      zone.Centre(),
      Vec2(SimScalar(10), SimScalar(20) + SimScalar::FromRaw((0x33333340 + 0x2D9999800) / 2)));
}

TEST(HubZone, PracticeBoxTurnsWithItsFacing) {
  const Vec2 portal = At(-6, 8);
  const SimScalar depth = sim::Tuning::PracticeHubHalfDepth;
  const SimScalar width = sim::Tuning::PracticeHubHalfWidth;
  struct Case {
    std::string Name;
    Vec2 Facing;
    // Depth runs along the facing and width across it, so turning from south to east swaps the two
    // extents. An east-facing zone at (-6, 8) reaches about 0.9 along x and 0.85 along y.
    Vec2 HalfSize;  // half extent along x and y
  };
  const std::vector<Case> cases = {
      {"south", Vec2(SimScalar(0), SimScalar(-1)), Vec2(width, depth)},
      {"east", Vec2(SimScalar(1), SimScalar(0)), Vec2(depth, width)},
      {"north", Vec2(SimScalar(0), SimScalar(1)), Vec2(width, depth)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const HubZone zone(portal, c.Facing, SimScalar::Zero, SimScalar::Zero, true);
    const Box bounds = zone.Bounds();
    EXPECT_EQ(bounds.Min, portal - c.HalfSize);
    EXPECT_EQ(bounds.Max, portal + c.HalfSize);
    EXPECT_EQ(zone.Centre(), portal);
    EXPECT_TRUE(zone.Contains(bounds.Min));
    EXPECT_TRUE(zone.Contains(bounds.Max));
    // A mixed corner guards against testing the two axes against the wrong limits.
    EXPECT_TRUE(zone.Contains(Vec2(bounds.Min.X, bounds.Max.Y)));
    EXPECT_FALSE(zone.Contains(Shifted(bounds.Max, Epsilon, SimScalar::Zero)));
    EXPECT_FALSE(zone.Contains(Shifted(bounds.Max, SimScalar::Zero, Epsilon)));
    EXPECT_FALSE(zone.Contains(Shifted(bounds.Min, -Epsilon, SimScalar::Zero)));
    EXPECT_FALSE(zone.Contains(Shifted(bounds.Min, SimScalar::Zero, -Epsilon)));
  }
}

TEST(HubZone, NorthFacingPortalZoneLiesSouthOfIt) {
  const HubZone zone(At(0, 0), Vec2(SimScalar(0), SimScalar(1)), SimScalar::Zero, SimScalar::Zero,
                     false);
  const Box bounds = zone.Bounds();
  // Behind a north-facing portal y is negative, so the far edge gives the minimum and the near
  // edge the maximum: about -2.85 to -0.2.
  EXPECT_EQ(bounds.Min, Vec2(-sim::Tuning::PortalZoneHalfWidth, -sim::Tuning::PortalZoneFar));
  EXPECT_EQ(bounds.Max, Vec2(sim::Tuning::PortalZoneHalfWidth, -sim::Tuning::PortalZoneNear));
  EXPECT_TRUE(zone.Contains(At(0, -1)));
  EXPECT_FALSE(zone.Contains(At(0, 1)));
  EXPECT_FALSE(zone.Contains(At(0, 0)));
  // Far corner on the right of a north-facing portal is to the west.
  EXPECT_EQ(zone.Corner(true, true),
            Vec2(-sim::Tuning::PortalZoneHalfWidth, -sim::Tuning::PortalZoneFar));
  EXPECT_EQ(zone.Corner(false, false),
            Vec2(sim::Tuning::PortalZoneHalfWidth, -sim::Tuning::PortalZoneNear));
}

}  // namespace
