// The orbit view: orbs on the ring, thrown, drawn in and fizzled, and the
// reaction looks each orb takes from the areas it passes through.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "presentation/effects/CinderOrbLook.h"
#include "presentation/effects/OrbLookHold.h"
#include "presentation/effects/OrbReactions.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/presentation/support/TreeOrder.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldPieces.h"

namespace {

using namespace presentation;
using platform::GameObject;
using platform::Vector3;
using sim::Element;
using sim::ReactedState;

// The length of a simulation tick in seconds. The draw-in tests use it for the hold before a
// thrown orb moves, and others step the host by it.
constexpr float TickSeconds = 1.0f / 30.0f;

// Sets up a headless platform, a world with one orbit at the origin and the real effect catalogue.
// Member order matters: the platform exists before the root object is created, and the world
// before the orbit reference into it. The library stays alive here because views are made from a
// raw pointer to it.
struct OrbitFixture {
  platform::Platform host;
  sim::SimWorld world{nullptr, 7};
  std::shared_ptr<const EffectLibrary> library = EffectCatalogue();
  GameObject& root = GameObject::Create("World view");
  sim::OrbitState& orbit = sim_testing::AddOrbit(world, sim_testing::At(0, 0));

  // Bit k of the mask marks orb k as already thrown. Both values are set before a view is made,
  // because Create reads them from the orbit.
  explicit OrbitFixture(int orbs = 1, int thrownMask = 0) {
    orbit.OrbCount = orbs;
    orbit.ThrownMask = thrownMask;
  }
  // Creates a view directly, without Sync, at the world's current tick, centred on the origin and
  // at full alpha. It returns null when the orbit cannot be shown, so tests check the result
  // before using it.
  OrbitView* Make(const EffectLibrary* with = nullptr) {
    return OrbitView::Create(with != nullptr ? with : library.get(), &root.Transform(), &orbit,
                             static_cast<float>(world.Tick), Vector3(0.0f), 1.0f);
  }
  // A zone over the whole ring.
  sim::EffectState& Cover(Element element) {
    // A radius of 5 around the origin takes in the whole ring, whose orbs ride 3 from the centre.
    return sim_testing::AddZone(world, element, sim_testing::At(0, 0), sim::SimScalar(5),
                                sim::SimScalar(0));
  }
  static void Away(sim::EffectState& zone) {
    // The previous position moves as well, so that no point between the two still touches the
    // ring.
    zone.Position = zone.PreviousPosition = sim_testing::At(40, 40);
  }
  // One world tick as the world view sees it.
  void At(OrbitView& view, int tick) {
    // The world's tick is set first, so that reactions are sampled at the same tick as the one the
    // view is placed for.
    world.Tick = tick;
    view.Place(&world, orbit, static_cast<float>(tick), Vector3(0.0f));
  }
};

// Collects the parts of one type from an object and its descendants. The explicit stack visits the
// last child first, so callers should not rely on the order of the result.
template <class T>
std::vector<T*> InTree(GameObject& root) {
  std::vector<T*> found;
  std::vector<platform::Transform*> pending{&root.Transform()};
  while (!pending.empty()) {
    platform::Transform* at = pending.back();
    pending.pop_back();
    for (T* part : at->GameObject().GetComponents<T>()) found.push_back(part);
    for (int i = 0; i < at->ChildCount(); ++i) pending.push_back(&at->Child(i));
  }
  return found;
}

float Distance(Vector3 a, Vector3 b) {
  const Vector3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

TEST(OrbitViewTest, AViewMakesAnOrbObjectForEveryOrbStillOnTheRing) {
  struct Case {
    int Orbs;
    int Thrown;
    int Shown;
  };
  // Mask 0b00101 takes orbs 0 and 2 out of five and leaves three. With mask 0b111 no orb of three
  // is left, but a view is still made.
  for (const Case c : {Case{5, 0b00101, 3}, Case{5, 0, 5}, Case{3, 0b111, 0}, Case{1, 0, 1}}) {
    OrbitFixture f(c.Orbs, c.Thrown);
    OrbitView* view = f.Make();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->OrbsHeld(), c.Shown) << c.Orbs << " orbs, mask " << c.Thrown;
    EXPECT_EQ(view->GameObject().Name(), "Orbit " + std::to_string(f.orbit.Id));
    // Orbs keep their ring index: a thrown one leaves a null slot, and those behind it do not move
    // up. The view has to agree with the simulation on each slot.
    for (int k = 0; k < c.Orbs; ++k)
      EXPECT_EQ(view->Orb(k) == nullptr, sim::OrbitSystem::Thrown(f.orbit, k)) << k;
  }
}

TEST(OrbitViewTest, NoCatalogueTemplateOrOrbitMakesNoView) {
  OrbitFixture f;
  // An empty library names no orb template, while the second one names a template that nobody
  // registered. Both must give null, as must a missing library or orbit.
  EffectLibrary without;
  EffectLibrary unknown;
  unknown.CinderOrb = "Test/No such orb";
  EXPECT_EQ(f.Make(&without), nullptr);
  EXPECT_EQ(f.Make(&unknown), nullptr);
  EXPECT_EQ(OrbitView::Create(nullptr, &f.root.Transform(), &f.orbit, 0.0f, Vector3(0.0f), 1.0f),
            nullptr);
  EXPECT_EQ(
      OrbitView::Create(f.library.get(), &f.root.Transform(), nullptr, 0.0f, Vector3(0.0f), 1.0f),
      nullptr);
  // A refused Create must not leave a half-built object under the root.
  EXPECT_EQ(f.root.Transform().ChildCount(), 0);
}

TEST(OrbitViewTest, OrbsRideTheRingAtOrbHeightWhateverTheCentresHeight) {
  OrbitFixture f(2);
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  // A null world still places the orbs. With the centre at x = 10 and a radius of 3, the first orb
  // sits at 13 and the second, opposite it, at 7; the centre's height of 4 is ignored.
  view->Place(nullptr, f.orbit, 0.0f, Vector3(10.0f, 4.0f, -2.0f));
  const Vector3 first = view->Orb(0)->Transform().Position();
  EXPECT_NEAR(first.x, 13.0f, 1e-4f);
  EXPECT_FLOAT_EQ(first.y, OrbitView::OrbHeight);
  EXPECT_NEAR(first.z, -2.0f, 1e-4f);
  const Vector3 second = view->Orb(1)->Transform().Position();
  EXPECT_NEAR(second.x, 7.0f, 1e-4f);
  EXPECT_NEAR(second.z, -2.0f, 1e-4f);
}

TEST(OrbitViewTest, OrbsAreSizedByTheOrbitsHitRadius) {
  struct Case {
    float Radius;
    float Scale;
  };
  // A hit radius of 0 is drawn at scale 1, so an orbit without one does not shrink its orbs to
  // nothing. Other radii are used as the scale directly.
  for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 1.0f}, Case{2.0f, 2.0f}, Case{0.5f, 0.5f}}) {
    OrbitFixture f;
    f.orbit.HitRadius = sim::FromSingle(c.Radius);
    EXPECT_FLOAT_EQ(OrbitView::OrbScale(f.orbit), c.Scale);
    OrbitView* view = f.Make();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->Orb(0)->Transform().LocalScale().x, c.Scale) << c.Radius;
  }
}

