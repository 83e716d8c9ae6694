/*
 * Turns a ground path into one mesh in stages: Smooth cleans the points into the caller's scratch,
 * Build lays cross-sections and end caps into the static buffers, and the result moves from world
 * space to the frame's local space on its way to the mesh. Vertices are laid through Add, which
 * keeps the four attribute buffers in step, and triangles through Tri, which settles their
 * winding. Those buffers are the state the helpers share, so Build clears them first and one build
 * must finish before another starts.
 */
#include "presentation/looks/TrailStrip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"

namespace presentation {

using platform::Vector3;

std::vector<Vector3> TrailStrip::Vertices;
std::vector<platform::Color> TrailStrip::Colours;
std::vector<platform::Vector2> TrailStrip::Uvs;
std::vector<Vector3> TrailStrip::Normals;
std::vector<std::uint32_t> TrailStrip::Triangles;

namespace {

Vector3 UnitOrZero(Vector3 v) {
  const float length = glm::length(v);
  return length < 1e-5f ? Vector3(0.0f) : v / length;
}

}  // namespace

// `path` must not view `into`, which is cleared before the path is read. Each point is measured
// against the last one kept, not its input neighbour, so steps of 0.004 are skipped until they add
// up to more than 0.01.
void TrailStrip::Smooth(std::span<const Vector3> path, std::vector<Vector3>& into) {
  into.clear();
  for (const Vector3& p : path) {
    const Vector3 flat = Flat(p);
    if (!into.empty()) {
      const Vector3 d = flat - into.back();
      if (glm::dot(d, d) <= 0.0001f) continue;
    }
    into.push_back(flat);
  }
  for (int pass = 0; pass < SmoothPasses && into.size() > 2; ++pass) {
    // In place from the back: the points of segment i land at 2i and 2i + 1,
    // never before the points still to be read.
    const std::size_t n = into.size();
    const Vector3 last = into[n - 1];
    // Each of the n - 1 segments gets two slots, so three passes take 3 points to 4, 6 and then
    // 10.
    into.resize(2 * n - 2);
    into[2 * n - 3] = last;
    for (std::size_t i = n - 1; i-- > 0;) {
      const Vector3 a = into[i], b = into[i + 1];
      // The last segment skips its three-quarter point and the first its quarter point, because
      // those slots hold the fixed ends.
      if (i + 1 < n - 1) into[2 * i + 1] = a + (b - a) * 0.75f;
      if (i > 0) into[2 * i] = a + (b - a) * 0.25f;
    }
  }
}

Vector3 TrailStrip::Side(std::span<const Vector3> path, int i, float& miter) {
  const int n = static_cast<int>(path.size());
  const Vector3 in = i > 0 ? UnitOrZero(Flat(path[i] - path[i - 1])) : Vector3(0.0f);
  const Vector3 out = i + 1 < n ? UnitOrZero(Flat(path[i + 1] - path[i])) : Vector3(0.0f);
  miter = 1.0f;
  const Vector3 outSide(-out.z, 0.0f, out.x);
  if (i == 0) return outSide;
  if (i == n - 1) return {-in.z, 0.0f, in.x};
  const Vector3 sum(-out.z - in.z, 0.0f, in.x + out.x);
  // On a full reversal the two sides cancel and leave nothing to normalise, so the outgoing side
  // stands in at normal width.
  if (glm::dot(sum, sum) < 1e-6f) return outSide;
  const Vector3 side = glm::normalize(sum);
  // Dividing by the cosine of half the turn keeps the strip's width even through a corner: 90
  // degrees gives 1 / 0.707 = 1.41. From 120 degrees on, MaxMiter stops the corner from spiking.
  miter = std::min(1.0f / std::max(glm::dot(outSide, side), 0.05f), MaxMiter);
  return side;
}

std::uint32_t TrailStrip::Add(Vector3 at, std::uint8_t alpha) {
  Vertices.push_back(at);
  Colours.emplace_back(1.0f, 1.0f, 1.0f, static_cast<float>(alpha) / 255.0f);
  // Taken from the world position before Build makes the vertex local, so the pattern stays tied
  // to the ground, not to the frame.
  Uvs.emplace_back(at.x, at.z);
  Normals.push_back(platform::Axes::Up);
  return static_cast<std::uint32_t>(Vertices.size() - 1);
}

void TrailStrip::Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vector3 pa = Vertices[a], pb = Vertices[b], pc = Vertices[c];
  // The upward part of the triangle's normal. A negative value swaps b and c, so callers may pass
  // corners in either order and the face still points up; slivers with no real area are dropped.
  const float cross = (pb.z - pa.z) * (pc.x - pa.x) - (pb.x - pa.x) * (pc.z - pa.z);
  if (std::abs(cross) < 1e-9f) return;
  Triangles.push_back(a);
  Triangles.push_back(cross > 0.0f ? b : c);
  Triangles.push_back(cross > 0.0f ? c : b);
}

