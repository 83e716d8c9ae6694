// The Inferno's ring and lava floor and the Whiteout's storm: damage ticks,
// tongues, waves, the settling floor, bursts, the curtains and the late-seen
// openings.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/InfernoRing.h"
#include "presentation/effects/WhiteoutStorm.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/records/EffectState.h"
#include "tests/presentation/effects/EffectRecordFixture.h"

namespace {

using namespace presentation;

using effects_testing::kFrame;

// Builds a bare effect for the static rules, with no world, view or frame. EndTick and Dead keep
// their defaults. The caller must hold the returned pointer for as long as it uses the reference,
// since the rules take a raw pointer into it.
std::unique_ptr<sim::EffectState> Ticking(int start, int interval) {
  auto e = std::make_unique<sim::EffectState>();
  e->StartTick = start;
  e->TickIntervalTicks = interval;
  e->Radius = 4;
  return e;
}

// The count is whole intervals since the start, plus one for the start tick itself. Tick 115 gives
// 15 / 15 + 1 = 2, while 114 gives 0 + 1 = 1. Before the start, for a null effect or for a zero
// interval, the answer is 0 rather than a division.
TEST(InfernoRingRules, DamageTicksCountTheStartTickAndNeedAnInterval) {
  const auto ep = Ticking(100, 15);
  const sim::EffectState& e = *ep;
  EXPECT_EQ(InfernoRing::DamageTicksBy(&e, 100), 1);
  EXPECT_EQ(InfernoRing::DamageTicksBy(&e, 115), 2);
  EXPECT_EQ(InfernoRing::DamageTicksBy(&e, 114), 1);
  EXPECT_EQ(InfernoRing::DamageTicksBy(&e, 99), 0);
  EXPECT_EQ(InfernoRing::DamageTicksBy(nullptr, 100), 0);
  const auto nonep = Ticking(100, 0);
  const sim::EffectState& none = *nonep;
  EXPECT_EQ(InfernoRing::DamageTicksBy(&none, 200), 0);
}

// One tongue takes 0.9 m of the circumference. Radius 3 gives 18.85 / 0.9 = 20.94, so 21, and a
// zero radius still gets the minimum of 8.
TEST(InfernoRingRules, TonguesNeverDropBelowEightAndRoundToEven) {
  EXPECT_EQ(InfernoRing::Tongues(1.2f), 8);
  EXPECT_EQ(InfernoRing::Tongues(3.0f), 21);
  EXPECT_EQ(InfernoRing::Tongues(0.0f), 8);
  // 22.5 tongues round to the even 22.
  EXPECT_EQ(InfernoRing::Tongues(22.5f * 0.9f / (2.0f * 3.14159265f)), 22);
}

// A sector stands at (index + 0.5) / count of a full turn, plus the ring's own turn in degrees.
// Sector 0 of 4 is therefore at 45 degrees, not at 0.
TEST(InfernoRingRules, SectorsSitMidwayRoundTheTurnedRing) {
  const platform::Vector2 p = InfernoRing::SectorAt({1.0f, 2.0f}, 2.0f, 0, 4, 0.0f);
  EXPECT_NEAR(p.x, 1.0f + 2.0f * std::cos(3.14159265f / 4.0f), 1e-5f);
  EXPECT_NEAR(p.y, 2.0f + 2.0f * std::sin(3.14159265f / 4.0f), 1e-5f);
  const platform::Vector2 q = InfernoRing::SectorAt({}, 1.0f, 0, 0, 45.0f);
  // No sectors reads as one: half a turn plus the ring's turn.
  EXPECT_NEAR(q.x, std::cos(3.14159265f * 225.0f / 180.0f), 1e-5f);
  // The swell starts at 0.15 rather than nothing and ends at 1. A zero duration counts as already
  // finished, which also avoids dividing by it.
  EXPECT_FLOAT_EQ(InfernoRing::SwellAt(0.0f, 0.35f), 0.15f);
  EXPECT_FLOAT_EQ(InfernoRing::SwellAt(1.0f, 0.35f), 1.0f);
  EXPECT_FLOAT_EQ(InfernoRing::SwellAt(0.0f, 0.0f), 1.0f);
}

// The hash has to be repeatable, so that an id keeps its yaw, and has to stay in [0, 1), so that
// times 360 it never reaches a full turn. The largest 32-bit input is tried because rounding to
// float could lift it to exactly 1.
TEST(LavaFloorRules, YawFollowsTheIdAndTheDiameterTheReach) {
  EXPECT_EQ(LavaFloor::Hash(7), LavaFloor::Hash(7));
  EXPECT_NE(LavaFloor::Hash(7), LavaFloor::Hash(8));
  for (std::uint32_t x : {0u, 1u, 0xFFFFFFFFu, 12345u}) {
    EXPECT_GE(LavaFloor::Hash(x), 0.0f);
    EXPECT_LT(LavaFloor::Hash(x), 1.0f);
  }
  EXPECT_EQ(LavaFloor::Hash(0), 0.0f);
  LavaFloor floor;
  // The floor is drawn slightly wider than twice the reach: 10 * 0.94 / 0.92 is about 10.22 for a
  // reach of 5.
  EXPECT_FLOAT_EQ(floor.DiameterFor(5.0f), 2.0f * 5.0f * 0.94f / 0.92f);
  const platform::MeshPtr& quad = LavaFloor::Quad();
  // Comparing the pointers shows that repeated calls hand out one shared mesh, so a change made to
  // it for one floor would show on every floor that uses it.
  EXPECT_EQ(quad, LavaFloor::Quad());
  EXPECT_EQ(quad->Name(), "LavaFloorQuad");
  EXPECT_EQ(quad->VertexCount(), 4);
  EXPECT_EQ(quad->IndexCount(), 6);
}

// With a wave every third damage tick, the wave number is (damage tick - 1) / 3 + 1 in whole
// numbers: ticks 1 to 3 are wave 1, ticks 4 to 6 are wave 2, and 7 opens wave 3.
TEST(WhiteoutStormRules, WavesStartOnTheFirstDamageTickAndEveryThird) {
  const auto ep = Ticking(0, 10);
  const sim::EffectState& e = *ep;
  struct Case {
    int DamageTick;
    int Wave;
  };
  for (const Case c : {Case{1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}}) {
    // Turns a damage tick back into a simulation tick. The first falls on the start tick, hence
    // the minus one: damage tick 4 is tick 30.
    const int tick = (c.DamageTick - 1) * 10;
    EXPECT_EQ(WhiteoutStorm::WavesBy(&e, tick, 3), c.Wave) << c.DamageTick;
  }
  EXPECT_EQ(WhiteoutStorm::WavesBy(&e, -1, 3), 0);
  const auto nonep = Ticking(0, 0);
  const sim::EffectState& none = *nonep;
  EXPECT_EQ(WhiteoutStorm::WavesBy(&none, 500, 3), 0);
}

// A floor has two parts: the sum left by waves that have settled, at 0.09 each up to 0.55, and the
// age in seconds of the wave still fresh. An age of -1 means that no wave is fresh.
TEST(WhiteoutStormRules, TheFloorSettlesAWaveOnceItIsNoLongerFreshAndNeverPastTheCap) {
  const auto ep = Ticking(0, 10);
  const sim::EffectState& e = *ep;
  // Wave 2 starts at damage tick 4, tick 30; fresh for 0.96 s (28.8 ticks).
  const WhiteoutStorm::Floor start = WhiteoutStorm::FloorAt(&e, 30, 3, 0.0f, 0.6f, 0.09f, 0.55f);
  // Wave 2 has just begun, so only wave 1 counts as settled.
  EXPECT_FLOAT_EQ(start.Settled, 0.09f);
  EXPECT_FLOAT_EQ(start.WaveAge, 0.0f);
  const WhiteoutStorm::Floor half = WhiteoutStorm::FloorAt(&e, 33, 3, 0.5f, 0.6f, 0.09f, 0.55f);
  // The fourth argument is the fraction of a tick already passed, which keeps the age smooth
  // between ticks: 3 + 0.5 ticks at 30 ticks a second is about 0.117 s.
  EXPECT_NEAR(half.WaveAge, 3.5f / 30.0f, 1e-6f);
  // Tick 59 is 29 ticks into wave 2, just past its 28.8 fresh ticks, and wave 3 only starts at
  // tick 60. It is the one whole tick in this cycle where both waves are settled and none is
  // fresh.
  const WhiteoutStorm::Floor settled = WhiteoutStorm::FloorAt(&e, 59, 3, 0.0f, 0.6f, 0.09f, 0.55f);
  EXPECT_FLOAT_EQ(settled.Settled, 0.18f);
  EXPECT_FLOAT_EQ(settled.WaveAge, -1.0f);
  const WhiteoutStorm::Floor none = WhiteoutStorm::FloorAt(&e, -5, 3, 0.0f, 0.6f, 0.09f, 0.55f);
  EXPECT_FLOAT_EQ(none.Settled, 0.0f);
  EXPECT_FLOAT_EQ(none.WaveAge, -1.0f);
  // Steps of 7 do not divide the 30-tick wave cycle, so the samples land at varied points of a
  // wave and not just at its start.
  for (int tick = 0; tick < 3000; tick += 7)
    EXPECT_LE(WhiteoutStorm::FloorAt(&e, tick, 3, 0.9f, 0.6f, 0.09f, 0.55f).Settled, 0.55f);
  // By tick 2990 a hundred waves have started, which uncapped would come to about 9. The cap is
  // already reached by the seventh settled wave, as 7 * 0.09 = 0.63.
  EXPECT_FLOAT_EQ(WhiteoutStorm::FloorAt(&e, 2990, 3, 0.0f, 0.6f, 0.09f, 0.55f).Settled, 0.55f);
}

// The front eases out: halfway through it has covered 1 - 0.5 * 0.5 = 0.75 of its way, mapped onto
// 0.05 to 1, and past the end it stays at 1. A burst count scales with opacity, so 0.3 of 20
// particles is 6 and zero opacity emits none.
TEST(WhiteoutStormRules, FrontsBurstsAndSwell) {
  EXPECT_FLOAT_EQ(WhiteoutStorm::FrontAt(0.0f), 0.05f);
  EXPECT_FLOAT_EQ(WhiteoutStorm::FrontAt(0.5f), 0.75f * 0.95f + 0.05f);
  EXPECT_FLOAT_EQ(WhiteoutStorm::FrontAt(2.0f), 1.0f);
  EXPECT_EQ(WhiteoutStorm::BurstCount(0.3f, 20), 6);
  EXPECT_EQ(WhiteoutStorm::BurstCount(0.0f, 20), 0);
  EXPECT_EQ(WhiteoutStorm::BurstCount(1.0f, 20), 20);
  EXPECT_FLOAT_EQ(WhiteoutStorm::SwellAt(0.2f, 0.4f), 0.5f * 0.85f + 0.15f);
  EXPECT_FLOAT_EQ(WhiteoutStorm::SwellAt(0.0f, 0.4f), 0.15f);
}

// The views on their own fixtures, bound to a ticking effect in a world.
class UltimateViewTest : public effects_testing::EffectRecordTest {
 protected:
  // Puts an effect into the simulation's world, where the views find it and where tests look it up
  // again by Id to mark it dead.
  sim::EffectState& Effect(sim::AbilityId source, int startTick, int interval) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Source = source;
    effect->Body = sim::Body::Zone;
    effect->Element = source == sim::AbilityId::Inferno ? sim::Element::Fire : sim::Element::Frost;
    effect->OwnerId = 1;
    effect->Radius = 5;
    effect->StartTick = startTick;
    effect->TickIntervalTicks = interval;
    // The end lies far beyond any tick these tests reach, so an effect ends only when a test sets
    // Dead.
    effect->EndTick = startTick + 100000;
    return simulation->World().AddEffect(effect);
  }

