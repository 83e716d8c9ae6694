// The Hound's rig: one Pose of its stand-in model a frame, galloping in the
// chase and planting its feet in a wind-up, and the heap allocations a pose
// makes once its bones are found.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/hound/HoundModel.h"
#include "presentation/bosses/hound/HoundRig.h"

namespace {
bool counting = false;
std::uint64_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The counting new above is malloc, so free is its match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using presentation::HoundRig;
using sim::AiStage;
using sim::BossAttack;

void RigPose(benchmark::State& state, AiStage stage, BossAttack attack, float speed) {
  platform::Platform backend;
  backend.SetStrict(false);
  backend.Step(1.0 / 60.0);
  platform::GameObject& root = platform::GameObject::Create("Hound");
  presentation::HoundModel::Build(root, {});
  HoundRig& rig = root.AddComponent<HoundRig>();
  float time = 0.0f;
  float distance = 0.0f;
  const auto pose = [&] {
    time += 1.0f / 60.0f;
    distance += speed / 60.0f;
    rig.Pose(distance, time, stage, attack, 0.6f, speed, -1.0f, BossAttack::None, 1.0f, -1.0f,
             -1.0f);
  };
  pose();
  std::uint64_t frames = 0;
  allocations = 0;
  counting = true;
  for (auto _ : state) {
    pose();
    ++frames;
  }
  counting = false;
  state.counters["allocs/pose"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  platform::Destroy(root);
}

void Gallop(benchmark::State& state) { RigPose(state, AiStage::Chase, BossAttack::None, 6.0f); }
void PlantedWindUp(benchmark::State& state) {
  RigPose(state, AiStage::WindUp, BossAttack::ChainLash, 0.0f);
}
void AirborneBolt(benchmark::State& state) {
  RigPose(state, AiStage::Active, BossAttack::BoltLines, 0.0f);
}
BENCHMARK(Gallop)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlantedWindUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(AirborneBolt)->Unit(benchmark::kMicrosecond);

}  // namespace
