/*
 * Turns the simulation's enemies, barrels and hit events into panels, bars and damage numbers laid
 * over the camera's picture, in two passes a frame. The event pass feeds the status tracker and
 * the number merger and hands back the panels of the dead. The draw pass then settles what the
 * local player can see, places barrel bars and enemy panels, and puts the numbers last so that
 * they can step clear of the boxes those panels left in `_marks`. Panels move between `_shown` and
 * `_free`, and status frames between a panel's row and `_keptFrames`, so elements are reused. Each
 * panel and number view caches what was last written to its elements, so a write that goes round
 * `OverlayWrite` leaves that cache wrong.
 */
#include "ui/overlays/EnemyOverlay.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/overlays/FloatingTextRules.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScreenPanel.h"
#include "presentation/kit/EnemyLook.h"
#include "sim/combat/Demolition.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "ui/hud/BossBar.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/Kit.h"
#include "ui/kit/UiLayers.h"
#include "ui/overlays/HealthBarModel.h"
#include "ui/overlays/OverlayStyles.h"
#include "ui/overlays/PlayerBars.h"
#include "ui/overlays/WorldTextRoom.h"

namespace ui {

using platform::Rect;
using platform::Vector2;
using platform::Vector3;
using platform::ui::Element;
using platform::ui::PickingMode;
using presentation::StatusVisual;
namespace Look = presentation::EnemyStatusLook;

namespace {

// The box a number's glyphs fill at `scale`, centred on its place: as its
// label was last laid out, or (a new text not laid out yet) as the tier's
// face sets its figures, whichever is larger.
Vector2 NumberSize(const platform::ui::Label& label, const DamageNumberMerger::Number& number,
                   float scale) {
  // Status wins over teammate here, as it does for the tier classes in DrawNumbers. For a fresh
  // three-figure hit at scale 1 the estimate is 3 * 22 * 0.6 = 39.6 wide and 22 * 0.8 = 17.6 high,
  // and it stands wherever the laid-out ink is smaller.
  const float font = number.Status ? 16.0f : number.Teammate ? 18.0f : 22.0f;
  const Vector2 ink = WorldTextRoom::InkSize(label);
  const float letters = static_cast<float>(label.Text().size());
  return {std::max(ink.x, letters * font * 0.6f) * scale, std::max(ink.y, font * 0.8f) * scale};
}

// The wrapper has no size and takes no part in its parent's layout, so translating it puts one
// exact point on the layer and the content hangs from there. Ownership of the content moves into
// the wrapper; raw pointers taken to it beforehand stay good.
std::unique_ptr<Element> AnchorOf(std::unique_ptr<Element> content, bool group) {
  auto anchor = std::make_unique<Element>();
  anchor->SetPicking(PickingMode::Ignore);
  anchor->SetStyle("position", "absolute");
  anchor->SetStyle("left", "0px");
  anchor->SetStyle("top", "0px");
  anchor->SetStyle("width", "0px");
  anchor->SetStyle("height", "0px");
  (void)group;
  anchor->Add(std::move(content));
  return anchor;
}

// The first shown panel at or after an enemy id.
template <typename Shown>
auto Find(Shown& shown, int enemyId) noexcept {
  // Needs `shown` sorted by id. With ids 3 and 8 held, a search for 5 lands on 8, so a caller has
  // to compare the id before using the entry; the same iterator is where Take inserts a new one.
  return std::lower_bound(shown.begin(), shown.end(), enemyId,
                          [](const auto& entry, int id) noexcept { return entry.first < id; });
}

constexpr std::string_view EliteClass = "enemy-bar--elite";

Element& AddHealthLayer(Element& bar, std::string_view className) {
  auto layer = std::make_unique<Element>();
  layer->AddClass(className);
  layer->SetPicking(PickingMode::Ignore);
  return bar.Add(std::move(layer));
}

}  // namespace

// Entries are matched to spots by index, not by identity, and are built when a spot is first seen
// damaged. A spot's position is what tells one barrel from the next at the same index.
void EnemyOverlay::BarrelBars::Show(const sim::SimWorld& world, Element* layer,
                                    const platform::Camera* camera, Element* before, bool blind,
                                    sim::Vec2 blindAt, float now, float deltaTime,
                                    std::optional<Vector2> captureSize) {
  if (layer == nullptr || layer->OwnerPanel() == nullptr || camera == nullptr) return;
  // The entries' elements live in the layer they were made in, so a change of layer drops them all
  // and they are built again in the new one. Clear also nulls `_layer`, hence the assignment after
  // it.
  if (layer != _layer) {
    Clear();
    _layer = layer;
  }
  const std::vector<sim::BarrelSpot>& spots = world.BarrelSpots;
  if (spots.empty()) {
    Clear();
    return;
  }
  // The health cap depends on the floor, with floor 1 standing in when there is no run. It divides
  // every spot's health below.
  const float max = sim::ToSingle(sim::Demolition::MaxHealth(world.Run ? world.Run->Floor : 1));
  if (_spots.size() < spots.size()) _spots.resize(spots.size());
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const sim::BarrelSpot& spot = spots[i];
    const float h = sim::ToSingle(spot.Health);
    std::unique_ptr<Entry>& slot = _spots[i];
    // A full or broken barrel shows no bar. Its entry is kept and set back to full, so the next
    // damage at this spot starts with a full trail instead of the last barrel's remains.
    if (h <= 0.0f || h >= max) {
      if (slot) {
        slot->Health = slot->Trail = 1.0f;
        OverlayWrite::Display(*slot->Panel.Anchor, false, slot->Panel.RootDisplay);
      }
      continue;
    }
    if (!slot) {
      slot = std::make_unique<Entry>();
      Make(*slot, before);
      slot->Position = spot.Position;
    }
    Entry& entry = *slot;
    const float f = h / max;
    if (entry.Position != spot.Position) {
      // Another barrel took the spot.
      entry.Position = spot.Position;
      entry.Health = entry.Trail = 1.0f;
    }
    // The time of a hit is read from the drop since the last frame, so this comparison has to come
    // before `Health` is overwritten. An entry just reset to 1 counts as hit now, since `f` is
    // below 1 here.
    if (f < entry.Health) entry.LastHit = now;
    entry.Health = f;
    // Healing pulls the trail up at once, while damage leaves it standing for the delay and then
    // drains it. After a drop from 1 to 0.4 the trail stays at 1 for `TrailDelaySeconds`, then
    // sinks with the frame time and stops at 0.4.
    if (f >= entry.Trail)
      entry.Trail = f;
    else if (now - entry.LastHit >= HealthBarModel::TrailDelaySeconds)
      entry.Trail = std::max(f, entry.Trail - HealthBarModel::TrailDrainPerSecond * deltaTime);
    Panel& panel = entry.Panel;
    const Vector3 point = game::SimSpace::ToWorld(spot.Position, BarrelHeight);
    Vector3 viewport{};
    const bool shown =
        OnScreen(*camera, point, viewport) && !(blind && BeyondSight(blindAt, spot.Position));
    OverlayWrite::Display(*panel.Anchor, shown, panel.RootDisplay);
    if (!shown) continue;
    Vector2 at;
    // Viewport y grows upward and the capture's y downward, hence the flip. In a 1920 by 1080
    // capture the viewport point (0.25, 0.75) lands at (480, 270).
    if (captureSize)
      at = {viewport.x * captureSize->x, (1.0f - viewport.y) * captureSize->y};
    else
      at = ToLayer(*layer, *camera, point);
    OverlayWrite::Translate(*panel.Anchor, at.x, at.y, panel.AnchorX, panel.AnchorY);
    OverlayWrite::Scale(*panel.Fill, f, 1.0f, panel.FillScale, panel.FillY);
    OverlayWrite::Scale(*panel.Trail, entry.Trail, 1.0f, panel.TrailScale, panel.TrailY);
  }
  // `_spots` never shrinks while there are spots, so entries past the present count are hidden
  // here; the loop above no longer reaches them.
  for (std::size_t i = spots.size(); i < _spots.size(); ++i)
    if (_spots[i])
      OverlayWrite::Display(*_spots[i]->Panel.Anchor, false, _spots[i]->Panel.RootDisplay);
}

