// The expedition ledger station's panel: the display name the party sees,
// the title under it, and the button to the run archive and leaderboards.
#include "game/input/KeyNames.h"
#include "game/overlays/Overlays.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Achievements.h"
#include "game/profile/PlayerLook.h"
#include "game/profile/PlayerNames.h"
#include "game/profile/Preferences.h"
#include "platform/ui/Panel.h"
#include "ui/hub/HubLedger.h"
#include "ui/hub/HubPanels.h"
#include "ui/hub/HubView.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/SmallLabels.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Event;
using platform::ui::EventPhase;
using platform::ui::EventType;
using platform::ui::PickingMode;

namespace {

// Caps the length the field accepts. Whether the text makes a valid name is a separate question,
// answered in CheckName.
constexpr int NameMaxLength = 24;

// Makes an unattached layout element that the caller must add to a parent. Picking is off so the
// element doesn't take pointer events meant for what lies around it.
std::unique_ptr<Element> Plain(std::string_view className) {
  auto e = std::make_unique<Element>();
  e->AddClass(className);
  e->SetPicking(PickingMode::Ignore);
  return e;
}

}  // namespace

// Builds the panel once, hidden; ShowNamePanel fills and reveals it. Ownership of each element
// moves into the element tree, so the member pointers are taken before the move and stay good only
// while the tree holds those elements.
void HubView::BuildNamePanel() {
  auto panel = Kit::Panel("hub-name-panel");
  _namePanel = panel.get();
  _shown.Set(_namePanel, false);
  _nameBody = &panel->Make<platform::ui::ScrollView>();
  _nameBody->AddClass("hub-ledger-body");
  Element& body = _nameBody->Content();
  auto heading = Kit::Text("k-title", "Expedition ledger");
  heading->AddClass("t-display");
  body.Add(std::move(heading));
  auto ledger = Kit::Button(
      "Run archive & leaderboards", [this] { OpenLedger(); }, true);
  _ledgerButton = ledger.get();
  body.Add(std::move(ledger));
  body.Add(Kit::Text("k-muted", "Your party sees this name."));
  auto& field = body.Make<platform::ui::TextField>();
  field.SetMaxLength(NameMaxLength);
  field.AddClass("k-field");
  field.Keyboard = platform::ui::KeyboardKind::Default;
  field.Autocorrection = false;
  field.Multiline = false;
  field.HideKeyboardInput = false;
  field.ValueChanged = [this](const std::string&) { CheckName(); };
  // Listens on the way down, so Enter is seen before the event reaches elements inside the field.
  // SaveName checks the name itself, so Enter on a bad name saves nothing.
  field.On(
      EventType::KeyDown,
      [this](Event& e) {
        if (e.KeyCode == platform::Key::Enter) SaveName();
      },
      EventPhase::TrickleDown);
  _nameField = &field;
  // Only built here; ShowNamePanel arms it with the interact key at each opening.
  _nameGuard = std::make_unique<OpeningKeyGuard>(field);
  auto reason = Kit::Text("k-warning", "");
  reason->AddClass("hub-name-reason");
  _nameReason = reason.get();
  body.Add(std::move(reason));
  auto& row = body.Add(Plain("hub-name-row"));
  row.Add(Kit::Button("Random", [this] { RollName(); }));
  row.Add(Kit::Button("Cancel", [this] { CloseNamePanel(); }));
  auto save = Kit::Button(
      "Save", [this] { SaveName(); }, true);
  _save = save.get();
  row.Add(std::move(save));
  // Needs _namePanel already set, because the title list is added to the panel itself and not to
  // this scrolling body.
  BuildTitleSection(body);
  _container->Add(std::move(panel));
}

