/*
 * Builds the HUD's element tree when the view is enabled and brings it up to date once a frame
 * until it is disabled. After each frame one HudFrame snapshot is gathered from the runner, its
 * loop, the camera and the clocks; the widgets are refreshed from it first, then the pings, wheel,
 * touch controls and cursor highlight. The view keeps plain pointers to elements that live in the
 * tree, so Teardown has to detach and null them together, and entry points test Built() before
 * using them. Small cached values record what was last written, so that a steady frame changes few
 * styles. AddHudView at the end puts the view on one object with the overlays that measure against
 * it.
 */
#include "ui/hudview/HudView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "game/callouts/CalloutInput.h"
#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileInputMode.h"
#include "game/session/ClearBeats.h"
#include "game/session/GameLoop.h"
#include "game/session/RunnerNames.h"
#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScreenPanel.h"
#include "platform/ui/paint/MeshWriter.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/kit/ClearRollup.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/PlayerClasses.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/kit/WorldFace.h"
#include "presentation/kit/pings/PingBoard.h"
#include "presentation/rooms/RoomView.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/runs/FloorIntroRules.h"
#include "sim/runs/progression/Kits.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/UiLayers.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/overlays/CalloutWheel.h"
#include "ui/overlays/CursorHighlight.h"
#include "ui/overlays/EnemyOverlay.h"
#include "ui/overlays/PingMarkers.h"
#include "ui/overlays/PlayerBars.h"
#include "ui/overlays/PracticeLabels.h"
#include "ui/overlays/ReactionLabels.h"
#include "ui/skilltext/SkillTooltip.h"
#include "ui/touch/MobileControls.h"