// A barrel's panel has no status row, ward or meter, so those pointers stay null. Show toggles its
// anchor, not its root, and caches that in `RootDisplay`.
void EnemyOverlay::BarrelBars::Make(Entry& entry, Element* before) {
  Panel& panel = entry.Panel;
  auto root = std::make_unique<Element>();
  root->AddClass("enemy-panel");
  root->SetPicking(PickingMode::Ignore);
  panel.Root = root.get();
  auto bar = std::make_unique<Element>();
  bar->AddClass("enemy-bar");
  bar->AddClass("enemy-bar--barrel");
  bar->SetPicking(PickingMode::Ignore);
  panel.Trail = &AddHealthLayer(*bar, "enemy-bar-trail");
  panel.Fill = &AddHealthLayer(*bar, "enemy-bar-fill");
  panel.Bar = &root->Add(std::move(bar));
  auto anchor = AnchorOf(std::move(root), true);
  // `before` counts when it is a direct child of this layer; otherwise its index would mean
  // nothing here and the bar goes to the end.
  if (before != nullptr && before->Parent() == _layer)
    panel.Anchor =
        &_layer->Insert(static_cast<std::size_t>(_layer->IndexOf(*before)), std::move(anchor));
  else
    panel.Anchor = &_layer->Add(std::move(anchor));
}

// Dropping the returned owner destroys the anchor and everything under it, which leaves the
// entry's raw pointers dead, so the entries go straight after. It must run while the layer still
// exists, which is why Teardown calls it before removing the layer.
void EnemyOverlay::BarrelBars::Clear() {
  for (std::unique_ptr<Entry>& entry : _spots)
    if (entry && entry->Panel.Anchor != nullptr && entry->Panel.Anchor->Parent() != nullptr)
      (void)entry->Panel.Anchor->RemoveFromParent();
  _spots.clear();
  _layer = nullptr;
}

const EnemyOverlay::BarrelBars::Entry* EnemyOverlay::BarrelBars::At(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _spots.size()) return nullptr;
  return _spots[static_cast<std::size_t>(index)].get();
}

EnemyOverlay::EnemyOverlay(game::SimRunner* runner, const StatusIcons* icons, bool ahead)
    : _runner(runner), _icons(icons), _ahead(ahead) {}

EnemyOverlay::~EnemyOverlay() = default;

// With no screen panel on the same object nothing is built, and OnAfterFrame then returns early
// because Built() stays false.
void EnemyOverlay::OnEnable() {
  if (auto* screen = GameObject().GetComponent<platform::ui::ScreenPanel>()) Build(screen->Root());
}

void EnemyOverlay::OnDisable() { Teardown(); }

// Events are stamped with scaled time, the same clock OnAfterFrame passes to Draw. Number ages and
// the time since a hit are differences between the two, so both passes must keep to one clock.
void EnemyOverlay::OnFrame() {
  if (_runner == nullptr || _runner->Loop() == nullptr) return;
  ReadEvents(*_runner->Loop(), _runner->PlayerId(), platform::Time::ScaledTime());
}

