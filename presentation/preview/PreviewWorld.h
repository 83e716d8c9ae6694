#pragma once
// A private simulation that plays one card's ability, facet or ultimate over
// and over from a stage. It owns its Simulation and GameLoop, writes every
// seat's command itself and starts the scenario over every LoopTicks. It
// shares nothing with the game's world: its own world, generator (seed 1),
// ids and run; the process-wide profiling observers are detached while it
// steps.
#include <memory>
#include <span>
#include <vector>

#include "game/session/GameLoop.h"
#include "presentation/preview/PreviewStage.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class RunPlayer;
class Simulation;
class SimWorld;
}  // namespace sim

namespace presentation {

class PreviewWorld {
 public:
  static const sim::SimScalar Tanky;
  static const sim::SimScalar Arrived;
  static constexpr int RecastPress = 3;
  static constexpr int MaxMembers = 3;

  // Throws what the simulation's staging throws for a kit or node list it
  // refuses.
  PreviewWorld(PreviewStage stage, sim::Vec2 origin, int playerId);
  ~PreviewWorld();
  PreviewWorld(const PreviewWorld&) = delete;
  PreviewWorld& operator=(const PreviewWorld&) = delete;

  // Resets when due, then steps the ticks the frame time yields.
  void Advance(float seconds);
  // A clean start at the next Advance: every live effect ends first.
  void Restart() noexcept { _restart = true; }

  game::GameLoop& Loop() const noexcept { return *_loop; }
  sim::SimWorld& World() const noexcept;
  const PreviewStage& Stage() const noexcept { return _stage; }
  const sim::RunPlayer* Member() const;
  sim::Vec2 Origin() const noexcept { return _origin; }
  int PlayerId() const noexcept { return _playerId; }
  std::span<const int> AllyIds() const noexcept { return _allyIds; }
  std::span<const int> DummyIds() const noexcept { return _dummies; }
  int LoopTick() const noexcept;

  // The class of ally i for a caster of cls.
  static sim::ClassId AllyClass(sim::ClassId caster, int i);

  // The loop's command source: every seat's command of the tick about to be
  // stepped, caster first. The list is reused.
  std::span<const sim::PlayerCommand> ReadCommands();

 private:
  void Reset();
  int Spawn(sim::Vec2 at, int index);
  sim::Vec2 Steer(int who, const std::vector<sim::Vec2>* route, int k, int first);
  void EndEffects(bool onlyCaster);

  const PreviewStage _stage;
  std::vector<sim::PlayerCommand> _commands;
  std::vector<int> _routeAt;
  sim::PlayerCommand _previous;
  int _loopStart = 0;
  int _castSlot = 0;
  int _thenSlot = -1;
  std::unique_ptr<sim::Simulation> _sim;
  std::unique_ptr<game::GameLoop> _loop;
  sim::Vec2 _origin;
  int _playerId = 0;
  std::vector<int> _allyIds;
  std::vector<int> _dummies;
  bool _restart = false;
};

}  // namespace presentation
