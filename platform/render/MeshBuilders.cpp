/*
 * Builds primitive shapes by sampling parametric surfaces into a shared Builder and turning the
 * result into a Mesh. Each shape passes Surface or Annulus a rule from u and v to a position and a
 * normal. Surface lays out the grid and hands its cells to Triangle, which settles the winding
 * from the normals, so a shape needs correct normals but need not care which way its grid runs.
 * Finish then moves the buffers into a new mesh, so a Builder serves one shape.
 */
#include "platform/render/MeshBuilders.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <numbers>
#include <utility>

namespace platform::MeshBuilders {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

struct Builder {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> indices;

  // A grid of (columns+1) x (rows+1) vertices from `at(u, v)`, which gives a
  // position and a normal for u, v in 0..1.
  void Surface(int columns, int rows,
               const std::function<std::pair<Vector3, Vector3>(float, float)>& at) {
    // Indices start after what earlier calls added, which lets one Builder hold several surfaces,
    // such as a cylinder's side and caps.
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= columns; ++c) {
        // Both counts must be at least 1, or this divides by zero; the callers raise theirs first.
        // On a closed shape u = 0 and u = 1 fall on the same place but stay separate vertices, so
        // the texture can end there and start again.
        const float u = static_cast<float>(c) / static_cast<float>(columns);
        const float v = static_cast<float>(r) / static_cast<float>(rows);
        auto [position, normal] = at(u, v);
        positions.push_back(position);
        normals.push_back(normal);
        uv.emplace_back(u, v);
      }
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const std::uint32_t i =
            base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
        // Two triangles a cell. A 1 by 1 grid has vertices 0 to 3 and a stride of 2, giving (0, 2,
        // 1) and (1, 2, 3).
        Triangle(i, i + stride, i + 1);
        Triangle(i + 1, i + stride, i + stride + 1);
      }
  }

  // Winds the triangle so its face agrees with its vertex normals: that is
  // the one rule every shape here shares, whatever way its grid runs.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // Swapping two corners turns the face round. A triangle with no area, as at a pole or a cone's
    // tip, gives zero here and is kept as it came.
    if (glm::dot(face, normals[a] + normals[b] + normals[c]) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }

  // A flat disc or annulus at height y facing `up` (+1 or -1).
  void Annulus(float inner, float outer, float y, float up, int segments) {
    // With an inner radius of 0 the first row collapses onto the centre, one vertex a column. The
    // uvs are polar: u goes round, v goes outward.
    Surface(segments, 1, [=](float u, float v) {
      const float angle = u * 2.0f * Pi;
      const float radius = inner + (outer - inner) * v;
      return std::pair{Vector3(std::sin(angle) * radius, y, std::cos(angle) * radius),
                       Vector3(0.0f, up, 0.0f)};
    });
  }

  MeshPtr Finish(const char* name) {
    auto mesh = std::make_shared<Mesh>(name);
    // Positions come first because the other setters check against their count, and tangents last
    // because they need the normals and uv0.
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUv0(std::move(uv));
    mesh->SetIndices(0, std::move(indices));
    mesh->RecalculateTangents();
    return mesh;
  }
};

// A unit vector, so it serves as both direction and normal. Polar 0 is +y and pi is -y; at polar
// pi/2, azimuth 0 is +z and pi/2 is +x.
Vector3 OnSphere(float azimuth, float polar) {
  return {std::sin(polar) * std::sin(azimuth), std::cos(polar),
          std::sin(polar) * std::cos(azimuth)};
}

}  // namespace

MeshPtr Quad(Vector2 size) {
  Builder b;
  b.Surface(1, 1, [=](float u, float v) {
    return std::pair{Vector3((u - 0.5f) * size.x, (v - 0.5f) * size.y, 0.0f), -Axes::Forward};
  });
  return b.Finish("Quad");
}

MeshPtr Plane(Vector2 size) {
  Builder b;
  b.Surface(1, 1, [=](float u, float v) {
    return std::pair{Vector3((u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y), Axes::Up};
  });
  return b.Finish("Plane");
}

MeshPtr Box(Vector3 size) {
  Builder b;
  const Vector3 half = size * 0.5f;
  // Six separate faces of four vertices each, so corners are not shared and the edges stay sharp.
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      // The other two axes, wrapping round: for axis 1 they are 2 and 0.
      const int s = (axis + 1) % 3, t = (axis + 2) % 3;
      b.Surface(1, 1, [=](float u, float v) {
        Vector3 p(0.0f), n(0.0f);
        p[axis] = sign * half[axis];
        p[s] = (u - 0.5f) * size[s];
        p[t] = (v - 0.5f) * size[t];
        n[axis] = sign;
        return std::pair{p, n};
      });
    }
  return b.Finish("Box");
}

