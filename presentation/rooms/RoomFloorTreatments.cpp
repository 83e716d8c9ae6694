/*
 * Fits rectangles between pairs of wall anchors and builds them as one mesh, with a submesh, a
 * material and a point light for each. Apply drives it: Ensure creates the scene objects on first
 * use, Clear empties the last result, the search fills the vertex lists and _centres, and Show
 * switches on what is used. The size of _centres is the rectangle count, and that index also
 * selects the material, light, submesh and group of four vertices, so these must stay in step.
 */
#include "presentation/rooms/RoomFloorTreatments.h"

#include <cmath>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/rooms/RoomAssets.h"
#include "presentation/rooms/RoomComposition.h"
#include "presentation/rooms/RoomViewParts.h"
#include "presentation/rooms/SanctumComposition.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomGrid.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;

namespace {

// Places a light from the rectangle's origin corner: Into is metres away from the wall, Along runs
// beside it.
struct ThemeLight {
  float Into;
  float Along;  // times the rectangle's length when Scaled
  bool Scaled;
  platform::Color Colour;
  float Intensity;
};

ThemeLight LightOf(sim::RoomTheme theme) {
  switch (theme) {
    case sim::RoomTheme::Library:
      return {1.25f, 0.35f, true, {0.5f, 0.36f, 0.95f, 1.0f}, 0.7f};
    case sim::RoomTheme::Forge:
      return {1.25f, 0.27f, true, {1.0f, 0.34f, 0.06f, 1.0f}, 1.1f};
    case sim::RoomTheme::Catacomb:
      return {0.25f, 0.27f, true, {0.18f, 0.62f, 1.0f, 1.0f}, 0.2f};
    default:
      return {1.55f, 0.55f, false, {1.0f, 0.8f, 0.38f, 1.0f}, 0.7f};
  }
}

// What the fallback program shows of a fitted floor: the theme's inlay.
platform::Color InlayOf(sim::RoomTheme theme) {
  switch (theme) {
    case sim::RoomTheme::Library:
      return {0.42f, 0.3f, 0.62f, 0.5f};
    case sim::RoomTheme::Forge:
      return {0.55f, 0.22f, 0.1f, 0.55f};
    case sim::RoomTheme::Catacomb:
      return {0.3f, 0.48f, 0.58f, 0.45f};
    default:
      return {0.85f, 0.68f, 0.38f, 0.5f};
  }
}

float Dot(Vector2 a, Vector2 b) noexcept { return a.x * b.x + a.y * b.y; }

}  // namespace

platform::Light* RoomFloorTreatments::ContainedLight(int k) const noexcept {
  return k >= 0 && k < 2 ? _lights[static_cast<std::size_t>(k)].Get() : nullptr;
}

// The node and the materials are guarded separately, so each half is built only when it is
// lacking. Each rectangle needs its own material because size is set per material. The lights
// start disabled and wait for Show.
void RoomFloorTreatments::Ensure() {
  if (_node.Get() == nullptr) {
    auto& node = platform::GameObject::Create("Floor treatments", &Transform());
    _node = &node;
    _mesh = std::make_shared<platform::Mesh>("Flush floor construction");
    _mesh->MarkDynamic();
    auto& renderer = node.AddComponent<platform::MeshRenderer>();
    renderer.SetMesh(_mesh);
    renderer.SetCastShadows(false);
    _renderer = &renderer;
    for (int k = 0; k < 2; ++k) {
      auto& holder = platform::GameObject::Create("Contained floor light " + std::to_string(k),
                                                  &node.Transform());
      auto& light = holder.AddComponent<platform::Light>(platform::LightType::Point);
      light.SetShadows(platform::LightShadows::None);
      light.SetEnabled(false);
      _lights[static_cast<std::size_t>(k)] = &light;
    }
  }
  if (_materials[0] == nullptr) {
    RoomAssets::Register();
    const platform::MaterialPtr source =
        platform::Assets::Find<platform::Material>("FloorTreatments");
    for (int k = 0; k < 2; ++k) {
      auto copy = source != nullptr
                      ? std::make_shared<platform::Material>(*source)
                      : std::make_shared<platform::Material>(RoomAssets::TreatmentShader);
      copy->SetName("Fitted floor " + std::to_string(k));
      _materials[static_cast<std::size_t>(k)] = std::move(copy);
    }
  }
}

// Emptying _centres brings Count() to 0, so a later Show keeps everything off. The scene objects
// stay for the next Apply.
void RoomFloorTreatments::Clear() {
  _vertices.clear();
  _uv.clear();
  _centres.clear();
  _focusYaw = 0.0f;
  if (platform::MeshRenderer* renderer = _renderer.Get()) renderer->SetEnabled(false);
  for (const auto& light : _lights)
    if (platform::Light* l = light.Get()) l->SetEnabled(false);
}