TEST(OrbitViewTest, EachThrowTakesOnlyTheFirstOrbStillOnTheRing) {
  // Orb 0 is already gone at the start, so the first throw has to skip its empty slot and take orb
  // 1.
  OrbitFixture f(3, 0b001);
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  GameObject* second = view->Orb(1);
  GameObject* third = view->Orb(2);
  view->Throw(Vector3(0.0f, 0.0f, 9.0f));
  EXPECT_EQ(view->Orb(1), nullptr);
  EXPECT_EQ(view->Orb(2), third);
  ASSERT_EQ(view->DrawIns().size(), 1u);
  // The draw-in carries the very object that was on the ring, not a copy of it.
  EXPECT_EQ(view->DrawIns()[0].Orb.Get(), second);
  view->Throw(Vector3(0.0f, 0.0f, 9.0f));
  EXPECT_EQ(view->OrbsHeld(), 0);
  EXPECT_EQ(view->DrawIns().size(), 2u);
  // Throwing from an empty ring does nothing: no draw-in is added.
  view->Throw(Vector3(0.0f, 0.0f, 9.0f));
  EXPECT_EQ(view->DrawIns().size(), 2u);
}

// Follows one throw through its hold, its eased catch-up and its release. The orb waits one tick,
// then closes on the moving shot by the square of the elapsed share of the draw-in, and its scale
// goes from 0.5 to 1 on the same curve.
TEST(OrbitViewTest, AThrownOrbHoldsForATickThenFollowsTheShotWhileItGrows) {
  OrbitFixture f;
  f.orbit.HitRadius = sim::FromSingle(0.5f);
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  GameObject* orb = view->Orb(0);
  // On the ring 3 m along +x from the centre; the shot spawns under it.
  const Vector3 from = orb->Transform().Position();
  ASSERT_NEAR(from.x, 3.0f, 1e-4f);
  view->Throw(Vector3(from.x, 0.0f, from.z));
  const float speed = sim::ToSingle(sim::Tuning::SlingshotSpeed);
  ASSERT_EQ(view->DrawIns().size(), 1u);
  const Vector3 heading = view->DrawIns()[0].Heading;
  // The heading is a velocity: it points from the centre towards the shot and has the length of
  // the slingshot's speed.
  EXPECT_NEAR(heading.x, speed, 1e-3f);
  EXPECT_FLOAT_EQ(heading.z, 0.0f);
  EXPECT_FLOAT_EQ(view->DrawIns()[0].FromScale, 0.5f);
  view->Advance(TickSeconds * 0.9f);
  EXPECT_LT(Distance(orb->Transform().Position(), from), 1e-4f);
  // Tops the elapsed time up to exactly 0.1 seconds, the moment the expected values below are
  // worked out for.
  view->Advance(0.1f - TickSeconds * 0.9f);
  const float eased = (0.1f / OrbitView::DrawInSeconds) * (0.1f / OrbitView::DrawInSeconds);
  // The target is where the shot has got to after 0.1 seconds less the one tick of hold, and the
  // orb has covered the eased share of the way there.
  EXPECT_NEAR(orb->Transform().Position().x, from.x + speed * (0.1f - TickSeconds) * eased, 1e-3f);
  EXPECT_NEAR(orb->Transform().LocalScale().x, 0.5f + 0.5f * eased, 1e-5f);
  view->Advance(0.05f);
  EXPECT_TRUE(view->DrawIns().empty());
  // At 0.15 seconds the easing is complete, so the orb sits exactly on the shot's path.
  EXPECT_NEAR(orb->Transform().Position().x, from.x + speed * (0.15f - TickSeconds), 1e-3f);
  EXPECT_FLOAT_EQ(orb->Transform().Position().y, OrbitView::OrbHeight);
  EXPECT_FLOAT_EQ(orb->Transform().LocalScale().x, OrbitView::ThrownScale());
  // The finished orb has no parent, so later movement of the view does not drag it along.
  EXPECT_EQ(orb->Transform().Parent(), nullptr);
}

