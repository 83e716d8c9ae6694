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

namespace sim {
class RunPlayer;
class RunState;
}  // namespace sim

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
  RunScreen Apply(ScreenInput input, Service prompt);
  // Records the pick owed now (every frame of a run scene). A pick that has
  // just become owed opens its screen; a player who closed the cards keeps
  // them closed until another pick becomes owed. The summary holds.
  RunScreen Owe(sim::PickKind next);

  // What the local member owes now: nothing while spectating, without a
  // run or member, once the run is over, in practice, or before the room
  // clear's pay beat was shown.
  static sim::PickKind OwedPick(const sim::RunState* run, const sim::RunPlayer* member,
                                bool clearedAndShown, bool spectating);
  // Card, Ultimate and UltimateFacet are picked on the Cards screen.
  static bool OnCards(sim::PickKind pick) noexcept;

  // The runner's direct closes: a lost prompt, a new room or the floor
  // intro close the service screens; a run still ending closes all but the
  // summary; the hub closes the tree of a player without a class.
  void CloseServiceScreens() noexcept;
  void CloseAllButSummary() noexcept;
  void Close(RunScreen screen) noexcept;

 private:
  RunScreen Next(ScreenInput input, Service prompt) const noexcept;

  RunScreen _current = RunScreen::None;
  sim::PickKind _owed = sim::PickKind::None;
};

}  // namespace game
