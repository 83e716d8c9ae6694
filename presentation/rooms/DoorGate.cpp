/*
 * Builds the two gate meshes from boxes and pyramids and works out how far a gate is shifted
 * vertically while it moves. GateClock keeps an open fraction, 1 for open and 0 for shut, which
 * Step advances from the frame's room events. Offset and ShutOffset turn such a fraction into a
 * height change, where 0 is a gate standing shut and negative values are sunk into the floor.
 */
#include "presentation/rooms/DoorGate.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "sim/core/SimScalar.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation::DoorGate {
namespace {

using platform::Vector2;
using platform::Vector3;

constexpr float Pi = std::numbers::pi_v<float>;

// Collects geometry piece by piece. U, BottomV and TopV are read as each vertex is added, so they
// can change between pieces; Top must be set above zero first because Texel divides by it.
struct Builder {
  float Top = 1.0f;
  float U = 0.0f, BottomV = 0.0f, TopV = 1.0f;
  std::vector<Vector3> Vertices;
  std::vector<Vector3> Normals;
  std::vector<Vector2> Uvs;
  std::vector<std::uint32_t> Indices;

  // Texture V follows height, not the face. Iron halfway up gets 0.79 + 0.18 * 0.5 = 0.88.
  Vector2 Texel(float y) const {
    return {U, BottomV + (TopV - BottomV) * std::clamp(y / Top, 0.0f, 1.0f)};
  }
  // Each face has its own four vertices, which keeps edges hard. A face without area gets a zero
  // normal instead of a division by zero.
  void Face(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    Vector3 n = glm::cross(p1 - p0, p2 - p0);
    const float length = glm::length(n);
    n = length > 1e-5f ? n / length : Vector3(0.0f);
    const auto s = static_cast<std::uint32_t>(Vertices.size());
    for (const Vector3& p : {p0, p1, p2, p3}) {
      Vertices.push_back(p);
      Normals.push_back(n);
      Uvs.push_back(Texel(p.y));
    }
    Indices.insert(Indices.end(), {s, s + 1, s + 2, s, s + 2, s + 3});
  }
  // Expects the lower corner first and the upper second, or faces can turn inward. The bottom gets
  // no face.
  void Cuboid(Vector3 a, Vector3 b) {
    Face({a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z});  // front
    Face({b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}, {a.x, a.y, b.z});  // back
    Face({a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}, {a.x, a.y, a.z});  // left
    Face({b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z});  // right
    Face({a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z});  // top
  }
  // Adds a four-sided spike without a base. Size and tip must not be zero, since the normal is
  // normalised unchecked.
  void Point(float x, float y, float size, float tip) {
    const float s = size / 2.0f;
    const Vector3 corners[4] = {{x - s, y, -s}, {x + s, y, -s}, {x + s, y, s}, {x - s, y, s}};
    const Vector3 apex{x, y + tip, 0.0f};
    const Vector3 base{x, y, 0.0f};
    for (int i = 0; i < 4; ++i) {
      Vector3 a = corners[i], b = corners[(i + 1) % 4];
      Vector3 n = glm::normalize(glm::cross(apex - a, b - a));
      // Wound to face away from the base's centre.
      if (glm::dot(n, (a + b) * 0.5f - base) < 0.0f) {
        std::swap(a, b);
        n = -n;
      }
      const auto at = static_cast<std::uint32_t>(Vertices.size());
      for (const Vector3& p : {a, apex, b}) {
        Vertices.push_back(p);
        Normals.push_back(n);
        Uvs.push_back(Texel(p.y));
      }
      Indices.insert(Indices.end(), {at, at + 1, at + 2});
    }
  }
};

platform::MeshPtr Build(const char* name, float height, float tip,
                        std::initializer_list<float> rails) {
  Builder b;
  // Covers the bar tips, the highest points. Tall posts end lower, at 3.04 + 0.7 * 0.28 = 3.236
  // against 3.28.
  b.Top = height + tip;
  const float half = Width() / 2.0f;
  b.U = SlateU, b.BottomV = SlateBottomV, b.TopV = SlateTopV;
  for (float side : {-1.0f, 1.0f}) {
    // Half a post in from the edge, so the outer side is flush with the full width.
    const float x = side * (half - 0.08f);
    b.Cuboid({x - 0.08f, 0.0f, -0.08f}, {x + 0.08f, height + 0.04f, 0.08f});
    b.Point(x, height + 0.04f, Post, 0.7f * tip);
  }
  b.U = IronU, b.BottomV = IronBottomV, b.TopV = IronTopV;
  // The inner edge of the posts, where the rails end.
  const float a = half - Post;
  for (float x : BarPositions()) {
    b.Cuboid({x - Bar / 2.0f, 0.0f, -Bar / 2.0f}, {x + Bar / 2.0f, height, Bar / 2.0f});
    b.Point(x, height, Bar, tip);
  }
  for (float r : rails)
    b.Cuboid({-a, r * height - Rail / 2.0f, -RailDepth / 2.0f},
             {a, r * height + Rail / 2.0f, RailDepth / 2.0f});
  auto mesh = std::make_shared<platform::Mesh>(name);
  mesh->SetPositions(std::move(b.Vertices));
  mesh->SetNormals(std::move(b.Normals));
  mesh->SetUv0(std::move(b.Uvs));
  mesh->SetIndices(0, std::move(b.Indices));
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

float Width() {
  static const float width =
      sim::ToSingle(sim::Tuning::DoorRecessHalfWidth * 2 + sim::FromSingle(0.1f));
  return width;
}

// Rounds the clear span to whole gaps and spreads the bars evenly, with at least one bar. A span
// of 2.0 gives 2.0 / 0.34 = 5.88, so 6 gaps and 5 bars, 0.333 apart from -0.667 to 0.667.
std::vector<float> BarPositions() {
  const float a = Width() / 2.0f - Post;
  const int n = static_cast<int>(std::nearbyint(2.0f * a / BarSpacing));
  const int bars = std::max(n - 1, 1);
  const float spacing = 2.0f * a / static_cast<float>(bars + 1);
  std::vector<float> xs;
  for (int i = 1; i <= bars; ++i) xs.push_back(spacing * static_cast<float>(i) - a);
  return xs;
}

// Built on the first call, then shared by every caller.
const platform::MeshPtr& Tall() {
  static const platform::MeshPtr mesh =
      Build("Door Gate", TallHeight, TallTip, {0.12f, 0.55f, 0.93f});
  return mesh;
}

const platform::MeshPtr& Low() {
  static const platform::MeshPtr mesh = Build("Door Gate Low", LowHeight, LowTip, {0.18f, 0.82f});
  return mesh;
}

float HeightFor(sim::WallSide side) noexcept {
  return side == sim::WallSide::South ? LowHeight + LowTip : TallHeight + TallTip;
}

// First a small hop, then an accelerating drop; both parts are 0 at LiftShare, so they join
// without a jump. For height 3.28, open 0.1 gives +0.05, 0.6 gives -3.33 * 0.25 = -0.83 and 1
// gives -3.33.
float Offset(float open, float height) noexcept {
  if (open <= 0.0f) return 0.0f;
  if (open < LiftShare) return std::sin(open * Pi / LiftShare) * Lift;
  const float t = (open - LiftShare) / (1.0f - LiftShare);
  return -(height + Lift) * t * t;
}

// Turns the falling fraction back into elapsed seconds. The gate rises until 0.28 s, dips by
// ShutRecoil at 0.32 s and is level again at 0.36 s, so ShutSeconds must stay the sum of the land
// and settle times.
float ShutOffset(float open, float height) noexcept {
  const float a = std::clamp(1.0f - open, 0.0f, 1.0f) * ShutSeconds;
  if (a < ShutLandSeconds) {
    const float k = a / ShutLandSeconds;
    return -(height + Lift) * (1.0f - k * k);
  }
  const float b = std::clamp((a - ShutLandSeconds) / ShutSettleSeconds, 0.0f, 1.0f);
  return -ShutRecoil * std::sin(b * Pi);
}

// The fraction without motion: a sealed room is shut unless its start is pending, an unsealed one
// is open once its doors are shown.
float GateClock::Rest(bool sealedNow, bool startPending, bool doorsShown) {
  _open = sealedNow ? (startPending ? 1.0f : 0.0f) : (doorsShown ? 1.0f : 0.0f);
  return _open;
}

// Call once per frame. The room pointer is only compared, never followed, and events seen while
// catching up start no motion.
float GateClock::Step(const sim::RoomLayout* room, bool sealedNow, bool startPending,
                      bool roomStarted, bool doorsShown, bool doorsStarted, bool catchingUp,
                      float dt) {
  const bool starts = roomStarted && !catchingUp;
  if (room == _room) {
    // Ageing comes before the events, so a motion that starts this frame begins at age 0.
    if (dt > 0.0f && _motion != Motion::None) _age += dt;
    if (sealedNow) {
      if (starts) {
        _motion = Motion::Shutting;
        _age = 0.0f;
      } else if (_motion == Motion::Opening) {
        _motion = Motion::None;
      }
      // A sealed room goes no further unless it is shutting, so doorsStarted counts only in an
      // unsealed one.
      if (_motion != Motion::Shutting) return Rest(sealedNow, startPending, doorsShown);
    } else if (_motion == Motion::Shutting) {
      _motion = Motion::None;
    }
  } else {
    // No motion carries over from the previous room.
    _room = room;
    _motion = Motion::None;
    if (sealedNow) {
      if (!starts) return Rest(sealedNow, startPending, doorsShown);
      _motion = Motion::Shutting;
      _age = 0.0f;
    }
  }
  if (_motion == Motion::Shutting) {
    if (_age >= ShutSeconds) {
      _motion = Motion::None;
      return Rest(sealedNow, startPending, doorsShown);
    }
    // At 0.09 s of 0.36 s the fraction is 0.75.
    _open = 1.0f - _age / ShutSeconds;
    return _open;
  }
  if (doorsStarted && !catchingUp) {
    _motion = Motion::Opening;
    _age = 0.0f;
  }
  if (_motion == Motion::Opening) {
    if (_age >= OpenSeconds) {
      _motion = Motion::None;
      return Rest(sealedNow, startPending, doorsShown);
    }
    _open = _age / OpenSeconds;
    return _open;
  }
  return Rest(sealedNow, startPending, doorsShown);
}

}  // namespace presentation::DoorGate