  // A particle system that records emissions. It emits nothing by itself, its particles live 10
  // seconds and its limit is far above what is used, so ParticleCount equals the number of
  // particles the view has asked for.
  platform::ParticleSystem& Counter(platform::GameObject& root, const char* name) {
    platform::GameObject& child = platform::GameObject::Create(name, &root.Transform());
    auto& system = child.AddComponent<platform::ParticleSystem>();
    platform::ParticleSettings settings = system.Settings();
    settings.Main.PlayOnAwake = false;
    settings.Main.MaxParticles = 1000;
    settings.Main.StartLifetime = platform::MinMaxCurve(10.0f);
    settings.Emission.RateOverTime = platform::MinMaxCurve(0.0f);
    // The settings were edited in a local variable, so they must be written back before the system
    // starts playing.
    system.SetSettings(settings);
    system.Play(false);
    return system;
  }
};

TEST_F(UltimateViewTest, ARingSeenLatePulsesOnlyForLaterTicksAndWithoutSectors) {
  const int now = simulation->World().Tick;
  // Ticks every 2 ticks, started 10 ticks ago: 6 damage ticks already past.
  sim::EffectState& effect = Effect(sim::AbilityId::Inferno, now - 10, 2);
  platform::GameObject& root = platform::GameObject::Create("Inferno");
  auto& view = root.AddComponent<EffectView>();
  auto& ring = root.AddComponent<InfernoRing>();
  // The ring is wired by hand here, with no sectors, floor or curtain, so this also covers the
  // frames where those references are empty.
  ring.View = &view;
  platform::ParticleSystem& pulse = Counter(root, "Pulse");
  ring.Pulse = &pulse;
  view.Show(loop.get(), effect, 1.0f);
  host.Step(kFrame);
  // The first frame takes over the count of past damage ticks, 10 / 2 + 1 = 6, without emitting
  // for them. Otherwise a player who sees the ring late would get six pulses at once.
  EXPECT_EQ(ring.Pulses(), 6);
  EXPECT_EQ(pulse.ParticleCount(), 0);
  // The tick is moved by hand, so exactly one more damage tick falls due: 12 / 2 + 1 = 7.
  simulation->World().Tick += 2;
  host.Step(kFrame);
  EXPECT_EQ(ring.Pulses(), 7);
  ASSERT_EQ(pulse.ParticleCount(), 1);
  // Once dead it pulses no more and fades out within 0.4 s.
  simulation->World().FindEffect(effect.Id)->Dead = true;
  simulation->World().Tick += 2;
  host.Step(kFrame);
  EXPECT_EQ(pulse.ParticleCount(), 1);
  for (int i = 0; i < 24; ++i) host.Step(kFrame);
  EXPECT_FLOAT_EQ(ring.Fade(), 0.0f);
  platform::Destroy(root);
}

