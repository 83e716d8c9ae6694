// Deliveries from wind-up to arrival, the heal orb's comet and the mortar
// burst, the shield wave's ribbon and warning, and the ribbons they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/EnemyDeliveryView.h"
#include "presentation/effects/ShieldWaveViews.h"
#include "presentation/enemies/EnemyTrajectoryView.h"
#include "presentation/enemies/HealingOrbView.h"
#include "presentation/enemies/MortarParts.h"
#include "presentation/enemies/RallyBuffUp.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/EffectRibbon.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/players/revive/ReviveViews.h"
#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/enemies/EnemyAttacks.h"
#include "tests/support/WorldBuilder.h"

namespace {

using platform::Vector3;
using presentation::EffectRibbon;
using presentation::EnemyDeliveryView;
using presentation::HealingOrbView;

constexpr double kTick = 1.0 / 30.0;

// Straight-line length between two points, for positions that are compared within a tolerance
// rather than exactly.
float Distance(Vector3 a, Vector3 b) {
  const Vector3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Both meshes of a pair are built for this one eye point, so geometry that turns towards the
// viewer can't differ just because the two were looked at from different places.
constexpr Vector3 Eye{0.0f, 9.0f, -9.0f};

// The same triangles, vertex by vertex: what a kept view draws and a fresh one.
void ExpectSameDraw(const platform::Renderer* kept, const platform::Renderer* fresh,
                    const char* what) {
  // A fatal assertion in a helper returns from the helper alone, and the calling test runs on. A
  // caller that dereferences the same pointers later has to assert them itself.
  ASSERT_NE(kept, nullptr) << what;
  ASSERT_NE(fresh, nullptr) << what;
  // FrameMesh is called through a non-const pointer, so the casts are what let the helper accept
  // const renderers.
  const platform::Mesh* a = const_cast<platform::Renderer*>(kept)->FrameMesh(Eye);
  const platform::Mesh* b = const_cast<platform::Renderer*>(fresh)->FrameMesh(Eye);
  // Two views that both draw nothing count as the same; one mesh against none is a failure. After
  // this check a null `a` means that `b` is null too.
  ASSERT_EQ(a == nullptr, b == nullptr) << what;
  if (a == nullptr) return;
  ASSERT_EQ(a->VertexCount(), b->VertexCount()) << what;
  // Every comparison from here is exact, with no tolerance, and in order. A kept view passes only
  // if it reaches its vertices through the same arithmetic as the fresh one, in the same sequence.
  EXPECT_TRUE(std::ranges::equal(a->Positions(), b->Positions())) << what;
  EXPECT_TRUE(std::ranges::equal(a->Colors(), b->Colors())) << what;
  EXPECT_TRUE(std::ranges::equal(a->Uv0(), b->Uv0())) << what;
  EXPECT_TRUE(std::ranges::equal(a->Indices(0), b->Indices(0))) << what;
}

void ExpectSameParticles(const platform::ParticleSystem& kept,
                         const platform::ParticleSystem& fresh, const char* what) {
  // The loop indexes both systems by the kept one's count, so unequal counts must stop here;
  // otherwise the fresh system's particles could be read past their end.
  ASSERT_EQ(kept.ParticleCount(), fresh.ParticleCount()) << what;
  for (int i = 0; i < kept.ParticleCount(); ++i) {
    const platform::Particle& a = kept.Particles()[static_cast<std::size_t>(i)];
    const platform::Particle& b = fresh.Particles()[static_cast<std::size_t>(i)];
    // Particles are matched by index, so the same set in another order fails.
    EXPECT_EQ(a.Position, b.Position) << what << " " << i;
    EXPECT_EQ(a.Velocity, b.Velocity) << what << " " << i;
    EXPECT_EQ(a.StartSize3D, b.StartSize3D) << what << " " << i;
    EXPECT_EQ(a.StartColor, b.StartColor) << what << " " << i;
    EXPECT_EQ(a.RemainingLifetime, b.RemainingLifetime) << what << " " << i;
  }
  // These settings belong to the system and not to its particles, so they outlast a clear. If a
  // switch between burst and comet left one behind, the first frame could still match particle for
  // particle and then drift apart.
  EXPECT_EQ(kept.Main().GravityModifier, fresh.Main().GravityModifier) << what;
  EXPECT_EQ(kept.Settings().SizeOverLifetime.Enabled, fresh.Settings().SizeOverLifetime.Enabled)
      << what;
  EXPECT_EQ(kept.Settings().ColorOverLifetime.Enabled, fresh.Settings().ColorOverLifetime.Enabled)
      << what;
  // The particle system is passed as a renderer, so what is compared last is the mesh built from
  // the particles just checked.
  ExpectSameDraw(&kept, &fresh, what);
}

// An orb made ahead and turned from burst to comet and back draws what one
// made at its first use does, frame after frame; and an arc made ahead with
// its dashes draws them as one that makes them as it goes.
TEST(PreparedViews, AnOrbAndAnArcMadeAheadDrawWhatFreshOnesDo) {
  // The host is declared ahead of the other locals, here and in the tests below, so it exists
  // before the first object is created and is destroyed after the locals that follow it.
  platform::Platform host;
  auto& kept = platform::GameObject::Create("Mortar explosion").AddComponent<HealingOrbView>();
  // Prepare has to create the particle system without showing anything. An orb that was never
  // prepared has none until its first Show or Burst.
  kept.Prepare();
  ASSERT_NE(kept.Particles(), nullptr);
  const Vector3 from(1.0f, 1.3f, 2.0f), to(6.0f, 0.9f, 2.0f);
  kept.Show(from, to, 0.3f, sim::Element::Frost);  // the kept view was a comet first
  // The fresh orb is new in each round while the kept one carries on. Round one bursts after a
  // Frost comet at 0.3 of its way, round two after a Fire comet at 0.6, so the kept orb has to
  // shed two different pasts.
  for (int round = 0; round < 2; ++round) {
    auto& fresh = platform::GameObject::Create("Fresh").AddComponent<HealingOrbView>();
    // The two bursts are emitted one after the other and compared exactly, which works only if a
    // burst's particles don't depend on what was emitted before it.
    kept.Burst({2.0f, 0.0f, 1.0f});
    fresh.Burst({2.0f, 0.0f, 1.0f});
    // The comparison comes before the step: frame 0 checks the burst as emitted, and frames 1 to 5
    // check it after one to five steps of motion and ageing.
    for (int frame = 0; frame < 6; ++frame) {
      ExpectSameParticles(*kept.Particles(), *fresh.Particles(), "burst");
      host.Step(kTick);
    }
    kept.Show(from, to, 0.6f, sim::Element::Fire);
    fresh.Show(from, to, 0.6f, sim::Element::Fire);
    ExpectSameParticles(*kept.Particles(), *fresh.Particles(), "comet");
    platform::Destroy(fresh.GameObject());
    host.Step(kTick);
  }

  using presentation::EnemyTrajectoryView;
  const Vector3 start(0.0f, 1.6f, 0.0f), end(9.0f, 0.0f, 4.0f);
  auto& ahead = platform::GameObject::Create("Arc").AddComponent<EnemyTrajectoryView>();
  auto& probe = platform::GameObject::Create("Probe").AddComponent<EnemyTrajectoryView>();
  // The probe draws the arc first only to find out how many dashes that arc takes. The prepared
  // view is then given three more than that, so it has a surplus that must stay hidden.
  probe.Arc(start, end, 4.0f, presentation::EnemyLook::TelegraphColour, 0.045f);
  ahead.Prepare(probe.DashCount() + 3);
  // Making dashes ahead must not show them; they appear with the first Arc.
  EXPECT_EQ(ahead.ShownDashes(), 0);
  for (int frame = 0; frame < 3; ++frame) {
    ahead.Arc(start, end, 4.0f, presentation::EnemyLook::TelegraphColour, 0.045f);
    probe.Arc(start, end, 4.0f, presentation::EnemyLook::TelegraphColour, 0.045f);
    // Without at least one shown dash the comparisons below would pass on empty arcs.
    ASSERT_GT(probe.ShownDashes(), 0);
    EXPECT_EQ(ahead.ShownDashes(), probe.ShownDashes());
    for (int i = 0; i < probe.DashCount(); ++i) {
      EXPECT_EQ(ahead.Dash(i)->Enabled(), probe.Dash(i)->Enabled()) << i;
      // Geometry is compared for shown dashes only, since a disabled one isn't drawn and may hold
      // anything.
      if (probe.Dash(i)->Enabled()) ExpectSameDraw(ahead.Dash(i), probe.Dash(i), "dash");
    }
    // The three surplus dashes have no counterpart in the probe, so all they can be checked for is
    // being switched off.
    for (int i = probe.DashCount(); i < ahead.DashCount(); ++i)
      EXPECT_FALSE(ahead.Dash(i)->Enabled()) << i;
    host.Step(kTick);
  }
  // The same two views go on to draw a ring on their line, so a view prepared with dashes must
  // serve for circles as well.
  ahead.Circle(end, 1.5f, presentation::EnemyLook::TelegraphColour, 0.075f);
  probe.Circle(end, 1.5f, presentation::EnemyLook::TelegraphColour, 0.075f);
  ExpectSameDraw(ahead.Line(), probe.Line(), "ring");
}

TEST(EffectRibbon, DrawsConvertStoredPointsAndPlayedRibbonsGoBackUnseen) {
  platform::Platform host;
  platform::GameObject& parent = platform::GameObject::Create("Parent");
  // The layer and position are set before the ribbon is created, because the ribbon takes its
  // parent's layer at creation. One created without a parent ends up on layer 0.
  parent.SetLayer(9);
  parent.Transform().SetPosition(Vector3(1.0f, 0.0f, 0.0f));
  EffectRibbon& ribbon = EffectRibbon::Create(&parent.Transform(), "Sheet", 3, 4);
  EXPECT_EQ(ribbon.GameObject().Layer(), 9);
  EXPECT_EQ(EffectRibbon::Create(nullptr, "Loose", 2, 2).GameObject().Layer(), 0);
  // A grid of 3 rows and 4 columns has 2 by 3 cells, and each cell is two triangles of three
  // indices: 36 in all.
  EXPECT_EQ(ribbon.GridMesh()->Indices(0).size(), 2u * 3u * 6u);
  // A single row encloses no cells, so the ribbon is valid but has no triangles.
  EXPECT_EQ(EffectRibbon::Create(nullptr, "Line", 1, 5).GridMesh()->IndexCount(), 0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      ribbon.Set(r, c, Vector3(3.0f + c, r, 0.0f), platform::Color(1.0f, 0.5f, 0.2f, 0.5f));
  ribbon.Draw();
  // Set takes world points and Draw turns them into the ribbon's own space in place. With the
  // parent at x = 1, the first point's x of 3 is stored as 2.
  EXPECT_EQ(ribbon.Stored()[0], Vector3(2.0f, 0.0f, 0.0f));
  EXPECT_TRUE(ribbon.Visible());
  const platform::Bounds bounds = ribbon.GridMesh()->Bounds();
  // In local space the columns run from x = 2 to 5 and the rows from y = 0 to 2, which gives the
  // centre (3.5, 1, 0) and half sizes (1.5, 1, 0).
  EXPECT_EQ(bounds.Center, Vector3(3.5f, 1.0f, 0.0f));
  EXPECT_EQ(bounds.Extents, Vector3(1.5f, 1.0f, 0.0f));
  // Drawing again without setting the points anew converts values that are already local: 2
  // becomes 1. Each Draw therefore needs a full round of Set calls before it, or the ribbon drifts
  // by its parent's offset.
  ribbon.Draw();
  EXPECT_EQ(ribbon.Stored()[0], Vector3(1.0f, 0.0f, 0.0f)) << "converted a second time";

  presentation::ChainEffectPool& pool = presentation::ChainEffectPool::At(Vector3(0.0f));
  EffectRibbon& played = pool.TakeRibbon("Glow", 2, 3);
  played.SetRenderQueue(3100);
  played.SetAdditive(false);
  // The callback captures this counter by reference, so the counter must live until the ribbon has
  // stopped playing. Returning false ends the play at the first call.
  int calls = 0;
  played.Play(&pool, [&](float) {
    ++calls;
    return false;
  });
  // By the time Play has returned, the queue is 3000 and not the 3100 asked for above, while the
  // blend chosen by SetAdditive(false) still holds.
  EXPECT_EQ(played.RibbonMaterial()->Queue(), 3000);
  EXPECT_EQ(played.RibbonMaterial()->GetFloat("_DstBlend"), 10.0f);
  // A ribbon that has been told to play stays hidden until its callback has run, so points left
  // from an earlier use are never seen. This callback ends at once, and so the ribbon goes back
  // without having been visible.
  EXPECT_FALSE(played.Visible());
  host.Step(kTick);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(played.Visible());
  EXPECT_FALSE(played.GameObject().ActiveSelf());
  // The pool counts free ribbons by grid size. A request for the same 2 by 3 size gets this very
  // object back, even under a different name, so a caller must not hold on to a ribbon that has
  // played out.
  EXPECT_EQ(pool.FreeRibbons(2, 3), 1);
  EXPECT_EQ(&pool.TakeRibbon("Again", 2, 3), &played);
  played.SetAdditive(true);
  EXPECT_EQ(played.RibbonMaterial()->GetFloat("_DstBlend"), 1.0f);
}

TEST(HealingOrb, TheCometSitsOnItsLaunchPointAtTheStartAndFrostTailsAreLarger) {
  platform::Platform host;
  auto& orb = platform::GameObject::Create("HealingGlow").AddComponent<HealingOrbView>();
  // Clear must do nothing on an orb that has not been used yet, and must not create the particle
  // system as a side effect.
  orb.Clear();  // nothing before first use
  EXPECT_EQ(orb.Particles(), nullptr);
  const Vector3 from(1.0f, 1.3f, 2.0f), to(6.0f, 0.9f, 2.0f);
  orb.Show(from, to, 0.0f, sim::Element::Fire);
  ASSERT_NE(orb.Particles(), nullptr);
  EXPECT_EQ(orb.Particles()->ParticleCount(), 49);
  // Each axis of the helix offset stays within the fire spread.
  float farthest = 0.0f;
  for (const platform::Particle& p : orb.Points())
    for (int axis = 0; axis < 3; ++axis)
      farthest = std::max(farthest, std::abs(p.Position[axis] - from[axis]));
  // The upper bound alone would also pass if all the particles sat on the launch point. The lower
  // bound of 0.1 shows that the helix is really open at progress 0.
  EXPECT_LE(farthest, 0.14f + 1e-5f);
  EXPECT_GT(farthest, 0.1f);
  // Particle 0 is the comet's head and carries no helix offset, so it lies exactly on the launch
  // point and needs no tolerance.
  EXPECT_EQ(orb.Points()[0].Position, from);
  EXPECT_NEAR(orb.Points()[0].StartSize(), 0.38f, 1e-6f);

  orb.Show(from, to, 1.0f, sim::Element::Frost);
  // At progress 1 the head has reached the target. The tolerance allows for rounding in the
  // interpolation.
  EXPECT_LT(Distance(orb.Points()[0].Position, to), 1e-5f);
  // Sizes shrink along the tail by 1 - i/49 for particle i. Particle 4 weighs about 0.918 and
  // comes to 0.16 * 0.918 = 0.147; particle 5 weighs about 0.898 and comes to 0.12 * 0.898 =
  // 0.108. The two neighbours have different base sizes, not just different weights.
  const float w4 = 1.0f - 4.0f / 49.0f;
  const float w5 = 1.0f - 5.0f / 49.0f;
  EXPECT_NEAR(orb.Points()[4].StartSize(), 0.16f * w4, 1e-5f);
  EXPECT_NEAR(orb.Points()[5].StartSize(), 0.12f * w5, 1e-5f);

  // The orb has just held 49 comet particles. The burst has to replace them and not add to them,
  // so exactly 40 remain.
  orb.Burst(Vector3(0.0f));
  EXPECT_TRUE(orb.BurstConfigured());
  EXPECT_EQ(orb.Particles()->ParticleCount(), 40) << "the burst still emits all 40";
  // Going back to a comet must undo the burst's setup, gravity included, or the comet's particles
  // would be pulled off their path between frames.
  orb.Show(from, to, 0.5f, sim::Element::None);
  EXPECT_FALSE(orb.BurstConfigured());
  EXPECT_EQ(orb.Particles()->Main().GravityModifier, 0.0f);
}

// A world with one launcher (the Leaper) and one healer (the Mender), drawn by a delivery view
// that has run one frame. The pool counts in the tests follow from this cast: two deliveries for
// the launcher and two orbs for the mender.
class DeliveryViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    simulation = sim_testing::WorldBuilder()
                     .Player(sim_testing::At(0, 0))
                     .Enemy(sim::EnemyKind::Leaper, sim_testing::At(4, 0))
                     .Enemy(sim::EnemyKind::Mender, sim_testing::At(-4, 0))
                     .Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    view = &platform::GameObject::Create("Deliveries").AddComponent<EnemyDeliveryView>();
    // The three nulls are the enemy body views, the material for buff rings and the telegraph
    // prototype. Without them the view falls back to simulation positions and plain circles, which
    // is what most tests on this fixture check.
    view->Show(*loop, nullptr, nullptr, nullptr);
    // The first frame fills the pools, so each test starts with them ready and nothing drawn.
    host.Step(kTick);
  }
  sim::SimWorld& World() { return simulation->World(); }
  // Enemies are stored in the order the builder was given them, so swapping the Enemy lines in
  // SetUp would swap these two accessors.
  sim::EnemyState& Leaper() { return *World().Enemies[0]; }
  sim::EnemyState& Mender() { return *World().Enemies[1]; }
  // Plays one event as a frame of its own. The frame is cleared first so that no other event is
  // drawn with it, and cleared afterwards so that the next step doesn't play the event a second
  // time.
  void Arrive(const sim::SimEvent& e) {
    loop->ClearFrame(false);
    const std::vector<sim::SimEvent> events{e};
    loop->AppendPresentation(events, {}, {}, {});
    // Draw is called directly instead of through a host step, so no time passes and the effects it
    // starts are counted at age zero.
    view->Draw();
    // The runner clears the frame before the next one.
    loop->ClearFrame(false);
  }

  // The order of these members matters. The loop is built on a raw pointer to the simulation, and
  // members are destroyed from last to first, so the loop goes before the simulation and the host
  // goes last.
  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  // Borrowed: the component belongs to its game object, which lives in the host.
  EnemyDeliveryView* view = nullptr;
};

TEST_F(DeliveryViewTest, ALeapWindUpDrawsItsArcAndCircleUntilItStops) {
  // The leap is staged by writing the enemy's state directly: the wind-up starts at the current
  // tick and ends 20 ticks later, and the leap's start and landing points are filled in by hand.
  Leaper().Ai = {sim::StateId(sim::AiAttack::Leap, sim::AiStage::WindUp), World().Tick,
                 World().Tick + 20};
  Leaper().AttackOrigin = Leaper().Position;
  Leaper().AttackPoint = sim_testing::At(1, 3);
  host.Step(kTick);
  // A wind-up has no delivery in the world yet, so it is filed under the enemy's id negated, which
  // keeps it apart from real deliveries with their positive ids. The sign shows in the object's
  // name: enemy 5 would give "EnemyArc--5".
  const EnemyDeliveryView::Delivery* d = view->DeliveryOf(-Leaper().Id);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Root->Name(), "EnemyArc--" + std::to_string(Leaper().Id));
  // The arc is the leap's: from the drawn position, peaking 1.8 m above the chord.
  auto& probe =
      platform::GameObject::Create("Probe").AddComponent<presentation::EnemyTrajectoryView>();
  const Vector3 from = game::SimSpace::ToWorld(Leaper().Position, 0.0f);
  const Vector3 to = game::SimSpace::ToWorld(Leaper().AttackPoint, 0.0f);
  probe.Arc(from, to, 1.8f, presentation::EnemyLook::TelegraphColour, 0.045f);
  EXPECT_NEAR(d->Arc->Length(), probe.Length(), 1e-5f);
  const float radius = sim::ToSingle(sim::EnemyAttacks::Shape(Leaper(), World().Tick).Radius);
  // The circle's first point lies straight along +x from its centre, so its x distance from the
  // landing point is the radius itself. Its y is the small height at which the line floats above
  // the floor.
  ASSERT_EQ(d->Warning->Line()->PositionCount(), 65);
  EXPECT_NEAR(d->Warning->Line()->Positions()[0].x - to.x, radius, 1e-4f);
  EXPECT_NEAR(d->Warning->Line()->Positions()[0].y, 0.04f, 1e-5f);

