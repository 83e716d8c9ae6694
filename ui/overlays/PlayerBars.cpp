/*
 * Draws what hangs around the players each frame: health bars for players and effigies, status
 * chips, ultimate names, revive markers and the numbers for damage taken. OnAfterFrame gathers the
 * loop, camera and clocks for Draw, which first reads the frame's events, then places bars,
 * markers and numbers in that order. The bars leave behind the players' feet positions, which
 * markers and numbers anchor to, and the boxes they cover, which numbers are steered around. The
 * elements belong to the layers made when the panel is built, while the records here keep plain
 * pointers to them, so both must be dropped together.
 */
#include "ui/overlays/PlayerBars.h"

#include <algorithm>
#include <cmath>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/RunnerNames.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScreenPanel.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/ReviveMarkers.h"
#include "presentation/kit/WorldFace.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"
#include "ui/kit/Kit.h"
#include "ui/kit/UiLayers.h"
#include "ui/overlays/EnemyOverlay.h"
#include "ui/overlays/HealthBarModel.h"
#include "ui/overlays/OverlayStyles.h"
#include "ui/overlays/ReactionLabels.h"

namespace ui {

using platform::Rect;
using platform::Vector2;
using platform::Vector3;
using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;
using presentation::StatusVisual;

namespace {

std::unique_ptr<Element> NewLayer(std::string_view name) {
  auto layer = std::make_unique<Element>(std::string(name));
  layer->AddClass("player-bar-layer");
  layer->SetPicking(PickingMode::Ignore);
  return layer;
}

}  // namespace

// Tells whether a hit was wholly stopped by a ward, by pairing two events on the same player. The
// ward hit must come earlier in the list than the player hit. For example, a ward hit on player 3
// followed by a hit on 3 for 0 gives true; the same hit for 5 gives false, since some damage got
// through.
bool BlockedPairing::Take(const sim::SimEvent& e) {
  if (e.Type == sim::SimEventType::PlayerWardHit) {
    // A player is noted once, however many ward hits come before the next player hit.
    if (std::find(_warded.begin(), _warded.end(), e.Subject) == _warded.end())
      _warded.push_back(e.Subject);
    return false;
  }
  if (e.Type != sim::SimEventType::PlayerHit) return false;
  auto it = std::find(_warded.begin(), _warded.end(), e.Subject);
  const bool warded = it != _warded.end();
  // The note is spent by the first hit that follows, even one that did damage, so a later hit
  // needs a new ward event to count as blocked.
  if (warded) _warded.erase(it);
  return warded && e.Amount <= sim::SimScalar::Zero;
}

PlayerBars::PlayerBars(game::SimRunner* runner, const StatusIcons* icons, bool ahead)
    : _runner(runner), _icons(icons), _ahead(ahead) {
  // Every seat, and two effigies a seat: an old one still listed in the
  // frame its recast stands.
  constexpr auto most = static_cast<std::size_t>(2 * sim::Tuning::MaxPlayers);
  for (std::vector<int>* ids : {&_stale, &_seen, &_effigySeen}) ids->reserve(most);
  _feet.reserve(most);
  _effigyBars.reserve(most);
  _keptEffigyBars.reserve(most);
}

PlayerBars::~PlayerBars() = default;

void PlayerBars::OnEnable() {
  // With no ScreenPanel on the object nothing is built, and OnAfterFrame then returns early.
  if (auto* screen = GameObject().GetComponent<platform::ui::ScreenPanel>()) Build(screen->Root());
}

void PlayerBars::OnDisable() { Teardown(); }

void PlayerBars::OnAfterFrame() {
  if (_runner == nullptr || _runner->Loop() == nullptr || !Built()) return;
  const platform::Camera* camera = platform::Cameras::Main();
  if (camera == nullptr) return;
  const presentation::WorldFace* world = presentation::WorldFace::Find();
  // Without a WorldFace there are no revive markers to read, and the bars stand on positions from
  // the simulation instead of shown transforms. Both the scaled and the unscaled frame time go in,
  // because the revive markers take both.
  Draw(*_runner->Loop(), _runner->PlayerId(), *camera, world,
       world != nullptr ? world->Revives() : nullptr, _clearance, platform::Time::ScaledTime(),
       platform::Time::DeltaTime(), platform::Time::UnscaledDeltaTime());
}

// Makes the layers once; a second call returns at once. The number layer is a child of the bar
// layer and must stay its last child: bars and chips are inserted just before it, so the numbers
// are drawn over them.
void PlayerBars::Build(Element& root) {
  if (Built()) return;
  OverlayStyles::Use(root);
  _layer = &UiLayers::Add(root, NewLayer("player-bars"), UiLayer::PlayerBars);
  _takenLayer = &_layer->Add(NewLayer(""));
  _reviveLayer = &UiLayers::Add(root, NewLayer("revive-markers"), UiLayer::StationLabels);
  _nameLayer = &UiLayers::Add(root, NewLayer("ultimate-names"), UiLayer::UltimateNames);
  _takenBounds.reserve(DamageNumberMerger::Capacity);
  _takenExpired.reserve(DamageNumberMerger::Capacity);
  if (!_ahead) return;
  // In the order they will be taken (the back first), so the layer holds
  // them as it would had the fight made them one by one.
  _takenViews.reserve(DamageNumberMerger::Capacity);
  // Labels made here start hidden. When _ahead is false, TakenFor makes each one the first time
  // its number is drawn.
  const auto pooled = _taken.Pooled();
  for (auto it = pooled.rbegin(); it != pooled.rend(); ++it) {
    TakenView& view = TakenFor(**it);
    view.Label->ReserveStyles(EnemyOverlay::WrittenStyles);
    OverlayWrite::Display(*view.Label, false, view.Shown);
  }
}

// RemoveFromParent hands back ownership, and dropping that result destroys the layer with its
// children. The records point into those trees, so they are cleared in the same call; _takenLayer
// needs no removal of its own because it goes with _layer.
void PlayerBars::Teardown() {
  for (Element* layer : {_layer, _reviveLayer, _nameLayer})
    if (layer != nullptr && layer->Parent() != nullptr) layer->RemoveFromParent();
  _layer = nullptr;
  _nameLayer = nullptr;
  _names.clear();
  _takenLayer = nullptr;
  _reviveLayer = nullptr;
  _bars.clear();
  _effigyBars.clear();
  _keptEffigyBars.clear();
  _revives.clear();
  _takenViews.clear();
  _taken.Clear();
}

const PlayerBars::Bar* PlayerBars::BarOf(int playerId) const {
  auto it = _bars.find(playerId);
  return it == _bars.end() ? nullptr : it->second.get();
}

// Searches only the bars of effigies still standing; those kept for reuse have no id and are not
// found.
const PlayerBars::Bar* PlayerBars::EffigyBarOf(int effigyId) const {
  for (const auto& [id, bar] : _effigyBars)
    if (id == effigyId) return bar.get();
  return nullptr;
}

const ReviveMarker* PlayerBars::MarkerOf(int playerId) const {
  auto it = _revives.find(playerId);
  return it == _revives.end() ? nullptr : it->second.get();
}

const UltimateName* PlayerBars::NameOf(int playerId) const {
  auto it = _names.find(playerId);
  return it == _names.end() ? nullptr : it->second.Name;
}

// Starts the name of a cast ultimate over a player. Each player has one name element, made on the
// first cast and restarted by later ones, so a new cast replaces a name still showing. DrawBar
// then steps and places it.
void PlayerBars::CastName(int playerId, sim::AbilityId ultimate, bool local, float now) {
  if (ultimate == sim::AbilityId::None || _nameLayer == nullptr) return;
  UltimateName*& name = _names[playerId].Name;
  if (name == nullptr)
    name = &static_cast<UltimateName&>(_nameLayer->Add(std::make_unique<UltimateName>()));
  name->Cast(ultimate, now);
  // A fresh Unset stands in for the remembered opacity, so nothing carries over from the last cast
  // and a changed preference takes effect at the next one.
  float unset = OverlayWrite::Unset;
  OverlayWrite::Opacity(*name, local ? 1.0f : game::Preferences::OthersEffectsAlpha(), unset);
}

namespace {

// The views are kept sorted by the address of their number, which allows a binary search. The
// result is either the match or the place where a new entry belongs, so callers must compare the
// entry's key before using it.
template <typename Views>
auto FindView(Views& views, const DamageNumberMerger::Number* number) noexcept {
  return std::lower_bound(
      views.begin(), views.end(), number,
      [](const auto& entry, const auto* n) noexcept { return entry.first < n; });
}

}  // namespace

const PlayerBars::TakenView* PlayerBars::TakenViewOf(const DamageNumberMerger::Number& n) const {
  auto it = FindView(_takenViews, &n);
  return it == _takenViews.end() || it->first != &n ? nullptr : &it->second;
}

// Finds the label of a number or makes it. Inserting at the place the search gave keeps the list
// sorted, as FindView needs. The returned reference points into that list, so a later insertion
// can leave it stale; use it before asking for another number.
PlayerBars::TakenView& PlayerBars::TakenFor(DamageNumberMerger::Number& number) {
  auto it = FindView(_takenViews, &number);
  if (it != _takenViews.end() && it->first == &number) return it->second;
  TakenView& view = _takenViews.emplace(it, &number, TakenView{})->second;
  auto label = std::make_unique<Label>();
  label->AddClass("taken-number");
  label->SetPicking(PickingMode::Ignore);
  label->SetStyle("position", "absolute");
  view.Label = &static_cast<Label&>(_takenLayer->Add(std::move(label)));
  number.View = view.Label;
  // The new label has no text yet, so the code last drawn is forgotten. DrawTaken writes the text
  // when its code differs from this one.
  number.LastDisplayed = DamageNumberMerger::NoDisplay;
  return view;
}

// Builds the elements of one bar without placing them. The returned record only points at its
// children, and the root is released from its owner, so the caller must wrap Root in a unique_ptr
// or insert it, or it leaks.
std::unique_ptr<PlayerBars::Bar> PlayerBars::Build(const std::string* name, bool local) {
  auto bar = std::make_unique<Bar>();
  // A value of -1 means that the status has not been seen, and that no display state has been
  // written for its frame.
  bar->Seen.fill(-1);
  bar->FrameDisplay.fill(-1);
  auto root = std::make_unique<Element>();
  root->AddClass("player-bar");
  root->SetPicking(PickingMode::Ignore);
  auto segments = std::make_unique<SegmentBar>();
  segments->AddClass("player-bar-bar");
  bar->Segments = segments.get();
  root->Add(std::move(segments));
  auto nameLabel = Kit::Text("player-bar-name", "");
  nameLabel->AddClass("t-num");
  nameLabel->SetStyle("display", "none");
  bar->Name = nameLabel.get();
  root->Add(std::move(nameLabel));
  auto title = Kit::Text("player-bar-title", "");
  title->SetStyle("display", "none");
  bar->Title = title.get();
  root->Add(std::move(title));
  auto down = Kit::Text("player-bar-down", "DOWN");
  down->AddClass("t-num");
  bar->Down = down.get();
  root->Add(std::move(down));
  bar->Root = root.release();
  // The caller adopts the root into its layer.
  ShowIdentity(*bar, local, name);
  return bar;
}

namespace {

// With no name the bar is built as the local player's, which writes YOU; the second call then
// clears that text. The sample keeps the local style but shows no name.
std::unique_ptr<PlayerBars::Bar> SampleBar(const std::string* name) {
  std::unique_ptr<PlayerBars::Bar> bar = PlayerBars::Build(name, name == nullptr);
  if (name == nullptr) PlayerBars::ShowName(*bar, nullptr);
  return bar;
}

}  // namespace

// Makes a loose bar for showing outside the fight. The Bar record dies on return, while the
// elements live on under the returned root, so nothing may keep a pointer to the record.
std::unique_ptr<Element> PlayerBars::Sample(const std::string* name, float fill, int segments,
                                            bool down) {
  std::unique_ptr<Bar> bar = SampleBar(name);
  std::unique_ptr<Element> root(bar->Root);
  bar->Segments->SetSegments(segments);
  bar->Segments->SetFill(fill);
  // The ghost stands a little ahead of the fill and stops at the end of the bar: a fill of 0.5
  // gives 0.65, and 0.95 gives 1.
  bar->Segments->SetGhost(std::min(fill + 0.15f, 1.0f));
  if (down) root->AddClass("player-bar--down");
  return root;
}

std::unique_ptr<Element> PlayerBars::SampleWard(const std::string* name, float health, float max,
                                                float ward) {
  std::unique_ptr<Bar> bar = SampleBar(name);
  std::unique_ptr<Element> root(bar->Root);
  // The ghost equals the health, so no trail shows behind it, and the zero frame time moves
  // nothing on.
  bar->Segments->SetHealth(health, max, ward, health, 0.0f);
  return root;
}

// For the local player the given name is ignored and YOU is shown, so callers may pass null there.
void PlayerBars::ShowIdentity(Bar& bar, bool local, const std::string* name) {
  OverlayWrite::Class(*bar.Root, "player-bar--local", local, bar.LocalClass);
  static const std::string You = "YOU";
  ShowName(bar, local ? &You : name);
}

void PlayerBars::ShowName(Bar& bar, const std::string* name) {
  // This runs each frame for each player, so an unchanged name leaves the label alone. NameSet
  // lets the first call through, when ShownName is empty only because nothing has been written.
  if (bar.NameSet && (name == nullptr ? bar.ShownName.empty() && bar.Name->Text().empty()
                                      : *name == bar.ShownName))
    return;
  bar.NameSet = true;
  bar.ShownName = name != nullptr ? *name : std::string();
  bar.Name->SetText(bar.ShownName);
  bar.Name->SetStyle("display",
                     name != nullptr ? platform::ui::Display::Flex : platform::ui::Display::None);
}

// Finds a player's bar or makes it at first sight. The root goes into the layer before its chips
// are built, so the chips stand directly after their own bar. The reference stays good after the
// record is moved into the map, because only the pointer to it moves.
PlayerBars::Bar& PlayerBars::Take(int playerId) {
  auto it = _bars.find(playerId);
  if (it != _bars.end()) return *it->second;
  std::unique_ptr<Bar> bar = Build(nullptr, false);
  const auto before = static_cast<std::size_t>(_layer->IndexOf(*_takenLayer));
  _layer->Insert(before, std::unique_ptr<Element>(bar->Root));
  BuildChips(*bar);
  Bar& b = *bar;
  _bars.emplace(playerId, std::move(bar));
  return b;
}

// Adds the hidden panel that holds the status frames. It is a sibling of the bar's root, not a
// child, so hiding, fading or removing the root does not touch it; callers must do both.
void PlayerBars::BuildChips(Bar& bar) {
  auto panel = std::make_unique<Element>();
  panel->AddClass("player-status-panel");
  panel->SetPicking(PickingMode::Ignore);
  panel->SetStyle("position", "absolute");
  panel->SetStyle("display", "none");
  // Records the hidden state just written, so that the first showing counts as a change.
  bar.ChipsDisplay = 0;
  auto row = std::make_unique<Element>();
  row->AddClass("status-row");
  row->SetPicking(PickingMode::Ignore);
  bar.Row = &panel->Add(std::move(row));
  bar.Seen.fill(-1);
  const auto before = static_cast<std::size_t>(_layer->IndexOf(*_takenLayer));
  bar.Chips = &_layer->Insert(before, std::move(panel));
}

// Frames are made on a status's first showing, in the order's place: the
// panel's whole tree restyles on any change, so unused frames cost every frame.
StatusFrame& PlayerBars::Frame(Bar& bar, std::size_t index) {
  StatusFrame*& slot = bar.Frames[index];
  if (slot != nullptr) return *slot;
  auto frame = std::make_unique<StatusFrame>();
  const StatusVisual s = HudModel::PlayerStatusOrder[index];
  frame->SetStatus(s, _icons != nullptr ? &_icons->For(s) : nullptr);
  // The frame goes after those already made for earlier statuses, which keeps the row in
  // PlayerStatusOrder whatever order they first appear in. If frames 1 and 4 exist and 3 is
  // wanted, one comes before it, so it is inserted at 1.
  std::size_t at = 0;
  for (std::size_t i = 0; i < index; ++i)
    if (bar.Frames[i] != nullptr) ++at;
  slot = &static_cast<StatusFrame&>(bar.Row->Insert(at, std::move(frame)));
  return *slot;
}

// Turns a world point into panel coordinates. On false, when the point is off screen or the layer
// has no panel, the output is left as it was and must not be used.
bool PlayerBars::Project(const platform::Camera& camera, Vector3 world, Vector2& panel) const {
  Vector3 viewport{};
  if (!EnemyOverlay::OnScreen(camera, world, viewport)) return false;
  const Vector3 screen = camera.WorldToScreenPoint(world);
  const platform::ui::Panel* owner = _layer->OwnerPanel();
  if (owner == nullptr) return false;
  panel = owner->ScreenToPanel({screen.x, screen.y});
  return true;
}

// The order of the steps matters. Events that change a bar are read before the bars are drawn, so
// they show in the same frame. DrawBar must fill _feet and _seen before markers and numbers look
// up positions and before DropStale decides who has gone.
void PlayerBars::Draw(const game::GameLoop& loop, int localId, const platform::Camera& camera,
                      const presentation::ShownPlayers* view,
                      const presentation::IReviveMarkers* revives, ReviveClearance* hud, float now,
                      float deltaTime, float unscaledDeltaTime) {
  if (!Built() || _layer->OwnerPanel() == nullptr) return;
  const sim::SimWorld& world = loop.World();
  const std::span<const sim::SimEvent> events = loop.FrameEvents();
  ReadBarEvents(events, localId, now);
  _seen.clear();
  _feet.clear();
  _marks.clear();
  // The tick that the chip rings are measured against: the world's own when this loop runs the
  // simulation, otherwise the loop's warning tick.
  const float renderTick =
      loop.OwnsSimulation() ? static_cast<float>(world.Tick) : loop.WarningTick();
  for (const auto& p : world.Players)
    DrawBar(loop, *p, localId, camera, view, renderTick, now, deltaTime);
  DrawEffigyBars(world, localId, camera, deltaTime);
  // Without a view the markers are withheld, but the call is still made, so that markers already
  // built are told they are off.
  DrawRevives(world, view != nullptr ? revives : nullptr, hud, camera, deltaTime,
              unscaledDeltaTime);
  DropStale();
  // Walks the list in its own order, because a ward hit has to reach _blocked before the hit it
  // belongs to. Numbers are added only now, when _feet holds this frame's positions.
  for (const sim::SimEvent& e : events) {
    if (e.Type == sim::SimEventType::PlayerHit)
      AddTaken(e, presentation::FeedbackRules::IsStatusDamage(e), _blocked.Take(e), false, localId,
               now);
    else if (e.Type == sim::SimEventType::HitCancelled)
      AddTaken(e, false, false, true, localId, now);
    else
      _blocked.Take(e);
  }
  // Ward notes do not outlive the frame, so a ward hit left unpaired cannot mark a hit of the next
  // frame as blocked.
  _blocked.Clear();
  DrawTaken(world, camera, now);
}

// Applies the events that change a bar's look. A player with no bar yet misses the saved and ward
// effects, since Take makes the bar later in the frame; an ultimate's name needs no bar.
void PlayerBars::ReadBarEvents(std::span<const sim::SimEvent> events, int localId, float now) {
  for (const sim::SimEvent& e : events) {
    if (e.Type == sim::SimEventType::LastBreath) {
      auto it = _bars.find(e.Subject);
      if (it != _bars.end()) it->second->SavedUntil = now + SavedSeconds;
    } else if (e.Type == sim::SimEventType::PlayerWardBroken) {
      auto it = _bars.find(e.Subject);
      if (it != _bars.end()) it->second->Segments->ShatterWard(now);
    } else if (e.Type == sim::SimEventType::UltimateCast) {
      CastName(e.Subject, e.Ability, e.Subject == localId, now);
    }
  }
}

void PlayerBars::DrawBar(const game::GameLoop& loop, const sim::PlayerState& player, int localId,
                         const platform::Camera& camera, const presentation::ShownPlayers* view,
                         float renderTick, float now, float deltaTime) {
  const sim::SimWorld& world = loop.World();
  _seen.push_back(player.Id);
  Vector3 feet{};
  const platform::Transform* t = view != nullptr ? view->PlayerTransform(player.Id) : nullptr;
  // The shown transform wins, so the bar sits on the figure as it is drawn; the interpolated
  // simulation position serves when there is none.
  if (t != nullptr)
    feet = t->Position();
  else
    feet = game::SimSpace::ToWorld(loop.Interpolated(player.Id, player.Position), 0.0f);
  // Stored even when the bar itself turns out to be off screen, since revive markers and numbers
  // still need the point.
  _feet.emplace_back(player.Id, feet);
  Bar& bar = Take(player.Id);
  const bool local = player.Id == localId;
  if (local) {
    ShowIdentity(bar, true, nullptr);
  } else {
    const std::string name = game::PlayerNames::For(player.Id);
    ShowIdentity(bar, false, &name);
  }
  Vector2 at{};
  auto name = _names.find(player.Id);
  // Step runs each frame while the player has a name, on screen or not; only when it reports true
  // is the name placed.
  if (name != _names.end() && name->second.Name->Step(now)) {
    Vector3 head = feet;
    head.y += NameHeight;
    NameView& v = name->second;
    if (Project(camera, head, at))
      OverlayWrite::LeftTop(*v.Name, std::round(at.x), std::round(at.y), v.Left, v.Top);
  }
  // Called outside the bar's own projection because the chips hang from a point above the head,
  // which can be on screen while the feet are not.
  ShowChips(bar, player, world, renderTick, feet, camera);
  if (Project(camera, feet, at)) {
    OverlayWrite::Display(*bar.Root, true, bar.RootDisplay);
    OverlayWrite::LeftTop(*bar.Root, std::round(at.x), std::round(at.y + Drop), bar.Left, bar.Top);
    _marks.push_back(BarBox(bar, !player.Alive(), {std::round(at.x), std::round(at.y + Drop)}));
    const float health = HudModel::Health(player);
    // Health and ghost are fractions here and are multiplied by the maximum for the segments: 0.5
    // of 200 is passed as 100. The trail moves only while the bar is on screen.
    bar.Ghost = HudModel::Trail(bar.Ghost, health, deltaTime, GhostDrainPerSecond);
    const float max = sim::ToSingle(player.MaxHealth);
    bar.Segments->SetHealth(health * max, max, HudModel::Ward(player) * max, bar.Ghost * max,
                            deltaTime);
    bar.Segments->Tick(now);
    OverlayWrite::Class(*bar.Root, "player-bar--down", !player.Alive(), bar.DownClass);
    OverlayWrite::Class(*bar.Root, "player-bar--saved", now < bar.SavedUntil, bar.SavedClass);
  } else {
    OverlayWrite::Display(*bar.Root, false, bar.RootDisplay);
  }
}

// Removes what belongs to players that were not drawn this frame. Ids are gathered first, because
// erasing from the map while walking it would break the loop. The elements leave the tree before
// the record is erased, since the record holds the pointers to them.
void PlayerBars::DropStale() {
  _stale.clear();
  for (const auto& [id, bar] : _bars)
    if (std::find(_seen.begin(), _seen.end(), id) == _seen.end()) _stale.push_back(id);
  for (int id : _stale) {
    auto it = _bars.find(id);
    Bar& bar = *it->second;
    if (bar.Root->Parent() != nullptr) bar.Root->RemoveFromParent();
    if (bar.Chips != nullptr && bar.Chips->Parent() != nullptr) bar.Chips->RemoveFromParent();
    _bars.erase(it);
    auto name = _names.find(id);
    if (name != _names.end()) {
      if (name->second.Name->Parent() != nullptr) name->second.Name->RemoveFromParent();
      _names.erase(name);
    }
    auto marker = _revives.find(id);
    if (marker != _revives.end()) {
      marker->second->Remove();
      _revives.erase(marker);
    }
  }
}

// Shows the statuses of a living player as a row of frames above the head. Seen keeps the tick at
// which each status first showed here, which is handed on when working out where its ring starts.
// It is forgotten when the status ends, and for the whole row when the row is hidden, including
// when its point leaves the screen.
void PlayerBars::ShowChips(Bar& bar, const sim::PlayerState& player, const sim::SimWorld& world,
                           float renderTick, Vector3 feet, const platform::Camera& camera) {
  const int tick = world.Tick;
  const StatusVisual statuses =
      player.Alive() ? HudModel::PlayerStatuses(player, tick, &world) : StatusVisual::None;
  Vector2 at{};
  Vector3 head = feet;
  head.y += ChipHeight;
  if (statuses != StatusVisual::None && Project(camera, head, at)) {
    OverlayWrite::Display(*bar.Chips, true, bar.ChipsDisplay);
    OverlayWrite::LeftTop(*bar.Chips, std::round(at.x), std::round(at.y), bar.ChipLeft,
                          bar.ChipTop);
    int shown = 0;
    for (std::size_t i = 0; i < StatusCount; ++i) {
      const StatusVisual s = HudModel::PlayerStatusOrder[i];
      const bool present = presentation::Has(statuses, s);
      if (!present) {
        if (bar.Frames[i] != nullptr)
          OverlayWrite::Display(*bar.Frames[i], false, bar.FrameDisplay[i]);
        bar.Seen[i] = -1;
        continue;
      }
      // Frame makes the slot if it is empty, so this must come before the slot is used below.
      OverlayWrite::Display(Frame(bar, i), true, bar.FrameDisplay[i]);
      if (bar.Seen[i] == -1) bar.Seen[i] = tick;
      const int start = HudModel::PlayerStatusStart(player, s, tick, bar.Seen[i]);
      // Bastion and frostwind keep a full ring; the other statuses run down between their start
      // and end ticks.
      const float left =
          s == StatusVisual::Bastion || s == StatusVisual::Frostwind
              ? 1.0f
              : HealthBarModel::RingFraction(start, HudModel::PlayerStatusEnd(player, s, tick),
                                             static_cast<int>(renderTick));
      bar.Frames[i]->Set(left, 1);
      ++shown;
    }
    // The row is centred on its point and stands on it.
    // A status frame and its margins, as the style sheet sets them.
    constexpr float frame = 22.0f;
    // Records the area the row covers, for the numbers to avoid. Three frames at (100, 200) are 66
    // wide, so the box runs from 67 to 133 across and from 174 to 200 down.
    _marks.push_back({std::round(at.x) - frame * 0.5f * static_cast<float>(shown),
                      std::round(at.y) - 26.0f, frame * static_cast<float>(shown), 26.0f});
    return;
  }
  OverlayWrite::Display(*bar.Chips, false, bar.ChipsDisplay);
  bar.Seen.fill(-1);
}

// Gives the bar of an effigy: its own if it has one, else a kept one, else a new one. Reuse saves
// building the elements again each time an effigy is cast.
PlayerBars::Bar& PlayerBars::TakeEffigy(int effigyId) {
  for (auto& [id, kept] : _effigyBars)
    if (id == effigyId) return *kept;
  std::unique_ptr<Bar> bar;
  // Looked up afresh for each insertion, since each removal or insertion before the number layer
  // shifts its index.
  const auto before = [this] { return static_cast<std::size_t>(_layer->IndexOf(*_takenLayer)); };
  if (_keptEffigyBars.empty()) {
    bar = Build(nullptr, false);
    bar->Root->AddClass("player-bar--effigy");
    _layer->Insert(before(), std::unique_ptr<Element>(bar->Root));
  } else {
    // An ended effigy's bar, put back as a new one would stand: last of
    // the bars, full, its buffs' chips after it.
    bar = std::move(_keptEffigyBars.back());
    _keptEffigyBars.pop_back();
    bar->Ghost = 1.0f;
    bar->Seen.fill(-1);
    bar->Segments->Reset();
    for (Element* e : {bar->Root, bar->Chips}) {
      if (e == nullptr) continue;
      // The element has to be held between leaving and rejoining the layer; dropping the result
      // would destroy it while the bar still points at it.
      std::unique_ptr<Element> owned = e->RemoveFromParent();
      _layer->Insert(before(), std::move(owned));
    }
  }
  Bar& b = *bar;
  _effigyBars.emplace_back(effigyId, std::move(bar));
  return b;
}

void PlayerBars::DrawEffigyBars(const sim::SimWorld& world, int localId,
                                const platform::Camera& camera, float deltaTime) {
  _effigySeen.clear();
  for (const auto& e : world.Effigies) {
    const sim::EffigyState& effigy = *e;
    _effigySeen.push_back(effigy.Id);
    Bar& bar = TakeEffigy(effigy.Id);
    const float opacity =
        effigy.OwnerId == localId ? 1.0f : game::Preferences::OthersEffectsAlpha();
    const Vector3 position = game::SimSpace::ToWorld(effigy.Position, 0.0f);
    ShowEffigyBuffs(bar, world, effigy, position + Vector3{0.0f, EffigyChipHeight, 0.0f}, opacity,
                    camera);
    Vector2 at{};
    if (!Project(camera, position + Vector3{0.0f, EffigyBarHeight, 0.0f}, at)) {
      OverlayWrite::Display(*bar.Root, false, bar.RootDisplay);
      continue;
    }
    OverlayWrite::Display(*bar.Root, true, bar.RootDisplay);
    OverlayWrite::LeftTop(*bar.Root, std::round(at.x), std::round(at.y), bar.Left, bar.Top);
    const float max = sim::ToSingle(effigy.MaxHealth);
    const float health = sim::ToSingle(effigy.Health);
    // An effigy with no maximum health gets an empty fill, which avoids a division by zero.
    // Otherwise 30 of 120 gives 0.25, the value that the ghost trails towards.
    const float fill = max > 0.0f ? std::clamp(health / max, 0.0f, 1.0f) : 0.0f;
    bar.Ghost = HudModel::Trail(bar.Ghost, fill, deltaTime, GhostDrainPerSecond);
    bar.Segments->SetHealth(health, max, 0.0f, bar.Ghost * max, deltaTime);
    OverlayWrite::Opacity(*bar.Root, opacity, bar.Opacity);
  }
  // Ended effigies' bars are hidden and kept, in the layer.
  std::erase_if(_effigyBars, [this](auto& entry) {
    if (std::find(_effigySeen.begin(), _effigySeen.end(), entry.first) != _effigySeen.end())
      return false;
    Bar& bar = *entry.second;
    OverlayWrite::Display(*bar.Root, false, bar.RootDisplay);
    if (bar.Chips != nullptr) OverlayWrite::Display(*bar.Chips, false, bar.ChipsDisplay);
    // The bar is moved out before true is returned, so erasing the entry drops only an empty
    // pointer and the elements stay usable for TakeEffigy.
    _keptEffigyBars.push_back(std::move(entry.second));
    return true;
  });
}

// Shows which area buffs cover an effigy. Unlike a player's, its chips are built only once a buff
// first applies, so Chips may be null until then.
void PlayerBars::ShowEffigyBuffs(Bar& bar, const sim::SimWorld& world,
                                 const sim::EffigyState& effigy, Vector3 head, float opacity,
                                 const platform::Camera& camera) {
  Vector2 at{};
  // The projection is tested last and fills the point. Both buffs depend on this result, so the
  // early return below is taken whenever the point was not set.
  const bool active = effigy.Alive() && world.Tick < effigy.EndTick && Project(camera, head, at);
  const bool bastion =
      active && sim::PlayerSystem::BastionFactor(world, effigy.Position) < sim::SimScalar::One;
  // Only a Sentinel's effigy turns, and only a turning one draws frostwind.
  const bool frostwind = active &&
                         sim::CastingSystem::Facet(world, effigy.OwnerId, sim::FacetId::Sentinel) >
                             sim::SimScalar::Zero &&
                         sim::PlayerSystem::InFrostwind(world, effigy.Position);
  if (!bastion && !frostwind) {
    if (bar.Chips != nullptr) OverlayWrite::Display(*bar.Chips, false, bar.ChipsDisplay);
    return;
  }
  if (bar.Chips == nullptr) BuildChips(bar);
  for (const StatusVisual s : {StatusVisual::Bastion, StatusVisual::Frostwind}) {
    // Relies on both statuses being listed in PlayerStatusOrder; the position found also picks the
    // slot in Frames and FrameDisplay.
    const auto index = static_cast<std::size_t>(
        std::find(HudModel::PlayerStatusOrder.begin(), HudModel::PlayerStatusOrder.end(), s) -
        HudModel::PlayerStatusOrder.begin());
    const bool on = s == StatusVisual::Bastion ? bastion : frostwind;
    // A buff that is off and has no frame needs nothing hidden, and calling Frame would build one
    // for it.
    if (!on && bar.Frames[index] == nullptr) continue;
    StatusFrame& frame = Frame(bar, index);
    OverlayWrite::Display(frame, on, bar.FrameDisplay[index]);
    frame.Set(1.0f, 1);
  }
  OverlayWrite::Display(*bar.Chips, true, bar.ChipsDisplay);
  OverlayWrite::LeftTop(*bar.Chips, std::round(at.x), std::round(at.y), bar.ChipLeft, bar.ChipTop);
  // The chips are not children of the bar's root, so the fade for another player's effigy has to
  // be set on them separately.
  OverlayWrite::Opacity(*bar.Chips, opacity, bar.ChipOpacity);
}

// Places a marker for each downed player who has one to show. A marker is made on first need and
// then kept: once its player is up it still gets Show with on set to false, until DropStale
// removes it along with the player. With no hud it gets an empty safe area and no blockers.
void PlayerBars::DrawRevives(const sim::SimWorld& world,
                             const presentation::IReviveMarkers* revives, ReviveClearance* hud,
                             const platform::Camera& camera, float dt, float unscaledDt) {
  if (_reviveLayer == nullptr || _reviveLayer->OwnerPanel() == nullptr) return;
  const Rect safe = hud != nullptr ? hud->ReviveSafeRect() : Rect{};
  _reviveBlockers.clear();
  if (hud != nullptr) {
    const auto& blockers = hud->ReviveBlockers();
    _reviveBlockers.insert(_reviveBlockers.end(), blockers.begin(), blockers.end());
    // A banner without area takes no room and is left out.
    if (const Rect banner = hud->BannerBox(); banner.Width > 0.0f && banner.Height > 0.0f)
      _reviveBlockers.push_back(banner);
  }
  for (const auto& p : world.Players) {
    const sim::PlayerState& player = *p;
    float drawn = 0.0f;
    bool lifting = false;
    bool draining = false;
    const bool on = revives != nullptr && !player.Alive() &&
                    revives->Marker(player.Id, drawn, lifting, draining);
    auto it = _revives.find(player.Id);
    if (it == _revives.end()) {
      if (!on) continue;
      it = _revives
               .emplace(player.Id,
                        std::make_unique<ReviveMarker>(
                            *_reviveLayer, _icons != nullptr ? &_icons->Revive() : nullptr))
               .first;
    }
    const Vector3* feet = Feet(player.Id);
    Vector3 point = feet != nullptr ? *feet : game::SimSpace::ToWorld(player.Position, 0.0f);
    point.y += ReviveMarker::Height;
    // Behind the camera the projection mirrors through the screen's centre;
    // the anchor is turned back and pushed far out, so the pin points the
    // way the player lies.
    const Vector3 screen = camera.WorldToScreenPoint(point);
    Vector2 anchor = _reviveLayer->OwnerPanel()->ScreenToPanel({screen.x, screen.y});
    if (screen.z <= 0.0f) {
      const Vector2 centre = _reviveLayer->OwnerPanel()->Size() * 0.5f;
      const Vector2 away = centre - anchor;
      const float length = std::sqrt(away.x * away.x + away.y * away.y);
      // With the centre at (500, 300) and an anchor at (600, 300), the direction is (-1, 0) and
      // the result is (-9500, 300). An anchor almost on the centre has no usable direction, so it
      // is pushed along y alone instead of being divided by a length near zero.
      anchor =
          length > 1e-3f ? centre + away / length * 10000.0f : centre + Vector2{0.0f, 10000.0f};
    }
    it->second->Show(anchor, safe, _reviveBlockers, on, drawn, lifting, draining, dt, unscaledDt);
    // A placed marker joins the boxes that the damage numbers keep clear of.
    if (Rect box; it->second->Placed(box)) _marks.push_back(box);
  }
}

// Adds to the caller's list without clearing it, and only for markers whose pin reports bounds.
void PlayerBars::AddPinnedReviveBounds(std::vector<Rect>& blockers) const {
  if (!Enabled() || _reviveLayer == nullptr || _reviveLayer->OwnerPanel() == nullptr) return;
  for (const auto& [id, marker] : _revives) {
    Rect bounds{};
    if (marker->Pin().TryGetPinnedBounds(bounds)) blockers.push_back(bounds);
  }
}

// Turns an event into a number to draw, unless the preference is anything but On. A hit of zero is
// dropped unless it was blocked or dodged, in which case a word is shown instead of an amount.
void PlayerBars::AddTaken(const sim::SimEvent& hit, bool status, bool blocked, bool dodged,
                          int localId, float now) {
  if (game::Preferences::Current().DamageNumberVisibility() != game::FloatingTextVisibility::On)
    return;
  const float amount = sim::ToSingle(hit.Amount);
  if (amount <= 0.0f && !blocked && !dodged) return;
  const Vector3* feet = Feet(hit.Subject);
  const Vector3 anchor = feet != nullptr ? *feet : game::SimSpace::ToWorld(hit.Position, 0.0f);
  // Stretches the drawn value around zero, so that numbers drift to either side: 0.25 becomes -0.5
  // and 0.75 becomes 0.5.
  const float drift = 2.0f * _takenDrift.Value() - 1.0f;
  _taken.AddPlayerHit(hit.Subject, hit.Other, amount, now, anchor, drift, hit.Subject != localId,
                      status, blocked, dodged);
}

// Returns null for a player who was not drawn this frame. The pointer leads into _feet, so it
// holds only until that list is next changed.
const Vector3* PlayerBars::Feet(int playerId) const noexcept {
  for (const auto& [id, at] : _feet)
    if (id == playerId) return &at;
  return nullptr;
}

platform::Rect PlayerBars::BarBox(const Bar& bar, bool down, Vector2 at) {
  // Centred under its point: the bar, the name, and once down its DOWN;
  // as last laid out, or before that, as the style sheet sets them.
  const platform::Rect laid = bar.Root->Layout();
  // The taller of the last layout and this sum is used, since the layout can lag behind a change
  // such as DOWN appearing. Segments 10 high give 41 when down, which wins over a laid height of
  // 26. Before any layout the width is 96, so a bar at x 200 spans 152 to 248.
  const float sheet = bar.Segments->Layout().Height + 16.0f + (down ? 15.0f : 0.0f);
  const float width = laid.Width > 0.0f ? laid.Width : 96.0f;
  return {at.x - width * 0.5f, at.y, width, std::max(laid.Height, sheet)};
}

// Places the numbers one at a time around the boxes gathered here: this frame's bars, chips and
// markers, then the enemy overlay's marks and the reaction words. Each placed number is added too,
// so earlier ones have first choice and later ones move.
void PlayerBars::DrawTaken(const sim::SimWorld& world, const platform::Camera& camera, float now) {
  _takenBounds.clear();
  _takenBounds.insert(_takenBounds.end(), _marks.begin(), _marks.end());
  if (const auto* enemies = platform::Objects::FindFirst<EnemyOverlay>())
    _takenBounds.insert(_takenBounds.end(), enemies->WorldMarks().begin(),
                        enemies->WorldMarks().end());
  if (const auto* words = platform::Objects::FindFirst<ReactionLabels>())
    _takenBounds.insert(_takenBounds.end(), words->Words().begin(), words->Words().end());
  _takenExpired.clear();
  _taken.Expire(now, &_takenExpired);
  // Expired numbers keep their label, hidden, so that it can be used again when the same number
  // object returns.
  for (DamageNumberMerger::Number* number : _takenExpired) {
    auto it = FindView(_takenViews, number);
    if (it != _takenViews.end() && it->first == number)
      OverlayWrite::Display(*it->second.Label, false, it->second.Shown);
  }
  const int others = game::Preferences::Current().othersEffectsPercent;
  for (const auto& owned : _taken.Live()) {
    DamageNumberMerger::Number& number = *owned;
    TakenView& view = TakenFor(number);
    OverlayWrite::Class(*view.Label, "taken-number--status", number.Status, view.StatusClass);
    OverlayWrite::Class(*view.Label, "taken-number--message", number.Dodged || number.Blocked,
                        view.MessageClass);
    OverlayWrite::Colour(*view.Label, "color", DamageNumberMerger::ColourOf(number), view.Colour);
    const Vector3* feet = Feet(number.EnemyId);
    // EnemyId is looked up as a player's id here. The number follows the feet while that player is
    // drawn, and otherwise stays at the point stored with the hit.
    const Vector3 anchor = feet != nullptr ? *feet : number.Anchor;
    Vector2 p{};
    if (!Project(camera, anchor, p)) {
      OverlayWrite::Display(*view.Label, false, view.Shown);
      continue;
    }
    const float age = DamageNumberMerger::Age(number, now);
    const sim::PlayerState* target = world.FindPlayer(number.EnemyId);
    // The bar of a downed player is taller by its DOWN line, so the numbers start 24 further down.
    const float below = target != nullptr && !target->Alive() ? 94.0f : 70.0f;
    // Slot numbers past the end of the table wrap round to its start.
    const Vector2 slot =
        UnderFeetSlots[static_cast<std::size_t>(number.Slot) % UnderFeetSlots.size()];
    const float left = p.x + slot.x + age * number.Drift * 4.0f;
    const float top = p.y + below + slot.y + DamageNumberMerger::PlayerDrop(number, now);
    OverlayWrite::Display(*view.Label, true, view.Shown);
    OverlayWrite::Opacity(*view.Label, DamageNumberMerger::Alpha(age), view.Opacity);
    float base = number.Teammate ? DamageNumberMerger::TeammateScale(others) : 1.0f;
    if (number.Status) base *= DamageNumberMerger::StatusScale;
    const float start = DamageNumberMerger::PopStart(number.Status, 1.25f);
    // The size settles from its start to normal over the first 0.2 seconds. With a start of 1.25,
    // an age of 0.1 gives 1.125.
    const float pop = start + (1.0f - start) * std::clamp(age * 5.0f, 0.0f, 1.0f);
    OverlayWrite::Scale(*view.Label, base * pop, base * pop, view.ScaleX, view.ScaleY);
    // One code stands for what the label says, either one of two words or the displayed amount,
    // with dodged ahead of blocked. The text is written only when the code changes, not on each
    // frame.
    const int code = number.Dodged    ? DodgedShown
                     : number.Blocked ? BlockedShown
                                      : DamageNumberMerger::Display(number.Amount);
    if (code != number.LastDisplayed) {
      number.LastDisplayed = code;
      if (code == DodgedShown)
        view.Label->SetText(DamageNumberMerger::DodgedText);
      else if (code == BlockedShown)
        view.Label->SetText(DamageNumberMerger::BlockedText);
      else
        view.Label->SetText(DamageNumberMerger::PlayerText(code));
    }
    const bool message = code == DodgedShown || code == BlockedShown;
    const float font = message ? 28.0f : 32.0f;
    const float s = base * pop * font;
    // The size is estimated from the text, scale and font, not read from the layout. Three
    // characters at full scale with font 32 give about 81 by 50; the width never falls below 32.
    const Vector2 size{
        std::max(32.0f, s * static_cast<float>(view.Label->Text().size()) * 0.72f + 12.0f),
        s * 1.3f + 8.0f};
    const Vector2 placed = DamageNumberMerger::ResolvePosition({left, top}, size, _takenBounds);
    OverlayWrite::LeftTop(*view.Label, placed.x, placed.y, view.Left, view.Top);
    // Added only after the number has been placed, or it would be steered away from itself. The
    // placed point is the centre, so half the size is taken off to get the corner.
    _takenBounds.push_back({placed.x - size.x * 0.5f, placed.y - size.y * 0.5f, size.x, size.y});
  }
}

}  // namespace ui