// Two Infernos with equal settings differ only in Id, so a difference in floor yaw can come only
// from the hash of the Id. The rest follows one of them from opening through full swell to its
// end.
TEST_F(UltimateViewTest, TheCatalogueDrawsTheInfernoWithItsRingAndAFloorTurnedByItsId) {
  const auto library = EffectCatalogue();
  const int now = simulation->World().Tick;
  sim::EffectState& a = Effect(sim::AbilityId::Inferno, now, 15);
  sim::EffectState& b = Effect(sim::AbilityId::Inferno, now, 15);
  ASSERT_EQ(library->For(a, &simulation->World()), "Effects/Ultimates/Inferno");
  platform::GameObject& one = *platform::Assets::Instantiate(library->For(a, &simulation->World()));
  platform::GameObject& two = *platform::Assets::Instantiate(library->For(b, &simulation->World()));
  one.GetComponent<EffectView>()->Show(loop.get(), a, 1.0f);
  two.GetComponent<EffectView>()->Show(loop.get(), b, 1.0f);
  InfernoRing& ring = *one.GetComponent<InfernoRing>();
  LavaFloor& floor = *one.GetComponent<LavaFloor>();
  // These references are set up in the catalogue's template, not by Show. They are asserted before
  // the first frame because the checks below dereference them.
  ASSERT_EQ(ring.View.Get(), one.GetComponent<EffectView>());
  ASSERT_EQ(ring.Floor.Get(), &floor);
  ASSERT_NE(floor.Crust.Get(), nullptr);
  ASSERT_NE(floor.Glow.Get(), nullptr);
  EXPECT_EQ(ring.Sectors.size(), 10u);
  host.Step(kFrame);
  // The first damage tick is on as it opens: no pulse replayed.
  EXPECT_EQ(ring.Pulses(), 1);
  EXPECT_FLOAT_EQ(floor.Yaw(), LavaFloor::Hash(static_cast<std::uint32_t>(a.Id)) * 360.0f);
  EXPECT_NE(floor.Yaw(), two.GetComponent<LavaFloor>()->Yaw());
  EXPECT_EQ(floor.Crust.Get()->SharedMesh(), LavaFloor::Quad());
  // The ring drives the floor: its swell is passed on as the floor's spread, so both grow
  // together.
  EXPECT_FLOAT_EQ(floor.Spread, ring.Swell());
  EXPECT_GT(ring.Swell(), 0.15f);
  EXPECT_LT(ring.Swell(), 1.0f);
  // Thirty more frames take the swell to 1. Only then does the crust's scale equal the full
  // diameter checked below.
  for (int i = 0; i < 30; ++i) host.Step(kFrame);
  EXPECT_FLOAT_EQ(ring.Swell(), 1.0f);
  EXPECT_FLOAT_EQ(floor.Fade(), 1.0f);
  const float size = floor.DiameterFor(5.0f);
  EXPECT_FLOAT_EQ(floor.Crust.Get()->Transform().LocalScale().x, size);
  // Every sector emits while live and stands on the turned ring.
  for (const auto& sector : ring.Sectors) EXPECT_TRUE(sector.Get()->Emission().Enabled);
  // SectorAt works on a flat plane, so its y is the world's z. The current turn must be passed in,
  // since the ring has already turned by the time the positions are read.
  const platform::Vector2 first = InfernoRing::SectorAt({0.0f, 0.0f}, 5.0f, 0, 10, ring.Turn());
  const platform::Vector3 at = ring.Sectors[0].Get()->Transform().Position();
  const platform::Vector3 centre = one.Transform().Position();
  EXPECT_NEAR(at.x - centre.x, first.x, 1e-3f);
  EXPECT_NEAR(at.z - centre.z, first.y, 1e-3f);
  // Its flames lean 14 degrees with the turn, at most 0.24 rad either way.
  const platform::MinMaxCurve& spin = ring.Sectors[0].Get()->Main().StartRotation;
  // The lean follows the sector's sideways position: -14 degrees at the far positive x, +14 at the
  // far negative x and none where x is zero.
  const float lean = -14.0f * first.x / 5.0f;
  EXPECT_NEAR((spin.ConstantMin + spin.ConstantMax) * 0.5f, lean, 0.6f);
  // The random range is 0.24 rad from end to end, about 13.75 degrees, so a flame strays some 6.9
  // degrees to either side of the lean.
  EXPECT_NEAR(spin.ConstantMax - spin.ConstantMin, 0.24f * 180.0f / 3.14159265f, 1e-3f);
  simulation->World().FindEffect(a.Id)->Dead = true;
  host.Step(kFrame);
  for (const auto& sector : ring.Sectors) EXPECT_FALSE(sector.Get()->Emission().Enabled);
  platform::Destroy(one);
  platform::Destroy(two);
}

