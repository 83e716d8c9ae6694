/*
 * Draws a patch of elemental ground as stacked mesh layers with a rim round it. A new mesh goes
 * through Park, Clip and Trace: it is cut at half alpha, edges used by a single triangle are
 * linked into loops, and each loop becomes a line or, for a surface in a union, points for that
 * union. Draw leaves the shape alone and sets colours, widths and visibility. Building and
 * disposal go through static spare lists without locks, which pass buffers, scene objects and
 * storage from one surface to the next, so surfaces belong on one thread.
 */
#include "presentation/enemies/hazards/ElementalGroundSurface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/kit/NovaClear.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomGrid.h"

namespace presentation {

namespace {

using platform::MaterialPtr;
using platform::Vector2;
using platform::Vector3;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// An empty or unknown name gives null instead of reaching Find.
MaterialPtr FindMaterial(const std::string& name) {
  if (name.empty() || !platform::Assets::Has(platform::AssetKind::Material, name)) return nullptr;
  return platform::Assets::Find<platform::Material>(name);
}

// Depth first, an object before its children. The order matters, as a material's place in the list
// becomes the layer index it is used for.
void CollectRenderers(const platform::GameObject& object,
                      std::vector<const platform::MeshRenderer*>& out) {
  if (const auto* r = object.GetComponent<platform::MeshRenderer>()) out.push_back(r);
  const platform::Transform& t = object.Transform();
  for (int i = 0; i < t.ChildCount(); ++i) CollectRenderers(t.Child(i).GameObject(), out);
}

// The layer materials of an element, laid into `out`; entries may be null.
void Materials(sim::Element element, const EffectLibrary& library, std::vector<MaterialPtr>& out,
               std::vector<const platform::MeshRenderer*>& renderers) {
  out.clear();
  switch (element) {
    case sim::Element::Fire: {
      // Fire yields three entries even if some are null, because the index carries meaning: Draw
      // tints entry 1 dark and gives entry 0 the lava colour, and MakeAhead counts on three
      // layers.
      const MaterialPtr crust = FindMaterial(library.LavaCrust);
      out.push_back(HazardView::MoltenMaterial(crust));
      out.push_back(DangerLook::Queued(crust, 2987));
      out.push_back(DangerLook::Queued(FindMaterial(library.LavaGlow), 2988));
      return;
    }
    case sim::Element::Storm:
      out.push_back(FindMaterial(library.StormGroundGlow));
      return;
    // These materials are read off the renderers of the frost template. Without a template the
    // list stays empty, and a surface that makes its own layers then has none.
    default: {
      if (library.FrostGround.empty() ||
          !platform::Assets::Detail::HasTemplate(library.FrostGround))
        return;
      const platform::GameObject* frost = platform::Assets::Template(library.FrostGround);
      if (frost == nullptr) return;
      renderers.clear();
      CollectRenderers(*frost, renderers);
      for (const auto* r : renderers) out.push_back(r->SharedMaterial());
      return;
    }
  }
}

Colour OutlineRgb(sim::Element element) {
  switch (element) {
    case sim::Element::Fire:
      return HazardLook::Lava;
    case sim::Element::Frost:
      return HazardLook::FrostRim;
    default:
      return HazardLook::StrikeMark;
  }
}

// Share of the opacity that layer k gets. Draw multiplies it with the layer's alpha: fire's layer
// 1 ends at 1.15 * 0.45 = 0.5175 at full opacity.
float LayerOpacity(sim::Element element, int k) {
  switch (element) {
    case sim::Element::Fire:
      return k <= 1 ? 0.45f : 1.0f;
    case sim::Element::Frost:
      return k <= 1 ? 0.75f : 1.0f;
    default:
      return 0.85f;
  }
}

void DestroyObject(platform::GameObject& object) { platform::Destroy(object); }

const std::string& OutlineName() {
  static const std::string name = "Ground outer outline";
  return name;
}

// The ends are sorted so that an edge has one key whichever way a triangle runs along it: (7, 3)
// and (3, 7) both put 3 in the high half and 7 in the low. TraceBody splits the key on that
// layout.
std::int64_t EdgeKey(int a, int b) {
  const int lo = std::min(a, b);
  const int hi = std::max(a, b);
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(lo)) << 32) |
      static_cast<std::uint32_t>(hi));
}

float SegmentDistance(Vector3 p, Vector3 a, Vector3 b) {
  const Vector3 ab = b - a;
  const float len = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
  // Equal ends leave no direction to project on, so the distance is then taken to a.
  const float t = len > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
  const Vector3 d = p - (a + ab * t);
  return std::sqrt(glm::dot(d, d));
}

// Drops points that stray less than the tolerance from the line between
// their kept neighbours.
void Simplify(const std::vector<Vector3>& points, std::vector<Vector3>& out, float tolerance) {
  // One pass, in which a point is measured against the segment from the last kept point to the
  // next raw one. The first and last points stay, and if fewer than three are left the full input
  // is used, since a loop needs an area.
  out.clear();
  const std::size_t n = points.size();
  if (n <= 3) {
    out = points;
    return;
  }
  out.reserve(n);
  out.push_back(points[0]);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (SegmentDistance(points[i], out.back(), points[i + 1]) >= tolerance)
      out.push_back(points[i]);
  }
  out.push_back(points[n - 1]);
  if (out.size() < 3) out = points;
}

}  // namespace

// ---- LongMap ----

// Empty until first used: a map made and never filled costs nothing, and a
// first fill takes its room once, at the size it asks for.
ElementalGroundSurface::LongMap::LongMap() = default;

// The multiplication carries the key's low bits upward and the top 24 bits pick the slot, so that
// close keys tend to spread over the table. Masking works because the table's length is a power of
// two.
std::size_t ElementalGroundSurface::LongMap::SlotOf(std::int64_t key) const noexcept {
  const std::uint64_t h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h >> 40) & _mask;
}

// Only the slots are wiped and the room is kept, as old keys and values cannot be reached through
// empty slots. With no entries the slots are already zero.
void ElementalGroundSurface::LongMap::Clear() {
  if (_count > 0) std::fill(_slots.begin(), _slots.end(), 0);
  _count = 0;
}

void ElementalGroundSurface::LongMap::EnsureCapacity(int n) {
  if (static_cast<int>(_keys.size()) >= n) return;
  // Lengths go 16, 32, 64 and so on, with twice as many slots: asking for 40 gives 64 entries and
  // 128 slots. At most half the slots are ever filled, so a probe is sure to meet an empty one and
  // stop.
  std::size_t length = std::max<std::size_t>(_keys.size(), 16);
  while (static_cast<int>(length) < n) length *= 2;
  _keys.resize(length);
  _values.resize(length);
  _slots.assign(length * 2, 0);
  _mask = length * 2 - 1;
  // The slots were wiped and the mask has changed, so each entry is placed again. Entry numbers
  // stay the same, and those handed out earlier still hold.
  for (int i = 0; i < _count; ++i) {
    std::size_t slot = SlotOf(_keys[static_cast<std::size_t>(i)]);
    while (_slots[slot] != 0) slot = (slot + 1) & _mask;
    _slots[slot] = i + 1;
  }
}

