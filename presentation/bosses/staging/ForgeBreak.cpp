#include "presentation/bosses/staging/ForgeBreak.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace presentation {

namespace {

using platform::Vector3;
using platform::Vector4;

struct CellKey {
  std::int64_t X, Y, Z;
  bool operator==(const CellKey&) const = default;
};

struct CellHash {
  std::size_t operator()(const CellKey& k) const noexcept {
    std::uint64_t h = 1469598103934665603ull;
    for (const std::int64_t v : {k.X, k.Y, k.Z}) {
      h ^= static_cast<std::uint64_t>(v);
      h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
  }
};

Vector3 Direction(const glm::mat3& m, Vector3 v) {
  const Vector3 d = m * v;
  const float length = glm::length(d);
  return length <= 1e-5f ? Vector3(0.0f) : d / length;
}

}  // namespace

std::vector<ForgeBreak::Part> ForgeBreak::Cut(const platform::Mesh& source,
                                              const platform::Matrix4& toWorld, float cell) {
  std::vector<Part> parts;
  const auto positions = source.Positions();
  const auto normals = source.Normals();
  const auto tangents = source.Tangents();
  const auto uv0 = source.Uv0();
  const auto uv1 = source.Uv1();
  const auto colors = source.Colors();
  const std::size_t count = positions.size();

  std::vector<Vector3> world(count);
  for (std::size_t i = 0; i < count; ++i) world[i] = Vector3(toWorld * Vector4(positions[i], 1.0f));
  const glm::mat3 directions = glm::transpose(glm::inverse(glm::mat3(toWorld)));

  std::vector<std::uint32_t> triangles;
  for (int s = 0; s < source.SubmeshCount(); ++s) {
    const auto indices = source.Indices(s);
    triangles.insert(triangles.end(), indices.begin(), indices.end());
  }
  if (triangles.empty() || count == 0) return parts;

  // Clumps are joined through shared indices only, never equal positions.
  std::vector<std::uint32_t> parent(count);
  for (std::size_t i = 0; i < count; ++i) parent[i] = static_cast<std::uint32_t>(i);
  const auto root = [&parent](std::uint32_t i) {
    while (parent[i] != i) {
      parent[i] = parent[parent[i]];
      i = parent[i];
    }
    return i;
  };
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const std::uint32_t ra = root(triangles[t]);
    const std::uint32_t rb = root(triangles[t + 1]);
    const std::uint32_t rc = root(triangles[t + 2]);
    parent[rb] = ra;
    parent[root(rc)] = ra;
  }

  std::vector<Vector3> sum(count, Vector3(0.0f));
  std::vector<std::uint32_t> members(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t r = root(static_cast<std::uint32_t>(i));
    sum[r] += world[i];
    ++members[r];
  }

  // Groups of triangles by the cell of their first vertex's clump, in the
  // order they are first met.
  std::unordered_map<CellKey, std::size_t, CellHash> groupOf;
  std::vector<std::int64_t> rootGroup(count, -1);
  std::vector<std::vector<std::uint32_t>> groups;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const std::uint32_t r = root(triangles[t]);
    if (rootGroup[r] < 0) {
      const Vector3 mean = sum[r] / static_cast<float>(members[r]);
      const CellKey key{static_cast<std::int64_t>(std::floor(mean.x / cell)),
                        static_cast<std::int64_t>(std::floor(mean.y / cell)),
                        static_cast<std::int64_t>(std::floor(mean.z / cell))};
      const auto [it, fresh] = groupOf.try_emplace(key, groups.size());
      if (fresh) groups.emplace_back();
      rootGroup[r] = static_cast<std::int64_t>(it->second);
    }
    auto& group = groups[static_cast<std::size_t>(rootGroup[r])];
    group.insert(group.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
  }

  std::vector<std::int64_t> renumber(count, -1);
  std::vector<std::uint32_t> used;
  parts.reserve(groups.size());
  for (auto& group : groups) {
    used.clear();
    for (std::uint32_t& index : group) {
      if (renumber[index] < 0) {
        renumber[index] = static_cast<std::int64_t>(used.size());
        used.push_back(index);
      }
      index = static_cast<std::uint32_t>(renumber[index]);
    }
    Vector3 centre(0.0f);
    for (const std::uint32_t v : used) centre += world[v];
    centre /= used.size() < 2 ? 1.0f : static_cast<float>(used.size());

    std::vector<Vector3> p, n;
    std::vector<Vector4> tg;
    std::vector<platform::Vector2> t0, t1;
    std::vector<platform::Color> c;
    p.reserve(used.size());
    for (const std::uint32_t v : used) {
      p.push_back(world[v] - centre);
      if (v < normals.size()) n.push_back(Direction(directions, normals[v]));
      if (v < tangents.size())
        tg.emplace_back(Direction(directions, Vector3(tangents[v])), tangents[v].w);
      if (v < uv0.size()) t0.push_back(uv0[v]);
      if (v < uv1.size()) t1.push_back(uv1[v]);
      if (v < colors.size()) c.push_back(colors[v]);
      renumber[v] = -1;
    }
    const std::size_t size = p.size();
    auto mesh = std::make_shared<platform::Mesh>("ForgePiece");
    mesh->SetPositions(std::move(p));
    if (n.size() == size) mesh->SetNormals(std::move(n));
    if (tg.size() == size) mesh->SetTangents(std::move(tg));
    if (t0.size() == size) mesh->SetUv0(std::move(t0));
    if (t1.size() == size) mesh->SetUv1(std::move(t1));
    if (c.size() == size) mesh->SetColors(std::move(c));
    mesh->SetIndices(0, std::move(group));
    mesh->RecalculateBounds();
    parts.push_back(Part{std::move(mesh), centre});
  }
  return parts;
}

}  // namespace presentation