// Follows one storm through two waves and its death. Opacity 0.3 thins the bursts, and the tick at
// which the view sees the death fixes the floor from then on.
TEST_F(UltimateViewTest, AStormBurstsItsWavesFaintlyForAFaintOwnerAndFreezesItsFloorAtTheEnd) {
  const auto library = EffectCatalogue();
  const int now = simulation->World().Tick;
  sim::EffectState& effect = Effect(sim::AbilityId::Whiteout, now, 2);
  ASSERT_EQ(library->For(effect, &simulation->World()), "Effects/Ultimates/Whiteout");
  platform::GameObject& object =
      *platform::Assets::Instantiate(library->For(effect, &simulation->World()));
  object.GetComponent<EffectView>()->Show(loop.get(), effect, 0.3f);
  WhiteoutStorm& storm = *object.GetComponent<WhiteoutStorm>();
  ASSERT_NE(storm.FloorRenderer.Get(), nullptr);
  ASSERT_NE(storm.WaveRing.Get(), nullptr);
  ASSERT_EQ(storm.WaveBursts.size(), 2u);
  platform::ParticleSystem& gust = *storm.WaveBursts[0].Get();
  platform::ParticleSystem& ring = *storm.WaveRing.Get();
  host.Step(kFrame);
  // The first wave opens with its bursts but without its ring.
  EXPECT_EQ(storm.WavesSeen(), 1);
  EXPECT_EQ(gust.ParticleCount(), WhiteoutStorm::BurstCount(0.3f, 40));
  EXPECT_EQ(gust.ParticleCount(), 12);
  EXPECT_EQ(storm.WaveBursts[1].Get()->ParticleCount(), 5);
  EXPECT_EQ(ring.ParticleCount(), 0);
  // Three damage ticks later the second wave bursts with its ring.
  simulation->World().Tick += 6;
  host.Step(kFrame);
  EXPECT_EQ(storm.WavesSeen(), 2);
  EXPECT_EQ(ring.ParticleCount(), 1);
  EXPECT_EQ(gust.ParticleCount(), 24);
  simulation->World().FindEffect(effect.Id)->Dead = true;
  host.Step(kFrame);
  // The end tick is latched on the first frame that sees the effect dead. The floor is drawn from
  // it afterwards, so later ticks cannot settle further waves under a fading storm.
  const int end = storm.EndTick();
  EXPECT_EQ(end, simulation->World().Tick);
  const WhiteoutStorm::Floor frozen = storm.Drawn();
  // Waves that arrive after the end burst nothing.
  simulation->World().Tick += 20;
  // The world is now 26 ticks in, which would be damage tick 14 and wave 5, yet the particle
  // counts must not move.
  host.Step(kFrame);
  EXPECT_EQ(ring.ParticleCount(), 1);
  EXPECT_EQ(gust.ParticleCount(), 24);
  for (int i = 0; i < 60; ++i) host.Step(kFrame);
  EXPECT_EQ(storm.EndTick(), end);
  EXPECT_FLOAT_EQ(storm.Drawn().Settled, frozen.Settled);
  EXPECT_FLOAT_EQ(storm.Drawn().WaveAge, frozen.WaveAge);
  EXPECT_FLOAT_EQ(storm.Fade(), 0.0f);
  platform::Destroy(object);
}

