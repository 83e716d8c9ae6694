// Overlap marks: the region geometry and its stamp, the player pass over
// shown area views, and the world pass over hazards and players' areas.
#include <gtest/gtest.h>

#include <memory>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/OverlapGeometry.h"
#include "presentation/effects/OverlapMarks.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/world/OverlapMarkViews.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/Partners.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/presentation/support/TreeOrder.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;
using sim::Capsule;
using sim::SimScalar;
using sim::Vec2;

// The numbers pass through float on their way to sim scalars, so a value such as 1.2 is rounded.
// Results are therefore mostly compared as floats rather than with exact literals.
Capsule Circle(double x, double y, double r) {
  return Capsule::Circle(
      Vec2(sim::FromSingle(static_cast<float>(x)), sim::FromSingle(static_cast<float>(y))),
      sim::FromSingle(static_cast<float>(r)));
}

Vec2 P(double x, double y) {
  return Vec2(sim::FromSingle(static_cast<float>(x)), sim::FromSingle(static_cast<float>(y)));
}

TEST(OverlapGeometryTest, RegionsExistOnlyWhereCapsulesTouchAndTheRectangleHasArea) {
  Vec2 min, max;
  // Rectangles overlap at the corner, but the circles are 2.83 m apart with radii 1.2.
  EXPECT_TRUE(OverlapGeometry::TryGetBounds(Circle(0, 0, 1.2), Circle(2, 2, 1.2), min, max));
  // The centres are 2.83 m apart and the radii add up to 2.4, so the shapes do not touch although
  // their rectangles share a corner.
  EXPECT_FALSE(OverlapGeometry::TryGetRegion(Circle(0, 0, 1.2), Circle(2, 2, 1.2), min, max));
  // The bounds call before had filled both corners. A refused region sets them back to zero, so a
  // caller cannot go on with stale corners.
  EXPECT_EQ(min, Vec2::Zero);
  EXPECT_EQ(max, Vec2::Zero);
  // Touching exactly: the rectangles meet along an edge only.
  EXPECT_FALSE(OverlapGeometry::TryGetRegion(Circle(0, 0, 1), Circle(2, 0, 1), min, max));
  // The first circle spans x from -1 to 1 and the second from 0.5 to 2.5, which leaves 0.5 to 1 in
  // common; both span y from -1 to 1.
  ASSERT_TRUE(OverlapGeometry::TryGetRegion(Circle(0, 0, 1), Circle(1.5, 0, 1), min, max));
  EXPECT_FLOAT_EQ(sim::ToSingle(min.X), 0.5f);
  EXPECT_FLOAT_EQ(sim::ToSingle(max.X), 1.0f);
  EXPECT_FLOAT_EQ(sim::ToSingle(min.Y), -1.0f);
  EXPECT_FLOAT_EQ(sim::ToSingle(max.Y), 1.0f);
}

// The first third circle is 1.70 m from A, within their radii's sum of 1.8, but 2.95 m from B, so
// one missing pair is enough to refuse the triple.
TEST(OverlapGeometryTest, ATripleNeedsEveryPairToTouchAndLiesInTheThird) {
  Vec2 min, max;
  // The third touches A only, though its rectangle overlaps the pair's.
  EXPECT_FALSE(OverlapMarks::TryGetTripleRegion(Circle(0, 0, 1), Circle(1.5, 0, 1),
                                                Circle(-1.2, 1.2, 0.8), min, max));
  // The third circle's rectangle is x 0.25 to 1.25 and y 0.4 to 1.4. Cut with the pair's x 0.5 to
  // 1 and y -1 to 1, it raises the lower y edge to 0.4 and leaves the others.
  ASSERT_TRUE(OverlapMarks::TryGetTripleRegion(Circle(0, 0, 1), Circle(1.5, 0, 1),
                                               Circle(0.75, 0.9, 0.5), min, max));
  EXPECT_FLOAT_EQ(sim::ToSingle(min.X), 0.5f);
  EXPECT_FLOAT_EQ(sim::ToSingle(max.X), 1.0f);
  EXPECT_FLOAT_EQ(sim::ToSingle(min.Y), 0.4f);
  EXPECT_FLOAT_EQ(sim::ToSingle(max.Y), 1.0f);
}

// The ring has radius 6 and half width 0.5, and the hazard sits on it with radius 1. The inner
// edge comes to 6 - 0.69 = 5.31 and the outer to 6 + 0.5, so the region hugs the band instead of
// the whole hazard.
TEST(OverlapGeometryTest, ABandRegionNarrowsARoundHazardToTheChord) {
  const sim::EnemyAttackDecl ring = sim::EnemyAttackDecl::Ring(
      1, sim::Element::Frost, Vec2::Zero, SimScalar(6), SimScalar::Decimal("0.5"), SimScalar::Zero);
  Vec2 plainMin, plainMax, min, max;
  const Capsule hazard = Circle(6, 0, 1);
  ASSERT_TRUE(OverlapGeometry::TryGetRegion(hazard, ring.Shape, plainMin, plainMax));
  ASSERT_TRUE(OverlapMarks::BandRegion(ring, hazard, min, max));
  // The chord's half length is 1.5 and its sag 6 - sqrt(36 - 2.25) + 0.5.
  EXPECT_FLOAT_EQ(sim::ToSingle(min.Y), -1.0f);
  EXPECT_FLOAT_EQ(sim::ToSingle(max.Y), 1.0f);
  EXPECT_NEAR(sim::ToSingle(min.X), 6.0f - (6.0f - std::sqrt(33.75f) + 0.5f), 1e-5f);
  EXPECT_FLOAT_EQ(sim::ToSingle(max.X), 6.5f);
  EXPECT_GT(min.X, plainMin.X);
  // Non-circular, centred on the origin, or wider than the ring: the plain rectangle.
  for (const Capsule& plain :
       {Capsule(P(5.5, 0), P(6.5, 0), SimScalar(1)), Circle(0, 0, 1), Circle(6, 0, 6)}) {
    ASSERT_TRUE(OverlapGeometry::TryGetRegion(plain, ring.Shape, plainMin, plainMax));
    ASSERT_TRUE(OverlapMarks::BandRegion(ring, plain, min, max));
    // Compared exactly: where the chord does not apply, the result must be the plain region itself
    // and not a recomputed one.
    EXPECT_EQ(min, plainMin);
    EXPECT_EQ(max, plainMax);
  }
}