TEST(OrbitViewTest, AThrowOntoTheCentreHasNoHeading) {
  OrbitFixture f;
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  // The shot is 0.0005 from the centre along the ground, too short to give a direction, and its
  // height of 3 does not count. The orb still gets a draw-in, with a zero heading.
  view->Throw(Vector3(0.0005f, 3.0f, 0.0f));
  ASSERT_EQ(view->DrawIns().size(), 1u);
  EXPECT_EQ(view->DrawIns()[0].Heading, Vector3(0.0f));
}

TEST(OrbitViewTest, AnOrbTheOrbitLosesIsDrawnIntoTheCentreAndLetGo) {
  OrbitFixture f(2);
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  GameObject* lost = view->Orb(1);
  // The orb leaves through the mask alone, without a Throw. Place notices the difference and
  // starts a draw-in that is not marked as thrown, which ends at the centre at orb height.
  f.orbit.ThrownMask = 0b10;
  view->Place(nullptr, f.orbit, 0.0f, Vector3(1.0f, 0.0f, 2.0f));
  EXPECT_EQ(view->Orb(1), nullptr);
  ASSERT_EQ(view->DrawIns().size(), 1u);
  EXPECT_FALSE(view->DrawIns()[0].Thrown);
  view->Advance(OrbitView::DrawInSeconds);
  EXPECT_LT(Distance(lost->Transform().Position(), Vector3(1.0f, 1.0f, 2.0f)), 1e-4f);
  EXPECT_TRUE(view->DrawIns().empty());
  EXPECT_EQ(view->OrbsHeld(), 1);
}

TEST(OrbitViewTest, DrawInsOfOrbsDestroyedElsewhereAreDropped) {
  OrbitFixture f;
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  // Taken before the throw, because the slot is null afterwards.
  GameObject* orb = view->Orb(0);
  view->Throw(Vector3(0.0f, 0.0f, 5.0f));
  platform::Destroy(*orb);
  // A step lets the destruction take effect, so that Advance meets a draw-in whose orb no longer
  // exists and has to drop it.
  f.host.Step(1.0 / 60.0);
  view->Advance(0.01f);
  EXPECT_TRUE(view->DrawIns().empty());
}

TEST(OrbitViewTest, EndingAnOrbitFizzlesEveryOrbAndRemovesItAfterTheLinger) {
  OrbitFixture f(4, 0b0100);
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  // One frame lets the systems run first, so the checks for stopped emission and cleared particles
  // have something to act on.
  f.host.Step(1.0 / 60.0);
  // These references turn false once their object is destroyed, so the end of the linger can be
  // tested without touching a dangling pointer.
  std::vector<platform::Ref<GameObject>> orbs;
  for (int k = 0; k < 4; ++k)
    if (GameObject* orb = view->Orb(k)) orbs.emplace_back(orb);
  ASSERT_EQ(orbs.size(), 3u);
  const platform::Ref<GameObject> object(view->GameObject());
  view->End();
  EXPECT_EQ(view->OrbsHeld(), 0);
  for (const auto& ref : orbs) {
    GameObject& orb = *ref;
    // The orbs are released from the ring, so they fizzle where they were.
    EXPECT_EQ(orb.Transform().Parent(), nullptr);
    int fizzles = 0;
    for (auto* system : InTree<platform::ParticleSystem>(orb)) {
      if (system->GameObject().Name() == OrbitView::FizzleName) {
        ++fizzles;
        EXPECT_TRUE(system->IsPlaying());
      } else {
        EXPECT_FALSE(system->IsEmitting()) << system->GameObject().Name();
        // Particles in local space would keep hanging on the orb, so they must be gone at once.
        // Those in other spaces are not checked and may fade out by themselves.
        if (system->Main().Space == platform::SimulationSpace::Local) {
          EXPECT_EQ(system->ParticleCount(), 0) << system->GameObject().Name();
        }
      }
    }
    EXPECT_EQ(fizzles, 1);
    for (auto* light : InTree<platform::Light>(orb)) EXPECT_FALSE(light->Enabled());
  }
  // After 0.5 seconds the view and its orbs still exist, and after 0.7 they are gone, so the
  // linger ends between the two.
  f.host.Step(0.1, 5);
  EXPECT_TRUE(object);
  for (const auto& ref : orbs) EXPECT_TRUE(ref);
  f.host.Step(0.1, 2);
  EXPECT_FALSE(object);
  for (const auto& ref : orbs) EXPECT_FALSE(ref);
}

