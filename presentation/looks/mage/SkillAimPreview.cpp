/*
 * Shows aiming footprints on the ground, fitted to floors of different heights. Each Show call
 * takes the next slot, adding one when none is left, and Clear hides them all and starts again
 * from the first. A slot keeps its mesh between uses and rebuilds it only when the footprint or
 * the floor boxes differ from the last build. Colour and shape settings go through a property
 * block on every call, so changing them costs no rebuild.
 */
#include "presentation/looks/mage/SkillAimPreview.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {
namespace {

using platform::Vector2;
using platform::Vector3;

// Compares the squared distance, so corners closer than 0.00001 units count as the same.
bool SameCorner(Vector2 a, Vector2 b) noexcept {
  const Vector2 d = a - b;
  return d.x * d.x + d.y * d.y < 1e-10f;
}

// The first two entries are the outer limits, so cuts must be added before the list is sorted.
// Values on or outside the limits and exact repeats are dropped, which avoids cells of zero width.
bool AddCut(std::vector<float>& cuts, float at) {
  if (!(at > cuts[0] && at < cuts[1])) return false;
  if (std::find(cuts.begin(), cuts.end(), at) != cuts.end()) return false;
  cuts.push_back(at);
  return true;
}

}  // namespace

bool SkillAimPreview::FootprintGeometry::Matches(Vector2 centre, Vector2 size, float yaw,
                                                 std::span<const FloorHeights::Box> floor) const {
  // A slot with nothing built yet never matches. Centre, size and yaw are compared exactly, and
  // the floor boxes in order, so the same boxes in another order cause a rebuild.
  if (!_valid || _centre != centre || _size != size || _yaw != yaw) return false;
  if (_floor.size() != floor.size()) return false;
  for (std::size_t k = 0; k < floor.size(); ++k)
    if (!SameCorner(_floor[k].Min, floor[k].Min) || !SameCorner(_floor[k].Max, floor[k].Max) ||
        _floor[k].Top != floor[k].Top)
      return false;
  return true;
}

SkillAimPreview::~SkillAimPreview() { Dispose(); }

void SkillAimPreview::Clear() {
  // Objects and built geometry are kept, so showing the same footprints again in the same order
  // reuses them.
  for (const auto& renderer : _renderers)
    if (platform::MeshRenderer* r = renderer.Get()) r->SetEnabled(false);
  _used = 0;
}

void SkillAimPreview::ShowRange(sim::Vec2 caster, sim::SimScalar range) {
  // A capsule whose two ends are both the caster is a circle with the range as its radius.
  const TelegraphView::Footprint f = TelegraphView::Layout(sim::Capsule(caster, caster, range));
  ShowFootprint(f.Centre, f.Size, f.Yaw, 0.0f, RangeColour, true);
}

void SkillAimPreview::ShowCapsule(sim::Vec2 start, sim::Vec2 end, sim::SimScalar radius,
                                  platform::Color colour) {
  const TelegraphView::Footprint f = TelegraphView::Layout(sim::Capsule(start, end, radius));
  ShowFootprint(f.Centre, f.Size, f.Yaw, 0.0f, colour, false);
}

void SkillAimPreview::ShowSweptLine(sim::Vec2 start, sim::Vec2 end, sim::Vec2 lineHalfExtent,
                                    sim::SimScalar radius, platform::Color colour) {
  // With no movement there is no sweep direction to lay out, so the line itself is drawn as a
  // capsule.
  if (start == end) {
    ShowCapsule(start - lineHalfExtent, start + lineHalfExtent, radius, colour);
    return;
  }
  TelegraphView::Footprint f = TelegraphView::Layout(sim::Capsule(start, end, radius));
  const float r = sim::ToSingle(radius);
  // The size across the sweep is the full line plus the radius at both ends: a half length of 2
  // and a radius of 0.5 give 5.
  f.Size.y = 2.0f * (sim::ToSingle(lineHalfExtent.Length()) + r);
  ShowFootprint(f.Centre, f.Size, f.Yaw, r, colour, false);
}