  // Once the leaper is in the air the wind-up is over, so its drawing must be released on the next
  // frame and not linger until the leap lands.
  Leaper().Ai = {sim::StateId(sim::AiAttack::Leap, sim::AiStage::Airborne), World().Tick,
                 World().Tick + 10};
  host.Step(kTick);
  EXPECT_EQ(view->DeliveryOf(-Leaper().Id), nullptr);
  // Back among the two kept for the room's one launcher.
  EXPECT_EQ(view->PooledCount(false), 2);
}

// Room made for more launchers while a wind-up is drawn (its key its enemy's
// negated id) keeps that wind-up drawn where it was, and no other.
TEST_F(DeliveryViewTest, RoomMadeMidWindUpKeepsTheDrawnArc) {
  Leaper().Ai = {sim::StateId(sim::AiAttack::Leap, sim::AiStage::WindUp), World().Tick,
                 World().Tick + 20};
  Leaper().AttackOrigin = Leaper().Position;
  Leaper().AttackPoint = sim_testing::At(1, 3);
  host.Step(kTick);
  const EnemyDeliveryView::Delivery* before = view->DeliveryOf(-Leaper().Id);
  ASSERT_NE(before, nullptr);
  // The root is remembered separately from the delivery record, so the test can tell that the same
  // object is still drawn even if the record were to be rebuilt.
  const platform::Ref<platform::GameObject> root(before->Root.Get());
  // Growing the pools to 8 launchers and 4 menders must not move or refile what is being drawn:
  // the record keeps its address, and the negated key still finds it.
  view->Reserve(8, 4);
  const EnemyDeliveryView::Delivery* after = view->DeliveryOf(-Leaper().Id);
  EXPECT_EQ(after, before);
  EXPECT_EQ(view->DrawnCount(), 1);
  // One more frame shows that the view goes on with the same object and doesn't start a second arc
  // for the same wind-up.
  host.Step(kTick);
  ASSERT_NE(view->DeliveryOf(-Leaper().Id), nullptr);
  EXPECT_EQ(view->DeliveryOf(-Leaper().Id)->Root.Get(), root.Get());
  EXPECT_TRUE(root->ActiveSelf());
}

