/*
 * Presents one ground hazard at a time, taking its view from warning through strike or fade to
 * idle, and is built to be shown again for another hazard afterwards. Show resets the state the
 * previous hazard left, shapes the mark, lava, frost or shared ground for the new kind, then draws
 * once; OnAfterFrame then syncs storm marks and draws while the phase is not Idle. Strike and Fade
 * change the phase and its start time, and the draw methods derive their values from that age.
 * Trail pieces are joined into runs cached per world, and the view of a run's first piece draws
 * the whole run.
 */
#include "presentation/enemies/hazards/HazardView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Shader.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/Lightning.h"
#include "presentation/kit/NovaClear.h"
#include "presentation/kit/ShownRoom.h"
#include "presentation/kit/ThemeKit.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/combat/HazardSystem.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

namespace {

using platform::Vector3;
using sim::HazardKind;

constexpr float Pi = std::numbers::pi_v<float>;
// Height handed to ToWorld for the view's root. The local heights of marks, lava and frost below
// are offsets from the root, so changing this moves them too, except where a world height is set
// outright.
constexpr float ViewHeight = 0.04f;

// While this holds a value it replaces the player's flash preference for every view, since it is
// shared by the whole translation unit.
std::optional<float> flashForChecks;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eases 0 to 1 with zero slope at both ends: 0.25 gives 0.156, 0.5 gives 0.5. The input must
// already lie within 0 to 1, because outside that range the cubic turns back.
float Smooth(float a) { return a * a * (3.0f - 2.0f * a); }
float TickSeconds() { return sim::ToSingle(sim::Tuning::TickSeconds); }

float Cell() { return sim::ToSingle(sim::RoomGrid::CellSize); }
float GrateHalf() { return sim::ToSingle(sim::Tuning::GrateHalf); }

// Multiplies the colour's own alpha instead of replacing it, so a look defined at 0.8 and faded to
// 0.5 ends at 0.4.
Colour WithAlpha(Colour c, float alpha) { return Colour(c.r, c.g, c.b, alpha * c.a); }

platform::MaterialPtr FindMaterial(const std::string& name) {
  // An empty name or one with no material yields null, which MakePart takes as a sign to leave
  // that layer out.
  if (name.empty() || !platform::Assets::Has(platform::AssetKind::Material, name)) return nullptr;
  return platform::Assets::Find<platform::Material>(name);
}

// Walks the components in place: no list is built for a floor marked per show.
void MarkRenderers(platform::Transform& t) {
  for (const auto& component : t.GameObject().Components())
    if (auto* r = dynamic_cast<platform::Renderer*>(component.get())) NovaClear::Mark(r);
  for (int i = 0; i < t.ChildCount(); ++i) MarkRenderers(t.Child(i));
}

// Counts at most one mesh renderer per object, over the whole subtree. The result sizes the list
// of frost layers when the room kit supplied none.
int CountMeshRenderers(const platform::Transform& t) {
  int n = t.GameObject().GetComponent<platform::MeshRenderer>() != nullptr ? 1 : 0;
  for (int i = 0; i < t.ChildCount(); ++i) n += CountMeshRenderers(t.Child(i));
  return n;
}

// Visits a parent before its children, and that order decides which frost layer takes which
// material and height in LayFrost.
void CollectMeshRenderers(const platform::Transform& t,
                          std::vector<const platform::MeshRenderer*>& out) {
  if (const auto* r = t.GameObject().GetComponent<platform::MeshRenderer>()) out.push_back(r);
  for (int i = 0; i < t.ChildCount(); ++i) CollectMeshRenderers(t.Child(i), out);
}

bool IsFrostKind(HazardKind k) {
  return k == HazardKind::Rime || k == HazardKind::IceTrail || k == HazardKind::FrostCreep ||
         k == HazardKind::EliteFrostPatch || k == HazardKind::EliteFrostTrail;
}

bool IsFireKind(HazardKind k) {
  return k == HazardKind::Lava || k == HazardKind::Embers || k == HazardKind::EliteFirePatch ||
         k == HazardKind::EliteFireTrail;
}

// Degrees about the up axis that turn local +X onto the given simulation direction. Simulation Y
// is world Z, and a positive turn about up carries +X towards -Z, hence the negated y: (0, 1)
// gives -90.
float Yaw(sim::Vec2 v) {
  const float x = sim::ToSingle(v.X);
  const float y = sim::ToSingle(v.Y);
  return std::atan2(-y, x) * 180.0f / Pi;
}

float Length(sim::Vec2 v) { return std::hypot(sim::ToSingle(v.X), sim::ToSingle(v.Y)); }

// The raw value carries 32 fractional bits, so dividing by 2 to the 32nd gives the number itself.
// Joins works in double because its tolerances are too fine for a conversion to float.
double Raw(sim::SimScalar s) { return static_cast<double>(s.Raw) / 4294967296.0; }

// Returns the mesh whether or not a renderer was made. Without a material the part reference stays
// as it was, so users of a part must test it for null. A new part starts disabled and is switched
// on by whatever draws it.
platform::MeshPtr MakePart(platform::Transform& parent, const char* name, platform::MeshPtr mesh,
                           platform::MaterialPtr material, float height,
                           platform::Ref<platform::MeshRenderer>& part) {
  if (!material) return mesh;
  auto& object = platform::GameObject::Create(name, &parent);
  object.Transform().SetLocalPosition(Vector3(0.0f, height, 0.0f));
  auto& renderer = object.AddComponent<platform::MeshRenderer>(mesh, material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetEnabled(false);
  part = &renderer;
  return mesh;
}

}  // namespace

// ---- kind groups ----

bool HazardView::EliteGroundTrail(HazardKind k) {
  return k == HazardKind::EliteFireTrail || k == HazardKind::EliteFrostTrail;
}
// These kinds are drawn as joined runs, with one view covering several records. The storm trail is
// left out: its mark follows a single record in SyncEliteTrail.
bool HazardView::ComposedGroundTrail(HazardKind k) {
  return k == HazardKind::IceTrail || EliteGroundTrail(k);
}
bool HazardView::EliteTrail(HazardKind k) {
  return EliteGroundTrail(k) || k == HazardKind::EliteStormTrail;
}
bool HazardView::EliteStorm(HazardKind k) {
  return k == HazardKind::EliteStormCircle || k == HazardKind::EliteStormTrail;
}
bool HazardView::EliteFire(HazardKind k) {
  return k == HazardKind::EliteFirePatch || k == HazardKind::EliteFireTrail;
}

float HazardView::FlashScale() {
  // The override wins even when it is zero, because the test is for presence and not for value.
  return flashForChecks ? *flashForChecks : game::Preferences::FlashScale();
}
void HazardView::SetFlashScaleForChecks(float scale) { flashForChecks = scale; }
void HazardView::ClearFlashScaleForChecks() { flashForChecks.reset(); }

// ---- trail runs ----

HazardView::GroundTrailRuns::TailKey HazardView::GroundTrailRuns::KeyOf(const sim::HazardState& h,
                                                                        sim::Vec2 point) {
  // Enemy id in the upper half and kind in the lower, so trails of different enemies, or two kinds
  // from one enemy, never share a key and cannot be joined.
  const std::int64_t owner =
      static_cast<std::int64_t>(h.OwnerEnemyId) * 4294967296LL + static_cast<std::int64_t>(h.Kind);
  // Points fall into cells a thousandth of a unit wide, 1.2345 into cell 1234. Two nearly equal
  // points can still land on either side of a cell edge, 1.99999 in 1999 and 2.00001 in 2000,
  // which is why Build also looks in the neighbouring cells.
  return TailKey{owner, static_cast<std::int64_t>(std::floor(sim::ToSingle(point.X) * 1000.0f)),
                 static_cast<std::int64_t>(std::floor(sim::ToSingle(point.Y) * 1000.0f))};
}

// Decides whether a piece continues a run. Its start must meet the end of the run's last piece,
// but its direction is measured against the first piece, so tiny bends cannot add up along a long
// run.
bool HazardView::GroundTrailRuns::Joins(const sim::HazardState& first, const sim::HazardState& last,
                                        const sim::HazardState& next) {
  if (last.Radius != next.Radius) return false;
  // Ice trail pieces may end at different ticks and still form one run. The other kinds must share
  // the end tick, since a run is drawn and faded as one shape.
  if (next.Kind != HazardKind::IceTrail && last.EndTick != next.EndTick) return false;
  const double dx = Raw(next.Position.X - last.SegmentEnd.X);
  const double dy = Raw(next.Position.Y - last.SegmentEnd.Y);
  // About 0.0001 units. The distance is compared squared, which spares a square root.
  const double reach = 429496.0 / 4294967296.0;
  if (dx * dx + dy * dy > reach * reach) return false;
  const double ax = Raw(first.SegmentEnd.X - first.Position.X);
  const double ay = Raw(first.SegmentEnd.Y - first.Position.Y);
  const double bx = Raw(next.SegmentEnd.X - next.Position.X);
  const double by = Raw(next.SegmentEnd.Y - next.Position.Y);
  const double dot = ax * bx + ay * by;
  const double cross = ax * by - ay * bx;
  // The positive dot product rejects pieces that double back, and also pieces of zero length,
  // whose dot product is zero. The cross test allows a sine of at most one millionth between the
  // directions, scaled by both lengths so that long and short pieces are judged alike.
  return dot > 0.0 && cross * cross <= 1e-12 * (ax * ax + ay * ay) * (bx * bx + by * by);
}

// Makes one pass over the hazards in list order and appends a piece to the run whose tail it
// touches. A piece listed before the one it continues therefore starts a run of its own. The runs
// point into the world's records and own nothing.
void HazardView::GroundTrailRuns::Build(
    const std::vector<std::shared_ptr<sim::HazardState>>& hazards, int tick) {
  Tick = tick;
  Count = static_cast<int>(hazards.size());
  _runs.clear();
  _tails.clear();
  // The last build's pieces are kept because they hold the texture origins already given out. The
  // swap has to come before the clear, and it lets both lists keep their storage from build to
  // build.
  _previousPieces.swap(_pieces);
  _pieces.clear();
  const auto tailOf = [this](const TailKey& key) {
    return std::find_if(_tails.begin(), _tails.end(),
                        [&key](const Tail& t) { return t.Key == key; });
  };
  for (const auto& pointer : hazards) {
    const sim::HazardState& h = *pointer;
    // A piece counts from its live tick up to, but not including, its end tick: live at 10 and
    // ending at 20, it is in at tick 10 and out at tick 20.
    if (!ComposedGroundTrail(h.Kind) || h.LiveTick > tick || tick >= h.EndTick) continue;
    const TailKey start = KeyOf(h, h.Position);
    int run = -1;
    // Looks through the 3 by 3 cells around the start and stops at the first run that Joins
    // accepts. The cells only narrow the search; the exact test is in Joins.
    for (int i = -1; i <= 1 && run < 0; ++i)
      for (int j = -1; j <= 1 && run < 0; ++j) {
        const auto it = tailOf(TailKey{start.Owner, start.X + i, start.Y + j});
        if (it == _tails.end()) continue;
        const Run& r = _runs[static_cast<std::size_t>(it->Run)];
        if (Joins(*r.First, *r.Last, h)) run = it->Run;
      }
    sim::Vec2 origin = h.Position;
    const Piece* was = FindPiece(_previousPieces, h.Id);
    // A piece seen before keeps its origin even if the piece that set it has expired. If pieces 5
    // and 6 share the origin of 5, then 6 still uses that point once 5 is gone, and the texture
    // does not slide when the tail is eaten away.
    if (was != nullptr) origin = was->Origin;
    if (run < 0) {
      run = static_cast<int>(_runs.size());
      _runs.push_back(Run{&h, &h, origin});
    } else {
      Run& r = _runs[static_cast<std::size_t>(run)];
      // The run's old end is looked up before Last moves on. Another run may have taken over that
      // cell's entry, so it is removed only if it still belongs to this run; the last entry fills
      // the gap, as the order of tails does not matter.
      const auto old = tailOf(KeyOf(*r.Last, r.Last->SegmentEnd));
      if (old != _tails.end() && old->Run == run) {
        *old = _tails.back();
        _tails.pop_back();
      }
      r.Last = &h;
      // A new piece takes the run's origin, which came from the run's first piece, so the pattern
      // carries on across the join.
      if (was == nullptr) origin = r.Origin;
    }
    const TailKey end = KeyOf(h, h.SegmentEnd);
    // One tail is held per cell, so when two runs end in the same cell the later one takes the
    // entry.
    if (const auto it = tailOf(end); it != _tails.end())
      it->Run = run;
    else
      _tails.push_back(Tail{end, run});
    // The position in the list is stored as Order, so that after sorting by id the latest of two
    // equal ids can still be told apart.
    _pieces.push_back(Piece{h.Id, static_cast<int>(_pieces.size()), run, origin});
  }
  // By id, the latest entry of an id kept, as a map assigned in order keeps it.
  std::sort(_pieces.begin(), _pieces.end(), [](const Piece& a, const Piece& b) {
    // Of equal ids the higher Order sorts first, because unique keeps the first of a group:
    // entries 0 and 3 for id 7 leave entry 3.
    return a.Id != b.Id ? a.Id < b.Id : a.Order > b.Order;
  });
  _pieces.erase(std::unique(_pieces.begin(), _pieces.end(),
                            [](const Piece& a, const Piece& b) { return a.Id == b.Id; }),
                _pieces.end());
}

// A binary search, so the list must already be sorted by id. Build uses it only on the previous
// list, since the current one is unsorted until its end. The pointer is good until that list next
// changes.
const HazardView::GroundTrailRuns::Piece* HazardView::GroundTrailRuns::FindPiece(
    const std::vector<Piece>& pieces, int id) {
  const auto it = std::lower_bound(pieces.begin(), pieces.end(), id,
                                   [](const Piece& p, int key) { return p.Id < key; });
  return it != pieces.end() && it->Id == id ? &*it : nullptr;
}

// Leaves both outputs untouched when the id belongs to no run. What it hands out are pointers into
// the world's records as they stood at the last Build.
bool HazardView::GroundTrailRuns::Find(int id, const sim::HazardState*& first,
                                       const sim::HazardState*& last) const {
  const Piece* piece = FindPiece(_pieces, id);
  if (piece == nullptr) return false;
  first = _runs[static_cast<std::size_t>(piece->Run)].First;
  last = _runs[static_cast<std::size_t>(piece->Run)].Last;
  return true;
}

sim::Vec2 HazardView::GroundTrailRuns::TextureOrigin(int id) const {
  const Piece* piece = FindPiece(_pieces, id);
  // An id without a live piece gives the zero point, so a caller who needs to tell the two apart
  // should ask Find first.
  return piece == nullptr ? sim::Vec2{} : piece->Origin;
}

namespace {

// One cache per world, rebuilt whenever the world's tick or hazard count
// moved; a run's records are checked against the world's list before they
// are handed out, so a new world at an old address cannot leak stale ones.
std::map<const sim::SimWorld*, HazardView::GroundTrailRuns>& RunsCache() {
  static std::map<const sim::SimWorld*, HazardView::GroundTrailRuns> cache;
  return cache;
}

// The reference stays valid while entries for other worlds are added, as map nodes do not move.
// Its contents change with the next Build, so run pointers should not be held from one tick to the
// next.
HazardView::GroundTrailRuns& CachedRuns(const sim::SimWorld& world) {
  HazardView::GroundTrailRuns& runs = RunsCache()[&world];
  if (runs.Tick != world.Tick || runs.Count != static_cast<int>(world.Hazards.size()))
    runs.Build(world.Hazards, world.Tick);
  return runs;
}

// Compares addresses and never reads through the pointer, so it can be asked about a record that
// may no longer exist.
bool Holds(const sim::SimWorld& world, const sim::HazardState* h) {
  for (const auto& each : world.Hazards)
    if (each.get() == h) return true;
  return false;
}

}  // namespace

const HazardView::GroundTrailRuns& HazardView::RunsOf(const sim::SimWorld& world) {
  return CachedRuns(world);
}

// Sets aside storage for a world before its first build, creating the cache entry if there is none
// yet.
void HazardView::KeepRuns(const sim::SimWorld& world, std::size_t pieces) {
  RunsCache()[&world].Reserve(pieces);
}

void HazardView::GroundTrailRuns::Reserve(std::size_t pieces) {
  _runs.reserve(pieces);
  _tails.reserve(pieces);
  _pieces.reserve(pieces);
  // Needs the same room as the current pieces, because the two lists trade places at each Build.
  _previousPieces.reserve(pieces);
}

// Looks up the run of a piece and confirms that both of its end records are still in the world's
// list. If either has gone, the runs are rebuilt once, and the second answer needs no check as it
// comes straight from the current list.
bool HazardView::TryGroundTrailRun(const sim::SimWorld& world, int id,
                                   const sim::HazardState*& first, const sim::HazardState*& last) {
  GroundTrailRuns& runs = CachedRuns(world);
  if (!runs.Find(id, first, last)) return false;
  if (Holds(world, first) && Holds(world, last)) return true;
  runs.Build(world.Hazards, world.Tick);
  return runs.Find(id, first, last);
}

// ---- lifecycle ----

HazardView::HazardView() = default;
HazardView::~HazardView() = default;

float HazardView::Now() const { return platform::Time::ScaledTime(); }

// The ground goes first, because it draws with the meshes released after it.
void HazardView::OnDestroy() {
  if (_ground) {
    _ground->Dispose();
    _ground.reset();
  }
  _eliteFloor.reset();
  _keptEliteFloor.reset();
  _sharedFloor.reset();
  _frostMesh.reset();
  _crackMesh.reset();
}

// Makes a flat footprint from the telegraph template and gives back its renderer, or null when
// there is no template. Callers have to cope with a missing mark or rim.
platform::Ref<platform::MeshRenderer> HazardView::Footprint(const char* name, float lift,
                                                            int queue) {
  if (_effects == nullptr || _effects->Telegraph.empty() ||
      !platform::Assets::Detail::HasTemplate(_effects->Telegraph))
    return nullptr;
  platform::GameObject* copy = platform::Assets::Instantiate(_effects->Telegraph, &Transform());
  if (copy == nullptr) return nullptr;
  copy->SetName(name);
  copy->Transform().SetLocalPosition(Vector3(0.0f, lift, 0.0f));
  auto* renderer = copy->GetComponentInChildren<platform::MeshRenderer>(true);
  // The copy is wanted for its mesh and material alone. Its own telegraph behaviour is removed so
  // that this view is the one setting the mark's values.
  if (auto* telegraph = copy->GetComponent<TelegraphView>()) platform::Destroy(*telegraph);
  copy->SetActive(true);
  if (renderer == nullptr) return nullptr;
  renderer->SetMaterial(DangerLook::Queued(renderer->SharedMaterial(), queue));
  return renderer;
}

// Does the costly building before a hazard is needed. It is optional, since Show and the Lay
// methods build whatever is still absent, and a second call does not rebuild parts that exist.
void HazardView::Prepare(const EffectLibrary& effects, bool arcs) {
  _effects = &effects;
  Build();
  BuildLava();
  if (arcs && !_bolt) {
    BuildArcs();
    // Marks the arcs as made early, so the first Show that needs them renews them once and then
    // clears the flag.
    _arcsAhead = true;
  }
  // The rim fire draws its seeds when first shown, as one built then would.
  _fireSeeded = false;
  // Room for every value a show sets on a part: a view pooled at room start
  // then shows its first hazard of a fight without growing a block.
  for (platform::MeshRenderer* part :
       {_mark.Get(), _rim.Get(), _molten.Get(), _crust.Get(), _glow.Get(), _haze.Get()})
    KeepRoom(part);
  // A fire ground adopts the three lava layers.
  _lavaLayers.reserve(3);
  // Floors' UVs are fitted in one shared scratch, the capsule the largest.
  UvScratch(CapsuleVertices);
  // The kept meshes a show rewrites, made once with their room: the crack
  // mesh takes the round crust of embers, the largest shape copied in.
  if (!_crackMesh) {
    // Size and shape are recorded together with the mesh, because LayLava skips the copy when both
    // match. They must describe what the mesh really holds.
    _crackHalf = GrateHalf();
    _crackRound = false;
    _crackMesh = std::make_shared<platform::Mesh>("LavaCrackPatch");
    CopyInto(*_crackMesh, *CrustPatch(_crackHalf), DiscVertices, DiscIndices);
  }
  if (!_keptEliteFloor) {
    _keptEliteFloor = std::make_shared<platform::Mesh>("Elite trail");
    // The measures here only give the mesh its first contents; ReshapeEliteFloor writes the real
    // radius and length before a trail uses it.
    CapsuleFloor(*_keptEliteFloor, 0.5f, 1.0f, Cell());
  }
}

void HazardView::Build() {
  if (_built) return;
  // Set before the parts are made, so a missing template is not looked for again at each show.
  _built = true;
  _mark = Footprint("Mark", 0.004f, MarkQueue);
  _rim = Footprint("Rim", 0.008f, RimQueue);
}

// Reads the arc materials from _effects, which must be set first. The bolt stands for the whole
// set in the guard, so crackle arcs are never added twice.
void HazardView::BuildArcs() {
  if (_bolt) return;
  const platform::MaterialPtr arc = _effects->ArcMaterial();
  for (int i = 0; i < CrackleArcs; ++i)
    _crackle.push_back(std::make_unique<BoltLines>(Transform(), arc, nullptr, 9, 1, 5));
  _bolt = std::make_unique<BoltLines>(Transform(), arc, _effects->ArcHalo(), 17, 3, 9);
  _boltGlow = std::make_unique<BoltLines>(Transform(), arc, nullptr, 17, 0, 0);
}

void HazardView::Place(sim::Vec2 at, sim::Vec2 toward, float length) {
  Transform().SetPosition(game::SimSpace::ToWorld(at, ViewHeight));
  // Under a hundredth of a unit the direction says nothing useful, so the view stays unturned.
  // This also covers round hazards, which come with length zero.
  Transform().SetRotation(length > 0.01f ? platform::AngleAxis(Yaw(toward), platform::Axes::Up)
                                         : platform::IdentityRotation);
}

// Starts a hazard on a new or used view. Kind and Radius are set early because LayMark and the
// ground preparation read them, and whatever a previous hazard may have moved, scaled or left
// visible is put back here.
void HazardView::Show(const EffectLibrary& effects, const game::GameLoop& loop, int hazardId,
                      HazardKind kind, sim::Vec2 at, float radius, int warnedTick, int liveTick,
                      float surface, int endTick, sim::Vec2 segmentEnd) {
  GameObject().SetActive(true);
  _effects = &effects;
  Build();
  // Only strikes crackle and drop a bolt; a view makes its arcs (or renews
  // those made ahead) the first time it shows one.
  if (kind == HazardKind::Strike || kind == HazardKind::EliteStormCircle) {
    BuildArcs();
    if (_arcsAhead) {
      _arcsAhead = false;
      for (auto& arc : _crackle) arc->Renew();
      _bolt->Renew();
      _boltGlow->Renew();
    }
  }
  _loop = &loop;
  Kind = kind;
  Radius = radius;
  HazardId = hazardId;
  _warnedTick = warnedTick;
  _liveTick = liveTick;
  _endTick = endTick;
  _phase = Phase::Warning;
  _phaseStart = Now();
  // Starting with a full timer makes the first DrawCrackle lay its arcs at once, instead of
  // showing the shapes of an earlier strike.
  _crackleTimer = CrackleJagSeconds;
  _boltAlive = false;
  _wasLive = false;

  const bool trail = kind == HazardKind::IceTrail || EliteTrail(kind);
  // Kinds that are not trails get zero whatever segment end they came with, and the later mesh and
  // mark code takes zero to mean round.
  _trailLength = trail ? Length(segmentEnd - at) : 0.0f;
  Place(at, segmentEnd - at, _trailLength);
  _surface = surface;
  _patch = HazardLook::IsPatch(kind);
  _strikeStyle = !_patch && (kind == HazardKind::Strike || EliteStorm(kind));

  LayMark(2.0f * radius, kind == HazardKind::Lava, _strikeStyle, _patch);
  // The mark lies above the surface under it, and never lower than 0.08.
  const float markHeight = std::max(surface + HazardLook::MarkClearance, 0.08f);
  for (platform::MeshRenderer* part : {_mark.Get(), _rim.Get()}) {
    if (part == nullptr) continue;
    const float y = part->Transform().LocalPosition().y;
    // An earlier trail may have pushed the mark half its length along x in ShapeEliteMark, so it
    // is centred again before its world height is set.
    part->Transform().SetLocalPosition(Vector3(0.0f, y, 0.0f));
    Vector3 world = part->Transform().Position();
    world.y = part == _mark.Get() ? markHeight : markHeight + RimAboveFill;
    part->Transform().SetPosition(world);
  }
  HideCrackle();
  HideBolt();
  HideFrost();

  const Vector3 world = game::SimSpace::ToWorld(at, 0.0f);
  if (kind == HazardKind::Lava)
    LayLava(hazardId, radius, world, false);
  else if (kind == HazardKind::Embers || EliteFire(kind))
    LayLava(hazardId, radius, world, true);
  else
    HideLava();
  // A frost creep shown earlier leaves the root scaled in x and z, which would otherwise stretch
  // the next hazard.
  Transform().SetLocalScale(Vector3(1.0f));
  if (kind == HazardKind::Rime || kind == HazardKind::FrostCreep ||
      kind == HazardKind::EliteFrostPatch)
    LayFrost(radius, 0.0f);
  else if (kind == HazardKind::IceTrail)
    LayFrost(radius, _trailLength);

  // Frost layers an earlier ground made are laid as a fresh ground lays its
  // own, which the lifts of this show's preparation never touch.
  _layFrostAsGround = _frostFromGround;
  PrepareElite();
  _layFrostAsGround = false;
  // Has to follow PrepareElite, which clears and rebuilds the trail floor that this step picks as
  // the ground's mesh.
  PrepareSharedGround();

  // Patches have no warning stage here and count as struck from the moment they are shown.
  if (_patch) _phase = Phase::Striking;
  // Lava first seen after its live tick skips the warning. Its start is set back in time so that
  // the rise is already under way instead of beginning from the bottom.
  if (kind == HazardKind::Lava && loop.World().Tick >= liveTick) {
    _phase = Phase::Striking;
    _phaseStart = Now() - LavaSurgeSeconds;
  }
  // Runs after the ground is made, so that the ground's new renderers are marked as well.
  MarkFloor();
  Draw();
}

// Repeated calls do nothing once the strike has begun, so its flash is not restarted. A warning
// mark that is already fading can still be taken over by the strike, though lava cannot.
void HazardView::Strike() {
  if (_phase == Phase::Idle || _phase == Phase::Striking || _patch) return;
  if (Kind == HazardKind::DeathBlast) {
    End();
    return;
  }
  if (Kind == HazardKind::Lava && _phase == Phase::Fading) return;
  _phase = Phase::Striking;
  _phaseStart = Now();
  HideCrackle();
  if (Kind == HazardKind::Strike || Kind == HazardKind::EliteStormCircle) {
    _boltFoot = Transform().Position() + Vector3(0.0f, 0.05f, 0.0f);
    const platform::Vector2 u = platform::Random::Global().InsideUnitCircle();
    // The top is offset by up to 1.6 units within a circle, so bolts lean differently. Foot and
    // top then stay fixed while the line between them is laid anew.
    _boltTop = _boltFoot + Vector3(1.6f * u.x, BoltHeight, 1.6f * u.y);
    // Zero forces the first DrawBolt to lay a shape for the new end points.
    _nextJag = 0.0f;
    _boltAlive = true;
  }
}

// Starts the fade if the phase allows it. Patches and lava can fade whether warned or struck,
// while the other kinds fade from the warning alone, because once struck they end by their own
// age.
void HazardView::Fade() {
  if (_patch) {
    if (_phase == Phase::Warning || _phase == Phase::Striking) {
      _phase = Phase::Fading;
      _phaseStart = Now();
    }
    return;
  }
  if (Kind == HazardKind::Lava) {
    if (_phase != Phase::Warning && _phase != Phase::Striking) return;
    // Noted before the phase is overwritten: DrawSharedGround sinks lava that was up, but keeps
    // lava that never struck at the bottom.
    _wasLive = _phase == Phase::Striking;
  } else if (_phase != Phase::Warning) {
    return;
  }
  _phase = Phase::Fading;
  _phaseStart = Now();
  HideCrackle();
}

// Hides the parts and goes idle, but disposes of nothing. The ground is kept until the next Show
// replaces it or the view is destroyed.
void HazardView::End() {
  if (_ground) _ground->Hide();
  _phase = Phase::Idle;
  HideCrackle();
  HideBolt();
  HideLava();
  HideFrost();
  GameObject().SetActive(false);
}

void HazardView::OnAfterFrame() {
  if (_loop == nullptr) return;
  DangerLook::PublishFlash(FlashScale());
  if (_phase == Phase::Idle) return;
  // Comes before drawing, so the mark uses the live tick and length the record has now.
  SyncEliteTrail();
  Draw();
}

// ---- painting ----

void HazardView::KeepRoom(platform::MeshRenderer* part) {
  if (part == nullptr) return;
  part->SwapPropertyBlock(_block);
  _block.Reserve(BlockRoom(*part));
  part->SwapPropertyBlock(_block);
}

std::size_t HazardView::BlockRoom(const platform::Renderer& part) {
  // A block sets at most each property its shaders name once.
  std::size_t room = 0;
  // Takes the largest count among the materials and not their sum. A part without materials gives
  // zero.
  for (const platform::MaterialPtr& material : part.Materials())
    if (material) room = std::max(room, material->Shader().Properties().size());
  return room;
}

// Changes one named value and leaves the others on the part as they were, so values from LayMark
// last until something overwrites them.
void HazardView::Paint(platform::MeshRenderer* part, const char* name, float value) {
  if (part == nullptr) return;
  part->SwapPropertyBlock(_block);
  _block.SetFloat(name, value);
  part->SwapPropertyBlock(_block);
}

void HazardView::Paint(platform::MeshRenderer* part, const char* name, platform::Vector4 value) {
  if (part == nullptr) return;
  part->SwapPropertyBlock(_block);
  _block.SetVector(name, value);
  part->SwapPropertyBlock(_block);
}

// Sets the values that stay the same through a show; PaintFill and PaintRim add those that change
// by frame. Scale and _Size are given the same measure and have to stay in step, as ShapeEliteMark
// also does for trails.
void HazardView::LayMark(float size, bool square, bool strike, bool patch) {
  const platform::Vector4 sizes(size, size, 0.0f, 0.0f);
  const float shape = square ? 2.0f : 0.0f;
  if (platform::MeshRenderer* mark = _mark.Get()) {
    mark->SetEnabled(true);
    mark->Transform().SetLocalScale(Vector3(size, size, 1.0f));
    mark->SwapPropertyBlock(_block);
    _block.SetVector("_Size", sizes);
    _block.SetFloat("_Part", 1.0f);
    _block.SetFloat("_Shape", shape);
    _block.SetFloat("_Corner", DangerLook::GrateBevel);
    // Reads the Kind member, so Show must have stored the new kind before laying the mark.
    _block.SetFloat("_FillMode", Kind == HazardKind::EliteStormTrail ? 1.0f : 2.0f);
    _block.SetFloat("_Fill", 0.7f);
    _block.SetFloat("_Body", 0.4f);
    _block.SetFloat("_BodyLevel", 0.6f);
    _block.SetFloat("_Stripe", patch ? 0.0f : 1.0f);
    _block.SetFloat("_WorldStripes", patch ? 0.0f : 1.0f);
    _block.SetFloat("_StripeDepth", strike ? HazardLook::StrikeStripeDepth : 0.5f);
    _block.SetFloat("_Front", strike ? HazardLook::StrikeFront : 0.0f);
    _block.SetFloat("_SoftEdge", 0.0f);
    _block.SetFloat("_Bead", -1.0f);
    mark->SwapPropertyBlock(_block);
  }
  if (platform::MeshRenderer* rim = _rim.Get()) {
    rim->SetEnabled(true);
    rim->Transform().SetLocalScale(Vector3(size, size, 1.0f));
    rim->SwapPropertyBlock(_block);
    _block.SetVector("_Size", sizes);
    _block.SetFloat("_Part", 2.0f);
    _block.SetFloat("_Shape", shape);
    _block.SetFloat("_Corner", DangerLook::GrateBevel);
    _block.SetFloat("_Ring", 0.1f);
    _block.SetFloat("_RimLevel", 1.3f);
    _block.SetFloat("_Bead", -1.0f);
    rim->SwapPropertyBlock(_block);
  }
}

void HazardView::PaintFill(Colour colour, float progress, float flash) {
  // The shown values are recorded before the null check, so they tell what was asked for even on a
  // view without a mark.
  _shownProgress = progress;
  _shownFlash = flash;
  _shownAlpha = colour.a;
  platform::MeshRenderer* mark = _mark.Get();
  if (mark == nullptr) return;
  // At a thousandth or less the renderer is switched off rather than drawn invisibly. A later call
  // with more alpha switches it on again.
  const bool on = colour.a > 0.001f;
  mark->SetEnabled(on);
  if (!on) return;
  mark->SwapPropertyBlock(_block);
  _block.SetColor("_Color", colour);
  _block.SetFloat("_Progress", progress);
  _block.SetFloat("_Flash", flash);
  mark->SwapPropertyBlock(_block);
}

void HazardView::PaintRim(float alpha, float flash) {
  platform::MeshRenderer* rim = _rim.Get();
  if (rim == nullptr) return;
  const bool on = alpha > 0.001f;
  rim->SetEnabled(on);
  if (!on) return;
  rim->SwapPropertyBlock(_block);
  _block.SetColor("_Color", DangerLook::HostileRimAt(alpha, 0.0f));
  _block.SetFloat("_Flash", flash);
  rim->SwapPropertyBlock(_block);
}

void HazardView::MarkFloor() {
  const int children = Transform().ChildCount();
  // Walking the tree is skipped while the number of direct children is unchanged. A negative count
  // forces a new walk, which PrepareSharedGround asks for because replacing a ground may leave the
  // count the same.
  if (_markedChildren >= 0 && _markedChildren == children) return;
  MarkRenderers(Transform());
  _markedChildren = children;
}

float HazardView::Progress() const {
  return HazardLook::Warning(_loop->WarningTick(), _warnedTick, _liveTick);
}

float HazardView::CommitFlash() const {
  // The live tick becomes a float before the subtraction, so a very large tick cannot overflow.
  // Live at 120 with the warning at 105.5 leaves 14.5 ticks, then turned into seconds.
  const float secondsLeft = (static_cast<float>(_liveTick) - _loop->WarningTick()) * TickSeconds();
  return DangerLook::Flash(TelegraphView::CommitFlash(secondsLeft), FlashScale());
}

// ---- drawing ----

void HazardView::Draw() {
  if (_loop == nullptr || _phase == Phase::Idle) return;
  if (EliteStorm(Kind)) {
    DrawEliteStorm();
    return;
  }
  if (Kind == HazardKind::Lava) {
    if (_ground && (_phase == Phase::Striking || _phase == Phase::Fading))
      DrawSharedGround();
    else
      DrawLavaWarning();
    return;
  }
  if (_patch) {
    // With live pieces 4, 5 and 6 in one run, the view of 4 draws all three while those of 5 and 6
    // hide but keep their phase. Once 4 leaves the run, 5 is first and its view takes over. A
    // hidden view that is fading has nothing left to show and ends.
    if (ComposedGroundTrail(Kind) && !SyncEliteGroundTrail()) {
      HideEliteGroundTrail();
      if (_phase == Phase::Fading) End();
      return;
    }
    if (_ground) DrawSharedGround();
    if (ComposedGroundTrail(Kind))
      if (platform::MeshRenderer* rim = _rim.Get()) rim->SetEnabled(false);
    return;
  }
  DrawGeneric();
}

void HazardView::DrawGeneric() {
  const float now = Now();
  float progress = Progress();
  float flash = CommitFlash();
  float alpha = 1.0f;
  if (_phase == Phase::Fading) {
    const float t = (now - _phaseStart) / 0.2f;
    if (t >= 1.0f) {
      End();
      return;
    }
    flash = 0.0f;
    alpha = 1.0f - t;
  }
  if (_phase == Phase::Striking) {
    if (Kind == HazardKind::Strike) DrawBolt(now - _phaseStart);
    const float t = (now - _phaseStart) / 0.15f;
    alpha = Clamp01(1.0f - t);
    flash = DangerLook::Flash(1.0f - t, FlashScale());
    // The flash may be over while the bolt is still visible, so the view ends only when both are
    // done. DrawBolt ran above and has brought _boltAlive up to date.
    if (t >= 1.0f && !_boltAlive) {
      End();
      return;
    }
    progress = 1.0f;
  }
  if (Kind == HazardKind::Strike) {
    PaintFill(WithAlpha(HazardLook::StrikeMark, alpha), progress, flash);
    PaintRim(alpha, flash);
    if (_phase == Phase::Warning) DrawCrackle(progress, 1.0f);
    return;
  }
  PaintFill(WithAlpha(HazardLook::LavaEmber, alpha), progress, flash);
  PaintRim(alpha, flash);
}

void HazardView::DrawEliteStorm() {
  const float now = Now();
  // A pending charge has no real live tick yet, so progress stays at zero and no commit flash is
  // worked out from it.
  float progress = _chargePending ? 0.0f : Progress();
  float alpha = 1.0f;
  float flash = 0.0f;
  if (_phase == Phase::Fading) {
    alpha = 1.0f - (now - _phaseStart) / 0.2f;
    if (alpha <= 0.0f) {
      End();
      return;
    }
  } else if (_phase == Phase::Striking) {
    const float age = now - _phaseStart;
    if (age >= BoltSeconds) {
      End();
      return;
    }
    if (Kind == HazardKind::EliteStormCircle) DrawBolt(age);
    alpha = 1.0f - age / 0.36f;
    // The strike fades over 0.36 seconds, so at age 0.09 alpha is 0.75. The flash takes the value
    // before clamping, while the view's end depends on BoltSeconds.
    flash = DangerLook::Flash(alpha, FlashScale());
    alpha = Clamp01(alpha);
    progress = 1.0f;
  } else {
    if (Kind == HazardKind::EliteStormCircle) DrawCrackle(progress, 1.0f);
    if (!_chargePending) flash = CommitFlash();
  }
  PaintFill(WithAlpha(HazardLook::StrikeMark, alpha), progress, flash);
  PaintRim(alpha, flash);
}

void HazardView::DrawLavaWarning() {
  const float w = Progress();
  const float flash = CommitFlash();
  PaintFill(WithAlpha(HazardLook::LavaEmber, 1.0f), w, flash);
  PaintRim(1.0f, flash);
  for (auto* part : {_molten.Get(), _crust.Get(), _glow.Get(), _haze.Get()})
    if (part != nullptr) part->SetEnabled(false);
  // Heat grows with the square of the progress, which keeps the early warning calm: halfway adds
  // 0.225 and the end adds 0.9.
  RimFire(RimFireStart + 0.9f * std::min(w * w, 1.0f));
}

// Lays new arc shapes once per CrackleJagSeconds, but shows them each frame so that colour and
// brightness keep following the progress.
void HazardView::DrawCrackle(float progress, float strength) {
  _crackleTimer += platform::Time::DeltaTime();
  const bool relay = _crackleTimer >= CrackleJagSeconds;
  if (relay) {
    _crackleTimer = 0.0f;
    ++_crackleLays;
  }
  const Vector3 centre = Transform().Position() + Vector3(0.0f, 0.08f, 0.0f);
  // Starts at 45 percent and reaches full strength at the end of the warning; at half progress it
  // is 0.725.
  const Colour colour =
      WithAlpha(HazardLook::Crackle, (0.45f + 0.55f * Clamp01(progress)) * strength);
  auto& random = platform::Random::Global();
  for (auto& arc : _crackle) {
    if (relay) {
      const float a = random.Range(0.0f, 2.0f * Pi);
      const float span = random.Range(0.5f, 1.1f);
      // Both ends lie on the hazard's circle, 0.5 to 1.1 radians apart, so an arc hugs the rim.
      // With radius 2 and a span of 1 the ends are about 1.9 units apart.
      const Vector3 from = centre + Vector3(std::cos(a), 0.0f, std::sin(a)) * Radius;
      const Vector3 to = centre + Vector3(std::cos(a + span), 0.0f, std::sin(a + span)) * Radius;
      arc->Jag(from, to, 0.22f, 0.45f, 0.0f);
    }
    arc->Show(CrackleWidth, colour, true);
  }
}

// Shows the bolt for BoltSeconds from the strike. At the end it hides the bolt and clears
// _boltAlive, which lets DrawGeneric end the view.
void HazardView::DrawBolt(float age) {
  if (!_bolt) return;
  const float a = age / BoltSeconds;
  if (a >= 1.0f) {
    HideBolt();
    return;
  }
  // New shapes come at ages 0, 0.08, 0.16 and so on. At most one is laid per call, so after a long
  // frame the next calls catch up.
  if (age >= _nextJag) {
    _bolt->Jag(_boltTop, _boltFoot, 0.9f, 3.2f, 0.0f);
    _boltGlow->Jag(_boltTop, _boltFoot, 1.2f, 0.0f, 0.0f);
    _nextJag += 0.08f;
  }
  // Full strength for the first 35 percent of the bolt's life, then a fade to the end; at 67.5
  // percent the fade is half done.
  const Colour colour = Lightning::Fading(HazardLook::Crackle, Clamp01((a - 0.35f) / 0.65f));
  // A short dip to 30 percent between 0.05 and 0.085 seconds makes the bolt flicker once.
  _boltAlpha = colour.a * (age >= 0.05f && age < 0.085f ? 0.3f : 1.0f);
  _bolt->Show(BoltWidth * (1.1f - 0.5f * Clamp01(a)),
              Colour(colour.r, colour.g, colour.b, _boltAlpha), true);
  _boltGlow->Show(0.204f, Colour(colour.r, colour.g, colour.b, _boltAlpha * 0.55f), false);
  _boltAlive = true;
}

void HazardView::HideBolt() {
  if (_bolt) _bolt->Hide();
  if (_boltGlow) _boltGlow->Hide();
  _boltAlive = false;
}

void HazardView::HideCrackle() {
  for (auto& arc : _crackle) arc->Hide();
}

// Spawns flames along the edge of the square pool, at a rate that follows its outline, the heat
// and the frame time. Without both particle systems it does nothing.
void HazardView::RimFire(float heat) {
  platform::ParticleSystem* licks = _licks.Get();
  platform::ParticleSystem* sparks = _sparks.Get();
  if (licks == nullptr || sparks == nullptr || heat <= 0.0f) return;
  const float dt = platform::Time::DeltaTime();
  // The outline of a square whose half side is Radius, corners not deducted: radius 1.5 gives 12
  // units.
  const float rim = 8.0f * Radius;
  // Fractions carry over to later frames, so the rate holds at any frame time. If a frame adds
  // 0.4, the third reaches 1.2, emits one and keeps 0.2.
  _licksOwed += RimLicksPerMetre * rim * heat * dt;
  _sparksOwed += RimSparksPerMetre * rim * heat * dt;
  const float half = Radius - 0.05f;
  // The subtracted amount is 0.05 times two minus the square root of two. That is how much a 45
  // degree corner cut shortens when the square's sides and the cut all move inwards by 0.05, the
  // inset used for half.
  const float bevel = std::max(0.0f, std::min(DangerLook::GrateBevel, Radius) - 0.0292893f);
  const Vector3 centre = Transform().Position();
  auto& random = platform::Random::Global();
  const auto emit = [&](platform::ParticleSystem& system, float& owed) {
    const float size = system.Main().StartSize.ConstantMax;
    while (owed >= 1.0f) {
      const platform::Vector2 p = DangerLook::BevelSquarePoint(half, bevel, random.Value());
      platform::EmitParams params;
      params.Position = Vector3(centre.x + p.x, _surface, centre.z + p.y);
      params.StartSize = size * (0.6f + 0.4f * Clamp01(heat)) * random.Range(0.6f, 1.0f);
      system.Emit(params, 1);
      owed -= 1.0f;
    }
  };
  emit(*licks, _licksOwed);
  emit(*sparks, _sparksOwed);
}

// ---- lava and frost ----

void HazardView::BuildLava() {
  if (_lavaBuilt || _effects == nullptr) return;
  _lavaBuilt = true;
  const float h = GrateHalf();
  const platform::MaterialPtr crust = FindMaterial(_effects->LavaCrust);
  MakePart(Transform(), "LavaHaze", HazeQuad(), FindMaterial(_effects->HeatHaze), 0.0f, _haze);
  // The three heights match LiftLava at zero rise: its base of -0.49 plus 0.002, 0.006 and 0.009.
  MakePart(Transform(), "LavaMolten", MoltenPatch(h), MoltenMaterial(crust), -0.488f, _molten);
  MakePart(Transform(), "LavaCrust", CrustPatch(h), DangerLook::Queued(crust, 2987), -0.484f,
           _crust);
  MakePart(Transform(), "LavaGlow", CrustPatch(h),
           DangerLook::Queued(FindMaterial(_effects->LavaGlow), 2988), -0.481f, _glow);
  if (!_effects->LavaRimFire.empty() &&
      platform::Assets::Detail::HasTemplate(_effects->LavaRimFire)) {
    if (platform::GameObject* fire =
            platform::Assets::Instantiate(_effects->LavaRimFire, &Transform())) {
      fire->SetName("LavaRimFire");
      fire->SetActive(true);
      if (platform::Transform* t = fire->Transform().Find("Licks"))
        _licks = t->GameObject().GetComponent<platform::ParticleSystem>();
      if (platform::Transform* t = fire->Transform().Find("Sparks"))
        _sparks = t->GameObject().GetComponent<platform::ParticleSystem>();
    }
  }
}

void HazardView::LiftLava(bool floor, float rise) {
  rise = Clamp01(rise);
  const float base = floor ? -0.024f : -0.49f + 0.37f * rise;
  const float offsets[3] = {0.002f, 0.006f, 0.009f};
  platform::MeshRenderer* parts[3] = {_molten.Get(), _crust.Get(), _glow.Get()};
  for (int i = 0; i < 3; ++i)
    if (parts[i] != nullptr)
      parts[i]->Transform().SetLocalPosition(Vector3(0.0f, base + offsets[i], 0.0f));
}

namespace {

// Takes one number from the global generator per particle system, parents first, so the time and
// order of this call affect later random draws elsewhere.
void SeedSystems(platform::Transform& t) {
  for (const auto& component : t.GameObject().Components())
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get()))
      system->SetRandomSeed(platform::Random::Global().NextUInt());
  for (int i = 0; i < t.ChildCount(); ++i) SeedSystems(t.Child(i));
}

}  // namespace

