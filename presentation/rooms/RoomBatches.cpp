/*
 * Turns the room's still pieces into merged meshes in one pass. Merge undoes the previous result,
 * records the lights, the draw order and the camera's eye in the root's space, and lets Collect
 * split each accepted renderer into parts, one per submesh. It then groups the parts by grid cell
 * and draw settings; a group whose joint box meets no extra light is emitted as batches, the
 * others go round again with a smaller cell. Parts and groups hold raw pointers into the renderers
 * and offsets into the shared light bits, so they are valid only within one Merge.
 */
#include "presentation/rooms/RoomBatches.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/shaders/RoomShaders.h"
#include "presentation/rooms/RoomPieces.h"
#include "presentation/rooms/RoomViewParts.h"

namespace presentation {

namespace {

// Shaders that place a surface only by its world position and normal, so a
// piece baked into world space draws the same.
bool MergesShader(std::string_view shader) {
  return shader == "Velmora/Lit" || shader == platform::RoomShaders::CeremonialFloor ||
         shader == "Velmora/Unlit";
}

// Comparing addresses first spares the value comparison. Two renderers with separate blocks of
// equal values may share a batch. Neither pointer may be null.
bool SameBlock(const platform::PropertyBlock* a, const platform::PropertyBlock* b) {
  return a == b || a->Values() == b->Values();
}

// Clamping the light's position to the box gives the box's nearest point. A light at x = 5 beside
// a box from 0 to 3, level with it, is 2 away: a range of 2 reaches it, 1.9 does not. A light
// inside the box is at distance 0.
bool Reaches(const platform::Vector3& at, float range, const platform::Vector3& low,
             const platform::Vector3& high) {
  return glm::length(at - glm::clamp(at, low, high)) <= range;
}

}  // namespace

// Works by an allowed list, so a new component type counts as moving until it is added here. The
// whole subtree is searched, inactive children included: one other component on a grandchild keeps
// the entire holder out.
bool RoomBatches::Still(const platform::GameObject& holder) {
  for (const auto& component : holder.Components()) {
    const platform::Component* c = component.get();
    if (dynamic_cast<const platform::MeshRenderer*>(c) == nullptr &&
        dynamic_cast<const platform::Light*>(c) == nullptr &&
        dynamic_cast<const platform::ParticleSystem*>(c) == nullptr)
      return false;
  }
  const platform::Transform& t = holder.Transform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (!Still(t.Child(i).GameObject())) return false;
  return true;
}

bool RoomBatches::Mergeable(const platform::Renderer& renderer) {
  const auto* mesh = dynamic_cast<const platform::MeshRenderer*>(&renderer);
  if (mesh == nullptr || !renderer.Live() || renderer.SortingOrder() != 0) return false;
  const platform::Mesh* shape = mesh->SharedMesh().get();
  // A mesh above the limit could not fit even an empty batch, and Emit relies on each mesh fitting
  // by itself.
  if (shape == nullptr || shape->Dynamic() || shape->VertexCount() == 0 ||
      shape->VertexCount() > platform::MeshMerge::MaxVertices)
    return false;
  // One material for every submesh keeps a renderer's parts in one batch,
  // which draws them all when it hands them back.
  const auto& materials = renderer.Materials();
  // The empty test has to come first, since front() on an empty list is undefined. Materials are
  // compared by address, so equal copies still count as different.
  if (materials.empty() || std::any_of(materials.begin(), materials.end(),
                                       [&](const auto& m) { return m != materials.front(); }))
    return false;
  const platform::Material* material = materials.front().get();
  return material != nullptr && !platform::Queues::IsTransparent(material->Queue()) &&
         MergesShader(material->Shader().Name());
}

// Restores the renderers before hiding the batches. Merged renderers may have been destroyed since
// the build, hence the null test.
void RoomBatches::Undo() {
  for (const auto& renderer : _merged)
    if (platform::Renderer* r = renderer.Get()) r->SetMergedInto(nullptr);
  _merged.clear();
  // NextBatch hands batches out from the front of the pool, so the first _shown.size() entries are
  // the ones in use. They are hidden and kept for the next build.
  for (std::size_t i = 0; i < _shown.size() && i < _batches.size(); ++i)
    if (platform::GameObject* object = _batches[i].Object.Get()) {
      object->SetActive(false);
      if (auto* batch = object->GetComponent<platform::MeshRenderer>())
        batch->EditMergedParts().clear();
    }
  _shown.clear();
}

// Finds the group a part belongs to, or opens one. Every setting that a single draw fixes is in
// the key, and so is the set of lights reaching the part, so the first part's light bits speak for
// the whole group.
int RoomBatches::GroupOf(const Part& part, float cell) {
  const platform::Renderer& r = *part.Renderer;
  const platform::Material* material = part.Material->get();
  const platform::PropertyBlock* block = &r.GetPropertyBlock();
  const int layer = r.GameObject().Layer();
  // The part's centre picks the cell, so its box may stick out of it. Flooring matters left of
  // zero: with cells of 8, x = -1 falls in cell -1, where a plain cast would give 0 and join it
  // with x = 1.
  const auto x = static_cast<int>(std::floor(part.Bounds.Center.x / cell));
  const auto z = static_cast<int>(std::floor(part.Bounds.Center.z / cell));
  for (std::size_t i = 0; i < _groups.size(); ++i) {
    Group& g = _groups[i];
    if (g.Material == material && g.CellX == x && g.CellZ == z && g.Layer == layer &&
        g.Cast == r.CastShadows() && g.Receive == r.ReceiveShadows() &&
        SameReach(g.Reach, part.Reach) && SameBlock(g.Block, block)) {
      // The group's box grows to enclose each new part; LightsReaching tests this box.
      g.Low = glm::min(g.Low, part.Bounds.Min());
      g.High = glm::max(g.High, part.Bounds.Max());
      return static_cast<int>(i);
    }
  }
  _groups.push_back({material, part.Material, block, layer, x, z, r.CastShadows(),
                     r.ReceiveShadows(), part.Reach, part.Bounds.Min(), part.Bounds.Max()});
  return static_cast<int>(_groups.size()) - 1;
}

// The joint box also covers the gaps between parts, so it can meet lights that none of the parts
// met.
int RoomBatches::LightsReaching(const Group& group) const {
  int count = 0;
  for (const auto& [at, range] : _lights)
    if (Reaches(at, range, group.Low, group.High)) ++count;
  return count;
}

// Both arguments are offsets into _reach and not pointers, because that vector may reallocate
// while Collect extends it.
bool RoomBatches::SameReach(std::size_t a, std::size_t b) const {
  return std::equal(_reach.begin() + static_cast<std::ptrdiff_t>(a),
                    _reach.begin() + static_cast<std::ptrdiff_t>(a + _words),
                    _reach.begin() + static_cast<std::ptrdiff_t>(b));
}

int RoomBatches::ReachCount(std::size_t at) const {
  int count = 0;
  for (std::size_t w = 0; w < _words; ++w) count += std::popcount(_reach[at + w]);
  return count;
}

// Adds one holder's mergeable renderers to _parts. The lights, ranks and eye must be recorded
// beforehand.
void RoomBatches::Collect(platform::GameObject& holder, const platform::Matrix4& toRoot) {
  _scratch.clear();
  CollectRenderers(holder, _scratch);
  for (platform::Renderer* renderer : _scratch) {
    if (!Mergeable(*renderer)) continue;
    const platform::Mesh& mesh = *static_cast<platform::MeshRenderer*>(renderer)->SharedMesh();
    // Positions are taken into the root's space, where the batches live and the lights and the eye
    // were converted to.
    const platform::Matrix4 matrix = toRoot * renderer->FrameMatrix();
    const platform::Bounds bounds = mesh.Bounds().Transformed(matrix);
    const auto& materials = renderer->Materials();
    // Each renderer gets _words zeroed words, one bit per light: light 69 sets bit 5 of the second
    // word. All its submeshes share this one block.
    const std::size_t reach = _reach.size();
    _reach.resize(reach + _words, 0);
    for (std::size_t i = 0; i < _lights.size(); ++i)
      if (Reaches(_lights[i].first, _lights[i].second, bounds.Min(), bounds.Max()))
        _reach[reach + i / 64] |= std::uint64_t{1} << (i % 64);
    const auto ranked = std::lower_bound(
        _ranks.begin(), _ranks.end(), renderer,
        [](const auto& entry, const platform::Renderer* r) { return entry.first < r; });
    // A renderer absent from the list ranks behind all that are in it.
    const std::size_t rank =
        ranked != _ranks.end() && ranked->first == renderer ? ranked->second : _ranks.size();
    // Without a main camera all distances are 0 and the rank alone decides the order.
    const float distance = _eye ? glm::length(bounds.Center - *_eye) : 0.0f;
    // Submeshes beyond the material list use its last entry, which keeps the index in range.
    for (int s = 0; s < mesh.SubmeshCount(); ++s)
      _parts.push_back({renderer, &mesh, s, matrix, bounds,
                        &materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)], -1,
                        reach, distance, rank});
    // Listed as a candidate for now; Merge strikes out those that end up in no batch.
    _merged.emplace_back(renderer);
  }
}

