// The attack views on their own: the view pool's taking and refilling, the
// hostile shot's lance, rim and ending, the trajectory's dashes and ring, the
// rush trail's following and settling, the shots, trails and telegraphs a
// pool fills ahead, and the strike one-shots' sizes and their instances made
// ahead.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/EnemyAttackEffects.h"
#include "presentation/enemies/EnemyTrajectoryView.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/enemies/RushTrail.h"
#include "presentation/enemies/templates/AttackTemplates.h"
#include "presentation/kit/AttackOneShotPool.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/ViewPool.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "tests/presentation/support/SameGradient.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation_tests::ExpectSameColour;
using presentation_tests::ExpectSameGradient;

using platform::Vector3;
using presentation::EnemyTrajectoryView;
using presentation::HostileView;
using presentation::RushTrail;
namespace Fx = presentation::EnemyAttackEffects;

// Two of these steps are 0.067 s and twelve are 0.4 s. The tests use such counts to stop just
// before or just after a view's linger ends.
constexpr double kTick = 1.0 / 30.0;

// A tree's particle systems in the order a copy draws their seeds.
void SystemsOf(const platform::GameObject& root,
               std::vector<const platform::ParticleSystem*>& out) {
  // A node's own systems are taken before its children's, so the same index in two copies of one
  // template names the same system. Nothing here asks whether a node is active, so inactive
  // branches are collected too.
  for (const auto& component : root.Components())
    if (const auto* system = dynamic_cast<const platform::ParticleSystem*>(component.get()))
      out.push_back(system);
  for (int i = 0; i < root.Transform().ChildCount(); ++i)
    SystemsOf(root.Transform().Child(i).GameObject(), out);
}

// A tree's renderers, in tree order.
void RenderersOf(const platform::GameObject& root, std::vector<const platform::Renderer*>& out) {
  // The cast accepts classes derived from Renderer, so different kinds land in one list. The walk
  // is parent first, as for the systems, which lets two copies be compared index by index.
  for (const auto& component : root.Components())
    if (const auto* renderer = dynamic_cast<const platform::Renderer*>(component.get()))
      out.push_back(renderer);
  for (int i = 0; i < root.Transform().ChildCount(); ++i)
    RenderersOf(root.Transform().Child(i).GameObject(), out);
}

// System by system and particle by particle, what two one-shots show.
void ExpectSameShowing(const platform::GameObject& a, const platform::GameObject& b) {
  // Equality is exact throughout, with no tolerance: two showings that start from the same seeds
  // and take the same steps should do the same arithmetic. Callers must therefore rewind the
  // random stream between the two and step both together.
  EXPECT_EQ(a.ActiveSelf(), b.ActiveSelf());
  EXPECT_EQ(a.Transform().Position(), b.Transform().Position());
  EXPECT_EQ(a.Transform().LocalScale(), b.Transform().LocalScale());
  std::vector<const platform::ParticleSystem*> left;
  std::vector<const platform::ParticleSystem*> right;
  SystemsOf(a, left);
  SystemsOf(b, right);
  // A failed ASSERT leaves only this helper, and the calling test goes on. The sizes are checked
  // first because the loop indexes both lists by the length of the left one.
  ASSERT_EQ(left.size(), right.size());
  // Two trees without systems would match trivially, so an empty one counts as a failure. A caller
  // whose template may hold no systems has to test for that before calling.
  ASSERT_FALSE(left.empty());
  for (std::size_t i = 0; i < left.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "system " << i);
    const platform::ParticleSystem& x = *left[i];
    const platform::ParticleSystem& y = *right[i];
    // The seed is compared as well as the particles, so a system that drew its seed in another
    // order is caught even while it has no particles alive.
    EXPECT_EQ(x.RandomSeed(), y.RandomSeed());
    EXPECT_EQ(x.IsPlaying(), y.IsPlaying());
    ExpectSameColour(x.Main().StartColor, y.Main().StartColor);
    EXPECT_EQ(x.Settings().ColorOverLifetime.Enabled, y.Settings().ColorOverLifetime.Enabled);
    ExpectSameColour(x.Settings().ColorOverLifetime.Color, y.Settings().ColorOverLifetime.Color);
    // Stops here on a difference, since the particle loop reads both lists up to the count of the
    // first.
    ASSERT_EQ(x.ParticleCount(), y.ParticleCount());
    for (int p = 0; p < x.ParticleCount(); ++p) {
      const platform::Particle& m = x.Particles()[static_cast<std::size_t>(p)];
      const platform::Particle& n = y.Particles()[static_cast<std::size_t>(p)];
      EXPECT_EQ(m.Position, n.Position) << "particle " << p;
      EXPECT_EQ(m.Velocity, n.Velocity) << "particle " << p;
      EXPECT_EQ(m.StartSize3D, n.StartSize3D) << "particle " << p;
      const auto& c = m.StartColor;
      const auto& d = n.StartColor;
      EXPECT_TRUE(c.R == d.R && c.G == d.G && c.B == d.B && c.A == d.A) << "particle " << p;
      EXPECT_EQ(m.RemainingLifetime, n.RemainingLifetime) << "particle " << p;
      EXPECT_EQ(m.RandomSeed, n.RandomSeed) << "particle " << p;
    }
  }
}

// Holds what the tests share: a headless platform that moves time on when stepped, and the effect
// catalogue that names the templates. Each test gets its own fixture, but the random stream is
// reached through a global, so tests compare it against copies taken on the spot instead of fixed
// values.
class AttackViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library = presentation::EffectCatalogue();
    // One step is taken before a test begins, so views are not made in the platform's very first
    // frame.
    host.Step(kTick);
  }
  // Declared before the library, so it is built first and destroyed last; the library's reference
  // is let go while the platform still exists.
  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> library;
};

// Tells apart two figures of a pool: the length of its list, which keeps the entry of a destroyed
// instance, and Existing, which counts the living ones. Filling goes by the second.
TEST_F(AttackViewsTest, APoolSkipsDestroyedInstancesAndTakesBeyondEveryTarget) {
  platform::GameObject& owner = platform::GameObject::Create("Owner");
  presentation::ViewPool<RushTrail> pool(presentation::AttackRushTrailTemplateName,
                                         &owner.Transform());
  int prepared = 0;
  // The callback runs for the instance this call makes. The next call passes none and the third
  // makes nothing, so the count stays at one.
  ASSERT_NE(pool.PrepareOne(2, [&](RushTrail&) { ++prepared; }), nullptr);
  ASSERT_NE(pool.PrepareOne(2), nullptr);
  EXPECT_EQ(pool.PrepareOne(2), nullptr) << "at most target instances";
  EXPECT_EQ(prepared, 1);
  // An instance made ahead sleeps inactive until Take hands it out, and Take wakes it.
  EXPECT_FALSE(pool.Views()[0]->GameObject().ActiveSelf());

  // One destroyed behind the pool's back: skipped, not counted, refilled.
  RushTrail* second = pool.Views()[1].Get();
  // The entry turns empty through its reference, and the step lets the destruction go through
  // before the pool is asked. The second view's pointer was saved beforehand, to be recognised
  // when it is taken.
  platform::Destroy(pool.Views()[0]->GameObject());
  host.Step(kTick);
  EXPECT_EQ(pool.Existing(), 1);
  EXPECT_EQ(pool.Take(), second);
  EXPECT_TRUE(second->GameObject().ActiveSelf());
  // Every instance in use: a new one, beyond the target.
  RushTrail* third = pool.Take();
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, second);
  // Three entries, of which the first is dead: the list does not shrink. Two are alive, so
  // preparing up to 3 still makes one, and Existing then reads 3.
  EXPECT_EQ(pool.Views().size(), 3u);
  ASSERT_NE(pool.PrepareOne(3), nullptr);
  EXPECT_EQ(pool.Existing(), 3);

  presentation::ViewPool<RushTrail> none("", &owner.Transform());
  EXPECT_EQ(none.PrepareOne(4), nullptr);

  // The one-shot pools refill the same way.
  presentation::AttackOneShotPool rings(library->AttackRing, owner.Transform());
  rings.PrepareOne(1);
  ASSERT_EQ(rings.Views().size(), 1u);
  platform::Destroy(rings.Views()[0]->GameObject());
  host.Step(kTick);
  // One entry is there but none is alive, so a target of 1 still makes a new instance. It lands at
  // index 1, behind the dead entry.
  rings.PrepareOne(1);
  EXPECT_EQ(rings.Views().size(), 2u);
  EXPECT_NE(rings.Views()[1].Get(), nullptr);
}

