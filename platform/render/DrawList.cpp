#include "platform/render/DrawList.h"

#include "platform/render/Cursor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <memory_resource>
#include <optional>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/StrictNames.h"
#include "platform/render/Display.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Graphics.h"
#include "platform/render/Pipeline.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {

// The home slot of a key in an open table of `slots` (a power of two): the
// top bits of the key times the golden ratio, which every bit of the key
// reaches (the bottom bits see only the key's bottom bits, and objects made
// at a steady stride share those).
std::size_t HomeSlot(std::uint64_t key, std::size_t slots) noexcept {
  const int bits = std::countr_zero(slots);
  if (bits == 0) return 0;
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// Room for a path as long as `longest`: a power of two, so that every
// item's string settles on the same few sizes, and not under a path of a
// few nested names.
std::size_t PathRoom(std::size_t longest) {
  constexpr std::size_t kRoomyPath = 128;
  return std::max(kRoomyPath, std::bit_ceil(longest));
}

// Room for as many properties as the most met: no map holds more than one
// schema's worth, and items trade materials.
std::size_t PropertyRoom(std::size_t most) { return std::max<std::size_t>(16, most); }

// Values worked out once a build for the objects a list meets again and
// again (the parents of its renderers: a crowd's renderers hang in a few
// levels under one root each, so siblings share theirs; the batches its
// merged renderers ask about): an open table of kept room, with room for
// twice the most keys met (in powers of two), so it grows only in the build
// after a crowd first outgrew it; once half full, the rest go unfiled.
template <class Value, class Key = Transform>
class KeptTable {
 public:
  void Begin() {
    ++_build;
    const std::size_t room = std::bit_ceil(std::max<std::size_t>(256, 4 * _met));
    if (_slots.size() < room) _slots.resize(room);
    _filled = _met = 0;
  }

  // The value filed for the key this build, or null.
  const Value* Find(const Key& key) const {
    for (std::size_t at = Home(key); _slots[at].Build == _build; at = Next(at))
      if (_slots[at].Of == &key) return &_slots[at].Filed;
    return nullptr;
  }

  // Whether the next key met goes unfiled.
  bool Full() const noexcept { return 2 * (_filled + 1) > _slots.size(); }

  // Files the value for a key not yet filed, unless the table is Full.
  void File(const Key& key, const Value& value) {
    ++_met;
    if (Full()) return;
    std::size_t at = Home(key);
    while (_slots[at].Build == _build) at = Next(at);
    ++_filled;
    _slots[at] = {&key, _build, value};
  }

 private:
  std::size_t Home(const Key& key) const noexcept {
    return HomeSlot(reinterpret_cast<std::uintptr_t>(&key), _slots.size());
  }
  std::size_t Next(std::size_t at) const noexcept { return (at + 1) & (_slots.size() - 1); }

  struct Slot {
    const Key* Of = nullptr;
    std::uint64_t Build = 0;
    Value Filed{};
  };
  std::vector<Slot> _slots;
  std::uint64_t _build = 0;
  std::size_t _filled = 0;
  // Keys met this build, filed or not.
  std::size_t _met = 0;
};

// The paths of the parents of this list's renderers, each walked up the
// hierarchy once a build. The paths lie end to end in one kept buffer.
class ParentPaths {
 public:
  void Begin() {
    _table.Begin();
    _text.clear();
    _last = nullptr;
  }

  struct Span {
    std::size_t At = 0;
    std::size_t Length = 0;
    // Not filed (the table was full): walked whenever asked for.
    bool Walked = false;
  };

  // Where the parent's "Root/Child/Parent" lies, filed on first sight.
  Span Of(const Transform& parent) {
    // Siblings lie near one another, so their draws mostly sort in a row.
    if (&parent == _last) return _lastSpan;
    Span span = Find(parent);
    if (span.Walked) span.Length = WalkedLength(parent);
    _last = &parent;
    _lastSpan = span;
    return span;
  }

  // The parent's path as found by Of, appended to `path`.
  void Append(const Transform& parent, const Span& span, DrawText& path) const {
    if (span.Walked) {
      AppendWalked(parent, path);
      return;
    }
    path.append(std::string_view(_text).substr(span.At, span.Length));
  }

 private:
  static std::size_t WalkedLength(const Transform& t) {
    std::size_t length = t.GameObject().Name().size();
    for (const Transform* up = t.Parent(); up != nullptr; up = up->Parent())
      length += up->GameObject().Name().size() + 1;
    return length;
  }

  template <class Text>
  static void AppendWalked(const Transform& t, Text& path) {
    if (const Transform* parent = t.Parent(); parent != nullptr) {
      AppendWalked(*parent, path);
      path.push_back('/');
    }
    path.append(t.GameObject().Name());
  }

  Span Find(const Transform& parent) {
    if (const Span* filed = _table.Find(parent)) return *filed;
    if (_table.Full()) {
      _table.File(parent, {});
      return {0, 0, true};
    }
    const Transform* grand = parent.Parent();
    const Span above = grand != nullptr ? Find(*grand) : Span{};
    const std::string& name = parent.GameObject().Name();
    Span span{_text.size(), 0, false};
    if (above.Walked) {
      AppendWalked(*grand, _text);
      _text.push_back('/');
    } else if (grand != nullptr) {
      // The text grows by what it holds already, so its room doubles.
      const std::size_t size = _text.size() + above.Length + 1 + name.size();
      if (_text.capacity() < size) _text.reserve(std::bit_ceil(size));
      _text.append(_text.data() + above.At, above.Length);
      _text.push_back('/');
    }
    _text.append(name);
    span.Length = _text.size() - span.At;
    _table.File(parent, span);
    return span;
  }

  KeptTable<Span> _table;
  std::string _text;
  // The parent last asked about this build, and what Of found.
  const Transform* _last = nullptr;
  Span _lastSpan;
};

// "Root/Child/Object" into a string kept from the last frame, so its buffer
// is reused. `longest` is the longest path met so far.
void PathInto(const GameObject* object, DrawText& path, std::size_t& longest,
              ParentPaths& parents) {
  if (object == nullptr) {
    path.assign("Graphics.DrawMesh");
    return;
  }
  const Transform* parent = object->Transform().Parent();
  const ParentPaths::Span above = parent != nullptr ? parents.Of(*parent) : ParentPaths::Span{};
  const std::string& name = object->Name();
  const std::size_t length = parent != nullptr ? above.Length + 1 + name.size() : name.size();
  // Items trade places as the list is sorted, so each meets paths of every
  // length: each item written takes room for the longest met so far, rather
  // than only the few that meet the longest one, one frame after another.
  longest = std::max(longest, length);
  if (const std::size_t room = PathRoom(longest); path.capacity() < room) path.reserve(room);
  path.clear();
  if (parent != nullptr) {
    parents.Append(*parent, above, path);
    path.push_back('/');
  }
  path.append(name);
}

// A plane of the frustum, its normal inward, with the normal's size along
// each axis made once for every bounds it is tested against.
struct Plane {
  Vector3 Normal;
  Vector3 Reach;
  float Offset;
};
using Frustum = std::array<Plane, 6>;

// The frustum of a view-projection matrix.
Frustum Planes(const Matrix4& m) {
  const Matrix4 t = glm::transpose(m);
  const std::array<Vector4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                         t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  Frustum frustum;
  for (std::size_t i = 0; i < planes.size(); ++i) {
    const Vector3 n(planes[i]);
    frustum[i] = {n, glm::abs(n), planes[i].w};
  }
  return frustum;
}

bool Visible(const Frustum& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    const float reach = glm::dot(p.Reach, b.Extents);
    if (glm::dot(p.Normal, b.Center) + p.Offset + reach < 0.0f) return false;
  }
  return true;
}