namespace ui {

// Both must run before the sheets they register are added to a panel: Build calls the first,
// AddHudView the second.
void RegisterHudStyles();
void RegisterKitStyles();

using platform::Rect;
using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;

namespace {

// Turns a tick count into seconds at 30 ticks a second: a visual tick of 45 is 1.5 seconds.
constexpr float TickSeconds = 1.0f / 30.0f;

// Reads the resolved style, so an element hidden by a style sheet rule counts as not displayed,
// just like one hidden from code. Null counts as not displayed.
bool Displayed(const Element* e) noexcept {
  return e != nullptr && e->Resolved().DisplayMode != platform::ui::Display::None;
}

// Filters out boxes that have no layout yet. A NaN width fails isfinite and a NaN height fails the
// comparison with zero; the position is not checked.
bool GoodRect(const Rect& r) noexcept {
  return std::isfinite(r.Width) && r.Width > 0.0f && r.Height > 0.0f;
}

// Where the element paints, in panel units: its laid-out box moved by its
// own and its ancestors' transforms (the room chip's translate centres it).
Rect Painted(const Element& e) { return e.PanelTransform().Bounds(e.Layout()); }

}  // namespace

// Only stores the setup. No element exists until OnEnable finds a panel to build into.
HudView::HudView(Setup setup) : _setup(std::move(setup)) {}

// The scene disables the view before it destroys anything, so the teardown
// has run by now; a view whose root went first touches none of it.
HudView::~HudView() = default;

// Without a ScreenPanel on the same object nothing is built, and the per-frame work then returns
// at its Built() test. The panel therefore has to be added to the object before this view.
void HudView::OnEnable() {
  if (auto* panel = GameObject().GetComponent<platform::ui::ScreenPanel>()) Build(panel->Root());
}

// Drops the whole tree rather than hiding it, so a later enable builds a fresh one.
void HudView::OnDisable() { Teardown(); }

// Both steps share one snapshot, so widgets and callouts agree on the world, the camera and what
// is open. Refresh goes first because the callouts are placed around the widgets it has just
// shown, hidden or moved.
void HudView::OnAfterFrame() {
  if (!Built()) return;
  const HudFrame frame = Gather();
  Refresh(frame);
  DriveCallouts(frame);
}

// Places what floats over the world. Unlike the widgets' own blocked test, hidden also covers the
// floor intro, so pings, wheel and touch controls give way to the title.
void HudView::DriveCallouts(const HudFrame& frame) {
  if (!Built()) return;
  const bool intro = frame.World != nullptr &&
                     sim::FloorIntroRules::Active(frame.World, sim::SimScalar(frame.World->Tick));
  const bool hidden = frame.ScreenOpen || frame.TreeOpen || frame.OverlayOpen || intro;
  const int player = _setup.Runner != nullptr ? _setup.Runner->PlayerId() : -1;
  const game::CalloutInput* input =
      _setup.Runner != nullptr ? _setup.Runner->GameObject().GetComponent<game::CalloutInput>()
                               : nullptr;
  if (_pings != nullptr) {
    const presentation::WorldFace* world = presentation::WorldFace::Find();
    const presentation::PingBoard* board = world != nullptr ? &world->Pings() : nullptr;
    _pings->Bind(board);
    _pings->Numbered = frame.World != nullptr && frame.World->Players.size() > 1;
    // This refers to the _blockers member, which the next Blockers call refills.
    // PinnedCalloutBlockers collects into a different vector, so both lists stay valid through the
    // Show call.
    const std::vector<Rect>& blockers = Blockers(frame.Touch);
    _pings->Show(board != nullptr ? &board->All() : nullptr, presentation::PingBoard::Now(),
                 frame.Camera, SafeRect(frame.Touch), &blockers, hidden,
                 PinnedCalloutBlockers(blockers), frame.UnscaledSeconds);
  }
  // Comes before the wheel because it may create or dispose the touch controls, and the wheel
  // below reads their state from this frame.
  DriveTouchControls(frame, hidden, player);
  if (_wheelHost != nullptr) {
    // In touch mode the wheel follows the ping button's state instead of the callout input. With
    // no controls built it gets a null state, not a default one, so it can tell the two apart.
    if (game::MobileInputMode::Enabled()) {
      CalloutWheelHost::TouchState state;
      if (_touchControls != nullptr) {
        state.PingWheelOpen = _touchControls->PingWheelOpen();
        state.PingWheelCentre = _touchControls->PingWheelCentre();
        state.PingHighlighted = _touchControls->PingHighlighted();
        state.PingCooling = _touchControls->PingCooling();
      }
      _wheelHost->UpdateTouch(_touchControls != nullptr ? &state : nullptr, frame.World, player,
                              hidden);
    } else {
      _wheelHost->Update(input, frame.World, player, hidden);
    }
  }
  if (_highlight != nullptr)
    _highlight->Drive(frame.World != nullptr, hidden, frame.Camera, player);
}

// Creates every widget once; a second call while built does nothing. Elements are handed to their
// parent by unique_ptr and the raw pointer is taken before the move, since the local owner is
// empty afterwards.
void HudView::Build(Element& root) {
  if (Built()) return;
  _root = &root;
  // The sheets need a panel to go on and a configured sheet name. If either is missing the
  // elements are still built, only without these styles.
  if (!_setup.StyleSheet.empty() && root.OwnerPanel() != nullptr) {
    RegisterHudStyles();
    RegisterSkillTextStyles();
    root.OwnerPanel()->AddStyleSheet("styles/SkillText");
    root.OwnerPanel()->AddStyleSheet(_setup.StyleSheet);
  }
  auto fade = std::make_unique<RoomFade>();
  _fade = fade.get();
  UiLayers::Add(root, std::move(fade), UiLayer::Hud);

  auto container = std::make_unique<Element>("hud");
  container->SetPicking(PickingMode::Ignore);
  container->AddClass("hud-root");
  _container = &UiLayers::Add(root, std::move(container), UiLayer::Hud);

  auto title = std::make_unique<FloorIntroTitle>();
  _title = title.get();
  UiLayers::Add(root, std::move(title), UiLayer::Hud);
  _doors = std::make_unique<DoorInfo>(root, _setup.RunIcons);

  _bottom = &HudWrite::Plain(*_container, "hud-bottom-layer");
  _bottom->SetName("hud-bottom-layer");
  const IconImage gold = _setup.RunIcons != nullptr ? _setup.RunIcons->Gold() : IconImage{};
  _vitals = &_bottom->Make<HudVitals>(gold);
  // The party list hangs below the vitals on touch, and the height of the vitals is known only
  // after layout. This moves the list again whenever that layout changes, using the touch mode of
  // the last refresh.
  _vitals->OnLayoutChanged([this](Element&, Rect, Rect) { PositionTouchParty(_touchShown); });
  _abilities = &_bottom->Make<HudAbilities>();
  _abilities->AddClass("combat-passthrough");
  _combo = &_abilities->Make<ComboMeter>();
  _ultimate = &_bottom->Make<UltimateSlot>();

  _room = &_container->Make<RoomChip>(_setup.RunIcons);
  _room->AddClass("combat-passthrough");
  // The chip must take the pointer itself, because it has a tip to show; the container around it
  // ignores picking.
  _room->SetPicking(PickingMode::Position);
  _bossBar = &_container->Make<BossBar>();
  _bossCard = &_container->Make<BossNameCard>();
  // The party list calls these back with an icon and its position. The tips are looked up by row
  // and slot rather than captured as content, so a row may show another player or item later
  // without new handlers.
  _party = &_container->Make<PartyList>(
      _setup.Icons, _setup.RunIcons,
      [this](Element& icon, int row, int slot) {
        Hover(
            icon, [this, row, slot] { return ShowPartyItemTip(row, slot); }, false, true);
      },
      [this](Element& icon, int row) {
        Hover(
            icon, [this, row] { return ShowPartyUltimateTip(row); }, false, true);
      });
  _topRight = &HudWrite::Plain(*_container, "hud-top-right");
  _relicRow = &HudWrite::Plain(*_topRight, "relic-row");
  _relicRow->AddClass("combat-passthrough");

  _points = &_vitals->Make<PointsBadge>();
  _points->AddClass("points-anchor");
  // Hidden until ShowPickBadge has text for it.
  HudWrite::Display(*_points, false, _pointsShown);
  // A click opens what the badge names: the owed card pick, else the tree;
  // so here, unlike the tree screen's badge, it takes the pointer.
  _points->SetPicking(platform::ui::PickingMode::Position);
  _points->On(platform::ui::EventType::Click, [this](platform::ui::Event&) {
    game::SimRunner* runner = _setup.Runner;
    if (runner == nullptr || runner->AnyOverlay()) return;
    runner->Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  });

  _cooldownsOff = &HudWrite::NewText(*_container, "hud-cooldowns-off", HudModel::CooldownsOffText);
  HudWrite::Display(*_cooldownsOff, false, _cooldownsShown);

  auto vignette = std::make_unique<Element>("damage-vignette");
  vignette->AddClass("damage-vignette");
  vignette->SetPicking(PickingMode::Ignore);
  vignette->SetStyle("opacity", "0");
  // Painted first when the player is first hurt, in a fight: its storage is
  // made with the HUD.
  vignette->ReservePaint(platform::ui::MeshWriter::FirstVertices,
                         platform::ui::MeshWriter::FirstIndices, 1);
  // The paint callback needs a pointer that survives the move of the unique_ptr below. It belongs
  // to the element it points to, so it is not called after that element has gone.
  Element* v = vignette.get();
  vignette->OnPaint(
      [v](platform::ui::Painter& painter) { DrawVignette(painter, v->ContentRect()); });
  // Index 0 makes it the container's first child, ahead of the widgets already added.
  _vignette = &_container->Insert(0, std::move(vignette));

  _version = &static_cast<Label&>(_container->Add(VersionLabel::New()));
  _codeChip = &_container->Make<PartyCodeChip>();
  _spectate = &_container->Make<SpectateBanner>([this] {
    if (_setup.Runner != nullptr) _setup.Runner->WatchNext();
  });
  // OverHudTarget tests this list, so the chip is treated as something to touch and not as open
  // ground.
  _tipTargets.push_back(_room);
  BuildSkillTips();

  BuildTouchControls(root);
  // In the hub the hub view owns the pings, the wheel and the highlight.
  if (_setup.Runner != nullptr && _setup.Runner->Mode() == game::SceneMode::Hub) return;
  // These three stay null in the hub, which is why DriveCallouts tests each one before use.
  // Anything the hub also needs must be built above the return.
  _pings = std::make_unique<PingMarkers>(root);
  _wheelHost = std::make_unique<CalloutWheelHost>(root);
  auto highlight = std::make_unique<CursorHighlight>();
  _highlight = highlight.get();
  UiLayers::Add(root, std::move(highlight), UiLayer::Boot);
}

// Undoes Build in an order that matters: handlers and world effects go while the tree still
// stands, then elements are detached, then the pointers are nulled. Caches are reset last so that
// a new build starts with nothing remembered from the old elements.
void HudView::Teardown() {
  if (!Built()) return;
  // Holds plain pointers to elements that are about to leave the tree.
  _tipTargets.clear();
  // Needs _root, which is nulled further down. A negative id means no handler was registered.
  if (_rootPointerDown >= 0) _root->Off(_rootPointerDown);
  _rootPointerDown = -1;
  _skillTip = nullptr;
  _hovered = _touchInspection = nullptr;
  _hoveredShow = nullptr;
  _tipOpen = _hoveredBelow = _hoveredPartyItem = _touchRoom = _roomHovered = false;
  _momentumTipTier = 0;
  _roomTipKey = 0;
  _tipFrame = {};
  // Ends the intro's fade of the world in case the view goes away in the middle of one. It has to
  // run before the container is detached, because it is given the container's parent.
  UiLayers::FadeWorldForIntro(_container->Parent(), false);
  if (_fade != nullptr && _fade->Parent() != nullptr) _fade->RemoveFromParent();
  if (_title != nullptr && _title->Parent() != nullptr) _title->RemoveFromParent();
  if (_container->Parent() != nullptr) _container->RemoveFromParent();
  if (_doors != nullptr && _doors->Layer().Parent() != nullptr) _doors->Layer().RemoveFromParent();
  _doors.reset();
  if (_pings != nullptr) _pings->Dispose();
  _pings.reset();
  if (_wheelHost != nullptr) _wheelHost->Dispose();
  _wheelHost.reset();
  // The controls hold a callback that captures this view, so they are disposed here and not left
  // to outlive it.
  if (_touchControls != nullptr) {
    _touchControls->Dispose();
    if (_touchControls->Parent() != nullptr) _touchControls->RemoveFromParent();
    _touchControls = nullptr;
  }
  if (_highlight != nullptr) _highlight->Dispose();
  _highlight = nullptr;
  _root = nullptr;
  _container = _bottom = _topRight = _relicRow = _vignette = nullptr;
  _navigationReach = 0.0f;
  _vitals = nullptr;
  _abilities = nullptr;
  _combo = nullptr;
  _ultimate = nullptr;
  _room = nullptr;
  _bossBar = nullptr;
  _bossCard = nullptr;
  _party = nullptr;
  _points = nullptr;
  _cooldownsOff = nullptr;
  _version = nullptr;
  _codeChip = nullptr;
  _spectate = nullptr;
  _fade = nullptr;
  _title = nullptr;
  _equipSlots = {};
  // With -1 these caches no longer describe the old elements, so the first refresh after a rebuild
  // does not mistake new elements for ones already set.
  _relicsShown = -1;
  _containerShown = _abilitiesShown = _ultimateShown = _vignetteShown = _topRightShown = -1;
  _versionShown = _bottomShown = _partyShown = _pointsShown = _cooldownsShown = -1;
  // SetVignette skips a value equal to this one. At -1 even the first opacity of 0 differs and is
  // written to the new element.
  _vignetteOpacity = -1.0f;
  // Neither 1, the desktop fit, nor 0, the touch fit, so whichever mode comes first writes its
  // styles.
  _fitted = -1;
  _partyTop.clear();
}

// Runs from Build and again from DriveTouchControls. Each early return leaves _touchControls null,
// so a missing input component only delays the controls: the next frame in touch mode tries again.
void HudView::BuildTouchControls(Element& root) {
  if (!game::MobileInputMode::Enabled() || _setup.Runner == nullptr) return;
  // In the hub the hub view hosts them.
  if (_setup.Runner->Mode() == game::SceneMode::Hub) return;
  game::LocalPlayerInput* input =
      _setup.Runner->GameObject().GetComponent<game::LocalPlayerInput>();
  if (input == nullptr) return;
  MobileControls::RegisterStyles();
  if (root.OwnerPanel() != nullptr)
    root.OwnerPanel()->AddStyleSheet(MobileControls::StyleSheetName);
  auto controls = std::make_unique<MobileControls>(input);
  controls->Icons = _setup.Icons;
  controls->RunIconTable = _setup.RunIcons;
  // A touch on the room chip or a tip target opens its tip, never aims.
  controls->HudTarget = [this](platform::Vector2 at) { return OverHudTarget(at); };
  _touchControls = controls.get();
  UiLayers::Add(root, std::move(controls), UiLayer::TouchControls);
}

// Follows the touch mode as it changes, then feeds the controls. Widgets lent to the controls must
// be moved back to their own parents before the controls are disposed, or they would go with them
// while the view still points at them.
void HudView::DriveTouchControls(const HudFrame& frame, bool hidden, int player) {
  // The touch preview can turn on and off while the HUD lives.
  const bool touch = game::MobileInputMode::Enabled();
  if (touch && _touchControls == nullptr && _root != nullptr) BuildTouchControls(*_root);
  if (!touch && _touchControls != nullptr) {
    // The points badge may ride on the SKILLS button: it goes home first.
    if (_points != nullptr && _vitals != nullptr && _points->Parent() != _vitals)
      _vitals->Add(_points->RemoveFromParent());
    // So may the spectate banner, in the controls' safe area.
    if (_spectate != nullptr && _spectate->Parent() != _container)
      _container->Add(_spectate->RemoveFromParent());
    _touchControls->Dispose();
    if (_touchControls->Parent() != nullptr) _touchControls->RemoveFromParent();
    _touchControls = nullptr;
  }
  if (_touchControls == nullptr || _setup.Runner == nullptr) return;
  // Stays null when there is no world or the local player is not in it; the controls are refreshed
  // all the same.
  const sim::PlayerState* local = nullptr;
  if (frame.World != nullptr)
    for (const auto& p : frame.World->Players)
      if (p->Id == player) local = p.get();
  _touchControls->ViewCamera = frame.Camera;
  _touchControls->BindLoop(_setup.Runner->Loop());
  _touchControls->Refresh(frame.World, local, hidden, frame.SettingsOpen);
  // The snapshot carries both press sets as plain integers; here they become button flags again.
  // Cast presses get the flash, and the player's own presses go to the pulse for presses that do
  // nothing here.
  _touchControls->FlashCastPresses(static_cast<sim::Buttons>(frame.CastPresses));
  _touchControls->PulseNotHere(static_cast<sim::Buttons>(frame.LocalPresses));
}

// Reads everything the frame needs in one place and changes nothing in the view. With no runner
// only the clocks are filled; with a runner but no loop World stays null, which the widgets below
// test for.
HudFrame HudView::Gather() const {
  HudFrame f;
  f.FrameSeconds = platform::Time::DeltaTime();
  f.UnscaledSeconds = platform::Time::UnscaledDeltaTime();
  f.Clock = platform::Time::ScaledTime();
  f.Unscaled = platform::Time::UnscaledTime();
  const game::SimRunner* runner = _setup.Runner;
  if (runner == nullptr) return f;
  f.LocalId = runner->PlayerId();
  f.LocalPresses = static_cast<int>(runner->LocalPresses());
  f.Touch = runner->Input() != nullptr && runner->Input()->TouchEnabled();
  f.OverlayOpen = runner->AnyOverlay();
  f.SettingsOpen = runner->Overlays().Menu().Page() == game::MenuPage::Settings;
  f.ScreenOpen = runner->ScreenOpen();
  f.TreeOpen = runner->Screens().Current() == game::RunScreen::Tree;
  f.Owed = runner->Screens().Owed();
  f.Spectating = runner->Spectating();
  f.Fallen = runner->Fallen();
  // The condition groups as (Spectating or Fallen), then the choice. Zero stands for watching no
  // one, and ShowSpectate tests for it.
  f.Watching = f.Spectating || f.Fallen ? runner->Watching() : 0;
  f.CastPresses = static_cast<int>(runner->GuestCastPresses());
  f.DoorsShown = runner->ClearBeats().Shown(game::ClearBeat::Doors);
  f.PayShown = runner->ClearBeats().Shown(game::ClearBeat::Pay);
  if (const game::GameLoop* loop = runner->Loop()) {
    f.World = &loop->World();
    f.Loop = loop;
    f.Events = loop->FrameEvents();
    // A guest is a client whose loop does not run the simulation itself; RefreshWidgets gives only
    // guests a render tick.
    f.Guest = !loop->OwnsSimulation();
    f.WarningTick = loop->WarningTick();
    f.VisualTick = loop->VisualTick();
    f.PresentationSuppressed = loop->PresentationSuppressed();
    f.StreakNow = presentation::WorldFace::StreakNow(*loop);
  }
  f.Camera = platform::Cameras::Main();
  const presentation::RoomView* view = presentation::RoomView::Find();
  const auto layout = runner->Layout();
  // False only when a layout exists and the room view found still holds a different one. With no
  // layout or no view there is nothing to wait for, so the fade and the title are not held back.
  f.RoomBuilt = layout == nullptr || view == nullptr || view->Layout() == layout;
  return f;
}

// Updates the widgets first and the tips second, so that a tip is worked out against what the
// widgets now show.
void HudView::Refresh(const HudFrame& frame) {
  if (!Built()) return;
  // The copy outlives this call so that a tip opened between refreshes has a frame to read. Its
  // events are cleared because they belong to this frame alone and must not be seen twice.
  _tipFrame = frame;
  _tipFrame.Events = {};
  RefreshWidgets(frame);
  // Points at the caller's frame, which is gone after the call, so it is set back to null below.
  // Code reached from the tip updates can use it in between.
  _refreshing = &frame;
  // The tree screen is left out here but passed to UpdateRoomTip below: an open tree closes the
  // room tip and still lets the skill tip update.
  const bool blocked = frame.ScreenOpen || frame.OverlayOpen;
  // A screen or overlay opening over an open tip takes it away.
  if (!blocked)
    UpdateSkillTip();
  else if (_tipOpen)
    CloseSkillTip();
  UpdateRoomTip(frame.World, blocked || frame.TreeOpen);
  _refreshing = nullptr;
}

// The order carries meaning. Fitting comes first, ShowSpectate comes after ShowTop because it
// overrides some of its display choices, and what follows needs the local player. StepRollUp then
// feeds ShowVitals, whose returned level feeds the pick badge.
void HudView::RefreshWidgets(const HudFrame& frame) {
  const bool touch = frame.Touch;
  FitForTouch(touch);
  const sim::SimWorld* world = frame.World;
  const sim::RunState* run = world != nullptr ? world->Run.get() : nullptr;
  const bool tree = frame.TreeOpen;
  const bool blocked = frame.ScreenOpen || tree || frame.OverlayOpen;
  // Only a guest gets a render tick, taken from the loop's warning tick. Whoever owns the
  // simulation passes nullopt.
  const std::optional<float> renderTick =
      frame.Loop != nullptr && frame.Guest ? std::optional<float>(frame.WarningTick) : std::nullopt;
  const bool intro = ShowFadeAndIntro(frame, renderTick, blocked);
  // False only in a practice run; with no run at all it is true.
  const bool shown = run == nullptr || run->Practice == nullptr;
  ShowTop(frame, shown, blocked, intro, renderTick);
  ShowSpectate(frame, intro, blocked);

  const int localId = frame.LocalId;
  const sim::PlayerState* player = world != nullptr ? world->FindPlayer(localId) : nullptr;
  // With no local player the hurt tint and combo meter are cleared so that no stale state stays
  // up. Someone spectating or fallen still goes on to the party list and enemy count, and the
  // second null test ends the refresh after those.
  if (world == nullptr || player == nullptr) {
    SetVignette(0.0f);
    _combo->Show(nullptr, 0.0f, 0.0f, frame.Unscaled);
    if (!frame.Spectating && !frame.Fallen) return;
  }
  _party->Show(world, run, localId);
  HudWrite::Display(*_party, !tree, _partyShown);
  _room->ShowEnemies(HudModel::RemainingEnemies(world));
  if (player == nullptr) return;

  const sim::RunPlayer* member = sim::RunState::For(run, player->Id);
  const float maxHealth = sim::ToSingle(player->MaxHealth);
  // A dead player or a maximum of zero gives 0, which also avoids the division. Health of 30 out
  // of 120 gives 0.25.
  const float healthShare =
      player->Alive() && maxHealth > 0.0f ? sim::ToSingle(player->Health) / maxHealth : 0.0f;
  // Must come before the vignette is worked out: it stamps _lastPlayerHit with this frame's clock,
  // so a hit taken now has an age of 0 and shows at once.
  const bool chosen = ReadLocalEvents(frame);
  // The stronger of the low-health and recent-hit tints wins; they are not added together. A
  // blocked view or a dead player shows none.
  SetVignette(
      blocked || !player->Alive()
          ? 0.0f
          : std::max(presentation::FeedbackRules::LowHealthVignetteOpacity(healthShare),
                     presentation::FeedbackRules::VignetteOpacity(frame.Clock - _lastPlayerHit)));

  _partyStreak.Read(run);
  _combo->Show(&_partyStreak, frame.StreakNow, frame.VisualTick * TickSeconds, frame.Unscaled);

  const bool slotsBlocked = frame.ScreenOpen || tree || !player->Alive() || frame.OverlayOpen;
  // On touch the ability row and the ultimate slot are not displayed, so they are not updated
  // either.
  if (!touch) ShowSlots(frame, *player, member, slotsBlocked, renderTick, chosen);
  float age = -1.0f;
  bool rolling = false;
  StepRollUp(frame, member, age, rolling);
  const int level = ShowVitals(frame, *player, member, age, rolling);
  ShowPickBadge(frame, member, level, rolling, shown);
}

// Runs on every refresh. Widgets change parent only when the current parent is the wrong one, so a
// steady mode moves nothing, and _touchShown is kept for the layout callback on the vitals.
void HudView::FitForTouch(bool touch) {
  _touchShown = touch;
  HudWrite::Class(*_container, "hud-root--touch", touch);
  FitHudCorners(touch);
  // The badge sits on the touch controls' SKILLS button with touch, else on
  // the vitals; it takes clicks only off touch.
  Element* badgeHome = touch && _touchControls != nullptr && _touchControls->SkillsButton != nullptr
                           ? static_cast<Element*>(_touchControls->SkillsButton)
                           : static_cast<Element*>(_vitals);
  // If touch is on before the SKILLS button exists, the badge stays on the vitals and moves over
  // in a later refresh. RemoveFromParent hands the element over and Add takes it, so it keeps its
  // state and its click handler.
  if (_points->Parent() != badgeHome) badgeHome->Add(_points->RemoveFromParent());
  _points->SetPicking(touch ? PickingMode::Ignore : PickingMode::Position);
  PositionTouchParty(touch);
  // The combo meter rides in the ability row, or in the container on touch.
  if (!touch && _combo->Parent() != _abilities) {
    _abilities->Add(_combo->RemoveFromParent());
    _combo->RemoveClass("mobile-combo");
  } else if (touch && _combo->Parent() == _abilities) {
    _container->Add(_combo->RemoveFromParent());
    _combo->AddClass("mobile-combo");
  }
}

// Returns whether the floor intro is running, which ShowTop and ShowSpectate use to hide what
// would compete with it.
bool HudView::ShowFadeAndIntro(const HudFrame& frame, const std::optional<float>& renderTick,
                               bool blocked) {
  const sim::SimWorld* world = frame.World;
  bool roomStarted = false;
  for (const sim::SimEvent& e : frame.Events)
    if (e.Type == sim::SimEventType::RoomStarted) roomStarted = true;
  _fade->Show(RoomFade::Target(world, frame.RoomBuilt, roomStarted, renderTick),
              frame.UnscaledSeconds);
  const bool intro =
      world != nullptr && sim::FloorIntroRules::Active(world, sim::SimScalar(world->Tick));
  // The world behind the HUD and the HUD container are handled together. The title was added
  // beside the container, not inside it, so it stays visible while the container is hidden.
  UiLayers::FadeWorldForIntro(_container->Parent(), intro);
  HudWrite::Display(*_container, !intro, _containerShown);
  // The title waits until the room is built and the fade has cleared completely. The fade was
  // stepped just above, so AlphaShown is this frame's value.
  _title->Show(world, frame.Loop != nullptr ? frame.WarningTick : 0.0f,
               frame.RoomBuilt && _fade->AlphaShown() <= 0.0f, blocked);
  return intro;
}

// Shows the doors, room chip, boss widgets and the display state of the larger groups. It needs no
// local player, so it also runs for a spectator.
void HudView::ShowTop(const HudFrame& frame, bool shown, bool blocked, bool intro,
                      const std::optional<float>& renderTick) {
  const bool touch = frame.Touch;
  const bool tree = frame.TreeOpen;
  const sim::SimWorld* world = frame.World;
  const sim::RunState* run = world != nullptr ? world->Run.get() : nullptr;
  const sim::WaveDirector* director = world != nullptr ? world->Director() : nullptr;
  // Doors stay back until the clear sequence reaches its Doors beat, and the room chip is told the
  // same so that the two appear together.
  const bool doorsPending = !frame.DoorsShown;
  const int localId = frame.LocalId;
  // Read only within this refresh, and kept for its storage: the line shows
  // every frame while the doors wait.
  static std::optional<std::string> kept;
  HudModel::PickWaiting(
      world, localId, [](int id) { return game::PlayerNames::For(id); }, kept);
  const std::optional<std::string>& waiting = kept;

  _doors->Show(world, localId, frame.Camera, blocked || intro || doorsPending, SafeRect(touch),
               Blockers(touch), blocked || intro, waiting.has_value(), frame.Unscaled);

  _room->Show(run, director, !doorsPending, waiting);
  _room->Display(shown && !tree);
  _vitals->SetRunProgress(shown);

  // The card goes before the bar because the bar is passed the card's Intro() and should get this
  // frame's value, not the last one.
  _bossCard->Show(world, &_bossBar->Title(), !tree, frame.Unscaled);
  _bossBar->Show(world, !tree, frame.FrameSeconds, _bossCard->Intro(), renderTick);

  HudWrite::Display(*_abilities, !(touch || tree), _abilitiesShown);
  HudWrite::Display(*_ultimate, !(touch || tree), _ultimateShown);
  HudWrite::Display(*_vignette, !tree, _vignetteShown);
  HudWrite::Display(*_topRight, !tree, _topRightShown);
  // Hidden by a screen or an overlay but, unlike the groups above, not by the tree.
  HudWrite::Display(*_version, !frame.ScreenOpen && !frame.OverlayOpen, _versionShown);
}

// Covers two states: spectating, and being fallen while the run goes on. Both can name a watched
// player; only spectating clears the whole bottom layer.
void HudView::ShowSpectate(const HudFrame& frame, bool intro, bool blocked) {
  const bool touch = frame.Touch;
  const sim::SimWorld* world = frame.World;
  const sim::RunState* run = world != nullptr ? world->Run.get() : nullptr;
  const bool spectating = frame.Spectating;
  const bool fallen = frame.Fallen;
  std::optional<std::string> watched;
  bool canSwitch = false;
  if ((spectating || fallen) && world != nullptr && frame.Watching != 0) {
    watched = game::PlayerNames::For(frame.Watching);
    // WatchAfter gives the next player to watch. If that is the one already watched there is no
    // one to switch to, and the banner is told so.
    canSwitch = game::SimRunner::WatchAfter(*world, frame.Watching) != frame.Watching;
  }
  // With touch the banner keeps to the controls' safe area, clear of the
  // screen's bars and camera hole.
  platform::ui::Element* bannerHome =
      touch && _touchControls != nullptr ? &_touchControls->SafeContent() : _container;
  if (_spectate->Parent() != bannerHome) bannerHome->Add(_spectate->RemoveFromParent());
  _spectate->Show((spectating || fallen) && !(intro || blocked), watched,
                  run != nullptr && run->Room > 4, run != nullptr && run->Practice != nullptr,
                  fallen, touch, canSwitch);
  // The vitals live in this layer, so a spectator loses them too. A fallen player keeps the layer
  // and loses only the ability row and the ultimate.
  HudWrite::Display(*_bottom, !spectating, _bottomShown);
  if (fallen) {
    // Overrides what ShowTop wrote earlier in the same refresh through the same cached flags. Run
    // the other way round, the slots would come back.
    HudWrite::Display(*_abilities, false, _abilitiesShown);
    HudWrite::Display(*_ultimate, false, _ultimateShown);
  }
  _codeChip->Refresh(blocked);
}

// Runs every frame, so an unchanged opacity returns before the style is touched.
void HudView::SetVignette(float opacity) {
  if (opacity == _vignetteOpacity) return;
  _vignetteOpacity = opacity;
  _vignette->SetStyle("opacity", Invariant(opacity));
}

// Takes only events whose subject is the local player, and reports whether an ultimate was chosen.
// That flash is left to ShowSlots, since it may have to wait.
bool HudView::ReadLocalEvents(const HudFrame& frame) {
  const int localId = frame.LocalId;
  bool chosen = false;
  for (const sim::SimEvent& e : frame.Events) {
    if (e.Subject != localId) continue;
    // Stamped with the scaled clock because the vignette measures its age on that clock. The slot
    // flashes below use unscaled time, as does the comparison in ShowVitals; stamp and test must
    // stay on the same clock.
    if (presentation::FeedbackRules::PlayerHitJolts(e)) _lastPlayerHit = frame.Clock;
    switch (e.Type) {
      case sim::SimEventType::HitCancelled:
        // Dash dodges and blind misses also arrive as cancelled hits but must not light equipment
        // slot 3. For the rest, an event at unscaled time 10.0 keeps the slot lit until 10.5.
        if (!presentation::FeedbackRules::IsDashDodge(e) &&
            !presentation::FeedbackRules::IsBlindMiss(e))
          _flashUntil[3] = frame.Unscaled + 0.5f;
        break;
      case sim::SimEventType::CooldownReset:
        _flashUntil[0] = frame.Unscaled + 0.5f;
        break;
      case sim::SimEventType::PlayerWardBroken:
        _vitals->ShatterWard(frame.Clock);
        break;
      case sim::SimEventType::UltimateChosen:
        chosen = true;
        break;
      default:
        break;
    }
  }
  return chosen;
}

// Called only once the world and the local player are known, so frame.World is used without a
// test. The member can still be null outside a run.
void HudView::ShowSlots(const HudFrame& frame, const sim::PlayerState& player,
                        const sim::RunPlayer* member, bool slotsBlocked,
                        const std::optional<float>& renderTick, bool chosen) {
  const sim::SimWorld& world = *frame.World;
  const sim::RunState* run = world.Run.get();
  _abilities->Show(world, player, _setup.Icons,
                   _setup.RunIcons != nullptr ? _setup.RunIcons->Dash() : IconImage{}, slotsBlocked,
                   renderTick);
  const sim::AbilityId ultimate = member != nullptr ? member->Ultimate : sim::AbilityId::None;
  // A negative result means no aura is running, and only then does the slot show the time left on
  // Tempest. Its end and total live in the view so that they carry over from frame to frame.
  float activeLeft = HudModel::UltimateAuraLeft(world, player.Id, renderTick);
  if (activeLeft < 0.0f)
    activeLeft = HudModel::TempestLeft(world.Tick, player.TempestEndTick, _tempestEnd,
                                       _tempestTotal, renderTick);
  const bool waits = HudModel::UltimateWaits(&world, &player, member);
  const SlotInput input = HudModel::UltimateInput(player, member, slotsBlocked, activeLeft);
  // The ultimate is other than None only when there is a member, so the member can be read here
  // without a second test.
  const IconImage icon = _setup.Icons != nullptr && ultimate != sim::AbilityId::None
                             ? _setup.Icons->For(ultimate, member->UltimateFacet)
                             : IconImage{};
  const sim::Element element = ultimate != sim::AbilityId::None
                                   ? sim::AbilityCatalog::Get(ultimate).Element
                                   : sim::Element::None;
  _ultimate->Show(input, icon, element, waits);
  // Facet 0 means none. The else branch is needed to remove a facet the slot still shows from an
  // earlier choice.
  if (member != nullptr && member->UltimateFacet != 0)
    _ultimate->Slot().SetUltimateFacet(
        _setup.Icons != nullptr ? _setup.Icons->For(ultimate, member->UltimateFacet) : IconImage{},
        sim::UltimateRules::FacetTier(run, member));
  else
    _ultimate->Slot().SetUltimateFacet({}, 0);
  // Bits 0 to 3 are the four ability slots and 0x20 is the ultimate: a value of 0x22 flashes slot
  // 1 and the ultimate. While the ultimate has to wait, its cast flash is withheld.
  if (!slotsBlocked && frame.CastPresses != 0) {
    for (int i = 0; i < 4; ++i)
      if ((frame.CastPresses & (1 << i)) != 0) _abilities->Slot(i).FlashCastPress();
    if ((frame.CastPresses & 0x20) != 0 && !waits) _ultimate->Slot().FlashCastPress();
  }
  // A press that cannot take effect in a cleared room.
  if (waits && (frame.LocalPresses & 0x20) != 0) _ultimate->PulseNotHere();
  if (ultimate != sim::AbilityId::None) {
    // The choice may arrive while a screen still covers the slots. It is remembered, and the flash
    // plays on the first refresh with the slots unblocked.
    if (chosen) _chosenFlashPending = true;
    if (_chosenFlashPending && !slotsBlocked) {
      _chosenFlashPending = false;
      _ultimate->FlashChosen();
    }
  }
}

// Runs the count-up of gold and XP after a room is cleared. A payout event stores the amounts and
// marks the roll pending, the Pay beat starts its clock, and it ends after _rollSeconds. An age of
// -1 means it has not started.
void HudView::StepRollUp(const HudFrame& frame, const sim::RunPlayer* member, float& age,
                         bool& rolling) {
  const int localId = frame.LocalId;
  // A new loop or suppressed presentation drops a roll in progress, since its amounts belong to
  // what was shown before. This comes before the event test, so a payout in the same frame can
  // still start a fresh one.
  if (frame.Loop != _rollLoop || frame.PresentationSuppressed) {
    _rollLoop = frame.Loop;
    _rollPending = _chosenFlashPending = false;
    _rollStart = -1.0f;
  }
  presentation::RollupStart start;
  // A new payout replaces an older roll, even an unfinished one, by clearing the start time.
  // Durations are worked out once here, from the level and XP before the gain.
  if (member != nullptr && presentation::ClearRollup::Start(frame.Events, localId, member, start)) {
    _rollDoor = start.Door;
    _goldBefore = start.GoldBefore;
    _goldGain = start.GoldGain;
    _xpGain = start.XpGain;
    _rollPending = true;
    _rollStart = -1.0f;
    _xpSweep = static_cast<float>(
        presentation::ClearRollup::XpSeconds(start.LevelBefore, start.XpBefore, start.XpGain));
    _rollSeconds = static_cast<float>(
        presentation::ClearRollup::Seconds(start.LevelBefore, start.XpBefore, start.XpGain));
  }
  // Can follow in the same call as the payout if the Pay beat is already showing, so no frame is
  // lost.
  if (_rollPending && frame.PayShown) {
    _rollPending = false;
    _rollStart = frame.Unscaled;
  }
  age = -1.0f;
  rolling = _rollPending;
  // With a start at 12.0 and a length of 2.5, time 13.0 gives age 1.0 and rolling, and time 15.0
  // gives age 3.0 and not rolling. The age keeps growing after the end, and ShowVitals still
  // passes it to ShowGain.
  if (_rollStart >= 0.0f) {
    age = frame.Unscaled - _rollStart;
    rolling = _rollPending || (age >= 0.0f && age < _rollSeconds);
  }
}

// Returns the level as displayed, which lags behind the real one during a roll; the pick badge
// needs the displayed one. Without a member it shows no gold, level 1 and no XP.
int HudView::ShowVitals(const HudFrame& frame, const sim::PlayerState& player,
                        const sim::RunPlayer* member, float age, bool rolling) {
  const sim::SimWorld& world = *frame.World;
  const sim::RunState* run = world.Run.get();
  int gold = 0;
  int level = 1;
  float xp = 0.0f;
  if (member != nullptr) {
    gold = member->Gold;
    level = member->Level;
    xp = HudModel::Xp(member);
    // The member's totals already include the payout. While the roll is pending the age is -1 and
    // is taken as 0, which holds the numbers at the start instead of giving the result away early.
    if (rolling) {
      const double rollAge = age < 0.0f ? 0.0 : static_cast<double>(age);
      gold = presentation::ClearRollup::ShownGold(member->Gold, _goldBefore, _goldGain, rollAge);
      std::int32_t levelBefore = 0;
      std::int32_t xpBefore = 0;
      presentation::ClearRollup::Before(member->Level, member->Xp, _xpGain, levelBefore, xpBefore);
      double fill = 0.0;
      // Overwrites level with the one the roll has reached; that value is shown and returned.
      presentation::ClearRollup::Xp(levelBefore, xpBefore, _xpGain, rollAge, level, fill);
      xp = static_cast<float>(fill);
    }
  }
  _vitals->ShowValues(sim::ToSingle(player.Health), sim::ToSingle(player.MaxHealth), level, xp,
                      gold, frame.FrameSeconds, HudModel::Ward(player), frame.Clock);
  _vitals->Tag().Set(player.Id,
                     member != nullptr ? member->Class : presentation::PlayerClasses::Of(player.Id),
                     world.Players.size() > 1);
  _vitals->ShowGain(_goldGain, _xpGain, _rollDoor, age, _xpSweep);

  if (member != nullptr) {
    // Rebuilds the relic row only when the equipment key changes. It runs before the flash loop
    // because a rebuild replaces the elements in _equipSlots.
    if (PartyRowModel::EquipmentKey(*member, run) != _relicsShown) ShowRelics(*member, run);
    for (std::size_t i = 0; i < _equipSlots.size(); ++i)
      if (_equipSlots[i] != nullptr)
        HudWrite::Class(*_equipSlots[i], "equip-slot--flash", frame.Unscaled < _flashUntil[i]);
  }
  return level;
}

// Decides the text, visibility and tracking of the badge for owed picks, and the note that
// cooldowns are off.
void HudView::ShowPickBadge(const HudFrame& frame, const sim::RunPlayer* member, int level,
                            bool rolling, bool shown) {
  const bool tree = frame.TreeOpen;
  const sim::SimWorld& world = *frame.World;
  const sim::RunState* run = world.Run.get();
  const int owedPoints = run != nullptr && member != nullptr && run->Tree != nullptr
                             ? sim::Kits::OwedPoints(*member, *run->Tree)
                             : 0;
  int points = -1;
  // During a roll the count is given both the real and the displayed level, so the badge can keep
  // step with the level the player sees. A value of -1 means there is no member to count for.
  if (member != nullptr)
    points =
        rolling ? presentation::ClearRollup::Points(owedPoints, member->Level, level) : owedPoints;
  const int pendingCards =
      member != nullptr && frame.Owed != sim::PickKind::None ? member->PendingCards : 0;
  std::string text = member == nullptr ? std::string()
                                       : HudModel::PickBadge(frame.Owed, pendingCards, points,
                                                             run != nullptr && run->Over,
                                                             sim::Kits::UltimatePicksOwed(*member));
  // On the SKILLS button the button says what it opens: the badge is the bare count.
  if (!text.empty() && _points->Parent() != _vitals)
    text = Invariant(HudModel::PickCount(frame.Owed, sim::Kits::UltimatePicksOwed(*member),
                                         pendingCards, points));
  // Text is non-empty only when there is a member, which is what allows the dereference just
  // above. Empty text hides the badge here.
  HudWrite::SetText(_points->Label(), text);
  HudWrite::Display(*_points, shown && !tree && !text.empty(), _pointsShown);
  HudWrite::Display(*_cooldownsOff, sim::PracticeRules::NoCooldowns(world) && !tree,
                    _cooldownsShown);
  _points->Track(points, frame.Loop, frame.Clock);
}

// Rebuilds all four slots from nothing. The key is stored first so that the next refresh finds it
// unchanged; clearing the row drops the old boxes, and each entry of _equipSlots is pointed at its
// new box.
void HudView::ShowRelics(const sim::RunPlayer& member, const sim::RunState* run) {
  _relicsShown = PartyRowModel::EquipmentKey(member, run);
  _relicRow->Clear();
  for (std::size_t slot = 0; slot < 4; ++slot) {
    const sim::RelicId relic = member.Equipped[slot];
    // Tier 0 stands for an empty slot, whatever Tiers holds. It then selects the slot's own
    // picture instead of a relic's, sets the empty class and leaves the pips dark.
    const int tier = relic != sim::RelicId{} ? member.Tiers[slot] : 0;
    Element& box = HudWrite::Plain(*_relicRow, "equip-slot");
    _equipSlots[slot] = &box;
    Element& icon = HudWrite::Plain(box, "relic-icon");
    Hover(
        icon, [this, slot] { return ShowItemTip(static_cast<int>(slot)); }, true, false);
    if (_setup.RunIcons != nullptr) {
      const IconImage& image = tier >= 1 ? _setup.RunIcons->For(relic)
                                         : _setup.RunIcons->For(static_cast<sim::EquipSlot>(slot));
      if (!image.empty()) icon.SetStyle("background-image", ImageUrl(image));
    }
    HudWrite::Class(icon, "relic-icon--empty", tier == 0);
    // Only Last Breath can look spent: none left, and the run in a room.
    HudWrite::Class(icon, "relic-icon--spent",
                    relic == sim::RelicId::LastBreath && member.LastBreathLeft < 1 &&
                        PartyRowModel::InRoom(run));
    Element& pips = HudWrite::Plain(box, "equip-pips");
    // Pips light from the first up to the tier, so tier 2 lights two of the three.
    for (int k = 1; k <= 3; ++k)
      HudWrite::Class(HudWrite::Plain(pips, "equip-pip"), "equip-pip--on", tier >= k);
  }
}

bool HudView::Shown(const Element* element) noexcept { return HudWrite::IsShown(element); }

// The area where world markers may go. Off touch it ends at the highest top edge among the shown
// bottom widgets: with a container from 0 to 1080, vitals at 900 and abilities at 940, it is 900
// high. On touch the whole container is returned. Widgets without a finite layout are ignored.
Rect HudView::SafeRect(bool touch) const {
  if (!Built()) return {};
  Rect r = _container->Layout();
  if (touch) return r;
  float bottom = r.YMax();
  for (const Element* e :
       {static_cast<const Element*>(_vitals), static_cast<const Element*>(_abilities),
        static_cast<const Element*>(_ultimate)}) {
    if (!Displayed(e) || !Shown(e)) continue;
    const Rect b = e->Layout();
    if (std::isfinite(b.Y) && b.Height > 0.0f && b.Y < bottom) bottom = b.Y;
  }
  r.Height = bottom - r.Y;
  return r;
}

// Collects the boxes that markers must avoid. The vitals count only on touch, since off touch
// SafeRect already stops above them. The result is a shared member that the next call overwrites,
// so a caller that needs it longer must copy it.
const std::vector<Rect>& HudView::Blockers(bool touch) {
  _blockers.clear();
  if (!Built()) return _blockers;
  const Element* panels[] = {_room,   _party,    _topRight,
                             _points, _codeChip, touch ? _vitals : nullptr};
  for (const Element* e : panels) {
    if (e == nullptr || !e->Visible() || !Displayed(e)) continue;
    if (GoodRect(e->Layout())) _blockers.push_back(Painted(*e));
  }
  return _blockers;
}

// Adds obstacles that matter only to callouts pinned at the edge: revive markers, a pinned service
// and camera holes. Null means there are none of these, so no second list is needed.
const std::vector<Rect>* HudView::PinnedCalloutBlockers(const std::vector<Rect>& hudBlockers) {
  _pingBlockers.clear();
  if (const auto* bars = GameObject().GetComponent<PlayerBars>())
    bars->AddPinnedReviveBounds(_pingBlockers);
  if (const auto* screens = GameObject().GetComponent<PinnedServiceSource>())
    if (const std::optional<Rect> service = screens->PinnedServiceBounds())
      _pingBlockers.push_back(*service);
  // A callout pinned to the screen's edge keeps clear of a camera hole.
  if (game::MobileInputMode::Enabled() && _container != nullptr &&
      _container->Parent() != nullptr) {
    const Rect panel = _container->Parent()->Layout();
    if (const auto cutouts = MobileControls::PanelCutouts({panel.Width, panel.Height}))
      for (const Rect& c : *cutouts)
        if (c.Width > 0.0f && c.Height > 0.0f)
          _pingBlockers.push_back({c.X - CutoutMargin, c.Y - CutoutMargin,
                                   c.Width + 2.0f * CutoutMargin, c.Height + 2.0f * CutoutMargin});
  }
  if (_pingBlockers.empty()) return nullptr;
  // The HUD's own boxes go in front, and only after the emptiness test; added earlier, they would
  // make the list look as if it held a pinned obstacle.
  _pingBlockers.insert(_pingBlockers.begin(), hudBlockers.begin(), hudBlockers.end());
  return &_pingBlockers;
}

// Returns an empty rectangle both for a hidden element and for one not laid out yet, so callers
// need only test the height.
Rect HudView::ShownLayout(const Element* element) noexcept {
  if (!Shown(element)) return {};
  const Rect r = element->Layout();
  return GoodRect(r) ? r : Rect{};
}

// The lower edge of the room chip or the boss bar, whichever reaches further down: edges at 60 and
// 110 give 110. It is 0 when neither is shown.
float HudView::TopStatusBottom() const {
  const auto statusBottom = [](const Element* e) {
    const Rect r = ShownLayout(e);
    return r.Height > 0.0f ? r.YMax() : 0.0f;
  };
  return std::max(statusBottom(_room), statusBottom(_bossBar));
}

// The test must come first: an empty rectangle also stands for a null banner, and the transform is
// read only once there is a box.
platform::Rect HudView::BannerBox() const {
  const Rect r = ShownLayout(_spectate);
  return r.Height > 0.0f ? _spectate->PanelTransform().Bounds(r) : Rect{};
}

// Height of the top-left block measured from 32 units down, at least 96. A party list ending at
// 200 gives 168, one ending at 100 gives 96, and an unfinished layout also gives 96.
float HudView::TopLeftFootprintHeight(float partyBottom) noexcept {
  if (!std::isfinite(partyBottom)) return 96.0f;
  return std::max(96.0f, partyBottom - 32.0f);
}

// The caller adds 24 to this inset when it places the relic row, so 24 is taken off here. With a
// reach of 300 the row ends up NavigationGap beyond those 300 units. The negated comparison sends
// a NaN reach down the plain path too.
float HudView::TopRightInset(float bandInset, float navigationReach) noexcept {
  if (!(navigationReach > 0.0f)) return bandInset;
  return std::max(bandInset, navigationReach + NavigationGap - 24.0f);
}

// Tells the touch controls whether a point lies on the room chip or another shown tip target. It
// tests the painted box because a transform can move an element off its layout box. Right and
// bottom edges are excluded, so touching boxes do not both claim a point.
bool HudView::OverHudTarget(platform::Vector2 point) const {
  const auto inside = [point](const Element* e) {
    if (!Shown(e)) return false;
    const Rect r = Painted(*e);
    return point.x >= r.X && point.x < r.XMax() && point.y >= r.Y && point.y < r.YMax();
  };
  if (inside(_room)) return true;
  return std::any_of(_tipTargets.begin(), _tipTargets.end(), inside);
}

// The desktop fit is fixed, so it is written once and marked with 1. The touch fit depends on the
// device's safe area and on other widgets, so it is worked out on every refresh.
void HudView::FitHudCorners(bool touch) {
  if (!Built()) return;
  if (touch) {
    FitTouchCorners();
    return;
  }
  if (_fitted == 1) return;
  _fitted = 1;
  _touchFit = {};
  _navigationReach = 0.0f;
  _container->SetStyle("position", "absolute");
  _container->SetStyle("left", "0");
  _container->SetStyle("top", "0");
  _container->SetStyle("right", "0");
  _container->SetStyle("bottom", "0");
  // Removing the inline value lets the style sheet place these again after a touch fit.
  for (Element* e : {static_cast<Element*>(_vitals), static_cast<Element*>(_party),
                     static_cast<Element*>(_combo)})
    if (e != nullptr) e->ClearStyle("left");
  if (_topRight != nullptr) _topRight->ClearStyle("right");
  // Back to the label's own inset: without one it would fall to the left edge.
  if (_version != nullptr)
    _version->SetStyle("right", presentation::UiPalette::Px(VersionLabel::RightInset));
  _codeChip->SetStyle("right", presentation::UiPalette::Px(PartyCodeChip::DesktopRight));
}

void HudView::FitTouchCorners() {
  // The corners keep to the device's safe area and clear of its cut-outs,
  // as the touch controls do.
  const Element* parent = _container->Parent();
  if (parent == nullptr) return;
  const platform::Vector2 panel{parent->Layout().Width, parent->Layout().Height};
  // Before the first layout the panel has no usable size. Returning leaves the last fit alone, and
  // the next refresh tries again.
  if (!(panel.x > 0.0f) || !(panel.y > 0.0f)) return;
  const platform::Vector2 screen{static_cast<float>(platform::Screen::Width()),
                                 static_cast<float>(platform::Screen::Height())};
  const platform::Rect safe =
      MobileControls::GameplayBounds(MobileControls::DeviceSafeArea(), panel, screen);
  const auto cutouts = MobileControls::PanelCutouts(panel);
  const std::span<const platform::Rect> cuts = cutouts != nullptr
                                                   ? std::span<const platform::Rect>(*cutouts)
                                                   : std::span<const platform::Rect>();
  // NaN, for no party list or one not laid out, falls back to the height of 96 below.
  const float partyBottom = _party != nullptr ? _party->Layout().YMax() : NAN;
  const float high = std::isfinite(partyBottom) ? std::max(96.0f, partyBottom - 32.0f) : 96.0f;
  // Each box is the room a corner would like, and CornerBounds fits it to the safe area and
  // cut-outs. On a panel 1920 wide the top-right box runs from 1320 to 1896, leaving 24 units to
  // the edge.
  const platform::Rect topLeft =
      MobileControls::CornerBounds(safe, panel, {24.0f, safe.Y + 32.0f, 280.0f, high}, cuts);
  const platform::Rect topRight = MobileControls::CornerBounds(
      safe, panel, {panel.x - 600.0f, safe.Y + 24.0f, 576.0f, 224.0f}, cuts);
  const platform::Rect bottomRight = MobileControls::CornerBounds(
      safe, panel, {panel.x - 400.0f, safe.YMax() - 64.0f, 376.0f, 64.0f}, cuts);
  // The on-screen SKILLS and MENU buttons stand in the same corner: the
  // relic row keeps to their left rather than under them.
  if (_touchControls != nullptr && _touchControls->SkillsButton != nullptr &&
      Shown(_touchControls->SkillsButton)) {
    const platform::Rect skills = _touchControls->SkillsButton->Layout();
    // Distance from the panel's right edge to the left side of the button: 1920 less 1600 gives
    // 320. While the button is hidden the last value stays.
    if (skills.Width > 0.0f) _navigationReach = panel.x - skills.X;
  }
  // In order: top and bottom of the container, left of vitals and party, right of the top corner,
  // right of the version label, and left of the combo meter. The last centres a width of 300: 810
  // on a panel 1920 wide.
  const std::array<float, 6> fit{safe.Y,
                                 panel.y - safe.YMax(),
                                 topLeft.X + 24.0f,
                                 TopRightInset(panel.x - topRight.XMax(), _navigationReach),
                                 panel.x - bottomRight.XMax() + 24.0f,
                                 panel.x * 0.5f - 150.0f};
  // The measuring runs every refresh, but styles are written only when a number changed or the
  // desktop fit was in place.
  if (_fitted == 0 && fit == _touchFit) return;
  _fitted = 0;
  _touchFit = fit;
  using presentation::UiPalette;
  _container->SetStyle("position", "absolute");
  _container->SetStyle("left", "0");
  _container->SetStyle("right", "0");
  _container->SetStyle("top", UiPalette::Px(fit[0]));
  _container->SetStyle("bottom", UiPalette::Px(fit[1]));
  if (_vitals != nullptr) _vitals->SetStyle("left", UiPalette::Px(fit[2]));
  if (_party != nullptr) _party->SetStyle("left", UiPalette::Px(fit[2]));
  if (_topRight != nullptr) _topRight->SetStyle("right", UiPalette::Px(fit[3] + 24.0f));
  _codeChip->SetStyle("right", UiPalette::Px(fit[3] + 236.0f));
  if (_version != nullptr) _version->SetStyle("right", UiPalette::Px(fit[4]));
  if (_combo != nullptr) _combo->SetStyle("left", UiPalette::Px(fit[5]));
}

// Keeps the party list 4 units under the vitals on touch: vitals ending at 120 put it at 124.
// Called by the refresh and by the layout callback. Until the vitals have a finite layout the old
// position stays, and _partyTop remembers what was written.
void HudView::PositionTouchParty(bool touch) {
  if (!Built()) return;
  if (!touch) {
    // Back to the style sheet's top.
    if (!_partyTop.empty()) {
      _party->ClearStyle("top");
      _partyTop.clear();
    }
    return;
  }
  const float bottom = _vitals->Layout().YMax();
  if (!std::isfinite(bottom)) return;
  HudWrite::Style(*_party, "top", presentation::UiPalette::Px(bottom + 4.0f), _partyTop);
}

// Copies the HUD's boxes into its own list and adds pinned revive markers after them. hasRevive is
// read from the growth in size, so nothing else may be added before that comparison.
const std::vector<Rect>& HudView::ServiceMarkerBlockers(bool& hasRevive, bool touch) {
  const std::vector<Rect>& hud = Blockers(touch);
  _serviceBlockers.assign(hud.begin(), hud.end());
  if (const auto* bars = GameObject().GetComponent<PlayerBars>())
    bars->AddPinnedReviveBounds(_serviceBlockers);
  hasRevive = _serviceBlockers.size() > hud.size();
  return _serviceBlockers;
}

// Draws a frame of four quads between the outer edge and an inner rectangle, with no geometry in
// the middle. The inset is 8% of the shorter side: 86.4 units at 1920 by 1080. An empty box draws
// nothing.
void HudView::DrawVignette(platform::ui::Painter& painter, Rect c) {
  if (c.Width <= 0.0f || c.Height <= 0.0f) return;
  auto& out = painter.Output();
  const float inset = 0.08f * std::min(c.Width, c.Height);
  platform::Color edge = presentation::UiPalette::Blood;
  // The same colour with zero alpha, not transparent black, so the blend fades out without
  // darkening on the way.
  platform::Color clear = edge;
  clear.a = 0.0f;
  const platform::Vector2 outer[4] = {
      {0.0f, 0.0f}, {c.Width, 0.0f}, {c.Width, c.Height}, {0.0f, c.Height}};
  const platform::Vector2 inner[4] = {{inset, inset},
                                      {c.Width - inset, inset},
                                      {c.Width - inset, c.Height - inset},
                                      {inset, c.Height - inset}};
  std::uint32_t v[8];
  for (int i = 0; i < 4; ++i) v[i] = out.Vertex(outer[i], edge);
  for (int i = 0; i < 4; ++i) v[4 + i] = out.Vertex(inner[i], clear);
  for (int i = 0; i < 4; ++i) {
    // Wraps so that the last side joins corner 3 to corner 0. For the first side the triangles use
    // vertices 0, 1, 4 and 1, 5, 4, which together cover the strip between outer and inner edge.
    const int j = (i + 1) % 4;
    out.Triangle(v[i], v[j], v[4 + i]);
    out.Triangle(v[j], v[4 + j], v[4 + i]);
  }
}

// Creates the interface object in dependency order: icons before anything asks for them, the panel
// before the view that looks it up, and the view before the overlays that take a pointer to it.
void AddHudView(platform::GameObject& runnerObject) {
  KitIcons::Register();
  auto& object = platform::GameObject::Create("Interface");
  auto& screen = object.AddComponent<platform::ui::ScreenPanel>("Interface");
  screen.Panel().SetImageSource(KitIcons::ImageSource());
  RegisterKitStyles();
  screen.Panel().AddStyleSheet("styles/Kit");
  auto* runner = runnerObject.GetComponent<game::SimRunner>();
  HudView& hud = object.AddComponent<HudView>(HudView::Setup{
      .Runner = runner,
      .Icons = &KitIcons::Abilities(),
      .RunIcons = &KitIcons::Run(),
  });
  // The hub's few practice dummies need no panels and frames built ahead,
  // and no one there takes the hits whose numbers the bars keep.
  const bool fights = runner == nullptr || runner->Mode() != game::SceneMode::Hub;
  object.AddComponent<EnemyOverlay>(runner, &KitIcons::Statuses(), fights);
  // Has to sit on the same object as the view, which finds it there by component lookup to learn
  // where pinned revive markers are.
  object.AddComponent<PlayerBars>(runner, &KitIcons::Statuses(), fights).SetClearance(&hud);
  object.AddComponent<ReactionLabels>(runner).SetBand(&hud);
  object.AddComponent<PracticeLabels>(PracticeLabels::Setup{
      .Runner = runner,
      .Icons = &KitIcons::Run(),
  });
}

}  // namespace ui