// Checks the scale rule as a pure function of the shot's state, with no view made.
TEST_F(AttackViewsTest, TheFrostLanceScalesWithTheShotButNeverBelowItsShardSize) {
  // One shot state and the lance scale expected of it. Boss kind and shard flag are separate
  // columns because either one alone makes the shot icy.
  struct Case {
    const char* name;
    float radius;
    sim::BossShot boss;
    bool shard;
    Vector3 scale;
  };
  // The figures fit 2.6 times the radius: 0.5 gives 1.3 and 0.75 gives 1.95. The small shard would
  // come to 0.26 and is held at 0.65 instead. The spear alone is stretched along z, by half again:
  // 1.3 becomes 1.95.
  const Case cases[] = {
      {"spear", 0.5f, sim::BossShot::Spear, false, {1.3f, 1.3f, 1.95f}},
      {"small shard", 0.1f, sim::BossShot::None, true, {0.65f, 0.65f, 0.65f}},
      {"ring shard", 0.75f, sim::BossShot::RingShard, false, {1.95f, 1.95f, 1.95f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::HostileState s;
    s.Radius = sim::FromSingle(c.radius);
    s.BossShot = c.boss;
    s.Shard = c.shard;
    EXPECT_TRUE(HostileView::UsesIce(s));
    const Vector3 k = HostileView::LanceScale(s);
    EXPECT_NEAR(k.x, c.scale.x, 1e-4f);
    EXPECT_NEAR(k.y, c.scale.y, 1e-4f);
    EXPECT_NEAR(k.z, c.scale.z, 1e-4f);
  }
  // A state left at its defaults is neither a boss shot nor a shard, so it takes no ice.
  sim::HostileState plain;
  EXPECT_FALSE(HostileView::UsesIce(plain));
}

// Walks one pooled shot through its life: shown, following, recoloured, ended, lingering and put
// to sleep. The simulation itself is not stepped; the test edits the shot's state by hand and lets
// the view pick the changes up on the next host step.
TEST_F(AttackViewsTest, APlainShotFliesRimlessEndsOnceAndRetiresToItsPool) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(sim_testing::At(0, 0))
                        .Enemy(sim::EnemyKind::Spitter, sim_testing::At(5, 0))
                        .Build();
  sim::SimWorld& world = simulation->World();
  game::GameLoop loop(simulation.get());
  // Kept as a reference into the world: the later edits to its reaction and position are made on
  // the very state the view was shown with.
  sim::HostileState& shot = world.FireShot(world.Enemies.front()->Id, sim_testing::At(4, 0),
                                           sim_testing::At(-1, 0), sim::SimScalar(5), 0);
  platform::GameObject* object = platform::Assets::Instantiate(library->Shot);
  HostileView* view = object->GetComponent<HostileView>();
  ASSERT_NE(view, nullptr);
  view->Show(loop, shot, library.get(), true);
  // The last argument of Show offers the view for reuse, and a plain shot accepts. An icy shot
  // given the same argument does not, as a later test shows.
  EXPECT_TRUE(view->Reusable());
  EXPECT_EQ(view->ThreatRim(), nullptr);
  EXPECT_EQ(view->Lance(), nullptr);
  EXPECT_FALSE(view->BossOwned());
  EXPECT_EQ(view->ShownColour(), presentation::EnemyLook::TelegraphColour);
  // The core glows through its own block; the shared material is left alone.
  platform::Transform* core = object->Transform().Find("Core");
  ASSERT_NE(core, nullptr);
  auto* coreSystem = core->GameObject().GetComponent<platform::ParticleSystem>();
  // The value is read from the renderer's property block, and the material must not hold the same
  // figure. Written to the shared material, it would change everything else drawn with that
  // material.
  EXPECT_EQ(std::get<float>(*coreSystem->GetPropertyBlock().Get("_Intensity")), 5.0f);
  EXPECT_NE(coreSystem->SharedMaterial()->GetFloat("_Intensity"), 5.0f);

  host.Step(kTick);
  // The shot has a direction, yet x stays at 4 because no simulation tick has run. The view adds
  // the height of 1 itself.
  EXPECT_NEAR(object->Transform().Position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(object->Transform().Position().x, 4.0f, 1e-3f);

  // A reaction recolours it as frost's.
  shot.Reacted = sim::ReactedState::Steam;
  host.Step(kTick);
  EXPECT_EQ(view->ShownReaction(), sim::ReactedState::Steam);
  EXPECT_EQ(view->ShownColour(),
            presentation::ElementPalette::For(sim::Element::Frost, sim::ReactedState::Steam));

  // The first ending wins. The second End and the Cancel after it must neither count again nor cut
  // the linger short, so the object is still active three ticks later.
  view->End();
  const Vector3 endedAt = object->Transform().Position();
  view->End();
  view->Cancel();
  EXPECT_EQ(view->Endings(), 1);
  // The state is moved far off after the ending, so a view that still followed it would be seen to
  // jump from x = 4 to x = -3.
  shot.Position = sim_testing::At(-3, 0);
  host.Step(kTick, 3);
  EXPECT_EQ(object->Transform().Position(), endedAt) << "an ended shot stays where it ended";
  EXPECT_TRUE(object->ActiveSelf());
  // Three ticks (0.1 s) after the ending the object is still shown; twelve more make 0.5 s, and by
  // then it has to be inactive. It is switched off, not destroyed, which is what lets a pool keep
  // it.
  host.Step(kTick, 12);
  EXPECT_FALSE(object->ActiveSelf()) << "the pool can hand it out again";
}

// Every particle system under root in tree order, inactive ones too.
void SystemsOf(platform::GameObject& root, std::vector<platform::ParticleSystem*>& out) {
  // The type of the output list picks this overload: a vector of mutable system pointers does not
  // convert to the vector of const ones that the other version fills.
  for (platform::ParticleSystem* system : root.GetComponents<platform::ParticleSystem>())
    out.push_back(system);
  for (int i = 0; i < root.Transform().ChildCount(); ++i)
    SystemsOf(root.Transform().Child(i).GameObject(), out);
}

// The shown state of two shot copies, system by system: start colours whole,
// sizes, emission, playing and the light.
void ExpectSameShot(platform::GameObject& fresh, platform::GameObject& reused) {
  // Compares settings and counts, not seeds or single particles. Its caller shows the two copies
  // one after the other on the running random stream without rewinding it, so their particles need
  // not match.
  std::vector<platform::ParticleSystem*> a, b;
  SystemsOf(fresh, a);
  SystemsOf(reused, b);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i]->GameObject().Name());
    // A colour left over from an earlier showing may sit in a part the present mode does not use,
    // so the mode, both plain colours and both gradients are compared.
    const platform::MinMaxGradient& x = a[i]->Main().StartColor;
    const platform::MinMaxGradient& y = b[i]->Main().StartColor;
    EXPECT_EQ(x.Mode, y.Mode);
    EXPECT_EQ(x.ColorMin, y.ColorMin);
    EXPECT_EQ(x.ColorMax, y.ColorMax);
    ExpectSameGradient(x.GradientMin, y.GradientMin);
    ExpectSameGradient(x.GradientMax, y.GradientMax);
    EXPECT_EQ(a[i]->Main().StartSize, b[i]->Main().StartSize);
    EXPECT_EQ(a[i]->Main().MaxParticles, b[i]->Main().MaxParticles);
    EXPECT_EQ(a[i]->Emission().Enabled, b[i]->Emission().Enabled);
    EXPECT_EQ(a[i]->IsPlaying(), b[i]->IsPlaying());
    EXPECT_EQ(a[i]->ParticleCount(), b[i]->ParticleCount());
    EXPECT_EQ(a[i]->GameObject().ActiveInHierarchy(), b[i]->GameObject().ActiveInHierarchy());
  }
  auto* l = fresh.GetComponentInChildren<platform::Light>(true);
  auto* m = reused.GetComponentInChildren<platform::Light>(true);
  // Both have a light or neither has. Stopping here keeps the reads of the second light below from
  // a null pointer when just one copy has it.
  ASSERT_EQ(l == nullptr, m == nullptr);
  if (l != nullptr) {
    EXPECT_EQ(l->LightColor(), m->LightColor());
    EXPECT_EQ(l->Enabled(), m->Enabled());
  }
}