float FloatOr(const PropertyMap& properties, PropertyId id, float fallback) {
  const PropertyValue* found = properties.Find(id);
  if (found == nullptr || !std::holds_alternative<float>(*found)) return fallback;
  return std::get<float>(*found);
}

// The properties a draw's render state is read from.
struct StateProperties {
  PropertyId SrcBlend{"_SrcBlend"};
  PropertyId DstBlend{"_DstBlend"};
  PropertyId ZWrite{"_ZWrite"};
  PropertyId Cull{"_Cull"};
};

const StateProperties& StateIds() {
  static const StateProperties ids;
  return ids;
}

// Whether the block names part of a draw's state: where it does not, its
// draws take their material's state whatever the block holds.
bool SetsState(const PropertyBlock& block) {
  const StateProperties& ids = StateIds();
  return std::any_of(block.Values().begin(), block.Values().end(), [&](const PropertyEntry& entry) {
    const PropertyId id = entry.first;
    return id == ids.SrcBlend || id == ids.DstBlend || id == ids.ZWrite || id == ids.Cull;
  });
}

struct Source {
  // Null for one-off draws.
  const GameObject* object;
  int layer;
  const Renderer* renderer;
  const Mesh* mesh;
  Matrix4 matrix;
  const std::vector<MaterialPtr>* materials;
  const MaterialPtr* single;
  int submesh;
  const PropertyBlock* block;
  bool castShadows;
  bool receiveShadows;
};

// Whether more of the lights reach a batch than a draw takes, so its parts
// draw in its place, worked out the first time a build asks about the batch
// (most renderers are no batch and belong to none). No batch is crowded while
// the lights are no more than a draw takes, as in most rooms.
class CrowdedBatches {
 public:
  // Null lights for a list that always draws the batches; the index has
  // them filed.
  void Begin(const std::vector<Lights::PointLightAt>* lights, Lights::PointLightIndex* index) {
    _index = lights != nullptr && lights->size() > static_cast<std::size_t>(Light::MaxPointLights)
                 ? index
                 : nullptr;
    _known.Begin();
    _last = nullptr;
  }

  bool Crowded(Renderer& batch) {
    if (_index == nullptr) return false;
    // A batch's parts were made one after another, so they mostly ask in a
    // row.
    if (&batch == _last) return _lastCrowded;
    _last = &batch;
    _lastCrowded = Look(batch);
    return _lastCrowded;
  }

 private:
  bool Look(Renderer& batch) {
    if (const bool* known = _known.Find(batch)) return *known;
    const bool crowded = Reached(batch);
    _known.File(batch, crowded);
    return crowded;
  }

  bool Reached(Renderer& batch) const {
    if (batch.MergedParts().empty() || batch.Destroying()) return false;
    const Mesh* mesh = batch.FrameMesh(Vector3(0.0f));
    if (mesh == nullptr) return false;
    const Bounds b = mesh->Bounds().Transformed(batch.FrameMatrix());
    return _index->MoreReach(b, Light::MaxPointLights);
  }

  Lights::PointLightIndex* _index = nullptr;
  const Renderer* _last = nullptr;
  bool _lastCrowded = false;
  // A crowd's enemies are each a batch of their parts: hundreds a build.
  KeptTable<bool, Renderer> _known;
};

// The renderers that draw, in creation order, read off the kept set of every
// renderer: a renderer is live only while enabled on an object active in the
// hierarchy, so the switched-off members of pools are passed over without
// reading their objects.
void LiveRenderers(std::vector<Renderer*>& into) {
  into.clear();
  const std::vector<Lifecycle::Member>& members = Objects::Detail::Candidates<Renderer>();
  if (into.capacity() < members.size()) into.reserve(std::bit_ceil(members.size()));
  for (const Lifecycle::Member& member : members)
    if (member.MaybeLive && member.Holder->Live() && !member.Holder->Destroying())
      into.push_back(static_cast<Renderer*>(member.Match));
}