void TrailStrip::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  Tri(a, b, c);
  Tri(b, d, c);
}

void TrailStrip::Cap(Vector3 centre, Vector3 o, float inner, float outer, bool full) {
  const int segments = full ? 2 * CapSteps : CapSteps;
  const std::uint32_t middle = Add(centre, 255);
  const std::uint32_t first = middle + 1;
  for (int k = 0; k <= segments; ++k) {
    const float theta = static_cast<float>(k) * std::numbers::pi_v<float> / CapSteps;
    const float s = std::sin(theta), c = std::cos(theta);
    // Sweeps from the left or right edge through `o` at half way to the opposite edge. It starts
    // on the same perpendicular that Side returns, so a half cap's rim meets the end section's
    // vertices.
    const Vector3 dir(o.x * s - o.z * c, o.y * s, o.z * s + o.x * c);
    Add(centre + dir * inner, 255);
    Add(centre + dir * outer, 0);
  }
  for (int k = 0; k < segments; ++k) {
    const std::uint32_t in0 = first + 2 * k, in1 = in0 + 2;
    Tri(middle, in0, in1);
    Quad(in0, in0 + 1, in1, in1 + 1);
  }
}

void TrailStrip::Build(platform::Mesh& mesh, std::span<const Vector3> path, float radius,
                       const platform::Transform& frame, std::vector<Vector3>& scratch) {
  Smooth(path, scratch);
  Vertices.clear();
  Colours.clear();
  Uvs.clear();
  Normals.clear();
  Triangles.clear();
  const float outer = radius + 0.05f;
  // With a radius of 0.5 the strip is opaque to 0.45 and fades out at 0.55. The floor keeps the
  // inner edge from crossing the centre line when the radius is tiny.
  const float inner = std::max(radius - 0.05f, 0.001f);
  const int n = static_cast<int>(scratch.size());
  if (n == 1) {
    Cap(scratch[0], platform::Axes::Right, inner, outer, true);
  } else if (n > 1) {
    for (int i = 0; i < n; ++i) {
      float miter = 1.0f;
      const Vector3 side = Side(scratch, i, miter);
      const Vector3 p = scratch[i];
      const std::uint32_t base = Add(p - side * (outer * miter), 0);
      Add(p - side * (inner * miter), 255);
      Add(p, 255);
      Add(p + side * (inner * miter), 255);
      Add(p + side * (outer * miter), 0);
      if (i == 0) continue;
      // Holds only while each point adds exactly Section vertices in a row, so the caps must wait
      // until the loop is done.
      const std::uint32_t previous = base - Section;
      for (std::uint32_t lane = 0; lane + 1 < Section; ++lane)
        Quad(previous + lane, previous + lane + 1, base + lane, base + lane + 1);
    }
    Cap(scratch[0], UnitOrZero(Flat(scratch[0] - scratch[1])), inner, outer, false);
    Cap(scratch[n - 1], UnitOrZero(Flat(scratch[n - 1] - scratch[n - 2])), inner, outer, false);
  }
  const platform::Matrix4 toLocal = frame.WorldToLocal();
  Vector3 low(0.0f), high(0.0f);
  for (std::size_t i = 0; i < Vertices.size(); ++i) {
    Vector3& v = Vertices[i];
    v = Vector3(toLocal * platform::Vector4(v, 1.0f));
    v.y = 0.0f;
    // Seeded from the first vertex so the bounds don't stretch to the origin; an empty path leaves
    // both corners at zero.
    low = i == 0 ? v : glm::min(low, v);
    high = i == 0 ? v : glm::max(high, v);
  }
  const auto bounds = platform::Bounds::FromMinMax(low, high);
  // The swap hands the mesh's previous storage back to the buffers; the
  // normals then go in beside the positions the mesh now holds.
  mesh.SwapDynamic(Vertices, Colours, Uvs, Triangles, bounds);
  const auto placed = mesh.Positions();
  Vertices.assign(placed.begin(), placed.end());
  mesh.WriteVertices(Vertices, Normals, {}, bounds);
}

}  // namespace presentation
