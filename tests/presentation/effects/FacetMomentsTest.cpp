// The visuals of triggered facet effects: explosion volleys, the frost and
// fire puffs and the ribbon moments the facet events start.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectRibbon.h"
#include "presentation/players/PlayerView.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EnemyState.h"

namespace {

using namespace presentation;
using platform::Vector3;
using sim::FacetId;

constexpr float kTick = 1.0f / 60.0f;

// A one-shot of one white particle system, named so the test can find its copies.
void RegisterPuff(const std::string& name) {
  // Templates stay registered from one test to the next while SetUp runs for each of them, so a
  // name is registered only once.
  if (platform::Assets::Detail::HasTemplate(name)) return;
  platform::Assets::RegisterTemplate(name, [](platform::GameObject& root) {
    auto& system = root.AddComponent<platform::ParticleSystem>();
    // Main() hands out a copy of the settings: changes reach the system only through SetMain.
    platform::MainModule main = system.Main();
    main.StartColor = platform::MinMaxGradient(platform::Color(1.0f));
    main.PlayOnAwake = false;
    system.SetMain(main);
  });
}

// Plays facet events against a copy of the catalogue's library whose templates are bare puffs,
// then finds the copies by name among the scene's root objects. The names must start with "Test",
// as TearDown clears by that prefix.
class FacetMomentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPuff("Test ring");
    RegisterPuff("Test flash");
    RegisterPuff("Test frost puff");
    RegisterPuff("Test flare");
    // The shared catalogue is const, so the puffs are set on a copy and the real templates stay
    // available to the tests that need them.
    EffectLibrary copy = *catalogue;
    copy.ExplosiveRing = "Test ring";
    copy.FireFlare = "Test flare";
    copy.ConfigureElement(sim::Element::Fire, {},
                          {{EffectLook::ElementView::Projectile, "Test flash"}});
    copy.ConfigureElement(sim::Element::Frost, {},
                          {{EffectLook::ElementView::Projectile, "Test frost puff"}});
    library = std::make_unique<EffectLibrary>(std::move(copy));
    // Volleys are counted by frame; a fresh frame keeps a test from joining the volley of the one
    // before.
    host.Step(kTick);
  }
  void TearDown() override {
    std::vector<platform::GameObject*> roots;
    platform::Scenes::RootObjects(roots);
    // Readouts have other names and are not caught here, so the tests that cause them destroy them
    // themselves.
    for (platform::GameObject* root : roots)
      if (root->Name().starts_with("Test")) platform::Destroy(*root);
    host.Step(kTick);
  }
  // Every event sits at (x, 2) with its segment end at (-4, -5), far enough apart to tell which of
  // the two points a visual used.
  static sim::SimEvent Facet(FacetId facet, double x, double amount = 0.0) {
    sim::SimEvent e;
    e.Type = sim::SimEventType::FacetMoment;
    e.Other = static_cast<int>(facet);
    e.Subject = 1;
    e.Element = sim::Element::Fire;
    e.Position = sim::Vec2(sim::FromSingle(static_cast<float>(x)), sim::SimScalar(2));
    e.SegmentEnd = sim::Vec2(sim::SimScalar(-4), sim::SimScalar(-5));
    e.Amount = sim::FromSingle(static_cast<float>(amount));
    return e;
  }
  // No world, caster or enemy views are passed, so only what the event itself carries can show.
  void Play(const sim::SimEvent& e, float alpha = 1.0f) {
    EffectMoments::FacetMoment(library.get(), nullptr, e, nullptr, nullptr, alpha);
  }
  // The copies of a template, in the order they were made.
  static std::vector<platform::GameObject*> Copies(const std::string& name) {
    std::vector<platform::GameObject*> roots, found;
    platform::Scenes::RootObjects(roots);
    for (platform::GameObject* root : roots)
      if (root->Name() == name && !root->Destroying()) found.push_back(root);
    return found;
  }
  // The puffs start in one constant colour, which is read from the gradient's ColorMax.
  static platform::Color Start(const platform::GameObject* object) {
    return object->GetComponent<platform::ParticleSystem>()->Main().StartColor.ColorMax;
  }

  // Has to stay above the catalogue: members are built in order, and the platform must be up
  // before EffectCatalogue() runs.
  platform::Platform host;
  std::shared_ptr<const EffectLibrary> catalogue = EffectCatalogue();
  std::unique_ptr<EffectLibrary> library;
};