// Only what the camera's layers show: naming and meshing the rest would be
// thrown away. A merged renderer draws inside its live batch unless the
// batch is crowded, which then draws its parts instead.
void Gather(const std::vector<Renderer*>& renderers, const Camera& camera, Vector3 eye,
            std::vector<Source>& sources, CrowdedBatches& crowded) {
  sources.clear();
  for (Renderer* renderer : renderers) {
    if (renderer->Materials().empty()) continue;
    if (Renderer* batch = renderer->MergedInto();
        batch != nullptr && batch->Live() && !crowded.Crowded(*batch))
      continue;
    if (!renderer->MergedParts().empty() && crowded.Crowded(*renderer)) continue;
    const GameObject& object = renderer->GameObject();
    if (!camera.Sees(object.Layer())) continue;
    const Mesh* mesh = renderer->FrameMesh(eye);
    if (mesh == nullptr || mesh->VertexCount() == 0) continue;
    sources.push_back({&object, object.Layer(), renderer, mesh, renderer->FrameMatrix(),
                       &renderer->Materials(), nullptr, -1, &renderer->GetPropertyBlock(),
                       renderer->CastShadows(), renderer->ReceiveShadows()});
  }
  for (const FrameDraw& draw : Graphics::FrameDraws())
    if (camera.Sees(draw.Layer))
      sources.push_back({nullptr, draw.Layer, nullptr, draw.Mesh.get(), draw.Matrix, nullptr,
                         &draw.Material, draw.Submesh, &draw.Block, true, true});
}

// Nothing changes a material or a global while a list is built, so draws of a
// material without a block of their own share one resolution. Resolutions
// are kept from list to list for their maps' storage and made again in each
// list (Build), as materials and globals change between frames.
struct Resolved {
  PropertyMap Properties;
  RenderState State;
  std::uint64_t Build = 0;
  // Taken anew from Kept::Versions whenever a value or the shader changes.
  std::uint64_t Version = 0;
  // The material's and the globals' versions last resolved from.
  std::uint32_t Values = 0;
  std::uint64_t Globals = 0;
  const platform::Shader* Shader = nullptr;
  // The stamp of the material resolved: a material made later at the same
  // address holds another, and once this one's is gone, a material made
  // later (at that address or not) takes this resolution's storage.
  std::uint64_t Owner = 0;
};

// One draw of a visible source, waiting for its place in the sorted list.
struct Pending {
  std::uint32_t Visible;
  int Submesh;
  const MaterialPtr* Material;
};

// A source in view: its bounds in the world, from the camera to their
// centre (which each of its draws sorts and is written by), and where the
// lights that reach them lie in Kept::Lit.
struct VisibleSource {
  const Source* Of;
  Bounds World;
  float Distance;
  std::uint32_t LitAt;
  std::uint32_t LitCount;
};

// What a list's order reads of a draw, and the draw's place as met.
struct SortKey {
  bool Transparent;
  int Queue;
  int Order;
  float Distance;
  std::uint32_t Index;
};

// By key, ties by the order met, as a stable sort of the draws would.
bool Before(const SortKey& a, const SortKey& b) {
  if (a.Transparent != b.Transparent) return b.Transparent;
  if (a.Queue != b.Queue) return a.Queue < b.Queue;
  if (a.Order != b.Order) return a.Order < b.Order;
  if (a.Distance != b.Distance)
    return a.Transparent ? a.Distance > b.Distance : a.Distance < b.Distance;
  return a.Index < b.Index;
}

// A key packed into one number that orders as Before does, for the keys
// every list's draws have (queues and sorting orders of a few thousand,
// distances that are numbers and not below zero): a list of thousands of
// draws sorts by one comparison a pair instead of five. A distance that is
// a number and positive orders as its bits do.
struct PackedKey {
  std::uint64_t Key;
  std::uint32_t Index;
  friend bool operator<(const PackedKey& a, const PackedKey& b) noexcept {
    return a.Key != b.Key ? a.Key < b.Key : a.Index < b.Index;
  }
};

std::optional<PackedKey> Packed(const SortKey& key) {
  constexpr int kLowest = -(1 << 15), kHighest = (1 << 15) - 1;
  const auto fits = [](int v) { return v >= kLowest && v <= kHighest; };
  if (!fits(key.Queue) || !fits(key.Order) || !(key.Distance >= 0.0f) || std::signbit(key.Distance))
    return std::nullopt;
  auto distance = std::bit_cast<std::uint32_t>(key.Distance);
  if (key.Transparent) distance = 0x7FFF'FFFFu - distance;
  const auto biased = [](int v) { return static_cast<std::uint64_t>(v - kLowest); };
  return PackedKey{(static_cast<std::uint64_t>(key.Transparent) << 63) | biased(key.Queue) << 47 |
                       biased(key.Order) << 31 | distance,
                   key.Index};
}

// The draws' places as met, in the list's order.
void SortDraws(std::vector<SortKey>& keys, std::vector<PackedKey>& packed,
               std::vector<std::uint32_t>& order) {
  packed.clear();
  order.clear();
  if (packed.capacity() < keys.capacity()) packed.reserve(keys.capacity());
  if (order.capacity() < keys.capacity()) order.reserve(keys.capacity());
  for (const SortKey& key : keys) {
    const std::optional<PackedKey> one = Packed(key);
    if (!one) break;
    packed.push_back(*one);
  }
  if (packed.size() == keys.size()) {
    std::sort(packed.begin(), packed.end());
    for (const PackedKey& key : packed) order.push_back(key.Index);
    return;
  }
  std::sort(keys.begin(), keys.end(), Before);
  for (const SortKey& key : keys) order.push_back(key.Index);
}

// Where each draw of the list handed out last frame lies, by its renderer
// and submesh, so the item built for that draw again takes back the path,
// properties and keywords it wrote then, wherever the sort put them: the
// draws of a crowd shift place from frame to frame as others come and go,
// and an item that met another draw's buffers would copy them all again.
// An open table of kept room, filed anew each build.
class LastPlaces {
 public:
  void File(const std::vector<DrawItem>& last) {
    ++_build;
    const std::size_t room = std::bit_ceil(std::max<std::size_t>(256, 2 * last.size()));
    if (_slots.size() < room) _slots.resize(room);
    for (std::size_t k = 0; k < last.size(); ++k)
      if (last[k].Source != nullptr) {
        std::size_t at = Home(last[k].Source, last[k].Submesh);
        while (_slots[at].Build == _build) at = Next(at);
        _slots[at] = {last[k].Source, last[k].Submesh, _build, static_cast<std::uint32_t>(k)};
      }
  }

