/*
 * Decides which single run screen is open from two sources: player inputs and run events through
 * Apply, and the pick owed through Owe. Both work on the current screen and the last owed pick,
 * and the close methods can only reset the screen to None. The summary outranks the rest: neither
 * Owe nor CloseAllButSummary takes it down.
 */
#include "game/session/ScreenFlow.h"

#include "sim/core/RunState.h"
#include "sim/runs/progression/Kits.h"

namespace game {

namespace {

bool IsServiceScreen(RunScreen screen) noexcept {
  return screen == RunScreen::Shop || screen == RunScreen::Spawner || screen == RunScreen::Rack;
}

}  // namespace

std::string_view NameOf(RunScreen screen) noexcept {
  switch (screen) {
    case RunScreen::None:
      return "None";
    case RunScreen::Tree:
      return "Tree";
    case RunScreen::Shop:
      return "Shop";
    case RunScreen::Rest:
      return "Rest";
    case RunScreen::Summary:
      return "Summary";
    case RunScreen::Spawner:
      return "Spawner";
    case RunScreen::Rack:
      return "Rack";
    case RunScreen::Enlightenment:
      return "Enlightenment";
    case RunScreen::Cards:
      return "Cards";
    case RunScreen::Bench:
      return "Bench";
  }
  // Reached only by a value outside the enum.
  return "";
}

RunScreen ScreenFlow::Apply(ScreenInput input, Service prompt) {
  _current = Next(input, prompt);
  return _current;
}

// Earlier tests win: the run's end opens the summary from anywhere, the summary yields only to
// SummaryClosed, and the cards yield only to the tree key or Cancel. Interact over open cards
// therefore changes nothing, even with a shop in reach.
RunScreen ScreenFlow::Next(ScreenInput input, Service prompt) const noexcept {
  if (input == ScreenInput::RunOver) return RunScreen::Summary;
  if (_current == RunScreen::Summary)
    return input == ScreenInput::SummaryClosed ? RunScreen::None : _current;
  if (_current == RunScreen::Cards)
    return input == ScreenInput::Tree || input == ScreenInput::Cancel ? RunScreen::None : _current;
  switch (input) {
    case ScreenInput::Tree:
      if (_current == RunScreen::Tree) return RunScreen::None;
      // While a card pick is owed, the tree key brings back the cards the player had closed.
      return OnCards(_owed) ? RunScreen::Cards : RunScreen::Tree;
    case ScreenInput::Interact:
      // A second press closes the open service screen, whatever the prompt says by then.
      if (IsServiceScreen(_current)) return RunScreen::None;
      switch (prompt) {
        case Service::Shop:
          return RunScreen::Shop;
        case Service::Rack:
          return RunScreen::Rack;
        case Service::Spawner:
          return RunScreen::Spawner;
        default:
          return _current;
      }
    case ScreenInput::LeftRange:
    case ScreenInput::RoomChanged:
      return IsServiceScreen(_current) ? RunScreen::None : _current;
    case ScreenInput::Cancel:
      return RunScreen::None;
    case ScreenInput::Bench:
      // Bench toggles itself, and pressed over the tree it closes the tree without opening the
      // bench.
      return _current == RunScreen::Tree || _current == RunScreen::Bench ? RunScreen::None
                                                                         : RunScreen::Bench;
    default:
      return _current;
  }
}

// Called again and again with the same pick, so it acts on changes. None to Card opens the cards;
// if the player then cancels, the next Card finds `before` already Card and they stay closed.
// Going to None and back to Card opens them again.
RunScreen ScreenFlow::Owe(sim::PickKind next) {
  const sim::PickKind before = _owed;
  _owed = next;
  const RunScreen target = OnCards(next)                  ? RunScreen::Cards
                           : next == sim::PickKind::Point ? RunScreen::Tree
                                                          : RunScreen::None;
  // The pick was already stored above, so the summary holds the screen but not the record of what
  // is owed.
  if (_current == RunScreen::Summary) return _current;
  // Open cards follow the owed pick directly: None closes them and Point moves on to the tree.
  if (_current == RunScreen::Cards) {
    _current = target;
  } else if (next != sim::PickKind::None &&
             (before == sim::PickKind::None ||
              (_current == RunScreen::Tree && before == sim::PickKind::Point))) {
    _current = target;
  }
  return _current;
}

sim::PickKind ScreenFlow::OwedPick(const sim::RunState* run, const sim::RunPlayer* member,
                                   bool clearedAndShown, bool spectating) {
  // The tree is tested here too because NextPick is handed a reference to it.
  if (spectating || run == nullptr || member == nullptr || run->Over || run->Practice != nullptr ||
      !clearedAndShown || run->Tree == nullptr)
    return sim::PickKind::None;
  return sim::Kits::NextPick(*member, *run->Tree);
}

bool ScreenFlow::OnCards(sim::PickKind pick) noexcept {
  return pick == sim::PickKind::Card || pick == sim::PickKind::Ultimate ||
         pick == sim::PickKind::UltimateFacet;
}

void ScreenFlow::CloseServiceScreens() noexcept {
  if (IsServiceScreen(_current)) _current = RunScreen::None;
}

void ScreenFlow::CloseAllButSummary() noexcept {
  if (_current != RunScreen::Summary) _current = RunScreen::None;
}

void ScreenFlow::Close(RunScreen screen) noexcept {
  if (_current == screen) _current = RunScreen::None;
}

}  // namespace game
