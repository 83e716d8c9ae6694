// A dash's look on the headless backend over the mage template's body: the
// bake of its three ghosts (Play and the three drops along 2.4 m), and a
// frame of a dash in flight (ghosts fading, streak and puffs rebuilt) with
// the heap allocations such a frame makes after warming up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/support/CountingNew.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/looks/mage/DashLook.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/players/PlayerView.h"

namespace {

using platform::Vector3;
using presentation::DashLook;

struct Mage {
  platform::Platform backend;
  presentation::PlayerView* view = nullptr;
  std::unique_ptr<DashLook> look;

  Mage() {
    backend.Step(1.0 / 60.0);
    presentation::RegisterMageTemplate();
    platform::GameObject* made =
        platform::Assets::Instantiate(std::string(presentation::MageTemplateName));
    view = made->GetComponent<presentation::PlayerView>();
    const auto& parts = view->TemplateParts();
    look = std::make_unique<DashLook>(parts.Body, parts.ShellMaterial, parts.DashMaterial);
    backend.Step(1.0 / 60.0);
  }
};

void DashBake(benchmark::State& state) {
  Mage mage;
  float now = 1.0f;
  for (auto _ : state) {
    mage.look->Play(Vector3(0.0f), {0.7f, 0.6f, 1.0f, 1.0f}, now);
    for (float x : {0.0f, 1.2f, 2.4f}) mage.look->Update(now += 0.01f, Vector3(x, 0.0f, 0.0f));
    now += 2.0f;
  }
  state.counters["ghosts"] = static_cast<double>(mage.look->Spawned());
}
BENCHMARK(DashBake)->Unit(benchmark::kMillisecond);

void DashFrame(benchmark::State& state) {
  Mage mage;
  float now = 1.0f;
  // Warm-up: a whole dash, so every buffer has its size.
  mage.look->Play(Vector3(0.0f), {0.7f, 0.6f, 1.0f, 1.0f}, now);
  for (int f = 0; f < 40; ++f) mage.look->Update(now += 1.0f / 60.0f, Vector3(0.05f * f, 0, 0));
  mage.look->Play(Vector3(0.0f), {0.7f, 0.6f, 1.0f, 1.0f}, now);
  for (int f = 0; f < 3; ++f) mage.look->Update(now += 1.0f / 60.0f, Vector3(0.05f * f, 0, 0));
  bench::Allocations = 0;
  std::uint64_t frames = 0;
  bench::Counting = true;
  for (auto _ : state) {
    // One frame within the dash's streak and puffs, the ghosts all dropped.
    mage.look->Update(now + 0.1f, Vector3(0.6f, 0.0f, 0.0f));
    ++frames;
  }
  bench::Counting = false;
  state.counters["allocations/frame"] =
      frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(DashFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