// Returns the key's entry, adding it with the given value when it is new; an existing entry keeps
// its old value. Slots hold the entry plus 1, so 0 means free. Entries are numbered in order of
// arrival, and TraceBody goes through the edges in that order.
int ElementalGroundSurface::LongMap::Find(std::int64_t key, int value, bool& added) {
  if (_slots.empty()) EnsureCapacity(16);
  for (;;) {
    std::size_t slot = SlotOf(key);
    while (_slots[slot] != 0) {
      const int entry = _slots[slot] - 1;
      if (_keys[static_cast<std::size_t>(entry)] == key) {
        added = false;
        return entry;
      }
      slot = (slot + 1) & _mask;
    }
    if (_count == static_cast<int>(_keys.size())) {
      // Growing moves the slots, so the probe starts over instead of writing to the one it had
      // found.
      EnsureCapacity(_count + 1);
      continue;
    }
    _keys[static_cast<std::size_t>(_count)] = key;
    _values[static_cast<std::size_t>(_count)] = value;
    _slots[slot] = _count + 1;
    added = true;
    return _count++;
  }
}

int ElementalGroundSurface::LongMap::GetOrAdd(std::int64_t key, int value) {
  bool added = false;
  return _values[static_cast<std::size_t>(Find(key, value, added))];
}

// A new key goes in with 0 and is raised to 1, so the value is how often the key was counted.
void ElementalGroundSurface::LongMap::Increment(std::int64_t key) {
  bool added = false;
  ++_values[static_cast<std::size_t>(Find(key, 0, added))];
}

bool ElementalGroundSurface::LongMap::TryGet(std::int64_t key, int& value) const {
  value = 0;
  if (_slots.empty()) return false;
  std::size_t slot = SlotOf(key);
  while (_slots[slot] != 0) {
    const int entry = _slots[slot] - 1;
    if (_keys[static_cast<std::size_t>(entry)] == key) {
      value = _values[static_cast<std::size_t>(entry)];
      return true;
    }
    slot = (slot + 1) & _mask;
  }
  value = 0;
  return false;
}

// ---- construction ----

struct ElementalGroundSurface::OutlineWork {
  // Welded points, with their alpha at the same index. Weld maps a position key to that index.
  std::vector<Vector3> Positions;
  std::vector<float> Alpha;
  // For each mesh vertex, the welded point it became.
  std::vector<int> Index;
  std::vector<int> Polygon;
  LongMap Weld;
  // How often each welded edge was used; 1 marks the border.
  LongMap Edges;
  std::vector<int> Boundary;
  std::vector<int> Degree;
  // The border links of point v are entries LinkStart[v] up to LinkStart[v + 1] of Link (the far
  // point) and LinkEdge (the edge's number). Degrees 2, 2 and 1 give starts 0, 2, 4 and 5.
  std::vector<int> LinkStart;
  std::vector<int> Link;
  std::vector<int> LinkEdge;
  std::vector<bool> Used;
  std::vector<Vector3> Points;
  // For each id, the welded point and the generation it was written in. A slot with an older stamp
  // counts as empty, so nothing is wiped between outlines.
  std::vector<int> WeldSlot;
  std::vector<int> WeldStamp;
  int WeldGeneration = 0;
  std::vector<Vector3> Simplified;
  // The lists of the surface that gave these buffers back, emptied: the
  // next surface starts in their room.
  std::vector<Vector2> UnionPoints;
  std::vector<int> UnionLoopEnds;
  std::vector<platform::Ref<platform::LineRenderer>> Outlines;
  std::vector<platform::Ref<platform::LineRenderer>> SpareOutlines;
  std::vector<std::uint64_t> OutlineHashes;
  std::vector<std::uint64_t> SpareHashes;
  std::vector<platform::Ref<platform::MeshRenderer>> Layers;
  std::vector<Colour> Colours;
  std::vector<MaterialPtr> Tierless;
  std::vector<MaterialPtr> Materials;
  std::vector<const platform::MeshRenderer*> Renderers;
  // A disposed surface's root, parked inactive with its outline lines (off,
  // with the hash of the points they hold) and, when it made its own
  // layers, those: a surface of the same element and kind takes them back
  // whole instead of making them anew.
  platform::Ref<platform::Transform> KeptRoot;
  sim::Element KeptElement = sim::Element::None;
  bool KeptAdopted = false;
  std::vector<platform::Ref<platform::LineRenderer>> KeptLines;
  std::vector<std::uint64_t> KeptHashes;
  std::vector<platform::Ref<platform::MeshRenderer>> KeptLayers;

  // Kept lines and layers hang under the root, so destroying it takes them along and the lists
  // only need emptying.
  void DropKept() {
    if (platform::Transform* root = KeptRoot.Get()) DestroyObject(root->GameObject());
    KeptRoot = nullptr;
    KeptLines.clear();
    KeptHashes.clear();
    KeptLayers.clear();
  }
};

// Left alive past exit, as surfaces owned by static views may die after it.
std::vector<std::unique_ptr<ElementalGroundSurface::OutlineWork>>&
ElementalGroundSurface::SpareWork() {
  static auto* spare = new std::vector<std::unique_ptr<OutlineWork>>();
  return *spare;
}

std::unique_ptr<ElementalGroundSurface::OutlineWork> ElementalGroundSurface::TakeWork(
    sim::Element element, bool adopted) {
  auto& spare = SpareWork();
  // The newest work whose parked root fits this surface, else the newest
  // with no root to lose: another kind's parked ground stays for its own.
  std::size_t pick = spare.size();
  std::size_t rootless = spare.size();
  for (std::size_t i = spare.size(); i-- > 0;) {
    const OutlineWork& w = *spare[i];
    // A parked root may have been destroyed in the meantime, and its work then counts as having
    // none.
    const bool gone = !w.KeptRoot || w.KeptRoot->GameObject().Destroying();
    if (!gone && w.KeptElement == element && w.KeptAdopted == adopted) {
      pick = i;
      break;
    }
    if (gone && rootless == spare.size()) rootless = i;
  }
  // With neither a fit nor a rootless work, a new one is made and the spares parked for other
  // kinds stay as they are.
  if (pick == spare.size()) pick = rootless;
  if (pick == spare.size()) return std::make_unique<OutlineWork>();
  std::unique_ptr<OutlineWork> work = std::move(spare[pick]);
  spare.erase(spare.begin() + static_cast<std::ptrdiff_t>(pick));
  if (work->KeptRoot && (work->KeptElement != element || work->KeptAdopted != adopted ||
                         work->KeptRoot->GameObject().Destroying()))
    work->DropKept();
  // A fresh surface starts with nothing traced; the stamps stay, as the
  // generation they are read against only grows.
  work->Positions.clear();
  work->Alpha.clear();
  work->Weld.Clear();
  work->Edges.Clear();
  return work;
}

// Runs once when a surface is built and once when its work is given back. Swapping passes the
// allocated room across without copying an element.
void ElementalGroundSurface::SwapLists(OutlineWork& work) {
  UnionPoints.swap(work.UnionPoints);
  UnionLoopEnds.swap(work.UnionLoopEnds);
  _outlines.swap(work.Outlines);
  _spareOutlines.swap(work.SpareOutlines);
  _outlineHashes.swap(work.OutlineHashes);
  _spareHashes.swap(work.SpareHashes);
  _layers.swap(work.Layers);
  _colours.swap(work.Colours);
  _tierless.swap(work.Tierless);
}

