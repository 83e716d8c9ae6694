/*
 * Keeps the run's screens in step with the runner. Refresh runs after each frame and follows one
 * of three paths: the authority's summary, no run, or a live run, where it captures the report,
 * builds missing panels, switches to the current screen, feeds it data, passes on refusals and
 * places the service marker. Panels send actions and close requests to the runner, and a later
 * Refresh shows the outcome. Build and Teardown bracket the elements, which the panel tree owns
 * while this class holds raw pointers. Late replies reach the view through _self.
 */
#include "ui/screens/ScreensView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "game/archive/RunArchiveCloud.h"
#include "game/hub/Interactables.h"
#include "game/input/MobileInputMode.h"
#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/AchievementSync.h"
#include "game/profile/Achievements.h"
#include "game/session/GameLoop.h"
#include "game/session/RunnerNames.h"
#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Events.h"
#include "platform/ui/ScreenPanel.h"
#include "presentation/kit/CardPreviews.h"
#include "presentation/rooms/RoomView.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/progression/Kits.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SmallLabels.h"
#include "ui/kit/UiLayers.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/reports/RunReportView.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/Displayed.h"
#include "ui/screens/KitBenchScreen.h"
#include "ui/screens/RackScreen.h"
#include "ui/screens/ShopScreen.h"
#include "ui/screens/SpawnerScreen.h"
#include "ui/screens/tree/TreeScreen.h"
#include "ui/screens/tree/TreeScreenModel.h"
#include "ui/touch/MobileControls.h"

