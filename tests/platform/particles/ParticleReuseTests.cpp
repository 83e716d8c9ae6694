// Particle systems keep their buffers: a mesh rewritten frame after frame,
// and the parts of a gone system taken by the next one made. Whatever the
// storage held before, what comes out is what a fresh build gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/particles/ParticleGeometry.h"
#include "platform/render/MeshBuilders.h"
#include "tests/platform/particles/ParticleTesting.h"

namespace {

using namespace platform;
using velmora::testing::AddSystem;
using velmora::testing::QuietSettings;

constexpr double Frame = 1.0 / 60.0;
constexpr Vector3 Eye{0.5f, 2.0f, -10.0f};

void ExpectSameMesh(const Mesh& kept, const Mesh& fresh, int count) {
  ASSERT_EQ(kept.VertexCount(), fresh.VertexCount()) << count;
  for (std::size_t i = 0; i < fresh.Positions().size(); ++i) {
    EXPECT_EQ(kept.Positions()[i], fresh.Positions()[i]) << count << " vertex " << i;
    EXPECT_EQ(kept.Colors()[i], fresh.Colors()[i]) << count << " vertex " << i;
    EXPECT_EQ(kept.Uv0()[i], fresh.Uv0()[i]) << count << " vertex " << i;
  }
  ASSERT_EQ(kept.SubmeshCount(), 1) << count;
  EXPECT_TRUE(std::ranges::equal(kept.Indices(0), fresh.Indices(0))) << count;
  EXPECT_EQ(kept.Bounds(), fresh.Bounds()) << count;
  EXPECT_TRUE(kept.Normals().empty() && kept.Tangents().empty() && kept.Uv1().empty()) << count;
}

TEST(ParticleReuse, AKeptMeshHoldsWhatAFreshBuildDoesAsTheCountGrowsShrinksAndGrows) {
  Platform host;
  for (ParticleRenderMode mode :
       {ParticleRenderMode::Billboard, ParticleRenderMode::Stretched, ParticleRenderMode::Flat,
        ParticleRenderMode::Vertical, ParticleRenderMode::Mesh}) {
    ParticleSettings s = QuietSettings();
    s.Main.StartSpeed = MinMaxCurve(1.0f, 4.0f);
    s.Main.StartSize = MinMaxCurve(0.2f, 0.9f);
    s.Main.StartRotation = MinMaxCurve(0.0f, 360.0f);
    s.Main.StartColor =
        MinMaxGradient(Color(1.0f, 0.2f, 0.1f, 1.0f), Color(0.3f, 0.6f, 1.0f, 0.5f));
    s.Main.Space = SimulationSpace::Local;
    s.Main.MaxParticles = 400;
    s.Shape.Enabled = true;
    s.ColorOverLifetime.Enabled = true;
    s.ColorOverLifetime.Color = Gradient(Colors::White, Color(1.0f, 1.0f, 1.0f, 0.0f));
    s.SizeOverLifetime.Enabled = true;
    s.SizeOverLifetime.Size = MinMaxCurve(1.0f, KeyCurve::Linear(1.0f, 0.3f));
    s.Renderer.Mode = mode;
    if (mode == ParticleRenderMode::Mesh) s.Renderer.Mesh = MeshBuilders::Box();
    ParticleSystem& system = AddSystem("Sparks", s, {1.0f, 0.5f, 2.0f});
    system.Transform().SetRotation(Euler({0.0f, 30.0f, 10.0f}));
    Mesh kept;
    // Past the room made at the first draw (256), back down, then up again.
    for (int count : {5, 300, 3, 60, 400}) {
      system.Clear();
      system.Emit(count);
      host.Step(Frame);
      Mesh fresh;
      BuildParticleGeometry(system.Particles(), system.Settings(), system.SimulationToWorld(), Eye,
                            fresh);
      BuildParticleGeometry(system.Particles(), system.Settings(), system.SimulationToWorld(), Eye,
                            kept);
      ExpectSameMesh(kept, fresh, count);
      const Mesh* own = system.FrameMesh(Eye);
      ASSERT_NE(own, nullptr) << count;
      ExpectSameMesh(*own, fresh, count);
    }
    Destroy(system.GameObject());
  }
}

// A system driven by explicit emits has its room at its maximum count once
// it has its settings, so filling up mid-fight from nothing moves neither
// its particles nor its frame mesh, in a quad mode or copying a mesh; a
// kept system taken for a larger maximum gets the larger room at once.
// What it draws is what a fresh build gives.
TEST(ParticleReuse, ASystemGivenItsSettingsFillsToItsMaximumWithoutMovingItsStorage) {
  Platform host;
  for (int round = 0; round < 2; ++round)
    for (ParticleRenderMode mode : {ParticleRenderMode::Billboard, ParticleRenderMode::Mesh}) {
      ParticleSettings s = QuietSettings();
      s.Main.StartSpeed = MinMaxCurve(0.5f, 2.0f);
      s.Main.MaxParticles = round == 0 ? 300 : 700;
      s.Shape.Enabled = true;
      s.Renderer.Mode = mode;
      if (mode == ParticleRenderMode::Mesh) s.Renderer.Mesh = MeshBuilders::Box();
      ParticleSystem& system = AddSystem("Filling", s, {0.0f, 1.0f, 0.0f});
      system.Emit(1);
      const Particle* particles = system.Particles().data();
      const Mesh* first = system.FrameMesh(Eye);
      ASSERT_NE(first, nullptr);
      const Vector3* positions = first->Positions().data();
      const std::uint32_t* indices = first->Indices(0).data();
      for (int count = 1; count < s.Main.MaxParticles; count = std::min(2 * count + 7, 999)) {
        system.Emit(count);
        const Mesh* own = system.FrameMesh(Eye);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(system.Particles().data(), particles) << system.ParticleCount();
        EXPECT_EQ(own->Positions().data(), positions) << system.ParticleCount();
        EXPECT_EQ(own->Indices(0).data(), indices) << system.ParticleCount();
      }
      ASSERT_EQ(system.ParticleCount(), s.Main.MaxParticles);
      Mesh fresh;
      BuildParticleGeometry(system.Particles(), system.Settings(), system.SimulationToWorld(), Eye,
                            fresh);
      ExpectSameMesh(*system.FrameMesh(Eye), fresh, system.ParticleCount());
      Destroy(system.GameObject());
      host.Step(Frame);
    }
}

// Everything that draws on the random stream at once, with a burst, a
// gradient and a mesh: what a system that goes leaves behind.
ParticleSettings DirtySettings() {
  ParticleSettings s;
  s.Main.StartLifetime = MinMaxCurve(0.5f, 2.0f);
  s.Main.StartSize = MinMaxCurve(1.0f, KeyCurve::Linear(0.2f, 0.5f));
  s.Main.StartColor = MinMaxGradient(Gradient(Colors::White, Colors::Black),
                                     Gradient(Colors::Black, Colors::White));
  s.Main.MaxParticles = 50;
  s.Emission.RateOverTime = 80.0f;
  s.Emission.Bursts = {{.Time = 0.0f, .Count = 20.0f}, {.Time = 0.1f, .Count = 5.0f}};
  s.ColorOverLifetime.Enabled = true;
  s.ColorOverLifetime.Color = Gradient(Colors::Black, Colors::White);
  s.Renderer.Mode = ParticleRenderMode::Mesh;
  s.Renderer.Mesh = MeshBuilders::Sphere();
  return s;
}

std::vector<Particle> RunEmbers() {
  Platform host;
  ParticleSettings s = QuietSettings();
  s.Main.StartSpeed = MinMaxCurve(1.0f, 3.0f);
  s.Main.StartColor = MinMaxGradient(Color(1.0f, 0.5f, 0.1f, 1.0f), Color(1.0f, 0.9f, 0.3f, 0.8f));
  s.Main.MaxParticles = 120;
  s.Emission.Enabled = true;
  s.Emission.RateOverTime = 40.0f;
  s.Emission.Bursts = {{.Time = 0.25f, .Count = MinMaxCurve(5.0f, 9.0f)}};
  s.Shape.Enabled = true;
  ParticleSystem& system = AddSystem("Embers", s, {1.0f, 0.5f, -2.0f}, 1234);
  host.Step(Frame, 90);
  return {system.Particles().begin(), system.Particles().end()};
}

TEST(ParticleReuse, AGoneSystemsPartsComeBackAsANewSystemsWithNothingHeldAlive) {
  const std::vector<Particle> first = RunEmbers();

  std::weak_ptr<Mesh> shape;
  {
    Platform host;
    ParticleSystem& child = AddSystem("Child", QuietSettings());
    ParticleSystem& gone = AddSystem("Gone", DirtySettings());
    gone.AddSubEmitter(child, SubEmitterTrigger::Birth, 2);
    shape = gone.Settings().Renderer.Mesh;
    host.Step(Frame, 30);
    ASSERT_GT(gone.ParticleCount(), 0);
    ASSERT_NE(gone.FrameMesh(Eye), nullptr);
    const Particle* storage = gone.Particles().data();
    Destroy(gone.GameObject());
    host.Step(Frame);

    // The next system made takes the gone one's parts, and starts as a new one.
    GameObject& object = GameObject::Create("Next");
    auto& next = object.AddComponent<ParticleSystem>();
    EXPECT_TRUE(shape.expired());  // no mesh kept alive by the kept settings
    EXPECT_EQ(next.ParticleCount(), 0);
    EXPECT_EQ(next.Particles().data(), storage);
    EXPECT_EQ(next.SubEmitterCount(), 0);
    EXPECT_EQ(next.FrameMesh(Eye), nullptr);
    const ParticleSettings fresh;
    EXPECT_EQ(next.Main().MaxParticles, fresh.Main.MaxParticles);
    EXPECT_EQ(next.Main().StartLifetime, fresh.Main.StartLifetime);
    EXPECT_EQ(next.Main().StartSize, fresh.Main.StartSize);
    EXPECT_EQ(next.Main().StartColor.Mode, fresh.Main.StartColor.Mode);
    EXPECT_EQ(next.Main().StartColor.GradientMax.ColorKeys().size(), 1u);
    EXPECT_EQ(next.Main().StartColor.GradientMin.AlphaKeys().size(), 1u);
    EXPECT_EQ(next.Emission().RateOverTime, fresh.Emission.RateOverTime);
    EXPECT_TRUE(next.Emission().Bursts.empty());
    EXPECT_FALSE(next.Settings().ColorOverLifetime.Enabled);
    EXPECT_EQ(next.Settings().ColorOverLifetime.Color.GradientMax.ColorKeys().size(), 1u);
    EXPECT_EQ(next.Settings().Renderer.Mode, fresh.Renderer.Mode);
    EXPECT_EQ(next.Settings().Renderer.Mesh, nullptr);
  }

  // A run on kept parts emits exactly the particles a run on fresh ones did.
  const std::vector<Particle> again = RunEmbers();
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(again[i].Position, first[i].Position) << i;
    EXPECT_EQ(again[i].Velocity, first[i].Velocity) << i;
    EXPECT_EQ(again[i].StartSize3D, first[i].StartSize3D) << i;
    EXPECT_EQ(again[i].Rotation3D, first[i].Rotation3D) << i;
    EXPECT_EQ(again[i].StartColor, first[i].StartColor) << i;
    EXPECT_EQ(again[i].StartLifetime, first[i].StartLifetime) << i;
    EXPECT_EQ(again[i].RemainingLifetime, first[i].RemainingLifetime) << i;
    EXPECT_EQ(again[i].RandomSeed, first[i].RandomSeed) << i;
  }
}

}  // namespace