void ElementalGroundSurface::GiveWork() {
  auto& spare = SpareWork();
  if (!_work) return;
  // At the limit the buffers go with the surface, and the parked root is destroyed here because
  // nothing would find it again.
  if (spare.size() >= MaxSpareWork) {
    _work->DropKept();
    return;
  }
  if (spare.capacity() < MaxSpareWork) spare.reserve(MaxSpareWork);
  SwapLists(*_work);
  OutlineWork& work = *_work;
  // Emptied only after the swap, so the room stays with the work while the references to lines,
  // layers and materials are let go.
  work.UnionPoints.clear();
  work.UnionLoopEnds.clear();
  work.Outlines.clear();
  work.SpareOutlines.clear();
  work.OutlineHashes.clear();
  work.SpareHashes.clear();
  work.Layers.clear();
  work.Colours.clear();
  work.Tierless.clear();
  spare.push_back(std::move(_work));
}

void ElementalGroundSurface::MakeAhead(sim::Element element, bool adopted, std::size_t count) {
  auto& spare = SpareWork();
  std::size_t parked = 0;
  for (const auto& w : spare)
    if (w->KeptRoot && w->KeptElement == element && w->KeptAdopted == adopted) ++parked;
  if (parked >= count) return;
  // Makes only what is still lacking, as far as the limit leaves room: asked for 4 with 1 parked
  // and room for 2, it makes 2.
  count = std::min(count - parked, MaxSpareWork > spare.size() ? MaxSpareWork - spare.size() : 0);
  if (count == 0) return;
  if (spare.capacity() < MaxSpareWork) spare.reserve(MaxSpareWork);
  auto& storage = SpareStorage();
  if (storage.capacity() < MaxSpareWork) storage.reserve(MaxSpareWork);
  // Making spares draws nothing a fight would see.
  const platform::Random drawn = platform::Random::Global();
  // The layers a surface of this element makes itself: frost's come from
  // its template, so those are made when first shown.
  const std::size_t layers = adopted                          ? 0
                             : element == sim::Element::Fire  ? 3
                             : element == sim::Element::Storm ? 1
                                                              : 0;
  constexpr std::size_t vertices = HazardView::CapsuleVertices;
  constexpr std::size_t indices = HazardView::CapsuleIndices;
  // The same sum as in Clip: the vertices, one crossing per index at most, and 4 more.
  constexpr std::size_t welds = vertices + indices + 4;
  for (std::size_t i = 0; i < count; ++i) {
    auto work = std::make_unique<OutlineWork>();
    OutlineWork& w = *work;
    // What Clip and TraceBody ask for a floor of that size.
    w.Positions.reserve(welds);
    w.Alpha.reserve(welds);
    w.Index.reserve(vertices);
    w.Polygon.reserve(4);
    // Crossings at the half-alpha edge weld about as many points again.
    w.Weld.EnsureCapacity(static_cast<int>(2 * vertices + 4));
    constexpr std::size_t edges = vertices + indices / 2;
    w.Edges.EnsureCapacity(static_cast<int>(edges));
    w.Degree.reserve(welds);
    w.Boundary.reserve(welds);
    w.LinkStart.reserve(welds + 1);
    w.Link.reserve(edges * 2);
    w.LinkEdge.reserve(edges * 2);
    w.Used.reserve(edges);
    w.Points.reserve(edges + welds);
    w.Simplified.reserve(edges + welds);
    w.UnionPoints.reserve(edges + welds);
    w.UnionLoopEnds.reserve(welds);
    for (auto* list : {&w.Outlines, &w.SpareOutlines}) list->reserve(4);
    for (auto* list : {&w.OutlineHashes, &w.SpareHashes}) list->reserve(4);
    w.Layers.reserve(4);
    w.Colours.reserve(4);
    w.Tierless.reserve(4);
    w.Materials.reserve(4);
    w.Renderers.reserve(4);
    std::string name = "Elemental Ground ";
    name += sim::NameOf(element);
    platform::GameObject& root = platform::GameObject::Create(std::move(name));
    root.SetActive(false);
    // A line as a trace makes it, off, with room for a traced loop; its
    // hash matches no shape, so a trace lays its points anew.
    platform::LineRenderer& line = NewOutline(root.Transform(), OutlineName(), nullptr);
    line.SetPositionCount(static_cast<int>(edges + welds));
    line.SetPositionCount(0);
    line.SetEnabled(false);
    w.KeptLines.emplace_back(&line);
    w.KeptHashes.push_back(0);
    for (std::size_t k = 0; k < layers; ++k) {
      auto& object = platform::GameObject::Create("Ground Layer " + std::to_string(k));
      object.Transform().SetParent(&root.Transform(), false);
      object.Transform().SetLocalPosition(LayerLift(k));
      auto& layer = object.AddComponent<platform::MeshRenderer>();
      layer.SetEnabled(false);
      w.KeptLayers.emplace_back(&layer);
    }
    w.KeptRoot = &root.Transform();
    w.KeptElement = element;
    w.KeptAdopted = adopted;
    spare.push_back(std::move(work));
    // Storage for the surface object itself is laid by as well, for operator new to take.
    if (storage.size() < MaxSpareWork)
      storage.push_back(::operator new(sizeof(ElementalGroundSurface)));
  }
  // Puts the shared generator back to its state on entry, whatever creating the objects drew from
  // it.
  platform::Random::Global() = drawn;
}

// Asks for the shifted materials ahead of need and drops the results. The figures, queue less 10
// and 2981, are those of ApplyTier and LineMaterial, so a change there has to be made here too.
void ElementalGroundSurface::KeepTierMaterials(const EffectLibrary& library) {
  std::vector<MaterialPtr> materials;
  std::vector<const platform::MeshRenderer*> renderers;
  for (const auto element : {sim::Element::Fire, sim::Element::Frost, sim::Element::Storm}) {
    Materials(element, library, materials, renderers);
    for (const MaterialPtr& m : materials)
      if (m && DangerLook::InGroundBand(m->Queue())) DangerLook::Queued(m, m->Queue() - 10);
  }
  const MaterialPtr arc = library.ArcMaterial();
  DangerLook::HostileLine(arc);
  DangerLook::Queued(arc, 2981);
}

std::uint64_t& ElementalGroundSurface::SurfacesMade() {
  static std::uint64_t made = 0;
  return made;
}

// Storage of surfaces gone, taken by the next ones: views that show and
// dispose ground all fight long make no new surface once warm.
std::vector<void*>& ElementalGroundSurface::SpareStorage() {
  static auto* spare = new std::vector<void*>();
  return *spare;
}

void ElementalGroundSurface::ReleaseSpares() {
  // Parked roots are scene objects that the buffers only refer to, so they are destroyed before
  // the list is emptied.
  for (auto& work : SpareWork()) work->DropKept();
  SpareWork().clear();
  for (void* p : SpareStorage()) ::operator delete(p);
  SpareStorage().clear();
}

void* ElementalGroundSurface::operator new(std::size_t size) {
  auto& spare = SpareStorage();
  // The spare blocks all have exactly this size, so any other request goes to the global
  // allocator.
  if (size == sizeof(ElementalGroundSurface) && !spare.empty()) {
    void* p = spare.back();
    spare.pop_back();
    return p;
  }
  return ::operator new(size);
}

void ElementalGroundSurface::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  auto& spare = SpareStorage();
  if (size == sizeof(ElementalGroundSurface) && spare.size() < MaxSpareWork) {
    if (spare.capacity() < MaxSpareWork) {
      // This function must not throw, so a failed reserve frees the block instead of keeping it.
      // Once the room is there, push_back does not allocate.
      try {
        spare.reserve(MaxSpareWork);
      } catch (...) {
        ::operator delete(p);
        return;
      }
    }
    spare.push_back(p);
    return;
  }
  ::operator delete(p);
}

