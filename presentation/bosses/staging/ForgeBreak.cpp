/*
 * Breaks a mesh into separate pieces that together show the same surface, and places them in the
 * scene. Cut moves the vertices into the world, joins triangles that share indices into clumps,
 * sorts whole clumps into a grid of cells and builds one mesh per occupied cell. Each piece stores
 * its vertices around its own centre, and Place puts an object at that centre to bring it back to
 * where it was cut from.
 */
#include "presentation/bosses/staging/ForgeBreak.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace presentation {

namespace {

using platform::Vector3;
using platform::Vector4;

struct CellKey {
  std::int64_t X, Y, Z;
  bool operator==(const CellKey&) const = default;
};

// Mixes the three coordinates one after another, so their order matters. Two cells with the same
// hash are still told apart by CellKey's equality.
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

// Gives a unit vector, or zero when the result is too short to divide by.
Vector3 Direction(const glm::mat3& m, Vector3 v) {
  const Vector3 d = m * v;
  const float length = glm::length(d);
  return length <= 1e-5f ? Vector3(0.0f) : d / length;
}

// Submeshes are joined in order into one list, so the split between them is lost and each piece
// ends up with a single submesh.
std::vector<std::uint32_t> AllTriangles(const platform::Mesh& source) {
  std::vector<std::uint32_t> triangles;
  for (int s = 0; s < source.SubmeshCount(); ++s) {
    const auto indices = source.Indices(s);
    triangles.insert(triangles.end(), indices.begin(), indices.end());
  }
  return triangles;
}

// Each vertex's clump, named by one of its vertices. Clumps are joined
// through shared indices only, never equal positions.
std::vector<std::uint32_t> ClumpRoots(std::size_t count,
                                      const std::vector<std::uint32_t>& triangles) {
  std::vector<std::uint32_t> parent(count);
  for (std::size_t i = 0; i < count; ++i) parent[i] = static_cast<std::uint32_t>(i);
  // Follows parents to the vertex that is its own parent, pointing each visited vertex at its
  // grandparent on the way so later searches are shorter.
  const auto root = [&parent](std::uint32_t i) {
    while (parent[i] != i) {
      parent[i] = parent[parent[i]];
      i = parent[i];
    }
    return i;
  };
  // Joins a triangle's three corners under the first corner's root. Triangles (0, 1, 2) and (2, 3,
  // 4) share vertex 2: the first hangs 1 and 2 under 0, the second finds root 0 through 2 and
  // hangs 3 and 4 there, making one clump. Leftover indices short of a full triangle are ignored.
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const std::uint32_t ra = root(triangles[t]);
    const std::uint32_t rb = root(triangles[t + 1]);
    const std::uint32_t rc = root(triangles[t + 2]);
    parent[rb] = ra;
    parent[root(rc)] = ra;
  }
  std::vector<std::uint32_t> roots(count);
  for (std::size_t i = 0; i < count; ++i) roots[i] = root(static_cast<std::uint32_t>(i));
  return roots;
}

// Groups of triangles by the cell of their first vertex's clump, in the
// order they are first met.
std::vector<std::vector<std::uint32_t>> GroupByCell(const std::vector<std::uint32_t>& triangles,
                                                    const std::vector<std::uint32_t>& roots,
                                                    const std::vector<Vector3>& world, float cell) {
  const std::size_t count = world.size();
  std::vector<Vector3> sum(count, Vector3(0.0f));
  std::vector<std::uint32_t> members(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t r = roots[i];
    sum[r] += world[i];
    ++members[r];
  }
  std::unordered_map<CellKey, std::size_t, CellHash> groupOf;
  std::vector<std::int64_t> rootGroup(count, -1);
  std::vector<std::vector<std::uint32_t>> groups;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const std::uint32_t r = roots[triangles[t]];
    if (rootGroup[r] < 0) {
      // A root counts itself as a member, so the divisor is at least 1. The whole clump goes where
      // its mean falls, however far it spreads, so connected triangles are never separated.
      const Vector3 mean = sum[r] / static_cast<float>(members[r]);
      // Floor rather than a plain cast, which would merge the cells on both sides of zero: with
      // cell 2, a mean x of 3 falls in cell 1 and -0.5 in cell -1. The cell size must be above
      // zero.
      const CellKey key{static_cast<std::int64_t>(std::floor(mean.x / cell)),
                        static_cast<std::int64_t>(std::floor(mean.y / cell)),
                        static_cast<std::int64_t>(std::floor(mean.z / cell))};
      // The index offered is the one the next group will get, so a new key has to be followed at
      // once by adding that group. Clumps that share a cell end up in one group, and the groups'
      // order doesn't depend on the hash.
      const auto [it, fresh] = groupOf.try_emplace(key, groups.size());
      if (fresh) groups.emplace_back();
      rootGroup[r] = static_cast<std::int64_t>(it->second);
    }
    auto& group = groups[static_cast<std::size_t>(rootGroup[r])];
    group.insert(group.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
  }
  return groups;
}

