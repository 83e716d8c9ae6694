// One death's cut: every mesh of the stand-in Colossus and its hammer broken
// into pieces, as the break-up's frame pays for it.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/forge/ForgeTemplate.h"
#include "presentation/bosses/staging/ForgeBreak.h"

namespace {

// Walks depth first, a node's own renderers before its children's, and appends to the list without
// clearing it. Renderers with no shared mesh are left out, which is what lets the benchmark
// dereference SharedMesh() unchecked.
void Collect(platform::Transform& at, std::vector<platform::MeshRenderer*>& into) {
  for (platform::MeshRenderer* r : at.GameObject().GetComponents<platform::MeshRenderer>())
    if (r->SharedMesh() != nullptr) into.push_back(r);
  for (int i = 0; i < at.ChildCount(); ++i) Collect(at.Child(i), into);
}

void BM_ForgeBreakColossus(benchmark::State& state) {
  platform::Platform host;
  host.Step(1.0 / 30.0);
  platform::GameObject& root = platform::GameObject::Create("Forge");
  // Dressing and collecting happen before the timed loop, so only the cuts and the release of
  // their results are measured.
  presentation::ForgeTemplate::Dress(root);
  std::vector<platform::MeshRenderer*> renderers;
  Collect(root.Transform(), renderers);
  std::size_t pieces = 0;
  for (auto _ : state) {
    // Reset each pass, so the counter reports the pieces of one cut and not a sum over the
    // iterations.
    pieces = 0;
    for (platform::MeshRenderer* r : renderers) {
      auto parts =
          presentation::ForgeBreak::Cut(*r->SharedMesh(), r->Transform().LocalToWorld(), 1.15f);
      pieces += parts.size();
      benchmark::DoNotOptimize(parts.data());
    }
  }
  state.counters["renderers"] = static_cast<double>(renderers.size());
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ForgeBreakColossus)->Unit(benchmark::kMillisecond);

}  // namespace
