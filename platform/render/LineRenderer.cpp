#include "platform/render/LineRenderer.h"

#include <glm/geometric.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Transform.h"
#include "platform/render/RecycleBin.h"

namespace platform {

namespace {

// Enough for the lines of a crowded fight going and coming at once.
using KeptLines = RecycleBin<LineRenderer::Kept, 64>;

}  // namespace

struct LineRenderer::Kept {
  // Made with room for a line coloured and widened from one end to the
  // other, then left as a new line starts (assigning keeps the room), so a
  // line made mid-fight and given its two ends allocates nothing more.
  Kept() {
    const WidthCurve freshWidth;
    const Gradient freshGradient;
    Width = freshWidth;
    ColorGradient = freshGradient;
  }
  std::vector<Vector3> Positions;
  WidthCurve Width{1.0f, 1.0f};
  Gradient ColorGradient{Color(1.0f), Color(1.0f)};
  Mesh Strip{"Line"};
};

namespace {

// What a new line starts with, copied into a kept line's buffers.
const LineRenderer::Kept& Fresh() {
  static const LineRenderer::Kept& fresh = *new LineRenderer::Kept;
  return fresh;
}

}  // namespace

namespace {

// Strips are rebuilt every frame into their meshes' own storage, and the
// working lists are kept, so a strip of a steady length allocates nothing.
struct StripWork {
  std::vector<Vector3> World;
  std::vector<Vector3> Points;
  std::vector<float> Along;
};

StripWork& Work() {
  static StripWork& work = *new StripWork;
  return work;
}

// A strip of `points` points; a closed one repeats its first.
std::size_t StripPoints(std::size_t points, bool loop) noexcept {
  return loop && points > 2 ? points + 1 : points;
}

}  // namespace

void BuildStrip(Mesh& mesh, const std::vector<Vector3>& input, const WidthCurve& width,
                float widthMultiplier, const Gradient& gradient, bool loop, Vector3 eye,
                const Vector3* facing) {
  std::vector<Vector3>& points = Work().Points;
  std::vector<float>& along = Work().Along;
  points.reserve(StripPoints(input.size(), loop));
  points.assign(input.begin(), input.end());
  if (loop && points.size() > 2) points.push_back(points.front());
  const Mesh::DynamicChannels channels = mesh.BeginDynamic();
  if (points.size() < 2) {
    mesh.EndDynamic({});
    return;
  }
  along.assign(points.size(), 0.0f);
  for (std::size_t i = 1; i < points.size(); ++i)
    along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
  const float total = along.back() > 0.0f ? along.back() : 1.0f;

  std::vector<Vector3>& positions = channels.Positions;
  std::vector<Color>& colors = channels.Colors;
  std::vector<Vector2>& uv = channels.Uv0;
  std::vector<std::uint32_t>& indices = channels.Indices;
  channels.Reserve(points.size() * 2, (points.size() - 1) * 6);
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
  mesh.EndDynamic(Bounds::FromMinMax(low, high));
}

LineRenderer::LineRenderer()
    : _kept(KeptLines::Take()),
      _positions(_kept->Positions),
      _width(_kept->Width),
      _gradient(_kept->ColorGradient),
      _mesh(_kept->Strip) {
  SetCastShadows(false);
}

LineRenderer::~LineRenderer() {
  // Left as a new line's would be, storage kept.
  _positions.clear();
  _width = Fresh().Width;
  _gradient = Fresh().ColorGradient;
  _mesh.EmptyDynamic();
  KeptLines::Give(std::move(_kept));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= PositionCount())
    throw ArgumentError("Line position " + std::to_string(index) + " is out of range.");
  _positions[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  _positions.assign(positions.begin(), positions.end());
  MakeRoom();
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) throw ArgumentError("A position count is never negative.");
  const Vector3 fill = _positions.empty() ? Vector3(0.0f) : _positions.back();
  _positions.resize(static_cast<std::size_t>(count), fill);
  MakeRoom();
}

void LineRenderer::MakeRoom() {
  // Room for the ring closed too, whether or not the line is a loop yet.
  const std::size_t points = StripPoints(_positions.size(), true);
  StripWork& work = Work();
  work.World.reserve(_positions.size());
  work.Points.reserve(points);
  work.Along.reserve(points);
  if (points >= 2) _mesh.ReserveDynamic(points * 2, (points - 1) * 6);
}

const Mesh* LineRenderer::FrameMesh(Vector3 eye) {
  std::vector<Vector3>& world = Work().World;
  world.assign(_positions.begin(), _positions.end());
  const platform::Transform& transform = Transform();
  // TransformPoint's own steps, the matrix worked out once for every point.
  if (!_worldSpace) {
    const Matrix4 toWorld = transform.LocalToWorld();
    for (Vector3& p : world) p = Vector3(toWorld * Vector4(p, 1.0f));
  }
  // Only a line facing along its transform asks for its turn in the world,
  // a walk up its parents.
  const bool alongZ = _alignment == LineAlignment::TransformZ;
  const Vector3 facing = alongZ ? -transform.Forward() : Vector3(0.0f);
  BuildStrip(_mesh, world, _width, _widthMultiplier, _gradient, _loop, eye,
             alongZ ? &facing : nullptr);
  return _mesh.VertexCount() > 0 ? &_mesh : nullptr;
}

}  // namespace platform