TEST_F(FacetMomentsTest, AVolleyPlaysItsFirstExplosionFullUntilTheSecondAndTheRestDimmed) {
  // The three explosions come without a step between them and so form one volley. The second one
  // also dims the first, which had started at full strength.
  for (int i = 0; i < 3; ++i) Play(Facet(FacetId::Explosive, i, 2.5), 1.0f);
  auto rings = Copies("Test ring");
  auto flashes = Copies("Test flash");
  ASSERT_EQ(rings.size(), 3u);
  ASSERT_EQ(flashes.size(), 3u);
  const float fire = ElementPalette::For(sim::Element::Fire).a;
  for (int i = 0; i < 3; ++i) {
    // The ring takes the alpha of the element's colour as well, the flash only the dimming, so the
    // two expected values differ.
    EXPECT_NEAR(Start(rings[i]).a, fire * 0.6f, 1e-5f) << i;
    EXPECT_NEAR(Start(flashes[i]).a, 0.6f, 1e-5f) << i;
  }
  // Ring on the floor in the element's colour, flash at chest height.
  EXPECT_EQ(rings[0]->Transform().Position(), Vector3(0.0f, 0.04f, 2.0f));
  EXPECT_EQ(flashes[1]->Transform().Position(), Vector3(1.0f, 1.0f, 2.0f));
  const platform::Color tint = ElementPalette::For(sim::Element::Fire);
  EXPECT_FLOAT_EQ(Start(rings[2]).r, tint.r);
  EXPECT_FLOAT_EQ(Start(rings[2]).g, tint.g);
  // The next frame starts a new volley, faded only by the owner's alpha.
  host.Step(kTick);
  Play(Facet(FacetId::Explosive, 3, 2.5), 0.5f);
  rings = Copies("Test ring");
  flashes = Copies("Test flash");
  ASSERT_EQ(flashes.size(), 4u);
  // Alone in its frame, the fourth explosion shows the bare 0.5 of its owner and no 0.6 on top.
  EXPECT_NEAR(Start(flashes[3]).a, 0.5f, 1e-5f);
  EXPECT_NEAR(Start(rings[3]).a, fire * 0.5f, 1e-5f);
  EXPECT_NEAR(Start(flashes[0]).a, 0.6f, 1e-5f);  // earlier ones untouched
}

// Uses the real templates and not the puffs, so that a catalogue entry that is missing or cannot
// be sized and tinted is noticed here.
TEST_F(FacetMomentsTest, TheCatalogueHoldsTheVolleyRingAndTheFiringLineFlare) {
  for (const std::string& name : {catalogue->ExplosiveRing, catalogue->FireFlare}) {
    ASSERT_TRUE(platform::Assets::Detail::HasTemplate(name)) << name;
    OneShotEffect* played = EffectMoments::PlayOneShot(name, Vector3(1.0f, 0.0f, 2.0f), nullptr);
    ASSERT_NE(played, nullptr) << name;
    played->SizeToSplash(3.0f);
    played->Tint(ElementPalette::For(sim::Element::Frost));
    const platform::Transform& root = played->Transform();
    int systems = 0;
    // Counts direct children that hold a particle system; one on the root itself would not count.
    for (int i = 0; i < root.ChildCount(); ++i)
      systems += root.Child(i).GameObject().GetComponent<platform::ParticleSystem>() != nullptr;
    EXPECT_GE(systems, 2) << name;  // a flash and a ring at least
    host.Step(kTick);
    platform::Destroy(played->GameObject());
  }
}

TEST_F(FacetMomentsTest, PuffsAndFlaresLandWhereTheirFacetsSay) {
  Play(Facet(FacetId::FrostStep, 3), 0.5f);
  const auto puffs = Copies("Test frost puff");
  ASSERT_EQ(puffs.size(), 2u);
  // Where the step began, then where it ended, just over the floor.
  EXPECT_EQ(puffs[0]->Transform().Position(), Vector3(-4.0f, 0.04f, -5.0f));
  EXPECT_EQ(puffs[1]->Transform().Position(), Vector3(3.0f, 0.04f, 2.0f));
  // Frost Step's puffs have their own scale constant, while the imbue puff further down is set to
  // 1.55.
  EXPECT_EQ(puffs[1]->Transform().LocalScale(), Vector3(EffectMoments::FrostStepPuff));
  EXPECT_NEAR(Start(puffs[1]).a, 0.5f, 1e-5f);
  Play(Facet(FacetId::FiringLine, 1));
  const auto flares = Copies("Test flare");
  ASSERT_EQ(flares.size(), 1u);
  EXPECT_EQ(flares[0]->Transform().Position(), Vector3(1.0f, 1.0f, 2.0f));
  EXPECT_EQ(flares[0]->Transform().LocalScale(), Vector3(EffectMoments::FiringLineFlare));
  // The imbue takes its puff from the event's element. Facet() fills in fire, so frost has to be
  // set here or the wrong template would play.
  sim::SimEvent imbue = Facet(FacetId::ImbueFrost, 2);
  imbue.Element = sim::Element::Frost;
  Play(imbue);
  // Nothing has stepped since the Frost Step, so its two puffs are still in the scene and the
  // imbue's is the third, at index 2.
  ASSERT_EQ(Copies("Test frost puff").size(), 3u);
  EXPECT_EQ(Copies("Test frost puff")[2]->Transform().LocalScale(), Vector3(1.55f));
  // Facets without a moment, other events and no catalogue: nothing.
  Play(Facet(FacetId::Pierce, 1));
  sim::SimEvent other = Facet(FacetId::FiringLine, 1);
  other.Type = sim::SimEventType::LevelUp;
  Play(other);
  EffectMoments::FacetMoment(nullptr, nullptr, Facet(FacetId::FiringLine, 1), nullptr, nullptr,
                             1.0f);
  // The one flare is the one played earlier; none of the three calls above added another.
  EXPECT_EQ(Copies("Test flare").size(), 1u);
}