TEST(OrbitViewTest, SyncMakesPlacesAndEndsViewsWithTheWorldsOrbits) {
  OrbitFixture f;
  OrbitView::Views views;
  std::vector<int> scratch;
  // While this is empty the orbit has no known centre, and Sync must wait instead of making a view
  // at a made-up place.
  std::optional<Vector3> centre;
  const OrbitView::CentreOf centreOf = [&centre](int) { return centre; };
  const OrbitView::AlphaOf alphaOf = [](int) { return 0.5f; };
  OrbitView::Sync(views, f.library.get(), &f.root.Transform(), f.world, 0.0f, centreOf, alphaOf,
                  scratch);
  EXPECT_TRUE(views.empty());
  centre = Vector3(2.0f, 0.0f, 0.0f);
  OrbitView::Sync(views, f.library.get(), &f.root.Transform(), f.world, 0.0f, centreOf, alphaOf,
                  scratch);
  ASSERT_EQ(views.size(), 1u);
  OrbitView* view = views.at(f.orbit.Id).Get();
  ASSERT_NE(view, nullptr);
  centre = Vector3(-2.0f, 0.0f, 0.0f);
  OrbitView::Sync(views, f.library.get(), &f.root.Transform(), f.world, 0.0f, centreOf, alphaOf,
                  scratch);
  // The second Sync moves the existing view: a centre at -2 plus the radius of 3 puts the orb at x
  // = 1.
  EXPECT_EQ(views.at(f.orbit.Id).Get(), view);
  EXPECT_NEAR(view->Orb(0)->Transform().Position().x, 1.0f, 1e-4f);
  // The fixture's orbit is a reference into this list, so it must not be used from here on.
  f.world.Orbits.clear();
  OrbitView::Sync(views, f.library.get(), &f.root.Transform(), f.world, 0.0f, centreOf, alphaOf,
                  scratch);
  // The ended view leaves the map at once, while its object lingers and can still be asked how
  // many orbs it holds.
  EXPECT_TRUE(views.empty());
  EXPECT_EQ(view->OrbsHeld(), 0);
}

TEST(OrbitViewTest, OrbReactionsClassifyTheAreasAnOrbTouches) {
  struct Case {
    const char* Name;
    std::vector<Element> Areas;
    BeamSample Expected;
  };
  // Fire on a fire orb is no reaction, and a second frost area adds nothing to the first. Two
  // different elements give the triple reaction, with both recorded.
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"fire", {Element::Fire}, {}},
      {"frost", {Element::Frost}, {ReactedState::Steam, Element::Frost, Element::None}},
      {"storm", {Element::Storm}, {ReactedState::Plasma, Element::Storm, Element::None}},
      {"frost and storm",
       {Element::Frost, Element::Storm},
       {ReactedState::Velmora, Element::Frost, Element::Storm}},
      {"frost twice",
       {Element::Frost, Element::Frost},
       {ReactedState::Steam, Element::Frost, Element::None}},
  };
  for (const Case& c : cases) {
    OrbitFixture f;
    // The zones are small and lie at (3, 0), where orb 0 is at this tick, so it is the orb's own
    // position that gets sampled.
    for (const Element element : c.Areas)
      sim_testing::AddZone(f.world, element, sim_testing::At(3, 0), sim::SimScalar(1),
                           sim::SimScalar(0));
    EXPECT_EQ(OrbReactions::Classify(&f.world, &f.orbit, 0), c.Expected) << c.Name;
  }
}

TEST(OrbitViewTest, OrbsOffTheLiveRingArePlainFire) {
  OrbitFixture f(2);
  f.Cover(Element::Frost);
  // Shows first that this orb does react here, so each plain result below comes from the one thing
  // that was changed.
  ASSERT_EQ(OrbReactions::Classify(&f.world, &f.orbit, 1).State, ReactedState::Steam);
  EXPECT_EQ(OrbReactions::Classify(nullptr, &f.orbit, 0), BeamSample{});
  EXPECT_EQ(OrbReactions::Classify(&f.world, nullptr, 0), BeamSample{});
  EXPECT_EQ(OrbReactions::Classify(&f.world, &f.orbit, 2), BeamSample{});
  EXPECT_EQ(OrbReactions::Classify(&f.world, &f.orbit, -1), BeamSample{});
  // Throwing orb 0 makes only that orb plain; its neighbour keeps reacting.
  f.orbit.ThrownMask = 0b01;
  EXPECT_EQ(OrbReactions::Classify(&f.world, &f.orbit, 0), BeamSample{});
  EXPECT_EQ(OrbReactions::Classify(&f.world, &f.orbit, 1).State, ReactedState::Steam);
  // The end tick itself already counts as off the ring.
  f.world.Tick = f.orbit.EndTick;
  EXPECT_EQ(OrbReactions::Classify(&f.world, &f.orbit, 1), BeamSample{});
}