// Follows two icy shots to their two ways out: a shard that is cancelled and vanishes at once, and
// a spear that ends and lingers for its lance before it is destroyed.
TEST_F(AttackViewsTest, AnIcyShotCarriesALanceAndARimAndCancelsAtOnce) {
  auto simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  sim::SimWorld& world = simulation->World();
  game::GameLoop loop(simulation.get());
  sim::HostileState& shard =
      world.FireShard(0, sim_testing::At(2, 2), sim_testing::At(0, 1), sim::SimScalar(4));
  platform::GameObject* object = platform::Assets::Instantiate(library->Shot);
  HostileView* view = object->GetComponent<HostileView>();
  view->Show(loop, shard, library.get(), true);
  EXPECT_FALSE(view->Reusable()) << "an icy shot is never pooled";
  EXPECT_TRUE(view->BossOwned());
  ASSERT_NE(view->ThreatRim(), nullptr);
  EXPECT_EQ(view->ThreatRim()->PositionCount(), 24);
  // The rim lies 0.08 outside the shot but not below 0.36: a radius of 0.5 gives 0.58, while 0.2
  // would give 0.28 and is raised to 0.36. Its first point lies on the x axis, so x alone is the
  // rim's radius.
  const float c = std::max(0.36f, sim::ToSingle(shard.Radius) + 0.08f);
  EXPECT_NEAR(view->ThreatRim()->Positions()[0].x, c, 1e-5f);
  if (view->Lance() != nullptr) {
    EXPECT_EQ(view->Lance()->Name(), "WardenShard");
  }
  // No step is taken between the cancel and the check: the object has to be inactive before the
  // next frame.
  view->Cancel();
  EXPECT_FALSE(object->ActiveSelf());
  EXPECT_EQ(view->Endings(), 1);

  // A boss spear of radius 0.5 carries its lance at (1.3, 1.3, 1.95).
  sim::HostileState& spear =
      world.FireShot(0, sim_testing::At(1, 1), sim_testing::At(1, 0), sim::SimScalar(4), 0);
  // Kind and radius are written after firing but before Show, because Show already builds the
  // lance and needs both for its presence and its scale.
  spear.BossShot = sim::BossShot::Spear;
  spear.Radius = sim::FromSingle(0.5f);
  platform::GameObject* lanced = platform::Assets::Instantiate(library->Shot);
  HostileView* spearView = lanced->GetComponent<HostileView>();
  spearView->Show(loop, spear, library.get(), true);
  ASSERT_NE(spearView->Lance(), nullptr);
  EXPECT_EQ(spearView->Lance()->Name(), "WardenShard");
  const Vector3 k = spearView->Lance()->Transform().LocalScale();
  EXPECT_NEAR(k.x, 1.3f, 1e-4f);
  EXPECT_NEAR(k.z, 1.95f, 1e-4f);
  spearView->End();
  spearView->End();
  EXPECT_EQ(spearView->Endings(), 1);
  // Not pooled: gone once its linger (at least 0.8 s with a lance) is over.
  const platform::Ref<HostileView> kept(spearView);
  // At 0.5 s the view is inside its linger of at least 0.8 s and must still exist. At 1.0 s the
  // linger is over, and one more tick leaves room for the destruction to go through.
  host.Step(0.5);
  EXPECT_TRUE(kept);
  host.Step(0.5);
  host.Step(kTick);
  EXPECT_FALSE(kept);
}

// A boss spear that reacts shows the reaction through its lance's own view:
// the view's tinted systems take the reaction's colour.
TEST_F(AttackViewsTest, AReactingSpearShowsTheReactionThroughItsLancesView) {
  auto simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  sim::SimWorld& world = simulation->World();
  game::GameLoop loop(simulation.get());
  sim::HostileState& spear =
      world.FireShot(0, sim_testing::At(1, 1), sim_testing::At(1, 0), sim::SimScalar(4), 0);
  spear.BossShot = sim::BossShot::Spear;
  spear.Radius = sim::FromSingle(0.5f);
  platform::GameObject* object = platform::Assets::Instantiate(library->Shot);
  HostileView* view = object->GetComponent<HostileView>();
  view->Show(loop, spear, library.get(), true);
  ASSERT_NE(view->Lance(), nullptr);
  const auto* lance = view->Lance()->GetComponent<presentation::EffectView>();
  ASSERT_NE(lance, nullptr);
  // A frame without the reaction comes first, so the colour has to change on a lance already
  // showing and not merely be right from the start.
  host.Step(kTick);
  spear.Reacted = sim::ReactedState::Steam;
  host.Step(kTick);
  ASSERT_EQ(view->ShownReaction(), sim::ReactedState::Steam);
  const platform::Color steam =
      presentation::ElementPalette::For(sim::Element::Frost, sim::ReactedState::Steam);
  // An empty list of tinted systems would leave the loop below with nothing to check.
  ASSERT_FALSE(lance->Authoring().Tinted.empty());
  for (const auto& ref : lance->Authoring().Tinted) {
    if (const platform::ParticleSystem* system = ref.Get()) {
      EXPECT_EQ(system->Main().StartColor.ColorMax, steam) << system->GameObject().Name();
    }
  }
  view->Cancel();
}