Vector3 SkillAimPreview::GroundPoint(sim::Vec2 point) {
  Vector3 world = game::SimSpace::ToWorld(point, 0.0f);
  world.y = FloorHeights::At(world) + Lift;
  return world;
}

void SkillAimPreview::AddSlot() {
  // Made with the first slot and shared by all of them; what differs between slots is set through
  // their property blocks.
  if (!_material) {
    platform::EffectShaders::Register();
    _material =
        std::make_shared<platform::Material>(platform::EffectShaders::GroundFx, "Player aim");
    _material->SetFloat("_Pulse", 0.0f);
    _material->SetFloat("_Fill", 0.07f);
    _material->SetFloat("_Ring", 0.055f);
    _material->SetFloat("_DstBlend", 10.0f);
  }
  auto& object = platform::GameObject::Create("Player ground aim");
  auto mesh = std::make_shared<platform::Mesh>("Ground aim footprint");
  auto& renderer = object.AddComponent<platform::MeshRenderer>(mesh, _material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetEnabled(false);
  // The three lists share one index per slot, so they must grow together.
  _renderers.emplace_back(renderer);
  _meshes.push_back(std::move(mesh));
  _geometry.emplace_back();
}

void SkillAimPreview::ShowFootprint(Vector3 centre, Vector2 size, float yaw, float corner,
                                    platform::Color colour, bool rimOnly) {
  if (_used == static_cast<int>(_renderers.size())) AddSlot();
  const auto slot = static_cast<std::size_t>(_used);
  platform::MeshRenderer* renderer = _renderers[slot].Get();
  if (renderer == nullptr) return;  // the scene took it
  const std::span<const FloorHeights::Box> floor = FloorHeights::ActiveBoxes();
  const Vector2 flat(centre.x, centre.z);
  FootprintGeometry& built = _geometry[slot];
  if (!built.Matches(flat, size, yaw, floor)) {
    BuildFootprint(*_meshes[slot], centre, size, yaw);
    built._valid = true;
    built._centre = flat;
    built._size = size;
    built._yaw = yaw;
    // Keeps its own copy of the boxes, because the span only views the list held by FloorHeights.
    built._floor.assign(floor.begin(), floor.end());
    ++GeometryBuildCount;
  }
  ++_used;
  renderer->SetEnabled(true);
  renderer->SwapPropertyBlock(_block);
  _block.SetColor("_Color", colour);
  _block.SetFloat("_Part", rimOnly || corner > 0.0f ? 2.0f : 0.0f);
  _block.SetFloat("_Shape", corner > 0.0f ? 1.0f : 0.0f);
  _block.SetFloat("_Corner", corner);
  _block.SetVector("_Size", platform::Vector4(size.x, size.y, 0.0f, 0.0f));
  renderer->SwapPropertyBlock(_block);
}

// Covers the turned footprint with a grid along the world axes, cut at the edges of the floor
// boxes, so that each cell can lie flat at one height. The grid is larger than a turned footprint;
// the texture coordinates carry the real outline, leaving 0 to 1 outside it.
void SkillAimPreview::BuildFootprint(platform::Mesh& mesh, Vector3 centre, Vector2 size,
                                     float yaw) {
  const platform::Quaternion rotation = platform::AngleAxis(yaw, platform::Axes::Up);
  const platform::Quaternion back = glm::inverse(rotation);
  const Vector3 origin(centre.x, 0.0f, centre.z);
  const Vector3 right = rotation * platform::Axes::Right;
  const Vector3 forward = rotation * platform::Axes::Forward;
  const float w = size.x, d = size.y;
  // Half the extent of the turned rectangle along world x: a 4 by 2 footprint at 90 degrees gives
  // hx = 1 and hz = 2.
  const float hx = (std::abs(right.x) * w + std::abs(forward.x) * d) * 0.5f;
  const float hz = (std::abs(right.z) * w + std::abs(forward.z) * d) * 0.5f;
  _xs.clear();
  _zs.clear();
  _xs.push_back(origin.x - hx);
  _xs.push_back(origin.x + hx);
  _zs.push_back(origin.z - hz);
  _zs.push_back(origin.z + hz);
  for (const FloorHeights::Box& box : FloorHeights::ActiveBoxes()) {
    // The boxes are flat, so their y is world z. One that only touches the edge does not count as
    // overlapping.
    const bool overlaps =
        box.Max.x > _xs[0] && box.Min.x < _xs[1] && box.Max.y > _zs[0] && box.Min.y < _zs[1];
    if (!overlaps) continue;
    AddCut(_xs, box.Min.x);
    AddCut(_xs, box.Max.x);
    AddCut(_zs, box.Min.y);
    AddCut(_zs, box.Max.y);
  }
  std::sort(_xs.begin(), _xs.end());
  std::sort(_zs.begin(), _zs.end());
  _vertices.clear();
  _uv.clear();
  _triangles.clear();
  _colours.clear();
  // A footprint with no width or depth gets coordinate 0.5 on that axis instead of a division by
  // zero.
  const float inverseW = w != 0.0f ? 1.0f / w : 0.0f;
  const float inverseD = d != 0.0f ? 1.0f / d : 0.0f;
  const auto uv = [&](Vector3 p) {
    // Turns the point back into the footprint's own axes: the centre maps to 0.5, 0.5 and the
    // sides to 0 and 1.
    const Vector3 local = back * (p - origin);
    return Vector2(local.x * inverseW + 0.5f, local.z * inverseD + 0.5f);
  };
  for (std::size_t i = 0; i + 1 < _xs.size(); ++i)
    for (std::size_t j = 0; j + 1 < _zs.size(); ++j) {
      const float x0 = _xs[i], x1 = _xs[i + 1], z0 = _zs[j], z1 = _zs[j + 1];
      // Sampled in the middle of the cell, because its edges may lie right where the floor height
      // changes.
      const float height =
          FloorHeights::At(Vector3((x0 + x1) * 0.5f, 0.0f, (z0 + z1) * 0.5f)) + Lift;
      const auto v = static_cast<std::uint32_t>(_vertices.size());
      // Each cell gets four corners of its own, since neighbouring cells may sit at different
      // heights.
      for (const Vector3 p : {Vector3(x0, height, z0), Vector3(x1, height, z0),
                              Vector3(x0, height, z1), Vector3(x1, height, z1)}) {
        _vertices.push_back(p);
        _uv.push_back(uv(p));
      }
      for (const std::uint32_t k : {v, v + 2, v + 1, v + 1, v + 2, v + 3}) _triangles.push_back(k);
    }
  Vector3 low = _vertices.empty() ? origin : _vertices[0];
  Vector3 high = low;
  for (const Vector3& p : _vertices) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  // The swap leaves the mesh's old lists in these members, which is why they are cleared before
  // each build. The colour list stays empty, as the colour comes from the property block.
  mesh.SwapDynamic(_vertices, _colours, _uv, _triangles, platform::Bounds::FromMinMax(low, high));
}

std::vector<platform::MeshRenderer*> SkillAimPreview::Renderers() const {
  std::vector<platform::MeshRenderer*> out;
  out.reserve(_renderers.size());
  // Kept in slot order, with null where a renderer's object is already gone.
  for (const auto& r : _renderers) out.push_back(r.Get());
  return out;
}

const platform::Mesh* SkillAimPreview::SlotMesh(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(_meshes.size())) return nullptr;
  return _meshes[static_cast<std::size_t>(slot)].get();
}

void SkillAimPreview::Dispose() {
  for (const auto& renderer : _renderers)
    if (platform::MeshRenderer* r = renderer.Get()) platform::Destroy(r->GameObject());
  _renderers.clear();
  _meshes.clear();
  _geometry.clear();
  // Dropped with the slots, so the next AddSlot makes a new material.
  _material.reset();
  _used = 0;
}

}  // namespace presentation
