#pragma once
// Which run screen is open: the state machine the runner feeds with the
// player's inputs (tree key, interact, cancel) and the run's moments (the run
// ended, the player left a service's range, a new room), and that the run
// screen switcher follows. Only the screens change here; nothing reaches the
// world.
#include <cstdint>
#include <string_view>

#include "game/hub/Interactables.h"
#include "sim/core/records/Card.h"

namespace game {

enum class RunScreen : std::int32_t {
  None = 0,
  Tree = 1,
  Shop = 2,
  Rest = 3,
  Summary = 4,
  Spawner = 5,
  Rack = 6,
  Enlightenment = 7,
  Cards = 8,
  Bench = 9,
};

enum class ScreenInput : std::int32_t {
  Tree = 0,
  Interact = 1,
  Cancel = 2,
  RunOver = 3,
  LeftRange = 4,
  RoomChanged = 5,
  SummaryClosed = 6,
  Bench = 7,
};

std::string_view NameOf(RunScreen screen) noexcept;

class ScreenFlow {
 public:
  RunScreen Current() const noexcept { return _current; }
  sim::PickKind Owed() const noexcept { return _owed; }

  // `prompt` is the service in reach (None when there is none).
  void Apply(ScreenInput input, Service prompt);
  // Records the pick owed now; a new card pick opens the cards, a new point
  // the tree, unless the summary is up.
  void Owe(sim::PickKind next);

 private:
  RunScreen _current = RunScreen::None;
  sim::PickKind _owed = sim::PickKind::None;
};

}  // namespace game