namespace ui {

using game::RunArchiveStore;
using game::RunArchiveUpload;
using game::RunScreen;
using game::ScreenInput;
using platform::ui::Element;
using platform::ui::PickingMode;

namespace {

constexpr int AsInt(RunScreen screen) noexcept { return static_cast<int>(screen); }

// Called frame after frame for panels that may not exist yet, so it accepts null and writes a
// style just when the visibility differs.
void Display(Element* e, bool on) {
  if (e != nullptr && e->Visible() != on) ui::Display(*e, on);
}

}  // namespace

// _self is a shared slot holding this view's address. Callbacks that can outlast the view keep the
// slot instead of the address and read null from it after the destructor.
ScreensView::ScreensView(Setup setup)
    : _setup(std::move(setup)),
      _runner(_setup.Runner),
      _self(std::make_shared<ScreensView*>(this)) {}

// Emptying the slot comes first, so a callback that runs during or after the teardown finds no
// view. Teardown does nothing here when OnDisable has already run it.
ScreensView::~ScreensView() {
  *_self = nullptr;
  Teardown();
}

void ScreensView::OnEnable() {
  if (auto* panel = GameObject().GetComponent<platform::ui::ScreenPanel>()) Build(panel->Root());
}

void ScreensView::OnDisable() { Teardown(); }

void ScreensView::OnAfterFrame() { Refresh(); }

// Makes the fixed parts alone: the screens root, the tree backdrop, the summary veil, the marker
// and the version label. The panels wait for BuildPanels and BuildTree.
void ScreensView::Build(Element& root) {
  if (Built()) return;
  _docRoot = &root;
  if (root.OwnerPanel() != nullptr) {
    RegisterScreenStyles();
    root.OwnerPanel()->AddStyleSheet("styles/CardScreen");
    root.OwnerPanel()->AddStyleSheet("styles/RunScreens");
    // The end of a run shows the expedition report over the room.
    RegisterReportStyles();
    root.OwnerPanel()->AddStyleSheet("styles/RunReport");
    // The report's learned tree is the tree screen's graph.
    root.OwnerPanel()->AddStyleSheet("tree/styles/Tree");
    // The card screen names its live previews as background images; they
    // are render textures, not assets, so the panel asks the cards first.
    root.OwnerPanel()->SetImageSource(
        [self = _self, icons = KitIcons::ImageSource()](std::string_view name) {
          // The panel may ask for an image before the cards exist or after the view has gone; both
          // cases fall through to the icon source, as does a name the cards have no live image
          // for.
          const ScreensView* view = *self;
          if (view != nullptr && view->_cards != nullptr)
            if (auto live = view->_cards->LiveImage(name))
              return std::const_pointer_cast<platform::Texture>(live);
          return icons(name);
        });
  }
  auto screens = std::make_unique<Element>("screens");
  screens->AddClass("screens-root");
  screens->SetPicking(PickingMode::Ignore);
  _root = &UiLayers::Add(root, std::move(screens), UiLayer::Screens);
  auto backdrop = std::make_unique<Element>("tree-backdrop");
  backdrop->AddClass("screen-veil");
  backdrop->AddClass("tree-backdrop");
  backdrop->AddClass("motion");
  backdrop->SetPicking(PickingMode::Ignore);
  ui::Display(*backdrop, false);
  _backdrop = &UiLayers::Add(root, std::move(backdrop), UiLayer::Backdrop);
  _summaryVeil = &_root->Make<Element>();
  _summaryVeil->AddClass("screen-veil");
  _summaryVeil->AddClass("motion");
  ui::Display(*_summaryVeil, false);
  _summaryVeil->On(platform::ui::EventType::PointerDown, [this](platform::ui::Event&) {
    if (_summary != nullptr) _summary->Unpin();
  });
  auto markers = std::make_unique<Element>("service-marker-layer");
  markers->SetStyleText("position: absolute; left: 0; top: 0; right: 0; bottom: 0;");
  markers->SetPicking(PickingMode::Ignore);
  _markerLayer = &UiLayers::Add(root, std::move(markers), UiLayer::StationLabels);
  _marker = std::make_unique<InteractableMarker>(&Transform(), *_markerLayer, nullptr);
  _markerAlive = _marker->Root();
  _markerShown = MarkerState::Hidden;
  _version = static_cast<platform::ui::Label*>(&_root->Add(VersionLabel::New()));
  ui::Display(*_version, false);
  // Made once and installed again on later builds. It captures this view's address, so Teardown
  // takes it off the runner.
  if (!_claim) _claim = [this] { return ClaimCancel(); };
  if (_setup.Runner != nullptr) _setup.Runner->ClaimCancel = _claim;
}

// Order matters: the previews end while _cards still points at a live panel, and the world is
// shown again while _docRoot is known. The pointers into the tree are then cleared together; a
// null _shop makes BuildPanels start over, and _shown at -1 makes the next switch count as a
// screen change.
void ScreensView::Teardown() {
  if (!Built()) return;
  EndPreviews();
  _recordLoop = nullptr;
  _recordRun = nullptr;
  if (_runner) _setup.Runner->ClaimCancel = nullptr;
  if (_worldHidden) UiLayers::ShowWorld(_docRoot, true);
  _worldHidden = false;
  _root->RemoveFromParent();
  _backdrop->RemoveFromParent();
  // Without its world object the marker's elements go with their layer.
  if (_markerAlive) _marker->Dispose();
  _marker.reset();
  _markerAlive = nullptr;
  if (_markerLayer->Parent() != nullptr) _markerLayer->RemoveFromParent();
  _markerLayer = nullptr;
  _markerShown = MarkerState::Hidden;
  _glowLookedFor.reset();
  _authorityReportShown = false;
  _authorityReportCard = nullptr;
  _authorityReportWaiting = nullptr;
  _authorityReportContinue = nullptr;
  _root = nullptr;
  _backdrop = nullptr;
  _summaryVeil = nullptr;
  _version = nullptr;
  _shop = nullptr;
  _spawner = nullptr;
  _rack = nullptr;
  _bench = nullptr;
  _summary = nullptr;
  _cards = nullptr;
  _tree = nullptr;
  _treeRun = nullptr;
  _docRoot = nullptr;
  _shown = -1;
}

// Returns true when the cancel was used up inside the open screen, by the summary's Unpin or by
// dropping a drag in the tree.
bool ScreensView::ClaimCancel() {
  if (_setup.Runner == nullptr) return false;
  const RunScreen current = _setup.Runner->Screens().Current();
  if (current == RunScreen::Summary && _summary != nullptr) return _summary->Unpin();
  // A cancel during a drag drops the drag, not the tree.
  if (current == RunScreen::Tree && _tree != nullptr) {
    // Read before the cancel below, which ends the drag and would leave nothing to report.
    const bool dragging = _tree->Dragging();
    _tree->CancelPointerInteractions();
    return dragging;
  }
  return false;
}

// _shop stands for all six panels, since they are made and placed together. The callbacks hold the
// runner's pointer and not the view's, and a null runner turns them into no-ops.
void ScreensView::BuildPanels() {
  if (_shop != nullptr) return;
  game::SimRunner* runner = _setup.Runner;
  const auto queue = [runner](const sim::PlayerAction& action) {
    if (runner != nullptr) runner->Queue(action);
  };
  const auto cancel = [runner] {
    if (runner != nullptr) runner->Screens().Apply(ScreenInput::Cancel, game::Service::None);
  };
  auto shop = std::make_unique<ShopScreen>(_setup.Run);
  shop->Act = queue;
  shop->CloseRequested = cancel;
  auto spawner = std::make_unique<SpawnerScreen>();
  spawner->Act = queue;
  spawner->CloseRequested = cancel;
  auto rack = std::make_unique<RackScreen>(_setup.Run);
  rack->Act = queue;
  rack->CloseRequested = cancel;
  auto bench = std::make_unique<KitBenchScreen>(_setup.Icons);
  bench->Act = queue;
  bench->CloseRequested = cancel;
  bench->TreeRequested = [runner] {
    if (runner != nullptr) runner->Screens().Apply(ScreenInput::Tree, game::Service::None);
  };
  auto summary = std::make_unique<RunReportView>();
  summary->ReturnToHub = [runner] {
    if (runner != nullptr) runner->ReturnToHub();
  };
  auto cards = std::make_unique<CardScreen>(_setup.Icons, _setup.Run);
  // Unlike the other panels, the cards are told whether the queue took the action; with no runner
  // the answer is false.
  cards->Act = [runner](const sim::PlayerAction& action) {
    return runner != nullptr && runner->Queue(action);
  };
  cards->CloseRequested = cancel;
  // The order here has to match the indices in the casts further down, because static_cast would
  // not notice a swap.
  std::array<std::unique_ptr<Element>, 6> panels{std::move(shop),    std::move(spawner),
                                                 std::move(rack),    std::move(bench),
                                                 std::move(summary), std::move(cards)};
  std::array<Element*, 6> placed{};
  for (std::size_t i = 0; i < panels.size(); ++i) {
    panels[i]->AddClass("motion");
    ui::Display(*panels[i], false);
    placed[i] = &_root->Add(std::move(panels[i]));
  }
  _shop = static_cast<ShopScreen*>(placed[0]);
  _spawner = static_cast<SpawnerScreen*>(placed[1]);
  _rack = static_cast<RackScreen*>(placed[2]);
  _bench = static_cast<KitBenchScreen*>(placed[3]);
  _summary = static_cast<RunReportView*>(placed[4]);
  _cards = static_cast<CardScreen*>(placed[5]);
}

// Reads run.Tree, so Refresh calls this once the run has one. It is a separate step from
// BuildPanels because a run may lack a tree while the other screens are usable.
void ScreensView::BuildTree(const sim::RunState& run) {
  game::SimRunner* runner = _setup.Runner;
  auto tree = std::make_unique<TreeScreen>(run.Tree, _setup.Icons, _setup.Run, nullptr);
  // Learn actions go in order; once the queue refuses one, the rest wait for
  // the player's next confirm.
  tree->Act = [runner, self = _self](const std::vector<sim::PlayerAction>& actions) {
    if (runner == nullptr) return;
    // Of three actions with the second refused, the first stays queued, the busy message appears
    // and the third is not tried. The slot is read at that moment, because the view may have gone
    // since the callback was made.
    for (const sim::PlayerAction& action : actions) {
      if (runner->Queue(action)) continue;
      if (ScreensView* view = *self; view != nullptr && view->_tree != nullptr)
        view->_tree->ShowMessage(game::SimRunner::ChoiceBusyText);
      return;
    }
  };
  tree->CloseRequested = [runner] {
    if (runner != nullptr) runner->Screens().Apply(ScreenInput::Tree, game::Service::None);
  };
  tree->AddClass("motion");
  ui::Display(*tree, false);
  _tree = static_cast<TreeScreen*>(&_root->Add(std::move(tree)));
}

// Null for the tree, the summary and no screen: the tree shows refusals by its own route, and
// callers test for null.
ScreenPanel* ScreensView::OpenPanel(int screen) const {
  switch (static_cast<RunScreen>(screen)) {
    case RunScreen::Shop:
      return _shop;
    case RunScreen::Spawner:
      return _spawner;
    case RunScreen::Rack:
      return _rack;
    case RunScreen::Cards:
      return _cards;
    case RunScreen::Bench:
      return _bench;
    default:
      return nullptr;
  }
}

// Takes an int because _shown is -1 before the first screen; that value matches no case. Cards end
// their previews and the tree drops its plan, so neither carries over to the next visit.
void ScreensView::Leave(int screen) {
  switch (static_cast<RunScreen>(screen)) {
    case RunScreen::Cards:
      EndPreviews();
      if (_cards != nullptr) _cards->Reset();
      break;
    case RunScreen::Bench:
      if (_bench != nullptr) _bench->HideTip();
      break;
    case RunScreen::Tree:
      if (_tree != nullptr) {
        _tree->CancelPointerInteractions();
        _tree->ClearPlan();
      }
      break;
    default:
      break;
  }
}

// The tree has no case here, since SwitchTo enters it with the member that Opened needs.
void ScreensView::Open(int screen) {
  const game::SimRunner* runner = _setup.Runner;
  const sim::RunState* run =
      runner != nullptr && runner->Loop() != nullptr ? runner->Loop()->World().Run.get() : nullptr;
  switch (static_cast<RunScreen>(screen)) {
    case RunScreen::Shop:
      Motion::Enter(_shop);
      // Opening the shop marks it used, bought from or not. The floor and room are stored so that
      // ServiceMarkerState can tell this shop from the next.
      if (run != nullptr) _shopUsed = std::make_pair(run->Floor, run->Room);
      break;
    case RunScreen::Summary:
      Motion::Enter(_summary);
      Motion::Enter(_summaryVeil);
      if (_report && _summary != nullptr && runner != nullptr)
        _summary->Show(&*_report, runner->PlayerId(), _setup.Icons, _setup.Run, false,
                       _setup.Statuses);
      break;
    case RunScreen::Spawner:
      Motion::Enter(_spawner);
      break;
    case RunScreen::Rack:
      Motion::Enter(_rack);
      break;
    case RunScreen::Cards:
      Motion::Enter(_cards);
      break;
    case RunScreen::Bench:
      Motion::Enter(_bench);
      break;
    default:
      break;
  }
}

void ScreensView::Refresh() {
  if (!Built()) return;
  game::SimRunner* runner = _setup.Runner;
  const game::GameLoop* loop = runner != nullptr ? runner->Loop() : nullptr;
  const sim::RunState* run = loop != nullptr ? loop->World().Run.get() : nullptr;
  Display(_version, runner != nullptr && runner->Screens().Current() != RunScreen::None &&
                        !runner->Overlays().Menu().IsOpen());
  MobileControls::FitGameplay(*_root, game::MobileInputMode::Enabled());
  // The authority's summary takes over the frame: previews go silent, the marker hides and the
  // steps for a live run are skipped.
  if (runner != nullptr && runner->AuthoritySummaryVisible()) {
    MutePreviews();
    _marker->Hide();
    _markerShown = MarkerState::Hidden;
    AuthoritySummary();
    return;
  }
  if (run == nullptr) {
    LeaveRun(runner);
    return;
  }
  // EnsureRecorder must come first: it drops the last run's report, and CaptureReport takes no new
  // one while _report is set.
  EnsureRecorder();
  CaptureReport(*run);
  const sim::SimWorld& world = loop->World();
  const int localId = runner->PlayerId();
  const sim::RunPlayer* member = sim::RunState::For(run, localId);
  const sim::PlayerState* player = world.FindPlayer(localId);
  // A run that is over still goes on without a member or player, so that its summary can show; the
  // calls below therefore have to accept null for both.
  if ((member == nullptr || player == nullptr) && !run->Over) {
    MutePreviews();
    return;
  }
  BuildPanels();
  if (_tree == nullptr && run->Tree != nullptr) BuildTree(*run);
  const RunScreen current = runner->Screens().Current();
  SwitchTo(current, run, member, player);
  ShowCurrent(current, *runner, world, run, member, player);
  if (current != RunScreen::Cards) MutePreviews();
  const auto now = static_cast<float>(platform::Time::RealTime());
  ScreenPanel* open = OpenPanel(AsInt(current));
  ShowRefusals(current, *loop, localId, open, now);
  DriveMarker(*run, member, player, current);
}

// Closes the summary when the run is gone. Setting _shown to None makes the next summary count as
// a change, so Open fills it with the new report.
void ScreensView::LeaveRun(const game::SimRunner* runner) {
  MutePreviews();
  _marker->Hide();
  _markerShown = MarkerState::Hidden;
  if (_shown == AsInt(RunScreen::Summary)) {
    Display(_summaryVeil, false);
    Display(_summary, false);
    Display(_authorityReportCard, false);
    _shown = AsInt(RunScreen::None);
  }
  if (runner != nullptr && runner->Mode() == game::SceneMode::Hub) BrowseHub();
}

void ScreensView::SwitchTo(RunScreen current, const sim::RunState* run,
                           const sim::RunPlayer* member, const sim::PlayerState* player) {
  if (AsInt(current) != _shown) {
    Leave(_shown);
    Open(AsInt(current));
    _shown = AsInt(current);
    if (current == RunScreen::Tree && _tree != nullptr && member != nullptr) {
      Motion::Enter(_tree);
      // The last argument is true on the first opening in this run, judged by the run's address.
      _tree->Opened(*member, player, _treeRun != run);
      _treeRun = run;
    }
  }
  const bool hide = current == RunScreen::Tree;
  // The world is hidden while the tree is open; _worldHidden limits the call to changes and tells
  // Teardown whether there is something to undo.
  if (hide != _worldHidden) {
    UiLayers::ShowWorld(_docRoot, !hide);
    _worldHidden = hide;
  }
  Display(_summaryVeil, current == RunScreen::Summary);
  Display(_backdrop, current == RunScreen::Tree);
  Display(_shop, current == RunScreen::Shop);
  Display(_spawner, current == RunScreen::Spawner);
  Display(_cards, current == RunScreen::Cards);
  Display(_rack, current == RunScreen::Rack);
  Display(_bench, current == RunScreen::Bench);
  Display(_summary, current == RunScreen::Summary);
  Display(_tree, current == RunScreen::Tree);
}

// The panels from BuildPanels are used without a null test because Refresh has already run it;
// _tree is tested, since it depends on the run having a tree.
void ScreensView::ShowCurrent(RunScreen current, const game::SimRunner& runner,
                              const sim::SimWorld& world, const sim::RunState* run,
                              const sim::RunPlayer* member, const sim::PlayerState* player) {
  switch (current) {
    case RunScreen::Shop:
      if (member != nullptr) _shop->Show(*member);
      break;
    case RunScreen::Spawner:
      _spawner->Show(world);
      break;
    case RunScreen::Rack:
      if (member != nullptr) _rack->Show(*member);
      break;
    case RunScreen::Cards:
      _cards->Show(member, member != nullptr ? sim::Kits::Pending(world, *member) : 0,
                   sim::UltimateRules::FacetTier(run, nullptr));
      DrivePreviews();
      break;
    case RunScreen::Bench:
      if (member != nullptr) _bench->Show(*member, sim::UltimateRules::FacetTier(run, member));
      break;
    case RunScreen::Tree:
      if (_tree != nullptr && member != nullptr) {
        _tree->PointOwed =
            game::ScreenFlow::OwedPick(run, member, runner.ClearBeats().PayShownFor(&world),
                                       runner.Spectating()) == sim::PickKind::Point;
        _tree->Show(&world, run, *member, player);
      }
      break;
    default:
      break;
  }
}

// Just the local player's refusals count. Cards and tree have their own Refused; another open
// panel gets the reason as text until now plus MessageSeconds, and Expire is given the time on
// each pass so that old text can go.
void ScreensView::ShowRefusals(RunScreen current, const game::GameLoop& loop, int localId,
                               ScreenPanel* open, float now) {
  for (const sim::SimEvent& e : loop.FrameEvents()) {
    if (e.Type != sim::SimEventType::ActionRefused || e.Subject != localId) continue;
    if (current == RunScreen::Cards)
      _cards->Refused();
    else if (current == RunScreen::Tree && _tree != nullptr)
      _tree->Refused(static_cast<sim::RefuseReason>(e.Other), now);
    else if (open != nullptr)
      open->Message(TreeScreenModel::RefuseText(e.Other), now + MessageSeconds);
  }
  if (open != nullptr) open->Expire(now);
}

// A shop opened on floor 2, room 3 reads as used there and as ready in room 4, because the stored
// pair no longer matches; an empty shopUsed matches no room. A rest service is used once the
// member has rested, and a missing member counts as not rested.
MarkerState ScreensView::ServiceMarkerState(const sim::RunState& run, const sim::RunPlayer* member,
                                            bool serviceBeatShown,
                                            const std::optional<std::pair<int, int>>& shopUsed) {
  const game::Service service = game::Interactables::ServiceOf(run.Type());
  if (service == game::Service::None || run.Over || run.Phase != sim::RoomPhase::Cleared ||
      !serviceBeatShown)
    return MarkerState::Hidden;
  const bool used = service == game::Service::Rest
                        ? member != nullptr && member->Rested
                        : shopUsed == std::make_pair(run.Floor, run.Room);
  return used ? MarkerState::Used : MarkerState::Ready;
}

namespace {

// A shown element's box on its panel, after its own and its ancestors'
// moves; none while it is hidden.
std::optional<platform::Rect> ShownBox(const platform::ui::Element* e) {
  if (e == nullptr || e->Resolved().DisplayMode == platform::ui::Display::None) return std::nullopt;
  const platform::Rect laid = e->Layout();
  if (laid.Width <= 0.0f || laid.Height <= 0.0f) return std::nullopt;
  const auto move = e->PanelTransform();
  const platform::Vector2 a = move.Apply({laid.X, laid.Y});
  const platform::Vector2 b = move.Apply({laid.XMax(), laid.YMax()});
  // Taking the minimum and the absolute difference keeps the size positive when a transform flips
  // the box: corners (10, 5) and (4, 9) give x 4, y 5, width 6 and height 4.
  return platform::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                        std::abs(b.y - a.y)};
}

}  // namespace