// Fits the lava layers to a hazard's size, shape and place without showing them, as it ends by
// hiding the parts. They become visible when the ground is drawn.
void HazardView::LayLava(int hazardId, float half, Vector3 at, bool round) {
  BuildLava();
  if (!_fireSeeded) {
    _fireSeeded = true;
    if (platform::Transform* fire = Transform().Find("LavaRimFire")) SeedSystems(*fire);
  }
  _roundPool = round;
  LiftLava(round, 0.0f);
  if (platform::MeshRenderer* molten = _molten.Get()) {
    molten->SetMesh(round ? RoundMolten(half) : MoltenPatch(half));
    molten->Transform().SetLocalScale(Vector3(1.0f));
  }
  if (platform::MeshRenderer* haze = _haze.Get())
    haze->Transform().SetLocalScale(
        Vector3(2.0f * half * LavaHazeScale, 1.0f, 2.0f * half * LavaHazeScale));
  // The crack mesh is this view's own copy, because CrackWindow writes texture coordinates into it
  // for one hazard. It is refilled from the source patch only when the size or shape differs.
  if (!_crackMesh || half != _crackHalf || round != _crackRound) {
    const platform::Mesh& source = round ? *RoundCrust(half) : *CrustPatch(half);
    if (_crackMesh)
      CopyInto(*_crackMesh, source);
    else
      _crackMesh = CopyOf(source, "LavaCrackPatch");
    _crackHalf = half;
    _crackRound = round;
  }
  // Fitted at every show, even on an unchanged mesh, since the seed comes from the place and the
  // hazard id.
  _crackScale = CrackWindow(*_crackMesh, half, LavaCrackSeed(at, hazardId));
  _crackFitted = true;
  for (platform::MeshRenderer* part : {_crust.Get(), _glow.Get()}) {
    if (part == nullptr) continue;
    part->SetMesh(_crackMesh);
    part->Transform().SetLocalScale(Vector3(1.0f));
    // The window is already in the mesh's coordinates, so tiling is set to one and offset to zero;
    // another tiling would scale it twice.
    Paint(part, "_MainTex_ST", platform::Vector4(1.0f, 1.0f, 0.0f, 0.0f));
  }
  HideLava();
}