// The rectangle covers x 0 to 4 and y -1 to 1 with flat ends. A segment starting at x 6 is
// therefore 2 away, where a rounded capsule end would make it 1, and one starting at (5, 2) is
// measured to the corner (4, 1).
TEST(OverlapGeometryTest, RectDistanceMeasuresToTheRectangleWithoutCaps) {
  const Capsule rect(P(0, 0), P(4, 0), SimScalar(1));
  struct Case {
    Vec2 P, Q;
    float Distance;
  };
  const Case cases[] = {
      {P(2, -3), P(2, 3), 0.0f},     // crossing
      {P(1, 0.5), P(3, 0.5), 0.0f},  // inside
      {P(0, 3), P(4, 3), 2.0f},      // parallel beside the long side
      {P(6, 0), P(7, 0), 2.0f},      // beyond the end: no cap
      {P(5, 2), P(6, 3), std::sqrt(2.0f)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(OverlapMarks::RectDistance(rect, c.P, c.Q), c.Distance, 1e-5f);
  // A degenerate rectangle lies along x with length 0.
  EXPECT_NEAR(OverlapMarks::RectDistance(Circle(0, 0, 1), P(0, 3), P(0, 4)), 2.0f, 1e-5f);
  // A circle has no axis to give a direction, so its rectangle shrinks to the line x = 0, y -1 to
  // 1. The segment from (2, 1) is 2 away from that line, not the 1.24 it would be from the circle.
  EXPECT_NEAR(OverlapMarks::RectDistance(Circle(0, 0, 1), P(2, 1), P(3, 1)), 2.0f, 1e-5f);
}

// The start is -1, the travel 4 and the slab 0 to 2, so the line enters at 1 / 4 and leaves at 3 /
// 4 of its way. With no travel there is nothing to divide by, and a start of 3 outside the slab is
// simply refused.
TEST(OverlapGeometryTest, ClipNarrowsOneSlab) {
  float t0 = 0.0f, t1 = 1.0f;
  EXPECT_TRUE(OverlapMarks::Clip(-1.0f, 4.0f, 0.0f, 2.0f, t0, t1));
  EXPECT_FLOAT_EQ(t0, 0.25f);
  EXPECT_FLOAT_EQ(t1, 0.75f);
  EXPECT_FALSE(OverlapMarks::Clip(3.0f, 0.0f, 0.0f, 2.0f, t0, t1));
}

TEST(OverlapGeometryTest, AStampNeedsARewriteOnAnyChange) {
  const OverlapStamp stamp(P(1, 1), Circle(0, 0, 1), Circle(1, 0, 1), Capsule{}, false, 0.0f, 0.0f,
                           0.0f, 0.0f, 0.0f);
  // The first argument tells whether a stamp has been written before; without one even an
  // identical stamp has to be written.
  EXPECT_TRUE(OverlapStamp::NeedsRewrite(false, stamp, stamp));
  EXPECT_FALSE(OverlapStamp::NeedsRewrite(true, stamp, stamp));
  OverlapStamp moved = stamp;
  // Moves the radius by one raw unit, the smallest step a sim scalar has, to show that the
  // comparison has no tolerance.
  moved.B.Radius = SimScalar::FromRaw(moved.B.Radius.Raw + 1);
  EXPECT_TRUE(OverlapStamp::NeedsRewrite(true, stamp, moved));
  OverlapStamp boxed = stamp;
  boxed.BoxMode = 1.0f;
  EXPECT_TRUE(OverlapStamp::NeedsRewrite(true, stamp, boxed));
  // C counts only while it is set.
  OverlapStamp c = stamp;
  c.C = Circle(5, 5, 1);
  EXPECT_FALSE(OverlapStamp::NeedsRewrite(true, stamp, c));
  c.HasC = true;
  EXPECT_TRUE(OverlapStamp::NeedsRewrite(true, stamp, c));
}

// Sets up one world for both passes: the player pass works on views and marks, the world pass on
// worldMarks and scratch. The two mark sets stay apart, so a test can run either pass, or compare
// them, without one clearing the other's marks.
class OverlapMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library = EffectCatalogue();
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
  }
  // Marks go first, then the area views they were made from. A view may already have been
  // destroyed by a test, hence the check, and the map is emptied after the walk so that the
  // iteration stays valid.
  void TearDown() override {
    OverlapMarks::Clear(marks);
    OverlapMarks::ResetWorld(worldMarks, scratch);
    for (auto& [id, view] : views)
      if (EffectView* v = view.Get()) platform::Destroy(v->GameObject());
    views.clear();
    host.Step(1.0 / 60.0);
  }

  // Adds a zone of radius 1 and returns the world's own effect, so a test can move it by writing
  // its position. With shown false the zone has no entry in views: the player pass cannot see it,
  // while the world pass, which reads the world, still can.
  sim::EffectState& Zone(sim::Element element, double x, double y, int owner = 1,
                         bool shown = true) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Body = sim::Body::Zone;
    effect->Element = element;
    effect->OwnerId = owner;
    effect->Radius = SimScalar(1);
    effect->Position = P(x, y);
    sim::EffectState& added = simulation->World().AddEffect(effect);
    if (shown) {
      EffectView* view =
          platform::Assets::Instantiate("Effects/Body/Zone")->GetComponent<EffectView>();
      view->Show(loop.get(), added, 1.0f);
      views[added.Id] = view;
    }
    return added;
  }

  // Passes no kept room, so the marks made through this helper do not draw on views made ahead;
  // the tests of the kept room call the pass themselves.
  void Update(const EffectLibrary* with = nullptr, const OverlapMarks::AlphaOf& alphaOf = nullptr) {
    OverlapMarks::Update(loop.get(), with != nullptr ? with : library.get(), views, marks, stale,
                         live, alphaOf);
  }

  // Each reaction's views held by the room, or its spares not yet taken,
  // in the room's order of reactions.
  std::array<int, 4> HeldOf(const OverlapMarks::KeptRoom& room) const {
    std::array<int, 4> held{};
    for (int i = 0; i < 4; ++i)
      held[i] = room.Held(library->OverlapMark(OverlapMarks::KeptRoom::Kinds[i]));
    return held;
  }
  std::array<int, 4> AheadOf(const OverlapMarks::KeptRoom& room) const {
    std::array<int, 4> ahead{};
    for (int i = 0; i < 4; ++i)
      ahead[i] = room.Views.SpareCount(library->OverlapMark(OverlapMarks::KeptRoom::Kinds[i]));
    return ahead;
  }

  // Counts by the reaction in the mark's state rather than by key, as a key holds area ids and
  // does not tell the reaction.
  int CountOf(sim::ReactedState reaction) const {
    int n = 0;
    for (const auto& [key, mark] : marks) n += mark.State->Reacted == reaction ? 1 : 0;
    return n;
  }

  // Members are destroyed in reverse order, so the platform, declared first, outlives everything
  // built on it, and the loop goes before the simulation it points to.
  platform::Platform host;
  std::shared_ptr<const EffectLibrary> library;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  std::map<int, platform::Ref<EffectView>> views;
  OverlapMarks::Marks marks;
  std::vector<OverlapMarks::MarkKey> stale;
  OverlapMarks::LiveList live;
  OverlapMarks::Marks worldMarks;
  OverlapMarks::WorldScratch scratch;
};

TEST_F(OverlapMarksTest, ThreeElementsGiveThreePairMarksAndATripleAndOneElementNone) {
  // Two fire zones overlap here, half a metre apart, and stay unmarked because an area does not
  // react with its own element. They lie far from the three zones below and so add no marks to the
  // later counts.
  Zone(sim::Element::Fire, 5, 5);
  Zone(sim::Element::Fire, 5.5, 5);
  Update();
  EXPECT_TRUE(marks.empty());
  const int fire = Zone(sim::Element::Fire, 0, 0).Id;
  const int frost = Zone(sim::Element::Frost, 1, 0).Id;
  const int storm = Zone(sim::Element::Storm, 0.5, 0.8).Id;
  Update();
  EXPECT_EQ(CountOf(sim::ReactedState::Steam), 1);
  EXPECT_EQ(CountOf(sim::ReactedState::Plasma), 1);
  EXPECT_EQ(CountOf(sim::ReactedState::Blizzard), 1);
  EXPECT_EQ(CountOf(sim::ReactedState::Velmora), 1);
  // A pair's key ends in 0 and a triple's in the third area's id, so a pair and the triple that
  // contains it can be shown side by side.
  ASSERT_TRUE(marks.contains({fire, frost, 0}));
  ASSERT_TRUE(marks.contains({fire, frost, storm}));
  const OverlapMarks::Mark& steam = marks.at({fire, frost, 0});
  EXPECT_TRUE(steam.State->IsOverlapRegion);
  EXPECT_EQ(steam.State->Body, sim::Body::Zone);
  // The region of two unit circles one metre apart: x 0..1, y -1..1.
  EXPECT_FLOAT_EQ(sim::ToSingle(steam.State->Position.X), 0.5f);
  EXPECT_FLOAT_EQ(sim::ToSingle(steam.State->LineHalf.X), 0.5f);
  EXPECT_FLOAT_EQ(sim::ToSingle(steam.State->LineHalf.Y), 1.0f);
  ASSERT_NE(steam.View.Get(), nullptr);
  // The view points at the mark's own state object, so the state has to live as long as the view
  // shows it.
  EXPECT_EQ(steam.View.Get()->State(), steam.State.get());
}

