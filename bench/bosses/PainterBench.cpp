// The boss telegraph painter: 64 live shapes a frame under a key that
// changes every frame, so 64 more fade out beside them (128 quads written),
// and the heap allocations a frame makes once its pools are warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/CountingNew.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/BossTelegraphs.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"

namespace {

using presentation::BossTelegraphs;

void PainterFrame(benchmark::State& state) {
  platform::Platform backend;
  backend.SetStrict(false);
  platform::StandInAssets::Register();
  presentation::RegisterTelegraphTemplate();
  backend.Step(1.0 / 60.0);
  platform::GameObject* object = platform::Assets::Instantiate(presentation::TelegraphTemplateName);
  auto* prototype = object->GetComponent<presentation::TelegraphView>()->FootprintRenderer();
  platform::GameObject& holder = platform::GameObject::Create("Boss");
  BossTelegraphs painter(prototype, holder.Transform(), "ForgeShape");
  std::vector<BossTelegraphs::Shape> shapes;
  shapes.reserve(64);
  for (int i = 0; i < 64; ++i) {
    const sim::Vec2 at(sim::FromSingle(static_cast<float>(i % 8)),
                       sim::FromSingle(static_cast<float>(i / 8)));
    shapes.push_back(i % 2 == 0
                         ? BossTelegraphs::Circle(at, sim::FromSingle(0.8f))
                         : BossTelegraphs::Ring(at, sim::FromSingle(1.2f), sim::FromSingle(0.3f)));
  }
  const platform::Color red = presentation::EnemyLook::TelegraphColour;
  int key = 0;
  // Warm: both pools reach 64 quads and every block holds its names.
  for (int i = 0; i < 3; ++i) painter.Telegraph(shapes, red, 0.5f, 1.0f, false, ++key);
  std::uint64_t frames = 0;
  bench::Allocations = 0;
  bench::Counting = true;
  for (auto _ : state) {
    painter.Telegraph(shapes, red, 0.5f, 0.05f, false, ++key);
    ++frames;
  }
  bench::Counting = false;
  state.counters["quads"] = painter.DrawnQuads();
  state.counters["allocs/frame"] =
      frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
  painter.Destroy();
}
BENCHMARK(PainterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