void EnemyOverlay::OnAfterFrame() {
  if (_runner == nullptr || _runner->Loop() == nullptr || !Built()) return;
  const platform::Camera* camera = platform::Cameras::Main();
  if (camera == nullptr) return;
  Draw(*_runner->Loop(), _runner->PlayerId(), *camera, platform::Time::ScaledTime(),
       platform::Time::DeltaTime());
}

// A second call does nothing until Teardown has run. The order of children matters: the veil goes
// in at index 0 and the number layer last, and enemy panels and barrel bars are then inserted just
// before the number layer.
void EnemyOverlay::Build(Element& root) {
  if (Built()) return;
  OverlayStyles::Use(root);
  auto layer = std::make_unique<Element>("enemy-overlay");
  layer->AddClass("enemy-layer");
  layer->SetPicking(PickingMode::Ignore);
  _layer = &UiLayers::Add(root, std::move(layer), UiLayer::EnemyOverlay);
  // Under the panels and numbers.
  _veil = std::make_unique<BlindVeilLayer>(*_layer, 0);
  // The projector reads `_camera` when it is called, not when it is made, so one closure serves
  // every camera. It outlives Teardown, and ToPanel needs a live `_layer`.
  if (!_project)
    _project = [this](Vector3 world) {
      return _camera != nullptr ? ToPanel(*_camera, world) : platform::Vector2{};
    };
  auto numbers = std::make_unique<Element>();
  numbers->SetPicking(PickingMode::Ignore);
  _numberLayer = &_layer->Add(std::move(numbers));
  if (!_ahead) return;
  // Built in the order they will be taken (the back first), so the layer
  // holds them as it would had the fight built them one by one.
  _shown.reserve(2 * PanelsAhead);
  // Twice the built count, so the list can grow to 320 panels before it has to reallocate in the
  // middle of a fight.
  _free.reserve(2 * PanelsAhead);
  for (int i = 0; i < PanelsAhead; ++i) {
    std::unique_ptr<Panel> panel = Build();
    // Room for what a fight writes on them: placing, showing, filling.
    for (Element* e : {panel->Anchor, panel->Root, panel->Bar, panel->Fill, panel->Trail})
      e->ReserveStyles(WrittenStyles);
    OverlayWrite::Display(*panel->Root, false, panel->RootDisplay);
    // The elite ones are the last taken by an enemy of either standing.
    if (i >= PanelsAhead - ElitePanelsAhead)
      OverlayWrite::Class(*panel->Bar, EliteClass, true, panel->Elite);
    // Take searches from the back, so each new panel goes to the front. After the loop `_free`
    // runs from panel 159 down to panel 0: an ordinary enemy gets panel 0 first, and an elite one
    // gets panel 145, the first built with the elite class.
    _free.insert(_free.begin(), std::move(panel));
  }
  for (int index = 0; index < OverlayTracker::StatusCount; ++index) {
    // The status's icon is baked now too, not at the first paint showing it.
    const StatusVisual status = Look::Order[static_cast<std::size_t>(index)];
    if (_icons != nullptr && !_icons->For(status).empty())
      (void)platform::Assets::Find<platform::Texture>(_icons->For(status));
    // These frames are in no row, so this list owns them until Frame moves one into a panel.
    auto& kept = _keptFrames[static_cast<std::size_t>(index)];
    const int ahead = FramesAheadOf[static_cast<std::size_t>(index)];
    kept.reserve(static_cast<std::size_t>(2 * ahead));
    for (int i = 0; i < ahead; ++i) {
      kept.push_back(MakeFrame(index));
      kept.back()->ReserveStyles(WrittenStyles);
      kept.back()->EdgeFill().ReserveStyles(WrittenStyles);
    }
  }
  _views.reserve(DamageNumberMerger::Capacity);
  _expired.reserve(DamageNumberMerger::Capacity);
  // Views are keyed by a number's address, so making them for the pooled numbers now means a
  // number going live finds its label ready, hidden until DrawNumbers shows it.
  const auto pooled = _numbers.Pooled();
  for (auto it = pooled.rbegin(); it != pooled.rend(); ++it) {
    NumberView& view = MakeView(**it);
    view.Anchor->ReserveStyles(WrittenStyles);
    view.Label->ReserveStyles(WrittenStyles);
    OverlayWrite::Display(*view.Anchor, false, view.Shown);
  }
}

// The veil and barrel bars go first because they were built on the layer. Removing the layer
// destroys the elements in it, and the panels and views hold raw pointers into it, so they are
// only dropped afterwards and never written to. Kept frames are outside the layer and die with
// their lists.
void EnemyOverlay::Teardown() {
  _veil.reset();
  _barrelBars.Clear();
  if (_layer != nullptr && _layer->Parent() != nullptr) _layer->RemoveFromParent();
  _layer = nullptr;
  _numberLayer = nullptr;
  _blind = false;
  _shown.clear();
  _free.clear();
  for (auto& kept : _keptFrames) kept.clear();
  _views.clear();
  _numbers.Clear();
}

// A panel that is hidden or off screen is still returned, as long as it is bound to the enemy.
const EnemyOverlay::Panel* EnemyOverlay::PanelOf(int enemyId) const {
  auto it = Find(_shown, enemyId);
  return it == _shown.end() || it->first != enemyId ? nullptr : it->second.get();
}

// Screen pixels become a 0 to 1 position within the camera's own rectangle, with depth passed
// through. For a rectangle starting at x 100 and 800 wide, screen x 500 gives 0.5. A camera
// without area returns false and leaves `viewport` as it was.
bool EnemyOverlay::OnScreen(const platform::Camera& camera, Vector3 world, Vector3& viewport) {
  const Vector3 screen = camera.WorldToScreenPoint(world);
  const platform::Rect pixels = camera.PixelRect();
  if (pixels.Width <= 0.0f || pixels.Height <= 0.0f) return false;
  viewport = {(screen.x - pixels.X) / pixels.Width, (screen.y - pixels.Y) / pixels.Height,
              screen.z};
  return HealthBarModel::OnScreen(viewport);
}