TEST_F(OverlapMarksTest, TheLocalPlayersMarkIsOpaqueAndAnAreaWithoutAViewTakesNoPart) {
  Zone(sim::Element::Fire, 0, 0, 1);
  Zone(sim::Element::Frost, 1, 0, 2);
  Zone(sim::Element::Storm, 0.5, 0.5, 2, false);
  // One of the two owners has alpha 1 and the other 0.3. The shared mark takes the full alpha, so
  // a player's own overlaps are not dimmed by a partner's.
  Update(nullptr, [](int owner) { return owner == 1 ? 1.0f : 0.3f; });
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_FLOAT_EQ(marks.begin()->second.View.Get()->OwnerAlpha(), 1.0f);
}

TEST_F(OverlapMarksTest, AMissingTemplateShowsNothingForItsReaction) {
  // Works on a copy of the library, because the fixture's is shared and const. The four overlaps
  // are still found; the two with an empty template name are left out, without an entry in marks.
  EffectLibrary without = *library;
  without.OverlapBlizzard.clear();
  without.OverlapVelmora.clear();
  Zone(sim::Element::Fire, 0, 0);
  Zone(sim::Element::Frost, 1, 0);
  Zone(sim::Element::Storm, 0.5, 0.8);
  Update(&without);
  EXPECT_EQ(CountOf(sim::ReactedState::Steam), 1);
  EXPECT_EQ(CountOf(sim::ReactedState::Plasma), 1);
  EXPECT_EQ(marks.size(), 2u);
}

TEST_F(OverlapMarksTest, AnEndedOverlapStaysUntilTheNextUpdate) {
  sim::EffectState& frost = Zone(sim::Element::Frost, 1, 0);
  Zone(sim::Element::Fire, 0, 0);
  Update();
  ASSERT_EQ(marks.size(), 1u);
  frost.Position = P(8, 0);
  // Refresh follows the marks there are and does not drop any. As the zones no longer touch, there
  // is no new region and the mark keeps its last centre at x 0.5 until Update removes it.
  OverlapMarks::Refresh(loop.get(), marks);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_FLOAT_EQ(sim::ToSingle(marks.begin()->second.State->Position.X), 0.5f);
  Update();
  EXPECT_TRUE(marks.empty());
}

TEST_F(OverlapMarksTest, AFrostZoneOnALavaGrateGetsASteamMarkDrawnAsTheBevelledSquare) {
  auto grate = std::make_shared<sim::HazardState>();
  grate->Id = 40;
  grate->Kind = sim::HazardKind::Lava;
  grate->Position = P(3, 3);
  grate->Radius = SimScalar(1);
  grate->LiveTick = 0;
  grate->EndTick = 100000;
  simulation->World().Hazards.push_back(grate);
  // The grate counts as fire, so a fire zone on it has no reaction and the first pass leaves no
  // mark.
  Zone(sim::Element::Fire, 3.5, 3, 1, false);
  OverlapMarks::UpdateWorld(loop.get(), library.get(), worldMarks, scratch, nullptr);
  EXPECT_TRUE(worldMarks.empty());
  const int frost = Zone(sim::Element::Frost, 2.2, 3, 1, false).Id;
  OverlapMarks::ResetWorld(worldMarks, scratch);
  OverlapMarks::UpdateWorld(loop.get(), library.get(), worldMarks, scratch, nullptr);
  // The frost and fire zones overlap as well, 1.3 m apart, yet the list holds one pair: two
  // players' areas are not paired by the world pass.
  ASSERT_EQ(scratch.Pairs.size(), 1u);
  const OverlapMarks::WorldPair& pair = scratch.Pairs.front();
  EXPECT_EQ(pair.Reaction, sim::ReactedState::Steam);
  EXPECT_FALSE(
      OverlapStamp::Differs(pair.A, sim::Partners::ShapeOf(*grate, simulation->World().Tick)));
  // The box carries the half extents, the bevel and, last, how the outline is drawn: 1 for the
  // grate's bevelled square. The frost rectangles further down have 2 there, and a plain capsule
  // leaves the whole box at zero.
  EXPECT_EQ(pair.BoxA, platform::Vector4(1.0f, 1.0f, sim::ToSingle(sim::Tuning::GrateBevel), 1.0f));
  // The key comes to 3 in its first part, followed by the hazard's id and the effect's id. It has
  // to come out the same on each pass, because that is how an existing mark is found again.
  const OverlapMarks::MarkKey key{2 + 0 * 8 + 1, 40, frost};
  EXPECT_EQ(pair.Key, key);
  ASSERT_TRUE(worldMarks.contains(key));
  EXPECT_FLOAT_EQ(worldMarks.at(key).View.Get()->OwnerAlpha(), 1.0f);
}

TEST(OverlapWorldAreasTest, RimInsetsAndPairingRules) {
  using K = OverlapMarks::WorldKind;
  EXPECT_EQ(OverlapMarks::RimInset(K::Hazard, K::Hazard), platform::Vector2(0.0f));
  EXPECT_EQ(OverlapMarks::RimInset(K::Hazard, K::Frost), platform::Vector2(0.1f, 0.1f));
  // The inset is given for each side separately: next to a player's area only the hazard's rim is
  // drawn in, while a hazard and a frost patch both are.
  EXPECT_EQ(OverlapMarks::RimInset(K::Hazard, K::PlayerArea), platform::Vector2(0.1f, 0.0f));
  // Overlaps between players' areas belong to the player pass; pairing them here too would mark
  // the same ground twice.
  EXPECT_FALSE(OverlapMarks::Pairs(K::PlayerArea, K::PlayerArea));
  EXPECT_FALSE(OverlapMarks::Pairs(K::PlayerArea, K::Attack));
  EXPECT_FALSE(OverlapMarks::Pairs(K::Attack, K::Cinder));
  EXPECT_TRUE(OverlapMarks::Pairs(K::Attack, K::Frost));
  EXPECT_TRUE(OverlapMarks::Pairs(K::Hazard, K::PlayerArea));
}

}  // namespace

namespace {

// A fought room of 16 x 16 floor (18 x 18 with the rock border) whose frost
// cells are set by the test.
class PermafrostAreasTest : public ::testing::Test {
 protected:
  // Builds the room by hand instead of generating one. The frost bytes are sized from the grid's
  // own columns and rows, which include the border: 18 * 18 = 324, not 256.
  void SetUp() override {
    grid = std::make_shared<const sim::RoomGrid>(16, 16, std::vector<std::uint8_t>(256, 1));
    auto run = std::make_unique<sim::RunState>(nullptr, nullptr);
    run->Layout = std::make_shared<const sim::RoomLayout>(sim::RoomLayout::Parts{.Grid = grid});
    run->Frost.assign(static_cast<std::size_t>(grid->Columns * grid->Rows), 0);
    world.Run = std::move(run);
  }
  // Cells are stored row by row and counted with the border, so column 2 of row 1 is index 2 + 1 *
  // 18 = 20.
  void Freeze(int column, int row) {
    world.Run->Frost[static_cast<std::size_t>(column + row * grid->Columns)] = 1;
  }
  // Collects the world's areas anew on each call, so changes to the frost bytes or the room's
  // phase show at once without a step.
  std::vector<OverlapMarks::WorldArea> Frost() {
    std::vector<OverlapMarks::WorldArea> areas, frost;
    OverlapMarks::CollectAreas(world, 0.0f, nullptr, areas);
    for (const auto& area : areas)
      if (area.Kind == OverlapMarks::WorldKind::Frost) frost.push_back(area);
    return frost;
  }
  void AddZone(sim::Element element, Vec2 at, SimScalar radius) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Body = sim::Body::Zone;
    effect->Element = element;
    effect->OwnerId = 1;
    effect->Radius = radius;
    effect->Position = at;
    world.AddEffect(effect);
  }

  std::shared_ptr<const sim::RoomGrid> grid;
  sim::SimWorld world{nullptr, 7};
};