void HazardView::HideLava() {
  if (!_lavaBuilt) return;
  for (auto* part : {_haze.Get(), _molten.Get(), _crust.Get(), _glow.Get()})
    if (part != nullptr) part->SetEnabled(false);
  for (auto* system : {_licks.Get(), _sparks.Get()})
    if (system != nullptr) system->Clear(true);
  // The owed fractions are dropped with the particles, so the next lava does not start with
  // leftovers from this one.
  _licksOwed = 0.0f;
  _sparksOwed = 0.0f;
}

// Builds frost layers from the shown room's decal. Without a room, a kit or a decal it returns
// early, and PrepareSharedGround gets its layers from the effects instead.
void HazardView::LayFrost(float radius, float length) {
  const ShownRoom* room = ShownRoom::Find();
  if (room == nullptr || room->Kit() == nullptr || !room->Kit()->FrostDecal.IsSet()) return;
  // Rebuilt only when the radius or length changed. A length of zero asks for a disc and a longer
  // one for a capsule.
  if (!_frostMesh || radius != _frostRadius || length != _frostLength || !_frostFitted) {
    _frostMesh = length > 0.0f ? CapsuleFloor("IceTrailFrost", radius, length, Cell())
                               : Disc("RimeFrost", radius, Cell());
    FitFrostTrailUv(*_frostMesh, radius, length);
    _frostRadius = radius;
    _frostLength = length;
    _frostFitted = true;
  }
  std::vector<const platform::MeshRenderer*> renderers;
  CollectMeshRenderers(room->Kit()->FrostDecal.Template->Transform(), renderers);
  // Layer objects are remade when their number differs from the decal's, for example after a
  // change of room. Otherwise the old ones are kept, and mesh, material and height are set again
  // below.
  if (renderers.size() != _frost.size()) {
    for (auto& layer : _frost)
      if (auto* l = layer.Get()) platform::Destroy(l->GameObject());
    _frost.clear();
    for (std::size_t i = 0; i < renderers.size(); ++i) {
      auto& object = platform::GameObject::Create("Frost Layer " + std::to_string(i), &Transform());
      auto& r = object.AddComponent<platform::MeshRenderer>();
      r.SetCastShadows(false);
      r.SetReceiveShadows(false);
      r.SetEnabled(false);
      _frost.emplace_back(&r);
    }
  }
  _frostFromGround = false;
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    platform::MeshRenderer* layer = _frost[i].Get();
    if (layer == nullptr) continue;
    layer->SetMesh(_frostMesh);
    layer->SetMaterial(renderers[i]->SharedMaterial());
    layer->Transform().SetLocalScale(Vector3(1.0f));
    layer->Transform().SetLocalPosition(
        Vector3(0.0f, renderers[i]->Transform().LocalPosition().y - 0.028f, 0.0f));
  }
}