void ScreensView::DriveMarker(const sim::RunState& run, const sim::RunPlayer* member,
                              const sim::PlayerState* player, RunScreen current) {
  game::SimRunner* runner = _setup.Runner;
  const MarkerState state = ServiceMarkerState(
      run, member, runner->ClearBeats().Shown(game::ClearBeat::Service), _shopUsed);
  _markerShown = state;
  if (state == MarkerState::Hidden) {
    _marker->Hide();
    return;
  }
  // Looked up on first use, again while missing.
  if (!_camera) _camera = platform::Cameras::Main();
  if (!_hud) {
    _hud = GameObject().GetComponent<HudView>();
    if (!_hud) _hud = platform::Objects::FindFirst<HudView>();
  }
  if (_marker->Glow() == nullptr) {
    const auto room =
        std::make_tuple(&run, static_cast<int>(run.Floor), static_cast<int>(run.Room));
    // One look per room while the glow is missing, recorded before the result is known, so a room
    // without a kit does not cost a search on each frame.
    if (_glowLookedFor != room) {
      _glowLookedFor = room;
      const presentation::RoomView* view = presentation::RoomView::Find();
      if (view != nullptr && view->Kit() != nullptr) _marker->SetGlow(view->Kit()->MarkerGlow);
    }
  }
  const game::Service service = game::Interactables::ServiceOf(run.Type());
  platform::Vector2 half;
  // The run's own bounds win over the tuning sizes. Half extents are used: an X range from 4 to 10
  // gives 3.
  if (const auto bounds = run.ServiceBounds()) {
    half = {sim::ToSingle(bounds->Max.X - bounds->Min.X) * 0.5f,
            sim::ToSingle(bounds->Max.Y - bounds->Min.Y) * 0.5f};
  } else if (service == game::Service::Shop) {
    half = {sim::ToSingle(sim::Tuning::StallWidth) * 0.5f,
            sim::ToSingle(sim::Tuning::StallDepth) * 0.5f};
  } else {
    half = {sim::ToSingle(sim::Tuning::CampfireWidth) * 0.5f,
            sim::ToSingle(sim::Tuning::CampfireDepth) * 0.5f};
  }
  std::string prompt;
  // The prompt stays empty unless the runner offers this room's service, and also when RestPrompt
  // has nothing to say.
  if (runner->Prompt() == service) {
    if (service == game::Service::Rest) {
      prompt = game::Interactables::RestPrompt(player, member != nullptr && member->Rested)
                   .value_or(std::string());
    } else {
      prompt = game::Interactables::Prompt("Shop");
    }
  }
  auto* hud = static_cast<HudView*>(_hud.Get());
  const bool touch = game::MobileInputMode::Enabled();
  bool revive = false;
  std::span<const platform::Rect> blockers;
  platform::Rect safe{};
  if (hud != nullptr) {
    // Also sets revive, which ImmediateDodge reads below. With no HUD found, the blocker list and
    // the rectangle stay empty.
    blockers = hud->ServiceMarkerBlockers(revive, touch);
    safe = hud->SafeRect(touch);
  }
  game::ServiceGateLook::Readout(&runner->Loop()->World(), game::PlayerNames::For, _gateProgress);
  InteractableMarker::Showing s;
  s.Camera = static_cast<const platform::Camera*>(_camera.Get());
  s.Point = run.ServicePoint();
  s.PromptPoint = runner->ServicePoint();
  s.State = state;
  if (_setup.Run != nullptr) s.Icon = _setup.Run->For(run.Type());
  s.Half = half;
  s.Safe = safe;
  s.PromptHeight = 1.6f;
  s.IconHeight = 3.8f;
  s.Prompt = prompt;
  s.Overlays = current == RunScreen::None;
  s.Blockers = &blockers;
  s.Progress = _gateProgress;
  s.ImmediateDodge = revive;
  s.RingWidth = 0.1f;
  // The prompt shows with the local player in reach, so the player's own bar
  // and name stand beside it.
  if (!prompt.empty())
    if (const auto* bars = GameObject().GetComponent<PlayerBars>())
      if (const PlayerBars::Bar* bar = bars->BarOf(runner->PlayerId()))
        s.KeepClear = ShownBox(bar->Root);
  s.DeltaTime = platform::Time::UnscaledDeltaTime();
  s.Time = platform::Time::UnscaledTime();
  _marker->Show(s);
}