ElementalGroundSurface::ElementalGroundSurface(platform::Transform* parent, sim::Element element,
                                               const EffectLibrary& library, platform::MeshPtr mesh)
    : ElementalGroundSurface(parent, element, library, std::move(mesh), nullptr) {}

// Builds on renderers the caller already has. They move under the parent with their place in the
// world kept, and Dispose hides them without destroying them.
std::unique_ptr<ElementalGroundSurface> ElementalGroundSurface::Adopt(
    platform::Transform* parent, sim::Element element, const EffectLibrary& library,
    platform::MeshPtr mesh, const std::vector<platform::MeshRenderer*>& layers) {
  return std::unique_ptr<ElementalGroundSurface>(
      new ElementalGroundSurface(parent, element, library, std::move(mesh), &layers));
}

ElementalGroundSurface::ElementalGroundSurface(platform::Transform* parent, sim::Element element,
                                               const EffectLibrary& library, platform::MeshPtr mesh,
                                               const std::vector<platform::MeshRenderer*>* adopted)
    : _element(element),
      _identity(++SurfacesMade()),
      _library(&library),
      _adopted(adopted != nullptr) {
  // The work comes first because the lists it brings are the ones filled below; they arrive empty
  // but with their old room.
  _work = TakeWork(element, _adopted);
  SwapLists(*_work);
  OutlineWork& work = *_work;
  platform::GameObject* root = nullptr;
  if (platform::Transform* kept = work.KeptRoot.Get()) {
    root = &kept->GameObject();
    // A parked root still has the transform of its last use, so it is reset under the new parent
    // before it is switched on.
    root->Transform().SetParent(parent, false);
    root->Transform().SetLocalPosition(Vector3(0.0f));
    root->Transform().SetLocalRotation(platform::IdentityRotation);
    root->Transform().SetLocalScale(Vector3(1.0f));
    root->SetActive(true);
    for (std::size_t i = 0; i < work.KeptLines.size(); ++i) {
      if (!work.KeptLines[i]) continue;
      _spareOutlines.push_back(work.KeptLines[i]);
      _spareHashes.push_back(work.KeptHashes[i]);
    }
  } else {
    std::string name = "Elemental Ground ";
    name += sim::NameOf(element);
    root = &platform::GameObject::Create(std::move(name));
    root->Transform().SetParent(parent, false);
  }
  _root = &root->Transform();
  // From here on the surface holds these objects. A root left in the work would be destroyed by
  // the next DropKept while still in use.
  work.KeptRoot = nullptr;
  work.KeptLines.clear();
  work.KeptHashes.clear();

  Materials(element, library, work.Materials, work.Renderers);
  const std::vector<MaterialPtr>& materials = work.Materials;
  // Adopted layers set the count even if the element has fewer or more materials. An adopted layer
  // without a match keeps the material it has.
  const std::size_t count = adopted != nullptr ? adopted->size() : materials.size();
  _layers.resize(count);
  _colours.resize(count, Colour(1.0f));
  _tierless.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    platform::MeshRenderer* layer = adopted != nullptr ? (*adopted)[k] : nullptr;
    const platform::Vector3 lift = LayerLift(k);
    platform::MeshRenderer* kept =
        !_adopted && k < work.KeptLayers.size() ? work.KeptLayers[k].Get() : nullptr;
    if (kept != nullptr) {
      // Back as a layer just made would be: on, in place, with no values or
      // mesh of its own.
      layer = kept;
      layer->ClearPropertyBlock();
      layer->SetEnabled(true);
      layer->SetMesh(nullptr);
      layer->Transform().SetLocalPosition(lift);
      if (k >= materials.size() || !materials[k]) layer->SetMaterials({});
    } else if (layer == nullptr) {
      auto& object = platform::GameObject::Create("Ground Layer " + std::to_string(k));
      object.Transform().SetParent(_adopted ? parent : &root->Transform(), false);
      object.Transform().SetLocalPosition(lift);
      layer = &object.AddComponent<platform::MeshRenderer>();
    } else {
      // Passing true keeps the layer where it stands in the world, whereas the objects made above
      // take a local offset.
      layer->Transform().SetParent(parent, true);
    }
    if (k < materials.size() && materials[k]) layer->SetMaterial(materials[k]);
    const MaterialPtr own = layer->SharedMaterial();
    // The material before any shift of its queue. ApplyTier starts from it each time, so changing
    // sides repeatedly does not lower the queue by 10 again and again.
    _tierless[k] = own;
    _colours[k] = Colour(1.0f);
    if (own && own->HasProperty("_Color")) _colours[k] = own->GetVector("_Color");
    layer->SetCastShadows(false);
    layer->SetReceiveShadows(false);
    _layers[k] = layer;
  }
  work.KeptLayers.clear();
  // Kept lines wait as spares set as a new one would be; their points stay,
  // as a trace of the same shape takes them back by hash.
  const MaterialPtr line = LineMaterial();
  const float height = OutlineHeight();
  for (auto& spare : _spareOutlines) {
    platform::LineRenderer* l = spare.Get();
    if (l == nullptr) continue;
    l->SetMaterial(line);
    l->SetWidthMultiplier(0.1f);
    l->Transform().SetLocalPosition(Vector3(0.0f, height, 0.0f));
  }
  ApplyTier();
  // Comes last because it traces the outline, which needs the layers in place and the spare lines
  // already dressed.
  SetMesh(std::move(mesh));
}

float ElementalGroundSurface::OutlineHeight() const {
  platform::Transform* root = _root.Get();
  // Sits 0.01 above the first layer, measured in the root's space, so that line and mesh are not
  // level. Without a layer to measure from, 0.05 is used.
  if (root != nullptr && !_layers.empty())
    if (platform::MeshRenderer* first = _layers[0].Get())
      return root->InverseTransformPoint(first->Transform().Position()).y + 0.01f;
  return 0.05f;
}

ElementalGroundSurface::~ElementalGroundSurface() {
  // The union must drop its pointer before the surface is gone. Scene objects are not touched
  // here; destroying or parking them is left to Dispose.
  if (HostileGroundUnion* u = Union()) u->Leave(this);
  GiveWork();
}

platform::MeshPtr ElementalGroundSurface::Shape(sim::Element element, float radius, float length,
                                                std::uint32_t seed) {
  auto mesh = std::make_shared<platform::Mesh>("Elemental floor capsule");
  Shape(*mesh, element, radius, length, seed);
  return mesh;
}

void ElementalGroundSurface::Shape(platform::Mesh& mesh, sim::Element element, float radius,
                                   float length, std::uint32_t seed) {
  HazardView::CapsuleFloor(mesh, radius, length, sim::ToSingle(sim::RoomGrid::CellSize));
  // Fire's window is sized by half of the capsule's full length: radius 1 and length 4 give 3.
  // Other elements get the frost trail mapping.
  if (element == sim::Element::Fire)
    HazardView::CrackWindow(mesh, length / 2.0f + radius, seed);
  else
    HazardView::FitFrostTrailUv(mesh, radius, length);
}

// Moves each channel toward itself times the tint times 1.35 and lifts alpha by up to 60 percent:
// alpha 0.5 at chill 0.5 becomes 0.65. Alpha is not capped here.
Colour ElementalGroundSurface::Chilled(Colour colour, float chill) {
  const float k = Clamp01(chill);
  return Colour(colour.r + (colour.r * ChillTint.r * 1.35f - colour.r) * k,
                colour.g + (colour.g * ChillTint.g * 1.35f - colour.g) * k,
                colour.b + (colour.b * ChillTint.b * 1.35f - colour.b) * k,
                colour.a * (1.0f + 0.6f * k));
}

