#include "game/session/ScreenFlow.h"

namespace game {

namespace {

bool IsCardPick(sim::PickKind pick) noexcept {
  return pick == sim::PickKind::Card || pick == sim::PickKind::Ultimate ||
         pick == sim::PickKind::UltimateFacet;
}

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
  return "";
}

void ScreenFlow::Apply(ScreenInput input, Service prompt) {
  if (input == ScreenInput::RunOver) {
    _current = RunScreen::Summary;
    return;
  }
  if (_current == RunScreen::Summary) {
    if (input == ScreenInput::SummaryClosed) _current = RunScreen::None;
    return;
  }
  if (_current == RunScreen::Cards) {
    if (input == ScreenInput::Tree || input == ScreenInput::Cancel) _current = RunScreen::None;
    return;
  }
  switch (input) {
    case ScreenInput::Tree:
      if (_current == RunScreen::Tree)
        _current = RunScreen::None;
      else
        _current = IsCardPick(_owed) ? RunScreen::Cards : RunScreen::Tree;
      return;
    case ScreenInput::Interact:
      if (IsServiceScreen(_current)) {
        _current = RunScreen::None;
      } else if (prompt == Service::Shop) {
        _current = RunScreen::Shop;
      } else if (prompt == Service::Rack) {
        _current = RunScreen::Rack;
      } else if (prompt == Service::Spawner) {
        _current = RunScreen::Spawner;
      }
      return;
    case ScreenInput::LeftRange:
    case ScreenInput::RoomChanged:
      if (IsServiceScreen(_current)) _current = RunScreen::None;
      return;
    case ScreenInput::Cancel:
      _current = RunScreen::None;
      return;
    case ScreenInput::Bench:
      _current = _current == RunScreen::Tree || _current == RunScreen::Bench ? RunScreen::None
                                                                             : RunScreen::Bench;
      return;
    default:
      return;
  }
}

void ScreenFlow::Owe(sim::PickKind next) {
  const sim::PickKind before = _owed;
  _owed = next;
  if (_current == RunScreen::Summary) return;
  if (_current == RunScreen::Cards) {
    if (IsCardPick(next)) return;
    _current = next == sim::PickKind::Point ? RunScreen::Tree : RunScreen::None;
    return;
  }
  if (IsCardPick(next) && !IsCardPick(before)) {
    _current = RunScreen::Cards;
  } else if (next == sim::PickKind::Point &&
             (before == sim::PickKind::None || _current == RunScreen::Tree)) {
    _current = RunScreen::Tree;
  }
}

}  // namespace game