std::optional<platform::Rect> ScreensView::PinnedServiceBounds() const {
  platform::Rect bounds{};
  if (!Enabled() || !GameObject().ActiveInHierarchy() || !_marker ||
      !_marker->BadgePin().TryGetPinnedBounds(bounds))
    return std::nullopt;
  return bounds;
}

// A new run is told by the addresses of the loop and the run. The report and the shop mark of the
// old run go, and the new serial stops late archive replies from writing their text over the new
// run's.
void ScreensView::EnsureRecorder() {
  game::SimRunner* runner = _setup.Runner;
  if (runner == nullptr || runner->Loop() == nullptr || runner->Mode() != game::SceneMode::Run)
    return;
  const game::GameLoop* loop = runner->Loop();
  const sim::RunState* run = loop->World().Run.get();
  if (run == nullptr || (loop == _recordLoop && run == _recordRun)) return;
  _recordLoop = loop;
  _recordRun = run;
  _report.reset();
  ++_reportSerial;
  _shopUsed.reset();
}

// Runs on each pass but succeeds once per run, as a set _report ends it early. While the report is
// not ready, from the authority or the recorder, it returns and the next pass tries again.
void ScreensView::CaptureReport(const sim::RunState& run) {
  game::SimRunner* runner = _setup.Runner;
  // A practice run is never recorded; the runner keeps the solo recorder.
  if (runner == nullptr || run.Practice != nullptr || !run.Over || _report) return;
  net::RunReport report;
  if (runner->UsesAuthority()) {
    std::optional<net::RunReport> latest = runner->AuthorityReport();
    if (!latest) return;
    report = std::move(*latest);
  } else if (!runner->TryTakeReport(report)) {
    return;
  }
  report.RankedEligible = report.Complete && game::RunArchiveCloud::AllowsBuild();
  // Only the party's host publishes a run; a guest keeps it in its ledger.
  game::Party* party = game::RunLaunch::CurrentParty();
  // Without a party the player counts as host. A guest, a spectator and an ineligible report get
  // None, which still goes through SaveReport to the local store.
  const RunArchiveUpload upload =
      report.RankedEligible && (party == nullptr || party->IsHost()) && !runner->Spectating()
          ? RunArchiveUpload::Host
          : RunArchiveUpload::None;
  _report = std::move(report);
  ++_reportSerial;
  SaveReport(*_report, upload, 0);
}