TEST_F(DeliveryViewTest, AHealWhoseTargetDiesFliesOnToItsPointAndPulsesOnArrival) {
  auto heal = std::make_shared<sim::EnemyDeliveryState>();
  heal->Id = 41;
  heal->OwnerId = Mender().Id;
  heal->TargetId = Leaper().Id;
  heal->Kind = sim::EnemyDeliveryKind::Heal;
  heal->Origin = Mender().Position;
  heal->Point = sim_testing::At(2, 2);
  // Released 30 ticks ago and due one tick ago, the orb is at the end of its flight, so its head
  // must lie on the end point.
  heal->ReleaseTick = World().Tick - 30;
  heal->ArrivalTick = World().Tick - 1;
  World().EnemyDeliveries.push_back(heal);
  // With its target dead, the orb must aim at the stored point (2, 2). Had it still followed the
  // Leaper, it would end at (4, 0) and miss the check below.
  Leaper().Health = sim::SimScalar::Zero;
  host.Step(kTick);
  const EnemyDeliveryView::Delivery* d = view->DeliveryOf(41);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->Healing.Get(), nullptr);
  // Heals end 0.9 above the floor and start 1.3 above it, so the two checks use different heights.
  const Vector3 point = game::SimSpace::ToWorld(heal->Point, 0.9f);
  EXPECT_LT(Distance(d->Healing->Points()[0].Position, point), 1e-4f);
  EXPECT_LT(Distance(d->Origin, game::SimSpace::ToWorld(Mender().Position, 1.3f)), 1e-5f);

  sim::SimEvent arrived{.Type = sim::SimEventType::EnemyDeliveryArrived,
                        .Subject = 41,
                        .Position = heal->Point,
                        .Amount = sim::SimScalar(5)};
  // The pulse is sized by the enemy named in the event and not by the delivery's target: the
  // Mender is named here, although the orb was aimed at the Leaper. The radius is the Mender's own
  // plus 0.55.
  arrived.Other = Mender().Id;
  // The delivery leaves the world before its arrival is drawn, so the view has to make the pulse
  // from the event alone while it releases the orb.
  World().EnemyDeliveries.clear();
  Arrive(arrived);
  ASSERT_EQ(view->PulseCount(), 1);
  EXPECT_EQ(view->Pulses().back().Colour, EnemyDeliveryView::HealPulse);
  EXPECT_NEAR(view->Pulses().back().Radius, sim::ToSingle(Mender().Radius) + 0.55f, 1e-5f);
  EXPECT_EQ(view->DeliveryOf(41), nullptr);
  // Back among the two kept for the room's one mender.
  EXPECT_EQ(view->PooledCount(true), 2);
}