// Looks for leftovers of earlier showings. One view is first dirtied with a fire reflection, a
// steam reaction and a cancel, then shown again beside a new copy of the same template, and the
// two must match both at the showing and a frame later.
TEST_F(AttackViewsTest, AShotReusedAfterARecolourAndACancelShowsAsAFreshCopyDoes) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(sim_testing::At(0, 0))
                        .Enemy(sim::EnemyKind::Spitter, sim_testing::At(5, 0))
                        .Build();
  sim::SimWorld& world = simulation->World();
  game::GameLoop loop(simulation.get());
  const int enemy = world.Enemies.front()->Id;
  platform::GameObject* reused = platform::Assets::Instantiate(library->Shot);
  HostileView* view = reused->GetComponent<HostileView>();
  ASSERT_NE(view, nullptr);
  // Its first showing is reflected as fire, turns to steam and is cut short.
  sim::HostileState& first =
      world.FireShot(enemy, sim_testing::At(4, 0), sim_testing::At(-1, 0), sim::SimScalar(5), 0);
  // Set before Show, so the first showing starts out in fire's colour; the reaction comes
  // afterwards and recolours it in flight. Both kinds of colour change have then touched the view.
  first.ReflectedElement = sim::Element::Fire;
  view->Show(loop, first, library.get(), true);
  first.Reacted = sim::ReactedState::Steam;
  host.Step(kTick);
  ASSERT_EQ(view->ShownReaction(), sim::ReactedState::Steam);
  view->Cancel();
  ASSERT_FALSE(reused->ActiveSelf());

  // What the next shot reflects and the colour it must show. The cases run in order on the same
  // reused view, so the storm case also follows a plain showing.
  struct Case {
    const char* name;
    sim::Element reflected;
    platform::Color colour;
  };
  const Case cases[] = {
      {"plain", sim::Element::None, presentation::EnemyLook::TelegraphColour},
      {"reflected storm", sim::Element::Storm,
       presentation::ElementPalette::For(sim::Element::Storm)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::HostileState& shot =
        world.FireShot(enemy, sim_testing::At(4, 0), sim_testing::At(-1, 0), sim::SimScalar(5), 0);
    shot.ReflectedElement = c.reflected;
    platform::GameObject* fresh = platform::Assets::Instantiate(library->Shot);
    // The new copy gets the same final argument as the reused one, so both take the same way
    // through Show and any difference comes from what the old view still carries.
    fresh->GetComponent<HostileView>()->Show(loop, shot, library.get(), true);
    // The view was not taken from a pool here, so the test wakes it by hand, as Take does for a
    // sleeping instance. Showing comes after waking, for both copies.
    reused->SetActive(true);
    view->Show(loop, shot, library.get(), true);
    EXPECT_EQ(view->ShownColour(), c.colour);
    EXPECT_EQ(fresh->GetComponent<HostileView>()->ShownColour(), c.colour);
    // Compared twice: at once, for what Show itself failed to reset, and after a tick, for what
    // the view's own update would bring back.
    ExpectSameShot(*fresh, *reused);
    host.Step(kTick);
    ExpectSameShot(*fresh, *reused);
    // Puts the reused view to sleep again for the next case. The copy has no further use and is
    // destroyed.
    view->Cancel();
    platform::Destroy(*fresh);
  }
}