// Builds two parts: a button in the body showing the current title, and the list it opens. The
// list is a sibling of _nameBody, so ShowTitleList can hide the body without hiding the list with
// it.
void HubView::BuildTitleSection(Element& body) {
  // The entries hold plain pointers to buttons, so those from an earlier build must not stay
  // behind.
  _titleChoices.clear();
  auto& section = body.Add(Plain("hub-titles"));
  section.SetName("hub-titles");
  section.Add(Kit::Text("hub-titles-heading", "Title, shown under your name"));
  auto field = Kit::Button("", [this] { ShowTitleList(true); });
  field->SetName("hub-title-field");
  field->AddClass("hub-title-field");
  field->Add(Kit::Text("hub-title-caret", "\u203a"));
  _titleField = field.get();
  section.Add(std::move(field));

  auto list = std::make_unique<Element>("hub-title-list");
  list->AddClass("hub-title-list");
  _titleList = list.get();
  _shown.Set(_titleList, false);
  auto& header = list->Add(Plain("hub-title-list-header"));
  auto title = Kit::Text("k-title", "Choose a title");
  title->AddClass("t-display");
  header.Add(std::move(title));
  header.Add(Kit::Button("Back", [this] { ShowTitleList(false); }));
  auto& choices = list->Make<platform::ui::ScrollView>();
  choices.AddClass("hub-title-choices");
  // Builds one choice and records it under its id for TitleChoice and RefreshTitles. The click
  // handler keeps its own copy of the id, since the view passed in may not outlive this call. Only
  // an id with a catalogue entry gets the lock and requirement block.
  auto choice = [this](Element& parent, std::string_view id, std::string_view name) {
    auto button = Kit::Button(name, [this, key = std::string(id)] { ChooseTitle(key); });
    button->AddClass("hub-title-choice");
    TitleText::Style(button->TextLabel(), id);
    auto equipped = Kit::Text("hub-title-equipped", id.empty() ? "Selected" : "Equipped");
    _shown.Set(equipped.get(), false);
    button->Add(std::move(equipped));
    if (const game::AchievementDef* def = game::AchievementCatalog::Get(id)) {
      auto& locked = button->Add(Plain("hub-title-locked"));
      locked.Add(Plain("hub-title-lock"));
      locked.Add(Kit::Text("hub-title-requirement", game::AchievementCatalog::Requirement(*def)));
    }
    _titleChoices.emplace_back(std::string(id), button.get());
    parent.Add(std::move(button));
  };
  // The empty id stands for wearing no title. It sits above the grid and comes first in
  // _titleChoices.
  choice(choices.Content(), "", "None");
  auto& grid = choices.Content().Add(Plain("hub-title-grid"));
  for (const game::AchievementDef& def : game::AchievementCatalog::All())
    choice(grid, def.Id, TitleText::Display(def.Id));
  _namePanel->Add(std::move(list));
}

// Finds the button by exact id; the empty id gives the "None" button, and an unknown id gives
// null.
KitButton* HubView::TitleChoice(std::string_view id) const {
  for (const auto& [key, button] : _titleChoices)
    if (key == id) return button;
  return nullptr;
}

// Compares the overlay flag with what is on screen and acts only when they differ. Calling it
// repeatedly is therefore cheap and doesn't overwrite a name being typed.
void HubView::ShowNamePanel(const HubFrame&) {
  const game::Overlays* flags = Flags();
  const bool wanted = flags != nullptr && flags->NamePanel;
  // While the archive is open the flag stays up but the panel stays hidden. If the flag drops, the
  // archive closes too. If the archive closes first, _nameShown is still false from OpenLedger, so
  // the next call sees wanted true against shown false and opens the panel afresh.
  if (_archiveOpen) {
    if (wanted) return;
    _archiveOpen = false;
    if (_setup.Ledger != nullptr) _setup.Ledger->Hide();
  }
  if (wanted == _nameShown) return;
  _nameShown = wanted;
  if (!wanted) {
    _shown.Set(_namePanel, false);
    HubPanels::BlurWithin(_namePanel);
    return;
  }
  _shown.Set(_namePanel, true);
  // Each opening starts from the stored name, which drops edits left by a cancelled visit.
  // CheckName then brings the reason text and the Save button in line with it.
  _nameField->SetValue(game::Preferences::PlayerName());
  CheckName();
  RefreshTitles();
  ShowTitleList(false);
  game::PlayerAchievements::MarkAllSeen();
  // Armed before the field takes focus, so the guard is in place by the time keys go to the field.
  _nameGuard->Arm(game::KeyNames::Interact());
  if (platform::ui::Panel* panel = _nameField->OwnerPanel()) panel->Focus(_nameField);
  Motion::Enter(_namePanel);
}

// Judges the current text and leaves the result in three places: _nameValid, the reason line and
// the Save button. Problem is also handed _nameClean, which is the form SaveName stores instead of
// the raw text. With no problem the reason is empty and Save is enabled.
void HubView::CheckName() {
  const auto problem = game::PlayerNames::Problem(_nameField->Value(), _nameClean);
  _nameValid = !problem.has_value();
  const std::string_view text = problem.value_or(std::string_view{});
  if (_nameReason->Text() != text) _nameReason->SetText(text);
  _save->SetEnabled(_nameValid);
}

