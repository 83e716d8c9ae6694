/*
 * Runs the hub's interface: it builds its layers, panels and prompts under a root element and
 * updates them once a frame. OnEnable calls Build; OnAfterFrame then collects the state of runner,
 * party and input into a HubFrame and passes it to Refresh, which drives each part from that
 * frame. Teardown undoes Build, so the view can be disabled and enabled again. The elements belong
 * to the element tree and the view holds raw pointers to them, which are valid between Build and
 * Teardown. The runner and the flow can go before the view does, so they are reached through
 * checked accessors.
 */
#include "ui/hub/HubView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/callouts/CalloutInput.h"
#include "game/hub/HubData.h"
#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileInputMode.h"
#include "game/overlays/Overlays.h"
#include "game/overlays/PauseMenu.h"
#include "game/party/RunLaunch.h"
#include "game/profile/AchievementSync.h"
#include "game/profile/Achievements.h"
#include "game/profile/Cosmetics.h"
#include "game/profile/PlayerNames.h"
#include "game/session/GameLoop.h"
#include "game/session/PartyDoor.h"
#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/sys/Clipboard.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScreenPanel.h"
#include "platform/ui/style/StyleSheet.h"
#include "presentation/kit/WorldFace.h"
#include "presentation/kit/pings/PingBoard.h"
#include "presentation/rooms/HubSeams.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "ui/hub/BotPartyPanel.h"
#include "ui/hub/CodeDisplay.h"
#include "ui/hub/CodeEntry.h"
#include "ui/hub/HubArchiveLedger.h"
#include "ui/hub/HubLedger.h"
#include "ui/hub/HubPanels.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/SmallLabels.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/overlays/CalloutWheel.h"
#include "ui/overlays/CursorHighlight.h"
#include "ui/overlays/InteractableMarker.h"
#include "ui/overlays/KeyPrompt.h"
#include "ui/overlays/PingMarkers.h"
#include "ui/reports/RunReportView.h"
#include "ui/touch/MobileControls.h"