void HazardView::HideFrost() {
  for (auto& layer : _frost)
    if (auto* l = layer.Get()) l->SetEnabled(false);
}

// Replaces the previous hazard's ground with one for the current kind. Frost and fire grounds
// adopt layers this view already has, storm patches get a plain floor, and other kinds leave
// without a ground, which sends Draw to the marks.
void HazardView::PrepareSharedGround() {
  _markedChildren = -1;
  if (_ground) {
    _ground->Dispose();
    _ground.reset();
  }
  if (_effects == nullptr) return;
  if (IsFrostKind(Kind)) {
    platform::MeshPtr mesh = Kind == HazardKind::IceTrail || Kind == HazardKind::EliteFrostTrail
                                 ? _eliteFloor
                                 : _frostMesh;
    // Reached when LayFrost had nothing to work from, so the frost floor is made here for the same
    // radius and length.
    if (!mesh) {
      _frostMesh = CapsuleFloor("Frost ground", Radius, _trailLength, Cell());
      FitFrostTrailUv(*_frostMesh, Radius, _trailLength);
      mesh = _frostMesh;
    }
    std::vector<platform::MeshRenderer*>& layers = _frostAdopted;
    layers.clear();
    for (auto& layer : _frost) layers.push_back(layer.Get());
    // With no layers of its own the view passes empty slots, one for each mesh renderer in the
    // template. The layers the ground ends up with are taken into _frost below.
    if (layers.empty() && !_effects->FrostGround.empty() &&
        platform::Assets::Detail::HasTemplate(_effects->FrostGround))
      if (const platform::GameObject* t = platform::Assets::Template(_effects->FrostGround))
        layers.resize(static_cast<std::size_t>(CountMeshRenderers(t->Transform())), nullptr);
    _ground =
        ElementalGroundSurface::Adopt(&Transform(), sim::Element::Frost, *_effects, mesh, layers);
    // Has to be tested before _frost is cleared. It records that the layers came from the ground,
    // which decides how the next Show places them.
    if (_frost.empty()) _frostFromGround = true;
    _frost.clear();
    for (const auto& l : _ground->LayerRefs()) _frost.emplace_back(l.Get());
  } else if (Kind == HazardKind::Static || Kind == HazardKind::StormPatch) {
    // The floor is rewritten in place when there is one already. Zero length makes the capsule
    // round.
    if (_sharedFloor)
      CapsuleFloor(*_sharedFloor, Radius, 0.0f, Cell());
    else
      _sharedFloor = CapsuleFloor("Storm ground", Radius, 0.0f, Cell());
    FitFrostTrailUv(*_sharedFloor, Radius, 0.0f);
    _ground = std::make_unique<ElementalGroundSurface>(&Transform(), sim::Element::Storm, *_effects,
                                                       _sharedFloor);
  } else if (IsFireKind(Kind)) {
    platform::MeshPtr mesh = Kind == HazardKind::EliteFireTrail
                                 ? _eliteFloor
                                 : (_crust ? _crust->SharedMesh() : nullptr);
    _lavaLayers.assign({_molten.Get(), _crust.Get(), _glow.Get()});
    _ground = ElementalGroundSurface::Adopt(&Transform(), sim::Element::Fire, *_effects, mesh,
                                            _lavaLayers);
    // The ground is told the scale at which the crack window was fitted, in texture units per
    // metre, or 0.1 if none has been fitted.
    _ground->UvPerMetre = _crackFitted ? _crackScale : 0.1f;
  } else {
    return;
  }
  _ground->SetHostile(true);
  _ground->SetUnion(HostileGroundUnion::Find(_loop));
  // During the warning the marks stand for the lava, so its ground stays hidden until
  // DrawSharedGround draws it.
  if (Kind == HazardKind::Lava && _phase == Phase::Warning) _ground->Hide();
}