void ScreensView::SetStatus(std::string_view text) {
  _archiveStatus = std::string(text);
  if (_summary != nullptr) _summary->SetArchiveStatus(text);
}

// Saves locally first, then sends when the store answers pending. The status text moves with those
// steps, and a failure is told there instead of being thrown to Refresh.
void ScreensView::SaveReport(const net::RunReport& report, RunArchiveUpload upload,
                             int claimActor) {
  const int serial = _reportSerial;
  const std::string runId = report.RunId;
  const std::weak_ptr<ScreensView*> self = _self;
  // Late texts only while the view lives and still holds this report.
  const auto stillHeld = [self, serial]() -> ScreensView* {
    // Two tests are needed: the lock fails once the slot is gone, and the slot holds null when the
    // view has died but the panel's image source still keeps it.
    const auto view = self.lock();
    if (!view || *view == nullptr) return nullptr;
    return (*view)->_reportSerial == serial ? *view : nullptr;
  };
  std::string title;
  try {
    const int actor = upload == RunArchiveUpload::Claim ? claimActor
                      : _setup.Runner != nullptr        ? _setup.Runner->AuthoritySummaryActor()
                                                        : 0;
    title = game::PlayerAchievements::Title();
    const auto earns = game::PlayerAchievements::PendingEarns(report, actor);
    const std::string status =
        RunArchiveStore::Save(report, upload, claimActor, title, earns).Status;
    SetStatus(status == "pending" ? UploadingText : LedgerText);
    if (status != "pending") return;
  } catch (const std::exception& error) {
    SetStatus("Archive: " + std::string(error.what()) + " \u00B7 Return to hub is available.");
    return;
  }
  auto reply = upload == RunArchiveUpload::Claim
                   ? game::RunArchiveCloud::Claim(runId, claimActor, title)
                   : game::RunArchiveCloud::Upload(report, title);
  reply.OnEnd([stillHeld, runId](const platform::Async<net::RunServiceStatus>& done) {
    if (done.IsSucceeded()) {
      const auto& answer = done.Value();
      try {
        // The stored record is updated whether or not the view is still there; just the text
        // depends on stillHeld. A throw from MarkStatus skips MarkUploaded.
        RunArchiveStore::MarkStatus(runId, answer.Status, answer.Reason, answer.Rank);
        RunArchiveStore::MarkUploaded(runId);
        game::AchievementSync::NoteStatus(answer.Status);
      } catch (const std::exception& error) {
        if (ScreensView* view = stillHeld())
          view->SetStatus("Archive: " + std::string(error.what()) +
                          " \u00B7 Return to hub is available.");
        return;
      }
      if (ScreensView* view = stillHeld())
        view->SetStatus("Saved locally \u00B7 " +
                        net::RunServiceWire::StatusText(answer.Status, answer.Reason, answer.Rank));
      return;
    }
    const auto& failure = done.Failure();
    // A rejection is a verdict and is written to the record. Other failures change nothing in the
    // store here and show just a text.
    if (failure.Code == game::RunArchiveCloud::Rejected) {
      try {
        RunArchiveStore::MarkRejected(runId, failure.Message);
      } catch (const std::exception&) {
        // The verdict still shows; the record stays as it was.
      }
      if (ScreensView* view = stillHeld())
        view->SetStatus("Saved locally \u00B7 Global archive: " + failure.Message);
      return;
    }
    if (ScreensView* view = stillHeld())
      view->SetStatus("Archive: " + failure.Message + " \u00B7 Return to hub is available.");
  });
}