Vector2 EnemyOverlay::ToPanel(const platform::Camera& camera, Vector3 world) const {
  return ToLayer(*_layer, camera, world);
}

Vector2 EnemyOverlay::ToLayer(const Element& layer, const platform::Camera& camera, Vector3 world) {
  const Vector3 screen = camera.WorldToScreenPoint(world);
  const platform::ui::Panel* panel = layer.OwnerPanel();
  return panel != nullptr ? panel->ScreenToPanel({screen.x, screen.y}) : Vector2{0.0f, 0.0f};
}

void EnemyOverlay::ReadEvents(const game::GameLoop& loop, int localId, float now) {
  const sim::SimWorld& world = loop.World();
  for (const sim::SimEvent& e : loop.FrameEvents()) {
    switch (e.Type) {
      case sim::SimEventType::EnemyHit:
        _tracker.Hit(e.Subject, now);
        AddNumber(loop, e, localId, now);
        break;
      case sim::SimEventType::EnemyDied:
        // The panel goes back at once, without waiting for the next draw to find it stale. Once
        // the tracker has forgotten the enemy, a later hit event on it can no longer learn its
        // kind there, and AddNumber falls back to a fixed height.
        Release(e.Subject);
        _tracker.Forget(e.Subject);
        break;
      case sim::SimEventType::StatusApplied:
        _tracker.Applied(e.Subject, Look::FromApplied(e.Status), world.Tick);
        break;
      case sim::SimEventType::EnemyStunned:
        // The end tick comes from the enemy's state and the length from the event, so a stun on an
        // enemy no longer in the world is not tracked.
        if (const sim::EnemyState* enemy = world.FindEnemy(e.Subject))
          _tracker.Stunned(e.Subject, world.Tick, enemy->StunEndTick, sim::Tuning::Ticks(e.Amount));
        break;
      default:
        break;
    }
  }
}

// Filters run from the player's preference through zero amounts to sight, and only then is a drift
// drawn, so a hit that shows nothing doesn't advance the random sequence.
void EnemyOverlay::AddNumber(const game::GameLoop& loop, const sim::SimEvent& hit, int localId,
                             float now) {
  const int owner =
      game::FloatingTextRules::DamageOwner(hit, [&loop](int id) { return loop.FindEffect(id); });
  if (!game::FloatingTextRules::Shows(game::Preferences::Current().DamageNumberVisibility(), owner,
                                      localId))
    return;
  const sim::SimWorld& world = loop.World();
  const sim::EnemyState* enemy = world.FindEnemy(hit.Subject);
  const float amount = sim::ToSingle(hit.Amount);
  // A hit of zero is dropped unless the enemy is still in the world and its kind pops zeros.
  if (amount <= 0.0f && (enemy == nullptr || !BossBarModel::PopsZero(enemy->Kind, amount))) return;
  // In the component's own frame order this runs before Draw, so the blindness tested here is the
  // one the last draw left.
  if (_blind && BeyondSight(_blindAt, hit.Position)) return;
  // The height above the ground comes from the live enemy, or else from the kind the tracker
  // remembers from drawing it, or else from this default.
  float height = 1.6f;
  OverlayTracker::Entry* entry = nullptr;
  if (enemy != nullptr)
    height = presentation::EnemyLook::HeadHeight(enemy->Kind);
  else if (_tracker.TryGet(hit.Subject, entry) && entry->KindKnown)
    height = presentation::EnemyLook::HeadHeight(entry->Kind);
  const Vector3 anchor =
      game::SimSpace::ToWorld(hit.Position, height + DamageNumberMerger::HeightAboveHead);
  // Maps a draw in 0 to 1 onto -1 to 1, the sign giving the side. A draw of 0.25 becomes -0.5,
  // which DrawNumbers turns into 8 panel units to the left for each second of age.
  const float drift = 2.0f * _drift.Value() - 1.0f;
  const bool status = hit.Group == sim::DamageGroup::Status;
  if (status && hit.Element == sim::Element::Fire) {
    _numbers.AddBurnTick(hit.Subject, world.Tick, amount, now, anchor, drift);
  } else {
    // Owners below 1 are not teammates, so their damage is drawn in the same tier as the local
    // player's own.
    const bool teammate = owner >= 1 && owner != localId;
    _numbers.Add(hit.Subject, hit.Element, hit.Reaction, amount, now, anchor, drift, teammate,
                 status, hit.Crit);
  }
}