// Runs on enable, on disable and at the end of Apply, so visibility follows both Live() and the
// number of rectangles.
void RoomFloorTreatments::Show() {
  const bool on = Live();
  if (platform::MeshRenderer* renderer = _renderer.Get()) renderer->SetEnabled(on && Count() > 0);
  for (int k = 0; k < 2; ++k)
    if (platform::Light* l = _lights[static_cast<std::size_t>(k)].Get())
      l->SetEnabled(on && k < Count());
}

bool RoomFloorTreatments::Near(Vector2 p, Vector2 q) noexcept {
  const Vector2 d = p - q;
  return Dot(d, d) < DoorClear * DoorClear;
}

// Tests a lattice of points at most about 0.2 m apart, edges included. A length of 7.5 and a depth
// of 2.25 give 38 and 12 steps, so 39 by 13 points. One point in a closed cell, or within 4 m of
// the entry or a door, rejects the whole rectangle. The room must have a grid.
bool RoomFloorTreatments::ClearFootprint(const sim::RoomLayout& room, Vector2 origin, Vector2 along,
                                         Vector2 into, float length, float depth) const {
  const int nu = static_cast<int>(std::ceil(length / 0.2f));
  const int nv = static_cast<int>(std::ceil(depth / 0.2f));
  if (nu < 0) return true;
  const sim::RoomGrid& grid = *room.Grid;
  const float cell = sim::ToSingle(sim::RoomGrid::CellSize);
  for (int u = 0; u <= nu; ++u)
    for (int v = 0; v <= nv; ++v) {
      const Vector2 p =
          origin + along * (static_cast<float>(u) * length / static_cast<float>(nu)) +
          into * (static_cast<float>(v) * depth / static_cast<float>(std::max(nv, 1)));
      // Adding Columns before dividing puts x = -Columns at the left edge of column 0; rows work
      // the same way with y.
      const int c = static_cast<int>(std::floor((p.x + static_cast<float>(grid.Columns)) / cell));
      const int r = static_cast<int>(std::floor((p.y + static_cast<float>(grid.Rows)) / cell));
      if (!grid.IsOpen(c, r)) return false;
      if (Near(p, ToV2(room.Entry.Position))) return false;
      for (const sim::DoorSlot& door : room.Doors)
        if (Near(p, ToV2(door.Position))) return false;
    }
  return true;
}

// The plane's y becomes z, and Lift raises the vertex 12 mm so the rectangle does not share its
// depth with a floor at height 0.
void RoomFloorTreatments::Add(Vector2 p, Vector2 uv) {
  _vertices.emplace_back(p.x, Lift, p.y);
  _uv.push_back(uv);
}

