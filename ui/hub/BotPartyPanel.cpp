/*
 * Builds and refreshes a foldable list of companion rows for seats 2 to 4, each with a class and a
 * theme. The constructor makes the whole element tree once and keeps raw pointers into it; Refresh
 * then asks the owner's callbacks for the current choices and writes them into those elements.
 * Clicks go through CycleClass and CycleTheme to the select callback. The panel stores no choice
 * itself, so what it shows after a click is again what the choice callback answers. Seat n sits at
 * index n - 2 in the arrays.
 */
#include "ui/hub/BotPartyPanel.h"

#include "game/input/MobileInputMode.h"
#include "game/profile/PlayerNames.h"
#include "presentation/kit/ElementPalette.h"
#include "sim/bots/draft/BotDraftPolicy.h"
#include "sim/core/ids/ClassId.h"
#include "ui/hud/HudWrite.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;

namespace {

// Class 0 and numbers without a case of their own fall to Fire, so a row has a border colour for
// whatever class number it is given.
sim::Element ToneOf(int cls) {
  switch (cls) {
    case 1:
      return sim::Element::Frost;
    case 2:
      return sim::Element::Storm;
    default:
      return sim::Element::Fire;
  }
}

}  // namespace

BotPartyPanel::BotPartyPanel(ChoiceOf choice, CanEdit canEdit, Select select, NameOf botName)
    : _choice(std::move(choice)),
      _canEdit(std::move(canEdit)),
      _select(std::move(select)),
      _botName(std::move(botName)) {
  SetName("bot-party");
  AddClass("bot-config");
  Touch = [] { return game::MobileInputMode::Enabled(); };
  auto& header = Make<Element>();
  header.AddClass("bot-config-header");
  auto title = MenuKit::Title("Companions");
  title->AddClass("bot-config-title");
  header.Add(std::move(title));
  auto toggle = MenuKit::ButtonFor("Close", [this] { SetExpanded(!_expanded); });
  toggle->AddClass("bot-config-close");
  // The raw pointer is taken before the move: afterwards the element tree owns the button and the
  // local pointer is empty.
  _toggle = toggle.get();
  header.Add(std::move(toggle));
  _body = &Make<platform::ui::ScrollView>();
  _body->SetStyleText("flex-shrink: 1; min-height: 0;");
  // The body starts hidden to match _expanded, which starts false. SetExpanded keeps the two in
  // step.
  _shownMemo.Set(_body, false);
  auto note = MenuKit::Text("m-muted", BuiltNote);
  note->AddClass("bot-config-note");
  _note = note.get();
  _body->Content().Add(std::move(note));
  for (int seat = 2; seat <= 4; ++seat) {
    Seat& s = _seats[static_cast<std::size_t>(seat - 2)];
    auto& row = _body->Content().Make<Element>("bot-seat-" + std::to_string(seat));
    row.AddClass("bot-config-seat");
    s.Row = &row;
    auto name = MenuKit::Text("m-label", "");
    name->AddClass("bot-config-name");
    s.Name = name.get();
    row.Add(std::move(name));
    // Each choice gets both a button and a readout. ShowChoice later shows one of them, so a
    // change in who may edit needs no rebuild.
    for (std::string_view caption : {std::string_view("Class"), std::string_view("Theme")}) {
      const bool isClass = caption == "Class";
      auto& pick = row.Make<Element>();
      pick.AddClass("bot-config-choice");
      auto label = MenuKit::Text("m-muted", caption);
      label->AddClass("bot-config-caption");
      pick.Add(std::move(label));
      auto button = MenuKit::ButtonFor("", [this, seat, isClass] {
        if (isClass)
          CycleClass(seat);
        else
          CycleTheme(seat);
      });
      button->AddClass("bot-config-value");
      button->SetTooltip(isClass ? "Next class" : "Next theme");
      auto& next = button->Make<Label>("\u203a");
      next.AddClass("bot-config-next");
      // The arrow lies on the button and must not take the pointer itself, so that a click on it
      // counts for the button.
      next.SetPicking(PickingMode::Ignore);
      (isClass ? s.ClassButton : s.ThemeButton) = button.get();
      pick.Add(std::move(button));
      auto readout = MenuKit::Text("bot-config-readout", "");
      (isClass ? s.ClassReadout : s.ThemeReadout) = readout.get();
      pick.Add(std::move(readout));
    }
    auto blurb = MenuKit::Text("m-muted", "");
    blurb->SetName("bot-build-blurb");
    blurb->AddClass("bot-config-blurb");
    s.Blurb = blurb.get();
    row.Add(std::move(blurb));
  }
  // This runs the callbacks during construction, so whatever they capture must be ready before the
  // panel is made.
  Refresh();
}