// A crowded room's menders each have an orb in the air and the next in
// hand: past the 32 heals made ahead, those drawn are kept once they land,
// so the crowd's next volley takes only pooled ones.
TEST(DeliveryCrowd, EveryHealOfACrowdOfMendersIsKeptForItsNextVolley) {
  platform::Platform host;
  // Two heals for each of 24 menders make 48 in the air, more than are made ahead, so the first
  // volley has to create some on the spot.
  constexpr int menders = 24;
  sim_testing::WorldBuilder builder;
  builder.Player(sim_testing::At(0, 0));
  for (int i = 0; i < menders; ++i)
    builder.Enemy(sim::EnemyKind::Mender, sim_testing::At(-6 + i % 6 * 2, 4 + i / 6 * 2));
  const std::unique_ptr<sim::Simulation> simulation = builder.Build();
  sim::SimWorld& world = simulation->World();
  game::GameLoop loop(simulation.get());
  auto* view = &platform::GameObject::Create("Deliveries").AddComponent<EnemyDeliveryView>();
  view->Show(loop, nullptr, nullptr, nullptr);
  host.Step(kTick);
  // The pool made ahead stops at its fixed limit and doesn't grow to the 48 this crowd could use.
  ASSERT_EQ(view->PooledCount(true), EnemyDeliveryView::RetainedPerKind);

  for (int volley = 0; volley < 2; ++volley) {
    SCOPED_TRACE(volley);
    for (int i = 0; i < 2 * menders; ++i) {
      auto heal = std::make_shared<sim::EnemyDeliveryState>();
      // Each mender owns two consecutive heals, and both go to the next mender. The modulo wraps
      // the last one round: i = 47 belongs to mender 23 and targets mender 0.
      const sim::EnemyState& mender = *world.Enemies[static_cast<std::size_t>(i / 2)];
      // Ids run from 100 to 147 in the first volley and from 200 to 247 in the second, so the view
      // can't take the second volley for the first one still flying.
      heal->Id = 100 + 100 * volley + i;
      heal->OwnerId = mender.Id;
      heal->TargetId = world.Enemies[static_cast<std::size_t>((i / 2 + 1) % menders)]->Id;
      heal->Kind = sim::EnemyDeliveryKind::Heal;
      heal->Origin = mender.Position;
      heal->Point = sim_testing::At(0, 6);
      heal->ReleaseTick = world.Tick - 10;
      heal->ArrivalTick = world.Tick + 20;
      world.EnemyDeliveries.push_back(heal);
    }
    host.Step(kTick);
    EXPECT_EQ(view->DrawnCount(), 2 * menders);
    // In the first volley the pool is emptied and the rest are made new. In the second, all 48
    // come from the pool and again leave nothing, which shows that none were made needlessly.
    EXPECT_EQ(view->PooledCount(true), 0);

    world.EnemyDeliveries.clear();
    host.Step(kTick);
    EXPECT_EQ(view->DrawnCount(), 0);
    // The limit applies to what is made ahead, not to what is kept: all 48 come back, though that
    // is more than the pool began with.
    EXPECT_EQ(view->PooledCount(true), 2 * menders) << "none is destroyed to be copied again";
  }
}