TEST(OrbitViewTest, AHeldLookChangesOnReactionsAndStaysTwoTicksAfterThem) {
  const BeamSample steam{ReactedState::Steam, Element::Frost, Element::None};
  const BeamSample plasma{ReactedState::Plasma, Element::Storm, Element::None};
  // Step returns true just when the shown look changes. Plasma is last seen at tick 4, so plain
  // samples at 4 and 5 are held off, and the one at 6 = 4 + 2 clears it. A different reaction
  // replaces the old one without waiting.
  OrbLookHold hold;
  EXPECT_FALSE(hold.Step({}, 1));
  EXPECT_TRUE(hold.Step(steam, 2));
  EXPECT_FALSE(hold.Step(steam, 3));
  EXPECT_TRUE(hold.Step(plasma, 4));
  EXPECT_FALSE(hold.Step({}, 4));
  EXPECT_FALSE(hold.Step({}, 5));
  EXPECT_EQ(hold.Shown, plasma);
  EXPECT_TRUE(hold.Step({}, 6));
  EXPECT_EQ(hold.Shown, BeamSample{});
  EXPECT_FALSE(hold.Step({}, 7));
}

TEST(OrbitViewTest, AnOrbInFrostShowsSteamOneTickLaterAndKeepsItTwoTicksAfterLeaving) {
  OrbitFixture f;
  sim::EffectState& frost = f.Cover(Element::Frost);
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  const CinderOrbLook* look = view->Orb(0)->GetComponent<CinderOrbLook>();
  ASSERT_NE(look, nullptr);
  // A tick first shows the sample left pending by the one before and then takes its own, so steam
  // is pending at tick 10 and visible at 11.
  f.At(*view, 10);
  EXPECT_EQ(view->Pending(0).State, ReactedState::Steam);
  EXPECT_EQ(look->Shown().State, ReactedState::None);
  // Frames between ticks sample nothing.
  view->Place(&f.world, f.orbit, 10.5f, Vector3(0.0f));
  EXPECT_EQ(look->Shown().State, ReactedState::None);
  f.At(*view, 11);
  EXPECT_EQ(look->Shown().State, ReactedState::Steam);
  // The steam sampled at tick 11 is shown at 12, where the orb samples plain fire. That plain
  // sample arrives at 13 but is held off, and the look returns to plain at 14.
  OrbitFixture::Away(frost);
  // Tick 12 samples plain fire: the look holds through 12 and 13.
  const ReactedState expected[] = {ReactedState::Steam, ReactedState::Steam, ReactedState::None};
  for (int i = 0; i < 3; ++i) {
    f.At(*view, 12 + i);
    EXPECT_EQ(look->Shown().State, expected[i]) << "tick " << 12 + i;
  }
}

TEST(OrbitViewTest, AnOrbInFrostAndStormShowsTheTripleReaction) {
  OrbitFixture f;
  f.Cover(Element::Frost);
  f.Cover(Element::Storm);
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  // Two ticks are needed: the first samples both areas and the second shows the result.
  f.At(*view, 3);
  f.At(*view, 4);
  const CinderOrbLook* look = view->Orb(0)->GetComponent<CinderOrbLook>();
  EXPECT_EQ(look->Shown(), (BeamSample{ReactedState::Velmora, Element::Frost, Element::Storm}));
}

TEST(OrbitViewTest, TimeGoingBackClearsEveryHoldAndPendingSample) {
  OrbitFixture f;
  sim::EffectState& frost = f.Cover(Element::Frost);
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  f.At(*view, 20);
  f.At(*view, 21);
  ASSERT_EQ(view->Hold(0).Shown.State, ReactedState::Steam);
  OrbitFixture::Away(frost);
  // Tick 5 is less than two ticks past tick 21, so the hold's own count would keep the steam. The
  // view has to notice that time went back and clear the hold and the pending sample.
  f.At(*view, 5);
  EXPECT_EQ(view->Hold(0).Shown, BeamSample{});
  EXPECT_EQ(view->Pending(0), BeamSample{});
}

TEST(OrbitViewTest, LettingAnOrbGoRestoresItsPlainLook) {
  OrbitFixture f;
  f.Cover(Element::Storm);
  OrbitView* view = f.Make();
  ASSERT_NE(view, nullptr);
  const CinderOrbLook* look = view->Orb(0)->GetComponent<CinderOrbLook>();
  f.At(*view, 1);
  f.At(*view, 2);
  ASSERT_EQ(look->Shown().State, ReactedState::Plasma);
  // The orb object lives on during its draw-in, so the look pointer can still be read. Its
  // reaction must be cleared by the throw itself, before any further tick.
  view->Throw(Vector3(0.0f, 0.0f, 6.0f));
  EXPECT_EQ(look->Shown(), BeamSample{});
  EXPECT_EQ(view->Hold(0).Shown, BeamSample{});
  EXPECT_EQ(view->Pending(0), BeamSample{});
}