// Rows 1 and 2 are frozen over the same columns 2 to 4 and join. Row 3 runs on to column 5, and
// since runs merge only when both ends agree, it starts a rectangle of its own.
TEST_F(PermafrostAreasTest, StackedEqualRunsMergeIntoRectangles) {
  for (int c = 2; c <= 4; ++c) {
    Freeze(c, 1);
    Freeze(c, 2);
  }
  for (int c = 2; c <= 5; ++c) Freeze(c, 3);
  auto frost = Frost();
  ASSERT_EQ(frost.size(), 2u);
  // The key comes from the rectangle's first row and first column, so it does not depend on how
  // many other patches there are and a mark can follow the patch from frame to frame.
  EXPECT_EQ(frost[0].Key, OverlapMarks::FrostRunKeyBase + 1 * grid->Columns + 2);
  EXPECT_EQ(frost[0].FirstRow, 1);
  EXPECT_EQ(frost[0].LastRow, 2);
  EXPECT_EQ(frost[1].FirstRow, 3);
  EXPECT_EQ(frost[1].LastColumn, 5);
  // Three cells by two of 2 m: half extents 3 and 2, so a capsule of half length 1 along x.
  const Vec2 m = (grid->Centre(2, 1) + grid->Centre(4, 2)) * SimScalar::Decimal("0.5");
  // The capsule takes the shorter half extent, 2, as its radius, and its axis gets the rest of the
  // longer one, 3 - 2 = 1 to either side of the middle m.
  EXPECT_EQ(frost[0].Box, platform::Vector4(3.0f, 2.0f, 0.0f, 2.0f));
  EXPECT_EQ(frost[0].Shape.A, Vec2(m.X - SimScalar(1), m.Y));
  EXPECT_EQ(frost[0].Shape.B, Vec2(m.X + SimScalar(1), m.Y));
  EXPECT_EQ(frost[0].Shape.Radius, SimScalar(2));
}

// Row 1 covers columns 2 to 4 and row 2 just column 2, so the runs differ and stay apart. Clearing
// the room hides the frost even though its bytes are still set.
TEST_F(PermafrostAreasTest, AnLShapeIsTwoRectanglesAndAClearedRoomHasNone) {
  for (int c = 2; c <= 4; ++c) Freeze(c, 1);
  Freeze(2, 2);
  EXPECT_EQ(Frost().size(), 2u);
  world.Run->Phase = sim::RoomPhase::Cleared;
  EXPECT_TRUE(Frost().empty());
}

// A free cell lies between neighbours, so the nine cells cannot merge. The outer ones have their
// near corner 3 m off along both axes, 4.24 m in all, which the fire circle of radius 5 still
// reaches; it touches all nine and is cut to eight.
TEST_F(PermafrostAreasTest, AFireAreaOnNineRectanglesIsMarkedWithTheFirstEight) {
  for (int r : {7, 9, 11})
    for (int c : {7, 9, 11}) Freeze(c, r);
  AddZone(sim::Element::Fire, grid->Centre(9, 9), SimScalar(5));
  AddZone(sim::Element::None, grid->Centre(9, 9), SimScalar(5));
  OverlapMarks::WorldScratch scratch;
  OverlapMarks::WorldPairs(world, 0.0f, nullptr, scratch);
  int players = 0;
  for (const auto& area : scratch.Areas)
    players += area.Kind == OverlapMarks::WorldKind::PlayerArea ? 1 : 0;
  EXPECT_EQ(players, 1);  // the element-less zone is not collected
  ASSERT_EQ(scratch.Pairs.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(scratch.Pairs[i].Reaction, sim::ReactedState::Steam);
    // Pair i names area i of the collected list, so it is the ninth rectangle in collecting order
    // that goes without a mark.
    EXPECT_EQ(scratch.Pairs[i].AreaA,
              OverlapMarks::AreaRef(OverlapMarks::WorldKind::Frost, scratch.Areas[i].Key));
    EXPECT_EQ(scratch.Pairs[i].BoxA.w, 2.0f);
  }
}

}  // namespace

namespace {

class StrikeMarksTest : public OverlapMarksTest {
 protected:
  // The label carries its own copy of both shapes, two unit circles 1.5 m apart, so a burst can be
  // drawn without any area in the world.
  sim::StrikeLabel Label(int tick) const {
    sim::StrikeLabel label;
    label.Tick = tick;
    label.Reaction = sim::ReactedState::Steam;
    label.A = Circle(0, 0, 1);
    label.B = Circle(1.5, 0, 1);
    return label;
  }
  // One frame at the world tick with these labels.
  void Frame(int tick, const std::vector<sim::StrikeLabel>& labels) {
    // Sets the tick by hand without stepping the simulation, then replaces the frame's labels. The
    // alpha of 0.3 for each owner makes the opaque bursts below stand out: a strike's mark does
    // not take it.
    simulation->World().Tick = tick;
    loop->ClearFrame(false);
    loop->AppendPresentation({}, {}, {}, labels);
    OverlapMarks::UpdateWorld(loop.get(), library.get(), worldMarks, scratch,
                              [](int) { return 0.3f; });
  }
};

TEST_F(StrikeMarksTest, EachNewLabelShowsOneOpaqueMarkForHalfASecond) {
  Frame(10, {Label(10), Label(10)});
  ASSERT_EQ(scratch.Bursts.size(), 2u);  // two labels of one tick
  for (const auto& [mark, end] : scratch.Bursts) {
    // The end is the label's tick plus 15, half a second: 10 + 15 = 25. The end tick itself no
    // longer shows, so the burst is still there at 24 and gone at 25.
    EXPECT_EQ(end, 25);
    EXPECT_FLOAT_EQ(mark.View.Get()->OwnerAlpha(), 1.0f);
    EXPECT_EQ(mark.State->Reacted, sim::ReactedState::Steam);
  }
  // The same labels buffered into the next frame are not shown again.
  Frame(11, {Label(10), Label(10)});
  // The loop may hand over a label in more than one frame, so the pass remembers how far it has
  // shown them. Still two bursts, not four.
  EXPECT_EQ(scratch.Bursts.size(), 2u);
  Frame(24, {});
  EXPECT_EQ(scratch.Bursts.size(), 2u);
  Frame(25, {});
  EXPECT_TRUE(scratch.Bursts.empty());
  EXPECT_TRUE(worldMarks.empty());
}

TEST_F(StrikeMarksTest, ALabelFifteenTicksOldIsNotShownUnlessAfterAReset) {
  // The label would end at 25 + 15 = 40, the very tick of this frame, so it is not started at all.
  // The one of tick 27 ends at 42 and still has a tick to go at 41.
  Frame(40, {Label(25)});
  EXPECT_TRUE(scratch.Bursts.empty());
  Frame(41, {Label(27)});
  EXPECT_EQ(scratch.Bursts.size(), 1u);
  OverlapMarks::ResetWorld(worldMarks, scratch);
  EXPECT_TRUE(scratch.Bursts.empty());
  // A reset also forgets which labels have been shown, so the same label counts as new again.
  Frame(41, {Label(27)});
  EXPECT_EQ(scratch.Bursts.size(), 1u);
}

}  // namespace

namespace {

// The boss attack areas, cinders and bosses' ground partners of the world
// pass's list, with the keys by which marks follow them.
class WorldAttackAreasTest : public ::testing::Test {
 protected:
  // Alpha is the share of the way from the current tick to the next, for areas that move between
  // ticks. The list is collected anew on each call, so a test can change the world and ask again.
  std::vector<OverlapMarks::WorldArea> Of(OverlapMarks::WorldKind kind, float alpha = 0.0f) {
    std::vector<OverlapMarks::WorldArea> areas, found;
    OverlapMarks::CollectAreas(world, alpha, nullptr, areas);
    for (const auto& area : areas)
      if (area.Kind == kind) found.push_back(area);
    return found;
  }
  // Spawns the body first and ties the boss record to it by id, as the areas depend on a living
  // body. The record replaces the one before, so a reference from an earlier call must not be used
  // after the next.
  sim::BossState& Boss(sim::EnemyKind kind, sim::AiAttack attack, sim::AiStage stage) {
    const int id = world.SpawnEnemy(kind, P(0, 0), sim::EnemyModifier::None).Id;
    world.Boss = std::make_unique<sim::BossState>();
    world.Boss->EnemyId = id;
    world.Boss->Kind = kind;
    world.Boss->Encounter = 1;
    world.Boss->Floor = 1;
    world.Boss->Ai.State = sim::StateId(attack, stage);
    return *world.Boss;
  }

