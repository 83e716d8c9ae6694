// The waystone party panel: host, join by code, leave or disband, standing
// in the world over the waystone prop and facing the camera.
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "game/hub/HubData.h"
#include "game/input/KeyNames.h"
#include "game/overlays/Overlays.h"
#include "game/session/PartyDoor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/WorldPanel.h"
#include "platform/ui/style/StyleSheet.h"
#include "sim/core/SimScalarFloat.h"
#include "ui/hub/CodeDisplay.h"
#include "ui/hub/CodeEntry.h"
#include "ui/hub/HubPanels.h"
#include "ui/hub/HubView.h"

namespace ui {

using game::WaystoneAction;
using platform::ui::Element;
using platform::ui::Event;
using platform::ui::EventPhase;
using platform::ui::EventType;

namespace {

// Buttons are created and added to the row in this order. SetPage walks the same list to show or
// hide them, so an action left out here gets no button and no page can offer it.
constexpr WaystoneAction ButtonOrder[] = {
    WaystoneAction::Cancel,     WaystoneAction::HostParty,    WaystoneAction::Join,
    WaystoneAction::CloseParty, WaystoneAction::JoinAnother,  WaystoneAction::CloseAndJoin,
    WaystoneAction::LeaveParty, WaystoneAction::ConfirmLeave, WaystoneAction::ConfirmClose};

bool Contains(std::span<const WaystoneAction> actions, WaystoneAction action) {
  for (WaystoneAction a : actions)
    if (a == action) return true;
  return false;
}

// Climbs from e through its parents, so an element counts as inside itself. A null e gives false.
bool Inside(const Element* e, const Element* within) {
  for (; e != nullptr; e = e->Parent())
    if (e == within) return true;
  return false;
}

}  // namespace

// The enum's value is the index into _buttons, and a value outside the range gives null.
// RefreshJoinButtons uses the result unchecked for Join and CloseAndJoin, so both must stay in
// ButtonOrder.
KitButton* HubView::ActionButton(WaystoneAction action) const {
  const int i = static_cast<int>(action);
  return i >= 0 && i < static_cast<int>(_buttons.size()) ? _buttons[static_cast<std::size_t>(i)]
                                                         : nullptr;
}

// Builds the panel's tree once, keeping a raw pointer to each part before its owner is moved into
// the panel. The handlers and SetPage work through those pointers, so the parts have to exist
// before the page is first set near the end.
void HubView::BuildWaystonePanel() {
  auto panel = MenuKit::Panel("hub-waystone-panel");
  _shown.Set(panel.get(), false);
  _waystone = panel.get();
  auto title = MenuKit::Title("");
  _waystoneTitle = title.get();
  panel->Add(std::move(title));
  _codePanel = &panel->Add(std::move(_pendingPanel));
  auto note = MenuKit::Text("m-muted", "");
  note->SetStyle("text-align", "center");
  _waystoneNote = note.get();
  panel->Add(std::move(note));
  // The text handed to the callback is ignored, because Join reads the entry itself and checks
  // again that it is complete. The page's role is looked up when the callback runs, not when it is
  // built.
  auto entry = std::make_unique<CodeEntry>([this](const std::string&) {
    if (_pageRole != game::HubRole::Host) Join();
  });
  _entry = entry.get();
  panel->Add(std::move(entry));
  _entry->OnChanged([this] { RefreshJoinButtons(); });
  _entry->Field().On(EventType::FocusIn, [this](Event&) { SetCodeEditing(true); });
  _entry->Field().On(EventType::FocusOut, [this](Event&) { SetCodeEditing(false); });
  auto status = Kit::Text("hub-code-status", "");
  _codeStatus = status.get();
  panel->Add(std::move(status));
  std::vector<std::unique_ptr<Element>> buttons;
  for (WaystoneAction action : ButtonOrder) {
    auto button = MenuKit::ButtonFor(
        game::WaystoneMenu::Label(action), [this, action] { Choose(action); },
        game::WaystoneMenu::IsMain(action), game::WaystoneMenu::IsDanger(action));
    // Stored by enum value rather than by place in ButtonOrder, which is what lets ActionButton
    // find it with a plain cast.
    _buttons[static_cast<std::size_t>(action)] = button.get();
    buttons.push_back(std::move(button));
  }
  auto row = MenuKit::Row(std::move(buttons));
  row->AddClass("hub-join-row");
  panel->Add(std::move(row));
  // A press anywhere but the field gives up the keyboard.
  panel->On(
      EventType::PointerDown,
      [this](Event& e) {
        // The trickle-down phase brings the press here before the pressed child handles it, so the
        // field has already lost focus when a button acts.
        if (!Inside(e.Target, &_entry->Field())) HubPanels::BlurWithin(_waystone);
      },
      EventPhase::TrickleDown);
  _codeGuard = std::make_unique<OpeningKeyGuard>(_entry->Field());
  // Needs the title, note, entry, status, buttons and guard made above, since a page with a code
  // field also arms the guard.
  SetPage(game::HubRole::Solo, 0);
  BuildWaystoneWorldDocument(*panel.release());
}

// Takes over ownership of the panel, which the caller must already have released. The unique_ptr
// on the first line holds it until it is moved into the world document.
void HubView::BuildWaystoneWorldDocument(Element& panel) {
  std::unique_ptr<Element> owned(&panel);
  auto& object = platform::GameObject::Create(std::string(WorldObjectName));
  object.SetLayer(platform::Layers::Find("UI"));
  object.Transform().SetLocalScale({WaystonePanelScale, WaystonePanelScale, WaystonePanelScale});
  _worldPanel = &object.AddComponent<platform::ui::WorldPanel>("Waystone World Panel (runtime)",
                                                               WorldPanelSize, WorldPixelsPerUnit);
  _worldObject = &object;
  _worldAlive = &object;
  platform::ui::Panel& document = _worldPanel->Panel();
  // The world document reads the same sheets as the screen's.
  if (platform::ui::Panel* screen = _root->OwnerPanel()) {
    for (const auto& sheet : screen->StyleSheets()) document.AddStyleSheet(sheet);
  } else {
    // With no screen panel to copy from, the sheets are added by the names in the setup.
    for (const std::string& name : _setup.Styles) document.AddStyleSheet(name);
  }
  Element& root = _worldPanel->Root();
  NoKeyNav::Install(&root);
  // The root and the wrapper below ignore picking, so presses are left to the panel and its
  // children and the empty area around them takes none.
  root.SetPicking(platform::ui::PickingMode::Ignore);
  auto world = std::make_unique<Element>();
  world->AddClass("hub-waystone-world");
  world->SetPicking(platform::ui::PickingMode::Ignore);
  world->Add(std::move(owned));
  root.Add(std::move(world));
}

void HubView::PlaceWaystoneWorldDocument(const HubFrame& f) {
  if (_worldObject == nullptr) return;
  _worldPanel->Root().EnableClass("hub-content--touch", f.Touch);
  if (f.Hub != nullptr && f.Hub->HasWaystone()) {
    const sim::Vec2 at = f.Hub->Waystone();
    // The document's bottom edge stands at the panel height.
    const float half = WorldPanelSize.y / WorldPixelsPerUnit * WaystonePanelScale * 0.5f;
    _worldObject->Transform().SetPosition(
        {sim::ToSingle(at.X), WaystonePanelHeight + half, sim::ToSingle(at.Y)});
  }
  // Copying the camera's rotation keeps the panel parallel to the view plane, instead of turning
  // it toward the camera's position.
  if (_camera != nullptr) _worldObject->Transform().SetRotation(_camera->Transform().Rotation());
}

// Finds the screen area the world panel covers, in the units of the label host's panel. The result
// is empty while the panel is hidden, has no size yet, or lacks a camera or screen panel to
// project with.
std::optional<platform::Rect> HubView::WaystoneBox() const {
  if (!_waystoneShown || _worldPanel == nullptr || _camera == nullptr || _labelHost == nullptr)
    return std::nullopt;
  const platform::ui::Panel* screen = _labelHost->OwnerPanel();
  const platform::Rect laid = _waystone->Layout();
  if (screen == nullptr || laid.Width <= 0.0f || laid.Height <= 0.0f) return std::nullopt;
  // The box starts inside out, so the first corner replaces all four bounds.
  float x0 = std::numeric_limits<float>::max(), y0 = x0;
  float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
  for (const platform::Vector2 corner :
       {platform::Vector2{laid.X, laid.Y}, platform::Vector2{laid.XMax(), laid.Y},
        platform::Vector2{laid.X, laid.YMax()}, platform::Vector2{laid.XMax(), laid.YMax()}}) {
    // Each corner goes from panel units to the world, to screen pixels and then to screen panel
    // units. Taking the minimum and maximum of all four keeps the box right whichever way an axis
    // runs.
    const platform::Vector3 pixel = _camera->WorldToScreenPoint(_worldPanel->PanelToWorld(corner));
    const platform::Vector2 at = screen->ScreenToPanel({pixel.x, pixel.y});
    x0 = std::min(x0, at.x);
    y0 = std::min(y0, at.y);
    x1 = std::max(x1, at.x);
    y1 = std::max(y1, at.y);
  }
  return platform::Rect{x0, y0, x1 - x0, y1 - y0};
}

// Rebuilds everything that depends on the role and step, and starts code entry afresh.
// RefreshJoinButtons comes last because it reads the entry that may just have been cleared.
void HubView::SetPage(game::HubRole role, int step) {
  _pageRole = role;
  const auto actions = game::WaystoneMenu::For(role, step);
  _waystoneTitle->SetText(game::WaystoneMenu::Title(role));
  const std::string_view note = game::WaystoneMenu::Note(role, step);
  _waystoneNote->SetText(note);
  _shown.Set(_waystoneNote, !note.empty());
  _waystoneNote->EnableClass("m-warning", step != 0);
  _waystoneNote->EnableClass("m-muted", step == 0);
  for (WaystoneAction action : ButtonOrder)
    _shown.Set(ActionButton(action), Contains(actions, action));
  const bool code = game::WaystoneMenu::ShowsCode(actions);
  _codeShown = code;
  _shown.Set(_entry, code);
  _shown.Set(_codeStatus, code);
  if (code) {
    _entry->Clear();
    _codeGuard->Arm(game::KeyNames::Interact());
  } else {
    // A hidden field must not keep the keyboard. The editing flag is cleared explicitly as well,
    // so it does not depend on a focus event arriving.
    HubPanels::BlurWithin(_waystone);
    SetCodeEditing(false);
  }
  RefreshJoinButtons();
}

// Rewrites the status line from the entry and drops any error look. Callers with a message of
// their own must therefore write it after this call, as Join and ShowJoinFailure do.
void HubView::RefreshJoinButtons() {
  if (_entry == nullptr) return;
  const bool complete = _entry->Complete();
  _codeStatus->SetText(complete ? std::string(ReadyText)
                                : CountText(static_cast<int>(_entry->Value().size())));
  _codeStatus->EnableClass("hub-code-status--ready", complete);
  _codeStatus->RemoveClass("hub-code-status--error");
  const bool enabled = complete && !game::PartyDoor::Busy();
  ActionButton(WaystoneAction::Join)->SetEnabled(enabled);
  ActionButton(WaystoneAction::CloseAndJoin)->SetEnabled(enabled);
}

void HubView::Join() {
  if (_entry == nullptr || !_entry->Complete() || game::PartyDoor::Busy()) return;
  HubPanels::BlurWithin(_waystone);
  const std::string code = _entry->Value();
  // The callback holds a copy of _alive instead of this, since the answer may come after the view
  // is gone. A null pointer there makes it return false.
  game::PartyDoor::BeginJoin(code, [alive = _alive, code](const std::string& text) {
    HubView* view = *alive;
    return view != nullptr && view->ShowJoinFailure(code, text);
  });
  // BeginJoin may already have finished when it returns, so the joining text is written only while
  // the door is still busy and cannot cover a failure shown in the meantime.
  if (game::PartyDoor::Busy()) {
    RefreshJoinButtons();
    _codeStatus->SetText(JoiningStatusText);
    _codeStatus->RemoveClass("hub-code-status--ready");
  }
}

// Returns true only when the text was really put on the panel. If the player has typed another
// code since, the failure belongs to the old one and is not shown.
bool HubView::ShowJoinFailure(const std::string& code, const std::string& text) {
  if (!Built() || !Enabled() || !_waystoneShown) return false;
  RefreshJoinButtons();
  const game::Overlays* flags = Flags();
  if ((flags == nullptr || flags->HubPanel) && _entry->Value() == code) {
    _codeStatus->SetText(text);
    _codeStatus->RemoveClass("hub-code-status--ready");
    _codeStatus->AddClass("hub-code-status--error");
    return true;
  }
  return false;
}

void HubView::Choose(WaystoneAction action) {
  if (game::PartyDoor::Busy()) return;
  // The role can change after the page was drawn. Its buttons then no longer fit, so the press
  // only closes the panel.
  if (_pageRole != _role) {
    ClosePanel();
    return;
  }
  switch (action) {
    case WaystoneAction::HostParty:
      ClosePanel();
      game::PartyDoor::BeginHost();
      return;
    case WaystoneAction::Join:
      // Unlike the other actions, joining leaves the panel open, so the status line can show
      // progress or a failure.
      if (_pageRole == game::HubRole::Solo) Join();
      return;
    case WaystoneAction::CloseParty:
      ClosePanel();
      game::PartyDoor::CloseParty();
      return;
    case WaystoneAction::LeaveParty:
      ClosePanel();
      game::PartyDoor::Leave();
      return;
    default:
      ClosePanel();
      return;
  }
}

void HubView::SubmitFromField() {
  if (_pageRole != game::HubRole::Host) Join();
}

// Only lowers the flag and gives up the keyboard. The panel itself is hidden when
// ShowWaystonePanel next runs and finds the flag down.
void HubView::ClosePanel() {
  if (game::Overlays* flags = Flags()) flags->HubPanel = false;
  SetCodeEditing(false);
  HubPanels::BlurWithin(_waystone);
}

void HubView::SetCodeEditing(bool editing) {
  game::Overlays* flags = Flags();
  if (flags == nullptr) return;
  // Editing counts only while the panel is open and its page shows the field, so a late focus
  // event cannot raise the flag on a closed panel.
  flags->HubCodeEditing = editing && flags->HubPanel && _waystone != nullptr && _waystoneShown &&
                          _entry != nullptr && _codeShown;
}

void HubView::ShowWaystonePanel(const HubFrame& f) {
  PlaceWaystoneWorldDocument(f);
  const game::Overlays* flags = Flags();
  const bool wanted = flags != nullptr && flags->HubPanel && !f.ScreenOpen && !f.MenuOpen;
  // A role change while the panel is open restarts at step 0. An empty _keyedRole, left by
  // StageWaystonePanel, switches this off so that the staged page stays.
  if (_waystoneShown && wanted && _keyedRole && *_keyedRole != f.Role) {
    _keyedRole = f.Role;
    SetPage(f.Role, 0);
  }
  // Everything below runs only on the frame where the panel opens or closes.
  if (_waystoneShown == wanted) return;
  _waystoneShown = wanted;
  if (!wanted) {
    _shown.Set(_waystone, false);
    HubPanels::BlurWithin(_waystone);
    SetCodeEditing(false);
    return;
  }
  _shown.Set(_waystone, true);
  _keyedRole = f.Role;
  SetPage(f.Role, 0);
  Motion::Enter(_waystone);
}

void HubView::ShowCodePanel(const HubFrame& f) {
  _shown.Set(_codePanel, !f.Code.empty() && f.Hub != nullptr && f.Hub->HasWaystone());
}

// Opens the panel by the usual path, which starts at step 0, and then sets the requested step. The
// code goes in after SetPage, because that clears the entry.
void HubView::StageWaystonePanel(game::HubRole role, int step, std::string_view code) {
  if (game::Overlays* flags = Flags()) flags->HubPanel = true;
  HubFrame f;
  f.Role = role;
  ShowWaystonePanel(f);
  SetPage(role, step);
  _keyedRole.reset();
  _entry->Field().SetValue(code);
  RefreshJoinButtons();
}

}  // namespace ui