MeshPtr Sphere(float radius, int segments, int stacks) {
  Builder b;
  // Two stacks are the least that work: with one, both rows would be poles and the shape would
  // have no volume.
  b.Surface(std::max(segments, 3), std::max(stacks, 2), [=](float u, float v) {
    // Turned over so that v = 0 is the bottom pole and v = 1 the top.
    const Vector3 n = OnSphere(u * 2.0f * Pi, (1.0f - v) * Pi);
    return std::pair{n * radius, n};
  });
  return b.Finish("Sphere");
}

MeshPtr Cylinder(float radius, float height, int segments) {
  Builder b;
  segments = std::max(segments, 3);
  const float half = height * 0.5f;
  b.Surface(segments, 1, [=](float u, float v) {
    const float angle = u * 2.0f * Pi;
    const Vector3 n(std::sin(angle), 0.0f, std::cos(angle));
    return std::pair{Vector3(n.x * radius, -half + v * height, n.z * radius), n};
  });
  // The caps bring their own rim vertices, since their normals point along y and the side's point
  // outward.
  b.Annulus(0.0f, radius, half, 1.0f, segments);
  b.Annulus(0.0f, radius, -half, -1.0f, segments);
  return b.Finish("Cylinder");
}

MeshPtr Capsule(float radius, float height, int segments, int stacks) {
  Builder b;
  segments = std::max(segments, 3);
  stacks = std::max(stacks, 1);
  // Half the straight part: radius 0.5 and height 2 give 0.5, so the top lies at 1. A height below
  // the diameter gives 0, which leaves a sphere.
  const float body = std::max(height - 2.0f * radius, 0.0f) * 0.5f;
  // Polar angle runs 0..pi over 2*stacks+1 rows; the middle row is the body.
  const int rows = 2 * stacks + 1;
  b.Surface(segments, rows, [=](float u, float v) {
    // Rounded, because v times rows can land just under a whole number and truncating would pick
    // the row before.
    const int row = static_cast<int>(std::lround(v * static_cast<float>(rows)));
    // With 8 stacks, rows 0 to 8 run from the top pole to the equator and rows 9 to 17 from the
    // equator to the bottom. Rows 8 and 9 share an angle but are lifted opposite ways, which makes
    // the body between them.
    const float polar =
        row <= stacks
            ? Pi * 0.5f * static_cast<float>(row) / static_cast<float>(stacks)
            : Pi * 0.5f *
                  (1.0f + static_cast<float>(row - stacks - 1) / static_cast<float>(stacks));
    const float lift = row <= stacks ? body : -body;
    const Vector3 n = OnSphere(u * 2.0f * Pi, polar);
    return std::pair{n * radius + Vector3(0.0f, lift, 0.0f), n};
  });
  return b.Finish("Capsule");
}

MeshPtr Cone(float radius, float height, int segments) {
  Builder b;
  segments = std::max(segments, 3);
  const float half = height * 0.5f;
  // The upward tilt of the side normal. Radius 0.5 and height 1 give 0.5, and (1, 0.5) is at right
  // angles to the side's run of (-0.5, 1). The lower limit keeps a height of zero from dividing by
  // zero.
  const float slope = radius / std::max(height, 1e-6f);
  b.Surface(segments, 1, [=](float u, float v) {
    const float angle = u * 2.0f * Pi;
    const Vector3 n = glm::normalize(Vector3(std::sin(angle), slope, std::cos(angle)));
    const float r = radius * (1.0f - v);
    return std::pair{Vector3(std::sin(angle) * r, -half + v * height, std::cos(angle) * r), n};
  });
  b.Annulus(0.0f, radius, -half, -1.0f, segments);
  return b.Finish("Cone");
}

MeshPtr Disc(float radius, int segments) {
  Builder b;
  b.Annulus(0.0f, radius, 0.0f, 1.0f, std::max(segments, 3));
  return b.Finish("Disc");
}

MeshPtr Ring(float innerRadius, float outerRadius, int segments) {
  Builder b;
  b.Annulus(innerRadius, outerRadius, 0.0f, 1.0f, std::max(segments, 3));
  return b.Finish("Ring");
}

MeshPtr DomePatch(float radius, float degrees, int segments, int stacks) {
  Builder b;
  const float rim = std::clamp(degrees, 0.0f, 180.0f) * Pi / 180.0f;
  // The rim's height on the full sphere, taken off each point. Radius 1 at 60 degrees gives 0.5,
  // so the pole ends at 0.5; past 90 degrees it is negative and lifts the patch.
  const float seat = std::cos(rim) * radius;
  b.Surface(std::max(segments, 3), std::max(stacks, 1), [=](float u, float v) {
    const Vector3 n = OnSphere(u * 2.0f * Pi, (1.0f - v) * rim);
    return std::pair{n * radius - Vector3(0.0f, seat, 0.0f), n};
  });
  return b.Finish("DomePatch");
}

}  // namespace platform::MeshBuilders