// Returns the next pooled batch, set up for the group. With three shown and five in the pool it
// reuses the one at index 3, and it creates an object only when all are taken. Each setting is
// written anew, since a reused batch still carries those of its last group.
platform::MeshRenderer& RoomBatches::NextBatch(const Group& group) {
  if (_holder.Get() == nullptr) _holder = &platform::GameObject::Create("Merged Pieces", _root);
  if (_shown.size() == _batches.size()) {
    auto& object = platform::GameObject::Create("Merged", &_holder->Transform());
    auto mesh = std::make_shared<platform::Mesh>("Merged Pieces");
    object.AddComponent<platform::MeshRenderer>(mesh, nullptr);
    _batches.push_back({&object, std::move(mesh)});
  }
  Batch& batch = _batches[_shown.size()];
  platform::GameObject& object = *batch.Object.Get();
  object.SetName(group.Material->Name());
  object.SetLayer(group.Layer);
  object.SetActive(true);
  auto& renderer = *object.GetComponent<platform::MeshRenderer>();
  renderer.SetMaterial(*group.Shared);
  renderer.SetPropertyBlock(*group.Block);
  renderer.SetCastShadows(group.Cast);
  renderer.SetReceiveShadows(group.Receive);
  _shown.push_back(&renderer);
  return renderer;
}

