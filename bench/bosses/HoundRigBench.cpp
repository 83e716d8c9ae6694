// The Hound's rig: one Pose of its stand-in model a frame, galloping in the
// chase and planting its feet in a wind-up, and the heap allocations a pose
// makes once its bones are found; one frame of the death pose, and one frame
// of the death shatter over its first two seconds; building the body
// electricity's routes (its first tick) on the stand-in.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/support/CountingNew.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/hound/HoundBodyElectricity.h"
#include "presentation/bosses/hound/HoundDeathShatter.h"
#include "presentation/bosses/hound/HoundModel.h"
#include "presentation/bosses/hound/HoundRig.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"

namespace {

using presentation::HoundRig;
using sim::AiStage;
using sim::BossAttack;

// A Hound with its rig in a lenient headless scene; `backend` must outlive it.
HoundRig& BuildHound(platform::Platform& backend) {
  backend.SetStrict(false);
  backend.Step(1.0 / 60.0);
  platform::GameObject& root = platform::GameObject::Create("Hound");
  presentation::HoundModel::Build(root, {});
  return root.AddComponent<HoundRig>();
}

// Shared body of the three living poses: each run builds its own Hound, then poses it at 60 frames
// a second with a fixed stage, attack and speed. At speed 6 the distance grows by 0.1 a pose; at
// speed 0 it stays 0 while the time still advances.
void RigPose(benchmark::State& state, AiStage stage, BossAttack attack, float speed) {
  platform::Platform backend;
  HoundRig& rig = BuildHound(backend);
  float time = 0.0f;
  float distance = 0.0f;
  const auto pose = [&] {
    time += 1.0f / 60.0f;
    distance += speed / 60.0f;
    rig.Pose(distance, time, stage, attack, 0.6f, speed, -1.0f, BossAttack::None, 1.0f, -1.0f,
             -1.0f);
  };
  // Poses once before counting starts, so what the rig allocates on its first pose stays out of
  // the average.
  pose();
  std::uint64_t frames = 0;
  bench::Allocations = 0;
  bench::Counting = true;
  for (auto _ : state) {
    pose();
    ++frames;
  }
  bench::Counting = false;
  state.counters["allocs/pose"] =
      frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
  // The rig's whole object goes while its platform is still alive.
  platform::Destroy(rig.GameObject());
}

void Gallop(benchmark::State& state) { RigPose(state, AiStage::Chase, BossAttack::None, 6.0f); }
void PlantedWindUp(benchmark::State& state) {
  RigPose(state, AiStage::WindUp, BossAttack::ChainLash, 0.0f);
}
void AirborneBolt(benchmark::State& state) {
  RigPose(state, AiStage::Active, BossAttack::BoltLines, 0.0f);
}
void DeathPose(benchmark::State& state) {
  platform::Platform backend;
  HoundRig& rig = BuildHound(backend);
  rig.PoseDeath(0.0f);
  float t = 0.0f;
  std::uint64_t frames = 0;
  bench::Allocations = 0;
  bench::Counting = true;
  for (auto _ : state) {
    // Time climbs by a sixtieth until it has reached 2.6, then one frame is posed at 0 and the
    // climb starts again.
    t = t >= 2.6f ? 0.0f : t + 1.0f / 60.0f;
    rig.PoseDeath(t);
    ++frames;
  }
  bench::Counting = false;
  state.counters["allocs/frame"] =
      frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
  platform::Destroy(rig.GameObject());
}

void ShatterFrame(benchmark::State& state) {
  platform::Platform backend;
  backend.SetStrict(false);
  backend.Step(1.0 / 60.0);
  // Declared before the shatter, which is given a raw pointer to it, so the catalogue is released
  // later.
  const auto effects = presentation::EffectCatalogue();
  platform::GameObject* root = nullptr;
  std::unique_ptr<presentation::HoundDeathShatter> shatter;
  // Replaces the Hound and its shatter. The shatter is built on the rig, so it is released before
  // the object that owns the rig is destroyed; on the first call there is nothing to release.
  const auto make = [&] {
    if (root != nullptr) {
      shatter.reset();
      platform::Destroy(*root);
    }
    root = &platform::GameObject::Create("Hound");
    presentation::HoundModel::Build(*root, {});
    HoundRig& rig = root->AddComponent<HoundRig>();
    shatter = std::make_unique<presentation::HoundDeathShatter>(rig, nullptr, effects.get());
  };
  make();
  float since = 0.0f;
  int pieces = shatter->Pieces();
  for (auto _ : state) {
    since += 1.0f / 60.0f;
    // After about 120 frames a new Hound is built with the clock stopped, and since restarts at
    // one frame, so the draw below is the new shatter's first, just as it was after the first
    // make.
    if (since > 2.0f) {
      state.PauseTiming();
      make();
      since = 1.0f / 60.0f;
      state.ResumeTiming();
    }
    shatter->Draw(since);
  }
  state.counters["pieces"] = pieces;
  shatter.reset();
  platform::Destroy(*root);
}

// The routes are built by a component's first Tick, so each iteration needs a new Hound; its
// building and teardown run with the clock paused.
void ElectricityBuild(benchmark::State& state) {
  platform::Platform backend;
  backend.SetStrict(false);
  backend.Step(1.0 / 60.0);
  int routes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::GameObject& root = platform::GameObject::Create("Hound");
    presentation::HoundModel::Build(root, {});
    auto& electricity = root.AddComponent<presentation::HoundBodyElectricity>();
    state.ResumeTiming();
    electricity.Tick(0.5f, 1.0f, 1.0f);
    state.PauseTiming();
    routes = electricity.RouteCount();
    platform::Destroy(root);
    backend.Step(1.0 / 60.0);
    // The timer must be running again when the next iteration pauses it.
    state.ResumeTiming();
  }
  state.counters["routes"] = routes;
}

BENCHMARK(ElectricityBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(DeathPose)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShatterFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gallop)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlantedWindUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(AirborneBolt)->Unit(benchmark::kMicrosecond);

}  // namespace
