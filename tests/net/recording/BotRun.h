#pragma once
// A run played to its end by the headless tool's seat driver (bots on every
// seat), with a report recorder attached from its first tick the way the
// tool attaches one.
#include <cstdint>
#include <vector>

#include "net/recording/RunReport.h"
#include "net/recording/RunReportRecorder.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/ClassId.h"
#include "tools/common/FindEffect.h"
#include "tools/common/SeatDriver.h"

namespace net_testing {

struct BotRun {
  // Every event in emission order, with the owner of the effect each EnemyHit
  // names as found right after its tick (0 when not found).
  std::vector<sim::SimEvent> Events;
  std::vector<int> SourceOwners;
  net::RunReport Report;
  bool Ended = false;
};

// The seats take the three classes in turn, as in the tool.
inline BotRun PlayBotRun(std::int32_t seed, int seats, int tickLimit) {
  std::vector<sim::ClassId> classes;
  for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  sim::Simulation simulation(nullptr, seed);
  simulation.StartRun(seed, classes);
  const sim::SimWorld& world = simulation.World();
  headless::SeatDriver driver(seats);
  net::RunReportRecorder recorder(&world, "", "bot-run", nullptr,
                                  [&world](int id) { return headless::FindEffect(world, id); });

  BotRun run;
  for (int tick = 0; tick < tickLimit && !world.Run->Over; ++tick) {
    const std::vector<sim::SimEvent> events = simulation.Step(driver.Commands(world));
    recorder.Read(events);
    for (const sim::SimEvent& e : events) {
      run.Events.push_back(e);
      const sim::EffectState* source = e.Type == sim::SimEventType::EnemyHit && e.Other != 0
                                           ? headless::FindEffect(world, e.Other)
                                           : nullptr;
      run.SourceOwners.push_back(source != nullptr ? source->OwnerId : 0);
    }
  }
  run.Ended = world.Run->Over;
  run.Report = recorder.Report();
  return run;
}

}  // namespace net_testing
