// The Lich view's after-frame redraw with a live tornado, a chain orb, the
// stand dome's ring, a charging pair of rime walls with their V band and
// 200 live grave spikes; in Absolute Winter's gathering and burst; and over
// a frost floor, still or under a Shatter wind-up; with the heap allocations
// a redraw makes once warmed up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/support/CountingNew.h"
#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/kits/RoomKits.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/runs/rooms/RoomGen.h"

namespace {

using presentation::LichView;
using sim::Vec2;
using Tier = presentation::FeedbackRules::ShakeTier;

// A bound Lich over a one-boss world past its opening, stepped a tick a
// frame on the headless backend.
struct Stage {
  Stage() {
    sim::RegisterBossFights();
    host.SetStrict(false);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(1.0 / 30.0);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::CatacombBoss, Vec2{}, sim::EnemyModifier::None);
    world.Boss = std::make_unique<sim::BossState>();
    sim::BossState& boss = *world.Boss;
    boss.Kind = sim::EnemyKind::CatacombBoss;
    boss.EnemyId = body.Id;
    boss.Encounter = 1;
    boss.Floor = 1;
    boss.PhaseChanges = 1;
    boss.Ai.State = sim::StateId(sim::AiAttack::None, sim::AiStage::Idle);
    world.Tick = 100;
    object = &platform::GameObject::Create("Lich Body");
    object->Transform().SetLocalScale(platform::Vector3(presentation::LichLook::Scale));
    presentation::LichTemplate::Dress(*object);
    view = object->GetComponent<LichView>();
    view->Bind(
        &loop, body.Id, &library, [](Vec2, Tier, float) {}, [](Vec2, Tier) {});
  }
  ~Stage() {
    platform::Destroy(*object);
    host.Step(1.0 / 30.0);
  }
  sim::BossState& Boss() { return *world.Boss; }
  void Frame() {
    ++world.Tick;
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    host.Step(1.0 / 30.0);
  }
  // Times view.Draw alone, counting its heap allocations.
  template <typename Step>
  void Run(benchmark::State& state, Step step) {
    std::uint64_t frames = 0;
    bench::Allocations = 0;
    for (auto _ : state) {
      state.PauseTiming();
      step();
      Frame();
      state.ResumeTiming();
      bench::Counting = true;
      view->Draw();
      bench::Counting = false;
      ++frames;
    }
    state.counters["allocs/frame"] =
        frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  platform::GameObject* object = nullptr;
  LichView* view = nullptr;
};

void AfterFrame(benchmark::State& state) {
  Stage stage;
  sim::BossState& boss = stage.Boss();
  boss.Lich.TornadoId = 5;
  boss.Lich.TornadoAt = Vec2(2, 1);
  boss.Lich.TornadoEndTick = 1 << 30;
  boss.Lich.ChainId = 6;
  boss.Lich.ChainAt = Vec2(-3, 2);
  boss.Lich.Walls = {sim::RimeWall{Vec2(-3, 4), Vec2(1, 0)}, sim::RimeWall{Vec2(0, 7), Vec2(0, 1)}};
  boss.Ai.State = sim::StateId(sim::AiAttack::RimeWall, sim::AiStage::Fuse);
  boss.Ai.StateStartTick = 100;
  boss.Ai.StateEndTick = 1 << 30;
  for (int i = 0; i < 200; ++i)
    stage.view->AddSpike(Vec2(i % 20 - 10, i / 20 - 5), 1.0f, {0.0f, 1.0f, 0.0f}, 1e6f, false,
                         false, 0.1f, 0.55f, 0.0f);
  int x = 0;
  const auto step = [&] {
    x = (x + 1) % 40;
    boss.Lich.TornadoAt = Vec2(x / 10, 1);
    boss.Lich.ChainAt = Vec2(-3, x / 8);
  };
  for (int i = 0; i < 120; ++i) {
    step();
    stage.Frame();
  }
  stage.Run(state, step);
  state.counters["spikes"] = static_cast<double>(stage.view->Spikes().size());
}
BENCHMARK(AfterFrame)->Unit(benchmark::kMicrosecond);

// Absolute Winter among the six grave pillars, the light off the seat: its
// gathering (warning and shadows) or its burst (tint, blast, mist and snow)
// over and over, each window from its start.
void WinterFrame(benchmark::State& state) {
  Stage stage;
  sim::BossState& boss = stage.Boss();
  const bool bursting = state.range(0) != 0;
  boss.Pillars = true;
  boss.Lich.WinterSeat = Vec2(3, -2);
  boss.Ai.State = sim::StateId(sim::AiAttack::AbsoluteWinter,
                               bursting ? sim::AiStage::Bursting : sim::AiStage::Gathering);
  boss.Ai.StateEndTick = 1 << 30;
  const int window = bursting ? 60 : 150;
  const auto step = [&] {
    if ((stage.world.Tick + 1 - boss.Ai.StateStartTick) % window == 0)
      boss.Ai.StateStartTick = stage.world.Tick + 1;
  };
  boss.Ai.StateStartTick = stage.world.Tick + 1;
  for (int i = 0; i < 3 * window; ++i) {
    step();
    stage.Frame();
  }
  stage.Run(state, step);
  state.counters["mist"] = static_cast<double>(stage.view->TemplateParts().Burst->ParticleCount());
  state.counters["snow"] = static_cast<double>(stage.view->TemplateParts().Glints->ParticleCount());
}
BENCHMARK(WinterFrame)->ArgName("bursting")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Twelve frost patches over the arena under a room's theme kit: the floor
// still (its colours and outline each frame) or a Shatter winding up over it
// again and again (the decal's front repainted each frame).
void FrostFrame(benchmark::State& state) {
  Stage stage;
  const auto& kits = presentation::RoomKits::Build();
  auto& roomObject = platform::GameObject::Create("Room View");
  auto& room = roomObject.AddComponent<presentation::RoomView>(
      presentation::RoomView::Setup{.Runner = nullptr,
                                    .Themes = kits.Themes,
                                    .PracticeTheme = kits.Practice,
                                    .HubTheme = nullptr,
                                    .Hub = kits.Hub,
                                    .WarmKits = false});
  room.Build(sim::RoomGen::Build(1, 1, 1, sim::RoomSpec(sim::RoomReward::None)), nullptr, nullptr);
  sim::BossState& boss = stage.Boss();
  for (int i = 0; i < 12; ++i) {
    sim::FrostPatch p;
    const float a = 0.52f * static_cast<float>(i);
    p.A = Vec2(sim::FromSingle(3.0f * std::cos(a)), sim::FromSingle(3.0f * std::sin(a)));
    p.B = Vec2(sim::FromSingle(9.0f * std::cos(a)), sim::FromSingle(9.0f * std::sin(a)));
    p.HalfWidth = sim::FromSingle(0.7f);
    boss.Lich.Frost.push_back(p);
  }
  const bool shatter = state.range(0) != 0;
  if (shatter) boss.Ai.State = sim::StateId(sim::AiAttack::Shatter, sim::AiStage::WindUp);
  const auto step = [&] {
    if (!shatter || (stage.world.Tick + 1 - boss.Ai.StateStartTick) % 45 != 0) return;
    boss.Ai.StateStartTick = stage.world.Tick + 1;
    boss.Ai.StateEndTick = stage.world.Tick + 46;
  };
  boss.Ai.StateStartTick = stage.world.Tick + 1;
  boss.Ai.StateEndTick = stage.world.Tick + 46;
  for (int i = 0; i < 120; ++i) {
    step();
    stage.Frame();
  }
  stage.Run(state, step);
  const presentation::LichFrostView* frost = stage.view->Frost();
  state.counters["floor vertices"] = static_cast<double>(frost->PackedVertices().size());
  state.counters["decal vertices"] = static_cast<double>(frost->BlastVertexCount());
  platform::Destroy(roomObject);
}
BENCHMARK(FrostFrame)->ArgName("shatter")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
