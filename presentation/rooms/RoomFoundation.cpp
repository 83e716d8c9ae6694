/*
 * Builds the masonry skirt that hangs below a room's floor edge as one mesh with a colour per
 * vertex. Apply and ApplyCourtyard both call Begin to reset the buffers, add outline pieces
 * through Face, and upload with Fill. Face breaks a stretch of wall into quads and rib boxes, and
 * all geometry passes through Quad, which settles winding and normals. The theme, stone and trim
 * set by Begin are read while faces are added, so Begin must come first.
 */
#include "presentation/rooms/RoomFoundation.h"

#include <cmath>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/rooms/RoomAssets.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomShape.h"

namespace presentation {

using platform::Color;
using platform::Vector3;

namespace {

constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
constexpr Vector3 Down{0.0f, -1.0f, 0.0f};
constexpr Color CourtyardStone{0.15f, 0.17f, 0.20f, 1.0f};
constexpr Color CourtyardTrim{0.25f, 0.19f, 0.08f, 1.0f};

// Vectors too short to normalise become zero instead of dividing by almost nothing.
Vector3 Normalised(Vector3 v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : Vector3(0.0f);
}

Vector3 Plane(sim::Vec2 p) { return {sim::ToSingle(p.X), 0.0f, sim::ToSingle(p.Y)}; }

}  // namespace

Color RoomFoundation::StoneOf(sim::RoomTheme theme) noexcept {
  switch (theme) {
    case sim::RoomTheme::Sanctum:
      return {0.43f, 0.39f, 0.30f, 1.0f};
    case sim::RoomTheme::Library:
      return {0.22f, 0.18f, 0.20f, 1.0f};
    case sim::RoomTheme::Forge:
      return {0.23f, 0.25f, 0.28f, 1.0f};
    default:
      return {0.31f, 0.38f, 0.42f, 1.0f};
  }
}

Color RoomFoundation::TrimOf(sim::RoomTheme theme) noexcept {
  switch (theme) {
    case sim::RoomTheme::Sanctum:
      return {0.44f, 0.32f, 0.13f, 1.0f};
    case sim::RoomTheme::Library:
      return {0.34f, 0.25f, 0.12f, 1.0f};
    case sim::RoomTheme::Forge:
      return {0.30f, 0.20f, 0.13f, 1.0f};
    default:
      return {0.37f, 0.45f, 0.49f, 1.0f};
  }
}

// The material is a private copy, so the _Metal value set in Begin does not alter the shared
// asset.
RoomFoundation::RoomFoundation(platform::Transform& parent) {
  RoomAssets::Register();
  auto& body = platform::GameObject::Create("Room foundations", &parent);
  _body = &body;
  _mesh = std::make_shared<platform::Mesh>("Room foundation shell");
  const platform::MaterialPtr source = platform::Assets::Find<platform::Material>("RoomFoundation");
  _material = source != nullptr
                  ? std::make_shared<platform::Material>(*source)
                  : std::make_shared<platform::Material>(RoomAssets::FoundationShader);
  _material->SetName("Room foundation masonry");
  auto& renderer = body.AddComponent<platform::MeshRenderer>(_mesh, _material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  _renderer = &renderer;
}

// Without the null test, a null argument would match once the own renderer is gone.
bool RoomFoundation::Owns(const platform::Renderer* renderer) const noexcept {
  return renderer != nullptr && renderer == _renderer.Get();
}

bool RoomFoundation::IsAlive() const noexcept {
  return _body.Get() != nullptr && _mesh != nullptr && _material != nullptr &&
         _renderer.Get() != nullptr;
}

void RoomFoundation::SetVisible(bool visible) {
  if (platform::MeshRenderer* renderer = _renderer.Get()) renderer->SetEnabled(visible);
}

float RoomFoundation::RibWidth() const noexcept {
  return _theme == sim::RoomTheme::Library ? 0.85f : 1.25f;
}

void RoomFoundation::Begin(sim::RoomTheme theme, Color stone, Color trim, float metal) {
  _theme = theme;
  _stone = stone;
  _trim = trim;
  if (_material != nullptr) _material->SetFloat("_Metal", metal);
  _vertices.clear();
  _normals.clear();
  _colors.clear();
  _triangles.clear();
  _faces = _ribbedFaces = _ribs = 0;
}

// A bounded shape is traced as a ring of flat faces, and other rooms follow the grid's wall runs,
// so those need a grid. Recesses are added in both cases.
void RoomFoundation::Apply(const sim::RoomLayout& room) {
  Begin(room.Theme, StoneOf(room.Theme), TrimOf(room.Theme),
        room.Theme == sim::RoomTheme::Forge ? 1.0f : 0.0f);
  const auto& bound = room.Shape != nullptr ? room.Shape->Bound : std::nullopt;
  if (bound) {
    const Vector3 c = Plane(bound->Centre);
    const float r = sim::ToSingle(bound->Radius);
    // Angle 0 points along +z and grows towards +x. Neighbouring faces share their corner points,
    // and the last one ends at a full turn, which closes the ring.
    const auto at = [&](float a) { return c + Vector3(r * std::sin(a), 0.0f, r * std::cos(a)); };
    for (int i = 0; i < RoundFaces; ++i) {
      const Vector3 a = at(6.2831853f * static_cast<float>(i) / RoundFaces);
      const Vector3 b = at(6.2831853f * static_cast<float>(i + 1) / RoundFaces);
      // The outward direction runs from the centre through the middle of the chord, and every
      // fourth face carries ribs.
      Face(a, b, Normalised((a + b) * 0.5f - c), i % 4 == 0);
    }
  } else {
    const sim::RoomGrid& grid = *room.Grid;
    const float cell = sim::ToSingle(sim::RoomGrid::CellSize);
    for (const sim::WallRun& run : grid.Runs) {
      const auto x = [&](int col) { return sim::ToSingle(grid.X(col)); };
      const auto y = [&](int row) { return sim::ToSingle(grid.Y(row)); };
      Vector3 start, along, outward;
      switch (run.Side) {
        case sim::WallSide::North:
          // North and East add 1 to the row or column because their wall lies on the far edge of
          // the cell.
          start = {x(run.Column), 0.0f, y(run.Row + 1)}, along = {1, 0, 0}, outward = {0, 0, 1};
          break;
        case sim::WallSide::South:
          start = {x(run.Column), 0.0f, y(run.Row)}, along = {1, 0, 0}, outward = {0, 0, -1};
          break;
        case sim::WallSide::East:
          start = {x(run.Column + 1), 0.0f, y(run.Row)}, along = {0, 0, 1}, outward = {1, 0, 0};
          break;
        default:
          start = {x(run.Column), 0.0f, y(run.Row)}, along = {0, 0, 1}, outward = {-1, 0, 0};
          break;
      }
      // Both ends reach past the run by Overhang, so a run of 5 cells gives a face of 5 * cell + 2
      // * Overhang.
      Face(start - along * Overhang,
           start + along * (static_cast<float>(run.Length) * cell + Overhang), outward, true);
    }
  }
  Bay(room.Entry);
  for (const sim::DoorSlot& door : room.Doors) Bay(door);
  Fill();
}

void RoomFoundation::ApplyCourtyard(platform::Vector2 half) {
  Begin(sim::RoomTheme::Sanctum, CourtyardStone, CourtyardTrim, 0.0f);
  const float hx = half.x;
  const float hz = half.y;
  Face({-hx, 0, hz}, {hx, 0, hz}, {0, 0, 1}, true);
  Face({-hx, 0, -hz}, {-hx, 0, hz}, {-1, 0, 0}, true);
  Face({hx, 0, -hz}, {hx, 0, hz}, {1, 0, 0}, true);
  Face({-hx, 0, -hz}, {hx, 0, -hz}, {0, 0, -1}, true);
  Fill();
}

// Other doors get four plain faces round the recess box, each facing away from it.
void RoomFoundation::Bay(const sim::DoorSlot& door) {
  if (door.Flush || door.Bare) return;
  const sim::Box box = door.RecessFootprint();
  const Vector3 lo = Plane(box.Min);
  const Vector3 hi = Plane(box.Max);
  Face({lo.x, 0, lo.z}, {hi.x, 0, lo.z}, {0, 0, -1}, false);
  Face({lo.x, 0, hi.z}, {hi.x, 0, hi.z}, {0, 0, 1}, false);
  Face({lo.x, 0, lo.z}, {lo.x, 0, hi.z}, {-1, 0, 0}, false);
  Face({hi.x, 0, lo.z}, {hi.x, 0, hi.z}, {1, 0, 0}, false);
}

// Builds the profile from s to e, with o the horizontal unit direction outwards. A ledge 0.18 m
// down reaches 0.8 m out, the front drops to 1.2 m, slopes back to 0.42 m out at 2 m down, then
// falls straight to SkirtDrop.
void RoomFoundation::Face(Vector3 s, Vector3 e, Vector3 o, bool ribs) {
  ++_faces;
  Quad(s + 0.8f * o + 0.18f * Down, e + 0.8f * o + 0.18f * Down, e + 0.8f * o + 1.2f * Down,
       s + 0.8f * o + 1.2f * Down, _stone * 1.1f, o);
  Quad(s + 0.8f * o + 1.2f * Down, e + 0.8f * o + 1.2f * Down, e + 0.42f * o + 2.0f * Down,
       s + 0.42f * o + 2.0f * Down, _stone, o);
  Quad(s + 0.42f * o + 2.0f * Down, e + 0.42f * o + 2.0f * Down, e + 0.42f * o + SkirtDrop * Down,
       s + 0.42f * o + SkirtDrop * Down, _stone * 0.78f, o);
  Quad(s + 0.18f * Down, e + 0.18f * Down, e + 0.8f * o + 0.18f * Down, s + 0.8f * o + 0.18f * Down,
       _stone, Up);
  if (!ribs) return;
  ++_ribbedFaces;
  const Vector3 span = e - s;
  const Vector3 along = Normalised(span);
  int n = static_cast<int>(std::ceil(glm::length(span) / RibSpacing));
  // Keeps at least one interval, so the division below never meets zero. Ribs stand at both ends,
  // so n intervals give n + 1 ribs: n = 3 puts them at 0, 1/3, 2/3 and 1.
  if (n < 2) n = 1;
  const float w = RibWidth();
  for (int i = 0; i <= n; ++i) {
    const float t = std::clamp(static_cast<float>(i) / static_cast<float>(n), 0.0f, 1.0f);
    // With its centre 0.85 m out, the 1.25 m deep shaft spans 0.225 to 1.475 m, so its back is
    // buried behind the skirt at 0.42 m. The 1.4 m trim bands span 0.15 to 1.55 m and stand 0.075
    // m proud of the shaft.
    const Vector3 at = s + span * t + 0.85f * o;
    ++_ribs;
    Box(at, along, o, w, 1.25f, -1.15f, -SkirtDrop, _stone);
    Box(at, along, o, w + 0.65f, 1.65f, -1.05f, -2.2f, _stone * 1.1f);
    Box(at, along, o, w + 0.22f, 1.4f, -4.4f, -4.8f, _trim);
    Box(at, along, o, w + 0.22f, 1.4f, -10.4f, -10.8f, _trim);
  }
}

// The point at is the centre in plan, while top and bottom are heights relative to it. The
// underside gets no quad. Both directions must be unit length for width and depth to hold.
void RoomFoundation::Box(Vector3 at, Vector3 along, Vector3 outward, float width, float depth,
                         float top, float bottom, Color color) {
  const Vector3 p0 = at - along * (width / 2.0f) - outward * (depth / 2.0f);
  const Vector3 a = along * width;
  const Vector3 b = outward * depth;
  const Vector3 t = Up * top;
  const Vector3 l = Up * bottom;
  Quad(p0 + t, p0 + a + t, p0 + a + l, p0 + l, color, -outward);
  Quad(p0 + a + t, p0 + a + b + t, p0 + a + b + l, p0 + a + l, color, along);
  Quad(p0 + a + b + t, p0 + b + t, p0 + b + l, p0 + a + b + l, color, outward);
  Quad(p0 + b + t, p0 + t, p0 + l, p0 + b + l, color, -along);
  Quad(p0 + t, p0 + b + t, p0 + a + b + t, p0 + a + t, color, Up);
}

void RoomFoundation::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector3 facing) {
  Vector3 n = Normalised(glm::cross(b - a, c - a));
  // Callers may pass corners in either direction round the quad: swapping b and d turns a, b, c, d
  // into a, d, c, b, which reverses the winding to match the flipped normal. Facing only decides
  // the side, so a sloping quad keeps its true normal.
  if (glm::dot(n, facing) < 0.0f) {
    n = -n;
    std::swap(b, d);
  }
  // Each quad has its own four vertices, which keeps edges hard and colours separate.
  const auto s = static_cast<std::uint32_t>(_vertices.size());
  _vertices.insert(_vertices.end(), {a, b, c, d});
  _normals.insert(_normals.end(), {n, n, n, n});
  _colors.insert(_colors.end(), {color, color, color, color});
  _triangles.insert(_triangles.end(), {s, s + 1, s + 2, s, s + 2, s + 3});
}

void RoomFoundation::Fill() {
  if (_mesh == nullptr) return;
  _mesh->Clear();
  _mesh->SetPositions(_vertices);
  _mesh->SetNormals(_normals);
  _mesh->SetColors(_colors);
  _mesh->SetSubmeshCount(1);
  _mesh->SetIndices(0, _triangles);
  _mesh->RecalculateBounds();
}

// Afterwards IsAlive is false, and Begin and Fill skip the missing material and mesh.
void RoomFoundation::Dispose() {
  if (platform::GameObject* body = _body.Get()) platform::Destroy(*body);
  _body = nullptr;
  _renderer = nullptr;
  _mesh = nullptr;
  _material = nullptr;
}

}  // namespace presentation