  sim::SimWorld world{nullptr, 7};
};

TEST_F(WorldAttackAreasTest, ARunningRingFrontIsAnUnboundedAttackKeyedByItsIndex) {
  const int id = world.SpawnEnemy(sim::EnemyKind::Runner, P(0, 0), sim::EnemyModifier::None).Id;
  world.Warden = std::make_unique<sim::WardenState>();
  sim::WardenState& warden = *world.Warden;
  warden.EnemyId = id;
  warden.Encounter = 1;
  warden.Floor = 1;
  warden.RingCentre = P(2, -1);
  world.Tick = 200;
  EXPECT_TRUE(Of(OverlapMarks::WorldKind::Attack).empty());  // no ring
  // Until a start tick is set there is no ring and so no area; with the tick at 200 the ring has
  // been running for ten.
  warden.RingStartTick = 190;
  const auto fronts = Of(OverlapMarks::WorldKind::Attack, 0.5f);
  ASSERT_EQ(fronts.size(), static_cast<std::size_t>(sim::WardenRules::RingCount(1)));
  const OverlapMarks::WorldArea& front = fronts.front();
  EXPECT_EQ(front.Key, 0);
  EXPECT_EQ(front.OwnerId, 0);
  EXPECT_EQ(front.Element, sim::Element::Frost);
  EXPECT_EQ(front.Attack.Cover, sim::CoverKind::Annulus);
  EXPECT_EQ(front.Attack.Origin, warden.RingCentre);
  // Halfway between this tick's radius and the next's.
  const float r0 = sim::ToSingle(sim::WardenAttacks::RingRadius(warden, 200, 0));
  const float r1 = sim::ToSingle(sim::WardenAttacks::RingRadius(warden, 201, 0));
  EXPECT_GT(r1, r0);
  EXPECT_NEAR(sim::ToSingle(front.Attack.Radius), (r0 + r1) * 0.5f, 1e-5f);
  // The band without the player radius the hit test adds: half the ring's thickness.
  EXPECT_NEAR(sim::ToSingle(front.Attack.HalfWidth),
              sim::ToSingle(sim::WardenRules::RingThickness(1)) * 0.5f, 1e-5f);
  // A ring front is not bounded by a rectangle, so it has to be tried against partners wherever
  // they lie instead of being skipped by distance.
  EXPECT_FALSE(OverlapMarks::Bound(front).Bounded);
  // Without its body the Warden adds nothing.
  world.Enemies.clear();
  // The warden record is still there with its ring running. It is the missing body that ends the
  // areas.
  EXPECT_TRUE(Of(OverlapMarks::WorldKind::Attack).empty());
}

TEST_F(WorldAttackAreasTest, AbsoluteWinterIsKey101OnlyWhileBursting) {
  sim::BossState& boss =
      Boss(sim::EnemyKind::CatacombBoss, sim::AiAttack::AbsoluteWinter, sim::AiStage::WindUp);
  boss.Seat = P(1, 2);
  boss.Lich.WinterSeat = P(-3, 4);
  boss.Pillars = true;
  EXPECT_TRUE(Of(OverlapMarks::WorldKind::Attack).empty());
  // The wind-up before gives no area, as nothing is hitting yet; the change of stage alone brings
  // the attack in.
  boss.Ai.State.Stage = sim::AiStage::Bursting;
  const auto winter = Of(OverlapMarks::WorldKind::Attack);
  ASSERT_EQ(winter.size(), 1u);
  EXPECT_EQ(winter[0].Key, 101);
  EXPECT_EQ(winter[0].Element, sim::Element::Frost);
  // The area is the arena less the shadows cast from the light, so it needs two points: the seat
  // as its origin and the winter seat as the light.
  EXPECT_EQ(winter[0].Attack.Cover, sim::CoverKind::ArenaMinusShadows);
  EXPECT_EQ(winter[0].Attack.Origin, P(1, 2));
  EXPECT_EQ(winter[0].Attack.Light, P(-3, 4));
  EXPECT_FALSE(OverlapStamp::Differs(winter[0].Shape, winter[0].Attack.Shape));
  // The Hound in the same state is no Lich.
  boss.Kind = sim::EnemyKind::LibraryBoss;
  EXPECT_TRUE(Of(OverlapMarks::WorldKind::Attack).empty());
}

TEST_F(WorldAttackAreasTest, AnOrbitWithTwoOfThreeOrbsThrownGivesOneCinder) {
  sim::PlayerState& owner =
      world.AddPlayer(P(3, 1), sim::AbilityId::Fireball, sim::AbilityId::FrostNova);
  auto orbit = std::make_shared<sim::OrbitState>();
  orbit->Id = 5;
  orbit->OwnerId = owner.Id;
  orbit->EndTick = 1000;
  orbit->OrbCount = 3;
  // Bits 0 and 2 are set, so orb 1 is the one still circling. Its key packs the orbit's id and the
  // orb's index, 5 * 8 + 1 = 41, and stays the same when the other orbs are thrown.
  orbit->ThrownMask = 0b101;
  orbit->HitRadius = SimScalar::Decimal("0.375");
  world.Orbits.push_back(orbit);
  world.Tick = 20;
  const auto cinders = Of(OverlapMarks::WorldKind::Cinder);
  ASSERT_EQ(cinders.size(), 1u);
  EXPECT_EQ(cinders[0].Key, 5 * 8 + 1);
  EXPECT_EQ(cinders[0].OwnerId, owner.Id);
  EXPECT_EQ(cinders[0].Element, sim::Element::Fire);
  EXPECT_EQ(cinders[0].Shape.Radius, SimScalar::Decimal("0.375"));
  // The expected place is worked out at the same tick and around the owner's current position,
  // since the orb moves along with its owner.
  const Vec2 at = sim::OrbitSystem::OrbPosition(*orbit, 1, SimScalar(20), owner.Position);
  EXPECT_NEAR(sim::ToSingle(cinders[0].Shape.A.X), sim::ToSingle(at.X), 1e-5f);
  EXPECT_NEAR(sim::ToSingle(cinders[0].Shape.A.Y), sim::ToSingle(at.Y), 1e-5f);
  // Every orb thrown: the orbit is over.
  orbit->ThrownMask = 0b111;
  EXPECT_TRUE(Of(OverlapMarks::WorldKind::Cinder).empty());
}

TEST_F(WorldAttackAreasTest, TheHoundsTrailIsKeyedByIndexAndTheForgesCracksById) {
  sim::BossState& hound =
      Boss(sim::EnemyKind::LibraryBoss, sim::AiAttack::None, sim::AiStage::Idle);
  hound.Hound.TrailLiveTick = 10;
  hound.Hound.TrailEndTick = 100;
  // Starts and ends are read side by side: segment i runs from start i to end i, and i is added to
  // the trail's key base.
  hound.Hound.TrailStarts = {P(0, 0), P(4, 0)};
  hound.Hound.TrailEnds = {P(4, 0), P(4, 4)};
  world.Tick = 50;
  auto trail = Of(OverlapMarks::WorldKind::Hazard);
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].Key, OverlapMarks::HoundTrailKeyBase);
  EXPECT_EQ(trail[1].Key, OverlapMarks::HoundTrailKeyBase + 1);
  EXPECT_EQ(trail[1].Element, sim::Element::Storm);
  EXPECT_EQ(trail[1].Shape.A, P(4, 0));
  EXPECT_EQ(trail[1].Shape.B, P(4, 4));
  // The end tick is exclusive: at 100 the trail no longer counts, although its segments are still
  // stored.
  world.Tick = 100;  // the trail has faded
  EXPECT_TRUE(Of(OverlapMarks::WorldKind::Hazard).empty());

  // Removes the hound's body before the next boss is set up. From the next line on the hound
  // reference is dead, because its record has been replaced.
  world.Enemies.clear();
  Boss(sim::EnemyKind::ForgeBoss, sim::AiAttack::GreatForging, sim::AiStage::Bursting);
  auto crack = std::make_shared<sim::HazardState>();
  crack->Id = 77;
  crack->Kind = sim::HazardKind::DormantCrack;
  crack->Position = P(1, 1);
  crack->SegmentEnd = P(6, 1);
  crack->LiveTick = 0;
  crack->EndTick = 1000;
  world.Hazards.push_back(crack);
  trail = Of(OverlapMarks::WorldKind::Hazard);
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].Key, 77);
  EXPECT_EQ(trail[0].Element, sim::Element::Fire);
  // An empty box means the crack is marked by its plain capsule, from its position to its
  // segment's end.
  EXPECT_EQ(trail[0].Box, platform::Vector4(0.0f));
}

}  // namespace