TEST(OrbitViewTest, AViewMadeAgainForTheSameOrbitKeepsNothingOfTheLast) {
  OrbitFixture f;
  f.Cover(Element::Frost);
  OrbitView::Views views;
  std::vector<int> scratch;
  const OrbitView::CentreOf centreOf = [](int) { return std::optional<Vector3>(Vector3(0.0f)); };
  const OrbitView::AlphaOf alphaOf = [](int) { return 1.0f; };
  // Three ticks are the least that shows steam here: 30 makes the view, 31 samples the frost and
  // 32 shows it. The world's tick is assigned inside the argument, so it is set before Sync runs.
  for (const int tick : {30, 31, 32})
    OrbitView::Sync(views, f.library.get(), &f.root.Transform(), f.world,
                    static_cast<float>(f.world.Tick = tick), centreOf, alphaOf, scratch);
  const platform::Ref<OrbitView> last = views.at(f.orbit.Id);
  ASSERT_EQ(last->Hold(0).Shown.State, ReactedState::Steam);
  OrbitView::Clear(views);
  EXPECT_TRUE(views.empty());
  OrbitView::Sync(views, f.library.get(), &f.root.Transform(), f.world, 32.0f, centreOf, alphaOf,
                  scratch);
  OrbitView* fresh = views.at(f.orbit.Id).Get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, last.Get());
  EXPECT_EQ(fresh->Hold(0).Shown, BeamSample{});
  // Created on this tick, it samples once the next frame places it.
  EXPECT_EQ(fresh->Pending(0), BeamSample{});
  EXPECT_EQ(fresh->Orb(0)->GetComponent<CinderOrbLook>()->Shown(), BeamSample{});
  EXPECT_EQ(fresh->DrawIns().size(), 0u);
}

TEST(OrbitViewTest, MissingTemplatePartsSkipOnlyTheirOwnStep) {
  platform::Platform host;
  // The copy hooks, before the templates that are copied with them.
  presentation::RegisterEffectAssets();
  // Three incomplete templates: one with no parts, one whose look lists a null tinted part, and
  // one with a particle system but no fizzle. Each must still give a view that can be sized,
  // placed, thrown from and ended.
  platform::Assets::RegisterTemplate("Test/Bare orb", [](GameObject&) {});
  platform::Assets::RegisterTemplate("Test/Orb without rigs", [](GameObject& root) {
    root.AddComponent<CinderOrbLook>().Tinted.push_back(nullptr);
  });
  platform::Assets::RegisterTemplate("Test/Orb without fizzle", [](GameObject& root) {
    GameObject::Create("Glow", &root.Transform()).AddComponent<platform::ParticleSystem>();
  });
  for (const char* name : {"Test/Bare orb", "Test/Orb without rigs", "Test/Orb without fizzle"}) {
    sim::SimWorld world{nullptr, 7};
    sim::OrbitState& orbit = sim_testing::AddOrbit(world, sim_testing::At(0, 0));
    orbit.OrbCount = 2;
    orbit.HitRadius = 2;
    sim_testing::AddZone(world, Element::Frost, sim_testing::At(0, 0), sim::SimScalar(5),
                         sim::SimScalar(0));
    EffectLibrary library;
    library.CinderOrb = name;
    GameObject& root = GameObject::Create("World view");
    OrbitView* view =
        OrbitView::Create(&library, &root.Transform(), &orbit, 0.0f, Vector3(0.0f), 0.5f);
    ASSERT_NE(view, nullptr) << name;
    EXPECT_EQ(view->OrbsHeld(), 2) << name;
    EXPECT_FLOAT_EQ(view->Orb(0)->Transform().LocalScale().x, 2.0f) << name;
    // Two ticks inside the frost area make the view both sample a reaction and apply it, which
    // reaches the missing parts.
    for (const int tick : {1, 2}) {
      world.Tick = tick;
      view->Place(&world, orbit, static_cast<float>(tick), Vector3(1.0f, 0.0f, 0.0f));
    }
    EXPECT_NEAR(view->Orb(0)->Transform().Position().y, OrbitView::OrbHeight, 1e-5f) << name;
    // Leaves one orb on the ring and one being drawn in, so End has to deal with both.
    view->Throw(Vector3(5.0f, 0.0f, 0.0f));
    const platform::Ref<GameObject> object(view->GameObject());
    view->End();
    // Two steps of 0.35 make 0.7 seconds, long enough for the linger to finish.
    host.Step(0.35, 2);
    EXPECT_FALSE(object) << name;
    platform::Destroy(root);
  }
}

}  // namespace