  // The place of the renderer's submesh in the last list, taken so that no
  // other item takes it; null when it was not drawn.
  std::optional<std::size_t> Take(const Renderer* source, int submesh) {
    if (source == nullptr || _slots.empty()) return std::nullopt;
    for (std::size_t at = Home(source, submesh); _slots[at].Build == _build; at = Next(at)) {
      Slot& slot = _slots[at];
      if (slot.Source == source && slot.Submesh == submesh && !slot.Taken) {
        slot.Taken = true;
        return slot.Place;
      }
    }
    return std::nullopt;
  }

 private:
  std::size_t Home(const Renderer* source, int submesh) const noexcept {
    const auto key = (reinterpret_cast<std::uintptr_t>(source) >> 4) +
                     static_cast<std::uintptr_t>(submesh) * 0x51ED27ull;
    return HomeSlot(key, _slots.size());
  }
  std::size_t Next(std::size_t at) const noexcept { return (at + 1) & (_slots.size() - 1); }

  struct Slot {
    const Renderer* Source = nullptr;
    int Submesh = 0;
    std::uint64_t Build = 0;
    std::uint32_t Place = 0;
    bool Taken = false;
  };
  std::vector<Slot> _slots;
  std::uint64_t _build = 0;
};

// What building a list keeps from one frame to the next, so a frame in the
// steady state allocates nothing.
struct Kept {
  std::vector<Source> Sources;
  using ResolutionMap = std::unordered_map<const Material*, Resolved>;
  ResolutionMap Resolutions;
  // Resolutions of gone or long undrawn materials, their maps' storage kept
  // for materials first drawn later (a fight's effects make materials as
  // they come).
  std::vector<ResolutionMap::node_type> SpareResolutions;
  // The most renderers there have been, pools switched off included.
  std::size_t MostRenderers = 0;
  std::uint64_t Build = 0;
  std::uint64_t Versions = 0;
  // The longest path and the most properties an item has held (or a
  // registered shader's schema names), so an item's buffers grow to them at
  // once.
  std::size_t LongestPath = 0;
  std::size_t MostProperties = 0;
  // Items made for the lists.
  std::size_t ItemsMade = 0;
  // The rooms every kept item has been given.
  std::size_t PathRoomGiven = 0;
  std::size_t PropertyRoomGiven = 0;
  std::vector<Lights::PointLightAt> Lights;
  Lights::PointLightIndex LightIndex;
  ParentPaths Parents;
  LastPlaces Last;
  // The live renderers, in creation order.
  std::vector<Renderer*> Renderers;
  CrowdedBatches Crowded;
  std::vector<SortKey> Keys;
  std::vector<PackedKey> Packed;
  // The draws' places in the list's order.
  std::vector<std::uint32_t> Order;
  // The draws of this list's visible sources as met, which the keys index,
  // and each visible source's bounds and lights.
  std::vector<Pending> Draws;
  std::vector<VisibleSource> Visible;
  std::vector<const Light*> Lit;
  // One scratch list for each list the items are handed out in: a list and
  // its scratch trade items each build (the scratch keeping last frame's
  // list while this one's draws take their buffers back), so a scratch
  // shared between cameras would meet another camera's items.
  struct Scratch {
    std::vector<DrawItem> Items;
    // Items the list handed out no longer needs, kept whole for the frames
    // that draw more again: a list that shrinks and grows allocates nothing.
    std::vector<DrawItem> Spare;
    // Items made for this list, whichever of the three holds them.
    std::size_t Made = 0;
    std::uint64_t Build = 0;
  };
  std::unordered_map<const std::vector<DrawItem>*, Scratch> Scratches;
};

Kept& K() {
  static Kept kept;
  return kept;
}

// Items written take the rooms as they are, but the items past a list's
// end and the spares wait unwritten, some since the rooms were smaller: once
// the rooms grow, every one of them takes its room at once, rather than one
// by one in the frames that reach them.
void GiveRoom(Kept& kept) {
  const std::size_t path = PathRoom(kept.LongestPath);
  const std::size_t properties = PropertyRoom(kept.MostProperties);
  if (path == kept.PathRoomGiven && properties == kept.PropertyRoomGiven) return;
  kept.PathRoomGiven = path;
  kept.PropertyRoomGiven = properties;
  for (auto& [list, scratch] : kept.Scratches)
    for (std::vector<DrawItem>* items : {&scratch.Items, &scratch.Spare})
      for (DrawItem& item : *items) {
        if (item.Path.capacity() < path) item.Path.reserve(path);
        if (item.Properties.capacity() < properties) item.Properties.reserve(properties);
      }
}

// Most resolutions kept spare; past it a let-go resolution is freed. A
// fight's copies come and go with materials of their own (a boss's adds, a
// crowd's bodies), so what a wave lets go is kept for the next wave's
// rather than freed and made again; a room builds at most a few hundred
// ahead (AheadResolutions).
constexpr std::size_t MostSpareResolutions = 2048;
constexpr std::size_t AheadResolutions = 256;

// The resolution at `at` let go, its storage kept while there is room for
// it among the spares; the next resolution.
Kept::ResolutionMap::iterator Spare(Kept& kept, Kept::ResolutionMap::iterator at) {
  if (kept.SpareResolutions.size() >= MostSpareResolutions) return kept.Resolutions.erase(at);
  const auto next = std::next(at);
  kept.SpareResolutions.push_back(kept.Resolutions.extract(at));
  return next;
}