void EnemyOverlay::Draw(const game::GameLoop& loop, int localId, const platform::Camera& camera,
                        float now, float deltaTime) {
  if (!Built() || _layer->OwnerPanel() == nullptr) return;
  const sim::SimWorld& world = loop.World();
  const int tick = world.Tick;
  // A fraction of a tick is kept here for the frames' time edges. Which statuses are active is
  // still decided by the whole `tick`.
  const float timerTick = loop.OwnsSimulation() ? static_cast<float>(tick) : loop.WarningTick();
  if (const sim::PlayerState* local = world.FindPlayer(localId)) {
    // Settled before anything is drawn, because the veil, the barrel bars and every enemy test
    // against these two. The position is the interpolated one, so sight is measured from where the
    // player is drawn.
    _blind = local->Alive() && local->IsBlind(tick);
    _blindAt = loop.Interpolated(localId, local->Position);
  } else {
    _blind = false;
  }
  // The projector handed to the veil on the next line reads this pointer.
  _camera = &camera;
  _veil->Step(_blind, _blindAt, deltaTime, _project);
  _barrelBars.Show(world, _layer, &camera, _numberLayer, _blind, _blindAt, now, deltaTime);
  _seen.clear();
  _marks.clear();
  for (const auto& e : world.Enemies) {
    const sim::EnemyState& enemy = *e;
    if (!enemy.Alive()) continue;
    // Every living enemy is recorded, even one that DrawEnemy then hides, so being off screen or
    // out of sight doesn't cost it its panel or its tracked state.
    _seen.push_back(enemy.Id);
    DrawEnemy(enemy, loop, camera, tick, timerTick, now, deltaTime);
  }
  std::sort(_seen.begin(), _seen.end());
  // Ids are gathered first because Release erases from `_shown`, which would break the loop
  // walking it. The search relies on the sort just above.
  _stale.clear();
  for (const auto& [id, panel] : _shown)
    if (!std::binary_search(_seen.begin(), _seen.end(), id)) _stale.push_back(id);
  for (int id : _stale) {
    Release(id);
    _tracker.Forget(id);
  }
  DrawNumbers(camera, now);
}

// Tracking comes first and runs for hidden enemies too, so trails and status start ticks are right
// when a panel appears. A panel is taken only after the sight, content and screen tests pass, so
// an enemy with nothing to show uses none.
void EnemyOverlay::DrawEnemy(const sim::EnemyState& enemy, const game::GameLoop& loop,
                             const platform::Camera& camera, int tick, float timerTick, float now,
                             float dt) {
  const sim::SimWorld& world = loop.World();
  OverlayTracker::Entry& entry = _tracker.Get(enemy.Id);
  entry.Kind = enemy.Kind;
  entry.KindKnown = true;
  const StatusVisual active = Look::Active(enemy, tick);
  OverlayTracker::Track(entry, active, tick);
  const float since = now - entry.LastHit;
  const float barAlpha = HealthBarModel::Alpha(enemy.Kind, since, world.Boss.get());
  const float fill = entry.HealthFill(enemy);
  entry.Trail = HealthBarModel::Trail(entry.Trail, fill, since, dt);
  if (_blind && BeyondSight(_blindAt, enemy.Position)) {
    Hide(enemy.Id);
    return;
  }
  if (barAlpha <= 0.0f && active == StatusVisual::None) {
    Hide(enemy.Id);
    return;
  }
  const Vector3 head = game::SimSpace::ToWorld(
      loop.Interpolated(enemy.Id, enemy.Position),
      presentation::EnemyLook::HeadHeight(enemy.Kind) + HealthBarModel::HeightAboveHead);
  Vector3 viewport{};
  // Leaving the screen just hides the root. Unlike Hide, the panel keeps its frames and its place
  // in the layer, so coming back is cheap.
  if (!OnScreen(camera, head, viewport)) {
    auto it = Find(_shown, enemy.Id);
    if (it != _shown.end() && it->first == enemy.Id)
      OverlayWrite::Display(*it->second->Root, false, it->second->RootDisplay);
    return;
  }
  const bool elite = sim::EnemyCatalog::IsElite(enemy.Kind);
  Panel& panel = Take(enemy.Id, elite);
  OverlayWrite::Display(*panel.Root, true, panel.RootDisplay);
  const Vector2 at = ToPanel(camera, head);
  OverlayWrite::Translate(*panel.Anchor, at.x, at.y, panel.AnchorX, panel.AnchorY);

  // A boss gets no bar here, but its panel still appears for its statuses.
  const bool barShown = barAlpha > 0.0f && !enemy.IsBoss();
  OverlayWrite::Display(*panel.Bar, barShown, panel.BarDisplay);
  if (barShown) {
    OverlayWrite::Opacity(*panel.Bar, barAlpha, panel.BarOpacity);
    OverlayWrite::Class(*panel.Bar, EliteClass, elite, panel.Elite);
    OverlayWrite::Scale(*panel.Fill, fill, 1.0f, panel.FillScale, panel.FillY);
    OverlayWrite::Scale(*panel.Trail, entry.Trail, 1.0f, panel.TrailScale, panel.TrailY);
    float w = 0.0f;
    // The ward layer is built the first time a panel needs it and stays with the panel. Later
    // enemies using the same panel see it hidden, since `w` is then 0.
    if (enemy.Ward > sim::SimScalar::Zero) {
      w = HealthBarModel::Ward(enemy);
      if (w > 0.0f && panel.Ward == nullptr)
        panel.Ward = &AddHealthLayer(*panel.Bar, "enemy-bar-ward");
    }
    if (panel.Ward != nullptr) {
      OverlayWrite::Display(*panel.Ward, w > 0.0f, panel.WardDisplay);
      OverlayWrite::Scale(*panel.Ward, w, 1.0f, panel.WardScale, panel.WardY);
    }
  }
  ShowMeter(panel, world, enemy, tick);

  // Visits what is active now together with what the panel last showed. If A and B were shown and
  // B and C are active, A's frame is handed back and B and C are updated. Each visited bit is
  // cleared, so the loop ends once none are left.
  StatusVisual flags = active | panel.ShownStatuses;
  for (int i = 0; i < OverlayTracker::StatusCount && flags != StatusVisual::None; ++i) {
    const StatusVisual s = Look::Order[static_cast<std::size_t>(i)];
    if (!presentation::Has(flags, s)) continue;
    const bool on = presentation::Has(active, s);
    if (!on) {
      // An ended status's frame goes back for whichever panel shows that
      // status next, so a long fight's frames are the statuses up at once,
      // not every status each enemy ever wore.
      KeepFrame(panel, static_cast<std::size_t>(i));
      flags = flags ^ s;
      continue;
    }
    StatusFrame& frame = Frame(panel, i);
    OverlayWrite::Display(frame, true, panel.FrameDisplay[static_cast<std::size_t>(i)]);
    const int end = Look::EndTick(enemy, s);
    // A brand's start is worked back from its fixed length, while other statuses use the start
    // tick the tracker noted.
    const int start = s == StatusVisual::Branded
                          ? end - sim::Tuning::Ticks(sim::Tuning::SearingBrandSeconds)
                          : entry.StartTickAt(i);
    // With start 100, end 160 and the timer at 115, 45 of 60 ticks remain and `left` is 0.75. The
    // test for start before end also keeps the division from meeting zero.
    const float left =
        start < end
            ? std::clamp((static_cast<float>(end) - timerTick) / static_cast<float>(end - start),
                         0.0f, 1.0f)
            : 0.0f;
    frame.Set(left, Look::Stacks(enemy, s));
    flags = flags ^ s;
  }
  panel.ShownStatuses = active;
  // Measured last, when the bar, frame and meter flags it reads have been set for this frame. A
  // panel showing none of them leaves no mark.
  if (const Rect box = PanelBox(panel, at); box.Height > 0.0f) _marks.push_back(box);
}