platform::LineRenderer& ElementalGroundSurface::NewOutline(platform::Transform& parent,
                                                           const std::string& name,
                                                           MaterialPtr material) {
  auto& object = platform::GameObject::Create(name);
  object.Transform().SetParent(&parent, false);
  // Turned 90 degrees about x so that the line's own x and y lie along the floor. Points must be
  // given in that turned frame, as toLine in TraceBody does.
  object.Transform().SetLocalRotation(platform::AngleAxis(90.0f, platform::Axes::Right));
  auto& line = object.AddComponent<platform::LineRenderer>();
  line.SetMaterial(std::move(material));
  line.SetUseWorldSpace(false);
  line.SetLoop(true);
  line.SetAlignment(platform::LineAlignment::TransformZ);
  line.SetWidthMultiplier(0.1f);
  line.SetCastShadows(false);
  line.SetReceiveShadows(false);
  NovaClear::KeepRoom(&line);
  return line;
}

void ElementalGroundSurface::LayPoints(platform::LineRenderer& line,
                                       std::span<const Vector3> points) {
  line.SetPositionCount(static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) line.SetPosition(static_cast<int>(i), points[i]);
}

// ---- tiers and membership ----

bool ElementalGroundSurface::InUnion() const {
  const HostileGroundUnion* u = Union();
  if (u == nullptr) return false;
  // Hostile ground of whatever element fits an unfriendly union, while friendly ground fits only a
  // friendly union of its own element.
  if (_hostile) return !u->Friendly;
  return u->Friendly && u->Element == _element;
}

HostileGroundUnion* ElementalGroundSurface::Union() const {
  return static_cast<HostileGroundUnion*>(_union.Get());
}

void ElementalGroundSurface::ApplyTier() {
  for (std::size_t k = 0; k < _layers.size(); ++k) {
    platform::MeshRenderer* layer = _layers[k].Get();
    if (layer == nullptr || !_tierless[k]) continue;
    const int queue = _tierless[k]->Queue();
    // Friendly ground in the ground band draws 10 queue steps earlier, so hostile ground comes out
    // on top. Where the band holds them, fire's 2987 and 2988 become 2977 and 2978, below the
    // friendly line's 2981.
    layer->SetMaterial(!_hostile && DangerLook::InGroundBand(queue)
                           ? DangerLook::Queued(_tierless[k], queue - 10)
                           : _tierless[k]);
  }
}

MaterialPtr ElementalGroundSurface::LineMaterial() const {
  const MaterialPtr arc = _library != nullptr ? _library->ArcMaterial() : nullptr;
  return _hostile ? DangerLook::HostileLine(arc) : DangerLook::Queued(arc, 2981);
}

// Membership decides whether the border goes to lines or to the union's points, so a change means
// tracing again. The edges of the last Clip or SetOutline are still in the work and need no new
// clip. A union that does not fit is left but not forgotten here, so that SetHostile can join it
// later.
void ElementalGroundSurface::Rejoin() {
  HostileGroundUnion* u = Union();
  if (u == nullptr) return;
  if (InUnion())
    u->Join(this);
  else
    u->Leave(this);
  Park();
  Trace();
}

void ElementalGroundSurface::SetHostile(bool hostile) {
  if (hostile == _hostile) return;
  _hostile = hostile;
  const MaterialPtr material = LineMaterial();
  // Spares need the new material as well, because Trace puts them back in use without setting it.
  for (auto& line : _outlines)
    if (auto* l = line.Get()) l->SetMaterial(material);
  for (auto& line : _spareOutlines)
    if (auto* l = line.Get()) l->SetMaterial(material);
  Rejoin();
  ApplyTier();
}

void ElementalGroundSurface::SetUnion(HostileGroundUnion* group) {
  if (group == Union()) return;
  // The old union is left before the pointer changes, since Rejoin only sees the new one.
  if (HostileGroundUnion* old = Union()) old->Leave(this);
  _union = static_cast<platform::Component*>(group);
  Rejoin();
}

void ElementalGroundSurface::ForgetUnion(const HostileGroundUnion* group) {
  // Only the union still held is forgotten; a call from one already replaced does nothing.
  if (Union() == group) _union = nullptr;
}

platform::Transform* ElementalGroundSurface::UnionFrame() const {
  // UnionPoints come from mesh coordinates, which the layers' transforms place in the world, so
  // the first layer gives the frame. The root stands in when there is none.
  if (!_layers.empty())
    if (platform::MeshRenderer* first = _layers[0].Get()) return &first->Transform();
  return _root.Get();
}

MaterialPtr ElementalGroundSurface::UnionMaterial() const { return LineMaterial(); }

std::vector<platform::MeshRenderer*> ElementalGroundSurface::Layers() const {
  std::vector<platform::MeshRenderer*> out;
  // Null entries are kept so that indexes match the layer numbers.
  for (const auto& layer : _layers) out.push_back(layer.Get());
  return out;
}

std::vector<platform::LineRenderer*> ElementalGroundSurface::Outlines() const {
  std::vector<platform::LineRenderer*> out;
  for (const auto& line : _outlines)
    if (auto* l = line.Get()) out.push_back(l);
  return out;
}

platform::Transform* ElementalGroundSurface::Root() const { return _root.Get(); }

// ---- drawing ----

void ElementalGroundSurface::SetMesh(platform::MeshPtr mesh) {
  _mesh = std::move(mesh);
  // Measures how much texture a metre covers, using the first vertex more than 0.1 away from
  // vertex 0: 0.5 apart in space and 0.25 in UV gives 0.5. If no vertex is that far, or the UVs do
  // not match the vertices in number, the former value stays.
  if (_mesh && _mesh->VertexCount() > 1 &&
      _mesh->Uv0().size() == static_cast<std::size_t>(_mesh->VertexCount())) {
    const auto positions = _mesh->Positions();
    const auto uv = _mesh->Uv0();
    for (std::size_t i = 1; i < positions.size(); ++i) {
      const Vector3 d = positions[i] - positions[0];
      const float d2 = glm::dot(d, d);
      if (d2 > 0.01f) {
        const Vector2 du = uv[i] - uv[0];
        UvPerMetre = std::sqrt(glm::dot(du, du)) / std::sqrt(d2);
        break;
      }
    }
  }
  for (auto& layer : _layers)
    if (auto* l = layer.Get()) l->SetMesh(_mesh);
  RefreshOutline();
}