// The kept resolution of a material, else a spare one given to it (the
// resolutions of gone materials are let go first when none is spare), else
// a new one. A resolution found at a gone material's address starts again.
Resolved& ResolutionOf(Kept& kept, const MaterialPtr& material) {
  const auto found = kept.Resolutions.find(material.get());
  if (found != kept.Resolutions.end()) {
    Resolved& resolved = found->second;
    if (resolved.Owner != material->Stamp()) {
      resolved.Owner = material->Stamp();
      resolved.Build = 0;
      resolved.Version = 0;
    }
    return resolved;
  }
  if (kept.SpareResolutions.empty())
    for (auto at = kept.Resolutions.begin(); at != kept.Resolutions.end();)
      at = !Material::Lives(at->second.Owner) ? Spare(kept, at) : std::next(at);
  if (kept.SpareResolutions.empty()) {
    Resolved& made = kept.Resolutions[material.get()];
    made.Properties.reserve(PropertyRoom(kept.MostProperties));
    made.Owner = material->Stamp();
    return made;
  }
  Kept::ResolutionMap::node_type node = std::move(kept.SpareResolutions.back());
  kept.SpareResolutions.pop_back();
  node.key() = material.get();
  Resolved& resolved = node.mapped();
  resolved.Owner = material->Stamp();
  resolved.Build = 0;
  resolved.Version = 0;
  return kept.Resolutions.insert(std::move(node)).position->second;
}

// Resolutions made ahead, their maps given room, for the materials of every
// renderer not yet drawn (pools switched off included) whenever more
// renderers are there than ever before: a room's pools, built with the room,
// then draw in its fight without a map of their own to make. Made as of this
// build, so they wait as long as a drawn material's before they are let go
// (kept among the spares).
void ResolveAhead(Kept& kept) {
  const std::size_t renderers = Objects::Detail::Candidates<Renderer>().size();
  if (renderers <= kept.MostRenderers) return;
  kept.MostRenderers = renderers;
  const std::size_t room = PropertyRoom(kept.MostProperties);
  for (const Lifecycle::Member& member : Objects::Detail::Candidates<Renderer>()) {
    if (member.Holder->Destroying()) continue;
    for (const MaterialPtr& material : static_cast<const Renderer*>(member.Match)->Materials()) {
      if (!material || kept.Resolutions.contains(material.get())) continue;
      Resolved& resolved = ResolutionOf(kept, material);
      resolved.Build = kept.Build;
      resolved.Properties.reserve(room);
    }
  }
  // A fight also draws materials its renderers did not hold when the room
  // was built (a pooled view's own copy, an effect's tint): spare resolutions
  // for one in eight renderers, at most AheadResolutions, wait for them.
  const std::size_t spares = std::min(AheadResolutions, renderers / 8);
  Kept::ResolutionMap maker;
  while (kept.SpareResolutions.size() < spares) {
    maker.try_emplace(nullptr);
    Kept::ResolutionMap::node_type node = maker.extract(maker.begin());
    node.mapped().Properties.reserve(room);
    kept.SpareResolutions.push_back(std::move(node));
  }
  kept.Resolutions.reserve(kept.Resolutions.size() + kept.SpareResolutions.size());
  if (kept.Renderers.capacity() < renderers) kept.Renderers.reserve(renderers);
  // The list the let-go resolutions wait in has its whole room (a few
  // kilobytes of handles) here, so the pass that forgets stale ones, in a
  // steady frame, never grows it.
  if (kept.SpareResolutions.capacity() < MostSpareResolutions)
    kept.SpareResolutions.reserve(MostSpareResolutions);
}

// Each list starts a new build of the resolutions; the kept resolutions of
// materials not drawn for a while are let go.
void BeginBuild(Kept& kept) {
  ++kept.Build;
  kept.Parents.Begin();
  // A map holds no more than its shader's schema names (a block only sets
  // values the schema has), so room for the longest registered schema is
  // room for any registered material's.
  kept.MostProperties = std::max(kept.MostProperties, Shaders::LongestSchema());
  GiveRoom(kept);
  constexpr std::uint64_t kForgetAfter = 600;
  if (kept.Build % kForgetAfter == 0) {
    const auto stale = [&](const auto& entry) {
      return entry.second.Build + kForgetAfter < kept.Build;
    };
    for (auto at = kept.Resolutions.begin(); at != kept.Resolutions.end();)
      at = stale(*at) ? Spare(kept, at) : std::next(at);
    std::erase_if(kept.Scratches, stale);
  }
  ResolveAhead(kept);
}

// An item's map most often holds last frame's copy of the same resolution:
// then only the values that changed are written, no name copied and no
// texture's count touched.
void CopyInPlace(const PropertyMap& from, PropertyMap& to, std::size_t& most) {
  if (from.size() == to.size()) {
    auto at = to.begin();
    for (auto source = from.begin(); source != from.end(); ++source, ++at) {
      if (source->first != at->first) break;
      if (source->second != at->second) at->second = source->second;
    }
    if (at == to.end()) return;
  }
  // Items trade places as lists are sorted and meet other materials' longer
  // schemas: room for the longest schema met so far grows each map once,
  // whichever item meets which material.
  most = std::max(most, from.size());
  if (const std::size_t room = PropertyRoom(most); to.capacity() < room) to.reserve(room);
  to = from;
}

// A block's value wins wherever it fits the schema; the rest stays the
// material's resolution. Without a map, only the names are checked (strict
// mode may have come on since the map was written).
void OverlayBlock(const PropertyBlock& block, const Shader& shader, PropertyMap* into) {
  // The block's values and the map's entries lie in name order alike, so
  // each value's entry is looked for from past the last one found, then
  // before it: the map names each once, so it is the one find finds.
  PropertyMap::iterator from{};
  if (into != nullptr) from = into->begin();
  for (const auto& [id, value] : block.Values()) {
    const ShaderProperty* property = shader.Find(id);
    if (property == nullptr) {
      if (StrictNames::Enabled())
        StrictNames::Check("property of shader '" + shader.Name() + "'", id.Name());
      continue;
    }
    if (into == nullptr || !Fits(value, property->Type)) continue;
    const auto named = [name = id](const PropertyEntry& entry) { return entry.first == name; };
    auto at = std::find_if(from, into->end(), named);
    if (at == into->end()) {
      at = std::find_if(into->begin(), from, named);
      if (at == from) at = into->end();
    }
    // A block over a resolution names values the map holds: written where
    // they lie, with no copy of the value on the way.
    if (at != into->end()) {
      at->second = value;
      from = std::next(at);
    } else {
      into->insert_or_assign(id, value);
      from = into->begin();
    }
  }
}