// A pooled view filled ahead shows, on its first take, what a copy made then
// shows: the stream is left where it was by the fill and its systems draw
// their seeds at the take in a copy's order. The game's own shot, rush trail
// and telegraph templates.
TEST_F(AttackViewsTest, ShotsTrailsAndTelegraphsFilledAheadShowWhatFreshCopiesShow) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(sim_testing::At(0, 0))
                        .Enemy(sim::EnemyKind::Spitter, sim_testing::At(5, 0))
                        .Enemy(sim::EnemyKind::Charger, sim_testing::At(4, 4))
                        .Build();
  sim::SimWorld& world = simulation->World();
  game::GameLoop loop(simulation.get());
  sim::EnemyState& spitter = *world.Enemies[0];
  sim::EnemyState& charger = *world.Enemies[1];
  // The simulation is not stepped in this test, so the charger is put into its rush by hand to
  // give the trail something to follow.
  charger.Ai = {sim::StateId(sim::AiAttack::Charge, sim::AiStage::Rush), 0, 60};
  spitter.Attack = sim::AttackKind::Spit;
  // The wind-up is likewise written by hand, with its origin, target point and direction, so that
  // the telegraph has a full attack to lay out.
  spitter.Ai = {sim::StateId(sim::AiAttack::Slam, sim::AiStage::WindUp), 0, 24};
  spitter.AttackOrigin = spitter.Position;
  spitter.AttackPoint = sim_testing::At(0, 0);
  spitter.AttackDirection = sim_testing::At(-1, 0);
  const sim::SimWorld* bound = &world;
  // Captures the pointer by value, so a copy of the function stays usable after this scope's
  // variables change, for as long as the simulation itself lives.
  const RushTrail::Find find = [bound](int id) { return bound->FindEnemy(id); };
  platform::GameObject& owner = platform::GameObject::Create("Pools");

  // Shows a view of the kind; `reused` says it came from the pool.
  using Show = std::function<void(platform::GameObject&, bool reused)>;
  // One kind of pooled view: its template and how to show it. The template's name also decides
  // below which pool is filled and taken from.
  struct Case {
    const char* name;
    std::string prefab;
    Show show;
  };
  sim::HostileState& shot = world.FireShot(spitter.Id, sim_testing::At(4, 0),
                                           sim_testing::At(-1, 0), sim::SimScalar(5), 0);
  const Case cases[] = {
      {"shot", library->Shot,
       [&](platform::GameObject& o, bool reused) {
         o.GetComponent<HostileView>()->Show(loop, shot, library.get(), reused);
       }},
      {"rush trail", library->AttackRushTrail,
       [&](platform::GameObject& o, bool reused) {
         o.GetComponent<RushTrail>()->Follow(charger, find, nullptr, reused);
       }},
      {"telegraph", library->Telegraph,
       [&](platform::GameObject& o, bool) {
         // A telegraph's Show has no notion of reuse, so the flag is left out.
         o.GetComponent<presentation::TelegraphView>()->Show(loop, spitter);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::Assets::Detail::HasTemplate(c.prefab));
    // The three pools by type; only one is used per case.
    presentation::ViewPool<HostileView> shots(library->Shot, &owner.Transform());
    presentation::ViewPool<RushTrail> trails(library->AttackRushTrail, &owner.Transform());
    presentation::ViewPool<presentation::TelegraphView> telegraphs(library->Telegraph,
                                                                   &owner.Transform());
    // A copy of the stream, not a reference: drawing from it later leaves the global one
    // untouched.
    platform::Random before = platform::Random::Global();
    int made = 0;
    platform::GameObject* taken = nullptr;
    if (c.prefab == library->Shot) {
      // As the world view fills its shots.
      made = shots.Fill(2, [](HostileView& v) { v.Prepare(); });
      EXPECT_EQ(shots.Fill(2), 0) << "filled to the figure, never past it";
    } else if (c.prefab == library->AttackRushTrail) {
      made = trails.Fill(2);
    } else {
      made = telegraphs.Fill(2, [](presentation::TelegraphView& v) { v.Prepare(); });
    }
    EXPECT_EQ(made, 2);
    // Draws one number from each and compares them. If the fill had used up even one draw, the two
    // would be out of step.
    EXPECT_EQ(platform::Random::Global().NextUInt(), before.NextUInt())
        << "made ahead, the presentation stream is where it was";
    // Copied after the comparison above has itself used a number, so both showings start from
    // exactly this point.
    const platform::Random stream = platform::Random::Global();
    // A shot's blocks are set when it is made: its first showing only assigns.
    std::vector<std::size_t> room;
    // Notes how much room each block of the shot has before its first showing. The other kinds
    // leave the list empty, which skips the check further down. Reading the front view relies on
    // the pool handing out that one first.
    if (c.prefab == library->Shot) {
      std::vector<const platform::Renderer*> ahead;
      RenderersOf(shots.Views().front()->GameObject(), ahead);
      for (const auto* renderer : ahead) room.push_back(renderer->GetPropertyBlock().Room());
    }
    if (c.prefab == library->Shot)
      taken = &shots.Take()->GameObject();
    else if (c.prefab == library->AttackRushTrail)
      taken = &trails.Take()->GameObject();
    else
      taken = &telegraphs.Take()->GameObject();
    c.show(*taken, true);
    // Remembers where the stream stood after the pooled showing; then the global one is rewound.
    // The new copy has to be instantiated after the rewind, because making it draws seeds too.
    platform::Random afterAhead = platform::Random::Global();
    platform::Random::Global() = stream;
    platform::GameObject* fresh = platform::Assets::Instantiate(c.prefab, &owner.Transform());
    ASSERT_NE(fresh, nullptr);
    c.show(*fresh, true);
    EXPECT_EQ(platform::Random::Global().NextUInt(), afterAhead.NextUInt())
        << "as many seeds drawn as a fresh copy draws";
    EXPECT_EQ(taken->Transform().Position(), fresh->Transform().Position());
    std::vector<const platform::ParticleSystem*> systems;
    SystemsOf(*taken, systems);
    // A template without particle systems is let through here, as ExpectSameShowing treats an
    // empty tree as a failure. Its renderers are still compared below.
    if (!systems.empty()) {
      ExpectSameShowing(*taken, *fresh);
      host.Step(kTick, 3);
      ExpectSameShowing(*taken, *fresh);
    }
    // Every renderer draws with the same block, in the same place.
    std::vector<const platform::Renderer*> a;
    std::vector<const platform::Renderer*> b;
    RenderersOf(*taken, a);
    RenderersOf(*fresh, b);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(a[i]->GameObject().Name());
      if (i < room.size()) {
        // Equal room before and after means the showing fitted into the blocks as prepared,
        // without making them grow.
        EXPECT_EQ(a[i]->GetPropertyBlock().Room(), room[i]);
      }
      EXPECT_EQ(a[i]->GameObject().Name(), b[i]->GameObject().Name());
      EXPECT_EQ(a[i]->Enabled(), b[i]->Enabled());
      EXPECT_EQ(a[i]->GetPropertyBlock().Values(), b[i]->GetPropertyBlock().Values());
      EXPECT_EQ(a[i]->Materials(), b[i]->Materials());
      EXPECT_EQ(a[i]->Transform().Position(), b[i]->Transform().Position());
      EXPECT_EQ(a[i]->Transform().LocalScale(), b[i]->Transform().LocalScale());
    }
    platform::Destroy(*fresh);
  }
}

// Covers the arc's dash count and hiding, then the switch to a circle on the same component,
// including when the ring is laid anew.
TEST_F(AttackViewsTest, ArcsMakeOneDashAPitchAndHideTheOnePastTheEnd) {
  platform::GameObject& object = platform::GameObject::Create("Arc");
  auto& arc = object.AddComponent<EnemyTrajectoryView>();
  // An arc whose ends coincide, with no height: its length is zero and it must show no dash at
  // all.
  arc.Arc(Vector3(1.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 1.0f), 0.0f,
          presentation::EnemyLook::TelegraphColour, 0.045f);
  EXPECT_EQ(arc.Length(), 0.0f);
  EXPECT_EQ(arc.ShownDashes(), 0);

  const Vector3 from(0.0f), to(6.0f, 0.0f, 0.0f);
  arc.Arc(from, to, 1.8f, presentation::EnemyLook::TelegraphColour, 0.045f);
  const float length = arc.Length();
  // One dash for each pitch begun: a length of 7 with dashes 1.02 apart gives ceil(6.86) = 7. The
  // arc bows upwards, so it is longer than its chord of 6.
  const int count = static_cast<int>(std::ceil(length / EnemyTrajectoryView::StrokePitch));
  EXPECT_GT(length, 6.0f);
  EXPECT_EQ(arc.DashCount(), count);
  // The peak stands the apex above the chord's middle.
  EXPECT_NEAR(EnemyTrajectoryView::Point(from, to, 0.5f, 1.8f).y, 1.8f, 1e-6f);
  // Over a whole flow cycle the last dash is hidden whenever it would pass the end.
  for (int step = 0; step < 20; ++step) {
    host.Step(0.0425);
    arc.Arc(from, to, 1.8f, presentation::EnemyLook::TelegraphColour, 0.045f);
    const float t = platform::Time::ScaledTime() * EnemyTrajectoryView::FlowSpeed;
    // Wraps the flow into one pitch, from 0 up to 1.02: a t of 2.5 leaves 0.46. Dash i then ends
    // at o + 1.02 i + 0.22. On a length of 7, the last dash (i = 6) ends at 6.80 for o = 0.46 and
    // is shown; for o = 0.9 it ends at 7.24 and is hidden.
    const float o = t - std::floor(t / 1.02f) * 1.02f;
    for (int i = 0; i < count; ++i) {
      const float d1 = o + i * 1.02f + 0.22f;
      EXPECT_EQ(arc.Dash(i)->Enabled(), d1 <= length) << "dash " << i << " at step " << step;
    }
  }
  // Circle after arc: the ring is laid once and kept while unchanged.
  arc.Circle(Vector3(2.0f, 0.04f, 0.0f), 1.5f, presentation::EnemyLook::TelegraphColour, 0.075f);
  arc.Circle(Vector3(2.0f, 0.04f, 0.0f), 1.5f, presentation::EnemyLook::TelegraphColour, 0.075f);
  // Two calls with equal arguments lay the points once. Switching from arc to circle also has to
  // hide the dashes left from the arc.
  EXPECT_EQ(arc.CircleBuilds(), 1);
  EXPECT_EQ(arc.ShownDashes(), 0);
  // The ring has 64 steps and repeats its first point as the 65th to close itself. Point 16 is a
  // quarter turn, so its z is the full radius of 1.5.
  ASSERT_EQ(arc.Line()->PositionCount(), 65);
  EXPECT_EQ(arc.Line()->Positions()[64], arc.Line()->Positions()[0]);
  EXPECT_NEAR(arc.Line()->Positions()[16].z, 1.5f, 1e-5f);
  const int writes = arc.MaterialWrites();
  platform::Color faded = presentation::EnemyLook::TelegraphColour;
  faded.a = 0.5f;
  // Radius and colour change together: the new radius costs one more laying of the ring, the new
  // colour exactly one write to the material.
  arc.Circle(Vector3(2.0f, 0.04f, 0.0f), 2.0f, faded, 0.075f);
  EXPECT_EQ(arc.CircleBuilds(), 2);
  EXPECT_EQ(arc.MaterialWrites(), writes + 1);
}

