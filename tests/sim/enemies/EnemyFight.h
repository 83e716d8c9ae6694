#pragma once
// A world whose enemies are stepped alone, the tick advanced as the tick
// driver does, with the queued hits and the events kept by tick.
#include <memory>
#include <utility>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/enemies/EnemySystem.h"

namespace sim_testing {

struct EnemyFight {
  std::unique_ptr<sim::Simulation> Sim;
  std::vector<sim::PendingHit> Hits;
  std::vector<std::pair<int, sim::SimEvent>> Events;

  explicit EnemyFight(std::unique_ptr<sim::Simulation> simulation) : Sim(std::move(simulation)) {}

  sim::SimWorld& World() { return Sim->World(); }
  sim::EnemyState& Enemy(int index = 0) {
    return *World().Enemies[static_cast<std::size_t>(index)];
  }

  void Tick() {
    sim::SimWorld& w = World();
    ++w.Tick;
    sim::EnemySystem::Step(w, Hits);
    for (const sim::SimEvent& e : w.Events) Events.emplace_back(w.Tick, e);
    w.Events.clear();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }

  // The first event of the type, or nullptr.
  const std::pair<int, sim::SimEvent>* First(sim::SimEventType type) const {
    for (const auto& entry : Events)
      if (entry.second.Type == type) return &entry;
    return nullptr;
  }
  int Count(sim::SimEventType type) const {
    int n = 0;
    for (const auto& entry : Events) n += entry.second.Type == type ? 1 : 0;
    return n;
  }
};

}  // namespace sim_testing