TEST_F(FacetMomentsTest, FeedbackWithoutACasterShowsOnlyItsReadout) {
  // The pool outlives single effects, so the test compares its count of arcs with this starting
  // value instead of zero.
  const int arcs = ChainEffectPool::At(Vector3(0.0f)).Made();
  sim::SimEvent feedback = Facet(FacetId::Feedback, 1, 6.0);
  feedback.ReactionAmount = sim::SimScalar::Decimal("1.5");
  Play(feedback);
  EXPECT_EQ(Copies("Cooldown readout").size(), 1u);
  EXPECT_EQ(ChainEffectPool::At(Vector3(0.0f)).Made(), arcs);
  // Undying Flame reads its added seconds from the pool; none for nothing added.
  ChainEffectPool& pool = ChainEffectPool::At(Vector3(0.0f));
  // Pooled readouts stay in place when they finish and are only switched off, so a readout counts
  // only while it is active.
  auto durations = [&pool] {
    int n = 0;
    for (int i = 0; i < pool.Transform().ChildCount(); ++i) {
      const platform::GameObject& object = pool.Transform().Child(i).GameObject();
      n += object.Name() == "Duration readout" && object.ActiveSelf() ? 1 : 0;
    }
    return n;
  };
  // Nothing added, nothing shown: the amount 0 must not bring up a readout, while 0.5 brings up
  // exactly one.
  Play(Facet(FacetId::UndyingFlame, 1, 0.0));
  EXPECT_EQ(durations(), 0);
  Play(Facet(FacetId::UndyingFlame, 1, 0.5));
  EXPECT_EQ(durations(), 1);
  EXPECT_EQ(Copies("Cooldown readout").size(), 1u);
  for (platform::GameObject* readout : Copies("Cooldown readout")) platform::Destroy(*readout);
}