namespace {

TEST_F(OverlapMarksTest, AWorldMarkFromTheKeptRoomShowsWhatAFreshCopyShows) {
  const OverlapMarks::MarkKey key{1, 2, 0};
  auto show = [&](OverlapMarks::Marks& into, OverlapMarks::KeptRoom* kept) {
    OverlapMarks::Show(loop.get(), library.get(), into, key, sim::ReactedState::Plasma, P(0, -1),
                       0.0f, platform::Vector4(0.0f), platform::Vector2(0.0f), 1.0f, P(1, 1),
                       Circle(0, 0, 1), Circle(1, 0, 1), std::nullopt, nullptr, nullptr, nullptr,
                       std::nullopt, kept);
    return into.at(key).View.Get();
  };
  // Copies the random stream by value. Drawing one number from the copy and one from the global
  // stream then tells whether making the views ahead has used any.
  platform::Random before = platform::Random::Global();
  OverlapMarks::PrepareWorld(simulation->World(), library.get(), scratch);
  EXPECT_EQ(platform::Random::Global().NextUInt(), before.NextUInt())
      << "made ahead, the presentation stream is where it was";
  const OverlapMarks::KeptRoom& room = scratch.Room;
  // One caster: four views of each of the four reactions.
  EXPECT_EQ(room.Views.Created(), 16);
  EXPECT_EQ(room.Views.ReadyCount(), 16);

  // Used once and gone, as a flickering overlap is: the next takes it back.
  show(worldMarks, &scratch.Room);
  // Gives the view and the node back to the room at once, so the next mark is drawn with a used
  // view. Leftovers of its first showing would appear as a difference in the comparison below.
  OverlapMarks::ResetWorld(worldMarks, scratch);
  EXPECT_EQ(room.Views.ReadyCount(), 16);
  EXPECT_EQ(room.Nodes.size(), 1u) << "the mark's node is kept for the next";

  const platform::Random stream = platform::Random::Global();
  EffectView* kept = show(worldMarks, &scratch.Room);
  platform::Random afterKept = platform::Random::Global();
  // Puts the stream back to where it was before the kept view was shown, so the fresh copy draws
  // the same seeds and the two can be compared particle by particle.
  platform::Random::Global() = stream;
  EffectView* fresh = show(marks, nullptr);
  EXPECT_EQ(platform::Random::Global().NextUInt(), afterKept.NextUInt())
      << "as many seeds drawn as a fresh copy draws";
  EXPECT_EQ(room.Views.Created(), 16) << "no copy beside the ones made ahead";
  EXPECT_TRUE(room.Nodes.empty());
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(kept, fresh);

  int particles = 0;
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    // Both trees are listed in the same order, so index i is the same part in each. They are
    // listed again in each frame, and the sizes are asserted before the lists are walked together.
    const auto left = presentation_tests::InTreeOrder(kept->GameObject());
    const auto right = presentation_tests::InTreeOrder(fresh->GameObject());
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
      const platform::GameObject& a = *left[i];
      const platform::GameObject& b = *right[i];
      EXPECT_EQ(a.ActiveSelf(), b.ActiveSelf()) << a.Name();
      EXPECT_EQ(a.Transform().Position(), b.Transform().Position()) << a.Name();
      EXPECT_EQ(a.Transform().LocalScale(), b.Transform().LocalScale()) << a.Name();
      const auto x = a.GetComponents<platform::Renderer>();
      const auto y = b.GetComponents<platform::Renderer>();
      ASSERT_EQ(x.size(), y.size()) << a.Name();
      for (std::size_t k = 0; k < x.size(); ++k) {
        EXPECT_EQ(x[k]->Enabled(), y[k]->Enabled()) << a.Name();
        for (const char* property : {"_Size", "_CapsuleA", "_CapsuleB", "_Radii", "_Color", "_Ring",
                                     "_Fill", "_Intersect", "_RimInset"})
          EXPECT_EQ(x[k]->GetPropertyBlock().Get(property), y[k]->GetPropertyBlock().Get(property))
              << a.Name() << " " << property;
        // Particle systems are renderers here, so they are found among them. Other renderers have
        // been fully compared by now and are skipped.
        const auto* m = dynamic_cast<const platform::ParticleSystem*>(x[k]);
        const auto* n = dynamic_cast<const platform::ParticleSystem*>(y[k]);
        ASSERT_EQ(m != nullptr, n != nullptr);
        if (m == nullptr) continue;
        EXPECT_EQ(m->RandomSeed(), n->RandomSeed()) << a.Name();
        EXPECT_EQ(m->IsPlaying(), n->IsPlaying()) << a.Name();
        EXPECT_EQ(m->Main().StartColor.ColorMax, n->Main().StartColor.ColorMax) << a.Name();
        EXPECT_EQ(m->Emission().RateOverTime.ConstantMax, n->Emission().RateOverTime.ConstantMax);
        ASSERT_EQ(m->ParticleCount(), n->ParticleCount()) << a.Name();
        for (int p = 0; p < m->ParticleCount(); ++p) {
          const auto& u = m->Particles()[static_cast<std::size_t>(p)];
          const auto& v = n->Particles()[static_cast<std::size_t>(p)];
          EXPECT_EQ(u.Position, v.Position);
          EXPECT_EQ(u.Velocity, v.Velocity);
          EXPECT_EQ(u.StartSize3D, v.StartSize3D);
          EXPECT_EQ(u.StartColor, v.StartColor);
          EXPECT_EQ(u.RemainingLifetime, v.RemainingLifetime);
          ++particles;
        }
      }
    }
    host.Step(1.0 / 30.0);
  }
  // Without this the particle comparison could pass by having nothing to compare.
  EXPECT_GT(particles, 0) << "the marks emit";
}

// Casters heaped on one spot mark every reacting pair of their areas: the
// stress sandbox's busiest moments hold 390 marks, far past the views made
// ahead. What such a peak made is taken again by the next one.
TEST_F(OverlapMarksTest, APeakPastTheViewsMadeAheadIsKeptForTheNext) {
  constexpr int Peak = 390;
  OverlapMarks::PrepareWorld(simulation->World(), library.get(), scratch);
  const OverlapMarks::KeptRoom& room = scratch.Room;
  // The keys differ in their second part, so the calls add marks rather than update one: 390 steam
  // marks are held at the same time.
  auto showPeak = [&] {
    for (int i = 0; i < Peak; ++i)
      OverlapMarks::Show(loop.get(), library.get(), worldMarks, {1, i, 0}, sim::ReactedState::Steam,
                         P(0, -1), 0.0f, platform::Vector4(0.0f), platform::Vector2(0.0f), 1.0f,
                         P(1, 1), Circle(0, 0, 1), Circle(1, 0, 1), std::nullopt, nullptr, nullptr,
                         nullptr, std::nullopt, &scratch.Room);
    ASSERT_EQ(worldMarks.size(), static_cast<std::size_t>(Peak));
  };
  showPeak();
  const int made = room.Views.Created();
  // Sixteen views were made ahead, four of them steam. The peak uses those four and copies the
  // other 386, which makes 402.
  EXPECT_EQ(made, 16 + Peak - 4) << "four steam views made ahead, the rest at the peak";
  EXPECT_EQ(room.Views.Overflow(), 0);
  OverlapMarks::ResetWorld(worldMarks, scratch);
  // The reset puts a node for each mark back, and the second peak below uses up precisely those.
  EXPECT_EQ(room.Nodes.size(), static_cast<std::size_t>(Peak));

  showPeak();
  EXPECT_EQ(room.Views.Created(), made) << "the second peak copies nothing";
  EXPECT_EQ(room.Views.Overflow(), 0);
  EXPECT_EQ(room.States.size(), static_cast<std::size_t>(Peak)) << "and makes no state";
  EXPECT_TRUE(room.Nodes.empty());
}