// With sheet sizes, a bar and two frames at (300, 200) give a width of max(66, 2 * 22) = 66 and a
// height of 11 + 26 = 37, so the box starts at (267, 163). A 96 by 30 meter widens it to 96 and
// raises it to 71.
Rect EnemyOverlay::PanelBox(const Panel& panel, Vector2 at) {
  // The panel stands on its anchor, the bar lowest, the status row above it
  // (its time edges hanging into the bar's margin), the meter on top; each
  // piece keeps the size it was last laid out at, or the style sheet's
  // before its first layout.
  const auto size = [](const Element& e, Vector2 sheet) {
    const Rect r = e.Layout();
    return r.Height > 0.0f ? Vector2{r.Width, r.Height} : sheet;
  };
  float width = 0.0f, height = 0.0f;
  if (panel.BarDisplay == 1) {
    const Vector2 bar = size(*panel.Bar, {66.0f, 9.0f});
    width = bar.x;
    height = bar.y + 2.0f;
  }
  int frames = 0;
  Vector2 frame{20.0f, 23.0f};
  for (std::size_t i = 0; i < panel.Frames.size(); ++i)
    if (panel.Frames[i] != nullptr && panel.FrameDisplay[i] == 1) {
      frame = size(*panel.Frames[i], frame);
      ++frames;
    }
  if (frames > 0) {
    width = std::max(width, static_cast<float>(frames) * (frame.x + 2.0f));
    height += frame.y + 3.0f;
  }
  if (panel.Meter != nullptr && panel.MeterDisplay == 1) {
    const Vector2 meter = size(*panel.Meter, {96.0f, 30.0f});
    width = std::max(width, meter.x);
    height += meter.y + 4.0f;
  }
  return {at.x - width * 0.5f, at.y - height, width, height};
}

void EnemyOverlay::ShowMeter(Panel& panel, const sim::SimWorld& world, const sim::EnemyState& enemy,
                             int tick) {
  const sim::DummyMeter* meter =
      enemy.Kind == sim::EnemyKind::Dummy ? sim::PracticeRules::Meter(world, enemy.Id) : nullptr;
  // A panel that once served a dummy keeps its meter, so another enemy using it has to pass this
  // line for the meter to be hidden below.
  if (meter == nullptr && panel.Meter == nullptr) return;
  std::string text;
  if (meter != nullptr)
    text = HudModel::DummyMeterText(sim::ToSingle(meter->Total(tick)),
                                    sim::ToSingle(meter->Dps(tick)));
  if (panel.Meter == nullptr) {
    if (text.empty()) return;
    auto plate = std::make_unique<Element>();
    plate->SetPicking(PickingMode::Ignore);
    plate->AddClass("marker-name-plate");
    plate->AddClass("dummy-meter");
    Element& made = panel.Root->Insert(0, std::move(plate));
    Kit::Framed(made, ShapeKind::Chamfer);
    panel.MeterText = &static_cast<platform::ui::Label&>(made.Add(Kit::Text("marker-name", "")));
    panel.Meter = &made;
  }
  OverlayWrite::Display(*panel.Meter, !text.empty(), panel.MeterDisplay);
  if (!text.empty() && panel.MeterText->Text() != text) panel.MeterText->SetText(text);
}

StatusFrame& EnemyOverlay::Frame(Panel& panel, int index) {
  StatusFrame*& slot = panel.Frames[static_cast<std::size_t>(index)];
  if (slot != nullptr) return *slot;
  std::vector<std::unique_ptr<StatusFrame>>& kept = _keptFrames[static_cast<std::size_t>(index)];
  std::unique_ptr<StatusFrame> frame;
  if (kept.empty()) {
    frame = MakeFrame(index);
  } else {
    frame = std::move(kept.back());
    kept.pop_back();
    frame->Reset();
  }
  // The frame may arrive with a display state this panel has not cached, so the cache is marked
  // unset and the next write goes through.
  panel.FrameDisplay[static_cast<std::size_t>(index)] = -1;
  // Counts the frames already in the row for earlier statuses, which keeps the row in the look's
  // order. With frames at 1 and 3, a new one for 5 goes in at child 2.
  std::size_t at = 0;
  for (int i = 0; i < index; ++i)
    if (panel.Frames[static_cast<std::size_t>(i)] != nullptr) ++at;
  slot = &static_cast<StatusFrame&>(panel.Row->Insert(at, std::move(frame)));
  return *slot;
}