// Wave 3 starts on the very tick the storm is first seen, at damage tick 12 / 2 + 1 = 7, and still
// does not burst. A burst on the opening frame is kept for a storm seen from its first wave.
TEST_F(UltimateViewTest, AStormSeenLateReplaysNoPastWave) {
  const auto library = EffectCatalogue();
  const int now = simulation->World().Tick;
  // Seven damage ticks past: the third wave is on.
  sim::EffectState& effect = Effect(sim::AbilityId::Whiteout, now - 12, 2);
  platform::GameObject& object =
      *platform::Assets::Instantiate(library->For(effect, &simulation->World()));
  object.GetComponent<EffectView>()->Show(loop.get(), effect, 1.0f);
  WhiteoutStorm& storm = *object.GetComponent<WhiteoutStorm>();
  host.Step(kFrame);
  EXPECT_EQ(storm.WavesSeen(), 3);
  for (const auto& burst : storm.WaveBursts) EXPECT_EQ(burst.Get()->ParticleCount(), 0);
  EXPECT_EQ(storm.WaveRing.Get()->ParticleCount(), 0);
  platform::Destroy(object);
}

// The curtain's ring radius, height and texture wrap, read off its mesh.
struct CurtainShape {
  float Foot = 0.0f;
  float Top = 0.0f;
  float Height = 0.0f;
  float Around = 0.0f;
};