// Changes only the field; the rolled name is stored when SaveName runs. Focus returns to the field
// so that Enter works there again.
void HubView::RollName() {
  _nameField->SetValue(game::PlayerNames::Roll());
  if (platform::ui::Panel* panel = _nameField->OwnerPanel()) panel->Focus(_nameField);
}

// Checks again because Enter reaches this without going through the Save button, whose disabled
// state would otherwise stop a bad name. The preference is written first, since the party is then
// given the name read back from it.
void HubView::SaveName() {
  CheckName();
  if (!_nameValid) return;
  game::Preferences::SetPlayerName(_nameClean);
  if (game::Party* party = game::RunLaunch::CurrentParty())
    party->SetLocalName(game::Preferences::PlayerName());
  CloseNamePanel();
}

// Only lowers the flag; the next ShowNamePanel call does the hiding. Cancel and a successful save
// both end here.
void HubView::CloseNamePanel() {
  if (game::Overlays* flags = Flags()) flags->NamePanel = false;
}

// Opens the panel at once with a given text. The text must be set after ShowNamePanel, which loads
// the stored name when it opens the panel.
void HubView::StageNamePanel(std::string_view text) {
  if (game::Overlays* flags = Flags()) flags->NamePanel = true;
  ShowNamePanel(HubFrame{});
  _nameField->SetValue(text);
  CheckName();
}

// Swaps the panel for the archive but leaves the overlay flag up, which lets ShowNamePanel bring
// the panel back afterwards.
void HubView::OpenLedger() {
  _archiveOpen = true;
  HubPanels::BlurWithin(_namePanel);
  _shown.Set(_namePanel, false);
  _nameShown = false;
  if (_setup.Ledger != nullptr) {
    // The ledger keeps this callback, so it holds the _alive handle instead of the view itself.
    // Once the handle holds null, the callback does nothing.
    _setup.Ledger->Closed = [alive = _alive] {
      if (HubView* view = *alive) {
        view->_archiveOpen = false;
        if (view->_setup.Ledger != nullptr) view->_setup.Ledger->Hide();
      }
    };
    _setup.Ledger->Open();
  }
}

// Switches between the panel body and the title list. Focus is dropped only on opening, as the
// focused element may be in the body about to be hidden.
void HubView::ShowTitleList(bool open) {
  if (_titleList == nullptr) return;
  if (open) HubPanels::BlurWithin(_namePanel);
  _nameBody->SetVisible(!open);
  // The picker covers the panel: the panel takes its full height while it shows.
  _namePanel->EnableClass("hub-name-panel--titles", open);
  _shown.Set(_titleList, open);
}

// If SetTitle refuses the id, nothing changes and the list stays open.
void HubView::ChooseTitle(std::string_view id) {
  if (!game::PlayerAchievements::SetTitle(id)) return;
  // The title travels with the look.
  if (game::Party* party = game::RunLaunch::CurrentParty()) {
    // Built after SetTitle, so that the look sent to the party carries the new title.
    const game::PlayerLook look = game::PlayerLook::Local();
    party->SetLocalLook(&look);
  }
  RefreshTitles();
  ShowTitleList(false);
}

// Redraws the field and every choice from the stored achievements. With no title set, the field
// reads "None" and the choice with the empty id is the one marked as worn.
void HubView::RefreshTitles() {
  const std::string title = game::PlayerAchievements::Title();
  const std::string shown = title.empty() ? std::string("None") : TitleText::Display(title);
  if (_titleField->Text() != shown) _titleField->SetText(shown);
  TitleText::Style(_titleField->TextLabel(), title);
  for (const auto& [id, button] : _titleChoices) {
    // "None" needs no achievement, so it can be picked at any time.
    const bool earned = id.empty() || game::PlayerAchievements::Has(id);
    button->SetEnabled(earned);
    const bool worn = id == title;
    button->EnableClass("hub-title-choice--worn", worn);
    // The markers inside a button were not kept as pointers, so they are found by class name.
    // Renaming one of these classes in BuildTitleSection means renaming it here too.
    for (const auto& child : button->Children()) {
      if (child->HasClass("hub-title-equipped")) _shown.Set(child.get(), worn);
      if (child->HasClass("hub-title-locked")) _shown.Set(child.get(), !earned);
      if (child->HasClass("hub-title-locked") && _setup.Icons != nullptr &&
          !_setup.Icons->Lock().empty())
        for (const auto& lock : child->Children())
          if (lock->HasClass("hub-title-lock"))
            lock->SetStyle("background-image", ImageUrl(_setup.Icons->Lock()));
    }
  }
}

}  // namespace ui
