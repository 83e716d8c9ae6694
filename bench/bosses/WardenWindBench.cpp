// The nova's wind at full strength: one frame of emission (fronts, loose
// streaks, dust, chevrons) with the three systems stepped and their quads
// built, once the systems are as full as the wind keeps them; over the
// 24 m arena and over a 60 m disc that holds the streaks at their 900.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/backend/headless/Platform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "presentation/bosses/warden/WardenWind.h"
#include "sim/core/Vec2.h"

namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr platform::Vector3 Eye{0.0f, 18.0f, -20.0f};

void BM_WardenWindFrame(benchmark::State& state) {
  platform::Platform host;
  host.Step(Frame);
  auto glow = std::make_shared<platform::Material>("Velmora/Particle", "Glow");
  presentation::WardenWind wind(glow, nullptr);
  const float radius = static_cast<float>(state.range(0));
  wind.Begin(sim::Vec2{}, radius, 30.0f);
  // Two seconds in: the systems hold what the wind keeps alive.
  for (int f = 0; f < 120; ++f) {
    wind.Draw(Frame);
    host.Step(Frame);
  }
  int frames = 0;
  for (auto _ : state) {
    // Restart before the 8 s limit so every frame measures a full wind.
    if (++frames % 300 == 0) wind.Begin(sim::Vec2{}, radius, 30.0f);
    wind.Draw(Frame);
    for (platform::ParticleSystem* s : {wind.Streaks(), wind.Dust(), wind.Chevrons()}) {
      s->Step(Frame);
      benchmark::DoNotOptimize(s->FrameMesh(Eye));
    }
  }
  state.counters["streaks"] = wind.Streaks()->ParticleCount();
  state.counters["dust"] = wind.Dust()->ParticleCount();
  state.counters["chevrons"] = wind.Chevrons()->ParticleCount();
  wind.Destroy();
}
BENCHMARK(BM_WardenWindFrame)->Arg(24)->Arg(60)->ArgName("radius")->Unit(benchmark::kMicrosecond);

}  // namespace