std::unique_ptr<StatusFrame> EnemyOverlay::MakeFrame(int index) const {
  auto frame = std::make_unique<StatusFrame>();
  const StatusVisual status = Look::Order[static_cast<std::size_t>(index)];
  frame->SetStatus(status, _icons != nullptr ? &_icons->For(status) : nullptr);
  return frame;
}

EnemyOverlay::Panel& EnemyOverlay::Take(int enemyId, bool elite) {
  auto it = Find(_shown, enemyId);
  if (it != _shown.end() && it->first == enemyId) {
    Panel& panel = *it->second;
    // A panel coming back from Hide moves to the end of the panels, just under the number layer.
    // Taking the anchor out returns its owner, and the element itself stays the same, so the
    // panel's pointers hold.
    if (panel.Dormant) {
      panel.Dormant = false;
      auto anchor = panel.Anchor->RemoveFromParent();
      _layer->Insert(static_cast<std::size_t>(_layer->IndexOf(*_numberLayer)), std::move(anchor));
    }
    return panel;
  }
  std::unique_ptr<Panel> panel;
  if (!_free.empty()) {
    // The latest released of the same standing, so its bar keeps its class:
    // a class name past the string's inline room costs a copy each time it
    // is given.
    auto same = std::find_if(_free.rbegin(), _free.rend(),
                             [elite](const auto& p) { return (p->Elite == 1) == elite; });
    // A reverse iterator's base lies one past its element, hence the step back. When no panel of
    // this standing is free, the latest released one is used and DrawEnemy changes its class. A
    // panel whose class was never written counts as ordinary.
    auto at = same != _free.rend() ? std::prev(same.base()) : std::prev(_free.end());
    panel = std::move(*at);
    _free.erase(at);
  } else {
    panel = Build();
  }
  Panel& p = *panel;
  // `it` is still the right place because nothing since Find has touched `_shown`. Inserting
  // shifts the pairs but not the panels they point to, so the reference returned stays good.
  _shown.emplace(it, enemyId, std::move(panel));
  return p;
}

// Compares squares, which spares a square root. An enemy exactly at the range is still seen.
bool EnemyOverlay::BeyondSight(sim::Vec2 blindAt, sim::Vec2 at) noexcept {
  const sim::SimScalar range = sim::Tuning::BlindVisionRange;
  return (at - blindAt).LengthSquared() > range * range;
}

// For a living enemy with nothing to show or out of sight: the panel stays bound to its id, marked
// dormant so that Take puts it back on top. Release instead frees the panel for any enemy.
void EnemyOverlay::Hide(int enemyId) {
  auto it = Find(_shown, enemyId);
  if (it == _shown.end() || it->first != enemyId) return;
  Panel& panel = *it->second;
  panel.Dormant = true;
  OverlayWrite::Display(*panel.Root, false, panel.RootDisplay);
  // A hidden panel shows no status: its frames go back for the panels
  // shown, and the statuses still up take theirs again when it shows.
  for (std::size_t i = 0; i < panel.Frames.size(); ++i) KeepFrame(panel, i);
  panel.ShownStatuses = StatusVisual::None;
}

void EnemyOverlay::Release(int enemyId) {
  auto it = Find(_shown, enemyId);
  if (it == _shown.end() || it->first != enemyId) return;
  std::unique_ptr<Panel> panel = std::move(it->second);
  _shown.erase(it);
  panel->Dormant = false;
  // The anchor stays in the layer, hidden, so a pooled panel costs no rebuild.
  OverlayWrite::Display(*panel->Root, false, panel->RootDisplay);
  if (_layer == nullptr) return;
  // Its frames go back by status, so the next enemy's statuses find theirs
  // whichever panel it gets.
  for (std::size_t i = 0; i < panel->Frames.size(); ++i) KeepFrame(*panel, i);
  panel->ShownStatuses = StatusVisual::None;
  _free.push_back(std::move(panel));
}

// Moves a frame from the row to its status's list and unsets the panel's slot. Safe to call on an
// empty slot, which is how Hide and Release can run it over every status.
void EnemyOverlay::KeepFrame(Panel& panel, std::size_t index) {
  StatusFrame*& frame = panel.Frames[index];
  if (frame == nullptr) return;
  std::unique_ptr<Element> owned = panel.Row->Remove(*frame);
  // The row hands back a plain element; the cast holds because Frame puts nothing but status
  // frames in it.
  if (owned) _keptFrames[index].emplace_back(static_cast<StatusFrame*>(owned.release()));
  frame = nullptr;
  panel.FrameDisplay[index] = -1;
}

std::unique_ptr<EnemyOverlay::Panel> EnemyOverlay::Build() {
  auto panel = std::make_unique<Panel>();
  // The array starts at 0 by default, whereas -1 is the unset mark the panel's other display flags
  // begin with.
  panel->FrameDisplay.fill(-1);
  auto root = std::make_unique<Element>();
  root->AddClass("enemy-panel");
  root->SetPicking(PickingMode::Ignore);
  // The sheet stands the panel on the anchor, centred over the head.
  panel->Root = root.get();
  auto row = std::make_unique<Element>();
  row->AddClass("status-row");
  row->SetPicking(PickingMode::Ignore);
  row->ReserveChildren(OverlayTracker::StatusCount);
  panel->Row = &root->Add(std::move(row));
  auto bar = std::make_unique<Element>();
  bar->AddClass("enemy-bar");
  bar->SetPicking(PickingMode::Ignore);
  panel->Trail = &AddHealthLayer(*bar, "enemy-bar-trail");
  panel->Fill = &AddHealthLayer(*bar, "enemy-bar-fill");
  panel->Bar = &root->Add(std::move(bar));
  auto anchor = AnchorOf(std::move(root), true);
  // Going in just before the number layer keeps numbers after every panel among the layer's
  // children, however late a panel is built.
  panel->Anchor =
      &_layer->Insert(static_cast<std::size_t>(_layer->IndexOf(*_numberLayer)), std::move(anchor));
  return panel;
}