void RoomBatches::Emit(std::span<const Part> parts, const Group& group) {
  std::size_t first = 0;
  const auto flush = [&](std::size_t end) {
    platform::MeshRenderer& batch = NextBatch(group);
    _merge.WriteTo(*batch.SharedMesh());
    auto& members = batch.EditMergedParts();
    for (std::size_t i = first; i < end; ++i) {
      platform::Renderer* r = parts[i].Renderer;
      // A renderer with several submeshes has several parts in the run, and this test lists it
      // just once.
      if (r->MergedInto() == &batch) continue;
      r->SetMergedInto(&batch);
      members.emplace_back(r);
    }
    first = end;
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    // Starts a new batch before the limit is passed. If the limit were 100, meshes of 60, 30 and
    // 20 vertices would give one batch of 90 and a second starting with the 20. The test for a
    // non-empty merge avoids writing an empty batch before the first part.
    if (_merge.VertexCount() > 0 &&
        _merge.VertexCount() + part.Mesh->VertexCount() > platform::MeshMerge::MaxVertices)
      flush(i);
    _merge.Add(*part.Mesh, part.Submesh, part.Matrix);
  }
  // Writes what is left; the run holds at least one part, so there is something to write.
  flush(parts.size());
}

// The order of the steps counts: the lights fix _words, which Collect needs to size its bits, and
// the ranks must be sorted before it searches them.
void RoomBatches::Merge(const RoomPieces& pieces, std::span<platform::GameObject* const> apart) {
  Undo();
  // A batch lost with its holder (a scene tearing the room down) is made
  // again.
  if (_holder.Get() == nullptr || std::any_of(_batches.begin(), _batches.end(), [](const Batch& b) {
        // One lost object empties the whole pool, as NextBatch dereferences pool entries without a
        // check.
        return b.Object.Get() == nullptr;
      }))
    _batches.clear();
  _parts.clear();
  const platform::Matrix4 toRoot = _root->WorldToLocal();
  platform::Lights::LivePointLights(_found);
  _lights.clear();
  for (const auto& light : _found)
    _lights.emplace_back(platform::Vector3(toRoot * platform::Vector4(light.Position, 1.0f)),
                         light.Range);
  // Rounds up to whole 64-bit words: 64 lights need one, 65 need two. With no lights one word
  // remains, so each part still has bits to compare.
  _words = std::max<std::size_t>(1, (_lights.size() + 63) / 64);
  _reach.clear();
  // The order the pieces' own draws take: by distance from the camera's
  // eye, ties in the order the draw list finds the renderers.
  _ranks.clear();
  // The running index is stored before sorting by address, so the draw list's order survives the
  // sort.
  for (const platform::Renderer* renderer : platform::Objects::FindAll<platform::Renderer>())
    _ranks.emplace_back(renderer, _ranks.size());
  std::sort(_ranks.begin(), _ranks.end());
  _eye.reset();
  if (const platform::Camera* camera = platform::Cameras::Main())
    _eye = platform::Vector3(toRoot * platform::Vector4(camera->Transform().Position(), 1.0f));
  pieces.ForEachActive([&](platform::GameObject& holder) {
    if (!holder.ActiveInHierarchy() || !Still(holder)) return;
    if (std::find(apart.begin(), apart.end(), &holder) != apart.end()) return;
    Collect(holder, toRoot);
  });
  // Tries cells of 8, 4 and 2. Only groups that met an extra light return for the next round, and
  // at the smallest size nothing is put in _split, so the loop ends.
  for (float cell = CellSize; !_parts.empty(); cell /= 2.0f) {
    const bool smallest = cell <= SmallestCell;
    _groups.clear();
    for (Part& part : _parts) part.Group = GroupOf(part, cell);
    // Sorting by group first turns each group into one unbroken run. Submeshes of one renderer tie
    // on all three keys, and the stable sort keeps them in submesh order.
    std::stable_sort(_parts.begin(), _parts.end(), [](const Part& a, const Part& b) {
      if (a.Group != b.Group) return a.Group < b.Group;
      if (a.Distance != b.Distance) return a.Distance < b.Distance;
      return a.Rank < b.Rank;
    });
    _split.clear();
    for (std::size_t i = 0; i < _parts.size();) {
      const std::size_t first = i;
      const Group& group = _groups[static_cast<std::size_t>(_parts[i].Group)];
      while (i < _parts.size() && _parts[i].Group == _parts[first].Group) ++i;
      const std::span<const Part> run(_parts.data() + first, i - first);
      const int own = ReachCount(group.Reach);
      // Each such piece draws with its own nearest lights.
      if (own > platform::Light::MaxPointLights) continue;
      // The joint box contains every part's box, so it meets at least the lights the parts meet.
      // Equal counts therefore mean the same lights. If the parts meet 3 and the box 4, the cell
      // is too large.
      if (LightsReaching(group) == own)
        Emit(run, group);
      else if (!smallest)
        _split.insert(_split.end(), run.begin(), run.end());
    }
    std::swap(_parts, _split);
  }
  // Those left out keep their own draws.
  std::erase_if(_merged, [](const platform::Ref<platform::Renderer>& r) {
    // Keeps the list true for MergedRenderers and the next Undo.
    return r.Get() == nullptr || !r.Get()->Merged();
  });
  // The blocks were the renderers'; the batches hold copies.
  _groups.clear();
  // Drops the pointers into the renderers, which may be destroyed before the next build; the
  // vectors keep their capacity for it.
  _parts.clear();
  _split.clear();
  _ranks.clear();
}

}  // namespace presentation
