// The audio view's frame over the Warden fight of a four-bot run of seed 3
// (its busiest frame and the median), and the loop tracker's update with
// 200 live effects; with the heap allocations of both after warm-up.
//   velmora_bench_audio_view [--ticks N]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "bench/support/CountingNew.h"
#include "bench/support/FrameClock.h"
#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/BossCues.h"
#include "presentation/audio/PulseTracker.h"
#include "presentation/audio/StandInSounds.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "tools/common/SeatDriver.h"

namespace {
using bench::Clock;
using bench::Micros;
}  // namespace

// Times three pieces of audio work in turn and prints their figures: the view's frame over a
// bot-played fight, its loop tracker over a made crowd of effects, and a separate pulse tracker
// over a second crowd. The fight part advances the game loop first, then hands that frame's events
// to the view and to a cue map of its own. The loop part borrows the tracker inside the same view,
// so what the fight left playing has to be stopped first. The parts share one global allocation
// counter and its switch, which is on just around the measured work.
int main(int argc, char** argv) {
  int ticks = 60000;
  // The option is read only when exactly two arguments follow the program name; otherwise the
  // limit stays 60000. Text that is not a number becomes 0 through atoi.
  if (argc == 3 && std::strcmp(argv[1], "--ticks") == 0) ticks = std::atoi(argv[2]);
  platform::Platform backend;
  auto& cameraObject = platform::GameObject::Create("Main Camera");
  auto& camera = cameraObject.AddComponent<platform::Camera>();
  cameraObject.Transform().SetPosition({0.0f, 18.0f, -12.0f});
  cameraObject.Transform().SetRotation(platform::Euler(55.0f, 0.0f, 0.0f));
  auto& object = platform::GameObject::Create("Audio View");
  // Runner and World are null because main drives the view by hand, passing the loop and world to
  // PlayEvents and EveryFrame.
  presentation::AudioView& view = object.AddComponent<presentation::AudioView>(
      presentation::AudioView::Setup{.Runner = nullptr,
                                     .World = nullptr,
                                     .Camera = &camera,
                                     .Bank = presentation::StandInSounds::Bank(),
                                     .Mixer = presentation::StandInSounds::Mixer()});

  // Every clip loaded first: a clip's first play asks for its data, which is
  // a load, not the frame's work.
  for (const auto& entry : view.Bank()->Entries())
    for (const auto& clip : entry.Clips) platform::Audio::LoadData(clip);
  backend.Step(1.0 / 60.0);

  const std::vector<sim::ClassId> classes = {sim::ClassId(0), sim::ClassId(1), sim::ClassId(2),
                                             sim::ClassId(0)};
  sim::Simulation simulation(nullptr, 3);
  simulation.StartRun(3, classes);
  headless::SeatDriver driver(4);
  game::GameLoop loop(&simulation);
  const sim::SimWorld& world = loop.World();
  // Captures world by reference, so the bots choose their commands from the state the loop has
  // reached at the time of the call.
  const game::CommandSource commands = [&]() -> std::optional<std::span<const sim::PlayerCommand>> {
    return std::span<const sim::PlayerCommand>(driver.Commands(world));
  };

  // Counted in frames from the start of the run, not of the fight: allocations are counted from
  // frame index 601 on.
  constexpr int WarmUp = 600;
  int fightFrames = 0;
  std::size_t busiestEvents = 0;
  double busiestMicros = 0.0;
  std::vector<double> times;
  std::uint64_t fightAllocations = 0;
  int framesAllocating = 0;
  std::uint64_t worstFrame = 0;
  // The Warden map alone over the same frames, beside the view's own.
  presentation::WardenCueMap warden;
  std::vector<presentation::CueCall> wardenCalls;
  wardenCalls.reserve(256);
  double wardenBusiest = 0.0;
  std::uint64_t wardenAllocations = 0;
  const double dt = 1.0 / 60.0;
  for (int frame = 0; world.Tick < ticks; ++frame) {
    // The simulation and the bots run here, before the clock starts, so their cost stays out of
    // the view's time.
    loop.Advance(static_cast<float>(dt), commands);
    const bool fight = world.Warden != nullptr;
    // The short circuit raises fightFrames on fight frames alone. The first 60 are left out, so
    // the 61st is the first one measured.
    const bool measured = fight && ++fightFrames > 60;
    // The counter is not reset in this loop; the frame's own allocations are the difference from
    // this snapshot.
    const std::uint64_t before = bench::Allocations;
    bench::Counting = frame > WarmUp;
    const auto start = Clock::now();
    view.PlayEvents(loop, world);
    view.EveryFrame(loop, world, view.Now());
    const double us = Micros(Clock::now() - start);
    bench::Counting = false;
    const std::uint64_t made = bench::Allocations - before;
    if (measured) {
      times.push_back(us);
      fightAllocations += made;
      if (made > 0) ++framesAllocating;
      worstFrame = std::max(worstFrame, made);
      // The strict comparison keeps the earliest of equally busy frames, so busiestMicros belongs
      // to the first frame that reached the highest event count.
      if (loop.FrameEvents().size() > busiestEvents) {
        busiestEvents = loop.FrameEvents().size();
        busiestMicros = us;
      }
    }
    // The map sees the unmeasured fight frames too, so any state it keeps from frame to frame
    // follows the whole fight.
    if (fight) {
      const std::span<const sim::SimEvent> events = loop.FrameEvents();
      const std::uint64_t mapBefore = bench::Allocations;
      bench::Counting = measured;
      const auto mapStart = Clock::now();
      // Clearing keeps the reserved capacity of 256, so the vector allocates again only if a frame
      // produces more calls than it has yet held.
      wardenCalls.clear();
      warden.BeginFrame(events, &world);
      for (const sim::SimEvent& e : events) warden.For(e, &world, wardenCalls);
      const double mapUs = Micros(Clock::now() - mapStart);
      bench::Counting = false;
      wardenAllocations += bench::Allocations - mapBefore;
      // Depends on busiestEvents having been raised above for this same frame: a frame that sets a
      // new maximum also matches here.
      if (measured && events.size() == busiestEvents) wardenBusiest = mapUs;
    }
    // Steps the scene after both timings, so the headless backend's own work is in neither figure.
    backend.Step(dt);
    if (world.Run == nullptr || world.Run->Over) break;
    // Stops at the first frame without a Warden after a fight has begun, so the samples come from
    // one fight.
    if (fightFrames > 0 && !fight) break;
  }
  if (times.empty()) {
    std::printf("no Warden fight reached by tick %d\n", world.Tick);
  } else {
    // The median and p99 are read by index and need sorted times. With 500 samples they are
    // entries 250 and 495; the p99 index stays below the size for any non-empty list.
    std::sort(times.begin(), times.end());
    std::printf(
        "AudioView frame, Warden fight of seed 3 (%zu frames): busiest frame (%zu events) %.1f us, "
        "median %.1f us, p99 %.1f us; allocations after warm-up %llu in %d frames (worst %llu)\n",
        times.size(), busiestEvents, busiestMicros, times[times.size() / 2],
        times[times.size() * 99 / 100], static_cast<unsigned long long>(fightAllocations),
        framesAllocating, static_cast<unsigned long long>(worstFrame));
    std::printf(
        "WardenCueMap, busiest frame of that fight: %.2f us; allocations after warm-up %llu\n",
        wardenBusiest, static_cast<unsigned long long>(wardenAllocations));
  }

  // LoopTracker.Update with 200 live effects, each with its loop.
  sim::SimWorld crowd(nullptr, 1);
  // Spreads the effects over a 20 by 10 grid and four owners. For i = 45 the id is 1045, the
  // source GlacialField, the owner 2 and the position (5, 2).
  for (int i = 0; i < 200; ++i) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Id = 1000 + i;
    effect->Source = i % 2 == 0 ? sim::AbilityId::FlameWall : sim::AbilityId::GlacialField;
    effect->Body = sim::Body::Zone;
    effect->OwnerId = 1 + i % 4;
    effect->Position = sim::Vec2(sim::SimScalar(i % 20), sim::SimScalar(i / 20));
    crowd.Effects.push_back(effect);
  }
  auto still = game::GameLoop::Presentation(crowd);
  presentation::LoopTracker& loops = view.Loops();
  loops.StopAll();
  for (const auto& effect : crowd.Effects) loops.Spawned(*effect);
  // A hundred untimed updates let the tracker settle before the counter is reset, so first-use
  // allocations do not reach the average.
  for (int i = 0; i < 100; ++i) loops.Update(*still, false);
  constexpr int Rounds = 2000;
  bench::Allocations = 0;
  bench::Counting = true;
  const auto start = Clock::now();
  for (int i = 0; i < Rounds; ++i) loops.Update(*still, false);
  const double us = Micros(Clock::now() - start) / Rounds;
  bench::Counting = false;
  std::printf(
      "LoopTracker.Update, 200 live effects (%d held loops): %.2f us, %.3f allocations a frame\n",
      loops.EffectLoops(), us, static_cast<double>(bench::Allocations) / Rounds);
  // Comes after the report, which still reads the number of held loops.
  loops.StopAll();

  // PulseTracker.Step with 200 live effects: Inferno rings, rolling boulders
  // and discharging orbs, one step per tick.
  sim::SimWorld pulsing(nullptr, 1);
  pulsing.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  // Player ids 1 to 4 match the owners 1 + i % 4 given to the effects below. The facet and its
  // tier sit at the same index, 2, in their two arrays.
  for (int p = 1; p <= 4; ++p) {
    auto member = std::make_unique<sim::RunPlayer>();
    member->PlayerId = p;
    member->Spellbook = {sim::AbilityId::LightningOrb};
    member->Facets[2] = sim::FacetId::Discharge;
    member->FacetTiers[2] = 1;
    pulsing.Run->Players.push_back(std::move(member));
  }
  for (int i = 0; i < 200; ++i) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Id = 5000 + i;
    effect->OwnerId = 1 + i % 4;
    effect->Body = sim::Body::Zone;
    // About 1.07 billion, far past the 2300 ticks stepped below, so no effect reaches its end tick
    // during the run.
    effect->EndTick = 1 << 30;
    effect->Position = sim::Vec2(sim::SimScalar(i % 20), sim::SimScalar(i / 20));
    // The remainder splits the 200 effects into 67 Infernos, 67 Meteors and 66 LightningOrbs. The
    // Inferno case replaces the Zone body set above with Aura.
    switch (i % 3) {
      case 0:
        effect->Source = sim::AbilityId::Inferno;
        effect->Body = sim::Body::Aura;
        effect->HoldsUltimateCooldown = true;
        effect->TickIntervalTicks = 15;
        break;
      case 1:
        effect->Source = sim::AbilityId::Meteor;
        effect->Speed = sim::SimScalar(6);
        effect->Radius = sim::SimScalar(3);
        break;
      default:
        effect->Source = sim::AbilityId::LightningOrb;
        effect->Speed = sim::SimScalar(4);
        break;
    }
    pulsing.Effects.push_back(effect);
  }
  presentation::PulseTracker pulses;
  std::vector<presentation::CueCall> calls;
  calls.reserve(512);
  const sim::SimScalar roll = sim::SimScalar(1) / 5;
  // Moves the meteors a fifth of a unit along X before the tracker looks, so they have travelled
  // since its last step; the orbs stay where they are. This movement loop is part of the time
  // reported.
  auto stepPulses = [&](int tick) {
    for (const auto& effect : pulsing.Effects)
      if (effect->Source == sim::AbilityId::Meteor) effect->Position.X += roll;
    calls.clear();
    pulses.Step(pulsing.Effects, tick, false, calls, 0, &pulsing);
  };
  // Declared outside both loops so that the measured rounds carry on at tick 300 and the tracker
  // never sees a tick repeated or going back.
  int tick = 0;
  for (; tick < 300; ++tick) stepPulses(tick);
  bench::Allocations = 0;
  bench::Counting = true;
  std::size_t heard = 0;
  const auto pulseStart = Clock::now();
  for (int i = 0; i < Rounds; ++i, ++tick) {
    stepPulses(tick);
    // Summed over the rounds because calls is emptied at the start of the next step.
    heard += calls.size();
  }
  const double pulseUs = Micros(Clock::now() - pulseStart) / Rounds;
  bench::Counting = false;
  std::printf(
      "PulseTracker.Step, 200 live effects: %.2f us, %.3f allocations a frame, %.1f calls a "
      "frame\n",
      pulseUs, static_cast<double>(bench::Allocations) / Rounds,
      static_cast<double>(heard) / Rounds);
  return 0;
}