// The dashes keep their width and tint from frame to frame: a new width, a
// new tint or a longer arc's new dashes must still reach every shown dash.
TEST_F(AttackViewsTest, ArcDashesFollowANewWidthTintAndLength) {
  platform::GameObject& object = platform::GameObject::Create("Arc");
  auto& arc = object.AddComponent<EnemyTrajectoryView>();
  const Vector3 from(0.0f);
  platform::Color tint = presentation::EnemyLook::TelegraphColour;
  // Holds each shown dash to a width and tint; hidden ones are passed over. A dash starts at 0.65
  // of the width and widens to all of it, so 0.09 runs from 0.0585 to 0.09.
  const auto check = [&](float width, platform::Color colour) {
    int shown = 0;
    for (int i = 0; i < arc.DashCount(); ++i) {
      platform::LineRenderer* dash = arc.Dash(i);
      if (!dash->Enabled()) continue;
      ++shown;
      EXPECT_FLOAT_EQ(dash->Width().Evaluate(0.0f), 0.65f * width) << "dash " << i;
      EXPECT_FLOAT_EQ(dash->Width().Evaluate(1.0f), width) << "dash " << i;
      const auto shade = dash->GetPropertyBlock().Get("_Color");
      ASSERT_TRUE(shade.has_value());
      const platform::Vector4 c = std::get<platform::Vector4>(*shade);
      EXPECT_EQ(c.r, colour.r) << "dash " << i;
      // Alpha is only bounded from above, since a dash may be fainter than the tint it was given.
      // The red channel has to match exactly.
      EXPECT_LE(c.a, colour.a) << "dash " << i;
      EXPECT_EQ(dash->GetPropertyBlock().Values().size(), 1u) << "dash " << i;
    }
    EXPECT_GT(shown, 0);
  };
  // The three arcs change one thing after another: first the base, then the width alone, then tint
  // and length together. A value kept from the arc before would show up in the check that follows.
  arc.Arc(from, Vector3(4.0f, 0.0f, 0.0f), 1.2f, tint, 0.045f);
  check(0.045f, tint);
  host.Step(0.05);
  arc.Arc(from, Vector3(4.0f, 0.0f, 0.0f), 1.2f, tint, 0.09f);
  check(0.09f, tint);
  const int before = arc.DashCount();
  host.Step(0.05);
  tint.r = 0.25f;
  // From 4 to 12 long the arc needs more dashes. The added ones have to come with the current
  // width and tint, and the old ones must take the new tint.
  arc.Arc(from, Vector3(12.0f, 0.0f, 0.0f), 1.2f, tint, 0.09f);
  EXPECT_GT(arc.DashCount(), before);
  check(0.09f, tint);
}

// A landing pulse shrinks its ring's width every frame: the kept ring must
// lay exactly the strip a line given that width as its curve lays.
TEST_F(AttackViewsTest, AShrinkingRingLaysTheStripOfALineGivenItsWidth) {
  platform::GameObject& object = platform::GameObject::Create("Pulse");
  auto& ring = object.AddComponent<EnemyTrajectoryView>();
  auto& plain = platform::GameObject::Create("Plain").AddComponent<platform::LineRenderer>();
  const Vector3 eye(3.0f, 9.0f, -7.0f);
  // As u grows the width falls and the radius rises: u = 0 gives 0.12 wide at radius 0.675, u =
  // 0.6 gives 0.048 wide at radius 1.17.
  for (const float u : {0.0f, 0.1f, 0.35f, 0.6f, 0.93f}) {
    SCOPED_TRACE(testing::Message() << "u " << u);
    const float width = 0.12f * (1.0f - u);
    ring.Circle(Vector3(1.0f, 0.04f, -2.0f), 1.5f * (0.45f + 0.55f * u),
                presentation::EnemyLook::TelegraphColour, width);
    // The plain line is given the ring's own points, so a difference in the strips comes from how
    // the width is applied, not from where the ring lies.
    plain.SetPositions(ring.Line()->Positions());
    plain.SetWidth(width, width);
    const platform::Mesh* kept = ring.Line()->FrameMesh(eye);
    ASSERT_NE(kept, nullptr);
    // The laid points are copied out, so the comparison does not depend on the ring's mesh staying
    // as it is. Both strips are laid for the same eye, since the mesh is asked for by viewpoint.
    const std::vector<Vector3> laid(kept->Positions().begin(), kept->Positions().end());
    const platform::Mesh* fresh = plain.FrameMesh(eye);
    ASSERT_NE(fresh, nullptr);
    ASSERT_FALSE(laid.empty());
    EXPECT_EQ(laid, std::vector<Vector3>(fresh->Positions().begin(), fresh->Positions().end()));
  }
}

// Moves the charger by hand between steps and watches the trail follow it, end with its death,
// settle and return to the pool. The same instance then starts over on an enemy that is not
// rushing.
TEST_F(AttackViewsTest, ARushTrailEndsTheFrameItsChargerDiesAndSettlesForASecond) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(sim_testing::At(0, 0))
                        .Enemy(sim::EnemyKind::Charger, sim_testing::At(4, 4))
                        .Build();
  sim::EnemyState& charger = *simulation->World().Enemies.front();
  charger.Ai = {sim::StateId(sim::AiAttack::Charge, sim::AiStage::Rush), 0, 60};
  presentation::ViewPool<RushTrail> pool(library->AttackRushTrail, nullptr);
  RushTrail* trail = pool.Take();
  ASSERT_NE(trail, nullptr);
  const sim::SimWorld* world = &simulation->World();
  // The trail is given a lookup by id besides the enemy, by which it can find the charger again in
  // the world.
  trail->Follow(
      charger, [world](int id) -> const sim::EnemyState* { return world->FindEnemy(id); }, nullptr,
      true);
  EXPECT_NEAR(trail->Transform().Position().y, 0.04f, 1e-6f);
  charger.Position = sim_testing::At(6, 4);
  host.Step(kTick);
  EXPECT_TRUE(trail->Following());
  EXPECT_NEAR(trail->Transform().Position().x, 6.0f, 1e-4f);

  // No health left counts as death. One step is enough for the trail to notice, and the settling
  // second is measured from that step's time.
  charger.Health = sim::SimScalar::Zero;
  host.Step(kTick);
  EXPECT_TRUE(trail->Ended()) << "ended the frame its enemy died";
  EXPECT_NEAR(trail->SettleEndAt() - platform::Time::ScaledTime(), 1.0f, 1e-3f);
  // At 0.5 s the trail is still settling; at 1.1 s the second is over and it sleeps. The pool then
  // hands out this very instance and makes no new one.
  host.Step(0.5);
  EXPECT_TRUE(trail->GameObject().ActiveSelf());
  host.Step(0.6);
  EXPECT_FALSE(trail->GameObject().ActiveSelf());
  EXPECT_EQ(pool.Take(), trail);

  // Not rushing yet: kept for the grace time, then ended.
  charger.Health = sim::SimScalar(10);
  charger.Ai = {sim::StateId(sim::AiAttack::Charge, sim::AiStage::WindUp), 0, 60};
  // Following anew must clear the earlier ending, or Ended would still be true at the next check.
  // The grace time lies between 0.1 and 0.2 s: the trail is kept after the first step and ended
  // after the second.
  trail->Follow(charger, nullptr, nullptr, true);
  host.Step(0.1);
  EXPECT_FALSE(trail->Ended());
  host.Step(0.1);
  EXPECT_TRUE(trail->Ended());
}

