/*
 * Turns the simulation's current room layout into placed pieces, lights and effects. FrameStep
 * compares the runner's layout with the one last built and calls Build, which lets Draw place
 * everything and then passes the result to the lighting, ambience, backdrop and batching
 * companions. Draw frees the previous room's pieces first and takes holders from the pools again.
 * Warm runs the same Draw over sample rooms at creation, so that the pools are filled before play.
 * Draw leaves its results in members, so the steps after it in Build depend on having run after
 * it.
 */
#include "presentation/rooms/RoomView.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/hub/HubData.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/rooms/RoomAmbience.h"
#include "presentation/rooms/RoomBackdrop.h"
#include "presentation/rooms/RoomClusterLighting.h"
#include "presentation/rooms/RoomComposition.h"
#include "presentation/rooms/RoomFloorMaterials.h"
#include "presentation/rooms/RoomFloorTreatments.h"
#include "presentation/rooms/RoomKeyLighting.h"
#include "presentation/rooms/SanctumComposition.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/tuning/TuningSpells.h"
#include "sim/runs/RoomHazards.h"
#include "sim/runs/rooms/RoomAssembly.h"
#include "sim/runs/rooms/RoomGen.h"
#include "sim/runs/rooms/StampFootprints.h"

namespace presentation {
namespace {

using KitLookup = ContentLookup<ThemeKit>;

// Taking the member as a template argument makes each instance a plain function, which the table
// below can store.
template <ThemePiece ThemeKit::*Piece>
bool Set(const ThemeKit& kit) {
  return (kit.*Piece).IsSet();
}

// An empty list passes, which is why the table's entries test for emptiness or an exact size
// first.
bool AllSet(const std::vector<ThemePiece>& pieces) {
  return std::all_of(pieces.begin(), pieces.end(), [](const ThemePiece& p) { return p.IsSet(); });
}

// The focal slot switches on with exactly three focal pieces; every stamp
// kind has a skin of set pieces.
constexpr std::array<KitLookup, 31> KitTable{{
    {"FloorSmall", Set<&ThemeKit::FloorSmall>},
    {"WallHalf", Set<&ThemeKit::WallHalf>},
    {"LowWall", Set<&ThemeKit::LowWall>},
    {"LowWallHalf", Set<&ThemeKit::LowWallHalf>},
    {"Corner", Set<&ThemeKit::Corner>},
    {"LowCorner", Set<&ThemeKit::LowCorner>},
    {"Torch", Set<&ThemeKit::Torch>},
    {"RiftBay", Set<&ThemeKit::RiftBay>},
    {"RiftFloor", Set<&ThemeKit::RiftFloor>},
    {"FlushArch", Set<&ThemeKit::FlushArch>},
    {"Brazier", Set<&ThemeKit::Brazier>},
    {"MarkerPlate", Set<&ThemeKit::MarkerPlate>},
    {"FrostDecal", Set<&ThemeKit::FrostDecal>},
    {"Grate", Set<&ThemeKit::Grate>},
    {"DoorCrown", Set<&ThemeKit::DoorCrown>},
    {"InteriorFoundation", Set<&ThemeKit::InteriorFoundation>},
    {"InteriorFocals",
     [](const ThemeKit& k) {
       return k.InteriorFocals.size() == 3 && AllSet(k.InteriorFocals) &&
              std::all_of(k.InteriorFocals.begin(), k.InteriorFocals.end(),
                          [](const ThemePiece& p) { return p.LightPriority == 3; });
     }},
    {"FloorLarge", [](const ThemeKit& k) { return !k.FloorLarge.empty() && AllSet(k.FloorLarge); }},
    {"Wall", [](const ThemeKit& k) { return !k.Wall.empty() && AllSet(k.Wall); }},
    {"StampSkins",
     [](const ThemeKit& k) {
       return k.StampSkins.size() == 10 &&
              std::all_of(k.StampSkins.begin(), k.StampSkins.end(),
                          [](const StampSkin& s) { return !s.Pieces.empty() && AllSet(s.Pieces); });
     }},
    {"BrazierFlame", [](const ThemeKit& k) { return static_cast<bool>(k.BrazierFlame); }},
    {"RiftPortal", [](const ThemeKit& k) { return static_cast<bool>(k.RiftPortal); }},
    {"GateMaterial", [](const ThemeKit& k) { return k.GateMaterial != nullptr; }},
    {"MarkerMaterial", [](const ThemeKit& k) { return k.MarkerMaterial != nullptr; }},
    {"MarkerGlow", [](const ThemeKit& k) { return k.MarkerGlow != nullptr; }},
    {"FrostRim", [](const ThemeKit& k) { return k.FrostRim != nullptr; }},
    {"LavaCrust", [](const ThemeKit& k) { return k.LavaCrust != nullptr; }},
    {"LavaGlow", [](const ThemeKit& k) { return k.LavaGlow != nullptr; }},
    {"AmbientMaterial", [](const ThemeKit& k) { return k.AmbientMaterial != nullptr; }},
    // The ambience stands at the cluster lights' places.
    {"ClusterLighting", [](const ThemeKit& k) { return k.ClusterLighting; }},
    {"MarkerRimMesh", [](const ThemeKit& k) { return k.MarkerRimMesh != nullptr; }},
}};

// Cache for Find. The destructor clears it, and Find searches again when the cached view is not
// live.
RoomView* g_found = nullptr;

double SteadyMs() {
  using namespace std::chrono;
  // A steady clock never runs backwards, so the differences taken from it are not upset by changes
  // to the system time.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ContentLookups<ThemeKit> RoomView::KitLookups() { return KitTable; }

RoomView::RoomView(Setup setup) : _setup(std::move(setup)), _clock(SteadyMs) {
  // The installed function asks Find on every call, so it is not tied to this instance and may
  // return null.
  ShownRoom::Install([]() -> const ShownRoom* { return RoomView::Find(); });
}

RoomView::~RoomView() {
  if (g_found == this) g_found = nullptr;
}

RoomView* RoomView::Find() {
  if (g_found != nullptr && g_found->Live()) return g_found;
  g_found = nullptr;
  for (RoomView* view : platform::Objects::FindAll<RoomView>())
    if (view->Live()) return g_found = view;
  return nullptr;
}

std::vector<platform::GameObject*> RoomView::Pieces() const {
  return _pieces ? _pieces->Active() : std::vector<platform::GameObject*>();
}

void RoomView::Init() {
  // _pieces marks the set-up as done, so Build, Draw and Warm can each call this first.
  if (_pieces) return;
  auto& root = platform::GameObject::Create("Room Pieces", &Transform());
  auto& doors = platform::GameObject::Create("Room Doors", &Transform());
  _root = &root;
  _doorsRoot = &doors;
  _pieces = std::make_unique<RoomPieces>(root.Transform());
  _batches = std::make_unique<RoomBatches>(Transform());
}

void RoomView::ReleasePieces() {
  // The merge is undone while the holders it was made from still count as in use; freeing them
  // resets that count.
  _batches->Undo();
  _pieces->ReleaseAll();
  _apart.clear();
}

void RoomView::OnCreate() {
  Init();
  if (!_setup.WarmKits) return;
  // A guest rejoining a game in play is wanted back at once: its first
  // build makes its holders.
  if (_setup.Runner != nullptr && _setup.Runner->ResumedAuthorityGuest()) return;
  // Warming only saves time later, so a failure is logged and the view carries on.
  try {
    Warm();
  } catch (const std::exception& e) {
    // Without warming the pools fill during play.
    platform::Log::Warning("Rooms", std::string("RoomView: warming stopped: ") + e.what(), this);
  }
}

std::vector<const ThemeKit*> RoomView::WarmKits() const {
  std::vector<const ThemeKit*> kits;
  const auto add = [&](const ThemeKit* kit) {
    // Themes may share a kit; it is listed once, at its first place, so it is not warmed twice.
    if (kit != nullptr && std::find(kits.begin(), kits.end(), kit) == kits.end())
      kits.push_back(kit);
  };
  add(_setup.PracticeTheme.get());
  for (const auto& entry : _setup.Themes) {
    if (entry == nullptr) continue;
    add(entry.get());
    // Identity kits count only when their theme matches the entry's, since Warm generates rooms
    // from the kit's own theme.
    for (const auto& identity : entry->IdentityKits)
      if (identity != nullptr && identity->Theme == entry->Theme) add(identity.get());
  }
  return kits;
}

void RoomView::Warm() {
  Init();
  const double started = _clock();
  const sim::RunState* run = _setup.Runner != nullptr ? _setup.Runner->Run() : nullptr;
  // A practice run has its layout already, so that one room is drawn and no spare copies are
  // added.
  if (run != nullptr && run->Practice != nullptr && run->Layout != nullptr) {
    Draw(*run->Layout, nullptr, nullptr, nullptr);
    FinishWarm(0.0f);
    _lastWarmMs = static_cast<float>(_clock() - started);
    return;
  }
  if (_setup.Themes.empty()) return;
  const sim::RoomSpec shop(sim::RoomReward::Shop);
  constexpr sim::RoomArchetype Archetypes[] = {
      sim::RoomArchetype::Arena, sim::RoomArchetype::LongHall, sim::RoomArchetype::LShape,
      sim::RoomArchetype::Cross, sim::RoomArchetype::Round};
  bool drawn = false;
  for (const ThemeKit* kit : WarmKits())
    for (const sim::RoomArchetype archetype : Archetypes)
      for (const int runSeed : {1, 2}) {
        const std::int32_t sub = sim::RoomGen::SubSeed(runSeed, 1, 6, shop, 0);
        sim::RoomGen::Attempt attempt;
        attempt.SubSeed = sub;
        attempt.Archetype = archetype;
        attempt.Size = sim::RoomSize::Large;
        attempt.Reward = sim::RoomReward::Shop;
        attempt.Stamps = true;
        attempt.Theme = kit->Theme;
        attempt.ExitCount = 3;
        attempt.RequireKitingCircle = true;
        std::shared_ptr<const sim::RoomLayout> layout = sim::RoomGen::BuildWith(attempt);
        // BuildWith may yield nothing for a given seed and archetype; a plain room of the same
        // size, reward and theme stands in, so the kit is still warmed.
        if (layout == nullptr)
          layout = sim::RoomGen::Plain(sub, sim::RoomSize::Large, sim::RoomReward::Shop, kit->Theme,
                                       3, false);
        std::vector<sim::Vec2> grates;
        // Only the second seed gets grates, so each archetype is drawn both without and with them.
        if (runSeed == 2)
          grates = sim::RoomHazards::Grates(*layout, sim::RoomHazards::GrateSeed(sub),
                                            sim::Tuning::GrateSharePercent[4], {});
        // Each Draw frees the pieces of the one before, so a pool grows to the largest need of a
        // single room and not to the sum. Rooms that need 12 and then 9 of a piece leave 12
        // holders.
        Draw(*layout, nullptr, runSeed == 2 ? &grates : nullptr, kit);
        drawn = true;
      }
  if (drawn) FinishWarm(WarmPadding);
  _lastWarmMs = static_cast<float>(_clock() - started);
}

void RoomView::FinishWarm(float share) {
  ReleasePieces();
  if (_clusterLighting != nullptr) _clusterLighting->Clear();
  _pieces->Pad(share);
  // Door anchors are not in the piece pools, so ReleasePieces does not hide them.
  for (const auto& anchor : _doorAnchors)
    if (platform::GameObject* a = anchor.Get()) a->SetActive(false);
}

bool RoomView::RoomStartedThisFrame() const {
  const game::GameLoop* loop = _setup.Runner != nullptr ? _setup.Runner->Loop() : nullptr;
  // Without a loop that owns the simulation the answer is false, and a rebuild then depends on the
  // layout pointer changing.
  if (loop == nullptr || !loop->OwnsSimulation()) return false;
  for (const sim::SimEvent& e : loop->FrameEvents())
    if (e.Type == sim::SimEventType::RoomStarted) return true;
  return false;
}

bool RoomView::IsPracticeLayout(const sim::RoomLayout& layout) const {
  const sim::RunState* run = _setup.Runner != nullptr ? _setup.Runner->Run() : nullptr;
  // Compared by address: a layout with equal contents that is not the run's own object does not
  // count as practice.
  return run != nullptr && run->Practice != nullptr && run->Layout.get() == &layout;
}

void RoomView::FrameStep() {
  game::SimRunner* runner = _setup.Runner;
  if (runner != nullptr && runner->PresentationSuppressed()) return;
  if (runner == nullptr) return;
  if (runner->Mode() == game::SceneMode::Hub) {
    // Rebuilt only when the hub pointer changes. Build clears _builtHub, so coming back from a
    // room builds the hub again.
    if (runner->Hub() != nullptr && runner->Hub() != _builtHub) BuildHub(*runner->Hub());
    return;
  }
  const std::shared_ptr<const sim::RoomLayout> layout = runner->Layout();
  if (layout == nullptr) return;
  // The event covers a room that starts again with the same layout object, where the pointer alone
  // would show no change.
  if (layout != _built || RoomStartedThisFrame()) {
    const sim::RunState* run = runner->Run();
    // Frost and grates belong to the run's present room; if the runner shows another layout they
    // would be laid on the wrong floor, so neither is passed.
    const bool current = run != nullptr && run->Layout == layout;
    const std::vector<std::uint8_t>* frost = current ? &run->Frost : nullptr;
    const std::vector<sim::Vec2>* grates =
        current && runner->Loop() != nullptr ? &runner->Loop()->World().Grates : nullptr;
    Build(layout, frost, grates);
  }
  const game::GameLoop* loop = runner->Loop();
  const sim::RunState* run = runner->Run();
  if (_frostShown && loop != nullptr && run != nullptr && run->Phase == sim::RoomPhase::Cleared)
    FadeFrost(platform::Time::DeltaTime());
}

void RoomView::OnEnable() {
  // The companions are separate components on this object and have to be switched along with the
  // view. Each pointer is null until a build first needs it.
  if (_clusterLighting != nullptr) _clusterLighting->SetEnabled(true);
  if (_lighting != nullptr) _lighting->SetEnabled(true);
  if (_floorTreatments != nullptr) _floorTreatments->SetEnabled(true);
  if (_ambience != nullptr) _ambience->SetEnabled(true);
  if (_backdrop != nullptr) _backdrop->SetEnabled(true);
}

void RoomView::OnDisable() {
  if (_clusterLighting != nullptr) _clusterLighting->SetEnabled(false);
  if (_lighting != nullptr) _lighting->SetEnabled(false);
  if (_floorTreatments != nullptr) _floorTreatments->SetEnabled(false);
  if (_ambience != nullptr) _ambience->SetEnabled(false);
  if (_backdrop != nullptr) _backdrop->SetEnabled(false);
}

template <class T>
T& RoomView::Companion(T*& slot) {
  if (slot == nullptr) {
    // A component already on the object is used before a new one is added, so there are no
    // duplicates.
    slot = GameObject().GetComponent<T>();
    if (slot == nullptr) slot = &GameObject().AddComponent<T>();
  }
  return *slot;
}

// The template's body is in this source file, so this instance has to be emitted here for callers
// elsewhere to link.
template RoomBackdrop& RoomView::Companion(RoomBackdrop*&);

RoomKeyLighting& RoomView::KeyLighting() {
  if (_lighting == nullptr) {
    _lighting = GameObject().GetComponent<RoomKeyLighting>();
    if (_lighting == nullptr) _lighting = &GameObject().AddComponent<RoomKeyLighting>();
  }
  return *_lighting;
}

void RoomView::ApplyLighting() {
  RoomKeyLighting& lighting = KeyLighting();
  // Enabled before Apply, because Apply files no request while the component is not live.
  lighting.SetEnabled(Live());
  lighting.Apply(_kit);
}

// Draws the layout, then updates everything that reads what Draw left behind: the kit, the floor
// anchors and the chosen cluster lights. Throws on a null layout before anything is changed. Frost
// and grates may be null.
void RoomView::Build(std::shared_ptr<const sim::RoomLayout> layout,
                     const std::vector<std::uint8_t>* frost, const std::vector<sim::Vec2>* grates) {
  const auto scope = game::FrameSpikeProbe::Measure(game::FrameKind::RoomBuild);
  if (layout == nullptr) throw sim::ArgumentNullException("layout");
  Init();
  DressServiceProps();
  const double started = _clock();
  Companion(_floorMaterials);
  // Emptied before Draw and read by the floor treatments after it, so anchors from the last room
  // do not carry over.
  _floorAnchors.clear();
  Draw(*layout, frost, grates, nullptr);
  const bool practice = IsPracticeLayout(*layout);
  RoomFloorTreatments& treatments = Companion(_floorTreatments);
  treatments.SetEnabled(Live());
  // A practice room passes no anchors, whatever Draw collected.
  treatments.Apply(*layout, practice ? std::span<const platform::Vector4>() : _floorAnchors);
  ApplyLighting();
  RoomAmbience& ambience = Companion(_ambience);
  ambience.SetEnabled(Live());
  // Needs the positions picked by the cluster lighting, which Draw commits near its end; without
  // that companion the list is empty.
  ambience.Apply(_kit,
                 _clusterLighting != nullptr ? _clusterLighting->SelectedPositions()
                                             : std::span<const platform::Vector3>(),
                 layout->Seed);
  RoomBackdrop& backdrop = Companion(_backdrop);
  backdrop.SetEnabled(Live());
  backdrop.ApplyLayout(*layout, practice);
  // Merging waits until all pieces stand. Those listed in _apart are passed along because they
  // must stay separate, such as the pillars whose shadows change later.
  _batches->Merge(*_pieces, _apart);
  // Taken before the gates and the Rebuilt handlers, so their time does not count against the
  // budget.
  const double elapsed = _clock() - started;
  // The argument is empty from here on; later lines have to read _built.
  _built = std::move(layout);
  _builtHub = nullptr;
  _gateShown = -1.0f;
  ShowGates(0.0f, false);
  _lastBuildMs = static_cast<float>(elapsed);
  if (_lastBuildMs > BudgetMs) {
    char line[160];
    const std::string_view name = sim::ArchetypeName(_built->Archetype);
    // A string_view need not end in a zero, so its length is passed with it. An overlong line is
    // cut at the buffer's size.
    std::snprintf(line, sizeof line,
                  "RoomView: the %.*s room took %.1f ms to build (budget %d ms).",
                  static_cast<int>(name.size()), name.data(), static_cast<double>(_lastBuildMs),
                  static_cast<int>(BudgetMs));
    platform::Log::Warning("Rooms", line, this);
  }
  for (const auto& handler : Rebuilt)
    if (handler) handler();
}

// Returns the first kit of the theme, else the first kit there is, so a theme without its own kit
// is still drawn. Null only when the list holds no kit at all.
const ThemeKit* RoomView::KitFor(sim::RoomTheme theme) const {
  for (const auto& kit : _setup.Themes)
    if (kit != nullptr && kit->Theme == theme) return kit.get();
  for (const auto& kit : _setup.Themes)
    if (kit != nullptr) return kit.get();
  return nullptr;
}

// Places every piece of a layout. The kit is the override if given, else the practice kit for a
// practice layout, else the theme's kit narrowed by the layout's identity. The old pieces are
// freed before that choice, so a failure leaves no earlier room standing.
void RoomView::Draw(const sim::RoomLayout& layout, const std::vector<std::uint8_t>* frost,
                    const std::vector<sim::Vec2>* grates, const ThemeKit* kitOverride) {
  Init();
  ReleasePieces();
  const ThemeKit* kit = kitOverride;
  if (kit == nullptr && IsPracticeLayout(layout) && _setup.PracticeTheme != nullptr)
    kit = _setup.PracticeTheme.get();
  if (kit == nullptr) {
    if (const ThemeKit* base = KitFor(layout.Theme)) kit = &base->ForIdentity(layout.IdentityIndex);
  }
  _kit = kit;
  if (kit == nullptr) {
    // Nothing is shown now, so the built layout is forgotten and FrameStep does not take the room
    // as done.
    _built = nullptr;
    throw sim::InvalidOperationException(std::string(NoKitText));
  }
  _drawing = &layout;
  // -1 matches no dressing index, so without exactly three focal pieces every stamp takes the
  // ordinary path below.
  _focalSlot = kit->InteriorFocals.size() == 3 ? RoomComposition::InteriorSlot(&layout) : -1;
  _focal = nullptr;
  const platform::Vector4 frame = SanctumComposition::FloorFrame(layout);
  if (kit->ClusterLighting && _clusterLighting == nullptr) {
    _clusterLighting = GameObject().GetComponent<RoomClusterLighting>();
    if (_clusterLighting == nullptr)
      _clusterLighting = &GameObject().AddComponent<RoomClusterLighting>();
  }
  // Once made, the companion is restarted for every kit, including those without cluster lighting,
  // so the last room's lights do not stay.
  if (_clusterLighting != nullptr) {
    _clusterLighting->SetEnabled(Live());
    _clusterLighting->Begin(
        kit, static_cast<std::uint32_t>(layout.Seed),
        kit->ClusterLighting ? platform::Vector3(frame.x, 0.0f, frame.y) : platform::Vector3(0.0f));
  }
  // _floorMaterials stays null until the first Build, so warming before that skips this part.
  if (kit->CeremonialFloor && _floorMaterials != nullptr) {
    platform::Vector3 axis(0.0f, 0.0f, 1.0f);
    // The pattern runs along the room's +Z unless a focal piece exists, whose facing then sets it.
    // Both are turned by this object's own rotation, as the frame's centre is.
    if (_focalSlot >= 0)
      axis = game::SimSpace::ToWorld(
          layout.Dressing[static_cast<std::size_t>(_focalSlot)].Direction, 0.0f);
    axis = Transform().TransformDirection(axis);
    // Round rooms use pattern 3 whatever the kit says.
    _floorMaterials->Begin(Transform().TransformPoint({frame.x, 0.0f, frame.y}), frame.z,
                           layout.Archetype == sim::RoomArchetype::Round ? 3 : kit->FloorPattern,
                           {axis.x, axis.z});
  }
  _bays.clear();
  // The entry is bay 0 and door i is bay i + 1, so a room with 3 doors has bays 0 to 3. The door
  // anchors follow the same numbering.
  _bays.push_back(layout.Entry);
  _bays.insert(_bays.end(), layout.Doors.begin(), layout.Doors.end());
  _bayBraziers.clear();
  // The low bit of a roll taken from the layout's seed, so 0 or 1.
  _lavaTurn = Roll({0.0f, 0.0f}, layout.Seed, LavaSalt) & 1;
  _seed = layout.Seed;
  DrawFloor(layout, grates);
  _torches = 0;
  _lights = 0;
  _props.clear();
  for (const sim::DressingSlot& slot : layout.Dressing)
    if (slot.Kind == sim::DressingKind::Stamp && sim::RoomStamps::IsProp(slot.Stamp))
      _props.emplace_back(
          platform::Vector2(sim::ToSingle(slot.Position.X), sim::ToSingle(slot.Position.Y)),
          PropHalf(slot));
  const sim::RoomGrid& grid = *layout.Grid;
  // The conditional yields a temporary copy, which the const reference keeps alive to the end of
  // the function.
  const auto& bound = layout.Shape != nullptr ? layout.Shape->Bound : std::nullopt;
  // A circular bound replaces the wall runs completely; the grid's runs are drawn only without
  // one.
  if (bound) {
    DrawRoundWall({sim::ToSingle(bound->Centre.X), sim::ToSingle(bound->Centre.Y)},
                  sim::ToSingle(bound->Radius));
  } else {
    for (const sim::WallRun& run : grid.Runs) DrawRun(grid, run);
  }
  // Cleared for every room, so a room without grave pillars does not keep pointers to the last
  // one's.
  _gravePillars.clear();
  if (bound && layout.Theme == sim::RoomTheme::Catacomb) DrawGravePillars();
  // The Lich's winter turns the pillars' shadows off and on.
  _apart.insert(_apart.end(), _gravePillars.begin(), _gravePillars.end());
  for (std::size_t i = 0; i < layout.Dressing.size(); ++i) {
    const sim::DressingSlot& slot = layout.Dressing[i];
    if (slot.Kind == sim::DressingKind::Stamp) {
      // Set only while a stamp is drawn. The catch resets it because Warm swallows exceptions and
      // the view lives on; left set, it would mark later pieces as stamps.
      _stamping = true;
      try {
        if (static_cast<int>(i) == _focalSlot)
          DrawInteriorFocal(grid, slot);
        else
          DrawStamp(grid, slot);
      } catch (...) {
        _stamping = false;
        throw;
      }
      _stamping = false;
    } else if (slot.Kind == sim::DressingKind::Corner) {
      DrawCorner(grid, slot);
    }
  }
  for (std::size_t i = 0; i < _bays.size(); ++i) DrawBay(static_cast<int>(i), _bays[i]);
  // Hides anchors left from a room with more doors. After 3 doors there are 4 anchors; a room with
  // 1 door uses 2, so numbers 2 and 3 are switched off.
  for (std::size_t i = _bays.size(); i < _doorAnchors.size(); ++i)
    if (platform::GameObject* anchor = _doorAnchors[i].Get()) anchor->SetActive(false);
  // Comes after all pieces are placed, since only then is it known how much of MaxPropLights the
  // room has left.
  if (_clusterLighting != nullptr) _clusterLighting->Commit(MaxPropLights - _lights);
  DrawFrost(grid, frost);
  // Points at the caller's layout, which need not outlive this call, so it is dropped at the end.
  _drawing = nullptr;
}

}  // namespace presentation