// Another item at the end of the list, a spare one. Out of spares, so many
// are made at once that this list's items number six times the list, each
// with room for the longest path and the most properties, taken from the
// draw storage in a few of its blocks rather than one allocation an item
// (its lights it holds itself, its keywords are a kept set's). The list and
// its scratch trade them each build, so both can grow to three times the
// peak met: a fight's draws swing by a third from frame to frame, and a
// crowd that grows two and a half times over (the worst room's, from its
// first half minute to its peak) finds its items made. The items never
// outnumber six peak lists (and a few).
void GrowBy1(std::vector<DrawItem>& out, Kept::Scratch& scratch) {
  std::vector<DrawItem>& spare = scratch.Spare;
  if (spare.empty()) {
    constexpr std::size_t kFewest = 16;
    Kept& kept = K();
    const std::size_t target = 6 * (out.size() + 1);
    const std::size_t batch = std::max(kFewest, target - std::min(target, scratch.Made));
    const std::size_t path = PathRoom(kept.LongestPath);
    const std::size_t properties = PropertyRoom(kept.MostProperties);
    spare.reserve(spare.size() + batch);
    out.reserve(std::max(out.capacity(), (scratch.Made + batch) / 2));
    for (std::size_t i = 0; i < batch; ++i) {
      DrawItem& item = spare.emplace_back();
      item.Path.reserve(path);
      item.Properties.reserve(properties);
    }
    scratch.Made += batch;
    kept.ItemsMade += batch;
  }
  out.push_back(std::move(spare.back()));
  spare.pop_back();
}

// The list cut or grown to `used` items, its surplus kept among the spares:
// their storage stays, what they drew is let go.
void FitTo(std::vector<DrawItem>& items, std::size_t used, Kept::Scratch& scratch) {
  std::vector<DrawItem>& spare = scratch.Spare;
  while (items.size() > used) {
    DrawItem& item = spare.emplace_back(std::move(items.back()));
    items.pop_back();
    item.Source = nullptr;
    item.Mesh = nullptr;
    item.Material.reset();
    item.Properties.clear();
    item.PropertiesVersion = 0;
    item.PropertiesBlock = 0;
  }
  while (items.size() < used) GrowBy1(items, scratch);
}

// Room in a camera's list for every item made for it, taken in the frame
// that made them: a later, longer list (a card preview's draws swing most)
// then takes spares without growing the list holding them.
void KeepListRoom(std::vector<DrawItem>& list, const Kept::Scratch& scratch) {
  if (list.capacity() < scratch.Made) list.reserve(scratch.Made);
}

// The next item of the list, reusing one left from an earlier list.
DrawItem& NextItem(std::vector<DrawItem>& out, std::size_t& used, Kept::Scratch& scratch) {
  if (used == out.size()) GrowBy1(out, scratch);
  return out[used++];
}

// `world` is the source's mesh bounds in the world, `distance` from the
// camera to their centre. Every field of the item but its lights, for the
// source's submesh drawn with the material. The item holds buffers some
// earlier draw wrote (its own where LastPlaces found them): its path is
// written whole, from its parents' kept paths, and its properties and
// keywords only where they differ.
void WriteItem(DrawItem& item, const Source& source, const Bounds& world,
               const MaterialPtr& material, int submesh, float distance, Kept& kept) {
  PathInto(source.object, item.Path, kept.LongestPath, kept.Parents);
  item.Layer = source.layer;
  item.Source = source.renderer;
  item.Mesh = source.mesh;
  item.Submesh = submesh;
  item.Material = material;
  Resolved& resolved = ResolutionOf(kept, material);
  // A resolution made ahead is resolved when it is first drawn, and one
  // whose material and globals stayed as they were holds what resolving
  // again would write.
  if (resolved.Build != kept.Build || resolved.Version == 0) {
    // Another shader may give a block's values other types to fit, even
    // where the resolution reads the same.
    const bool reshaded = resolved.Shader != &material->Shader();
    const bool stayed = !reshaded && resolved.Version != 0 &&
                        resolved.Values == material->ValuesVersion() &&
                        resolved.Globals == GlobalProperties::Version();
    if (!stayed && (ResolvePropertiesInto(*material, nullptr, resolved.Properties) ||
                    resolved.Version == 0 || reshaded)) {
      resolved.State = StateOf(resolved.Properties);
      resolved.Version = ++kept.Versions;
      resolved.Shader = &material->Shader();
    }
    resolved.Values = material->ValuesVersion();
    resolved.Globals = GlobalProperties::Version();
    resolved.Build = kept.Build;
  }
  const PropertyBlock* block =
      source.block != nullptr && !source.block->Empty() ? source.block : nullptr;
  const std::uint64_t blockVersion = block != nullptr ? block->Version() : 0;
  const bool sameResolution = item.PropertiesVersion == resolved.Version;
  if (!sameResolution || item.PropertiesBlock != blockVersion) {
    if (!sameResolution || item.PropertiesBlock != 0)
      CopyInPlace(resolved.Properties, item.Properties, kept.MostProperties);
    item.PropertiesVersion = 0;
    if (block != nullptr) OverlayBlock(*block, material->Shader(), &item.Properties);
    item.PropertiesVersion = resolved.Version;
    item.PropertiesBlock = blockVersion;
  } else if (block != nullptr && StrictNames::Enabled()) {
    OverlayBlock(*block, material->Shader(), nullptr);
  }
  // Most blocks tint and leave the blending be, so the state is read again
  // only when the block sets part of it.
  item.State = block != nullptr && SetsState(*block) ? StateOf(item.Properties) : resolved.State;
  item.Keywords.Assign(material->Keywords());
  item.Matrix = source.matrix;
  item.WorldBounds = world;
  item.Queue = material->Queue();
  item.Distance = distance;
  item.CastShadows = source.castShadows;
  item.ReceiveShadows = source.receiveShadows;
}

