/*
 * Checks how a search shape finds the partner it reacts with, and how strong that partner is.
 * Partners::First walks the candidate lists in a fixed order that depends on the searching side
 * and returns the first one that touches and qualifies, not the nearest. A Partner then wraps the
 * effect, hazard, orbit, enemy attack or recent burst found, so that id, element, shape and
 * strength can be read in one way. The tests fill the world's lists directly, and the order of
 * those insertions is often what is being tested.
 */
#include <gtest/gtest.h>

#include <memory>

#include "sim/combat/Partners.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RecentBurst.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldPieces.h"

namespace {

using sim::Capsule;
using sim::EffectState;
using sim::Element;
using sim::HazardKind;
using sim::HazardState;
using sim::Partner;
using sim::PartnerKind;
using sim::PartnerSide;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
namespace Partners = sim::Partners;

// Gives each test an empty world at tick 0 and short builders that add records to it. The builders
// return references to the stored records, so a test can still change a field after the insertion.
class PartnersWorld : public testing::Test {
 protected:
  sim::SimWorld World{nullptr, 1};

  EffectState& Zone(Element element, Vec2 at, int radius, int damage = 3) {
    return sim_testing::AddZone(World, element, at, radius, damage);
  }

  // The two ticks are the first live one and the end one. Equal values suit one-shot hazards,
  // which count on that single tick.
  HazardState& Hazard(HazardKind kind, Vec2 at, SimScalar radius, int live, int end,
                      int damage = 2) {
    return sim_testing::AddHazard(World, kind, at, radius, live, end, damage);
  }

  sim::OrbitState& Orbit(Vec2 ownerAt) { return sim_testing::AddOrbit(World, ownerAt); }