// What a piece is cut from: the source's vertices in the world, and the
// matrix that turns its directions there.
struct Source {
  // Both references point at data owned by Cut and its caller, so a Source is valid only while
  // that Cut runs.
  const platform::Mesh& Mesh;
  const std::vector<Vector3>& World;
  glm::mat3 Directions;
};

// The scratch a cut reuses from piece to piece: each source vertex's index
// in the piece being made (-1 when not in it), and the vertices it uses.
struct Renumbering {
  std::vector<std::int64_t> Index;
  std::vector<std::uint32_t> Used;
};

// One group as its own mesh, its vertices renumbered from 0 and made
// offsets from its centre.
ForgeBreak::Part PieceOf(const Source& source, std::vector<std::uint32_t> group,
                         Renumbering& scratch) {
  const auto normals = source.Mesh.Normals();
  const auto tangents = source.Mesh.Tangents();
  const auto uv0 = source.Mesh.Uv0();
  const auto uv1 = source.Mesh.Uv1();
  const auto colors = source.Mesh.Colors();
  std::vector<std::int64_t>& renumber = scratch.Index;
  std::vector<std::uint32_t>& used = scratch.Used;
  used.clear();
  for (std::uint32_t& index : group) {
    // The first use of a vertex gives it the next number, and later uses reuse it. Indices 7, 9, 7
    // become 0, 1, 0 with used = {7, 9}. Index must hold only -1 on entry.
    if (renumber[index] < 0) {
      renumber[index] = static_cast<std::int64_t>(used.size());
      used.push_back(index);
    }
    index = static_cast<std::uint32_t>(renumber[index]);
  }
  Vector3 centre(0.0f);
  for (const std::uint32_t v : used) centre += source.World[v];
  centre /= used.size() < 2 ? 1.0f : static_cast<float>(used.size());

  std::vector<Vector3> p, n;
  std::vector<Vector4> tg;
  std::vector<platform::Vector2> t0, t1;
  std::vector<platform::Color> c;
  p.reserve(used.size());
  for (const std::uint32_t v : used) {
    p.push_back(source.World[v] - centre);
    // A stream the source lacks, or that is too short for some vertex, ends up smaller than the
    // positions and is left off the piece below.
    if (v < normals.size()) n.push_back(Direction(source.Directions, normals[v]));
    if (v < tangents.size())
      tg.emplace_back(Direction(source.Directions, Vector3(tangents[v])), tangents[v].w);
    if (v < uv0.size()) t0.push_back(uv0[v]);
    if (v < uv1.size()) t1.push_back(uv1[v]);
    if (v < colors.size()) c.push_back(colors[v]);
    // Resets only the entries this piece touched, so the next piece finds the scratch all -1
    // without clearing the whole array.
    renumber[v] = -1;
  }
  // Taken before p is moved into the mesh, because the checks below still need the count.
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
  return ForgeBreak::Part{std::move(mesh), centre};
}

}  // namespace

std::vector<ForgeBreak::Part> ForgeBreak::Cut(const platform::Mesh& source,
                                              const platform::Matrix4& toWorld, float cell) {
  std::vector<Part> parts;
  const auto positions = source.Positions();
  const std::size_t count = positions.size();
  std::vector<Vector3> world(count);
  for (std::size_t i = 0; i < count; ++i) world[i] = Vector3(toWorld * Vector4(positions[i], 1.0f));
  const std::vector<std::uint32_t> triangles = AllTriangles(source);
  if (triangles.empty() || count == 0) return parts;

  const std::vector<std::uint32_t> roots = ClumpRoots(count, triangles);
  std::vector<std::vector<std::uint32_t>> groups = GroupByCell(triangles, roots, world, cell);
  // The inverse transpose keeps normals perpendicular to the surface under uneven scaling, where
  // the plain matrix would tilt them. It needs a toWorld whose 3x3 part can be inverted.
  const Source from{source, world, glm::transpose(glm::inverse(glm::mat3(toWorld)))};
  // One entry per source vertex, shared by all the pieces, so a cut into many pieces allocates
  // this array once.
  Renumbering scratch{std::vector<std::int64_t>(count, -1), {}};
  parts.reserve(groups.size());
  for (auto& group : groups) parts.push_back(PieceOf(from, std::move(group), scratch));
  return parts;
}

platform::MeshRenderer& ForgeBreak::Place(const Part& part, const char* name,
                                          platform::Transform* parent,
                                          const std::vector<platform::MaterialPtr>& materials) {
  platform::GameObject& object = platform::GameObject::Create(name, parent);
  // The piece's vertices are offsets along world axes from this centre, so it lines up with the
  // source as long as the parent adds no rotation or scale.
  object.Transform().SetPosition(part.Centre);
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  renderer.SetMesh(part.Mesh);
  renderer.SetMaterials(materials);
  renderer.SetCastShadows(true);
  return renderer;
}

}  // namespace presentation