// Each submesh the source draws, with its material.
template <class Visit>
void EachDraw(const Source& source, Visit&& visit) {
  const auto draw = [&](const MaterialPtr& material, int submesh) {
    if (material && submesh < source.mesh->SubmeshCount()) visit(material, submesh);
  };
  if (source.single != nullptr) {
    draw(*source.single, source.submesh);
    return;
  }
  const auto& materials = *source.materials;
  for (int s = 0; s < source.mesh->SubmeshCount(); ++s)
    draw(materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)], s);
}

// The opaque draws of a source at the end of the list, unlit.
void ExpandOpaque(const Source& source, const Bounds& world, std::vector<DrawItem>& out,
                  std::size_t& used, Vector3 eye, Kept& kept, Kept::Scratch& scratch) {
  EachDraw(source, [&](const MaterialPtr& material, int submesh) {
    if (Queues::IsTransparent(material->Queue())) return;
    DrawItem& item = NextItem(out, used, scratch);
    WriteItem(item, source, world, material, submesh, glm::length(world.Center - eye), kept);
    item.PointLights.clear();
  });
}

// The draws of the visible sources, each with its key, and the lights that
// reach each source (its draws share its bounds, so they are looked for
// once).
void MeetDraws(Kept& kept, const Frustum& planes, Vector3 eye) {
  kept.Draws.clear();
  kept.Keys.clear();
  kept.Visible.clear();
  kept.Lit.clear();
  // Room for every item made, so a list longer than the last grows these
  // only when it makes items too.
  if (kept.Keys.capacity() < kept.ItemsMade) kept.Keys.reserve(kept.ItemsMade);
  if (kept.Draws.capacity() < kept.ItemsMade) kept.Draws.reserve(kept.ItemsMade);
  for (const Source& source : kept.Sources) {
    const Bounds world = source.mesh->Bounds().Transformed(source.matrix);
    if (!Visible(planes, world)) continue;
    const std::size_t first = kept.Draws.size();
    const auto at = static_cast<std::uint32_t>(kept.Visible.size());
    const float distance = glm::length(world.Center - eye);
    const int order = source.renderer != nullptr ? source.renderer->SortingOrder() : 0;
    EachDraw(source, [&](const MaterialPtr& material, int submesh) {
      const int queue = material->Queue();
      kept.Keys.push_back({Queues::IsTransparent(queue), queue, order, distance,
                           static_cast<std::uint32_t>(kept.Draws.size())});
      kept.Draws.push_back({at, submesh, &material});
    });
    if (first == kept.Draws.size()) continue;
    const auto litAt = static_cast<std::uint32_t>(kept.Lit.size());
    const std::size_t lit = kept.LightIndex.AppendPointLightsFor(world, kept.Lit);
    kept.Visible.push_back({&source, world, distance, litAt, static_cast<std::uint32_t>(lit)});
  }
}

}  // namespace

std::size_t DrawItemPathRoom() { return PathRoom(K().LongestPath); }

std::size_t DrawItemPropertyRoom() {
  Kept& kept = K();
  return PropertyRoom(std::max(kept.MostProperties, Shaders::LongestSchema()));
}

PropertyMap ResolveProperties(const Material& material, const PropertyBlock* block) {
  PropertyMap resolved;
  ResolvePropertiesInto(material, block, resolved);
  return resolved;
}

bool ResolvePropertiesInto(const Material& material, const PropertyBlock* block,
                           PropertyMap& into) {
  const Shader& shader = material.Shader();
  if (block != nullptr && StrictNames::Enabled())
    for (const auto& [id, value] : block->Values())
      if (shader.Find(id) == nullptr)
        StrictNames::Check("property of shader '" + shader.Name() + "'", id.Name());
  const std::vector<ShaderProperty>& schema = shader.Properties();
  const std::vector<PropertyId>& ids = shader.PropertyIds();
  // The block's value, else the material's, else the global, else the
  // schema's default: the first that fits, looked at where it lies.
  const auto valueOf = [&](std::size_t i) -> const PropertyValue& {
    const ShaderProperty& property = schema[i];
    const auto fitting = [&](const PropertyValue* value) {
      return value != nullptr && Fits(*value, property.Type);
    };
    if (block != nullptr)
      if (const PropertyValue* value = block->Find(ids[i]); fitting(value)) return *value;
    if (const PropertyValue* value = material.Values().Find(ids[i]); fitting(value)) return *value;
    if (const PropertyValue* value = GlobalProperties::Find(ids[i]); fitting(value)) return *value;
    return property.Default;
  };
  // A map holding exactly the schema's names (as many, every one found) is
  // written in place; anything else, a schema naming one twice included, is
  // made again, the first of a name winning.
  bool inPlace = into.size() == schema.size();
  bool changed = false;
  if (inPlace)
    for (std::size_t i = 0; i < schema.size(); ++i) {
      const auto at = into.find(ids[i]);
      if (at == into.end()) {
        inPlace = false;
        break;
      }
      const PropertyValue& value = valueOf(i);
      if (at->second != value) {
        at->second = value;
        changed = true;
      }
    }
  if (inPlace) return changed;
  into.clear();
  into.reserve(schema.size());
  for (std::size_t i = 0; i < schema.size(); ++i) into.emplace(ids[i], valueOf(i));
  return true;
}

RenderState StateOf(const PropertyMap& properties) {
  const auto& [srcBlend, dstBlend, zWrite, cull] = StateIds();
  auto code = [&](PropertyId id, float fallback) {
    return static_cast<std::int32_t>(std::lround(FloatOr(properties, id, fallback)));
  };
  RenderState state;
  state.SrcBlend = static_cast<BlendFactor>(std::clamp(code(srcBlend, 1.0f), 0, 10));
  state.DstBlend = static_cast<BlendFactor>(std::clamp(code(dstBlend, 0.0f), 0, 10));
  state.ZWrite = code(zWrite, 1.0f) != 0;
  state.Cull = static_cast<CullMode>(std::clamp(code(cull, 2.0f), 0, 2));
  return state;
}

std::vector<DrawItem> BuildDrawList(Camera& camera) {
  std::vector<DrawItem> items;
  BuildDrawList(camera, items);
  return items;
}