  // The defaults describe the plainest search: nothing excluded, one-shot hazards ignored, a self
  // id of -1 that matches none of the records here, and no second shape to touch.
  Partner Find(PartnerSide side, Element element, const Capsule& shape,
               std::optional<Element> exclude = std::nullopt, bool oneShots = false,
               int selfId = -1, const Capsule* also = nullptr) {
    return Partners::First(World, side, element, shape, exclude, oneShots, selfId, also);
  }
};

TEST_F(PartnersWorld, PlayerEffectsComeBeforeHazardsAndOnlyForThePlayerSide) {
  // Despite its name this is a Static hazard, whose element is storm. It is added before the zone,
  // so the player's result can't be explained by insertion order.
  const HazardState& embers = Hazard(HazardKind::Static, At(0, 0), SimScalar(2), 0, 50);
  const EffectState& frost = Zone(Element::Frost, At(0, 0), 2);
  const Capsule shape = Capsule::Circle(At(1, 0), SimScalar(1));

  const Partner player = Find(PartnerSide::Player, Element::Fire, shape);
  EXPECT_EQ(player.Kind, PartnerKind::Effect);
  EXPECT_EQ(player.Id(), frost.Id);
  EXPECT_EQ(player.Element(), Element::Frost);

  // Neither side may pick the player's frost zone, so both fall through to the hazard at the same
  // spot.
  for (const PartnerSide side : {PartnerSide::Enemy, PartnerSide::Level}) {
    SCOPED_TRACE(static_cast<int>(side));
    const Partner other = Find(side, Element::Fire, shape);
    EXPECT_EQ(other.Kind, PartnerKind::Hazard);
    EXPECT_EQ(other.Id(), embers.Id);
    EXPECT_EQ(other.Element(), Element::Storm);
  }
}

TEST_F(PartnersWorld, FirstMatchInListOrderWinsOverANearerOne) {
  // Reaches from x = -4 to 0 and so meets the search circle, which spans 0 to 2, in a single
  // point. Bare contact is enough to win over the later zone that overlaps fully.
  const EffectState& far = Zone(Element::Frost, At(-2, 0), 2);
  Zone(Element::Frost, At(1, 0), 2);
  const Partner partner =
      Find(PartnerSide::Player, Element::Fire, Capsule::Circle(At(1, 0), SimScalar(1)));
  EXPECT_EQ(partner.Id(), far.Id);

  Hazard(HazardKind::Rime, At(-2, 0), SimScalar(2), 0, 50);  // behind the zones
  // Second among the hazards, yet the first whose element differs from the frost searcher's.
  const HazardState& first = Hazard(HazardKind::Static, At(-1, 0), SimScalar(1), 0, 50);
  const Partner enemy =
      Find(PartnerSide::Enemy, Element::Frost, Capsule::Circle(At(0, 0), SimScalar(1)));
  EXPECT_EQ(enemy.Id(), first.Id);  // the rime is frost, as the searcher
}

TEST_F(PartnersWorld, EnemyAttackDeclarationsComeFirstForTheEnemyAndLevelSides) {
  const HazardState& statik = Hazard(HazardKind::Static, At(0, 0), SimScalar(2), 0, 50);
  // The last flag marks a burst declaration, so key 11 is a lasting storm attack, 12 a fire burst,
  // and 13 has no element and must not be returned by any search.
  World.EnemyAttackDecls.push_back(sim::EnemyAttackDecl::Circle(11, Element::Storm, At(0, 0),
                                                                SimScalar(2), SimScalar(5), false));
  World.EnemyAttackDecls.push_back(
      sim::EnemyAttackDecl::Circle(12, Element::Fire, At(0, 0), SimScalar(2), SimScalar(5), true));
  World.EnemyAttackDecls.push_back(
      sim::EnemyAttackDecl::Circle(13, Element::None, At(0, 0), SimScalar(2), SimScalar(5), false));
  const Capsule shape = Capsule::Circle(At(0, 0), SimScalar(1));
  struct Case {
    PartnerSide Side;
    bool OneShots;
    int SelfId;
    int Found;  // a declaration's key, or 0 for the hazard
  };
  // Row two shows the filters together: 11 is the searcher itself, 12 is a burst without one-shots
  // asked for, 13 has no element, and the hazard is left. The level side sees key 11 only when
  // one-shots are asked for.
  const Case cases[] = {
      {PartnerSide::Enemy, false, -1, 11}, {PartnerSide::Enemy, false, 11, 0},
      {PartnerSide::Enemy, true, 11, 12},  // a burst declaration needs one-shots
      {PartnerSide::Level, false, -1, 0},  {PartnerSide::Level, true, -1, 11},
      {PartnerSide::Level, true, 11, 0},  // never a burst declaration
      {PartnerSide::Player, true, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << static_cast<int>(c.Side) << " oneShots "
                                    << c.OneShots << " self " << c.SelfId);
    const Partner partner = Find(c.Side, Element::Frost, shape, std::nullopt, c.OneShots, c.SelfId);
    // Zero can stand for the hazard because the declaration keys start at 11.
    if (c.Found == 0) {
      EXPECT_EQ(partner.Kind, PartnerKind::Hazard);
      EXPECT_EQ(partner.Id(), statik.Id);
    } else {
      EXPECT_EQ(partner.Kind, PartnerKind::EnemyAttack);
      EXPECT_EQ(partner.Id(), c.Found);
    }
  }
}

TEST_F(PartnersWorld, SkipsDeadNonAreaSelfAndExcludedCandidates) {
  // The candidates to be skipped are added before the valid one, so a missing filter would return
  // the wrong id at once.
  EffectState& dead = Zone(Element::Frost, At(0, 0), 2);
  dead.Dead = true;
  EffectState& bolt = Zone(Element::Frost, At(0, 0), 2);
  bolt.Body = sim::Body::Projectile;
  const EffectState& self = Zone(Element::Storm, At(0, 0), 2);
  const EffectState& excluded = Zone(Element::Frost, At(0, 0), 2);
  const EffectState& found = Zone(Element::Storm, At(0, 0), 2);
  const Capsule shape = Capsule::Circle(At(0, 0), SimScalar(1));

  const Partner partner =
      Find(PartnerSide::Player, Element::Fire, shape, Element::Frost, false, self.Id);
  EXPECT_EQ(partner.Id(), found.Id);
  // Without the exclusion the result moves to the frost zone. This search is the one that proves
  // the dead zone and the projectile are skipped, because in the first search their frost element
  // alone would rule them out.
  EXPECT_EQ(Find(PartnerSide::Player, Element::Fire, shape, std::nullopt, false, self.Id).Id(),
            excluded.Id);
}

TEST_F(PartnersWorld, AlsoTouchingPassesOverPartnersAwayFromTheBody) {
  Zone(Element::Frost, At(-3, 0), 2);
  const EffectState& near = Zone(Element::Frost, At(3, 0), 2);
  // The long capsule touches both zones, and by list order the left one would win. The body spans
  // x from 3 to 5, while the left zone ends at -1, so only the right zone meets both shapes.
  const Capsule shape(At(-3, 0), At(3, 0), SimScalar(1));
  const Capsule body = Capsule::Circle(At(4, 0), SimScalar(1));
  EXPECT_EQ(Find(PartnerSide::Player, Element::Fire, shape, std::nullopt, false, -1, &body).Id(),
            near.Id);
}

TEST_F(PartnersWorld, ElementNoneOnlyFindsPlayerAreas) {
  Hazard(HazardKind::Static, At(0, 0), SimScalar(2), 0, 50);
  const Capsule shape = Capsule::Circle(At(0, 0), SimScalar(1));
  // A searcher without an element ignores the hazard, although the player side would take it for
  // an elemental one.
  EXPECT_TRUE(Find(PartnerSide::Player, Element::None, shape).IsNone());
  const EffectState& zone = Zone(Element::Frost, At(0, 0), 2);
  EXPECT_EQ(Find(PartnerSide::Player, Element::None, shape).Id(), zone.Id);
}

TEST_F(PartnersWorld, OrbsAreFirePartnersOfThePlayerSideOnly) {
  sim::OrbitState& orbit = Orbit(At(0, 0));  // its one orb sits at (3, 0) at tick 0
  const Capsule shape = Capsule::Circle(At(3, 0), SimScalar(1));

  const Partner orb =
      Find(PartnerSide::Player, Element::Frost, shape, std::nullopt, false, orbit.Id);
  ASSERT_EQ(orb.Kind, PartnerKind::Orb);  // the orbit's id is never compared with selfId
  EXPECT_EQ(orb.Id(), orbit.Id);
  EXPECT_EQ(orb.Element(), Element::Fire);
  EXPECT_EQ(Partners::HitValue(World, orb), SimScalar(7));

  // Fire finds no partner in a fire orb, and the next search shows that excluding fire removes the
  // orb for a storm searcher too.
  EXPECT_TRUE(Find(PartnerSide::Player, Element::Fire, shape).IsNone());
  EXPECT_TRUE(Find(PartnerSide::Player, Element::Storm, shape, Element::Fire).IsNone());
  EXPECT_TRUE(Find(PartnerSide::Enemy, Element::Frost, shape).IsNone());
  // The orbit has a single orb, so bit 0 empties the ring.
  orbit.ThrownMask = 1;
  EXPECT_TRUE(Find(PartnerSide::Player, Element::Frost, shape).IsNone());
  // Undone first, so that only the owner's death can explain the next empty result.
  orbit.ThrownMask = 0;
  World.Players[0]->Health = SimScalar::Zero;
  EXPECT_TRUE(Find(PartnerSide::Player, Element::Frost, shape).IsNone());
}

TEST_F(PartnersWorld, OneShotHazardsCountOnlyOnTheirLiveTickWhenAsked) {
  Hazard(HazardKind::Strike, At(0, 0), SimScalar(2), 5, 5);
  const Capsule shape = Capsule::Circle(At(0, 0), SimScalar(1));
  struct Case {
    int Tick;
    bool OneShots;
    bool Found;
  };
  // The strike is live at tick 5 alone, and even then it is found only when one-shots are
  // requested. One tick early or late it doesn't exist for any side.
  const Case cases[] = {{5, true, true}, {5, false, false}, {4, true, false}, {6, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tick " << c.Tick << " oneShots " << c.OneShots);
    World.Tick = c.Tick;
    for (const PartnerSide side : {PartnerSide::Player, PartnerSide::Enemy, PartnerSide::Level}) {
      EXPECT_EQ(!Find(side, Element::Fire, shape, std::nullopt, c.OneShots).IsNone(), c.Found);
    }
  }
}

TEST_F(PartnersWorld, TickingHazardsAreLiveFromLiveTickBeforeEndTick) {
  const HazardState& rime = Hazard(HazardKind::Rime, At(0, 0), SimScalar(1), 3, 6);
  for (int tick = 0; tick < 9; ++tick) {
    SCOPED_TRACE(tick);
    // The window includes the live tick and leaves out the end tick: 3, 4 and 5 are live, 6 is
    // not.
    EXPECT_EQ(Partners::Live(rime, tick), tick >= 3 && tick < 6);
  }
  // Being live isn't enough to be a partner: this marker has no element, so even a search that
  // allows one-shots passes over it.
  const HazardState& marker = Hazard(HazardKind::DormantCrack, At(0, 0), SimScalar(1), 0, 50);
  World.Tick = 0;
  EXPECT_TRUE(Partners::Live(marker, 0));
  EXPECT_TRUE(Find(PartnerSide::Level, Element::Fire, Capsule::Circle(At(0, 0), SimScalar(1)),
                   std::nullopt, true)
                  .IsNone());  // live but of no element
}

TEST_F(PartnersWorld, LavaTouchesByItsBevelledSquare) {
  HazardState& lava = Hazard(HazardKind::Lava, At(0, 0), SimScalar(1), 0, 50);
  const Partner partner = Partner::Of(lava);
  struct Case {
    Vec2 Centre;
    SimScalar Radius;
    bool Touches;
  };
  // The square reaches 1 from its centre. At 1.5 a radius of 0.5 ends exactly on the edge, while
  // at 1.625 it stops at 1.125. The circle at (1.25, 1.25) is about 0.35 from the full square's
  // corner, so it misses only because that corner is cut off.
  const Case cases[] = {
      {Vec2(SimScalar::Decimal("1.5"), SimScalar(0)), SimScalar::Decimal("0.5"),
       true},  // edge, exactly
      {Vec2(SimScalar::Decimal("1.625"), SimScalar(0)), SimScalar::Decimal("0.5"), false},
      {Vec2(SimScalar::Decimal("1.25"), SimScalar::Decimal("1.25")), SimScalar::Decimal("0.5"),
       false},  // cut corner
      {Vec2(SimScalar::Decimal("1.25"), SimScalar::Decimal("1.25")), SimScalar(1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Centre.X.Raw << ", " << c.Centre.Y.Raw);
    Vec2 contact{};
    EXPECT_EQ(Partners::Touches(World, partner, Capsule::Circle(c.Centre, c.Radius), contact),
              c.Touches);
    // The contact is the tested circle's centre, in the cases that miss as well.
    EXPECT_EQ(contact, c.Centre);
  }
}

TEST_F(PartnersWorld, ShapesOfHazards) {
  HazardState& trail = Hazard(HazardKind::IceTrail, At(0, 0), SimScalar(1), 0, 50);
  trail.SegmentEnd = At(4, 0);
  // Live and end tick are both 0, yet its shape is still given: ShapeOf doesn't ask whether the
  // hazard is live.
  HazardState& elite = Hazard(HazardKind::EliteStormTrail, At(1, 1), SimScalar(1), 0, 0);
  elite.SegmentEnd = At(2, 2);
  HazardState& creep = Hazard(HazardKind::FrostCreep, At(0, 0), SimScalar(1), 10, 500);
  HazardState& embers = Hazard(HazardKind::Embers, At(5, 5), SimScalar(2), 0, 50);
  // Set as a trap: embers are a circle, so their segment end has to be ignored.
  embers.SegmentEnd = At(9, 9);

  const Capsule trailShape = Partners::ShapeOf(Partner::Of(trail), 0);
  EXPECT_EQ(trailShape.B, At(4, 0));
  EXPECT_EQ(Partners::ShapeOf(Partner::Of(elite), 0).B, At(2, 2));
  const Capsule embersShape = Partners::ShapeOf(Partner::Of(embers), 0);
  EXPECT_EQ(embersShape.B, At(5, 5));
  EXPECT_EQ(embersShape.Radius, SimScalar(2));

  struct Case {
    int Tick;
    SimScalar Radius;
  };
  // The creep grows evenly from 1.5 at its live tick 10 to 4 at tick 100. Halfway, at 55, it has
  // gained half of 2.5, giving 2.75. The radius of 1 passed at creation doesn't appear in the
  // result.
  const Case cases[] = {{0, SimScalar::Decimal("1.5")},  // before going live: clamped
                        {10, SimScalar::Decimal("1.5")},
                        {55, SimScalar::Decimal("2.75")},
                        {100, SimScalar(4)},
                        {400, SimScalar(4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tick);
    EXPECT_EQ(Partners::ShapeOf(Partner::Of(creep), c.Tick).Radius, c.Radius);
  }
}

TEST_F(PartnersWorld, StrengthsOfPartners) {
  HazardState& statik = Hazard(HazardKind::Static, At(0, 0), SimScalar(1), 0, 50, 2);
  HazardState& strike = Hazard(HazardKind::Strike, At(0, 0), SimScalar(1), 0, 0, 12);
  EffectState& zone = Zone(Element::Fire, At(0, 0), 1, 4);  // 12 dps
  // The effect that does the hitting; its interval of 10 ticks turns a rate per second into an
  // amount per hit, and it needs no place in the world.
  EffectState self;
  self.TickIntervalTicks = 10;

  // Just under 6 per second, compared raw so that a change in the rounding is noticed.
  EXPECT_EQ(Partners::Dps(statik).Raw, 0x5FFFFFD00);
  // A one-shot hazard has no rate; its strength shows up as the full 12 in HitValue and, undivided
  // by the interval, in TickB.
  EXPECT_EQ(Partners::Dps(strike), SimScalar::Zero);
  EXPECT_EQ(Partners::HitValue(World, Partner::Of(statik)).Raw, 0x5FFFFFD00);
  EXPECT_EQ(Partners::HitValue(World, Partner::Of(strike)), SimScalar(12));
  EXPECT_EQ(Partners::HitValue(World, Partner::Of(zone)), SimScalar(12));
  EXPECT_EQ(Partners::HitValue(World, Partner::Frost), SimScalar::Zero);
  EXPECT_EQ(Partners::TickB(World, self, Partner::Of(statik)).Raw, 0x2000000BF);  // dps x 10 x 1/30
  EXPECT_EQ(Partners::TickB(World, self, Partner::Of(strike)), SimScalar(12));
  EXPECT_EQ(Partners::TickB(World, self, Partner::Of(zone)).Raw, 0x400000380);  // 12 x 10 x 1/30
  // An effect that hits once has no interval to spread over, so it takes the partner's whole hit
  // value from here on.
  self.HitsOnce = true;
  EXPECT_EQ(Partners::TickB(World, self, Partner::Of(statik)).Raw, 0x5FFFFFD00);

  // The extra last argument gives this attack a rate of 3, and that replaces its hit damage of 5
  // as the hit value. The second attack has no rate and keeps the 5.
  sim::EnemyAttackDecl lasting = sim::EnemyAttackDecl::Circle(
      9, Element::Storm, At(0, 0), SimScalar(1), SimScalar(5), false, SimScalar(3));
  sim::EnemyAttackDecl once =
      sim::EnemyAttackDecl::Circle(9, Element::Storm, At(0, 0), SimScalar(1), SimScalar(5), false);
  EXPECT_EQ(Partners::HitValue(World, Partner::Of(lasting)), SimScalar(3));
  EXPECT_EQ(Partners::HitValue(World, Partner::Of(once)), SimScalar(5));
  EXPECT_EQ(Partners::TickB(World, self, Partner::Of(lasting)), SimScalar(3));
  self.HitsOnce = false;
  // Spread over the interval again: 3 x 10 / 30 is 1, plus a small rounding excess in the raw
  // value.
  EXPECT_EQ(Partners::TickB(World, self, Partner::Of(lasting)).Raw, 0x1000000E0);
  EXPECT_EQ(Partner::Of(lasting).Id(), 9);

  const sim::RecentBurst burst(21, Element::Frost, Capsule::Circle(At(0, 0), SimScalar(2)),
                               SimScalar(8), 0);
  EXPECT_EQ(Partners::HitValue(World, Partner::Of(burst)), SimScalar(8));
  // A past burst counts in full even for an effect that hits repeatedly, as the strike does.
  EXPECT_EQ(Partners::TickB(World, self, Partner::Of(burst)), SimScalar(8));
  EXPECT_EQ(Partner::Of(burst).Id(), 21);
  EXPECT_EQ(Partner::Of(burst).Element(), Element::Frost);
}

TEST(Partner, NoneAndFrost) {
  EXPECT_TRUE(Partner::None.IsNone());
  // Both fixed partners have id 0, so an id of 0 doesn't prove that nothing was found; IsNone or
  // Kind has to decide.
  EXPECT_EQ(Partner::None.Id(), 0);
  EXPECT_FALSE(Partner::Frost.IsNone());
  EXPECT_EQ(Partner::Frost.Kind, PartnerKind::Frost);
  EXPECT_EQ(Partner::Frost.Element(), Element::Frost);
  EXPECT_EQ(Partner::Frost.Id(), 0);
  // The bare frost partner has no extent of its own, just as its hit value above is zero.
  EXPECT_EQ(Partners::ShapeOf(Partner::Frost, 0).Radius, SimScalar::Zero);
}

}  // namespace