// Draws the elemental ground that stands in for the marks, and ends the view when the fade has run
// out.
void HazardView::DrawSharedGround() {
  const float now = Now();
  float opacity = 1.0f;
  if (_phase == Phase::Fading) {
    opacity = 1.0f - (now - _phaseStart) / ElementalGroundSurface::FadeSeconds;
    if (opacity <= 0.0f) {
      End();
      return;
    }
  }
  if (Kind == HazardKind::Lava) {
    const float a = Clamp01((now - _phaseStart) / LavaRiseSeconds);
    // Struck lava eases upwards. Fading lava that was live counts as fully up and sinks with the
    // opacity, so at half opacity it is at half rise; lava that was never live stays down.
    const float rise = _phase == Phase::Striking ? Smooth(a) : (_wasLive ? 1.0f : 0.0f);
    LiftLava(false, opacity * rise);
  }
  if (Kind == HazardKind::FrostCreep) ScaleFrostCreep();
  // The ground's clock is the simulation's visual tick turned into seconds, while the fade above
  // runs on scaled time.
  if (_ground) _ground->Draw(_loop->VisualTick() * TickSeconds(), opacity, 1.0f);
  for (auto* part : {_mark.Get(), _rim.Get(), _haze.Get()})
    if (part != nullptr) part->SetEnabled(false);
  HideCrackle();
}