namespace ui {

void RegisterHubStyles();

using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;

namespace {

std::string_view SlotName(game::CosmeticSlot slot) {
  switch (slot) {
    case game::CosmeticSlot::Cape:
      return "Cape";
    case game::CosmeticSlot::Hat:
      return "Hat";
    case game::CosmeticSlot::Staff:
      return "Staff";
  }
  return "";
}

// These layers cover the whole screen, so they must let the pointer through to what lies beneath
// them.
void FillParent(Element& e) {
  e.SetStyleText("position: absolute; left: 0; top: 0; right: 0; bottom: 0;");
  e.SetPicking(PickingMode::Ignore);
}

}  // namespace

// _alive is a shared cell holding this view's address; callbacks that may outlast the view keep
// the cell and look inside before use. The flow is known by its interface alone, so its life can
// be tracked only if the object behind it is a platform component.
HubView::HubView(Setup setup)
    : _setup(std::move(setup)),
      _alive(std::make_shared<HubView*>(this)),
      _runnerAlive(_setup.Runner),
      _flowAlive(dynamic_cast<platform::Component*>(_setup.Flow)) {}

// The shared cell is emptied before anything is taken down, so a late callback finds null and does
// nothing.
HubView::~HubView() {
  *_alive = nullptr;
  Teardown();
}

// Null means there is no runner to use at the moment. A runner given in the setup decides alone:
// once it is destroyed the flow is not asked in its place. Callers ask anew each time and keep no
// result across frames.
game::SimRunner* HubView::Runner() const {
  // A scene unload may destroy the runner and its flow before this view.
  if (_setup.Runner != nullptr) return _runnerAlive ? _setup.Runner : nullptr;
  // The life check applies only to a flow that _flowAlive was assigned. One that is not a
  // component cannot be tracked and is used as it is.
  if (_setup.Flow == nullptr || (_flowAlive.Assigned() && !_flowAlive)) return nullptr;
  return _setup.Flow->Runner();
}

game::Overlays* HubView::Flags() const {
  if (_setup.Overlays != nullptr) return _setup.Overlays;
  game::SimRunner* runner = Runner();
  return runner != nullptr ? &runner->Overlays() : nullptr;
}

void HubView::OnEnable() {
  if (auto* panel = GameObject().GetComponent<platform::ui::ScreenPanel>()) Build(panel->Root());
}

void HubView::OnDisable() { Teardown(); }

// A frame source in the setup replaces Gather, so Refresh can be driven without the live game
// state.
void HubView::OnAfterFrame() {
  if (!Built()) return;
  Refresh(_setup.Frames ? _setup.Frames() : Gather());
}

// The order matters: BuildLayers makes the container and the label host that later steps add to. A
// second call while built does nothing.
void HubView::Build(Element& root) {
  if (Built()) return;
  _root = &root;
  AttachStyles(root);
  BuildLayers(root);
  BuildStations();
  BuildPrompts();
  BuildPartyCode();
  BuildWaystonePanel();
  BuildNamePanel();
  BuildWardrobePanel();
  SubscribeEarned();

  auto message = MenuKit::Text("hub-message", "");
  message->SetPicking(PickingMode::Ignore);
  _shown.Set(message.get(), false);
  _message = message.get();
  _container->Add(std::move(message));

  BuildCompanions();

  auto version = VersionLabel::New();
  _version = version.get();
  _container->Add(std::move(version));

  auto fade = std::make_unique<Element>();
  fade->AddClass("hub-fade");
  fade->SetPicking(PickingMode::Ignore);
  _fade = &_container->Add(std::move(fade));
  BuildConnectionOverlay();

  // The transition state is read before Arrived() reports the new scene. A hub entered through a
  // transition starts covered at 1, and ShowMessageAndOverlay then lowers the fade once the
  // transition is over.
  _fadeAlpha = game::PartyDoor::Transitioning() ? 1.0f : 0.0f;
  _fade->SetStyle("opacity", Invariant(_fadeAlpha));
  _shown.Set(_fade, _fadeAlpha > 0.0f);
  game::PartyDoor::Arrived();
}

void HubView::AttachStyles(Element& root) {
  if (platform::ui::Panel* panel = root.OwnerPanel()) {
    for (const std::string& name : _setup.Styles) {
      auto sheet = platform::ui::StyleSheet::Load(name);
      if (sheet == nullptr) continue;
      // Teardown leaves the sheets on the panel, so a second Build would meet them again. The
      // search keeps a sheet that is already there from being added twice; a name that does not
      // load is skipped.
      const auto attached = panel->StyleSheets();
      if (std::find(attached.begin(), attached.end(), sheet) == attached.end())
        panel->AddStyleSheet(std::move(sheet));
    }
  }
}

void HubView::BuildLayers(Element& root) {
  BuildTouchControls(root);
  auto container = std::make_unique<Element>("hub");
  FillParent(*container);
  _container = &UiLayers::Add(root, std::move(container), UiLayer::Screens);
  auto labels = std::make_unique<Element>("hub-labels");
  FillParent(*labels);
  _labelHost = &UiLayers::Add(root, std::move(labels), UiLayer::StationLabels);
  _pings = std::make_unique<PingMarkers>(root);
  _wheelHost = std::make_unique<CalloutWheelHost>(root);
  auto highlight = std::make_unique<CursorHighlight>();
  _highlight = highlight.get();
  UiLayers::Add(root, std::move(highlight), UiLayer::Boot);
  // A ledger is made here only when the setup asks for one and brings none. It needs the container
  // as its parent, so this has to follow the container's creation.
  if (_setup.Ledger == nullptr && _setup.ArchiveLedger) {
    _ownLedger = std::make_unique<HubArchiveLedger>(*_container, &KitIcons::Abilities(),
                                                    _setup.Icons, &KitIcons::Statuses());
    _setup.Ledger = _ownLedger.get();
  }
}

// The prompts are made once and start hidden; Refresh shows and hides them from then on.
void HubView::BuildPrompts() {
  for (auto& reason : _reasons) {
    auto label = Kit::Text("vote-reason", NoClassText);
    _shown.Set(label.get(), false);
    reason = label.get();
    _labelHost->Add(std::move(label));
  }

  auto prompt = InteractPrompt::New();
  _prompt = prompt.get();
  _container->Add(std::move(prompt));
  InteractPrompt::Hide(_prompt);
  auto card = InteractPrompt::New();
  card->AddClass("portal-countdown");
  _voteCard = card.get();
  _container->Add(std::move(card));
  InteractPrompt::Hide(_voteCard);
  _voteRim = &VoteRim::Add(*_voteCard);
}

void HubView::BuildPartyCode() {
  auto code = std::make_unique<Element>("waystone-party-code");
  code->AddClass("hub-waystone-code");
  _shown.Set(code.get(), false);
  // The code is looked up at the click, not taken from the caps. The launch state's code comes
  // first and the transport's own is the fallback, the same order as in Gather. With no transport
  // or an empty code the clipboard stays as it was.
  _codeDisplay = &code->Make<CodeDisplay>([] {
    if (game::RunLaunch::ActiveTransport() == nullptr) return;
    std::optional<std::string> joined = game::RunLaunch::JoinCode();
    if (!joined || joined->empty()) joined = game::RunLaunch::ActiveTransport()->JoinCode();
    if (joined && !joined->empty()) platform::Clipboard::SetText(*joined);
  });
  _shown.Set(&_codeDisplay->Caption(), false);
  // The element has no parent yet; _pendingPanel owns it until it is placed.
  _pendingPanel = std::move(code);
}

void HubView::SubscribeEarned() {
  // An earlier subscription is dropped first, or each award would be announced twice.
  if (_earnedSubscribed) game::AchievementSync::RemoveEarned(_earnedToken);
  _earnedToken =
      game::AchievementSync::AddEarned([alive = _alive](const std::vector<std::string>& ids) {
        if (*alive != nullptr) (*alive)->AnnounceEarned(ids);
      });
  _earnedSubscribed = true;
}

void HubView::BuildConnectionOverlay() {
  auto overlay = MenuKit::Panel("hub-connection");
  overlay->SetName("party-connection");
  // The left shift of 140px is half the minimum width of 280px, which centres the overlay as long
  // as it does not grow wider.
  overlay->SetStyleText(
      "position: absolute; left: 50%; top: 50%; translate: -140px -70px; min-width: 280px; "
      "max-width: 90%; align-items: center;");
  auto title = MenuKit::Title(ConnectingText);
  _connectionTitle = title.get();
  overlay->Add(std::move(title));
  auto& track = overlay->Make<Element>();
  track.AddClass("hub-connection-track");
  track.SetPicking(PickingMode::Ignore);
  _activity = &track.Make<Element>();
  _activity->AddClass("hub-connection-activity");
  overlay->Add(MenuKit::Text("m-muted", "This may take a few seconds."));
  _shown.Set(overlay.get(), false);
  _connection = &_container->Add(std::move(overlay));
}

// Undoes Build, and may be called twice, since both OnDisable and the destructor come here. The
// subscription and the wardrobe preview are cleared before the check for a built view, so they go
// even if nothing was built. Below that, focus and hooks are released while their elements still
// exist, and the pointers are cleared afterwards.
void HubView::Teardown() {
  if (_earnedSubscribed) {
    game::AchievementSync::RemoveEarned(_earnedToken);
    _earnedSubscribed = false;
  }
  presentation::WardrobeMannequin::Previewing().reset();
  if (!Built()) return;
  if (_pings != nullptr) _pings->Dispose();
  _pings.reset();
  if (_wheelHost != nullptr) _wheelHost->Dispose();
  _wheelHost.reset();
  _calloutInput = nullptr;
  _calloutInputSought = false;
  if (_highlight != nullptr) _highlight->Dispose();
  _highlight = nullptr;
  SetCodeEditing(false);
  // The waystone's world object may have gone with the scene already.
  const bool worldGone = _worldObject != nullptr && !_worldAlive;
  // If the world object went with the scene, the waystone's element may be gone with it, so it
  // must not be touched.
  if (!worldGone) HubPanels::BlurWithin(_waystone);
  _codeGuard.reset();
  if (_worldObject != nullptr) {
    if (!worldGone) {
      _worldObject->SetActive(false);
      platform::Destroy(*_worldObject);
    }
  } else if (_waystone != nullptr && _waystone->Parent() != nullptr) {
    // Without a world object of its own the waystone hangs in an ordinary parent and has to be
    // taken out there.
    _waystone->RemoveFromParent();
  }
  _worldObject = nullptr;
  _worldPanel = nullptr;
  _waystone = nullptr;
  _entry = nullptr;
  _buttons = {};
  _waystoneShown = false;
  _keyedRole.reset();
  for (auto& marker : _markers)
    if (marker != nullptr) marker->Dispose();
  _markers.clear();
  _labels.clear();
  _reasons = {};
  // The ledger's screen and the name panel live in the container: they are
  // let go of before it goes.
  if (_archiveOpen && _setup.Ledger != nullptr) _setup.Ledger->Hide();
  // A ledger handed in by the setup can outlive this view, so its hook must not keep pointing
  // here.
  if (_setup.Ledger != nullptr) _setup.Ledger->Closed = nullptr;
  // Clears the setup's pointer to the view's own ledger before that ledger is destroyed. With it
  // null, the next Build makes a new one.
  if (_ownLedger != nullptr && _setup.Ledger == _ownLedger.get()) _setup.Ledger = nullptr;
  _ownLedger.reset();
  _archiveOpen = false;
  // Has to come before the container is removed: BlurWithin finds the focus through the owning
  // panel, which a detached element no longer has.
  HubPanels::BlurWithin(_namePanel);
  if (_container->Parent() != nullptr) _container->RemoveFromParent();
  if (_labelHost->Parent() != nullptr) _labelHost->RemoveFromParent();
  _container = _labelHost = nullptr;
  _prompt = _voteCard = nullptr;
  _voteRim = nullptr;
  _codePanel = nullptr;
  _codeDisplay = nullptr;
  _namePanel = _titleList = nullptr;
  _nameBody = nullptr;
  _nameField = nullptr;
  _nameReason = nullptr;
  _save = _ledgerButton = _titleField = nullptr;
  _titleChoices.clear();
  _nameGuard.reset();
  _nameShown = false;
  _wardrobe = nullptr;
  _wardrobeTabs = {};
  _wardrobeRows = {};
  _wardrobeShown = false;
  _companions = nullptr;
  _companionsHost = nullptr;
  _companionsShown = false;
  _message = _version = _connectionTitle = nullptr;
  _fade = _connection = _activity = nullptr;
  // The touch controls sit in a layer of their own, not in the container, so removing the
  // container does not take them along.
  if (_touchControls != nullptr) {
    _touchControls->Dispose();
    if (_touchControls->Parent() != nullptr) _touchControls->RemoveFromParent();
    _touchControls = nullptr;
  }
  _root = nullptr;
  // The memo was given pointers to elements that are now gone. It has to drop them before a new
  // Build makes others, possibly at the same addresses.
  _shown.Forget();
}

// Without a runner or a local player input no controls are made and _touchControls stays null,
// which its users check for.
void HubView::BuildTouchControls(Element& root) {
  game::SimRunner* runner = Runner();
  if (runner == nullptr) return;
  auto* input = runner->GameObject().GetComponent<game::LocalPlayerInput>();
  if (input == nullptr) return;
  MobileControls::RegisterStyles();
  if (platform::ui::Panel* panel = root.OwnerPanel()) {
    auto sheet = platform::ui::StyleSheet::Load(MobileControls::StyleSheetName);
    const auto attached = panel->StyleSheets();
    if (sheet != nullptr && std::find(attached.begin(), attached.end(), sheet) == attached.end())
      panel->AddStyleSheet(std::move(sheet));
  }
  auto controls = std::make_unique<MobileControls>(input);
  controls->Icons = _setup.Abilities;
  controls->RunIconTable = _setup.Icons;
  // The stations' panels lie under the controls' layer: a tap on one is
  // the panel's, not the stick's.
  controls->PanelTarget = [this](platform::Vector2 at) {
    // The panels are read at the time of the tap, as they do not exist yet when this is set. The
    // right and bottom edges are outside: a panel from x 100 with width 50 takes 100 but not 150.
    for (const Element* panel : std::array<const Element*, 3>{_wardrobe, _companions, _namePanel}) {
      if (panel == nullptr || !HudView::Shown(panel)) continue;
      const platform::Rect r = panel->Layout();
      if (at.x >= r.X && at.x < r.XMax() && at.y >= r.Y && at.y < r.YMax()) return true;
    }
    return false;
  };
  _touchControls = controls.get();
  UiLayers::Add(root, std::move(controls), UiLayer::TouchControls);
}

// Keeps the wardrobe and companions panels inside the device's safe area and below the touch
// navigation. _touchPanelFit holds the last insets written and is empty while no touch styles are
// set, so leaving touch mode clears them once and not each frame.
void HubView::FitTouchPanels(bool touch) {
  if (_wardrobe == nullptr || _companionsHost == nullptr) return;
  if (!touch || _touchControls == nullptr) {
    if (!_touchPanelFit) return;
    _touchPanelFit.reset();
    for (const char* side : {"right", "top", "max-height"}) _wardrobe->ClearStyle(side);
    for (const char* side : {"right", "top", "bottom"}) _companionsHost->ClearStyle(side);
    return;
  }
  const Element* parent = _container->Parent();
  if (parent == nullptr) return;
  const platform::Vector2 panel{parent->Layout().Width, parent->Layout().Height};
  // Before the first layout the size is 0. Written this way round the test also rejects a size
  // that is not a number.
  if (!(panel.x > 0.0f) || !(panel.y > 0.0f)) return;
  const platform::Vector2 screen{static_cast<float>(platform::Screen::Width()),
                                 static_cast<float>(platform::Screen::Height())};
  const platform::Rect safe =
      MobileControls::GameplayBounds(MobileControls::DeviceSafeArea(), panel, screen);
  const platform::Rect nav = _touchControls->Navigation().Layout();
  // Takes the lower of the safe area's top and the navigation's bottom edge, plus a gap of 12.
  // With a safe top of 20 and a navigation ending at 64 the panels start at 76.
  const float top = std::max(safe.Y, nav.Height > 0.0f ? nav.YMax() : 0.0f) + 12.0f;
  const std::array<float, 3> fit{panel.x - safe.XMax(), top, panel.y - safe.YMax()};
  if (_touchPanelFit == fit) return;
  _touchPanelFit = fit;
  using presentation::UiPalette;
  _wardrobe->SetStyle("right", UiPalette::Px(fit[0] + 30.0f));
  _wardrobe->SetStyle("top", UiPalette::Px(fit[1]));
  // What is left between the top and the bottom inset, less a gap of 12: a height of 600 with a
  // top of 76 and a bottom inset of 20 leaves 492. The lower bound of 0 covers a screen too short
  // for both.
  _wardrobe->SetStyle("max-height",
                      UiPalette::Px(std::max(0.0f, panel.y - fit[1] - fit[2] - 12.0f)));
  _companionsHost->SetStyle("right", UiPalette::Px(fit[0]));
  _companionsHost->SetStyle("top", UiPalette::Px(fit[1]));
  _companionsHost->SetStyle("bottom", UiPalette::Px(fit[2] + 12.0f));
}

// The fit runs before the null check, because it must also clear old styles when there are no
// controls. The local player may be missing from the world, in which case null is passed on.
void HubView::DriveTouchControls(const HubFrame& f) {
  FitTouchPanels(f.Touch);
  if (_touchControls == nullptr) return;
  game::SimRunner* runner = Runner();
  const game::Overlays* flags = Flags();
  const sim::PlayerState* local = nullptr;
  if (f.World != nullptr)
    for (const auto& p : f.World->Players)
      if (p->Id == f.LocalId) local = p.get();
  _touchControls->ViewCamera = _camera;
  _touchControls->BindLoop(runner != nullptr ? runner->Loop() : nullptr);
  // Pings stop for any overlay, while the controls as a whole are blocked only by an open screen
  // or by overlays that block input.
  _touchControls->PingBlocked = flags != nullptr && flags->Any();
  const bool blocked = f.ScreenOpen || (flags != nullptr && flags->BlocksInput());
  const bool settings = flags != nullptr && flags->Menu().Page() == game::MenuPage::Settings;
  _touchControls->Refresh(f.World, local, blocked, settings);
}

void HubView::DriveCallouts(const HubFrame& f) {
  const bool hidden = f.ScreenOpen || f.MenuOpen;
  // The world's face is searched for once per view and the result is kept, even if it is null. The
  // pings then simply have no board.
  if (!_worldSought) {
    _worldSought = true;
    _world = presentation::WorldFace::Find();
  }
  const presentation::PingBoard* board = _world != nullptr ? &_world->Pings() : nullptr;
  _pings->Bind(board);
  _pings->Numbered = f.World != nullptr && f.World->Players.size() > 1;
  const float now = presentation::PingBoard::Now();
  _pings->Show(board != nullptr ? &board->All() : nullptr, now, _camera, {}, nullptr, hidden,
               nullptr, f.UnscaledDelta);
  // The wheel has two sources: on touch its state is copied from the touch controls, otherwise it
  // comes from the callout input on the runner's object.
  if (f.Touch && _touchControls != nullptr) {
    CalloutWheelHost::TouchState state;
    state.PingWheelOpen = _touchControls->PingWheelOpen();
    state.PingWheelCentre = _touchControls->PingWheelCentre();
    state.PingHighlighted = _touchControls->PingHighlighted();
    state.PingCooling = _touchControls->PingCooling();
    _wheelHost->UpdateTouch(&state, f.World, f.LocalId, hidden);
  } else {
    // The search counts as done only once there is a runner to search, so a runner that appears
    // late is still found. A runner without the component is not searched again.
    if (!_calloutInputSought) {
      if (game::SimRunner* runner = Runner()) {
        _calloutInputSought = true;
        _calloutInput = runner->GameObject().GetComponent<game::CalloutInput>();
      }
    }
    _wheelHost->Update(_calloutInput, f.World, f.LocalId, hidden);
  }
  const game::Overlays* flags = Flags();
  _highlight->Drive(f.World != nullptr, f.ScreenOpen || flags == nullptr || flags->Any(), _camera,
                    f.LocalId);
}

// Reads the state outside the view once, so that the parts Refresh drives work from the same
// values within a frame. Fields whose source is missing keep their defaults.
HubFrame HubView::Gather() {
  HubFrame f;
  game::SimRunner* runner = Runner();
  // The flow joins the runner's object with the scene's dressing, which
  // may come after the interface's.
  if (_setup.Flow == nullptr && runner != nullptr) {
    _setup.Flow = runner->GameObject().GetComponent<presentation::IHubFlow>();
    // The life check has to follow the flow whenever the flow is replaced, or Runner() would judge
    // the new one by the old.
    _flowAlive = dynamic_cast<platform::Component*>(_setup.Flow);
  }
  if (runner != nullptr) {
    if (runner->Loop() != nullptr) f.World = &runner->Loop()->World();
    f.LocalId = runner->PlayerId();
    f.ScreenOpen = runner->ScreenOpen();
    f.Hub = runner->Hub();
    if (runner->Input() != nullptr) {
      f.HasInput = true;
      // Another kind of input still counts as input, but has no held key to report.
      if (const auto* input = dynamic_cast<const game::LocalPlayerInput*>(runner->Input()))
        f.InteractHeld = input->InteractHeld();
    }
  }
  if (const game::Overlays* flags = Flags()) f.MenuOpen = flags->Menu().IsOpen();
  f.Touch = game::MobileInputMode::Enabled();
  if (_camera == nullptr) _camera = platform::Cameras::Main();
  f.Camera = _camera;
  f.Role = game::PartyDoor::Role();
  f.Busy = game::PartyDoor::Busy();
  f.Transitioning = game::PartyDoor::Transitioning();
  f.Status = game::PartyDoor::ConnectionStatus().value_or("");
  if (const auto& transport = game::RunLaunch::ActiveTransport()) {
    std::optional<std::string> code = game::RunLaunch::JoinCode();
    if (!code || code->empty()) code = transport->JoinCode();
    f.Code = code.value_or("");
  }
  // One frame with the message is enough: ShowMessageAndOverlay copies the text and keeps it up
  // until its time runs out.
  f.HomeMessage = game::RunLaunch::TakeHomeMessage();
  f.Unscaled = platform::Time::UnscaledTime();
  f.UnscaledDelta = platform::Time::UnscaledDeltaTime();
  return f;
}

void HubView::Refresh(const HubFrame& f) {
  if (!Built()) return;
  // Time, role and camera are kept first, because code that runs outside Refresh, such as
  // AnnounceEarned, relies on the last frame's values.
  _now = f.Unscaled;
  _role = f.Role;
  if (f.Camera != nullptr) _camera = f.Camera;
  DriveTouchControls(f);
  _container->EnableClass("hub-content--touch", f.Touch);
  _shown.Set(_container, !f.ScreenOpen);
  // The HUD under the hub shows the build's version in the same corner:
  // the hub's own label stands in only while the HUD's is hidden.
  const bool hudVersion = _setup.Hud != nullptr && HudView::Shown(_setup.Hud->Version());
  _shown.Set(_version, !f.MenuOpen && !hudVersion);
  ShowCompanions(f);
  ShowMessageAndOverlay(f);
  _codeDisplay->SetCode(f.Code);
  _shown.Set(&_codeDisplay->Caption(), !f.Code.empty());
  // The stations, prompts and panels below depend on the flow. Until Gather has found one they are
  // skipped, and the callout parts are told to hide so that nothing stays up from an earlier
  // frame.
  if (_setup.Flow == nullptr) {
    _shown.Set(_codePanel, false);
    _pings->Hide();
    _wheelHost->Update(nullptr, nullptr, -1, true);
    _highlight->Drive(false, true, nullptr, -1);
    return;
  }
  DriveCallouts(f);
  // The card's text is passed on to the station labels, so the vote card has to be worked out
  // before them.
  const std::string& card = ShowVoteCard(f);
  ShowWaystonePanel(f);
  ShowStationLabels(f, card);
  ShowCodePanel(f);
  ShowNamePanel(f);
  ShowWardrobePanel(f);
  // The guards are released once the interact key is up. HasInput is checked as well, so that a
  // missing input source does not pass for a released key.
  if (f.HasInput && !f.InteractHeld) {
    if (_codeGuard != nullptr) _codeGuard->Release();
    if (_nameGuard != nullptr) _nameGuard->Release();
  }

  const game::Overlays* flags = Flags();
  const std::string& refusal = _setup.Flow->Message();
  // The flow's refusal gives way to open overlays and returns when they close, if the flow still
  // reports it.
  if ((flags == nullptr || !flags->Any()) && !refusal.empty())
    InteractPrompt::Show(_prompt, _container, _camera, _setup.Flow->MessagePoint(), refusal,
                         PromptHeight);
  else
    InteractPrompt::Hide(_prompt);
}

// Each callback asks Runner() again, because the runner can go while the panel lives. Without one
// the seats are empty, editing is off and a selection is refused. The panel's constructor already
// refreshes itself, so these run before _companions is set.
void HubView::BuildCompanions() {
  // The runner decides who may choose and where the choice goes: the launch
  // state for solo play, the host session for a party's host.
  auto panel = std::make_unique<BotPartyPanel>(
      [this](int seat) {
        const game::SimRunner* runner = Runner();
        return runner != nullptr ? runner->BotChoiceFor(seat) : sim::BotChoice{};
      },
      [this] {
        const game::SimRunner* runner = Runner();
        return runner != nullptr && runner->CanConfigureBots();
      },
      [this](int seat, int cls, sim::BotTheme theme) {
        game::SimRunner* runner = Runner();
        return runner != nullptr && runner->SelectBot(seat, cls, static_cast<int>(theme));
      },
      [this](int seat) {
        if (game::SimRunner* runner = Runner()) return runner->BotNameForSeat(seat);
        return std::string(game::PlayerNames::BotName(1, seat, {}));
      });
  panel->SetStyleText(
      "position: absolute; right: 20px; top: 0; max-height: 100%; width: 420px; max-width: 90%;");
  _companions = panel.get();
  // The host spans the full width to place the panel at the right, and ignores the pointer so that
  // the space beside the panel stays usable.
  auto host = std::make_unique<Element>("companions-station-panel");
  host->SetStyleText("position: absolute; left: 0; right: 0; top: 64px; bottom: 20px;");
  host->SetPicking(PickingMode::Ignore);
  _shown.Set(host.get(), false);
  host->Add(std::move(panel));
  _companionsHost = &_container->Add(std::move(host));
  // "Close" that leaves the panel folded closes the station's panel.
  auto& toggle = _companions->ToggleButton();
  // The button's own handler is copied because the next line overwrites it. It has to run first:
  // it flips the fold state that is then tested. Clearing the flag hides the host in the next
  // ShowCompanions.
  auto toggled = toggle.Clicked;
  toggle.Clicked = [this, toggled] {
    if (toggled) toggled();
    if (!_companions->Expanded())
      if (game::Overlays* flags = Flags()) flags->CompanionsPanel = false;
  };
}

// The panel is wanted while its flag is set, the player still stands at the companions prompt and
// neither a screen nor the menu is open. Leaving the station hides it but does not clear the flag.
void HubView::ShowCompanions(const HubFrame& f) {
  _companions->Refresh();
  const game::Overlays* flags = Flags();
  const bool wanted = flags != nullptr && flags->CompanionsPanel && _setup.Flow != nullptr &&
                      _setup.Flow->Prompt().Kind == game::HubPromptKind::Companions &&
                      !f.ScreenOpen && !f.MenuOpen;
  // Acts on a change only, so a panel the player has folded is not unfolded again by the next
  // frame.
  if (wanted == _companionsShown) return;
  _companionsShown = wanted;
  _shown.Set(_companionsHost, wanted);
  // Closing leaves the panel folded, so each opening has to unfold it.
  if (wanted)
    _companions->SetExpanded(true);
  else
    HubPanels::BlurWithin(_companionsHost);
}

void HubView::ShowMessageAndOverlay(const HubFrame& f) {
  if (f.HomeMessage && !f.HomeMessage->empty()) {
    _message->SetText(*f.HomeMessage);
    _message->RemoveClass("hub-message--earned");
    // A new message replaces the one on show and starts the time afresh. The earned style is
    // removed above because both kinds of message share this label.
    _messageUntil = f.Unscaled + MessageSeconds;
  }
  _shown.Set(_message, f.Unscaled < _messageUntil);

  _shown.Set(_connection, f.Busy);
  if (f.Busy) {
    const std::string title = f.Status.empty() ? std::string(ConnectingText) : f.Status;
    if (_connectionTitle->Text() != title) _connectionTitle->SetText(title);
    _activity->SetStyle("left", Invariant(Motion::Pulse(f.Unscaled) * 70.0f) + "%");
  }
  const float target = f.Transitioning ? 1.0f : 0.0f;
  // At 2 per second a full fade takes half a second, in unscaled time, so a paused game does not
  // hold it up. A frame of 0.05 s moves it by 0.1.
  const float step = 2.0f * f.UnscaledDelta;
  // Within one step the value snaps to the target, so it does not swing around it. The small
  // margin absorbs rounding, as the fade is hidden only when it reaches exactly 0.
  if (std::abs(target - _fadeAlpha) <= step + 1e-5f)
    _fadeAlpha = target;
  else
    _fadeAlpha += target > _fadeAlpha ? step : -step;
  _fade->SetStyle("opacity", Invariant(_fadeAlpha));
  _shown.Set(_fade, _fadeAlpha > 0.0f);
}

// Writes one line per cosmetic, so an achievement with a cape and a hat gives two. Unknown ids and
// items are skipped, and when no line results the message on show stays.
void HubView::AnnounceEarned(const std::vector<std::string>& ids) {
  if (!Built()) return;
  std::string lines;
  for (const std::string& id : ids) {
    const game::AchievementDef* achievement = game::AchievementCatalog::Get(id);
    if (achievement == nullptr) continue;
    for (std::string_view item : achievement->Items) {
      const game::CosmeticDef* cosmetic = game::CosmeticCatalog::Get(item);
      if (cosmetic == nullptr) continue;
      if (!lines.empty()) lines += '\n';
      lines +=
          std::string(achievement->Name) + " earned: new " + std::string(SlotName(cosmetic->Slot));
    }
  }
  if (lines.empty()) return;
  _message->SetText(lines);
  _message->AddClass("hub-message--earned");
  // This arrives between frames without a time of its own, so the last refresh's time is used.
  _messageUntil = _now + MessageSeconds;
}

// Null before Build and after Teardown, so callers have to check.
Label* HubView::JoinCodeLabel() const {
  return _codeDisplay != nullptr ? &_codeDisplay->Caption() : nullptr;
}

std::string HubView::ShownCode() const {
  return _codeDisplay != nullptr ? _codeDisplay->Code() : std::string();
}

// A length of 3 gives "3 of 6 characters"; the number is shown as given, without a limit.
std::string HubView::CountText(int length) {
  return "Party code \u00b7 " + std::to_string(length) + " of " +
         std::to_string(CodeEntry::Length) + " characters";
}

// Does nothing outside the hub scene or without a HUD to attach to. The flow may still be missing
// here, since Gather looks for it again.
void AddHubView(platform::GameObject& runnerObject) {
  auto* runner = runnerObject.GetComponent<game::SimRunner>();
  if (runner == nullptr || runner->Mode() != game::SceneMode::Hub) return;
  auto* flow = runnerObject.GetComponent<presentation::IHubFlow>();
  // The HUD's interface object carries the hub's interface too.
  HudView* hud = platform::Objects::FindFirst<HudView>();
  if (hud == nullptr) return;
  // The styles are registered before the component is added, because Build loads them by name and
  // can run as soon as the view is enabled.
  RegisterHubStyles();
  RegisterReportStyles();
  // With no overlays and no frame source given, the view uses the runner's overlays and its own
  // Gather.
  hud->GameObject().AddComponent<HubView>(HubView::Setup{
      .Runner = runner,
      .Flow = flow,
      .Stations = platform::Objects::FindFirst<presentation::IHubStations>(),
      .Icons = &KitIcons::Run(),
      .Abilities = &KitIcons::Abilities(),
      .Hud = hud,
      .ArchiveLedger = true,
      .Overlays = nullptr,
      .Styles = {"styles/Kit", "styles/Hub", "styles/RunReport", "styles/Ledger",
                 "tree/styles/Tree"},
      .Frames = {},
  });
}

}  // namespace ui