void BuildDrawList(Camera& camera, std::vector<DrawItem>& items) {
  Kept& kept = K();
  BeginBuild(kept);
  const Vector3 eye = camera.Transform().Position();
  const auto planes = Planes(camera.ProjectionMatrix() * camera.ViewMatrix());
  Kept::Scratch& scratch = kept.Scratches[&items];
  scratch.Build = kept.Build;
  Lights::LivePointLights(kept.Lights);
  kept.LightIndex.Build(kept.Lights);
  LiveRenderers(kept.Renderers);
  kept.Crowded.Begin(&kept.Lights, &kept.LightIndex);
  Gather(kept.Renderers, camera, eye, kept.Sources, kept.Crowded);
  MeetDraws(kept, planes, eye);
  // The keys are read off the sources once, into one small array, and each
  // item is then written once, in its sorted place.
  SortDraws(kept.Keys, kept.Packed, kept.Order);
  // Last frame's list waits in the scratch, its items' buffers taken back
  // by the draws that wrote them; the scratch's items become this list's.
  std::swap(items, scratch.Items);
  std::vector<DrawItem>& last = scratch.Items;
  kept.Last.File(last);
  const std::size_t used = kept.Order.size();
  FitTo(items, used, scratch);
  for (std::size_t i = 0; i < used; ++i) {
    const Pending& draw = kept.Draws[kept.Order[i]];
    const VisibleSource& visible = kept.Visible[draw.Visible];
    DrawItem& item = items[i];
    if (const auto place = kept.Last.Take(visible.Of->renderer, draw.Submesh))
      TradeBuffers(item, last[*place]);
    WriteItem(item, *visible.Of, visible.World, *draw.Material, draw.Submesh, visible.Distance,
              kept);
    const auto lit = kept.Lit.begin() + visible.LitAt;
    item.PointLights.assign(lit, lit + visible.LitCount);
  }
  KeepListRoom(last, scratch);
  KeepListRoom(items, scratch);
}

std::vector<DrawItem> BuildShadowCasters(Camera& camera) {
  std::vector<DrawItem> items;
  BuildShadowCasters(camera, items);
  return items;
}

void BuildShadowCasters(Camera& camera, std::vector<DrawItem>& items) {
  Kept& kept = K();
  BeginBuild(kept);
  const Vector3 eye = camera.Transform().Position();
  Kept::Scratch& scratch = kept.Scratches[&items];
  scratch.Build = kept.Build;
  std::size_t used = 0;
  // The same shape either way: the batches cast.
  kept.Crowded.Begin(nullptr, nullptr);
  LiveRenderers(kept.Renderers);
  Gather(kept.Renderers, camera, eye, kept.Sources, kept.Crowded);
  for (const Source& source : kept.Sources)
    if (source.castShadows)
      ExpandOpaque(source, source.mesh->Bounds().Transformed(source.matrix), items, used, eye, kept,
                   scratch);
  FitTo(items, used, scratch);
  KeepListRoom(items, scratch);
}

std::pmr::memory_resource* DrawStorage() {
  // Room for the longest path and the most properties an item takes.
  static std::pmr::memory_resource* const storage =
      new std::pmr::unsynchronized_pool_resource(std::pmr::pool_options{0, 1 << 16});
  return storage;
}

DrawText::~DrawText() {
  if (_buffer != nullptr) DrawStorage()->deallocate(_buffer, _room, 1);
}

void DrawText::reserve(std::size_t room) {
  if (room <= _room) return;
  char* grown = static_cast<char*>(DrawStorage()->allocate(room, 1));
  if (!empty()) std::memcpy(grown, data(), size());
  const std::size_t size = this->size();
  if (_buffer != nullptr) DrawStorage()->deallocate(_buffer, _room, 1);
  _buffer = grown;
  _room = room;
  Show(size);
}

DrawText& DrawText::assign(std::string_view text) {
  // The text may lie in this buffer.
  if (text.size() > _room) {
    DrawText grown;
    grown.reserve(std::max(text.size(), 2 * _room));
    grown.append(text);
    swap(grown);
    return *this;
  }
  if (!text.empty()) std::memmove(_buffer, text.data(), text.size());
  Show(text.size());
  return *this;
}

DrawText& DrawText::Grow(std::size_t size, std::string_view text) {
  DrawText grown;
  grown.reserve(std::max(size, 2 * _room));
  grown.append(*this).append(text);
  swap(grown);
  return *this;
}

void DrawText::swap(DrawText& other) noexcept {
  std::swap(static_cast<std::string_view&>(*this), static_cast<std::string_view&>(other));
  std::swap(_buffer, other._buffer);
  std::swap(_room, other._room);
}

std::string JoinText(std::string_view lhs, std::string_view rhs) {
  std::string joined;
  joined.reserve(lhs.size() + rhs.size());
  joined.append(lhs).append(rhs);
  return joined;
}

namespace {

// Every set of keywords drawn, once; a set's nodes never move. Never
// destroyed, as the records that read them may outlive the statics.
const KeywordSet& KeptKeywords(const KeywordSet& keywords) {
  static std::set<KeywordSet>& kept = *new std::set<KeywordSet>;
  return *kept.insert(keywords).first;
}

}  // namespace

DrawKeywords::DrawKeywords() noexcept {
  static const KeywordSet& none = KeptKeywords({});
  _set = &none;
}

DrawKeywords::DrawKeywords(std::initializer_list<std::string> keywords)
    : _set(&KeptKeywords(KeywordSet(keywords))) {}

DrawKeywords& DrawKeywords::operator=(std::initializer_list<std::string> keywords) {
  _set = &KeptKeywords(KeywordSet(keywords));
  return *this;
}

void DrawKeywords::Keep(const KeywordSet& keywords) { _set = &KeptKeywords(keywords); }

void DrawKeywords::clear() noexcept { *this = DrawKeywords(); }

void ResetRendering() {
  Shaders::Reset();
  GlobalProperties::Reset();
  Pipeline::Reset();
  Display::Reset();
  Cursor::Reset();
  Graphics::EndFrame();
}

}  // namespace platform