// First the choice of effect for each kind of enemy, then the size and place of what a strike
// plays. A kind mapped to None plays nothing, which the warden's row confirms with zero objects.
TEST_F(AttackViewsTest, StrikesSizeTheirOneShotsToTheirShapes) {
  EXPECT_EQ(Fx::FxFor(sim::EnemyKind::Runner), presentation::AttackFx::Streak);
  EXPECT_EQ(Fx::FxFor(sim::EnemyKind::SmallRunner), presentation::AttackFx::Streak);
  EXPECT_EQ(Fx::FxFor(sim::EnemyKind::Bruiser), presentation::AttackFx::SlamRing);
  EXPECT_EQ(Fx::FxFor(sim::EnemyKind::Spitter), presentation::AttackFx::Spit);
  EXPECT_EQ(Fx::FxFor(sim::EnemyKind::Shielder), presentation::AttackFx::HeavySlash);
  EXPECT_EQ(Fx::FxFor(sim::EnemyKind::Leaper), presentation::AttackFx::LandRing);
  EXPECT_EQ(Fx::FxFor(sim::EnemyKind::Charger), presentation::AttackFx::Rush);
  EXPECT_EQ(Fx::FxFor(sim::EnemyKind::Warden), presentation::AttackFx::None);
  EXPECT_EQ(Fx::FxFor(sim::EnemyKind::Mender), presentation::AttackFx::None);

  platform::GameObject& owner = platform::GameObject::Create("Pools");
  presentation::AttackOneShotPool streaks(library->AttackStreak, owner.Transform());
  presentation::AttackOneShotPool rings(library->AttackRing, owner.Transform());
  presentation::AttackOneShotPool dust(library->AttackKickUp, owner.Transform());
  Fx::Pools pools;
  pools.Streaks = &streaks;
  pools.SlamRings = &rings;
  pools.SlamDust = &dust;
  std::vector<platform::GameObject*> made;
  // Builds a strike whose capsule runs from the origin along x for the given length, so a circle
  // is simply a length of zero.
  const auto strike = [](sim::EnemyKind kind, float length, float radius) {
    return sim::EnemyStrike(kind, sim::Element::None,
                            sim::Capsule(sim_testing::At(0, 0),
                                         sim::Vec2(sim::FromSingle(length), sim::SimScalar::Zero),
                                         sim::FromSingle(radius)),
                            sim_testing::At(0, 0), sim_testing::At(1, 0), sim::SimScalar(1));
  };
  // A strike's kind and shape, with the number of objects it should play and the scale they share.
  struct Case {
    const char* name;
    sim::EnemyKind kind;
    float length;
    float radius;
    std::size_t objects;
    Vector3 scale;
  };
  // A streak is stretched along z by length over 2.5, so 5.0 gives 2. A slam is scaled evenly by
  // radius over 3, so 1.5 gives 0.5, and it plays two objects, ring and dust, both at that scale.
  const Case cases[] = {
      {"lunge", sim::EnemyKind::Runner, 2.5f, 0.0f, 1, {1.0f, 1.0f, 1.0f}},
      {"double lunge", sim::EnemyKind::Runner, 5.0f, 0.0f, 1, {1.0f, 1.0f, 2.0f}},
      {"slam", sim::EnemyKind::Bruiser, 0.0f, 1.5f, 2, {0.5f, 0.5f, 0.5f}},
      {"warden", sim::EnemyKind::Warden, 3.0f, 2.0f, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::EnemyStrike s = strike(c.kind, c.length, c.radius);
    Fx::Play(library.get(), nullptr, 0, nullptr, nullptr, std::nullopt, pools, &s, made);
    // The same list is passed to each call and must hold just that strike's objects: were it
    // merely added to, the second case would already count two.
    ASSERT_EQ(made.size(), c.objects);
    for (platform::GameObject* object : made) {
      const Vector3 scale = object->Transform().LocalScale();
      EXPECT_NEAR(scale.x, c.scale.x, 1e-4f);
      EXPECT_NEAR(scale.y, c.scale.y, 1e-4f);
      EXPECT_NEAR(scale.z, c.scale.z, 1e-4f);
      EXPECT_NEAR(object->Transform().Position().y, 0.04f, 1e-5f);
    }
  }
  // A spit without a cast origin puffs 1 m up, a body radius ahead.
  const sim::EnemyStrike spit = strike(sim::EnemyKind::Spitter, 0.0f, 0.25f);
  Fx::Play(library.get(), nullptr, 0, nullptr, nullptr, std::nullopt, pools, &spit, made);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(made[0]->Transform().Position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(made[0]->Transform().Position().y, 1.0f, 1e-4f);
}

// A tint written to a pooled instance stays there until something replaces it, so the second
// strike, of no element, has to bring the template's own colours back.
TEST_F(AttackViewsTest, AHeavySlashIsTintedByItsElementAndResetWithoutOne) {
  platform::GameObject& owner = platform::GameObject::Create("Pools");
  presentation::AttackOneShotPool slashes(library->AttackSlashHeavy, owner.Transform());
  Fx::Pools pools;
  pools.HeavySlashes = &slashes;
  std::vector<platform::GameObject*> made;
  sim::EnemyStrike s(sim::EnemyKind::Shielder, sim::Element::Fire,
                     sim::Capsule::Circle(sim_testing::At(0, 0), sim::FromSingle(2.5f)),
                     sim_testing::At(0, 0), sim_testing::At(0, 1), sim::SimScalar(1));
  Fx::Play(library.get(), nullptr, 0, nullptr, nullptr, std::nullopt, pools, &s, made);
  ASSERT_GE(made.size(), 1u);
  platform::GameObject* slash = made[0];
  // Reads the first system found under the root, inactive ones included, which is what allows the
  // sleeping template to be read in the same way at the end.
  const auto colourOf = [](platform::GameObject* root) {
    platform::ParticleSystem* system = root->GetComponentInChildren<platform::ParticleSystem>(true);
    return system->Main().StartColor.Evaluate(0.0f);
  };
  // The slash takes a deepened form of the element's colour, not the palette's colour itself.
  const platform::Color fire =
      presentation::ElementPalette::Deepened(presentation::ElementPalette::For(sim::Element::Fire));
  EXPECT_NEAR(colourOf(slash).r, fire.r, 1e-5f);
  EXPECT_NEAR(colourOf(slash).g, fire.g, 1e-5f);
  // The same pooled instance, for a shielder of no element: the template's colours again.
  host.Step(1.0, 2);
  s.Element = sim::Element::None;
  Fx::Play(library.get(), nullptr, 0, nullptr, nullptr, std::nullopt, pools, &s, made);
  ASSERT_GE(made.size(), 1u);
  EXPECT_EQ(made[0], slash);
  const platform::Color authored = colourOf(platform::Assets::Template(library->AttackSlashHeavy));
  EXPECT_EQ(colourOf(slash), authored);
}

// Pools filled ahead (as the world view fills its own) against pools that
// copy their template as a strike plays: a heavy slash and its sparks of an
// element, of none and of another, then both instances played again.
TEST_F(AttackViewsTest, AStrikeFromAPrefilledPoolShowsWhatAFreshCopyShows) {
  platform::GameObject& owner = platform::GameObject::Create("Pools");
  const sim::Element cases[] = {sim::Element::Fire, sim::Element::None, sim::Element::Frost};
  for (const sim::Element element : cases) {
    SCOPED_TRACE(::testing::Message() << "element " << static_cast<int>(element));
    presentation::AttackOneShotPool slashes(library->AttackSlashHeavy, owner.Transform());
    presentation::AttackOneShotPool sparks(library->AttackShieldSpark, owner.Transform());
    presentation::AttackOneShotPool freshSlashes(library->AttackSlashHeavy, owner.Transform());
    presentation::AttackOneShotPool freshSparks(library->AttackShieldSpark, owner.Transform());
    platform::Random before = platform::Random::Global();
    slashes.Prefill(3);
    sparks.Prefill(2);
    // Filling again to the same figure adds nothing: the figure is a total to reach, not a number
    // to add.
    sparks.Prefill(2);
    EXPECT_EQ(platform::Random::Global().NextUInt(), before.NextUInt())
        << "made ahead, the presentation stream is where it was";
    // All three slashes made ahead are still held, as none has been handed out yet.
    EXPECT_EQ(slashes.Held(), 3);
    EXPECT_EQ(sparks.Views().size(), 2u) << "filled to the figure, never past it";
    Fx::Pools ahead;
    ahead.HeavySlashes = &slashes;
    ahead.ShieldSparks = &sparks;
    Fx::Pools fresh;
    fresh.HeavySlashes = &freshSlashes;
    fresh.ShieldSparks = &freshSparks;
    sim::EnemyStrike s(sim::EnemyKind::Shielder, element,
                       sim::Capsule::Circle(sim_testing::At(1, 2), sim::FromSingle(2.5f)),
                       sim_testing::At(1, 2), sim_testing::At(0, 1), sim::SimScalar(1));
    std::vector<platform::GameObject*> made;
    std::vector<platform::GameObject*> copied;
    for (int showing = 0; showing < 2; ++showing) {
      SCOPED_TRACE(::testing::Message() << "showing " << showing);
      // Taken anew for each showing, because the comparison of the streams further down uses up a
      // number of its own.
      const platform::Random stream = platform::Random::Global();
      Fx::Play(library.get(), nullptr, 0, nullptr, nullptr, std::nullopt, ahead, &s, made);
      platform::Random afterAhead = platform::Random::Global();
      // Rewinds the stream, so the second strike draws the same seeds as the first did. Without it
      // the two showings would differ by chance alone.
      platform::Random::Global() = stream;
      Fx::Play(library.get(), nullptr, 0, nullptr, nullptr, std::nullopt, fresh, &s, copied);
      EXPECT_EQ(platform::Random::Global().NextUInt(), afterAhead.NextUInt())
          << "as many seeds drawn as a fresh copy draws";
      ASSERT_EQ(made.size(), 2u);
      ASSERT_EQ(copied.size(), 2u);
      for (std::size_t i = 0; i < made.size(); ++i) ExpectSameShowing(*made[i], *copied[i]);
      // Both sets of objects live in one host, so these steps move them by the same time and they
      // can be compared again in mid-flight.
      host.Step(kTick, 4);
      for (std::size_t i = 0; i < made.size(); ++i) ExpectSameShowing(*made[i], *copied[i]);
      // Both end, to be played again as the pools' own.
      host.Step(1.0, 3);
      EXPECT_FALSE(made[0]->ActiveSelf());
      // The second showing swaps the element: one with a tint is followed by none, and none by
      // storm. Instances used before thus have a tint both taken off and put on.
      s.Element = element == sim::Element::None ? sim::Element::Storm : sim::Element::None;
    }
    // Still the three made ahead, after two showings. The pool that began empty holds one, as its
    // second showing replayed the copy made for the first.
    EXPECT_EQ(slashes.Views().size(), 3u) << "no copy made beside the ones made ahead";
    EXPECT_EQ(freshSlashes.Views().size(), 1u);
  }
}

}  // namespace

namespace {

// A charger's skid from a pool made ahead shows what a fresh copy of the
// game's own skid template does, frame by frame, drawing as many seeds; the
// next crash plays on the same one again, as every strike pool replays.
TEST_F(AttackViewsTest, ASkidFromItsPoolShowsAsAFreshCopy) {
  auto world = sim_testing::WorldBuilder()
                   .Player(sim_testing::At(0, 0))
                   .Enemy(sim::EnemyKind::Charger, sim_testing::At(4, 0))
                   .Build();
  sim::EnemyState& charger = *world->World().Enemies.front();
  // The charge runs from (4, 0) to (4, 6) and the skid is played half way along it. The two ends
  // are set by hand because no simulation tick runs here, and the rotations compared below come
  // out of the same charge.
  charger.AttackOrigin = sim_testing::At(4, 0);
  charger.AttackPoint = sim_testing::At(4, 6);
  platform::GameObject& owner = platform::GameObject::Create("Pools");
  presentation::AttackOneShotPool skids(library->AttackSkid, owner.Transform());
  platform::Random before = platform::Random::Global();
  skids.Prefill(1);
  EXPECT_EQ(platform::Random::Global().NextUInt(), before.NextUInt());
  const Vector3 at(4.0f, 0.5f, 3.0f);
  const platform::Random stream = platform::Random::Global();
  platform::GameObject* kept = Fx::PlaySkid(library.get(), &charger, at, &skids);
  platform::Random afterKept = platform::Random::Global();
  // Rewound before the second skid, whose copy is made inside the call and draws its seeds there.
  platform::Random::Global() = stream;
  platform::GameObject* fresh = Fx::PlaySkid(library.get(), &charger, at);
  EXPECT_EQ(platform::Random::Global().NextUInt(), afterKept.NextUInt())
      << "as many seeds drawn as a fresh copy draws";
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(kept->Transform().Rotation(), fresh->Transform().Rotation());
  // Compares before stepping, so the first round looks at the skids as they were just played and
  // the last at three ticks on.
  for (int frame = 0; frame < 4; ++frame) {
    ExpectSameShowing(*kept, *fresh);
    host.Step(kTick);
  }
  host.Step(2.0);
  host.Step(kTick);
  EXPECT_FALSE(kept->ActiveSelf()) << "played out";
  // The pool has one instance, so getting the same address back shows that it was free again and
  // that no second one was made.
  EXPECT_EQ(Fx::PlaySkid(library.get(), &charger, at, &skids), kept);
  EXPECT_EQ(skids.Views().size(), 1u);
}

}  // namespace