TEST_F(DeliveryViewTest, BombardArrivalsBurstOnlyWithoutAnElement) {
  // No delivery with this id exists in the world; the event is enough by itself to set off a
  // burst. An Other of 0 means that no enemy was hit, which separates this arrival from a heal.
  sim::SimEvent arrived{.Type = sim::SimEventType::EnemyDeliveryArrived,
                        .Subject = 7,
                        .Position = sim_testing::At(3, 3),
                        .Element = sim::Element::Fire};
  arrived.Other = 0;
  Arrive(arrived);
  // An arrival with an element gets neither burst nor pulse here, so one changed field decides
  // between everything and nothing.
  EXPECT_EQ(view->BurstCount(), 0);
  EXPECT_EQ(view->PulseCount(), 0);
  arrived.Element = sim::Element::None;
  Arrive(arrived);
  ASSERT_EQ(view->BurstCount(), 1);
  EXPECT_EQ(view->LastExplosion()->Particles()->ParticleCount(), 40);
  ASSERT_EQ(view->PulseCount(), 1);
  EXPECT_EQ(view->Pulses().back().Radius, 2.0f);
  EXPECT_EQ(view->Pulses().back().Colour, EnemyDeliveryView::ImpactPulse);
  // The pulse lives a quarter second, the burst 1.2 s.
  host.Step(0.3);
  EXPECT_EQ(view->PulseCount(), 0);
  EXPECT_EQ(view->BurstCount(), 1);
  // This makes 1.3 s since the burst started, past its 1.2 s, while the 0.3 s step before had
  // ended only the pulse.
  host.Step(1.0);
  EXPECT_EQ(view->BurstCount(), 0);
}

// Spares make up what the pools, with what is playing out of them, lack for
// the launchers and menders they are made for, and a pool that grows takes
// them before it copies anything.
TEST_F(DeliveryViewTest, SparesMakeUpWhatThePoolsLackAndAGrowingPoolTakesThem) {
  // A burst and a pulse playing, out of the pools made for the one launcher
  // and the one mender alive.
  Arrive({.Type = sim::SimEventType::EnemyDeliveryArrived,
          .Subject = 7,
          .Position = sim_testing::At(3, 3)});
  ASSERT_EQ(view->BurstCount(), 1);
  ASSERT_EQ(view->PulseCount(), 1);
  // What is playing counts as stock, because it returns to its pool when it ends. Counting only
  // idle objects would make a spare for every effect in use.
  EXPECT_FALSE(view->MakeSpare(1, 1)) << "the pools and what plays hold one of each";
  // Each call makes at most one object and returns false once nothing is lacking, so the work can
  // be spread over many calls. The count of true results is the number of objects made.
  int made = 0;
  while (view->MakeSpare(3, 2)) ++made;
  // Two launchers more: four deliveries, two blasts, two bursts; a mender
  // more: two orbs; a pulse for each of the three.
  EXPECT_EQ(view->SpareCount(false), 4);
  EXPECT_EQ(view->SpareCount(true), 2);
  // Four deliveries, two blasts, two bursts, two orbs and three pulses: 13 calls.
  EXPECT_EQ(made, 4 + 2 + 2 + 2 + 3);
  view->Reserve(3, 2);
  EXPECT_EQ(view->SpareCount(false), 0);
  EXPECT_EQ(view->SpareCount(true), 0);
  // Three launchers at two deliveries each make 6: the 2 from the start plus the 4 spares. Two
  // menders at two orbs each make 4 in the same way.
  EXPECT_EQ(view->PooledCount(false), 6);
  EXPECT_EQ(view->PooledCount(true), 4);
}

TEST_F(DeliveryViewTest, AShellFliesUnderItsLandingTelegraphOrCircle) {
  presentation::RegisterTelegraphTemplate();
  auto shell = std::make_shared<sim::EnemyDeliveryState>();
  shell->Id = 9;
  shell->Kind = sim::EnemyDeliveryKind::Bombardment;
  shell->Origin = sim_testing::At(-4, 0);
  shell->Point = sim_testing::At(2, 0);
  shell->ReleaseTick = World().Tick;
  shell->ArrivalTick = World().Tick + 24;
  World().EnemyDeliveries.push_back(shell);
  host.Step(kTick);
  const EnemyDeliveryView::Delivery* d = view->DeliveryOf(9);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->Warning->GameObject().ActiveSelf());
  // The circle is centred on x = 2 and its first point lies along +x, so x = 4 means a radius of
  // 2.
  EXPECT_NEAR(d->Warning->Line()->Positions()[0].x, 4.0f, 1e-4f) << "a 2 m circle";

  platform::GameObject* templateRoot =
      platform::Assets::Template(presentation::TelegraphTemplateName);
  const auto* prototype = templateRoot->GetComponent<presentation::TelegraphView>();
  // Show is called again while the shell is in flight, now with a prototype. The delivery already
  // being drawn must pick up the telegraph, and its circle must give way so that the two aren't
  // drawn on top of each other.
  view->Show(*loop, nullptr, nullptr, prototype);
  host.Step(kTick);
  d = view->DeliveryOf(9);
  ASSERT_NE(d->Landing.Get(), nullptr);
  EXPECT_FALSE(d->Warning->GameObject().ActiveSelf());
  EXPECT_EQ(d->Landing->State(), presentation::TelegraphView::Phase::Showing);
  EXPECT_TRUE(d->Landing->Landing());
  // The address is compared across frames, since making a new telegraph every frame would look
  // right while restarting its animation and piling up objects.
  const presentation::TelegraphView* landing = d->Landing.Get();
  host.Step(kTick);
  EXPECT_EQ(view->DeliveryOf(9)->Landing.Get(), landing) << "made once per delivery";
}