namespace {

// Compares two orbs object by object and particle by particle. Values must be exactly equal, which
// works only when both were given the same random seeds and the same steps. A failed ASSERT leaves
// this function but not the calling test. The particles compared are added to the count, so the
// caller can tell that there were some.
void ExpectSameOrb(const GameObject& kept, const GameObject& fresh, int& particles) {
  const auto left = presentation_tests::InTreeOrder(kept);
  const auto right = presentation_tests::InTreeOrder(fresh);
  ASSERT_EQ(left.size(), right.size());
  for (std::size_t i = 0; i < left.size(); ++i) {
    const GameObject& a = *left[i];
    const GameObject& b = *right[i];
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.ActiveSelf(), b.ActiveSelf()) << a.Name();
    EXPECT_EQ(a.Transform().Position(), b.Transform().Position()) << a.Name();
    EXPECT_EQ(a.Transform().Rotation(), b.Transform().Rotation()) << a.Name();
    EXPECT_EQ(a.Transform().LocalScale(), b.Transform().LocalScale()) << a.Name();
    if (const auto* look = a.GetComponent<CinderOrbLook>()) {
      ASSERT_NE(b.GetComponent<CinderOrbLook>(), nullptr);
      EXPECT_EQ(look->Shown(), b.GetComponent<CinderOrbLook>()->Shown());
    }
    const auto* u = a.GetComponent<platform::Light>();
    const auto* v = b.GetComponent<platform::Light>();
    // Both objects or neither must have the light; after this, checking one pointer is enough to
    // use both.
    ASSERT_EQ(u != nullptr, v != nullptr) << a.Name();
    if (u != nullptr) {
      EXPECT_EQ(u->Enabled(), v->Enabled());
      EXPECT_EQ(u->Intensity(), v->Intensity());
      EXPECT_EQ(u->LightColor(), v->LightColor());
    }
    const auto* m = a.GetComponent<platform::ParticleSystem>();
    const auto* n = b.GetComponent<platform::ParticleSystem>();
    ASSERT_EQ(m != nullptr, n != nullptr) << a.Name();
    if (m == nullptr) continue;
    EXPECT_EQ(m->RandomSeed(), n->RandomSeed()) << a.Name();
    EXPECT_EQ(m->IsPlaying(), n->IsPlaying()) << a.Name();
    EXPECT_EQ(m->IsEmitting(), n->IsEmitting()) << a.Name();
    EXPECT_EQ(m->Main().StartColor.Mode, n->Main().StartColor.Mode) << a.Name();
    EXPECT_EQ(m->Main().StartColor.ColorMin, n->Main().StartColor.ColorMin) << a.Name();
    EXPECT_EQ(m->Main().StartColor.ColorMax, n->Main().StartColor.ColorMax) << a.Name();
    EXPECT_EQ(m->Main().StartSize, n->Main().StartSize) << a.Name();
    // Equal counts are required before the loop, because it indexes both lists with the same
    // number.
    ASSERT_EQ(m->ParticleCount(), n->ParticleCount()) << a.Name();
    for (int p = 0; p < m->ParticleCount(); ++p) {
      const auto& x = m->Particles()[static_cast<std::size_t>(p)];
      const auto& y = n->Particles()[static_cast<std::size_t>(p)];
      EXPECT_EQ(x.Position, y.Position) << a.Name();
      EXPECT_EQ(x.Velocity, y.Velocity) << a.Name();
      EXPECT_EQ(x.StartSize3D, y.StartSize3D) << a.Name();
      EXPECT_EQ(x.StartColor, y.StartColor) << a.Name();
      EXPECT_EQ(x.RemainingLifetime, y.RemainingLifetime) << a.Name();
      ++particles;
    }
  }
}

TEST(OrbitViewTest, AnOrbitFromTheKeptRoomShowsWhatAFreshCopyShows) {
  OrbitFixture f(3);
  f.orbit.HitRadius = sim::FromSingle(0.75f);
  OrbitRoom room;
  // A copy of the generator's state. If Prepare leaves the shared stream alone, the next number
  // from the stream and from the copy are the same.
  const platform::Random before = platform::Random::Global();
  room.Prepare(f.library.get(), &f.root.Transform());
  EXPECT_EQ(platform::Random::Global().NextUInt(), platform::Random(before).NextUInt())
      << "made ahead, the presentation stream is where it was";
  // Each orbit needs one view object and its full set of orbs, and all of these are copied ahead
  // of time.
  EXPECT_EQ(room.Made, OrbitRoom::MostOrbits * (1 + OrbitRoom::MostOrbs));

  // Used once as a fight uses it: reacting with steam, dimmed, one orb
  // thrown and grown, then ended and lingered out.
  sim::EffectState& frost = f.Cover(Element::Frost);
  OrbitView* first = OrbitView::Create(f.library.get(), &f.root.Transform(), &f.orbit, 0.0f,
                                       Vector3(0.0f), 0.4f, &room);
  ASSERT_NE(first, nullptr);
  for (int tick = 1; tick <= 3; ++tick) {
    f.At(*first, tick);
    f.host.Step(TickSeconds);
  }
  EXPECT_EQ(first->Hold(1).Shown.State, ReactedState::Steam);
  first->Throw(Vector3(4.0f, 0.0f, 0.0f));
  f.host.Step(TickSeconds, 3);
  first->End();
  // Eight steps of 0.1 go past the linger, and the room's own step then takes back what has
  // finished. The thrown orb must return as well, or the count of kept orbs below falls short.
  f.host.Step(0.1, 8);
  room.Step(platform::Time::ScaledTime());
  EXPECT_TRUE(room.Idle());
  const int made = room.Made;
  ASSERT_EQ(room.Orbs.size(),
            static_cast<std::size_t>(OrbitRoom::MostOrbits * OrbitRoom::MostOrbs));

  OrbitFixture::Away(frost);
  // Creating a view draws seeds from the shared stream. The state is saved here and put back
  // before the fresh view is made, so both get the same seeds. The states after each Create are
  // then compared to show that both drew equally many.
  const platform::Random stream = platform::Random::Global();
  OrbitView* kept = OrbitView::Create(f.library.get(), &f.root.Transform(), &f.orbit, 3.0f,
                                      Vector3(0.0f), 1.0f, &room);
  const platform::Random afterKept = platform::Random::Global();
  platform::Random::Global() = stream;
  OrbitView* fresh =
      OrbitView::Create(f.library.get(), &f.root.Transform(), &f.orbit, 3.0f, Vector3(0.0f), 1.0f);
  EXPECT_EQ(platform::Random::Global().NextUInt(), platform::Random(afterKept).NextUInt())
      << "as many seeds drawn as a fresh copy draws";
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(room.Made, made) << "no copy beside the ones made ahead";
  EXPECT_EQ(kept->GameObject().Name(), fresh->GameObject().Name());

  int particles = 0;
  // The comparison comes before the placing, so the first pass checks the views just as they were
  // created. Both are then placed alike and share one host step, which keeps their particles in
  // time.
  for (int tick = 4; tick < 8; ++tick) {
    SCOPED_TRACE(::testing::Message() << "tick " << tick);
    ASSERT_EQ(kept->OrbsHeld(), fresh->OrbsHeld());
    for (int k = 0; k < f.orbit.OrbCount; ++k) {
      ASSERT_EQ(kept->Orb(k) != nullptr, fresh->Orb(k) != nullptr) << k;
      if (kept->Orb(k) != nullptr) ExpectSameOrb(*kept->Orb(k), *fresh->Orb(k), particles);
    }
    f.world.Tick = tick;
    kept->Place(&f.world, f.orbit, static_cast<float>(tick), Vector3(0.0f));
    fresh->Place(&f.world, f.orbit, static_cast<float>(tick), Vector3(0.0f));
    f.host.Step(TickSeconds);
  }
  // Without any particles the comparison above would pass without having tested them.
  EXPECT_GT(particles, 0) << "the orbs emit";
}