std::string_view BotPartyPanel::Blurb(sim::BotTheme theme) noexcept {
  switch (theme) {
    case sim::BotTheme::SingleTarget:
      return "Drafts for bosses and elites: focused damage on one enemy.";
    case sim::BotTheme::AreaClear:
      return "Drafts for packs: wide bursts, zones and lingering burns.";
    case sim::BotTheme::CrowdControl:
      return "Drafts to hold enemies in place: freezes, stuns and slows.";
    case sim::BotTheme::Support:
      return "Drafts to protect the party: taunts, walls and shields.";
    default:
      return "Takes a theme the party lacks, then follows the cards it holds.";
  }
}

namespace {

// RequestedClass is the wish and Loadout.Class the class in effect: a wish of -1 gives "Random / "
// and the class name, a wish of 1 the name alone. Assigning first empties the string but lets it
// keep its room.
void WriteClassText(const sim::BotChoice& choice, std::string& text) {
  text.assign(choice.RequestedClass == -1 ? "Random / " : "");
  text += sim::NameOf(choice.Loadout.Class);
}

}  // namespace

std::string BotPartyPanel::ClassText(const sim::BotChoice& choice) {
  std::string text;
  WriteClassText(choice, text);
  return text;
}

// One of the two controls is visible at a time: the button for someone who may edit, the readout
// for someone who may not. Both get the text, so a switch between them shows the current value at
// once.
void BotPartyPanel::ShowChoice(KitButton& button, Label& readout, std::string_view value,
                               bool edit) {
  button.SetText(value);
  if (readout.Text() != value) readout.SetText(value);
  if (button.EnabledSelf() != edit) button.SetEnabled(edit);
  _shownMemo.Set(&button, edit);
  _shownMemo.Set(&readout, !edit);
}

void BotPartyPanel::Refresh() {
  // A missing callback counts as no permission, which leaves the panel read-only.
  const bool edit = _canEdit && _canEdit();
  bool any = false;
  for (int seat = 2; seat <= 4; ++seat) {
    Seat& s = _seats[static_cast<std::size_t>(seat - 2)];
    const sim::BotChoice choice = _choice ? _choice(seat) : sim::BotChoice{};
    _shownMemo.Set(s.Row, choice.Present());
    // A row without a companion is hidden and keeps its old texts; they are brought up to date
    // when the seat is present again.
    if (!choice.Present()) continue;
    any = true;
    const std::string name =
        _botName ? _botName(seat) : std::string(game::PlayerNames::BotName(1, seat, {}));
    if (s.Name->Text() != name) s.Name->SetText(name);
    WriteClassText(choice, _classText);
    ShowChoice(*s.ClassButton, *s.ClassReadout, _classText, edit);
    ShowChoice(*s.ThemeButton, *s.ThemeReadout, sim::BotDraftPolicy::Title(choice.Loadout.Theme),
               edit);
    const std::string_view blurb = Blurb(choice.Loadout.Theme);
    if (s.Blurb->Text() != blurb) s.Blurb->SetText(blurb);
    const int tone = static_cast<int>(choice.Loadout.Class);
    // The entries start at -1, so the first refresh with a companion writes the colour. After that
    // the style is written when the class changes, not each frame.
    if (_tone[static_cast<std::size_t>(seat - 2)] != tone) {
      _tone[static_cast<std::size_t>(seat - 2)] = tone;
      s.Row->SetStyle("border-color",
                      HudWrite::Css(presentation::ElementPalette::Ink(ToneOf(tone))));
    }
  }
  _toggle->SetText(_expanded ? "Close" : "Open");
  // Written into kept room: the hub refreshes the panel every frame.
  if (edit) {
    _noteText = "Companions fill empty seats. ";
    _noteText += Touch && Touch() ? "Tap" : "Click";
    _noteText += " to cycle choices.";
  } else {
    _noteText = ReadOnlyNote;
  }
  if (_note->Text() != _noteText) _note->SetText(_noteText);
  // With no companion in seats 2 to 4 the whole panel hides, header included.
  _shownMemo.Set(this, any);
}

void BotPartyPanel::CycleClass(int seat) {
  const sim::BotChoice choice = _choice ? _choice(seat) : sim::BotChoice{};
  if (_canEdit && _canEdit() && choice.Present() && _select) {
    // random, Pyromancer, Cryomancer, Stormcaller, random
    const int next = choice.RequestedClass >= 2 ? -1 : choice.RequestedClass + 1;
    _select(seat, next, choice.RequestedTheme);
  }
  Refresh();
}

// Steps the theme through 0 to 4: 1 becomes 2, while 4 and negative values go to 0. The requested
// class is passed on unchanged, so a random class stays random.
void BotPartyPanel::CycleTheme(int seat) {
  const sim::BotChoice choice = _choice ? _choice(seat) : sim::BotChoice{};
  if (!(_canEdit && _canEdit() && choice.Present() && _select)) return;
  const int theme = static_cast<int>(choice.RequestedTheme);
  _select(seat, choice.RequestedClass,
          static_cast<sim::BotTheme>(theme >= 4 || theme < 0 ? 0 : theme + 1));
  Refresh();
}

void BotPartyPanel::SetExpanded(bool expanded) {
  _expanded = expanded;
  _shownMemo.Set(_body, expanded);
  Refresh();
}

}  // namespace ui