TEST_F(DeliveryViewTest, AShieldWaveRollsAsARibbonAndItsWarningFadesOut) {
  sim::EnemyDeliveryState wave;
  wave.Id = 12;
  wave.Kind = sim::EnemyDeliveryKind::ShieldWave;
  wave.Origin = sim_testing::At(0, 0);
  wave.Point = sim_testing::At(0, 4);
  // Release and arrival on the same tick would divide by zero. With a divisor of at least one
  // tick, time 11 gives (11 - 10) / 1 = 1.
  wave.ReleaseTick = 10;
  wave.ArrivalTick = 10;
  wave.Element = sim::Element::Fire;
  auto& waveView =
      platform::GameObject::Create("Wave").AddComponent<presentation::ShieldWaveView>();
  waveView.Show(wave, 11.0f);
  ASSERT_NE(waveView.Ribbon(), nullptr);
  EXPECT_EQ(waveView.Shown(), 1.0f) << "progress clamped by a one-tick divisor";
  EXPECT_EQ(waveView.Ribbon()->RibbonMaterial()->GetFloat("_DstBlend"), 10.0f);
  // The same view is shown again with another element, so the blend has to be set on each Show and
  // not only when the ribbon is made: 10 for Fire, 1 for Frost.
  wave.Element = sim::Element::Frost;
  waveView.Show(wave, 11.0f);
  EXPECT_EQ(waveView.Ribbon()->RibbonMaterial()->GetFloat("_DstBlend"), 1.0f);

  auto& warning =
      platform::GameObject::Create("Warning").AddComponent<presentation::ShieldWaveWarningView>();
  // Finish has to cope with a warning that has drawn nothing yet, and false tells the caller that
  // nothing is left to fade.
  EXPECT_FALSE(warning.Finish(false)) << "a warning that never showed";
}

TEST(DeliveryRelease, AReleasedShellBlastsAtTheMouthAndKicksItsLaunchersBarrel) {
  platform::Platform host;
  // The templates have to be registered before a body can be instantiated from one of them by
  // name.
  presentation::RegisterEnemyTemplates();
  host.Step(kTick);
  auto simulation = sim_testing::WorldBuilder()
                        .Player(sim_testing::At(0, 0))
                        .Enemy(sim::EnemyKind::Bombardier, sim_testing::At(-4, 0))
                        .Build();
  game::GameLoop loop(simulation.get());
  sim::SimWorld& world = simulation->World();
  const int owner = world.Enemies.front()->Id;
  platform::GameObject* body =
      platform::Assets::Instantiate(presentation::EnemyTemplateName(sim::EnemyKind::Bombardier));
  auto* bombardier = body->GetComponent<presentation::EnemyView>();
  bombardier->Bind(&loop, owner);
  // The view looks bodies up by enemy id. This is how a shell can start at the barrel's mouth and
  // how the release finds the barrel to kick.
  EnemyDeliveryView::EnemyViews enemies{{owner, bombardier}};
  auto& view = platform::GameObject::Create("Deliveries").AddComponent<EnemyDeliveryView>();
  view.Show(loop, &enemies, nullptr, nullptr);
  // Its views are made for the room's launchers without drawing on the
  // presentation stream.
  platform::Random before = platform::Random::Global();
  view.Draw();
  EXPECT_EQ(view.PooledCount(false), 2);
  // `before` is a copy of the stream taken ahead of the drawing, so both give the same next number
  // only if making the pools drew none. Otherwise the size of a room's pools would change every
  // random effect after it.
  EXPECT_EQ(platform::Random::Global().NextUInt(), before.NextUInt());

  auto shell = std::make_shared<sim::EnemyDeliveryState>();
  shell->Id = 9;
  shell->OwnerId = owner;
  shell->Kind = sim::EnemyDeliveryKind::Bombardment;
  shell->Origin = world.Enemies.front()->Position;
  shell->Point = sim_testing::At(2, 0);
  shell->ReleaseTick = world.Tick;
  shell->ArrivalTick = world.Tick + 24;
  world.EnemyDeliveries.push_back(shell);
  host.Step(kTick);
  const EnemyDeliveryView::Delivery* d = view.DeliveryOf(9);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->Orb.Get(), nullptr);
  EXPECT_NE(d->Orb->GetComponent<presentation::MortarShellView>(), nullptr);
  // The shell's own Origin is the enemy's position on the floor. The view must use the body's cast
  // origin instead, or the shell would appear at the launcher's feet.
  EXPECT_LT(Distance(d->Origin, bombardier->CastOrigin()), 1e-4f) << "launched from the mouth";

  sim::SimEvent released{.Type = sim::SimEventType::EnemyDeliveryReleased, .Subject = 9};
  // The event names only the delivery. The launcher whose barrel recoils has to be found through
  // the shell's OwnerId, which is why the shell is still in the world at this point.
  released.Other = 0;
  loop.ClearFrame(false);
  const std::vector<sim::SimEvent> events{released};
  loop.AppendPresentation(events, {}, {}, {});
  view.Draw();
  loop.ClearFrame(false);
  ASSERT_NE(view.LastMuzzle(), nullptr);
  EXPECT_EQ(view.LastMuzzle()->FireSystem()->ParticleCount(),
            presentation::MortarMuzzleFlash::FireParticles);
  // The blast was made with the room, for its one launcher; fired, it draws
  // what one made at its burst does.
  auto& fresh =
      platform::GameObject::Create("Muzzle blast").AddComponent<presentation::MortarMuzzleFlash>();
  // The fresh blast is fired from the point, direction and socket stored in the delivery, so any
  // difference comes from the pooled blast itself. No step lies between the two, so both are at
  // age zero.
  fresh.Fire(d->Origin, d->Direction, d->Socket.Get(), false);
  ExpectSameParticles(*view.LastMuzzle()->FireSystem(), *fresh.FireSystem(), "fire");
  ExpectSameParticles(*view.LastMuzzle()->SmokeSystem(), *fresh.SmokeSystem(), "smoke");
  platform::Destroy(fresh.GameObject());
  const auto* recoil = body->GetComponent<presentation::MortarRecoil>();
  ASSERT_NE(recoil, nullptr);
  // The recoil records which delivery set it off, so it can be matched to this shell.
  EXPECT_EQ(recoil->Delivery(), 9);
  // The blast goes back to its pool after 0.85 s.
  host.Step(0.9);
  // One more frame after the long step lets the view notice that the blast has run out and take it
  // back.
  host.Step(kTick);
  EXPECT_EQ(view.LastMuzzle(), nullptr);
}

}  // namespace

