/*
 * Changes key bindings one at a time and saves them once no clash is left. A click runs Listen,
 * which remembers the old path and gives the local input a callback. The answer arrives in Heard,
 * which either saves or opens the conflict box for Swap, PickAgain and Undo. Refresh derives every
 * key text and lock from _listening and _clash, so it follows each change of state. The element
 * tree owns the children, and the page keeps raw pointers to them. Leave has to run when the page
 * is left, to stop listening and take back an unresolved key.
 */
#include "ui/menu/ControlsPage.h"

#include <string>

#include "game/input/KeyNames.h"
#include "game/input/LocalPlayerInput.h"
#include "game/profile/Preferences.h"
#include "platform/core/Time.h"
#include "platform/input/Action.h"
#include "platform/input/ActionMap.h"
#include "ui/menu/SettingsPage.h"

namespace ui {

using game::RebindSlots::All;
using platform::ui::Element;
using platform::ui::Label;

ControlsPage::ControlsPage(InputGetter input, std::function<void()> back,
                           std::function<void(SettingsTab)> tab)
    : Element("controls"), _input(std::move(input)), _self(std::make_shared<ControlsPage*>(this)) {
  AddClass("k-panel");
  AddClass("m-panel");
  AddClass("m-controls");
  AddClass("motion");
  Kit::Framed(*this, ShapeKind::Chamfer);
  Add(MenuKit::Title("Controls"));
  // A pick of the tab already showing is ignored; other picks go to the caller, which does the
  // page change.
  _tabs = &Add(MenuKit::Tabs(SettingsTab::Controls, [tab = std::move(tab)](SettingsTab picked) {
    if (picked != SettingsTab::Controls && tab) tab(picked);
  }));
  auto& scroll = Make<platform::ui::ScrollView>("controls-scroll");
  scroll.AddClass("m-scroll");
  for (std::size_t i = 0; i < All.size(); ++i) {
    std::vector<std::unique_ptr<Element>> cells;
    cells.push_back(MenuKit::Text("m-label", All[i].Label));
    auto key = MenuKit::ButtonFor("", [this, i] { Listen(static_cast<int>(i)); });
    key->AddClass("m-key");
    key->TextLabel().AddClass("t-num");
    _keys[i] = key.get();
    cells.push_back(std::move(key));
    auto row = MenuKit::Row(std::move(cells));
    row->AddClass("m-row--setting");
    scroll.Content().Add(std::move(row));
  }
  auto& guide = scroll.Content().Make<Element>("control-guide");
  guide.AddClass("m-control-guide");
  guide.Add(MenuKit::Text("m-control-guide-title", "Combat shortcuts"));
  guide.Add(MenuKit::Text("m-muted", "Ping. Hold the Inspect key and left-click the ground."));
  guide.Add(MenuKit::Text("m-muted",
                          "Callouts. Hold the Inspect key and the left mouse button to open the "
                          "wheel. Point and release to choose."));
  guide.Add(MenuKit::Text("m-muted",
                          "HUD details. Hold the Inspect key while hovering over a skill or the "
                          "room chip."));
  _hint = &static_cast<Label&>(Add(MenuKit::Text("m-muted", "")));

  auto conflict = std::make_unique<Element>("conflict");
  conflict->AddClass("m-conflict");
  _conflictText = &static_cast<Label&>(conflict->Add(MenuKit::Text("m-warning", "")));
  std::vector<std::unique_ptr<Element>> choices;
  auto swap = MenuKit::ButtonFor(
      "Swap", [this] { Swap(); }, true);
  _swap = swap.get();
  choices.push_back(std::move(swap));
  choices.push_back(MenuKit::ButtonFor("Pick again", [this] { PickAgain(); }));
  choices.push_back(MenuKit::ButtonFor("Undo", [this] { Undo(); }));
  conflict->Add(MenuKit::Row(std::move(choices)));
  _conflict = &Add(std::move(conflict));
  SettingsPage::Shown(*_conflict, false);

  std::vector<std::unique_ptr<Element>> bottom;
  auto reset = MenuKit::ButtonFor("Reset to defaults", [this] { ResetAll(); });
  _reset = reset.get();
  bottom.push_back(std::move(reset));
  auto backButton = MenuKit::ButtonFor("Back", std::move(back), true);
  backButton->Cue = game::UiCue::Back;
  _back = backButton.get();
  bottom.push_back(std::move(backButton));
  Add(MenuKit::Row(std::move(bottom)));
  Refresh();
}

game::LocalPlayerInput* ControlsPage::Input() const {
  game::LocalPlayerInput* input = _input ? _input() : nullptr;
  // An input without an action map counts as no input, so callers that got a pointer may use Map()
  // unchecked.
  return input != nullptr && input->Map() != nullptr ? input : nullptr;
}

void ControlsPage::Refresh() {
  game::LocalPlayerInput* input = Input();
  const bool idle = _listening < 0;
  for (std::size_t i = 0; i < All.size(); ++i) {
    KitButton& key = *_keys[i];
    if (static_cast<int>(i) == _listening) {
      key.SetText(ListeningText);
    } else if (input == nullptr) {
      key.SetText(NoInputText);
    } else {
      const platform::Action& action = input->Map()->GetAction(All[i].Action);
      key.SetText(action.BindingDisplayString(All[i].Index));
    }
    key.SetEnabled(idle && !_clash.has_value());
    key.EnableClass("m-key--listening", static_cast<int>(i) == _listening);
    // Takes away the pulse that Tick left on a key that has stopped listening.
    if (static_cast<int>(i) != _listening) key.ClearStyle("opacity");
  }
  // These depend on listening alone. During a clash the keys are locked, but Reset can still drop
  // all overrides and Back can still leave the page.
  _reset->SetEnabled(idle);
  _back->SetEnabled(idle);
  _tabs->SetEnabled(idle);
}

void ControlsPage::Tick() { Tick(platform::Time::UnscaledTime()); }

void ControlsPage::Tick(float now) {
  if (_listening < 0) return;
  // A pulse of 0 gives an opacity of 0.55 and a pulse of 1 gives 1.0, so the key stays readable at
  // its dimmest.
  const float opacity = 0.55f + 0.45f * Motion::Pulse(now);
  _keys[static_cast<std::size_t>(_listening)]->SetStyle("opacity", std::to_string(opacity));
}

void ControlsPage::Listen(int slot) {
  game::LocalPlayerInput* input = Input();
  if (input == nullptr || _listening >= 0 || _clash.has_value()) return;
  if (slot < 0 || slot >= static_cast<int>(All.size())) return;
  const game::RebindSlot& row = All[static_cast<std::size_t>(slot)];
  _listening = slot;
  // Ties the coming answer to this request. Leave raises the number again, and Heard then drops
  // the outdated answer.
  const int id = ++_listenId;
  // Read before the rebind starts, because Swap and Undo both need the path that the new key
  // replaces.
  _oldPath = input->Map()->GetAction(row.Action).BindingAt(row.Index).EffectivePath();
  _hint->SetText("Press a key for " + std::string(row.Label) +
                 (row.Action == "Cancel" ? "." : ". Esc cancels."));
  std::weak_ptr<ControlsPage*> self = _self;
  input->BeginRebind(row.Action, row.Index, [self, id, slot](bool bound) {
    if (auto page = self.lock(); page && *page != nullptr) (*page)->Heard(id, slot, bound);
  });
  Refresh();
}

void ControlsPage::Heard(int id, int slot, bool bound) {
  if (id != _listenId) return;
  _listening = -1;
  _hint->SetText("");
  game::LocalPlayerInput* input = Input();
  if (input == nullptr || !bound) {
    Refresh();
    return;
  }
  const game::RebindSlot& row = All[static_cast<std::size_t>(slot)];
  // The new key is already on the action at this point; only the save waits for the check. That is
  // why Undo has to put the old path back.
  const std::optional<game::BindingRef> clash =
      game::RebindSlots::ConflictWith(*input->Map(), row.Action, row.Index);
  if (!clash) {
    Save();
  } else {
    _clash = clash;
    _clashSlot = slot;
    const platform::Action& action = input->Map()->GetAction(row.Action);
    _conflictText->SetText(action.BindingDisplayString(row.Index) + " is already used by " +
                           game::RebindSlots::LabelOf(*clash) +
                           ". Nothing is saved until this is resolved.");
    _swap->SetEnabled(true);
    SettingsPage::Shown(*_conflict, true);
  }
  Refresh();
}

void ControlsPage::Swap() {
  if (Input() == nullptr || !_clash) return;
  // With the row moving from Q to E, and E held by another listed action, that action gets Q from
  // _oldPath and the row keeps E. Resolve clears _clash, so it must come after the override.
  if (game::RebindSlots::IsListed(*_clash)) {
    _clash->Action->ApplyBindingOverride(_clash->Index, _oldPath);
    Resolve();
    Save();
    return;
  }
  // A binding outside the listed rows is not given another key. The clash stays open with Swap
  // switched off, until the player picks again, undoes, resets or leaves.
  _conflictText->SetText("That key is used by " + game::RebindSlots::LabelOf(*_clash) +
                         ". Pick another key.");
  _swap->SetEnabled(false);
}

void ControlsPage::RestoreOld() {
  game::LocalPlayerInput* input = Input();
  if (input == nullptr || _clashSlot < 0) return;
  const game::RebindSlot& row = All[static_cast<std::size_t>(_clashSlot)];
  input->Map()->GetAction(row.Action).ApplyBindingOverride(row.Index, _oldPath);
  game::KeyNames::Refresh(input->Map());
}

void ControlsPage::Undo() {
  if (Input() == nullptr || !_clash) return;
  // RestoreOld reads _clashSlot, which Resolve sets back to -1, so the order matters.
  RestoreOld();
  Resolve();
}

void ControlsPage::PickAgain() {
  if (Input() == nullptr || !_clash) return;
  // Copied first because Undo clears it. Undo in turn has to precede Listen, which refuses to
  // start while a clash is pending.
  const int slot = _clashSlot;
  Undo();
  Listen(slot);
}

void ControlsPage::Resolve() {
  _clash.reset();
  _clashSlot = -1;
  SettingsPage::Shown(*_conflict, false);
  Refresh();
}

void ControlsPage::Save() {
  game::LocalPlayerInput* input = Input();
  if (input == nullptr) return;
  // Refreshes the key names from the map before its overrides are stored as one string, so both
  // sides of a swap go into the profile in one change.
  game::KeyNames::Refresh(input->Map());
  const std::string overrides = input->SaveOverrides();
  game::Preferences::Change([&overrides](game::ProfileData& p) { p.bindings = overrides; });
}

void ControlsPage::ResetAll() {
  game::LocalPlayerInput* input = Input();
  if (input == nullptr || _listening >= 0) return;
  input->ApplyOverrides("");
  game::Preferences::Change([](game::ProfileData& p) { p.bindings.clear(); });
  // The clash is closed without RestoreOld, which would lay the old path over the defaults as a
  // new override.
  if (_clash) Resolve();
  Refresh();
}

void ControlsPage::Leave() {
  if (_listening >= 0) {
    // Cleared before CancelRebind, so an answer given during that call already carries an outdated
    // id and Heard ignores it.
    _listening = -1;
    ++_listenId;
    _hint->SetText("");
    if (game::LocalPlayerInput* input = Input()) input->CancelRebind();
  }
  if (_clash) Undo();
  Refresh();
}

}  // namespace ui