// The mesh is laid out row by row from the foot up, with segments + 1 vertices a row because the
// seam vertex is doubled to let the texture run on to its full count. For 96 segments and 3 rows
// the top row starts at vertex 194. The arguments must match the mesh, as they are used directly
// as indices.
CurtainShape ShapeOf(const platform::Mesh& mesh, int segments, int rows) {
  const auto p = mesh.Positions();
  const auto uv = mesh.Uv0();
  const platform::Vector3 top = p[static_cast<std::size_t>((rows - 1) * (segments + 1))];
  return {std::hypot(p[0].x, p[0].z), std::hypot(top.x, top.z), top.y,
          uv[static_cast<std::size_t>(segments)].x};
}

// The named property must already be set on the renderer's block, so call this only after a frame
// has drawn it. A value that is not a float makes std::get throw.
float FloatOf(const platform::Renderer& renderer, const char* name) {
  return std::get<float>(*renderer.GetPropertyBlock().Get(name));
}

// Reads the opacity the view last wrote into the tint, which combines its fade and the owner's
// opacity.
float AlphaOf(const platform::Renderer& renderer) {
  return std::get<platform::Vector4>(*renderer.GetPropertyBlock().Get("_Color")).a;
}

TEST_F(UltimateViewTest, TheInfernoCurtainStandsOnTheRingSwellsScrollsAndFades) {
  const auto library = EffectCatalogue();
  sim::EffectState& effect = Effect(sim::AbilityId::Inferno, simulation->World().Tick, 15);
  platform::GameObject& object =
      *platform::Assets::Instantiate(library->For(effect, &simulation->World()));
  object.GetComponent<EffectView>()->Show(loop.get(), effect, 1.0f);
  InfernoRing& ring = *object.GetComponent<InfernoRing>();
  platform::MeshRenderer* curtain = ring.Curtain.Get();
  ASSERT_NE(curtain, nullptr);
  // The curtain's band is built on the first frame and not by Show, so it is still null here.
  EXPECT_EQ(ring.Band(), nullptr);
  host.Step(kFrame);
  ASSERT_NE(ring.Band(), nullptr);
  const platform::MeshPtr mesh = curtain->SharedMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Name(), "InfernoCurtain");
  // 96 segments need 97 vertices a row, in three rows.
  EXPECT_EQ(mesh->VertexCount(), 97 * 3);
  // Radius 5 × 0.9, 1.5 m tall, leaning in 0.45 m, a tongue a repeat.
  EXPECT_NEAR(ring.Band()->Radius, 4.5f, 1e-6f);
  const CurtainShape shape = ShapeOf(*mesh, 96, 3);
  EXPECT_NEAR(shape.Foot, 4.5f, 1e-5f);
  EXPECT_NEAR(shape.Top, 4.05f, 1e-5f);
  EXPECT_FLOAT_EQ(shape.Height, 1.5f);
  EXPECT_FLOAT_EQ(shape.Around, 31.0f);
  // The texture repeat must agree with the tongue count: 2 * pi * 4.5 / 0.9 is 31.4, so 31 whole
  // repeats, which lets the pattern meet itself at the seam.
  EXPECT_EQ(InfernoRing::Tongues(4.5f), 31);
  EXPECT_FLOAT_EQ(curtain->Transform().LocalScale().x, ring.Swell());
  // The swell widens the curtain but leaves its height alone.
  EXPECT_FLOAT_EQ(curtain->Transform().LocalScale().y, 1.0f);
  // Eight degrees expressed in texture repeats, 8 / 360 * 31 or about 0.69, with the sign
  // reversed.
  EXPECT_FLOAT_EQ(FloatOf(*curtain, "_Turn"), 8.0f / -360.0f * 31.0f);
  EXPECT_FLOAT_EQ(AlphaOf(*curtain), 1.0f);
  for (int i = 0; i < 30; ++i) host.Step(kFrame);
  EXPECT_FLOAT_EQ(curtain->Transform().LocalScale().z, 1.0f);
  simulation->World().FindEffect(effect.Id)->Dead = true;
  for (int i = 0; i < 12; ++i) host.Step(kFrame);
  // Twelve frames are about half of the fade, and the 13 after them complete it.
  EXPECT_NEAR(AlphaOf(*curtain), 0.5f, 0.03f);
  for (int i = 0; i < 13; ++i) host.Step(kFrame);
  EXPECT_FLOAT_EQ(AlphaOf(*curtain), 0.0f);
  // The ring takes its curtain mesh with it.
  platform::Destroy(object);
  host.Step(kFrame);
  // The local pointer keeps the mesh readable after the object is gone. A count of 1 means the
  // ring and the renderer have both let go of it, so no curtain mesh is left behind.
  EXPECT_EQ(mesh.use_count(), 1);
}