// Every player holding an orbit with the most orbs, each recast twice so
// that ended orbits linger beside the new, some orbs thrown and some lost.
TEST(OrbitViewTest, OrbitsComingAndGoingCopyNothingOnceTheRoomIsMade) {
  OrbitFixture f(OrbitRoom::MostOrbs);
  // Drops the fixture's own orbit, so the world holds just those made below; the fixture's
  // reference to it is not used again.
  f.world.Orbits.clear();
  OrbitRoom room;
  room.Prepare(f.library.get(), &f.root.Transform());
  const int made = room.Made;
  OrbitView::Views views;
  std::vector<int> scratch;
  const OrbitView::CentreOf centreOf = [](int id) {
    // Spreads the centres 10 apart, which keeps the rings of radius 3 from overlapping.
    return std::optional<Vector3>(Vector3(static_cast<float>(id) * 10.0f, 0.0f, 0.0f));
  };
  const OrbitView::AlphaOf alphaOf = [](int) { return 1.0f; };
  auto sync = [&](float tick) {
    OrbitView::Sync(views, f.library.get(), &f.root.Transform(), f.world, tick, centreOf, alphaOf,
                    scratch, &room);
  };
  float tick = 0.0f;
  for (int round = 0; round < 3; ++round)
    for (int recast = 0; recast < 2; ++recast) {
      f.world.Orbits.clear();
      for (int owner = 1; owner <= sim::Tuning::MaxPlayers; ++owner) {
        auto orbit = std::make_shared<sim::OrbitState>();
        orbit->Id = f.world.NextId();
        orbit->OwnerId = owner;
        // Far beyond the 3 * 2 * 20 = 120 frames run here, so orbits end by being cleared from the
        // world and not by running out.
        orbit->EndTick = 100000;
        orbit->OrbCount = OrbitRoom::MostOrbs;
        orbit->HitRadius = 1;
        f.world.Orbits.push_back(orbit);
      }
      // Past the linger, so at most one ended orbit a player lingers.
      for (int frame = 0; frame < 20; ++frame) {
        // On frame 2 orbs 0 and 1 vanish through the mask and are drawn into the centre. On frame
        // 3 each view also throws one of the rest, so both ways of leaving the ring pass through
        // the room.
        if (frame == 2)
          for (auto& orbit : f.world.Orbits) orbit->ThrownMask = 0b11;
        if (frame == 3)
          for (auto& [id, view] : views) view->Throw(Vector3(1.0f, 0.0f, 1.0f));
        sync(tick++);
        f.host.Step(TickSeconds);
      }
    }
  f.world.Orbits.clear();
  sync(tick);
  EXPECT_TRUE(views.empty());
  f.host.Step(0.1, 8);
  // The last sync, once the linger is over, lets the room collect the final views; the test does
  // not step the room itself.
  sync(tick);
  EXPECT_TRUE(room.Idle());
  EXPECT_EQ(room.Made, made) << "nothing copied once the room was made";
  // The free lists are back at full size, so nothing was lost or handed back twice.
  EXPECT_EQ(room.Views.size(), static_cast<std::size_t>(OrbitRoom::MostOrbits));
  EXPECT_EQ(room.Orbs.size(),
            static_cast<std::size_t>(OrbitRoom::MostOrbits * OrbitRoom::MostOrbs));
}

}  // namespace