// Grows the frost smoothly between ticks: at visual tick 40.25 the radius is a quarter of the way
// from that of tick 40 to that of 41. The mesh was built for Radius, so the root is scaled by the
// ratio and its height left alone. If the record is gone, the last scale stays.
void HazardView::ScaleFrostCreep() {
  const sim::HazardState* hazard = FindHazard();
  if (hazard == nullptr || Radius <= 0.0f) return;
  const float t = _loop->VisualTick();
  const int k = static_cast<int>(std::floor(t));
  const float r0 = sim::ToSingle(sim::HazardSystem::CreepRadius(*hazard, k));
  const float r1 = sim::ToSingle(sim::HazardSystem::CreepRadius(*hazard, k + 1));
  const float r = r0 + (r1 - r0) * Clamp01(t - static_cast<float>(k));
  Transform().SetLocalScale(Vector3(r / Radius, 1.0f, r / Radius));
}

// A linear search by id. The pointer belongs to the world and is null once the hazard has left the
// list.
const sim::HazardState* HazardView::FindHazard() const {
  if (_loop == nullptr) return nullptr;
  for (const auto& h : _loop->World().Hazards)
    if (h->Id == HazardId) return h.get();
  return nullptr;
}

// ---- trails ----

void HazardView::PrepareElite() {
  _leader = true;
  _textureReady = false;
  _textureAsked = false;
  // A live tick of INT_MAX means the strike has no time yet; SyncEliteTrail fills it in when the
  // record has one.
  _chargePending = EliteStorm(Kind) && _liveTick == INT_MAX;
  _eliteFloor.reset();
  if (EliteFire(Kind) || Kind == HazardKind::EliteFrostPatch || Kind == HazardKind::EliteFrostTrail)
    LiftEliteGround();
  if (Kind == HazardKind::IceTrail || EliteTrail(Kind)) {
    ShapeEliteMark();
    if (Kind == HazardKind::EliteStormTrail) return;
    // The texture section must be known before the floor is reshaped, because the coordinates are
    // fitted in that step.
    PrepareEliteTexture();
    ReshapeEliteFloor();
  }
}