void RoomFloorTreatments::Apply(const sim::RoomLayout& room,
                                std::span<const platform::Vector4> anchors) {
  Ensure();
  Clear();
  if (_mesh != nullptr) _mesh->Clear();
  // Clear has already run, so leaving here shows no rectangles.
  if (room.HasService || room.Archetype == sim::RoomArchetype::Round) return;
  const platform::Vector4 frame = SanctumComposition::FloorFrame(room);
  // The motif's point and direction go to the materials in world space, whereas the mesh and the
  // lights use local coordinates.
  const Vector3 motif = Transform().TransformPoint({frame.x, 0.0f, frame.y});
  // This direction stands when there is no focal slot or its direction is too short to normalise.
  Vector2 m(0.0f, 1.0f);
  const int focal = RoomComposition::InteriorSlot(&room);
  if (focal >= 0) {
    const Vector2 d = ToV2(room.Dressing[static_cast<std::size_t>(focal)].Direction);
    if (Dot(d, d) >= 0.5f) m = d / std::sqrt(Dot(d, d));
  }
  const Vector3 mw = Transform().TransformDirection({m.x, 0.0f, m.y});
  const ThemeLight look = LightOf(room.Theme);
  const int count = static_cast<int>(anchors.size());
  for (int i = 0; i < count && Count() < MaxRectangles; ++i) {
    const Vector2 pi(anchors[static_cast<std::size_t>(i)].x,
                     anchors[static_cast<std::size_t>(i)].y);
    const Vector2 into(anchors[static_cast<std::size_t>(i)].z,
                       anchors[static_cast<std::size_t>(i)].w);
    // The farthest partner is tried first, so the longest fit wins. With anchors 3 m apart, j = i
    // + 3 gives 9 m, then 6 m is tried, and 3 m falls below MinSpan. The break after a fit allows
    // one rectangle per starting anchor.
    for (int j = std::min(i + 3, count - 1); j > i; --j) {
      const platform::Vector4& aj = anchors[static_cast<std::size_t>(j)];
      const Vector2 pj(aj.x, aj.y);
      const Vector2 dInto = Vector2(aj.z, aj.w) - into;
      // Both anchors must face the same way.
      if (Dot(dInto, dInto) > 0.001f) continue;
      const Vector2 span = pj - pi;
      const float length = std::sqrt(Dot(span, span));
      // A span at right angles to the facing direction means both anchors lie on the same wall
      // line; otherwise the rectangle would cut across a step in the wall.
      if (length < MinSpan || length > MaxSpan || std::abs(Dot(into, span)) > 0.01f) continue;
      const float depth = room.Theme == sim::RoomTheme::Catacomb ? 3.6f : 2.25f;
      const Vector2 origin = pi + 0.08f * into;
      const Vector2 along = span / length;
      const Vector2 centre = origin + span * 0.5f + into * (depth * 0.5f);
      bool crowded = false;
      for (const Vector2& earlier : _centres)
        if (Dot(earlier - centre, earlier - centre) < Spacing * Spacing) crowded = true;
      if (crowded || !ClearFootprint(room, origin, along, into, length, depth)) continue;
      // Read before the centre is pushed, so k is the index of the new rectangle.
      const int k = Count();
      platform::Material& material = *_materials[static_cast<std::size_t>(k)];
      material.SetFloat("_Theme", static_cast<float>(room.Theme));
      material.SetVector("_Size", {length, depth, 0.0f, 0.0f});
      material.SetVector("_Motif", {motif.x, motif.z, mw.x, mw.z});
      material.SetColor("_Color", InlayOf(room.Theme));
      // The corners run round the rectangle in order, as the index lists below expect. The texture
      // coordinates are in metres, matching _Size.
      Add(origin, {0.0f, 0.0f});
      Add(origin + into * depth, {0.0f, depth});
      Add(origin + into * depth + span, {length, depth});
      Add(origin + span, {length, 0.0f});
      _centres.push_back(centre);
      // Only the first rectangle sets the yaw. It is in degrees and points back towards the wall:
      // into = (-1, 0) gives 90.
      if (k == 0) _focusYaw = std::atan2(-into.x, -into.y) * 57.29578f;
      if (platform::Light* light = _lights[static_cast<std::size_t>(k)].Get()) {
        // A scaled offset follows the length: for Library, 0.35 times 8 m puts the light 2.8 m
        // along, while the default theme stays at 0.55 m.
        const float j0 = look.Scaled ? look.Along * length : look.Along;
        const Vector2 at = origin + along * j0 + into * look.Into;
        light->Transform().SetLocalPosition({at.x, LightHeight, at.y});
        light->SetRange(LightRange);
        light->SetColor(look.Colour);
        light->SetIntensity(look.Intensity);
      }
      break;
    }
  }
  if (Count() == 0) return;
  std::vector<std::uint32_t> indices;
  _mesh->SetPositions(_vertices);
  _mesh->SetUv0(_uv);
  _mesh->SetSubmeshCount(Count());
  for (int k = 0; k < Count(); ++k) {
    const auto s = static_cast<std::uint32_t>(4 * k);
    const Vector3 e1 = _vertices[s + 1] - _vertices[s];
    const Vector3 e2 = _vertices[s + 2] - _vertices[s];
    // The sign is that of the height component of e1 x e2. It depends on which way the anchors run
    // along the wall, so the winding is chosen to make the triangles, and the normals recalculated
    // from them, face up.
    if (e1.z * e2.x - e1.x * e2.z > 0.0f)
      indices = {s, s + 1, s + 2, s, s + 2, s + 3};
    else
      indices = {s, s + 2, s + 1, s, s + 3, s + 2};
    _mesh->SetIndices(k, indices);
  }
  _mesh->RecalculateNormals();
  _mesh->RecalculateBounds();
  if (platform::MeshRenderer* renderer = _renderer.Get()) {
    // The material list must match the submesh count.
    if (Count() == 1)
      renderer->SetMaterials({_materials[0]});
    else
      renderer->SetMaterials({_materials[0], _materials[1]});
  }
  Show();
}

void RoomFloorTreatments::OnDestroy() {
  if (platform::GameObject* node = _node.Get()) platform::Destroy(*node);
  _node = nullptr;
  _materials = {};
  _mesh = nullptr;
}

}  // namespace presentation
