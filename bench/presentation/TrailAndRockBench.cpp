// The ground ribbon of a 64-point trail rebuilt (with the heap allocations
// a rebuild makes once the buffers have grown), the boulder's mesh cut into
// its nine pieces (paid once per mesh), and the motion of a break's nine
// shards for one frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/CountingNew.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilders.h"
#include "presentation/effects/RollingRock.h"
#include "presentation/looks/TrailStrip.h"

namespace {

using platform::Vector3;

void TrailBuild64(benchmark::State& state) {
  platform::Platform backend;
  backend.Step(1.0 / 60.0);
  platform::GameObject& frame = platform::GameObject::Create("Trail");
  platform::Mesh mesh("Charged Trail ribbon");
  std::vector<Vector3> path;
  for (int i = 0; i < 64; ++i) {
    const float t = static_cast<float>(i) * 0.25f;
    path.emplace_back(t, 0.2f, std::sin(t) * 2.0f);
  }
  std::vector<Vector3> scratch;
  for (int warm = 0; warm < 3; ++warm)
    presentation::TrailStrip::Build(mesh, path, 0.6f, frame.Transform(), scratch);
  bench::Allocations = 0;
  std::uint64_t builds = 0;
  bench::Counting = true;
  for (auto _ : state) {
    presentation::TrailStrip::Build(mesh, path, 0.6f, frame.Transform(), scratch);
    ++builds;
  }
  bench::Counting = false;
  state.counters["vertices"] = mesh.VertexCount();
  state.counters["allocations/build"] =
      builds > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(builds) : 0.0;
}
BENCHMARK(TrailBuild64)->Unit(benchmark::kMicrosecond);

// A rock of 24 x 16 segments with every fifth triangle a crack.
platform::MeshPtr Rock() {
  auto mesh = platform::MeshBuilders::Sphere(0.9f, 24, 16);
  const auto all = mesh->Indices(0);
  std::vector<std::uint32_t> surface, cracks;
  for (std::size_t t = 0; t + 2 < all.size(); t += 3) {
    auto& to = (t / 3) % 5 == 2 ? cracks : surface;
    to.insert(to.end(), {all[t], all[t + 1], all[t + 2]});
  }
  mesh->SetIndices(0, std::move(surface));
  mesh->SetIndices(1, std::move(cracks));
  return mesh;
}

void RockCut(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const auto rock = Rock();
    state.ResumeTiming();
    benchmark::DoNotOptimize(presentation::RollingRock::ChunksOf(rock).data());
  }
  state.counters["triangles"] = static_cast<double>(Rock()->IndexCount() / 3);
}
// Every cut stays cached with its mesh, so the runs are few.
BENCHMARK(RockCut)->Unit(benchmark::kMillisecond)->Iterations(40);

void BreakFrame(benchmark::State& state) {
  using presentation::RollingRock;
  const auto chunks = RollingRock::ChunksOf(Rock());
  std::vector<Vector3> offsets;
  std::vector<float> sizes;
  for (const auto& c : chunks) {
    offsets.push_back(c.Centre);
    sizes.push_back(c.Size);
  }
  std::vector<RollingRock::Shard> shards;
  RollingRock::Shards(1234, offsets, sizes, platform::IdentityRotation, 1.8f, {6.0f, 0.0f, 0.0f},
                      true, shards);
  float t = 0.0f;
  bench::Allocations = 0;
  std::uint64_t frames = 0;
  bench::Counting = true;
  for (auto _ : state) {
    for (const auto& s : shards)
      benchmark::DoNotOptimize(RollingRock::ShardAt(s, Vector3(0.0f, 0.9f, 0.0f), 0.0f, t));
    t = t > 0.75f ? 0.0f : t + 1.0f / 60.0f;
    ++frames;
  }
  bench::Counting = false;
  state.counters["allocations/frame"] =
      frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BreakFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