// A mark's motes follow its region's area: every view the kept room makes
// ahead, in the pool's share or spare, has room for its most motes, so a
// region that grows from a sliver while shown moves none of them.
TEST_F(OverlapMarksTest, AMarkMadeAheadGrowsItsRegionWithoutMovingItsMotes) {
  OverlapMarks::PrepareWorld(simulation->World(), library.get(), scratch);
  // Adds one more steam view beyond the four of the pool's share, so that views made in either way
  // are tried below.
  scratch.Room.Views.PrepareSpares(library->OverlapMark(sim::ReactedState::Steam), 1);
  const OverlapMarks::MarkKey key{1, 2, 0};
  // Shows a square of 2 * half a side under an unchanged key, so a second call resizes the mark
  // already shown. At 0.05 the square is 0.1 m wide and at 2.0 it is 4 m.
  auto show = [&](double half) {
    OverlapMarks::Show(loop.get(), library.get(), worldMarks, key, sim::ReactedState::Steam,
                       P(-half, -half), 0.0f, platform::Vector4(0.0f), platform::Vector2(0.0f),
                       1.0f, P(half, half), Circle(0, 0, 3), Circle(1, 0, 3), std::nullopt, nullptr,
                       nullptr, nullptr, std::nullopt, &scratch.Room);
    return worldMarks.at(key).View->GameObject().GetComponentInChildren<platform::ParticleSystem>();
  };
  // The four made with the fight, then the spare.
  for (int taken = 0; taken < 5; ++taken) {
    SCOPED_TRACE(::testing::Message() << "view " << taken);
    const platform::ParticleSystem* motes = show(0.05);
    ASSERT_NE(motes, nullptr);
    for (int frame = 0; frame < 3; ++frame) host.Step(1.0 / 30.0);
    // Remembers where the particles are stored. Storage that had to grow would move, and the
    // comparison at the end of the pass would show it.
    const platform::Particle* before = motes->Particles().data();
    EXPECT_LT(motes->ParticleCount(), 4) << "a sliver shows a few";
    EXPECT_EQ(show(2.0), motes);
    // A second and a half gives the wider region time to emit up to its limit, where too little
    // reserved room would show.
    for (int frame = 0; frame < 45; ++frame) host.Step(1.0 / 30.0);
    EXPECT_EQ(motes->ParticleCount(), motes->Main().MaxParticles) << "a wide region fills them";
    EXPECT_EQ(motes->Particles().data(), before);
    // Kept shown while the next is taken.
    worldMarks.erase(key);
  }
  EXPECT_EQ(scratch.Room.Views.Copied(), 0);
}

// A room's start makes each reaction's spares towards twice the most of it
// the fight has held (past the pool's share too), a frame's budget at a
// time, with a state and a node for every view: a room twice as busy as
// the last copies nothing.
TEST_F(OverlapMarksTest, ARoomsStartMakesAheadTwiceTheBusiestPeakWithinABudget) {
  constexpr int Peak = 390;
  OverlapMarks::PrepareWorld(simulation->World(), library.get(), scratch);
  OverlapMarks::KeptRoom& room = scratch.Room;
  EXPECT_EQ(HeldOf(room), (std::array<int, 4>{4, 4, 4, 4}));
  for (int i = 0; i < Peak; ++i)
    OverlapMarks::Show(loop.get(), library.get(), worldMarks, {1, i, 0}, sim::ReactedState::Steam,
                       P(0, -1), 0.0f, platform::Vector4(0.0f), platform::Vector2(0.0f), 1.0f,
                       P(1, 1), Circle(0, 0, 1), Circle(1, 0, 1), std::nullopt, nullptr, nullptr,
                       nullptr, std::nullopt, &scratch.Room);
  EXPECT_EQ(HeldOf(room), (std::array<int, 4>{Peak, 4, 4, 4}));
  OverlapMarks::ResetWorld(worldMarks, scratch);

  // Steam to twice its peak (past the pool's share), the rest to twice
  // their four; then the states and nodes of all those held.
  const int steam = Peak;
  // The total wanted is 2 * 390 = 780 steam views and 2 * 4 = 8 of each of the other three, 804 in
  // all.
  const int held = 2 * Peak + 3 * 8;
  EXPECT_EQ(room.KeepAhead(*library, 4, 100), 100) << "no more than the budget";
  // The triple reaction lacks four and gets them first; the remaining 96 of the budget go to
  // steam, and the two others wait for later frames.
  EXPECT_EQ(AheadOf(room), (std::array<int, 4>{96, 0, 0, 4})) << "the triple reaction's first";
  int made = 0, frames = 1;
  // The call returns how much it has made, and 0 once nothing is missing, which ends the loop. The
  // first call, above, is already counted in frames.
  while (const int more = room.KeepAhead(*library, 4, 100)) {
    made += more;
    ++frames;
  }
  EXPECT_EQ(AheadOf(room), (std::array<int, 4>{steam, 4, 4, 4}));
  // Spares come to 390 + 12. The first peak has already made 390 states and nodes, so 414 of each
  // are missing: 402 + 828 = 1230, or twelve full frames of 100 and one of 30.
  EXPECT_EQ(100 + made, steam + 12 + (held - Peak) + (held - Peak));
  EXPECT_EQ(frames, 13);
  EXPECT_EQ(room.States.size(), static_cast<std::size_t>(held));
  EXPECT_EQ(room.Nodes.size(), static_cast<std::size_t>(held));
  EXPECT_EQ(room.KeepAhead(*library, 4, 100), 0) << "made once, kept";

  const int copies = room.Views.Created() + room.Views.Overflow();
  for (int i = 0; i < 2 * Peak; ++i)
    OverlapMarks::Show(loop.get(), library.get(), worldMarks, {1, i, 0}, sim::ReactedState::Steam,
                       P(0, -1), 0.0f, platform::Vector4(0.0f), platform::Vector2(0.0f), 1.0f,
                       P(1, 1), Circle(0, 0, 1), Circle(1, 0, 1), std::nullopt, nullptr, nullptr,
                       nullptr, std::nullopt, &scratch.Room);
  EXPECT_EQ(room.Views.SpareCount(), 12) << "a peak of twice the last takes the steam spares";
  // Created and overflow are added up because a spare moves into one or the other when it is
  // taken. The sum grows by the 390 spares used and by nothing else.
  EXPECT_EQ(room.Views.Created() + room.Views.Overflow(), copies + steam)
      << "each joining the pool or kept past its share, none copied";
  EXPECT_EQ(room.Views.Held(library->OverlapMark(sim::ReactedState::Steam)),
            OverlapMarks::KeptRoom::MostPerReaction);
  // The pool holds steam views up to its share. Those beyond it are kept separately, and the two
  // together make up the 780 shown.
  EXPECT_EQ(room.Views.PastShareCount(), 2 * Peak - OverlapMarks::KeptRoom::MostPerReaction);
  EXPECT_EQ(HeldOf(room)[0], 2 * Peak);
  EXPECT_EQ(AheadOf(room)[0], 0);
  EXPECT_EQ(room.NodesMade, held) << "and no node made";
  EXPECT_EQ(room.States.size(), static_cast<std::size_t>(held)) << "nor a state";
}

