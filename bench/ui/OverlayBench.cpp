// The world overlays' cost per frame: 30 enemies hit every frame (a third
// of the hits status damage) and four players each taking a hit, through
// the enemy overlay, the player bars and the reaction labels, with the
// panel's restyle and layout measured apart. Prints microseconds per frame
// (mean and 99th percentile) and the heap allocations per frame after a
// warm-up, which should be 0 but for the panel's table of recent runs
// filling: each text new to it takes a slot of its own until the 512 are in
// use (about 600 allocations in all, so 0.2 a frame over 3000 frames).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/CountingNew.h"
#include "bench/support/FrameClock.h"
#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "sim/Simulation.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/overlays/EnemyOverlay.h"
#include "ui/overlays/PlayerBars.h"
#include "ui/overlays/ReactionLabels.h"

namespace ui {
void RegisterKitStyles();
}

namespace {
using bench::Clock;
using bench::Micros;
}  // namespace

int main(int argc, char** argv) {
  int frames = 3000;
  if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) frames = std::atoi(argv[2]);
  constexpr int WarmUp = 120;
  platform::Platform backend;
  auto& eye = platform::GameObject::Create("Main Camera");
  auto& camera = eye.AddComponent<platform::Camera>();
  eye.Transform().SetPosition({0.0f, 20.0f, -14.0f});
  eye.Transform().SetRotation(platform::Euler(55.0f, 0.0f, 0.0f));

  sim_testing::WorldBuilder builder;
  for (int i = 0; i < 4; ++i) builder.Player(sim_testing::At(-3 + 2 * i, -4));
  for (int i = 0; i < 30; ++i)
    builder.Enemy(i % 3 == 0 ? sim::EnemyKind::Bruiser : sim::EnemyKind::Runner,
                  sim_testing::At(-10 + 2 * (i % 10), 1 + 3 * (i / 10)));
  const std::unique_ptr<sim::Simulation> simulation = builder.Build();
  sim::SimWorld& world = simulation->World();
  const std::unique_ptr<game::GameLoop> loop = game::GameLoop::Presentation(world);

  platform::ui::Panel panel{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  ui::KitIcons::Register();
  panel.SetImageSource(ui::KitIcons::ImageSource());
  ui::RegisterKitStyles();
  panel.AddStyleSheet("styles/Kit");
  auto& host = platform::GameObject::Create("Overlays");
  auto& enemies = host.AddComponent<ui::EnemyOverlay>(nullptr, &ui::KitIcons::Statuses());
  auto& players = host.AddComponent<ui::PlayerBars>(nullptr, &ui::KitIcons::Statuses());
  auto& reactions = host.AddComponent<ui::ReactionLabels>(nullptr);
  enemies.Build(panel.Root());
  players.Build(panel.Root());
  reactions.Build(panel.Root());

  std::vector<sim::SimEvent> events;
  const float dt = 1.0f / 60.0f;
  float now = 1.0f;
  std::vector<double> own;
  std::vector<double> withPanel;
  std::uint64_t ownAllocations = 0;
  std::uint64_t panelAllocations = 0;
  for (int frame = 0; frame < WarmUp + frames; ++frame) {
    now += dt;
    // A new tick every other frame, as at 60 frames a second.
    if (frame % 2 == 0) ++world.Tick;
    events.clear();
    int n = 0;
    for (const auto& e : world.Enemies) {
      sim::SimEvent hit;
      hit.Type = sim::SimEventType::EnemyHit;
      hit.Subject = e->Id;
      hit.Other = 1 + n % 4;
      hit.Position = e->Position;
      hit.Amount = sim::SimScalar(3 + n % 7);
      hit.Element = static_cast<sim::Element>(1 + n % 3);
      hit.Group = n % 3 == 0 ? sim::DamageGroup::Status : sim::DamageGroup::Direct;
      events.push_back(hit);
      ++n;
    }
    for (const auto& p : world.Players) {
      sim::SimEvent hit;
      hit.Type = sim::SimEventType::PlayerHit;
      hit.Subject = p->Id;
      hit.Other = world.Enemies.front()->Id;
      hit.Position = p->Position;
      hit.Amount = sim::SimScalar(2);
      events.push_back(hit);
    }
    loop->BeginPresentationFrame(1.0f, false);
    loop->AppendPresentation(events, {}, {}, {});
    bench::Counting = frame >= WarmUp;
    const std::uint64_t before = bench::Allocations;
    const auto start = Clock::now();
    enemies.ReadEvents(*loop, 1, now);
    reactions.ReadEvents(*loop, 1);
    enemies.Draw(*loop, 1, camera, now, dt);
    players.Draw(*loop, 1, camera, nullptr, nullptr, nullptr, now, dt, dt);
    reactions.Labels()->Update(dt, &camera, nullptr);
    const auto drawn = Clock::now();
    const std::uint64_t made = bench::Allocations - before;
    panel.Update(dt);
    const auto laid = Clock::now();
    bench::Counting = false;
    if (frame < WarmUp) continue;
    own.push_back(Micros(drawn - start));
    withPanel.push_back(Micros(laid - start));
    ownAllocations += made;
    panelAllocations += bench::Allocations - before - made;
  }
  const auto report = [&](const char* what, std::vector<double>& times, std::uint64_t made) {
    std::sort(times.begin(), times.end());
    double sum = 0.0;
    for (double t : times) sum += t;
    std::printf("%s: %.1f us a frame (p99 %.1f), %.3f allocations a frame\n", what,
                sum / static_cast<double>(times.size()), times[times.size() * 99 / 100],
                static_cast<double>(made) / static_cast<double>(times.size()));
  };
  std::printf("%d frames after %d of warm-up; %d live enemy numbers, %d live taken numbers\n",
              frames, WarmUp, static_cast<int>(enemies.Numbers().Live().size()),
              static_cast<int>(players.Taken().Live().size()));
  report("overlays", own, ownAllocations);
  report("overlays and the panel's restyle and layout", withPanel,
         panelAllocations + ownAllocations);
  enemies.Teardown();
  players.Teardown();
  reactions.Teardown();
  return 0;
}
