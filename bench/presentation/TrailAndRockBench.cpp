// The ground ribbon of a 64-point trail rebuilt (with the heap allocations
// a rebuild makes once the buffers have grown).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "presentation/looks/TrailStrip.h"

namespace {
bool counting = false;
std::uint64_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
  allocations = 0;
  std::uint64_t builds = 0;
  counting = true;
  for (auto _ : state) {
    presentation::TrailStrip::Build(mesh, path, 0.6f, frame.Transform(), scratch);
    ++builds;
  }
  counting = false;
  state.counters["vertices"] = mesh.VertexCount();
  state.counters["allocations/build"] =
      builds > 0 ? static_cast<double>(allocations) / static_cast<double>(builds) : 0.0;
}
BENCHMARK(TrailBuild64)->Unit(benchmark::kMicrosecond);

}  // namespace