void ElementalGroundSurface::Draw(float age, float opacity, float ownerAlpha) {
  const float o = Clamp01(opacity) * Clamp01(ownerAlpha);
  const float chill = _element == sim::Element::Frost ? Clamp01(Chill) : 0.0f;
  const bool hasMesh = _mesh && _mesh->VertexCount() >= 1;
  const bool on = o > 0.001f && hasMesh;
  for (std::size_t k = 0; k < _layers.size(); ++k) {
    platform::MeshRenderer* layer = _layers[k].Get();
    if (layer == nullptr) continue;
    layer->SetEnabled(on);
    if (!on) continue;
    // Traded, not copied: a warm frame allocates nothing.
    layer->SwapPropertyBlock(_block);
    const int i = static_cast<int>(k);
    Colour colour;
    float alphaBase = _colours[k].a;
    switch (_element) {
      case sim::Element::Fire:
        // Fire and storm use fixed tints, while the default case takes the colour its material
        // came with, alpha included.
        colour = i == 1 ? Colour(0.17f, 0.105f, 0.07f, 1.0f) : Colour(1.0f);
        alphaBase = i == 1 ? 1.15f : 1.0f;
        break;
      case sim::Element::Storm:
        colour = Colour(0.64f, 0.45f, 1.0f, 1.0f);
        alphaBase = 1.0f;
        break;
      default:
        colour = _colours[k];
        break;
    }
    colour = Colour(colour.r * Brightness, colour.g * Brightness, colour.b * Brightness,
                    alphaBase * o * LayerOpacity(_element, i));
    // Chill is applied last, so its lift works on the finished alpha.
    if (chill > 0.0f) colour = Chilled(colour, chill);
    _block.SetColor("_Color", colour);
    _block.SetFloat("_Age", age);
    if (_element == sim::Element::Fire) {
      if (i == 0) _block.SetColor("_Char", HazardLook::Lava);
      _block.SetVector("_Drift", platform::Vector4(UvPerMetre * 0.0875f, 0.35f, 0.0f, 0.0f));
      _block.SetVector("_Breath", platform::Vector4(3.2f, 0.3f, 1.5f, 0.0f));
      for (const char* pop : {"_PopA", "_PopB", "_PopC", "_PopD"})
        _block.SetVector(pop, platform::Vector4(0.0f));
    }
    // Hands the layer its own block back with the new values in it; values set earlier and not
    // written here are still there.
    layer->SwapPropertyBlock(_block);
  }

  Colour edge;
  if (_hostile) {
    // A hostile rim takes neither element, brightness nor chill into its colour, though the width
    // below still follows chill.
    edge = DangerLook::HostileRimAt(o, 0.0f);
  } else {
    const Colour rgb = OutlineRgb(_element);
    edge = Colour(rgb.r * Brightness, rgb.g * Brightness, rgb.b * Brightness, o);
    if (chill > 0.0f) {
      // Full chill brings the rim to 1.9 times its colour, half chill to 1.45 times.
      edge.r += (1.9f * edge.r - edge.r) * chill;
      edge.g += (1.9f * edge.g - edge.g) * chill;
      edge.b += (1.9f * edge.b - edge.b) * chill;
    }
  }
  // Gives 0.1 without chill and 0.22 at full chill.
  const float width = 0.1f * (1.0f + 1.2f * chill);
  for (auto& line : _outlines) {
    platform::LineRenderer* l = line.Get();
    if (l == nullptr) continue;
    l->SetEnabled(o > 0.001f);
    l->SetColors(edge, edge);
    if (l->WidthMultiplier() != width) l->SetWidthMultiplier(width);
  }
  if (InUnion()) {
    const bool shown = o > 0.001f && hasMesh;
    // Only a switch between shown and hidden marks the union dirty. Fade, colour and width are
    // left in the fields for it to read.
    if (shown != UnionShown) Union()->MarkDirty();
    UnionShown = shown;
    UnionFade = o;
    UnionEdge = edge;
    UnionWidth = width;
  }
}

void ElementalGroundSurface::Hide() {
  for (auto& layer : _layers)
    if (auto* l = layer.Get()) l->SetEnabled(false);
  for (auto& line : _outlines)
    if (auto* l = line.Get()) l->SetEnabled(false);
  // Marks the union once for a surface that was shown; hiding it again does nothing more.
  if (UnionShown) {
    UnionShown = false;
    if (HostileGroundUnion* u = Union()) u->MarkDirty();
  }
}

void ElementalGroundSurface::Dispose() {
  if (HostileGroundUnion* u = Union()) u->Leave(this);
  _union = nullptr;
  // Layers and lines go off before the root is parked, so a later surface does not find them lit.
  Hide();
  platform::Transform* root = _root.Get();
  if (!_adopted) {
    for (auto& layer : _layers) {
      platform::MeshRenderer* l = layer.Get();
      if (l == nullptr) continue;
      // Layers under the root are destroyed or kept along with it; only those elsewhere have to go
      // one by one.
      if (root == nullptr || !l->Transform().IsChildOf(*root)) DestroyObject(l->GameObject());
    }
  }
  if (root != nullptr && !(ParkOnDispose && Keep(*root))) DestroyObject(root->GameObject());
  _root = nullptr;
  // Keep has copied the references it wants by now, so the lists can be emptied.
  _outlines.clear();
  _spareOutlines.clear();
  _outlineHashes.clear();
  _spareHashes.clear();
}

// Takes the root out of its parent, so that it outlives the owner, and notes what hangs under it.
// False means that nothing was parked, and Dispose then destroys the root.
bool ElementalGroundSurface::Keep(platform::Transform& root) {
  if (!_work || root.GameObject().Destroying()) return false;
  OutlineWork& work = *_work;
  work.DropKept();
  root.SetParent(nullptr, false);
  // A tree on its way out stays where it is and goes with it.
  if (root.Parent() != nullptr || root.GameObject().Destroying()) return false;
  root.GameObject().SetActive(false);
  work.KeptRoot = &root;
  work.KeptElement = _element;
  work.KeptAdopted = _adopted;
  const auto keep = [&](const platform::Ref<platform::LineRenderer>& line, std::uint64_t hash) {
    platform::LineRenderer* l = line.Get();
    if (l == nullptr || !l->Transform().IsChildOf(root)) return;
    work.KeptLines.push_back(line);
    work.KeptHashes.push_back(hash);
  };
  for (std::size_t i = 0; i < _outlines.size(); ++i) keep(_outlines[i], _outlineHashes[i]);
  for (std::size_t i = 0; i < _spareOutlines.size(); ++i) keep(_spareOutlines[i], _spareHashes[i]);
  if (!_adopted)
    for (const auto& layer : _layers)
      if (layer && layer->Transform().IsChildOf(root)) work.KeptLayers.push_back(layer);
  return true;
}

// ---- outline tracing ----

std::int64_t ElementalGroundSurface::WeldKey(Vector3 p) {
  // Rounds to 0.0001 units, half away from zero: 1.23456 becomes 12346. Points that agree after
  // rounding count as one corner, which lets neighbouring triangles share an edge.
  const auto round = [](float c) {
    const double v = static_cast<double>(c) * 10000.0;
    return static_cast<std::int64_t>(v >= 0.0 ? v + 0.5 : v - 0.5);
  };
  const std::uint64_t qx = static_cast<std::uint64_t>(round(p.x));
  const std::uint64_t qy = static_cast<std::uint64_t>(round(p.y));
  const std::uint64_t qz = static_cast<std::uint64_t>(round(p.z));
  // x and z get 22 bits and y gets 20, so keys stay distinct for x and z within about 209 units of
  // zero and y within about 52. The XOR flips the top bit of each field and has no effect on which
  // points match.
  const std::uint64_t key = (qx << 42) | ((qy & 0xFFFFFull) << 22) | (qz & 0x3FFFFFull);
  return static_cast<std::int64_t>(key ^ 0x8000020000200000ull);
}

std::uint64_t ElementalGroundSurface::Hash(const std::vector<Vector3>& points) {
  // FNV-1a over whole 32-bit words, started with the point count mixed in. Order and exact bits
  // matter, so the same loop begun at another corner gives another hash.
  std::uint64_t h = static_cast<std::uint64_t>(points.size()) ^ 14695981039346656037ull;
  for (const Vector3& p : points) {
    for (const float c : {p.x, p.y, p.z}) {
      h = (h ^ std::bit_cast<std::uint32_t>(c)) * 1099511628211ull;
    }
  }
  // MakeAhead gives 0 to a line that holds no points, so a real shape must not hash to it.
  return h <= 1 ? 1 : h;
}

