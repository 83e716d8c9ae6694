#include "platform/render/LineRenderer.h"

#include <glm/geometric.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

struct Strip {
  std::vector<Vector3> Points;
  std::vector<float> Along;
  std::vector<Vector3> Positions;
  std::vector<Color> Colors;
  std::vector<Vector2> Uv;
  std::vector<std::uint32_t> Indices;
};

// The working strip, traded with each mesh it builds, and the buffers of the
// meshes whose lines and trails are gone: a new strip's mesh comes with no
// room, and trading with it would leave the next strip none either.
struct Kept {
  Strip Work;
  std::vector<Strip> Spare;
};

Kept& K() {
  // Never destroyed: lines may go after the statics do, at exit.
  static Kept& kept = *new Kept;
  return kept;
}

// Bounds what waits for new lines after a burst of them has gone.
constexpr std::size_t kMostSpare = 64;

// The work strip takes a gone mesh's room when the last trade left it none.
void Refill(Kept& kept) {
  Strip& work = kept.Work;
  if (work.Positions.capacity() > 0 || kept.Spare.empty()) return;
  Strip& spare = kept.Spare.back();
  work.Positions.swap(spare.Positions);
  work.Colors.swap(spare.Colors);
  work.Uv.swap(spare.Uv);
  work.Indices.swap(spare.Indices);
  kept.Spare.pop_back();
}

}  // namespace

void GiveBackStrip(Mesh& mesh) {
  Kept& kept = K();
  if (kept.Spare.size() >= kMostSpare) return;
  Strip taken;
  mesh.SwapDynamic(taken.Positions, taken.Colors, taken.Uv, taken.Indices, {});
  if (taken.Positions.capacity() == 0) return;
  taken.Positions.clear();
  taken.Colors.clear();
  taken.Uv.clear();
  taken.Indices.clear();
  kept.Spare.push_back(std::move(taken));
}

void BuildStrip(Mesh& mesh, const std::vector<Vector3>& input, const WidthCurve& width,
                float widthMultiplier, const Gradient& gradient, bool loop, Vector3 eye,
                const Vector3* facing) {
  // Strips are rebuilt every frame: the working lists are kept, and the
  // mesh's buffers are traded with them, so a strip of a steady length
  // allocates nothing.
  Kept& all = K();
  Strip& kept = all.Work;
  std::vector<Vector3>& points = kept.Points;
  points.assign(input.begin(), input.end());
  if (loop && points.size() > 2) points.push_back(points.front());
  if (points.size() < 2) {
    // Emptied by trading too, so the storage stays among the strips.
    kept.Positions.clear();
    kept.Colors.clear();
    kept.Uv.clear();
    kept.Indices.clear();
    mesh.SwapDynamic(kept.Positions, kept.Colors, kept.Uv, kept.Indices, {});
    Refill(all);
    return;
  }
  std::vector<float>& along = kept.Along;
  along.assign(points.size(), 0.0f);
  for (std::size_t i = 1; i < points.size(); ++i)
    along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
  const float total = along.back() > 0.0f ? along.back() : 1.0f;

  std::vector<Vector3>& positions = kept.Positions;
  std::vector<Color>& colors = kept.Colors;
  std::vector<Vector2>& uv = kept.Uv;
  std::vector<std::uint32_t>& indices = kept.Indices;
  positions.clear();
  colors.clear();
  uv.clear();
  indices.clear();
  positions.reserve(points.size() * 2);
  colors.reserve(points.size() * 2);
  uv.reserve(points.size() * 2);
  indices.reserve((points.size() - 1) * 6);
  Vector3 low(1e30f), high(-1e30f);
  Vector3 lastSide = Axes::Right;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector3 next = points[std::min(i + 1, points.size() - 1)];
    const Vector3 previous = points[i == 0 ? 0 : i - 1];
    Vector3 tangent = next - previous;
    const Vector3 normal = facing != nullptr ? *facing : points[i] - eye;
    Vector3 side = glm::cross(normal, tangent);
    const float length = glm::length(side);
    side = length > 1e-8f ? side / length : lastSide;
    lastSide = side;
    const float t = along[i] / total;
    const float half = 0.5f * width.Evaluate(t) * widthMultiplier;
    const Color color = gradient.Evaluate(t);
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 p = points[i] + side * (s * half);
      positions.push_back(p);
      colors.push_back(color);
      uv.emplace_back(along[i], s < 0.0f ? 0.0f : 1.0f);
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    if (i > 0) {
      const auto a = static_cast<std::uint32_t>(2 * (i - 1));
      indices.insert(indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
  }
  mesh.SwapDynamic(positions, colors, uv, indices, Bounds::FromMinMax(low, high));
  Refill(all);
}

LineRenderer::LineRenderer() { SetCastShadows(false); }

LineRenderer::~LineRenderer() { GiveBackStrip(_mesh); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= PositionCount())
    throw ArgumentError("Line position " + std::to_string(index) + " is out of range.");
  _positions[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) throw ArgumentError("A position count is never negative.");
  const Vector3 fill = _positions.empty() ? Vector3(0.0f) : _positions.back();
  _positions.resize(static_cast<std::size_t>(count), fill);
}

const Mesh* LineRenderer::FrameMesh(Vector3 eye) {
  static std::vector<Vector3> world;
  world.assign(_positions.begin(), _positions.end());
  const platform::Transform& transform = Transform();
  if (!_worldSpace)
    for (Vector3& p : world) p = transform.TransformPoint(p);
  const Vector3 facing = -transform.Forward();
  BuildStrip(_mesh, world, _width, _widthMultiplier, _gradient, _loop, eye,
             _alignment == LineAlignment::TransformZ ? &facing : nullptr);
  return _mesh.VertexCount() > 0 ? &_mesh : nullptr;
}

}  // namespace platform