void HazardView::LiftEliteGround() {
  // Worked out from the root's present height so that the layers land at a fixed world height.
  // With the root at 0.04 this is 0.04, and the lava layers lie at 0.082, 0.086 and 0.089.
  const float a = 0.08f - Transform().Position().y;
  if (EliteFire(Kind)) {
    const float offsets[3] = {0.002f, 0.006f, 0.009f};
    platform::MeshRenderer* parts[3] = {_molten.Get(), _crust.Get(), _glow.Get()};
    for (int i = 0; i < 3; ++i)
      if (parts[i] != nullptr)
        parts[i]->Transform().SetLocalPosition(Vector3(0.0f, a + offsets[i], 0.0f));
    return;
  }
  // Two placements are possible. The ground's own lifts apply only while Show has the flag raised;
  // a trail that grows later comes here with it down and takes the stacked heights.
  for (std::size_t i = 0; i < _frost.size(); ++i)
    if (auto* l = _frost[i].Get(); l != nullptr && _layFrostAsGround)
      l->Transform().SetLocalPosition(ElementalGroundSurface::LayerLift(i));
    else if (l != nullptr)
      l->Transform().SetLocalPosition(
          Vector3(0.0f, a + 0.002f + 0.002f * static_cast<float>(i), 0.0f));
}

// The root stands at the trail's start, so the mark is moved half the length along local x and
// made one radius longer at both ends. Length 3 and radius 0.5 give a mark of 4 by 1, from -0.5 to
// 3.5.
void HazardView::ShapeEliteMark() {
  const float along = _trailLength + 2.0f * Radius;
  const float across = 2.0f * Radius;
  for (platform::MeshRenderer* part : {_mark.Get(), _rim.Get()}) {
    if (part == nullptr) continue;
    const float y = part->Transform().LocalPosition().y;
    part->Transform().SetLocalPosition(Vector3(_trailLength / 2.0f, y, 0.0f));
    part->Transform().SetLocalScale(Vector3(along, across, 1.0f));
    Paint(part, "_Size", platform::Vector4(along, across, 0.0f, 0.0f));
  }
}

void HazardView::ReshapeEliteFloor() {
  // Written into the floor this view kept from its earlier trails: a trail
  // reshapes as it grows, and the pool shows trail after trail.
  if (!_keptEliteFloor) _keptEliteFloor = std::make_shared<platform::Mesh>("Elite trail");
  CapsuleFloor(*_keptEliteFloor, Radius, _trailLength, Cell());
  _eliteFloor = _keptEliteFloor;
  if (Kind == HazardKind::EliteFrostTrail || Kind == HazardKind::IceTrail) {
    FitEliteSectionUv(true);
    for (auto& layer : _frost)
      if (auto* l = layer.Get()) l->SetMesh(_eliteFloor);
  } else if (Kind == HazardKind::EliteFireTrail) {
    // The scale is kept so that PrepareSharedGround can pass it on to the ground.
    _crackScale = FitEliteSectionUv(false);
    for (platform::MeshRenderer* part : {_molten.Get(), _crust.Get(), _glow.Get()}) {
      if (part == nullptr) continue;
      part->SetMesh(_eliteFloor);
      part->Transform().SetLocalScale(Vector3(1.0f));
    }
    if (platform::MeshRenderer* haze = _haze.Get()) haze->SetEnabled(false);
  }
  LiftEliteGround();
  // A growing trail already has its ground, which is given the floor again after the rewrite,
  // though it is the same mesh object.
  if (_ground) _ground->SetMesh(_eliteFloor);
}

// Fixes the stretch of floor over which the trail's texture is laid, once per show, so the pattern
// does not move or stretch while the trail grows. If no run is found, _textureReady stays false
// and the fit falls back to this view's own length.
void HazardView::PrepareEliteTexture() {
  if (_textureReady || _textureAsked || _loop == nullptr) return;
  _textureAsked = true;
  const sim::SimWorld& world = _loop->World();
  const sim::HazardState* hazard = FindHazard();
  const sim::HazardState* first = nullptr;
  const sim::HazardState* last = nullptr;
  if (hazard == nullptr || !TryGroundTrailRun(world, HazardId, first, last)) return;
  const auto flat = [](sim::Vec2 v) {
    return platform::Vector2(sim::ToSingle(v.X), sim::ToSingle(v.Y));
  };
  const auto unit = [](platform::Vector2 v) {
    const float n = std::hypot(v.x, v.y);
    // Too short a span has no direction of its own, so +X is used and a division by almost zero is
    // avoided.
    return n > 1e-6f ? v / n : platform::Vector2(1.0f, 0.0f);
  };
  // Unsigned arithmetic wraps without harm, and the multiplication spreads neighbouring ids over
  // the bits the crack window reads.
  const std::uint32_t ownerSeed = static_cast<std::uint32_t>(hazard->OwnerEnemyId) * 0x9E3779B1u;
  if (Kind == HazardKind::IceTrail) {
    _textureOrigin = flat(RunsOf(world).TextureOrigin(hazard->Id));
    _textureDirection = unit(flat(last->SegmentEnd) - flat(first->Position));
    _textureLength = sim::ToSingle(sim::Tuning::ShardRange);
    // The seed is read only for the crack window, which ice does not use.
    _textureSeed = 0;
  } else if (const sim::EnemyState* owner = world.FindEnemy(hazard->OwnerEnemyId)) {
    // With the owner still in the world, its attack from origin to point gives the section's full
    // length, even while the trail covers just part of it. Otherwise the run as it stands now has
    // to do.
    _textureOrigin = flat(owner->AttackOrigin);
    const platform::Vector2 span = flat(owner->AttackPoint) - _textureOrigin;
    _textureLength = std::hypot(span.x, span.y);
    _textureDirection = unit(span);
    _textureSeed = ownerSeed;
  } else {
    _textureOrigin = flat(first->Position);
    const platform::Vector2 span = flat(last->SegmentEnd) - _textureOrigin;
    _textureLength = std::hypot(span.x, span.y);
    _textureDirection = unit(span);
    _textureSeed = ownerSeed;
  }
  _textureReady = true;
}