void ElementalGroundSurface::Park() {
  // Runs from last to first so that the first line ends up at the back, where TraceBody takes its
  // next spare. Lines stay enabled here; those not taken back are switched off by DisableSpares.
  for (std::size_t i = _outlines.size(); i-- > 0;) {
    if (!_outlines[i]) continue;
    _spareOutlines.push_back(_outlines[i]);
    _spareHashes.push_back(_outlineHashes[i]);
  }
  _outlines.clear();
  _outlineHashes.clear();
}

void ElementalGroundSurface::DisableSpares() {
  for (auto& line : _spareOutlines)
    if (auto* l = line.Get()) l->SetEnabled(false);
}

int ElementalGroundSurface::WeldPoint(Vector3 p, float alpha) {
  bool added = false;
  // The value offered is the index a new point would get, so the entry holds either that or the
  // index of the point already there. An existing point keeps its first position and alpha.
  const int entry = _work->Weld.Find(WeldKey(p), static_cast<int>(_work->Positions.size()), added);
  if (added) {
    _work->Positions.push_back(p);
    _work->Alpha.push_back(alpha);
  }
  return _work->Weld.ValueAt(entry);
}

void ElementalGroundSurface::AddEdge(int a, int b) {
  // Two corners welded into one leave no edge to count.
  if (a == b) return;
  _work->Edges.Increment(EdgeKey(a, b));
}

void ElementalGroundSurface::Clip() {
  _work->Positions.clear();
  _work->Alpha.clear();
  _work->Weld.Clear();
  _work->Edges.Clear();
  // Without a mesh or a line material the edges stay empty and Trace draws nothing.
  if (!_mesh || _mesh->VertexCount() == 0 || _library == nullptr || !_library->ArcMaterial())
    return;
  const auto positions = _mesh->Positions();
  const auto colours = _mesh->Colors();
  const int n = _mesh->VertexCount();
  const bool coloured = colours.size() == positions.size();
  // Sized once for every point the clip can weld (each vertex and at most
  // one crossing per edge), so a surface's first trace grows nothing twice.
  const std::size_t welds = static_cast<std::size_t>(n) + _mesh->IndexCount() + 4;
  _work->Positions.reserve(welds);
  _work->Alpha.reserve(welds);
  _work->Weld.EnsureCapacity(n + n / 4 + 4);
  _work->Index.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Without a colour per vertex each point counts as fully inside, and the outline is the mesh's
    // plain border.
    const float alpha = coloured ? colours[static_cast<std::size_t>(i)].a : 1.0f;
    _work->Index[static_cast<std::size_t>(i)] =
        WeldPoint(positions[static_cast<std::size_t>(i)], alpha);
  }
  _work->Edges.EnsureCapacity(n + _mesh->IndexCount() / 2);
  for (int s = 0; s < _mesh->SubmeshCount(); ++s) {
    const auto indices = _mesh->Indices(s);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
      const int w[3] = {_work->Index[indices[t]], _work->Index[indices[t + 1]],
                        _work->Index[indices[t + 2]]};
      const float a[3] = {_work->Alpha[static_cast<std::size_t>(w[0])],
                          _work->Alpha[static_cast<std::size_t>(w[1])],
                          _work->Alpha[static_cast<std::size_t>(w[2])]};
      const int in = (a[0] >= 0.5f) + (a[1] >= 0.5f) + (a[2] >= 0.5f);
      // Two whole triangles that share a side raise its count to 2, while a side on the border
      // stays at 1, which is what TraceBody looks for.
      if (in == 3) {
        AddEdge(w[0], w[1]);
        AddEdge(w[1], w[2]);
        AddEdge(w[2], w[0]);
        continue;
      }
      if (in == 0) continue;
      // A triangle that straddles half alpha is cut down to the part at or above it: one corner
      // inside gives 3 points, two give 4.
      _work->Polygon.clear();
      for (int k = 0; k < 3; ++k) {
        const int c = w[k];
        const int e = w[(k + 1) % 3];
        const float ac = a[k];
        const float ae = a[(k + 1) % 3];
        if (ac >= 0.5f) _work->Polygon.push_back(c);
        if ((ac >= 0.5f) != (ae >= 0.5f)) {
          // Finds where alpha crosses 0.5: from 1.0 down to 0.2 that is tt = 0.625. One end is at
          // or above 0.5 and the other below, so the divisor is not 0. The neighbour may cut this
          // side from its other end, and welding brings the two results together.
          const float tt = Clamp01((0.5f - ac) / (ae - ac));
          const Vector3 pc = _work->Positions[static_cast<std::size_t>(c)];
          const Vector3 pe = _work->Positions[static_cast<std::size_t>(e)];
          _work->Polygon.push_back(WeldPoint(pc + (pe - pc) * tt, 0.5f));
        }
      }
      for (std::size_t j = 0; j < _work->Polygon.size(); ++j)
        AddEdge(_work->Polygon[j], _work->Polygon[(j + 1) % _work->Polygon.size()]);
    }
  }
}

void ElementalGroundSurface::RefreshOutline() {
  // Parking first makes the old shape's lines available as spares when Trace looks for some to
  // take back.
  Park();
  Clip();
  Trace();
}

// Takes the border as loose segments, two points each, instead of from the mesh. Points are
// matched by position or, if given, by ids, which need one entry per point, each from 0 to below
// idLimit. A segment listed twice counts 2 and is left out of the trace.
void ElementalGroundSurface::SetOutline(const std::vector<Vector3>& segments,
                                        const std::vector<int>* ids, int idLimit) {
  Park();
  _work->Positions.clear();
  _work->Alpha.clear();
  _work->Weld.Clear();
  _work->Edges.Clear();
  if (ids != nullptr) {
    const auto limit = static_cast<std::size_t>(std::max(idLimit, 0));
    if (_work->WeldSlot.size() < limit || _work->WeldStamp.size() < limit) {
      _work->WeldSlot.assign(limit, 0);
      _work->WeldStamp.assign(limit, 0);
      // Raising the generation makes all old stamps stale at once. At the largest int the stamps
      // are wiped and it restarts at 1, since 0 means not written.
      _work->WeldGeneration = 1;
    } else if (++_work->WeldGeneration == 2147483647) {
      std::fill(_work->WeldStamp.begin(), _work->WeldStamp.end(), 0);
      _work->WeldGeneration = 1;
    }
  }
  const auto weld = [&](std::size_t i) {
    const Vector3 p = segments[i];
    if (ids == nullptr) return WeldPoint(p, 1.0f);
    const auto id = static_cast<std::size_t>((*ids)[i]);
    if (_work->WeldStamp[id] != _work->WeldGeneration) {
      _work->WeldStamp[id] = _work->WeldGeneration;
      _work->WeldSlot[id] = static_cast<int>(_work->Positions.size());
      _work->Positions.push_back(p);
      _work->Alpha.push_back(1.0f);
    }
    return _work->WeldSlot[id];
  };
  for (std::size_t i = 0; i + 1 < segments.size(); i += 2) AddEdge(weld(i), weld(i + 1));
  Trace();
}

void ElementalGroundSurface::Trace() {
  // Lines left over from the shape before are still lit, so they are switched off on both paths
  // and a trace that throws leaves no old rim showing.
  try {
    TraceBody();
  } catch (...) {
    DisableSpares();
    throw;
  }
  DisableSpares();
}