namespace {

// A launcher of the game's own template winding up at the farthest point its
// reach allows draws on the dashes its delivery was made with, as a fresh arc
// draws them, and the room for them leaves the presentation stream alone.
struct FarthestArc {
  // One launcher kind to try, together with how far away it may be when it starts an attack.
  sim::EnemyKind Kind;
  float Reach;  // the trigger range
};

// Parameterised, so the same checks run for a launcher that lobs shells from its barrel and for
// one that leaps from the floor.
class LongestArcTest : public ::testing::TestWithParam<FarthestArc> {};

TEST_P(LongestArcTest, TheFarthestWindUpDrawsOnItsKeptDashes) {
  const FarthestArc c = GetParam();
  platform::Platform host;
  presentation::RegisterEnemyTemplates();
  host.Step(kTick);
  auto simulation = sim_testing::WorldBuilder()
                        .Player(sim_testing::At(0, 0))
                        .Enemy(c.Kind, sim_testing::At(-4, 0))
                        .Build();
  game::GameLoop loop(simulation.get());
  sim::SimWorld& world = simulation->World();
  sim::EnemyState& launcher = *world.Enemies.front();
  platform::GameObject* body =
      platform::Assets::Instantiate(presentation::EnemyTemplateName(c.Kind));
  auto* look = body->GetComponent<presentation::EnemyView>();
  look->Bind(&loop, launcher.Id);
  EnemyDeliveryView::EnemyViews enemies{{launcher.Id, look}};
  auto& view = platform::GameObject::Create("Deliveries").AddComponent<EnemyDeliveryView>();
  view.Show(loop, &enemies, nullptr, nullptr);
  platform::Random before = platform::Random::Global();
  view.Draw();
  EXPECT_EQ(platform::Random::Global().NextUInt(), before.NextUInt());
  const int room = view.ArcDashes();
  EXPECT_EQ(room, view.ArcRoom(launcher));
  // Room for the trigger range alone would not do, because the attack point can lie beyond it. Too
  // few dashes would mean making more in the middle of a wind-up.
  EXPECT_GT(room, presentation::EnemyTrajectoryView::DashesFor(c.Reach));

  // The trigger range, then the four pushes clear of a wall, straight out.
  const float reach = c.Reach + 4.0f * sim::ToSingle(launcher.Radius);
  const bool leap = c.Kind == sim::EnemyKind::Leaper;
  launcher.Ai = {
      sim::StateId(leap ? sim::AiAttack::Leap : sim::AiAttack::Bombard, sim::AiStage::WindUp),
      world.Tick, world.Tick + 40};
  launcher.AttackOrigin = launcher.Position;
  // The point is pushed straight along +x by the full reach. From x = -4 the Bombardier aims at 10
  // plus four of its radii, since its trigger range is 14.
  launcher.AttackPoint =
      launcher.Position + sim::Vec2(sim::FromSingle(reach), sim::SimScalar::Zero);
  auto& fresh =
      platform::GameObject::Create("Fresh").AddComponent<presentation::EnemyTrajectoryView>();
  for (int frame = 0; frame < 4; ++frame) {
    host.Step(kTick);
    const EnemyDeliveryView::Delivery* d = view.DeliveryOf(-launcher.Id);
    ASSERT_NE(d, nullptr);
    const presentation::EnemyTrajectoryView& arc = *d->Arc;
    // An unchanged count in each frame shows that the longest arc fits in what was made
    // beforehand.
    EXPECT_EQ(arc.DashCount(), room) << "no dash made while it winds up";
    EXPECT_EQ(view.ArcDashes(), room);
    // A leap starts on the floor at the enemy's drawn, interpolated position, while a shell starts
    // at the mouth of the barrel. The raw simulation position would put the fresh leap arc
    // slightly off.
    const Vector3 from =
        leap ? game::SimSpace::ToWorld(loop.Interpolated(launcher.Id, launcher.Position), 0.0f)
             : look->CastOrigin();
    fresh.Arc(from, game::SimSpace::ToWorld(launcher.AttackPoint, 0.0f),
              leap ? presentation::EnemyLook::LeapApex : presentation::EnemyLook::MortarApex,
              presentation::EnemyLook::TelegraphColour, 0.045f);
    EXPECT_FLOAT_EQ(arc.Length(), fresh.Length());
    // The loop below indexes the kept arc by the fresh arc's count, so the fresh one must not have
    // more dashes.
    ASSERT_LE(fresh.DashCount(), room);
    ASSERT_GT(fresh.ShownDashes(), 0);
    EXPECT_EQ(arc.ShownDashes(), fresh.ShownDashes());
    for (int i = 0; i < fresh.DashCount(); ++i) {
      ASSERT_EQ(arc.Dash(i)->Enabled(), fresh.Dash(i)->Enabled()) << i;
      if (fresh.Dash(i)->Enabled()) ExpectSameDraw(arc.Dash(i), fresh.Dash(i), "dash");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Launchers, LongestArcTest,
                         ::testing::Values(FarthestArc{sim::EnemyKind::Bombardier, 14.0f},
                                           FarthestArc{sim::EnemyKind::Leaper, 9.0f}),
                         [](const auto& launcher) {
                           // The kind's name becomes the suffix of the test's name. GoogleTest
                           // accepts only letters, digits and underscores there, and the names
                           // must differ between parameters.
                           return std::string(sim::ToString(launcher.param.Kind));
                         });

}  // namespace

namespace {

// The same band on both quads: shown alike, where alike, with every value.
void ExpectSameBand(const platform::MeshRenderer* kept, const platform::MeshRenderer* fresh,
                    const char* what) {
  ASSERT_NE(kept, nullptr) << what;
  ASSERT_NE(fresh, nullptr) << what;
  ASSERT_EQ(kept->Enabled(), fresh->Enabled()) << what;
  // Two hidden bands are equal whatever values they still hold, so a pooled ring may keep old
  // properties as long as it doesn't show them.
  if (!fresh->Enabled()) return;
  EXPECT_EQ(kept->FrameMatrix(), fresh->FrameMatrix()) << what;
  EXPECT_EQ(kept->SharedMaterial(), fresh->SharedMaterial()) << what;
  for (const char* name :
       {"_Color", "_Crust", "_FillColor", "_Size", "_Radius", "_Width", "_FillWidth", "_Fill",
        "_Glow", "_Head", "_Alpha", "_Softness", "_RadialFade"}) {
    // The fresh band has to have the property at all. If a name were misspelt or never set, two
    // empty values would compare equal and the check would prove nothing.
    ASSERT_TRUE(fresh->GetPropertyBlock().Get(name).has_value()) << what << " " << name;
    EXPECT_EQ(kept->GetPropertyBlock().Get(name), fresh->GetPropertyBlock().Get(name))
        << what << " " << name;
  }
}

// A mender's buff lands on a body of the game's own template: the ring lent
// from the room's pool plays as one made when it lands, and goes back when
// it has played.
TEST(DeliveryBuffs, ABuffRingFromTheRoomsPoolPlaysAsAFreshOne) {
  platform::Platform host;
  presentation::RegisterEnemyTemplates();
  host.Step(kTick);
  auto simulation = sim_testing::WorldBuilder()
                        .Player(sim_testing::At(0, 0))
                        .Enemy(sim::EnemyKind::Bruiser, sim_testing::At(3, 0))
                        .Enemy(sim::EnemyKind::Mender, sim_testing::At(-4, 0))
                        .Build();
  game::GameLoop loop(simulation.get());
  const sim::EnemyState& target = *simulation->World().Enemies.front();
  auto* body = platform::Assets::Instantiate(presentation::EnemyTemplateName(target.Kind))
                   ->GetComponent<presentation::EnemyView>();
  body->Bind(&loop, target.Id);
  EnemyDeliveryView::EnemyViews enemies{{target.Id, body}};
  auto& view = platform::GameObject::Create("Deliveries").AddComponent<EnemyDeliveryView>();
  // The view and the fresh rings share this one material, so a difference in the bands can't come
  // from the material.
  const platform::MaterialPtr material = presentation::ReviveRing::Material();
  view.Show(loop, &enemies, material, nullptr);
  platform::Random before = platform::Random::Global();
  view.Draw();
  EXPECT_EQ(platform::Random::Global().NextUInt(), before.NextUInt());
  EXPECT_EQ(view.PooledBuffs(), 2) << "one for each orb the one mender may have in the air";

  // The ring is used twice with different elements. In the second round a pooled ring has to take
  // on Frost's colours and start from the beginning, with nothing left from its Fire run.
  for (int round = 0; round < 2; ++round) {
    sim::SimEvent buff{.Type = sim::SimEventType::EnemyDeliveryArrived,
                       .Subject = 50 + round,
                       .Position = target.Position,
                       .Amount = sim::SimScalar(5),
                       .Element = round == 0 ? sim::Element::Fire : sim::Element::Frost};
    // Naming a living enemy together with an element is what lends that enemy a ring; the arrival
    // with an element but an Other of 0 earlier shows nothing.
    buff.Other = target.Id;
    loop.ClearFrame(false);
    const std::vector<sim::SimEvent> events{buff};
    loop.AppendPresentation(events, {}, {}, {});
    view.Draw();
    loop.ClearFrame(false);
    presentation::RallyBuffUp* kept = view.BuffOf(target.Id);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(view.PooledBuffs(), 1);
    // While it is lent, the ring hangs under the body and so moves with it.
    EXPECT_EQ(kept->Transform().Parent(), &body->Transform());
    auto& fresh = presentation::RallyBuffUp::Create(material, body->Transform());
    fresh.Play(1.0f, body, presentation::ElementPalette::For(buff.Element));
    // Counts the frames in which the trail is visible. Hidden bands pass the comparison unchecked,
    // so at least three visible frames are needed for it to mean something.
    int shown = 0;
    for (int frame = 0; frame < 8; ++frame) {
      ExpectSameBand(kept->Lead(), fresh.Lead(), "lead");
      ExpectSameBand(kept->TrailRing(), fresh.TrailRing(), "trail");
      if (fresh.TrailRing()->Enabled()) ++shown;
      host.Step(kTick);
    }
    EXPECT_GT(shown, 2);
    // Together with the eight frames above this comes to about 1.27 s, by which time the ring has
    // finished and gone back.
    host.Step(1.0);
    EXPECT_EQ(view.BuffOf(target.Id), nullptr) << "played out";
    EXPECT_EQ(view.PooledBuffs(), 2);
    // The pointer may still be read here because the ring was returned to its pool and not
    // destroyed. Both bands must be off, or an idle ring would stay on screen.
    EXPECT_FALSE(kept->Lead()->Enabled());
    EXPECT_FALSE(kept->TrailRing()->Enabled());
    platform::Destroy(fresh.GameObject());
  }
}

}  // namespace

namespace {

// Stricter than the band check: matrix and properties are compared even when both quads are
// hidden, and the property blocks are compared whole instead of by a list of names.
void ExpectSameQuad(const platform::MeshRenderer* kept, const platform::MeshRenderer* fresh,
                    const char* what) {
  ASSERT_NE(kept, nullptr) << what;
  ASSERT_NE(fresh, nullptr) << what;
  ASSERT_EQ(kept->Enabled(), fresh->Enabled()) << what;
  EXPECT_EQ(kept->FrameMatrix(), fresh->FrameMatrix()) << what;
  EXPECT_TRUE(kept->GetPropertyBlock().Values() == fresh->GetPropertyBlock().Values()) << what;
}

// A shell's landing telegraph made with the room (and shown once on a
// stand-in there) draws what a copy made when the shell flies does.
TEST_F(DeliveryViewTest, ALandingTelegraphMadeWithTheRoomDrawsAsAFreshCopy) {
  presentation::RegisterTelegraphTemplate();
  const auto* prototype = platform::Assets::Template(presentation::TelegraphTemplateName)
                              ->GetComponent<presentation::TelegraphView>();
  // The fixture has already shown the view without a prototype. Showing it again with one, and
  // stepping before any shell exists, is what gets the telegraphs made ahead of the shell.
  view->Show(*loop, nullptr, nullptr, prototype);
  host.Step(kTick);
  ASSERT_EQ(view->PooledCount(false), 2);

  auto shell = std::make_shared<sim::EnemyDeliveryState>();
  shell->Id = 9;
  shell->Kind = sim::EnemyDeliveryKind::Bombardment;
  shell->Origin = sim_testing::At(-4, 0);
  shell->Point = sim_testing::At(2, 1);
  shell->ReleaseTick = World().Tick;
  shell->ArrivalTick = World().Tick + 24;
  World().EnemyDeliveries.push_back(shell);
  host.Step(kTick);
  const EnemyDeliveryView::Delivery* d = view->DeliveryOf(9);
  ASSERT_NE(d, nullptr);
  presentation::TelegraphView* kept = d->Landing.Get();
  // The shell stays in the world for the rest of the test, so this telegraph remains in use and
  // the pointer holds through the loop below.
  ASSERT_NE(kept, nullptr);
  auto* fresh = platform::Assets::Instantiate(prototype->GameObject())
                    .GetComponent<presentation::TelegraphView>();
  // The fresh copy is shown for the same shell straight after the kept one was drawn, with no step
  // between, so both start from the same moment.
  fresh->ShowLanding(*loop, *shell);
  // Each frame is compared before the step, so the first pass checks how the telegraph opens and
  // the next three how it moves on.
  for (int frame = 0; frame < 4; ++frame) {
    ExpectSameQuad(kept->FootprintRenderer(), fresh->FootprintRenderer(), "footprint");
    ExpectSameQuad(kept->Rim(), fresh->Rim(), "rim");
    host.Step(kTick);
  }
}

}  // namespace
