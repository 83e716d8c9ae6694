#pragma once
// A staged fight in the practice room, played through Simulation::Step only:
// the kit, relics and enemies come from the room's own practice actions, sent
// in commands the way a player's client sends them, and what happened is read
// from the world and the events.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEvent.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/progression/KitSpec.h"

namespace sim_testing {

class CatalogueFight {
 public:
  explicit CatalogueFight(sim::ClassId cls, int seed = 7) : _simulation(nullptr, seed) {
    const std::array<sim::ClassId, 1> classes{cls};
    _simulation.StartPractice(classes);
    Idle(1);
  }

  sim::SimWorld& World() { return _simulation.World(); }
  sim::PlayerState& Me() { return *World().FindPlayer(1); }
  const std::vector<sim::SimEvent>& Events() const { return _events; }
  void Forget() { _events.clear(); }
  // Called after every step with that step's events, while the world is as
  // the step left it.
  std::function<void(CatalogueFight&, const std::vector<sim::SimEvent>&)> Watch;

  // One tick carrying the actions, pressing nothing.
  void Act(std::vector<sim::PlayerAction> actions) {
    Send(sim::Buttons::None, Me().AimPoint, sim::Vec2::Zero, std::move(actions));
  }
  void Kit(const sim::KitSpec& kit) { Act(kit.Actions()); }

  void Idle(int ticks) {
    for (int i = 0; i < ticks; ++i) Send(sim::Buttons::None, Me().AimPoint, sim::Vec2::Zero, {});
  }

  // Holds the buttons for the given ticks, aimed at a point.
  void Hold(sim::Buttons held, sim::Vec2 aim, int ticks, sim::Vec2 move = sim::Vec2::Zero) {
    for (int i = 0; i < ticks; ++i) Send(held, aim, move, {});
  }

  // Presses and releases every other tick, aimed at a point.
  void Tap(sim::Buttons held, sim::Vec2 aim, int ticks, sim::Vec2 move = sim::Vec2::Zero) {
    for (int i = 0; i < ticks; ++i) Send(i % 2 == 0 ? held : sim::Buttons::None, aim, move, {});
  }

  std::vector<sim::SimEvent> Of(sim::SimEventType type) const {
    std::vector<sim::SimEvent> found;
    for (const sim::SimEvent& e : _events)
      if (e.Type == type) found.push_back(e);
    return found;
  }

  // The living enemies, nearest to the player first.
  std::vector<sim::EnemyState*> Enemies() {
    std::vector<sim::EnemyState*> found;
    for (const auto& enemy : World().Enemies)
      if (enemy->Alive()) found.push_back(enemy.get());
    const sim::Vec2 me = Me().Position;
    std::stable_sort(found.begin(), found.end(), [me](const auto* a, const auto* b) {
      return (a->Position - me).LengthSquared() < (b->Position - me).LengthSquared();
    });
    return found;
  }

 private:
  void Send(sim::Buttons held, sim::Vec2 aim, sim::Vec2 move,
            std::vector<sim::PlayerAction> actions) {
    std::optional<std::vector<sim::PlayerAction>> list;
    if (!actions.empty()) list = std::move(actions);
    const std::array<sim::PlayerCommand, 1> commands{
        sim::PlayerCommand(1, move, aim, held, std::move(list), sim::RecastIntents{})};
    const std::vector<sim::SimEvent> tick = _simulation.Step(commands);
    _events.insert(_events.end(), tick.begin(), tick.end());
    if (Watch) Watch(*this, tick);
  }

  sim::Simulation _simulation;
  std::vector<sim::SimEvent> _events;
};

}  // namespace sim_testing
