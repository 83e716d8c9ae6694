/*
 * Builds the practice spawner's controls once and afterwards changes only their classes, texts and
 * place in the tree. The picks are kept as indexes into the SpawnerModel tables; Mark highlights
 * them and Pack turns them into an action. Floor steps, spawning and clearing leave through Act,
 * while Show brings back the world's floor and living count. ConfigureTouch moves the same content
 * between the panel body and a scroll view when the input mode changes.
 */
#include "ui/screens/SpawnerScreen.h"

#include <algorithm>

#include "game/input/MobileInputMode.h"
#include "platform/ui/Controls.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PracticeState.h"
#include "ui/screens/Displayed.h"

namespace ui {

namespace {

Element& Section(Element& content, std::string_view title) {
  auto& label = content.Make<Label>(title);
  label.AddClass("panel-section");
  auto& row = content.Make<Element>();
  row.AddClass("spawner-row");
  return row;
}

KitButton& Option(Element& row, std::string_view text, std::function<void()> press) {
  // Add takes over the new button and returns it as a general element, so the cast restores the
  // type the callers store.
  auto& button = static_cast<KitButton&>(row.Add(Kit::Button(text, std::move(press))));
  button.AddClass("spawner-option");
  return button;
}

}  // namespace

SpawnerScreen::SpawnerScreen() : ScreenPanel("Spawner") {
  AddClass("spawner-screen");
  Corner().SetText("practice");
  _content = &Body().Make<Element>();
  _content->AddClass("spawner-content");
  _scroll = &Body().Make<platform::ui::ScrollView>();
  _scroll->AddClass("practice-scroll");
  auto close = Kit::Button("Close", [this] {
    if (CloseRequested) CloseRequested();
  });
  close->SetName("mobile-spawner-close");
  close->AddClass("practice-close");
  // The button joins the corner label's parent, so it stands next to the "practice" text and not
  // in the body.
  _close = static_cast<KitButton*>(&Corner().Parent()->Add(std::move(close)));
  SetTouchHint(std::string());

  auto& kinds = Section(*_content, "Enemy");
  // The lambdas capture the index by value, and it doubles as the position in _kinds and in the
  // model's table. The two arrays take their size from that table, so they cannot drift apart.
  for (std::size_t i = 0; i < SpawnerModel::Kinds.size(); ++i)
    _kinds[i] = &Option(kinds, SpawnerModel::Name(SpawnerModel::Kinds[i]),
                        [this, i] { SelectKind(static_cast<int>(i)); });
  auto& modifiers = Section(*_content, "Modifiers");
  for (std::size_t i = 0; i < SpawnerModel::Modifiers.size(); ++i)
    _modifiers[i] = &Option(modifiers, SpawnerModel::ModifierName(SpawnerModel::Modifiers[i]),
                            [this, i] { SelectModifier(static_cast<int>(i)); });
  auto& counts = Section(*_content, "Count");
  for (std::size_t i = 0; i < SpawnerModel::Counts.size(); ++i)
    _counts[i] = &Option(counts, std::to_string(SpawnerModel::Counts[i]),
                         [this, i] { SelectCount(static_cast<int>(i)); });
  auto& stepper = Section(*_content, "Monster and Ultimate Facet Floor");
  stepper.AddClass("spawner-stepper");
  Option(stepper, "\u2013", [this] { StepFloor(-1); }).SetName("spawner-floor-down");
  _floorLabel = &stepper.Make<Label>(SpawnerModel::FloorText(1));
  _floorLabel->AddClass("spawner-floor");
  Option(stepper, "+", [this] { StepFloor(1); }).SetName("spawner-floor-up");

  _status = &Body().Make<Label>();
  _status->AddClass("spawner-alive");
  auto& buttons = Body().Make<Element>();
  buttons.AddClass("panel-buttons");
  buttons.Add(Kit::Button(
      "Spawn", [this] { Spawn(); }, true));
  buttons.Add(Kit::Button("Clear", [this] { ClearRoom(); }));
  // Mark also writes the status line, so it must wait until the option buttons and _status exist.
  // ConfigureTouch comes last because it moves the finished content.
  Mark();
  ConfigureTouch();
}

sim::PlayerAction SpawnerScreen::Pack() const {
  return sim::PlayerAction::SpawnEnemies(
      SpawnerModel::Kinds[static_cast<std::size_t>(_kind)],
      SpawnerModel::Modifiers[static_cast<std::size_t>(_modifier)],
      SpawnerModel::Counts[static_cast<std::size_t>(_count)]);
}

// An index outside the table is ignored and the earlier pick stays. Pack and RefreshStatus index
// the tables unchecked and depend on this.
void SpawnerScreen::SelectKind(int index) {
  if (index < 0 || index >= static_cast<int>(_kinds.size())) return;
  _kind = index;
  Mark();
}

void SpawnerScreen::SelectModifier(int index) {
  if (index < 0 || index >= static_cast<int>(_modifiers.size())) return;
  _modifier = index;
  Mark();
}

void SpawnerScreen::SelectCount(int index) {
  if (index < 0 || index >= static_cast<int>(_counts.size())) return;
  _count = index;
  Mark();
}

void SpawnerScreen::Mark() {
  for (std::size_t i = 0; i < _kinds.size(); ++i)
    _kinds[i]->EnableClass("k-button--main", static_cast<int>(i) == _kind);
  for (std::size_t i = 0; i < _modifiers.size(); ++i)
    _modifiers[i]->EnableClass("k-button--main", static_cast<int>(i) == _modifier);
  for (std::size_t i = 0; i < _counts.size(); ++i)
    _counts[i]->EnableClass("k-button--main", static_cast<int>(i) == _count);
  RefreshStatus();
}

void SpawnerScreen::RefreshStatus() {
  const auto modifier = SpawnerModel::Modifiers[static_cast<std::size_t>(_modifier)];
  std::string pack = SpawnerModel::Name(SpawnerModel::Kinds[static_cast<std::size_t>(_kind)]);
  // The None modifier is left out of the text, so a plain pack reads "3 × Runner" and not "3 ×
  // None Runner".
  if (modifier != sim::EnemyModifier::None)
    pack = SpawnerModel::ModifierName(modifier) + " " + pack;
  // _aliveShown starts at the lowest int until the first Show; the maximum with 0 makes that read
  // "0 alive".
  _status->SetText(std::to_string(SpawnerModel::Counts[static_cast<std::size_t>(_count)]) +
                   " \u00D7 " + pack + " \u00B7 " + SpawnerModel::FloorText(_floor) + " \u00B7 " +
                   SpawnerModel::AliveText(std::max(0, _aliveShown)));
}

// The new floor shows at once, before the world has taken it. At either end of the range the clamp
// gives back the current floor, so no action is raised: a step of -1 from floor 1 does nothing.
void SpawnerScreen::StepFloor(int delta) {
  const int next = SpawnerModel::ClampFloor(_floor + delta);
  if (next == _floor) return;
  _floor = next;
  _floorLabel->SetText(SpawnerModel::FloorText(next));
  RefreshStatus();
  if (Act) Act(sim::PlayerAction::SetPracticeFloor(next));
}

void SpawnerScreen::Spawn() {
  if (Act) Act(Pack());
}

void SpawnerScreen::ClearRoom() {
  if (Act) Act(sim::PlayerAction::ClearEnemies());
}

// The world's floor replaces the local one only when it differs from the last floor seen there. A
// step the player has just made therefore stays on screen while the world still reports the old
// floor. Without a run or practice state the floor counts as 1.
void SpawnerScreen::Show(const sim::SimWorld& world) {
  ConfigureTouch();
  CanChoose(false);
  const sim::RunState* run = world.Run.get();
  const int worldFloor = run != nullptr && run->Practice != nullptr ? run->Practice->Floor : 1;
  int alive = 0;
  if (worldFloor == _worldFloorSeen) {
    alive = sim::PracticeRules::Alive(world);
    // With floor and count both unchanged the status text is already right, so the frame ends
    // here.
    if (alive == _aliveShown) return;
  } else {
    _worldFloorSeen = worldFloor;
    _floor = worldFloor;
    _floorLabel->SetText(SpawnerModel::FloorText(worldFloor));
    alive = sim::PracticeRules::Alive(world);
  }
  _aliveShown = alive;
  RefreshStatus();
}

void SpawnerScreen::ConfigureTouch() {
  const bool touch = game::MobileInputMode::Enabled();
  // _touch is empty before the first call and equals neither mode, so the constructor's call sets
  // up the layout in full.
  if (_touch == touch) return;
  _touch = touch;
  EnableClass("practice-touch", touch);
  Display(*_scroll, touch);
  Display(*_close, touch);
  // The content is moved, not rebuilt, so the stored button and label pointers stay valid and the
  // picks survive. On the way back it goes in at index 0, ahead of the scroll view, the status
  // line and the buttons.
  auto content = _content->RemoveFromParent();
  if (touch)
    _scroll->Content().Add(std::move(content));
  else
    Body().Insert(0, std::move(content));
  RefreshStatus();
  CanChoose(false);
}

}  // namespace ui
