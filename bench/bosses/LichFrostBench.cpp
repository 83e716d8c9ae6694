// The Lich frost floor's fields and block meshes a frame: a still frost
// (one hash and its colours), a trail whose end moves on every frame
// (incremental), and a full rebuild of a forty-patch floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "presentation/bosses/lich/LichFrostView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"

namespace {

using presentation::LichFrostView;
using sim::FrostPatch;
using sim::Vec2;

Vec2 V(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

FrostPatch Strip(Vec2 a, Vec2 b, float half) {
  FrostPatch p;
  p.A = a;
  p.B = b;
  p.HalfWidth = sim::FromSingle(half);
  return p;
}

// Forty short strips in a ring around the seat.
std::vector<FrostPatch> Floor() {
  std::vector<FrostPatch> patches;
  for (int i = 0; i < 40; ++i) {
    const float a = 0.157f * static_cast<float>(i);
    patches.push_back(Strip(V(8.0f * std::cos(a), 8.0f * std::sin(a)),
                            V(8.5f * std::cos(a + 0.1f), 8.5f * std::sin(a + 0.1f)), 0.6f));
  }
  return patches;
}

struct Fixture {
  Fixture() {
    world.Boss = std::make_unique<sim::BossState>();
    world.Boss->Kind = sim::EnemyKind::CatacombBoss;
  }
  ~Fixture() { view.Destroy(); }
  // The views' root objects live in its scene.
  platform::Platform host;
  sim::SimWorld world{nullptr, 1};
  LichFrostView view;
};

void StillFrost(benchmark::State& state) {
  Fixture f;
  f.world.Boss->Lich.Frost = Floor();
  f.view.Draw(f.world, 0.0f, 0.0f);
  for (auto _ : state) f.view.Draw(f.world, 0.0f, 0.0f);
}
BENCHMARK(StillFrost)->Unit(benchmark::kMicrosecond);

void GrowingTrail(benchmark::State& state) {
  Fixture f;
  std::vector<FrostPatch>& frost = f.world.Boss->Lich.Frost;
  frost = Floor();
  frost.push_back(Strip(V(-10, -6), V(-9.9f, -6), 0.7f));
  f.view.Draw(f.world, 0.0f, 0.0f);
  int step = 0;
  for (auto _ : state) {
    // The end moves on 0.17 m a frame (a glide at 5 m/s) and wraps back.
    if (++step > 100) {
      step = 0;
      frost.back().B = V(-9.9f, -6);
    }
    frost.back().B = frost.back().B + V(0.17f, 0.0f);
    f.view.Draw(f.world, 0.0f, 0.0f);
  }
}
BENCHMARK(GrowingTrail)->Unit(benchmark::kMicrosecond);

void FullRebuild(benchmark::State& state) {
  Fixture f;
  f.world.Boss->Lich.Frost = Floor();
  for (auto _ : state) {
    f.view.Clear();
    LichFrostView fresh;
    fresh.Draw(f.world, 0.0f, 0.0f);
    benchmark::DoNotOptimize(fresh.FrostField().data());
    fresh.Destroy();
  }
}
BENCHMARK(FullRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