TEST_F(FacetMomentsTest, FeedbackArcsFromEachStruckEnemyInReachToTheCaster) {
  // The clap at (1, 2) reaches 6 m; each enemy counts its own 0.5 m.
  sim::SimWorld world{nullptr, 7};
  EffectMoments::EnemyViews views;
  std::vector<platform::GameObject*> bodies;
  struct Enemy {
    int Id;
    double X;
    bool InWorld;
    bool Viewed;
  };
  // Measured from the clap at x = 1, the limit is 6 + 0.5 = 6.5 m. Enemy 1 at 4 m and enemy 2 at
  // 6.4 m are struck, enemy 3 at 6.6 m is not. Enemy 4 is in reach but has no view to draw from,
  // and enemy 5 has a view but isn't in the world.
  for (const Enemy& enemy :
       {Enemy{1, 5.0, true, true}, Enemy{2, 7.4, true, true}, Enemy{3, 7.6, true, true},
        Enemy{4, 2.0, true, false}, Enemy{5, 3.0, false, true}}) {
    if (enemy.InWorld) {
      auto state = std::make_shared<sim::EnemyState>();
      state->Id = enemy.Id;
      state->Position = sim::Vec2(sim::FromSingle(static_cast<float>(enemy.X)), sim::SimScalar(2));
      state->Radius = sim::SimScalar::Decimal("0.5");
      world.Enemies.push_back(state);
    }
    if (enemy.Viewed) {
      platform::GameObject& body = platform::GameObject::Create("Test enemy");
      body.Transform().SetPosition(Vector3(static_cast<float>(enemy.X), 0.0f, 2.0f));
      views[enemy.Id] = &body.AddComponent<EnemyView>();
      bodies.push_back(&body);
    }
  }
  platform::GameObject& casterBody = platform::GameObject::Create("Test caster");
  casterBody.Transform().SetPosition(Vector3(0.0f, 0.0f, -3.0f));
  const PlayerView& caster = casterBody.AddComponent<PlayerView>();
  // Arcs end at a fixed height above the caster's position, which the check below confirms before
  // the arcs are compared with it.
  const Vector3 arcPoint(0.0f, PlayerView::ArcHeight, -3.0f);
  EXPECT_EQ(caster.ArcPoint(), arcPoint);

  sim::SimEvent feedback = Facet(FacetId::Feedback, 1, 6.0);
  feedback.ReactionAmount = sim::SimScalar::Decimal("0.5");
  // The low alpha of 0.3 is there to show that the arcs don't take it over.
  EffectMoments::FacetMoment(library.get(), &world, feedback, &caster, &views, 0.3f);
  host.Step(kTick);
  std::vector<const ArcHopView*> arcs;
  // The search can also return arcs that are idle or already over, so only those that are enabled,
  // have a bolt and are within their life count.
  for (const ArcHopView* arc : platform::Objects::FindAll<ArcHopView>())
    if (arc->Enabled() && arc->Bolt() != nullptr && arc->Age() < arc->Life()) arcs.push_back(arc);
  ASSERT_EQ(arcs.size(), 2u);
  std::vector<float> froms;
  for (const ArcHopView* arc : arcs) {
    froms.push_back(arc->Bolt()->From().x);
    EXPECT_LT(glm::length(arc->Bolt()->To() - arcPoint), 1e-4f);
    EXPECT_FLOAT_EQ(arc->Life(), ArcHopView::ThinSeconds);
    // Full strength whatever the owner's fade.
    EXPECT_EQ(arc->ArcColour(), ElementPalette::Storm);
  }
  // The order in which the arcs are found is not relied on. Sorted by x, the first belongs to
  // enemy 1 at 5.0 and the second to enemy 2 at 7.4.
  std::sort(froms.begin(), froms.end());
  EXPECT_NEAR(froms[0], views.at(1)->Chest().x, 1e-4f);
  EXPECT_NEAR(froms[1], views.at(2)->Chest().x, 1e-4f);
  EXPECT_EQ(Copies("Cooldown readout").size(), 1u);
  for (platform::GameObject* readout : Copies("Cooldown readout")) platform::Destroy(*readout);
  for (platform::GameObject* body : bodies) platform::Destroy(*body);
  platform::Destroy(casterBody);
}

TEST_F(FacetMomentsTest, RibbonFacetsPlayThePillarAndAGroundChargeOnlyWithAReach) {
  // Without a library the length falls back to the constant; with one it is read from the bolt
  // inside the Thunderclap template.
  EXPECT_FLOAT_EQ(EffectMoments::StormEyeSeconds(nullptr), SkyBolt::FlashSeconds);
  const std::string& clap =
      catalogue->ElementalView(sim::Element::Storm, EffectLook::ElementView::Thunderclap);
  ASSERT_FALSE(clap.empty());
  // Looks into the template itself, inactive children included, so nothing has to be played to
  // learn the length.
  const SkyBolt* bolt = platform::Assets::Template(clap)->GetComponentInChildren<SkyBolt>(true);
  ASSERT_NE(bolt, nullptr);
  EXPECT_FLOAT_EQ(EffectMoments::StormEyeSeconds(catalogue.get()), bolt->FlashLifetime());

  ChainEffectPool& pool = ChainEffectPool::At(Vector3(0.0f));
  // A pooled ribbon keeps its name after it ends, so the name alone is not enough: it must also be
  // playing.
  auto playing = [&pool](const std::string& label) {
    int n = 0;
    for (int i = 0; i < pool.Transform().ChildCount(); ++i) {
      const platform::GameObject& object = pool.Transform().Child(i).GameObject();
      const EffectRibbon* ribbon = object.GetComponent<EffectRibbon>();
      n += object.Name() == label && ribbon != nullptr && ribbon->Playing() ? 1 : 0;
    }
    return n;
  };
  // The amount is the reach of the ground charge, and with 0 there is no charge to draw.
  Play(Facet(FacetId::EyeOfTheStorm, 1, 0.0));
  EXPECT_EQ(playing("Eye of the Storm ground charge"), 0);
  Play(Facet(FacetId::EyeOfTheStorm, 1, 3.0));
  EXPECT_EQ(playing("Eye of the Storm ground charge"), 1);
  // Sent with the default amount 0: unlike the ground charge, the pillar needs no reach.
  Play(Facet(FacetId::SharpEdge, 1));
  EXPECT_EQ(playing("Sharp Edge ice pillar"), 1);
}

}  // namespace