// The world view's marks make their rooms' spares, states and nodes in each
// fight room's first two seconds, a budget a frame: what the budget leaves
// waits for the next room once they have gone.
TEST_F(OverlapMarksTest, TheMarksMakeAheadInARoomsFirstTwoSecondsOnly) {
  OverlapMarkViews overlaps(nullptr);
  // With no area views given, Update finds no marks to show and what is left to see is the making
  // ahead.
  const std::map<int, platform::Ref<EffectView>> none;
  overlaps.Update(*loop, *library, none);
  const OverlapMarks::KeptRoom& world = overlaps.WorldRoom();
  const OverlapMarks::KeptRoom& players = overlaps.PlayerRoom();
  // One caster: the world pass wants 96 of each reaction (it holds four of
  // each, made with the fight), the player pass 48 (it has four spares of
  // each), each with a state and a node; a frame's 64 go to spares first,
  // the triple reaction's (the last here) and then the others in order.
  EXPECT_EQ(AheadOf(world), (std::array<int, 4>{0, 0, 0, 64}));
  EXPECT_EQ(world.States.size(), 0u) << "the frame's budget spent";
  // The players' triple reaction goes from 4 to 48 for 44 of the 64, and the remaining 20 take
  // steam from 4 to 24.
  EXPECT_EQ(AheadOf(players), (std::array<int, 4>{24, 4, 4, 48}));
  EXPECT_EQ(players.States.size(), 0u);

  simulation->World().Tick += 59;
  overlaps.Update(*loop, *library, none);
  // The triple reaction needs 28 more to reach its 92, and the other 36 of the frame's budget
  // start on steam.
  EXPECT_EQ(AheadOf(world), (std::array<int, 4>{36, 0, 0, 92}))
      << "still in the room's first two seconds";
  EXPECT_EQ(AheadOf(players), (std::array<int, 4>{48, 44, 4, 48}));

  // Now 61 ticks into the room, just past the two seconds of 60 ticks, so this frame makes nothing
  // although much is still missing.
  simulation->World().Tick += 2;
  overlaps.Update(*loop, *library, none);
  EXPECT_EQ(AheadOf(world), (std::array<int, 4>{36, 0, 0, 92}))
      << "past the room's first two seconds";
  EXPECT_EQ(AheadOf(players), (std::array<int, 4>{48, 44, 4, 48}));

  simulation->World().SwapRoom(std::make_shared<const sim::RoomShape>(
      std::vector<sim::Box>{}, std::nullopt, std::vector<sim::Box>{}, -1));
  // The new room starts the two seconds again, and the tick stands still, so all 30 frames fall
  // within them. They allow 30 * 64 = 1920, well above the 240 spares, 384 states and 384 nodes
  // the world pass still lacks.
  for (int frame = 0; frame < 30; ++frame) overlaps.Update(*loop, *library, none);
  EXPECT_EQ(AheadOf(world), (std::array<int, 4>{92, 92, 92, 92})) << "the next room makes the rest";
  EXPECT_EQ(world.States.size(), 384u);
  EXPECT_EQ(world.Nodes.size(), 384u);
  EXPECT_EQ(AheadOf(players), (std::array<int, 4>{48, 48, 48, 48}));
  EXPECT_EQ(players.States.size(), 192u);
  EXPECT_EQ(players.Nodes.size(), 192u);
  overlaps.Clear();
}

// Each pass makes ahead at least 16 of each reaction a caster, and a few
// casters up to the pass's most: the world pass 96 a caster up to 384, the
// player pass 48 a caster up to 192.
TEST_F(OverlapMarksTest, AFewCastersMakeAheadUpToEachPasssMost) {
  // The world pass's triple reaction (the last) keeps its own least, and
  // past the pool's share.
  struct Case {
    // World is the number wanted of each of the first three reactions in the world pass, Trio that
    // of the triple reaction, and Players that of each reaction in the player pass.
    int Casters;
    int World;
    int Trio;
    int Players;
  };
  // Two casters give 2 * 96 = 192, and from four on the most of 384 holds. At 40 the least of 16 a
  // caster passes it with 640. The triple reaction goes by 48 a caster once that is more, 17 * 48
  // = 816, up to 1024.
  for (const Case& c : {Case{2, 192, 192, 96}, Case{4, 384, 384, 192}, Case{6, 384, 384, 192},
                        Case{17, 384, 816, 272}, Case{40, 640, 1024, 640}}) {
    SCOPED_TRACE(::testing::Message() << c.Casters << " casters");
    simulation->World().Players.resize(static_cast<std::size_t>(c.Casters));
    OverlapMarkViews overlaps(nullptr);
    const std::map<int, platform::Ref<EffectView>> none;
    // The tick does not move, so the room stays within its first two seconds and the frames are
    // enough to make everything wanted.
    for (int frame = 0; frame < 400; ++frame) overlaps.Update(*loop, *library, none);
    const OverlapMarks::KeptRoom& world = overlaps.WorldRoom();
    const OverlapMarks::KeptRoom& players = overlaps.PlayerRoom();
    for (int i = 0; i < 4; ++i) {
      // Part of the views is held by the room and part still spare, and how they are divided
      // differs between the passes, so the sum is compared.
      EXPECT_EQ(HeldOf(world)[i] + AheadOf(world)[i], i == 3 ? c.Trio : c.World)
          << "reaction " << i;
      EXPECT_EQ(HeldOf(players)[i] + AheadOf(players)[i], c.Players) << "reaction " << i;
    }
    overlaps.Clear();
  }
}

// Players' areas meet and part all through a fight: the player pass takes
// its marks from a kept room and gives them back as they fade.
TEST_F(OverlapMarksTest, ThePlayerPassTakesItsMarksFromTheKeptRoom) {
  OverlapMarks::PrepareWorld(simulation->World(), library.get(), scratch);
  const OverlapMarks::KeptRoom& room = scratch.Room;
  const int made = room.Views.Created();
  auto update = [&] {
    OverlapMarks::Update(loop.get(), library.get(), views, marks, stale, live, nullptr,
                         &scratch.Room);
  };
  Zone(sim::Element::Fire, 0, 0);
  sim::EffectState& frost = Zone(sim::Element::Frost, 1, 0, 2);
  for (int meeting = 0; meeting < 3; ++meeting) {
    SCOPED_TRACE(::testing::Message() << "meeting " << meeting);
    frost.Position = P(1, 0);
    update();
    ASSERT_EQ(CountOf(sim::ReactedState::Steam), 1);
    // One view is out for the steam mark while the rest stay ready.
    EXPECT_EQ(room.Views.ReadyCount(), made - 1);
    frost.Position = P(9, 0);
    update();
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(room.Nodes.size(), 1u) << "the ended mark's node is kept";
    // An ended mark gives back its node at once but its view only when its fade is over; two
    // seconds are enough for that.
    for (int frame = 0; frame < 60; ++frame) host.Step(1.0 / 30.0);
    EXPECT_EQ(room.Views.ReadyCount(), made) << "faded, its view is ready again";
  }
  EXPECT_EQ(room.Views.Created(), made) << "no copy beside the ones made ahead";
  EXPECT_EQ(room.Views.Overflow(), 0);

  frost.Position = P(1, 0);
  update();
  // Clearing does not wait for a fade, unlike the meetings above, so no host step is needed before
  // the view is counted as ready.
  OverlapMarks::Clear(marks, &scratch.Room);
  EXPECT_EQ(room.Views.ReadyCount(), made) << "a cleared mark's view is ready at once";
  EXPECT_EQ(room.Nodes.size(), 1u);
}

TEST_F(OverlapMarksTest, TheHubKeepsNoMarksAhead) {
  auto hub = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  hub->World().StartHub(P(0, 5), std::nullopt, P(0, 1), SimScalar(1));
  OverlapMarks::WorldScratch kept;
  OverlapMarks::PrepareWorld(hub->World(), library.get(), kept);
  // The room is left unprepared, not prepared with nothing in it, so a hub costs neither views nor
  // the work of making them.
  EXPECT_FALSE(kept.Room.Prepared);
  EXPECT_EQ(kept.Room.Views.Count(), 0);
}

}  // namespace