EnemyOverlay::NumberView& EnemyOverlay::MakeView(DamageNumberMerger::Number& number) {
  // References into an unordered_map survive its growth, so `view` stays good as other views are
  // added.
  NumberView& view = _views[&number];
  auto label = std::make_unique<platform::ui::Label>();
  label->SetPicking(PickingMode::Ignore);
  label->AddClass("damage-number");
  label->AddClass("t-num");
  label->SetStyle("position", "absolute");
  label->SetStyle("left", "0px");
  label->SetStyle("top", "0px");
  view.Label = label.get();
  view.Anchor = &_numberLayer->Add(AnchorOf(std::move(label), false));
  number.View = view.Label;
  // No amount has been written to this label yet, so DrawNumbers sees a difference and sets the
  // text on its first pass.
  number.LastDisplayed = DamageNumberMerger::NoDisplay;
  return view;
}

void EnemyOverlay::DrawNumbers(const platform::Camera& camera, float now) {
  _expired.clear();
  _numbers.Expire(now, &_expired);
  // Just the label is hidden. The view stays in the map under the number's address, ready for when
  // the pool uses that number again.
  for (DamageNumberMerger::Number* number : _expired) {
    auto it = _views.find(number);
    if (it != _views.end()) OverlayWrite::Display(*it->second.Anchor, false, it->second.Shown);
  }
  const int others = game::Preferences::Current().othersEffectsPercent;
  _shownNumbers = 0;
  _room.clear();
  // The room starts with the player bars' marks and this frame's enemy panels, and then grows by
  // each number placed, so later numbers give way to earlier ones.
  if (const auto* players = platform::Objects::FindFirst<PlayerBars>())
    _room.insert(_room.end(), players->WorldMarks().begin(), players->WorldMarks().end());
  _room.insert(_room.end(), _marks.begin(), _marks.end());
  for (const auto& owned : _numbers.Live()) {
    DamageNumberMerger::Number& number = *owned;
    auto found = _views.find(&number);
    NumberView& view = found != _views.end() ? found->second : MakeView(number);
    const float age = DamageNumberMerger::Age(number, now);
    Vector3 world = number.Anchor;
    world.y += DamageNumberMerger::RiseMetres * age;
    Vector3 viewport{};
    // A number off screen is skipped before it is counted or given a box, so it pushes no other
    // number aside.
    if (!OnScreen(camera, world, viewport)) {
      OverlayWrite::Display(*view.Anchor, false, view.Shown);
      continue;
    }
    OverlayWrite::Display(*view.Anchor, true, view.Shown);
    ++_shownNumbers;
    const Vector2 at = ToPanel(camera, world) +
                       DamageNumberMerger::SlotOffsets[static_cast<std::size_t>(number.Slot)] +
                       Vector2{age * number.Drift * 16.0f, 0.0f};
    OverlayWrite::Opacity(*view.Label, DamageNumberMerger::Alpha(age), view.Opacity);
    // Exactly one of the three tier classes is on: status first, then teammate, then the plain
    // hit.
    OverlayWrite::Class(*view.Label, "tier-hit", !number.Status && !number.Teammate, view.Hit);
    OverlayWrite::Class(*view.Label, "tier-teammate", !number.Status && number.Teammate,
                        view.Teammate);
    OverlayWrite::Class(*view.Label, "tier-dot", number.Status, view.Dot);
    float base = number.Teammate ? DamageNumberMerger::TeammateScale(others) : 1.0f;
    float rate = 5.0f;
    if (number.Status) {
      base *= 0.9916667f;
    } else if (number.Crit) {
      base *= DamageNumberMerger::CritScale;
      rate = 6.0f;
    }
    const float pop = DamageNumberMerger::PopStart(number.Status, number.Crit, 1.3571428f);
    // Runs in a straight line from the pop's start size to the resting size, over 0.2 seconds, or
    // a sixth of a second for a crit that isn't a status tick. With a start of 1.5 and rate 5, an
    // age of 0.1 gives 1.5 - 0.5 * 0.5 = 1.25 times the base.
    const float scale = base * (pop + (1.0f - pop) * std::clamp(age * rate, 0.0f, 1.0f));
    OverlayWrite::Scale(*view.Label, scale, scale, view.ScaleX, view.ScaleY);
    OverlayWrite::Colour(*view.Label, "color", DamageNumberMerger::ColourOf(number), view.Colour);
    const int display = DamageNumberMerger::Display(number.Amount);
    // A merged number's amount can grow without changing the figure shown, and then the text is
    // left alone. This has to precede the size estimate, which counts the label's letters.
    if (display != number.LastDisplayed) {
      number.LastDisplayed = display;
      view.Label->SetText(DamageNumberMerger::EnemyText(number));
    }
    // Clear of the bars, rows and names about it and of the numbers shown
    // before it, the oldest first.
    const Vector2 size = NumberSize(*view.Label, number, scale);
    // Last frame's step is passed back in with the new place, and the result is kept for the next
    // frame. The step is added to the number's own place each time, so it doesn't build up.
    view.Clear = WorldTextRoom::ClearOffset(at, size, _room, view.Clear);
    const Vector2 placed = at + view.Clear;
    OverlayWrite::Translate(*view.Anchor, placed.x, placed.y, view.X, view.Y);
    const Rect box = WorldTextRoom::Around(placed, size);
    _room.push_back(box);
    _marks.push_back(box);
  }
}

}  // namespace ui