// The card lets go of the texture before its slot ends. The key, live flags and audible slot are
// cleared with them, so no later pass treats an ended slot as live.
void ScreensView::EndPreviews() {
  if (_previews) {
    for (int i = 0; i < presentation::CardPreviews::Slots; ++i) {
      if (_cards != nullptr) _cards->SetPreview(i, nullptr);
      _previews->End(i);
    }
  }
  _previewKey = 0;
  _previewLive = {};
  _audible = -1;
}

// Silences without ending, so the pictures stay. Setting _audible to -1 makes the next
// DrivePreviews turn the selected slot's sound on again.
void ScreensView::MutePreviews() {
  if (!_previews) return;
  for (int i = 0; i < presentation::CardPreviews::Slots; ++i) _previews->SetAudible(i, false);
  _audible = -1;
}

void ScreensView::DrivePreviews() {
  game::SimRunner* runner = _setup.Runner;
  const sim::RunState* run = runner->Loop()->World().Run.get();
  const sim::RunPlayer* member = sim::RunState::For(run, runner->PlayerId());
  if (member == nullptr) return;
  if (!_previews && _setup.MakePreviews) _previews = _setup.MakePreviews();
  if (!_previews) return;
  const sim::PickKind mode = _cards->Mode();
  const int tier = sim::UltimateRules::FacetTier(run, nullptr);
  // The key names what the slots show, and a different key restarts them. A facet choice counts
  // the ultimate and tier in: ultimate 2 at tier 1 gives -6 - 1 - 10 = -17, and tier 2 gives -18,
  // so a tier change brings new previews.
  int key = member->HandKey();
  if (mode == sim::PickKind::Ultimate) key = -1;
  if (mode == sim::PickKind::UltimateFacet)
    key = -3 * static_cast<int>(member->Ultimate) - tier - 10;
  if (key != _previewKey) {
    EndPreviews();
    _previewKey = key;
    for (int i = 0; i < presentation::CardPreviews::Slots; ++i) {
      std::shared_ptr<platform::RenderTexture> texture;
      if (mode == sim::PickKind::UltimateFacet) {
        // A facet choice has two options, numbered 1 and 2, so slots from index 2 up stay empty.
        if (i < 2) texture = _previews->BeginUltimate(i, member, member->Ultimate, i + 1, tier);
      } else if (mode == sim::PickKind::Ultimate) {
        const auto all = sim::UltimateCatalog::All();
        if (static_cast<std::size_t>(i) < all.size())
          texture = _previews->BeginUltimate(i, member, all[static_cast<std::size_t>(i)], 0, 1);
      } else {
        texture = _previews->BeginCard(i, member, member->Hand[static_cast<std::size_t>(i)]);
      }
      if (texture) {
        _cards->SetPreview(i, texture);
        _previewLive[static_cast<std::size_t>(i)] = true;
      }
    }
  }
  const bool touch = game::MobileInputMode::Enabled();
  for (int i = 0; i < presentation::CardPreviews::Slots; ++i)
    if (_previewLive[static_cast<std::size_t>(i)])
      _previews->SetLive(i, !touch || i == _cards->Selection());
  // -1 means silence, used while the cards are locked or presentation is suppressed. EndPreviews
  // sets the same value, so a restart with a selected card turns the sound on again in this pass.
  const int audible =
      !_cards->Locked() && !runner->PresentationSuppressed() ? _cards->Selection() : -1;
  if (audible != _audible) {
    for (int i = 0; i < presentation::CardPreviews::Slots; ++i)
      if (_previewLive[static_cast<std::size_t>(i)]) _previews->SetAudible(i, i == audible);
    _audible = audible;
  }
}

// The view goes on the object that holds the ScreenPanel, because OnEnable looks for it there.
// With no panel in the scene nothing is added, and the preview maker is dropped.
void AddScreensView(platform::GameObject& runnerObject,
                    std::function<std::unique_ptr<presentation::CardPreviews>()> makePreviews) {
  auto* panel = platform::Objects::FindFirst<platform::ui::ScreenPanel>();
  if (panel == nullptr) return;
  panel->GameObject().AddComponent<ScreensView>(ScreensView::Setup{
      .Runner = runnerObject.GetComponent<game::SimRunner>(),
      .Icons = &KitIcons::Abilities(),
      .Run = &KitIcons::Run(),
      .Statuses = &KitIcons::Statuses(),
      .MakePreviews = std::move(makePreviews),
  });
}

}  // namespace ui