TEST_F(UltimateViewTest, TheWhiteoutCurtainWrapsOnceAMetreAndFadesWithItsOwner) {
  const auto library = EffectCatalogue();
  sim::EffectState& effect = Effect(sim::AbilityId::Whiteout, simulation->World().Tick, 2);
  platform::GameObject& object =
      *platform::Assets::Instantiate(library->For(effect, &simulation->World()));
  object.GetComponent<EffectView>()->Show(loop.get(), effect, 0.3f);
  WhiteoutStorm& storm = *object.GetComponent<WhiteoutStorm>();
  platform::MeshRenderer* curtain = storm.Curtain.Get();
  ASSERT_NE(curtain, nullptr);
  host.Step(kFrame);
  ASSERT_NE(storm.Band(), nullptr);
  const platform::MeshPtr mesh = curtain->SharedMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Name(), "WhiteoutCurtain");
  EXPECT_EQ(mesh->VertexCount(), 129 * 4);
  // Radius 5 × 0.98, 2.8 m tall, leaning in 0.9 m.
  EXPECT_NEAR(storm.Band()->Radius, 4.9f, 1e-6f);
  const CurtainShape shape = ShapeOf(*mesh, 128, 4);
  EXPECT_NEAR(shape.Foot, 4.9f, 1e-5f);
  EXPECT_NEAR(shape.Top, 4.0f, 1e-5f);
  EXPECT_FLOAT_EQ(shape.Height, 2.8f);
  // One repeat a metre makes the wrap equal the circumference, about 30.79. Unlike the Inferno's
  // it is not rounded to a whole number, and the shader is given the same value as _Around.
  EXPECT_NEAR(shape.Around, 4.9f * 2.0f * 3.14159265f, 1e-4f);
  EXPECT_NEAR(FloatOf(*curtain, "_Around"), shape.Around, 1e-4f);
  EXPECT_FLOAT_EQ(AlphaOf(*curtain), 0.3f);
  EXPECT_FLOAT_EQ(curtain->Transform().LocalScale().x, storm.Swell());
  EXPECT_LT(storm.Swell(), 0.2f);
  simulation->World().FindEffect(effect.Id)->Dead = true;
  for (int i = 0; i < 24; ++i) host.Step(kFrame);
  // The fade multiplies the owner's opacity instead of replacing it: halfway through, 0.3 becomes
  // 0.15. It takes about twice as many frames as the Inferno's, hence 24 to the middle.
  EXPECT_NEAR(AlphaOf(*curtain), 0.3f * 0.5f, 0.01f);
  for (int i = 0; i < 25; ++i) host.Step(kFrame);
  EXPECT_FLOAT_EQ(AlphaOf(*curtain), 0.0f);
  platform::Destroy(object);
  host.Step(kFrame);
  EXPECT_EQ(mesh.use_count(), 1);
}

}  // namespace
