// A frame of four glowing storm staffs on the headless backend: orb, motes,
// trail, element shapes, orbiters, bolts and arc stepped, then the frame's
// particles simulated, with the heap allocations such a frame makes after
// warming up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/CountingNew.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "presentation/looks/mage/StaffGlow.h"

namespace {

using platform::Vector3;
using presentation::StaffGlow;

platform::ParticleSystem& System(platform::GameObject& staff, const char* name, int max) {
  auto& object = platform::GameObject::Create(name, &staff.Transform());
  auto& system = object.AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings settings = system.Settings();
  settings.Main.PlayOnAwake = false;
  settings.Main.Space = platform::SimulationSpace::World;
  settings.Main.MaxParticles = max;
  settings.Emission.Enabled = false;
  system.SetSettings(settings);
  system.SetMaterial(std::make_shared<platform::Material>("Velmora/Particle", name));
  return system;
}

StaffGlow& StormStaff(int i, const platform::MaterialPtr& line) {
  auto& staff = platform::GameObject::Create("Staff " + std::to_string(i));
  auto& glow = staff.AddComponent<StaffGlow>(&System(staff, "Orb", 16), &System(staff, "Motes", 96),
                                             &System(staff, "Trail", 64));
  glow.SetSignature(sim::Element::Storm);
  StaffGlow::SignatureSystems systems;
  systems.Flash = &System(staff, "Flash", 8);
  systems.Ring = &System(staff, "Ring", 8);
  systems.Shards = &System(staff, "Shards", 128);
  systems.Flourish = &System(staff, "Orbiters", 48);
  glow.SetSignatureSystems(systems);
  glow.SetBoltMaterials(line, line);
  return glow;
}

struct Staffs {
  platform::Platform backend;
  std::vector<StaffGlow*> glows;
  float t = 0.0f;

  Staffs() {
    backend.Step(1.0 / 60.0);
    auto line = std::make_shared<platform::Material>("Velmora/Line", "Bolt");
    for (int i = 0; i < 4; ++i) glows.push_back(&StormStaff(i, line));
  }
  // A frame: every glow kept lit (an ultimate again once one ends) and swung.
  void Frame() {
    constexpr float dt = 1.0f / 60.0f;
    t += dt;
    for (std::size_t i = 0; i < glows.size(); ++i) {
      StaffGlow& glow = *glows[i];
      if (!glow.Lit())
        glow.Play({0.6f, 0.4f, 1.0f, 1.0f}, presentation::CastWeight::Heavy, 1.2f,
                  sim::Element::Storm, false, true);
      const float a = 6.0f * t + static_cast<float>(i);
      glow.Step(
          dt, Vector3(2.0f * static_cast<float>(i) + 0.4f * std::cos(a), 1.2f, 0.4f * std::sin(a)));
    }
    backend.Step(dt);
  }
};

void FourGlowingStaffs(benchmark::State& state) {
  Staffs staffs;
  // Warm-up: two whole glows each, so every buffer and bolt has its size.
  for (int f = 0; f < 180; ++f) staffs.Frame();
  bench::Allocations = 0;
  std::uint64_t frames = 0;
  bench::Counting = true;
  for (auto _ : state) {
    staffs.Frame();
    ++frames;
  }
  bench::Counting = false;
  state.counters["allocations/frame"] =
      frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(FourGlowingStaffs)->Unit(benchmark::kMicrosecond);

}  // namespace
