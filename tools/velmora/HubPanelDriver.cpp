#include "tools/velmora/HubPanelDriver.h"

#include <cstdio>

#include "game/hub/HubData.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/PartyDoor.h"
#include "game/session/RunnerNames.h"
#include "game/session/SimRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Objects.h"
#include "platform/core/Screen.h"
#include "platform/input/Key.h"
#include "platform/render/Camera.h"
#include "platform/sys/Files.h"
#include "platform/ui/Element.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/WorldPanel.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "ui/hub/BotPartyPanel.h"
#include "ui/hub/CodeEntry.h"
#include "ui/hub/HubView.h"
#include "ui/menu/MenuView.h"

namespace velmora_tool {

namespace {

using platform::ui::Element;
using platform::ui::UiInput::PointerPhase;

// Frames of walking into the waystone's reach before giving up.
constexpr int kWalkFrames = 120;
// Frames the open panel is given to lay out before it is clicked.
constexpr int kSettleFrames = 12;
// Frames of walking right, out of the waystone's reach.
constexpr int kAwayFrames = 45;

bool Shown(const Element* e) {
  if (e == nullptr) return false;
  for (; e != nullptr; e = e->Parent())
    if (e->Resolved().DisplayMode == platform::ui::Display::None) return false;
  return true;
}

const char* RoleName(game::HubRole role) {
  switch (role) {
    case game::HubRole::Host:
      return "Host";
    case game::HubRole::Guest:
      return "Guest";
    case game::HubRole::Solo:
      break;
  }
  return "Solo";
}

// A press and release at an element's centre of the world document, through
// the camera's ray as a mouse would reach it.
bool ClickInWorld(const ui::HubView& view, const Element& target) {
  const platform::Camera* camera = platform::Cameras::Main();
  const platform::ui::WorldPanel* document = view.WorldDocument();
  const platform::Rect box = target.Layout();
  if (camera == nullptr || document == nullptr || box.Width <= 0.0f || box.Height <= 0.0f)
    return false;
  const platform::Vector3 at = camera->WorldToScreenPoint(
      document->PanelToWorld({box.X + box.Width * 0.5f, box.Y + box.Height * 0.5f}));
  platform::ui::UiInput::QueuePointer(PointerPhase::Down, platform::ui::MousePointerId,
                                      {at.x, at.y});
  platform::ui::UiInput::QueuePointer(PointerPhase::Up, platform::ui::MousePointerId, {at.x, at.y});
  return true;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

void HubPanelDriver::Start() {
  // After the start-up's own reset of the launch state.
  platform::Application::AddLoadHook(platform::LoadHookTime::BeforeFirstScene,
                                     [] { game::RunLaunch::ArriveAtWaystone(); });
}

void HubPanelDriver::Frame(PersonDevices& backend) {
  ui::HubView* view = platform::Objects::FindFirst<ui::HubView>();
  if (view == nullptr || !view->Built()) return;
  // A party's hub is a scene of its own, with a view of its own to open.
  if (view != _view) {
    _view = view;
    _walked = 0;
    _openFrames = 0;
  }
  Open(*view, backend);
  if (!_acted && view->WaystoneShown() && ++_openFrames > kSettleFrames) Act(*view);
  Person(*view, backend);
  // What was queued reaches the panels now, through the main camera.
  platform::ui::UiInput::Deliver(platform::Cameras::Main());
  Write(*view);
}

void HubPanelDriver::Open(const ui::HubView& view, PersonDevices& backend) {
  // The title card is dismissed as a player would: a click anywhere.
  if (const ui::MenuView* menu = platform::Objects::FindFirst<ui::MenuView>();
      menu != nullptr && menu->TitleContext()) {
    const platform::Vector2 centre{640.0f, 360.0f};
    platform::ui::UiInput::QueuePointer(PointerPhase::Down, platform::ui::MousePointerId, centre);
    platform::ui::UiInput::QueuePointer(PointerPhase::Up, platform::ui::MousePointerId, centre);
    return;
  }
  // One step to the left brings the mage into the waystone's reach; once it
  // has walked away, it stays away.
  if (_away > 0) return;
  const bool walk = !view.WaystoneShown() && _walked < kWalkFrames;
  if (walk && !_walking) backend.Key(platform::Key::A, true);
  if (!walk && _walking) backend.Key(platform::Key::A, false);
  _walking = walk;
  if (walk) ++_walked;
}

void HubPanelDriver::Person(const ui::HubView& view, PersonDevices& backend) {
  if (!_options.BackgroundFile.empty() &&
      platform::Files::Exists(_options.BackgroundFile) != _background) {
    _background = !_background;
    backend.Background(_background);
    Say(_background ? "hub went to the background" : "hub came back from the background");
  }
  const bool ping =
      !_pinged && !_options.PingFile.empty() && platform::Files::Exists(_options.PingFile);
  const bool leave =
      !_left && !_options.LeaveFile.empty() && platform::Files::Exists(_options.LeaveFile);
  if ((!ping && !leave) || game::PartyDoor::Role() == game::HubRole::Solo) return;
  // Out of the waystone's reach first: its open panel takes both the click
  // and the Escape key.
  if (_away < kAwayFrames) {
    if (_away == 0) {
      if (_walking) backend.Key(platform::Key::A, false);
      _walking = false;
      backend.Key(platform::Key::D, true);
    }
    if (++_away == kAwayFrames) backend.Key(platform::Key::D, false);
    return;
  }
  if (view.WaystoneShown()) return;
  if (ping) {
    Ping(backend);
  } else {
    if (_menuFrames < 0) {
      backend.Key(platform::Key::Escape, true);
      _menuFrames = 0;
    } else if (_menuFrames++ == 0) {
      backend.Key(platform::Key::Escape, false);
    }
    LeaveThroughTheMenu();
  }
}

void HubPanelDriver::Ping(PersonDevices& backend) {
  // A quick tap: under the wheel's 0.2 s, so a plain ping at the spot.
  const platform::Vector2 spot{640.0f, 300.0f};
  switch (_pingFrame++) {
    case -1:
      backend.Key(platform::Key::LeftAlt, true);
      backend.MouseMove(spot);
      break;
    case 1:
      backend.MouseButton(true);
      break;
    case 3:
      backend.MouseButton(false);
      break;
    case 5:
      backend.Key(platform::Key::LeftAlt, false);
      _pinged = true;
      Say("hub pinged the ground with Alt and a click");
      break;
    default:
      break;
  }
}

void HubPanelDriver::LeaveThroughTheMenu() {
  const ui::MenuView* menu = platform::Objects::FindFirst<ui::MenuView>();
  if (menu == nullptr || !Shown(menu->MainPage()) || !Shown(menu->PartyEntry())) return;
  if (_menuFrames < kSettleFrames) return;
  const Element& button = *menu->PartyEntry();
  const platform::ui::Panel* panel = button.OwnerPanel();
  const platform::Rect box = button.Layout();
  if (panel == nullptr || box.Width <= 0.0f) return;
  // Panel units are y down from the top; the pointer's pixels y up.
  const float k = panel->ScaleFactor();
  const platform::Vector2 at{
      (box.X + box.Width * 0.5f) * k,
      static_cast<float>(platform::Screen::Height()) - (box.Y + box.Height * 0.5f) * k};
  platform::ui::UiInput::QueuePointer(PointerPhase::Down, platform::ui::MousePointerId, at);
  platform::ui::UiInput::QueuePointer(PointerPhase::Up, platform::ui::MousePointerId, at);
  _left = true;
  Say("hub clicked Leave party in the pause menu");
}

void HubPanelDriver::Act(ui::HubView& view) {
  if (game::PartyDoor::Busy() || view.PageRole() != game::HubRole::Solo) return;
  if (_options.Host) {
    if (ClickInWorld(view, *view.ActionButton(game::WaystoneAction::HostParty))) {
      _acted = true;
      Say("hub clicked Host a party");
    }
    return;
  }
  std::optional<std::string> code = _options.Join;
  if (!code && !_options.JoinFile.empty() && platform::Files::Exists(_options.JoinFile)) {
    code = platform::Files::ReadAll(_options.JoinFile);
    while (!code->empty() && (code->back() == '\n' || code->back() == '\r')) code->pop_back();
  }
  if (!code || view.Entry() == nullptr) return;
  if (!ClickInWorld(view, view.Entry()->Field())) return;
  platform::ui::UiInput::QueueText(*code);
  platform::ui::UiInput::QueueKey(platform::Key::Enter, true);
  platform::ui::UiInput::QueueKey(platform::Key::Enter, false);
  _acted = true;
  Say("hub typed the code and pressed Return");
}

bool HubPanelDriver::ShowsTheParty() const {
  game::Party* party = game::RunLaunch::CurrentParty();
  if (_view == nullptr || party == nullptr || party->MemberIds().size() < 2) return false;
  for (const std::int32_t id : party->MemberIds())
    if (!party->NameOf(id)) return false;
  // The host's page holds the code; a guest's list is the HUD's.
  return game::PartyDoor::Role() == game::HubRole::Guest ||
         _shown.find("panel=shown\n") != std::string::npos;
}

void HubPanelDriver::Write(const ui::HubView& view) {
  std::string text;
  const auto line = [&text](const std::string& key, const std::string& value) {
    text += key + "=" + value + "\n";
  };
  line("role", RoleName(game::PartyDoor::Role()));
  line("panel", Shown(view.WaystonePanel()) ? "shown" : "hidden");
  line("title", view.WaystoneTitle() != nullptr ? view.WaystoneTitle()->Text() : "");
  line("code", view.ShownCode());
  line("code_panel", Shown(view.CodePanel()) ? "shown" : "hidden");
  line("field", view.Entry() != nullptr ? view.Entry()->Value() : "");
  const Element* status = view.CodeStatus();
  line("status", Shown(status) ? status->Text() : "");
  line("status_error",
       status != nullptr && status->HasClass("hub-code-status--error") ? "yes" : "no");
  line("connection",
       Shown(view.Connection()) && view.ConnectionTitle() ? view.ConnectionTitle()->Text() : "");
  line("message", Shown(view.Message()) ? view.Message()->Text() : "");
  // The players of the world the view reads, by the names their bars show;
  // the party's members are in the roster.
  std::string players;
  int count = 0;
  if (const auto* runner = platform::Objects::FindFirst<game::SimRunner>();
      runner != nullptr && runner->Loop() != nullptr)
    for (const auto& player : runner->Loop()->World().Players) {
      if (game::PlayerNames::IsBot(player->Id)) continue;
      players += (count++ > 0 ? "," : "") + game::PlayerNames::For(player->Id);
    }
  line("world_players", std::to_string(count) + " " + players);
  // The companions panel lists a row per seat no person takes.
  std::string seats;
  if (const ui::BotPartyPanel* companions = view.Companions())
    for (int seat = 2; seat <= 4; ++seat)
      if (companions->SeatAt(seat).Row->Resolved().DisplayMode != platform::ui::Display::None)
        seats += (seats.empty() ? "" : ",") + std::to_string(seat);
  line("companion_seats", seats);
  if (text == _shown) return;
  _shown = text;
  if (!_options.ViewFile.empty()) platform::Files::ReplaceAtomically(_options.ViewFile, text);
  const std::string& code = view.ShownCode();
  if (_options.Host && !_codeWritten && code.size() == ui::CodeEntry::Length &&
      !_options.CodeFile.empty()) {
    _codeWritten = true;
    platform::Files::ReplaceAtomically(_options.CodeFile, code + "\n");
  }
}

}  // namespace velmora_tool