// Writes the floor's texture coordinates as a cut-out of the whole section, so that views taking
// over from one another show the same pattern. Returns the crack scale for fire, and zero for
// frost, which has none.
float HazardView::FitEliteSectionUv(bool frost) {
  platform::Mesh& mesh = *_eliteFloor;
  if (!_textureReady) {
    if (frost) {
      FitFrostTrailUv(mesh, Radius, _trailLength);
      return 0.0f;
    }
    return CrackWindow(mesh, Radius + _trailLength / 2.0f,
                       static_cast<std::uint32_t>(HazardId) * 0x9E3779B1u);
  }
  float a = 0.0f;
  if (const sim::HazardState* hazard = FindHazard()) {
    const platform::Vector2 start(sim::ToSingle(hazard->Position.X),
                                  sim::ToSingle(hazard->Position.Y));
    // How far along the section this hazard starts. It is added to local x below, so a piece
    // starting 2 units in shows the texture from there on.
    a = glm::dot(start - _textureOrigin, _textureDirection);
  }
  const float r = Radius + 0.05f;
  const float length = _textureLength;
  std::vector<platform::Vector2>& uv = UvScratch(mesh.Positions().size());
  if (frost) {
    // Lays the texture once over the section plus its round ends. With r 0.5, length 9 and a start
    // 2 units in, the point at the root gets u 0.25 and v 0.5.
    for (const Vector3& p : mesh.Positions())
      uv.emplace_back((r + a + p.x) / (2.0f * r + length), (r + p.z) / (2.0f * r));
    mesh.WriteUv0(uv);
    return 0.0f;
  }
  // The crack window of the whole section, as CrackWindow lays one.
  const std::uint32_t bits = _textureSeed;
  // The lowest two bits choose a quarter turn and the next eight a jitter of up to CrackHubJitter
  // either way. Bits of 5 give the 90 degree quarter and nearly the full negative jitter.
  const float theta =
      static_cast<float>(bits % 4u) * 0.5f * Pi +
      (static_cast<float>((bits >> 2) % 256u) / 255.0f * 2.0f - 1.0f) * CrackHubJitter;
  const float d = Radius + length / 2.0f + 0.6f;
  const platform::Vector2 hub(d * std::cos(theta), d * std::sin(theta));
  float reach = 0.0f;
  for (const platform::Vector2 corner :
       {platform::Vector2(-r, -r), platform::Vector2(length + r, -r), platform::Vector2(-r, r),
        platform::Vector2(length + r, r)})
    reach = std::max(reach, std::hypot(corner.x - hub.x, corner.y - hub.y));
  // The section's farthest corner lands at CrackDiscReach from the texture's centre, so the other
  // points fall within it. The lower bound guards against division by zero.
  const float s = CrackDiscReach / std::max(reach, 0.001f);
  const float phi = static_cast<float>((bits >> 10) % 1024u) / 1024.0f * 2.0f * Pi;
  const float c = std::cos(phi);
  const float sn = std::sin(phi);
  for (const Vector3& p : mesh.Positions()) {
    const float dx = a + p.x - hub.x;
    const float dz = p.z - hub.y;
    // Offsets from the hub are turned by phi, scaled, and centred on 0.5, so the hub itself falls
    // on the middle of the texture.
    uv.emplace_back(s * (c * dx - sn * dz) + 0.5f, s * (sn * dx + c * dz) + 0.5f);
  }
  mesh.WriteUv0(uv);
  return s;
}

// Tells whether a piece of the same kind that has not ended starts on the segment this view
// covers. In that case the ice goes on under a newer first piece, and fading this view as well
// would draw the same floor twice.
bool HazardView::IceTailStillLive() const {
  if (_loop == nullptr) return false;
  const Vector3 p = Transform().Position();
  const Vector3 dir = Transform().Rotation() * platform::Axes::Right;
  const float x0 = std::clamp(p.x, -8192.0f, 8192.0f);
  const float z0 = std::clamp(p.z, -8192.0f, 8192.0f);
  const float x1 = x0 + dir.x * _trailLength;
  const float z1 = z0 + dir.z * _trailLength;
  const sim::SimWorld& world = _loop->World();
  for (const auto& h : world.Hazards) {
    if (h->Kind != Kind || world.Tick >= h->EndTick) continue;
    const float hx = sim::ToSingle(h->Position.X);
    const float hz = sim::ToSingle(h->Position.Y);
    const float ex = x1 - x0;
    const float ez = z1 - z0;
    const float len = ex * ex + ez * ez;
    // The nearest point on the segment is found by projection held within its ends. From (0, 0) to
    // (4, 0), a piece starting at (3, 0) gives 0.75 and distance zero, so it counts. A segment
    // without length is compared at its start.
    const float t = len > 0.0f ? Clamp01(((hx - x0) * ex + (hz - z0) * ez) / len) : 0.0f;
    if (std::hypot(hx - (x0 + ex * t), hz - (z0 + ez * t)) <= 0.0001f) return true;
  }
  return false;
}

// Fits this view to its run and returns whether it should draw it. False means that another view
// leads, the run is gone, or live ice has replaced a fading piece.
bool HazardView::SyncEliteGroundTrail() {
  // The record may have left the world by now, so a fading view does not look up its run and
  // relies on the leadership found at the last sync.
  if (_phase == Phase::Fading) {
    if (Kind == HazardKind::IceTrail && IceTailStillLive()) return false;
    return _leader;
  }
  const sim::HazardState* first = nullptr;
  const sim::HazardState* last = nullptr;
  if (!TryGroundTrailRun(_loop->World(), HazardId, first, last)) return false;
  _leader = first->Id == HazardId;
  if (!_leader) return false;
  const sim::Vec2 span = last->SegmentEnd - first->Position;
  const float length = Length(span);
  const Vector3 p = game::SimSpace::ToWorld(first->Position, ViewHeight);
  const Vector3 d = Transform().Position() - p;
  // Reshaping rewrites meshes, so it is done only when the start or the length moved, as when the
  // run gains a piece or loses its first one.
  if (std::sqrt(glm::dot(d, d)) > 0.001f || std::abs(length - _trailLength) > 0.00001f) {
    _trailLength = length;
    Transform().SetPosition(p);
    Transform().SetRotation(length > 0.001f ? platform::AngleAxis(Yaw(span), platform::Axes::Up)
                                            : platform::IdentityRotation);
    ShapeEliteMark();
    ReshapeEliteFloor();
  }
  _endTick = last->EndTick;
  return true;
}

// Hides the parts but leaves the phase alone, so a view that does not lead can still take over
// later.
void HazardView::HideEliteGroundTrail() {
  if (_ground) _ground->Hide();
  for (auto* part : {_mark.Get(), _rim.Get()})
    if (part != nullptr) part->SetEnabled(false);
  HideLava();
  HideFrost();
}

// Follows a storm hazard's record while the warning lasts. Once the strike begins, timing and
// shape are left as they are.
void HazardView::SyncEliteTrail() {
  if (!EliteStorm(Kind) || _phase != Phase::Warning || _loop == nullptr) return;
  const sim::HazardState* hazard = FindHazard();
  if (hazard == nullptr) return;
  _chargePending = hazard->ChargePending;
  // When the strike time becomes known or changes, the start of the warning is worked out again
  // with it, as Progress measures between the two.
  if (!_chargePending && hazard->LiveTick != _liveTick) {
    _liveTick = hazard->LiveTick;
    _warnedTick = HazardLook::WarnedTick(Kind, _liveTick, 0, 1);
  }
  if (Kind != HazardKind::EliteStormTrail) return;
  const sim::Vec2 span = hazard->SegmentEnd - hazard->Position;
  const float length = Length(span);
  if (std::abs(length - _trailLength) >= 0.0001f) {
    _trailLength = length;
    Transform().SetPosition(game::SimSpace::ToWorld(hazard->Position, ViewHeight));
    Transform().SetRotation(length > 0.001f ? platform::AngleAxis(Yaw(span), platform::Axes::Up)
                                            : platform::IdentityRotation);
    ShapeEliteMark();
  }
}

// Sets the storm trail's final line and lifts the pending state. If the phase is still Warning,
// the next SyncEliteTrail may replace these values from the record; after Strike they stay.
void HazardView::SetStrikeFootprint(sim::Vec2 at, sim::Vec2 segmentEnd) {
  if (Kind != HazardKind::EliteStormTrail) return;
  _chargePending = false;
  _trailLength = Length(segmentEnd - at);
  Transform().SetPosition(game::SimSpace::ToWorld(at, ViewHeight));
  Transform().SetRotation(_trailLength > 0.001f
                              ? platform::AngleAxis(Yaw(segmentEnd - at), platform::Axes::Up)
                              : platform::IdentityRotation);
  ShapeEliteMark();
}

}  // namespace presentation