void ElementalGroundSurface::TraceBody() {
  UnionPoints.clear();
  UnionLoopEnds.clear();
  UnionExtent = 0.0f;
  const bool inUnion = InUnion();
  // Marked even if no loop follows, as the old points are already gone.
  if (inUnion) Union()->MarkDirty();
  if (_library == nullptr || !_library->ArcMaterial()) return;

  const int vertices = static_cast<int>(_work->Positions.size());
  // The first pass counts the border edges at each point and lists a point once, when its count
  // leaves 0.
  _work->Degree.assign(static_cast<std::size_t>(vertices), 0);
  _work->Boundary.clear();
  _work->Boundary.reserve(static_cast<std::size_t>(vertices));
  int kept = 0;
  for (int i = 0; i < _work->Edges.Count(); ++i) {
    if (_work->Edges.ValueAt(i) != 1) continue;
    const auto key = static_cast<std::uint64_t>(_work->Edges.KeyAt(i));
    const int ends[2] = {static_cast<int>(key >> 32), static_cast<int>(key & 0xFFFFFFFFull)};
    for (const int v : ends)
      if (_work->Degree[static_cast<std::size_t>(v)]++ == 0) _work->Boundary.push_back(v);
    ++kept;
  }
  _work->LinkStart.assign(static_cast<std::size_t>(vertices) + 1, 0);
  for (int v = 0; v < vertices; ++v)
    _work->LinkStart[static_cast<std::size_t>(v) + 1] =
        _work->LinkStart[static_cast<std::size_t>(v)] + _work->Degree[static_cast<std::size_t>(v)];
  _work->Link.assign(static_cast<std::size_t>(kept) * 2, 0);
  _work->LinkEdge.assign(static_cast<std::size_t>(kept) * 2, 0);
  // LinkStart now holds the sums, so Degree is used again, as the number of links already written
  // for each point.
  std::fill(_work->Degree.begin(), _work->Degree.end(), 0);
  int edge = 0;
  for (int i = 0; i < _work->Edges.Count(); ++i) {
    if (_work->Edges.ValueAt(i) != 1) continue;
    const auto key = static_cast<std::uint64_t>(_work->Edges.KeyAt(i));
    const int lo = static_cast<int>(key >> 32);
    const int hi = static_cast<int>(key & 0xFFFFFFFFull);
    // Both directions carry the same edge number, so an edge used from one end is also closed from
    // the other.
    const auto put = [&](int from, int to) {
      const auto at = static_cast<std::size_t>(_work->LinkStart[static_cast<std::size_t>(from)] +
                                               _work->Degree[static_cast<std::size_t>(from)]++);
      _work->Link[at] = to;
      _work->LinkEdge[at] = edge;
    };
    put(lo, hi);
    put(hi, lo);
    ++edge;
  }
  _work->Used.assign(static_cast<std::size_t>(kept), false);
  // A walk lays at most one point per edge plus its start, and there are no
  // more walks than boundary points: room for every loop at once.
  const std::size_t most = static_cast<std::size_t>(kept) + _work->Boundary.size();
  _work->Points.reserve(most);
  if (inUnion) {
    UnionPoints.reserve(most);
    UnionLoopEnds.reserve(_work->Boundary.size());
  }

  const MaterialPtr material = LineMaterial();
  const int limit = static_cast<int>(_work->Boundary.size()) + 1;
  // Tries each unused link of each border point as the start of a walk, so separate rims and holes
  // come out as loops of their own.
  for (const int s : _work->Boundary) {
    for (int l = _work->LinkStart[static_cast<std::size_t>(s)];
         l < _work->LinkStart[static_cast<std::size_t>(s) + 1]; ++l) {
      if (_work->Used[static_cast<std::size_t>(_work->LinkEdge[static_cast<std::size_t>(l)])])
        continue;
      _work->Points.clear();
      // The inverse of the turn NewOutline gives the line: floor point (2, 0, 3) becomes (2, 3,
      // 0), and the turn brings it back.
      const auto toLine = [](Vector3 p) { return Vector3(p.x, p.z, -p.y); };
      _work->Points.push_back(toLine(_work->Positions[static_cast<std::size_t>(s)]));
      _work->Used[static_cast<std::size_t>(_work->LinkEdge[static_cast<std::size_t>(l)])] = true;
      int next = _work->Link[static_cast<std::size_t>(l)];
      int prev = s;
      int steps = 0;
      while (next != s && steps++ <= limit) {
        _work->Points.push_back(toLine(_work->Positions[static_cast<std::size_t>(next)]));
        const int start = _work->LinkStart[static_cast<std::size_t>(next)];
        const int count = _work->LinkStart[static_cast<std::size_t>(next) + 1] - start;
        if (count == 0) break;
        int link = start;
        // If the first link leads back to where the walk came from, the second is taken. At a dead
        // end the single link is already used, and the walk stops just below.
        if (count > 1 && _work->Link[static_cast<std::size_t>(start)] == prev) link = start + 1;
        const auto e = static_cast<std::size_t>(_work->LinkEdge[static_cast<std::size_t>(link)]);
        if (_work->Used[e]) break;
        _work->Used[e] = true;
        const int far = _work->Link[static_cast<std::size_t>(link)];
        // The line closes itself, so the start is not added a second time.
        if (far == s) break;
        prev = next;
        next = far;
      }
      if (_work->Points.size() <= 2) continue;
      if (inUnion) {
        for (const Vector3& p : _work->Points) {
          UnionPoints.emplace_back(p.x, p.y);
          UnionExtent = std::max({UnionExtent, std::abs(p.x), std::abs(p.y)});
        }
        // These are end offsets, not lengths: loops of 4 and 6 points give 4 and 10.
        UnionLoopEnds.push_back(static_cast<int>(UnionPoints.size()));
        continue;
      }
      // Taken from the loop before it is simplified, so a match saves both the simplifying and the
      // laying of points.
      const std::uint64_t hash = Hash(_work->Points);
      bool reused = false;
      for (std::size_t i = 0; i < _spareOutlines.size(); ++i) {
        if (_spareHashes[i] != hash || !_spareOutlines[i]) continue;
        platform::Ref<platform::LineRenderer> line = _spareOutlines[i];
        // Moved to the back and popped in both lists, which must stay matched index for index.
        std::swap(_spareOutlines[i], _spareOutlines.back());
        std::swap(_spareHashes[i], _spareHashes.back());
        _spareOutlines.pop_back();
        _spareHashes.pop_back();
        line->SetEnabled(true);
        _outlines.push_back(line);
        _outlineHashes.push_back(hash);
        reused = true;
        break;
      }
      if (reused) continue;
      platform::LineRenderer* line = nullptr;
      // No spare holds this shape, so one is taken for its object and gets new points. Entries
      // whose line is gone are dropped on the way.
      while (!_spareOutlines.empty() && line == nullptr) {
        line = _spareOutlines.back().Get();
        _spareOutlines.pop_back();
        _spareHashes.pop_back();
      }
      if (line != nullptr) {
        line->SetEnabled(true);
      } else {
        platform::Transform* root = _root.Get();
        if (root == nullptr) return;
        line = &NewOutline(*root, OutlineName(), material);
        line->Transform().SetLocalPosition(Vector3(0.0f, OutlineHeight(), 0.0f));
      }
      // Points that stray less than 0.005 are left out, so straight sides need few. The hash
      // stored below is still that of the full loop, to match the next trace.
      Simplify(_work->Points, _work->Simplified, 0.005f);
      LayPoints(*line, _work->Simplified);
      _outlines.push_back(line);
      _outlineHashes.push_back(hash);
    }
  }
}

}  // namespace presentation
