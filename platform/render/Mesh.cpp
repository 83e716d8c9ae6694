/*
 * Stores a mesh's vertex channels and triangle lists and checks counts and indices as writers hand
 * them over. The length of _positions is the vertex count the other channels are measured against,
 * so positions go in first and indices after them. Static meshes get their bounds from a scan of
 * the positions, while the dynamic paths take them from the writer. The Begin calls lend out the
 * member vectors themselves, and what is written there goes unchecked until the matching End call.
 * Changes to vertex or index data end in Touch, which moves the version on.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <utility>

#include "platform/core/Errors.h"

namespace platform {

Mesh::Mesh(std::string name) : _name(std::move(name)) {}

void Mesh::CheckLength(std::size_t length, const char* channel) const {
  // Zero passes because an empty channel means the mesh lacks it. With 4 positions, 0 or 4 normals
  // pass and 3 throw.
  if (length != 0 && length != _positions.size())
    throw ArgumentError(std::string("Mesh '") + _name + "': " + channel + " count " +
                        std::to_string(length) + " differs from vertex count " +
                        std::to_string(_positions.size()) + ".");
}

void Mesh::EmptyChannels() noexcept {
  _positions.clear();
  _normals.clear();
  _tangents.clear();
  _colors.clear();
  _uv0.clear();
  _uv1.clear();
}

void Mesh::SetPositions(std::vector<Vector3> positions) {
  _positions = std::move(positions);
  const std::size_t n = _positions.size();
  // Going from 4 to 6 vertices drops 4 stored colours, while new positions of the same count keep
  // them.
  if (_normals.size() != n) _normals.clear();
  if (_tangents.size() != n) _tangents.clear();
  if (_colors.size() != n) _colors.clear();
  if (_uv0.size() != n) _uv0.clear();
  if (_uv1.size() != n) _uv1.clear();
  if (!_dynamic) RecalculateBounds();
  Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  // Checked before the move, so a refused array leaves the old normals and the version as they
  // were. The other channel setters keep this order.
  CheckLength(normals.size(), "normal");
  _normals = std::move(normals);
  Touch();
}
void Mesh::SetTangents(std::vector<Vector4> tangents) {
  CheckLength(tangents.size(), "tangent");
  _tangents = std::move(tangents);
  Touch();
}
void Mesh::SetColors(std::vector<Color> colors) {
  CheckLength(colors.size(), "colour");
  _colors = std::move(colors);
  Touch();
}
void Mesh::SetUv0(std::vector<Vector2> uv) {
  CheckLength(uv.size(), "uv0");
  _uv0 = std::move(uv);
  Touch();
}
void Mesh::SetUv1(std::vector<Vector2> uv) {
  CheckLength(uv.size(), "uv1");
  _uv1 = std::move(uv);
  Touch();
}

std::span<const std::uint32_t> Mesh::Indices(int submesh) const {
  if (submesh < 0 || submesh >= SubmeshCount())
    throw ArgumentError("Mesh '" + _name + "' has no submesh " + std::to_string(submesh) + ".");
  // The span views the submesh's own storage, so it holds only until that list is rewritten or the
  // submesh list is resized.
  return _submeshes[static_cast<std::size_t>(submesh)];
}

void Mesh::CheckIndices(std::span<const std::uint32_t> indices) const {
  if (indices.size() % 3 != 0)
    throw ArgumentError("Mesh '" + _name + "': an index count must be a multiple of three.");
  for (std::uint32_t index : indices)
    if (index >= _positions.size())
      throw ArgumentError("Mesh '" + _name + "': index " + std::to_string(index) +
                          " is past the vertices.");
}

void Mesh::SetIndices(int submesh, std::vector<std::uint32_t> indices) {
  if (submesh < 0) throw ArgumentError("A submesh index is never negative.");
  // Runs before the list grows, so refused indices leave the submeshes untouched. It measures
  // against the current positions, which must therefore be set first.
  CheckIndices(indices);
  // Submeshes skipped over are made empty: setting submesh 2 on a mesh with one gives three,
  // submesh 1 having no indices.
  if (submesh >= SubmeshCount()) _submeshes.resize(static_cast<std::size_t>(submesh) + 1);
  _submeshes[static_cast<std::size_t>(submesh)] = std::move(indices);
  Touch();
}

void Mesh::SetSubmeshCount(int count) {
  if (count < 0) throw ArgumentError("A submesh count is never negative.");
  // Shrinking drops the last submeshes with their indices; growing appends empty ones.
  _submeshes.resize(static_cast<std::size_t>(count));
  Touch();
}

int Mesh::IndexCount() const noexcept {
  std::size_t total = 0;
  for (const auto& submesh : _submeshes) total += submesh.size();
  return static_cast<int>(total);
}

void Mesh::RecalculateBounds() {
  if (_positions.empty()) {
    _bounds = {};
    return;
  }
  // Starting from the first position rather than zero keeps the origin out of the box: (2,2,2) and
  // (4,5,6) give exactly those corners.
  Vector3 low = _positions.front(), high = _positions.front();
  for (const Vector3& p : _positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  _bounds = platform::Bounds::FromMinMax(low, high);
}

void Mesh::UploadDynamic(std::vector<Vector3> positions, std::vector<Color> colors,
                         std::vector<Vector2> uv0, std::vector<std::uint32_t> indices,
                         const platform::Bounds& bounds) {
  // Marked first so that SetPositions skips its bounds scan, whose result would be overwritten at
  // the end anyway.
  MarkDynamic();
  // Emptied by hand because SetPositions keeps a channel whose length still matches, which would
  // leave the last rewrite's normals on the new positions.
  _normals.clear();
  _tangents.clear();
  _uv1.clear();
  _colors.clear();
  _uv0.clear();
  SetPositions(std::move(positions));
  SetColors(std::move(colors));
  SetUv0(std::move(uv0));
  _submeshes.clear();
  SetIndices(0, std::move(indices));
  _bounds = bounds;
}

// Takes sizes instead of reading the members, so SwapDynamic can check the incoming buffers before
// they enter the mesh and EndDynamic the ones already in it.
void Mesh::CheckDynamic(std::size_t vertices, std::size_t colors, std::size_t uv0,
                        std::span<const std::uint32_t> indices) const {
  for (std::size_t length : {colors, uv0})
    if (length != 0 && length != vertices)
      throw ArgumentError("Mesh '" + _name + "': a channel count differs from vertex count " +
                          std::to_string(vertices) + ".");
  if (indices.size() % 3 != 0)
    throw ArgumentError("Mesh '" + _name + "': an index count must be a multiple of three.");
  // Rewritten every frame, these are mostly good: the largest is found
  // without a branch an index, and only a bad one is looked for.
  std::uint32_t largest = 0;
  for (std::uint32_t index : indices) largest = std::max(largest, index);
  // With 4 vertices, indices 0, 1, 2, 2, 1, 3 have a largest of 3 and return here. A 4 among them
  // goes on to the loop below, which names the first bad one.
  if (indices.empty() || largest < vertices) return;
  for (std::uint32_t index : indices)
    if (index >= vertices)
      throw ArgumentError("Mesh '" + _name + "': index " + std::to_string(index) +
                          " is past the vertices.");
}

void Mesh::SwapDynamic(std::vector<Vector3>& positions, std::vector<Color>& colors,
                       std::vector<Vector2>& uv0, std::vector<std::uint32_t>& indices,
                       const platform::Bounds& bounds) {
  // Comes before the first change, so a refusal leaves both the mesh and the caller's buffers as
  // they were.
  CheckDynamic(positions.size(), colors.size(), uv0.size(), indices);
  MarkDynamic();
  _normals.clear();
  _tangents.clear();
  _uv1.clear();
  _positions.swap(positions);
  _colors.swap(colors);
  _uv0.swap(uv0);
  // Leaves exactly one submesh, whose old list then goes back to the caller through the swap.
  _submeshes.resize(1);
  _submeshes[0].swap(indices);
  _bounds = bounds;
  Touch();
}

namespace {

template <class T>
void Grow(std::vector<T>& channel, std::size_t size) {
  // With a capacity of 100, asking for 101 reserves 200 and asking for 350 reserves 350.
  if (channel.capacity() < size) channel.reserve(std::max(size, 2 * channel.capacity()));
}

}  // namespace

// Const although it grows the vectors: the members are references, and the struct's constness does
// not reach what they refer to.
void Mesh::DynamicChannels::Reserve(std::size_t vertices, std::size_t indices) const {
  Grow(Positions, vertices);
  Grow(Colors, vertices);
  Grow(Uv0, vertices);
  Grow(Indices, indices);
}

Mesh::DynamicChannels Mesh::BeginDynamic() {
  MarkDynamic();
  EmptyChannels();
  _submeshes.resize(1);
  _submeshes[0].clear();
  // These are references to the mesh's own vectors. Until EndDynamic the submesh list must not be
  // cleared or resized, or Indices could be left dangling.
  return {_positions, _colors, _uv0, _submeshes[0]};
}

void Mesh::ReserveDynamic(std::size_t vertices, std::size_t indices) {
  MarkDynamic();
  // The reserved indices need a submesh to live in. No vertex or index changes here, so the
  // version stays put.
  if (_submeshes.empty()) _submeshes.resize(1);
  _positions.reserve(vertices);
  _colors.reserve(vertices);
  _uv0.reserve(vertices);
  _submeshes[0].reserve(indices);
}

void Mesh::EmptyDynamic() noexcept {
  // No submesh is made for a mesh never written: that would allocate.
  EmptyChannels();
  for (auto& submesh : _submeshes) submesh.clear();
  _bounds = {};
  Touch();
}

void Mesh::EndDynamic(const platform::Bounds& bounds) {
  try {
    CheckDynamic(_positions.size(), _colors.size(), _uv0.size(),
                 _submeshes.empty() ? std::span<const std::uint32_t>{} : _submeshes[0]);
  } catch (...) {
    // The writer has already overwritten the old contents, so there is nothing to go back to.
    // Clear also moves the version on, so the emptied mesh counts as changed.
    Clear();
    throw;
  }
  _bounds = bounds;
  Touch();
}

Mesh::StaticChannels Mesh::BeginRewrite() {
  EmptyChannels();
  _submeshes.resize(1);
  _submeshes[0].clear();
  return {_positions, _normals, _colors, _uv0, _submeshes[0]};
}

void Mesh::EndRewrite() {
  if (!_dynamic) RecalculateBounds();
  // Comes before the checks because BeginRewrite has already emptied the old contents: a refused
  // rewrite is a change too.
  Touch();
  // Each check drops what a setter refusing there would never have set.
  const auto refuse = [this](std::size_t from) {
    if (from == 0) _normals.clear();
    if (from <= 1) _colors.clear();
    if (from <= 2) _uv0.clear();
    _submeshes.clear();
  };
  const std::size_t lengths[3] = {_normals.size(), _colors.size(), _uv0.size()};
  const char* names[3] = {"normal", "colour", "uv0"};
  for (std::size_t i = 0; i < 3; ++i) {
    try {
      CheckLength(lengths[i], names[i]);
    } catch (...) {
      refuse(i);
      throw;
    }
  }
  try {
    // Submesh 0 exists because BeginRewrite made it, so that call has to come first.
    CheckIndices(_submeshes[0]);
  } catch (...) {
    refuse(3);
    throw;
  }
}

void Mesh::WriteUv0(std::span<const Vector2> uv) {
  CheckLength(uv.size(), "uv0");
  // Copying into the existing vector reuses its storage when it is large enough, where SetUv0
  // would replace the buffer.
  _uv0.assign(uv.begin(), uv.end());
  Touch();
}

void Mesh::WriteVertices(std::span<const Vector3> positions, std::span<const Vector3> normals,
                         std::span<const Vector4> tangents, const platform::Bounds& bounds) {
  if ((!normals.empty() && normals.size() != positions.size()) ||
      (!tangents.empty() && tangents.size() != positions.size()))
    throw ArgumentError("Mesh '" + _name + "': every channel written needs one value a vertex.");
  // SetPositions does not look at the submeshes, so a new vertex count is held against the kept
  // indices first, before anything is written. An equal count cannot put an index out of range.
  if (positions.size() != _positions.size()) {
    for (const auto& submesh : _submeshes)
      for (std::uint32_t index : submesh)
        if (index >= positions.size())
          throw ArgumentError("Mesh '" + _name + "': index " + std::to_string(index) +
                              " would be past the vertices.");
    // This path also drops colours and uvs that no longer fit, while the equal-count path keeps
    // them. Bounds computed here are replaced by the given ones below.
    SetPositions({positions.begin(), positions.end()});
  } else {
    _positions.assign(positions.begin(), positions.end());
  }
  _normals.assign(normals.begin(), normals.end());
  _tangents.assign(tangents.begin(), tangents.end());
  _bounds = bounds;
  Touch();
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(_positions.size(), Vector3(0.0f));
  for (const auto& submesh : _submeshes)
    for (std::size_t i = 0; i + 2 < submesh.size(); i += 3) {
      const Vector3 a = _positions[submesh[i]], b = _positions[submesh[i + 1]],
                    c = _positions[submesh[i + 2]];
      // Left-handed with clockwise front faces: (b-a) x (c-a) points outward.
      const Vector3 n = glm::cross(b - a, c - a);
      // The cross product is left unnormalised: its length is twice the triangle's area, so large
      // faces weigh more in the sum.
      for (std::size_t k = 0; k < 3; ++k) normals[submesh[i + k]] += n;
    }
  for (Vector3& n : normals) {
    const float length = glm::length(n);
    // A vertex in no triangle, or one whose faces cancel out, has a zero sum. It gets the up axis
    // instead of a division by zero.
    n = length > 0.0f ? n / length : Axes::Up;
  }
  _normals = std::move(normals);
  Touch();
}

void Mesh::RecalculateTangents() {
  // Without a full set of uvs and normals the existing tangents are left alone, and the version
  // with them.
  if (_uv0.size() != _positions.size() || _normals.size() != _positions.size()) return;
  std::vector<Vector3> sums(_positions.size(), Vector3(0.0f));
  for (const auto& submesh : _submeshes)
    for (std::size_t i = 0; i + 2 < submesh.size(); i += 3) {
      const std::uint32_t ia = submesh[i], ib = submesh[i + 1], ic = submesh[i + 2];
      const Vector3 e1 = _positions[ib] - _positions[ia], e2 = _positions[ic] - _positions[ia];
      const Vector2 d1 = _uv0[ib] - _uv0[ia], d2 = _uv0[ic] - _uv0[ia];
      const float det = d1.x * d2.y - d2.x * d1.y;
      // The triangle's uvs span no area, so they give no direction and the division below would
      // fail.
      if (det == 0.0f) continue;
      // Solves the two edges for the direction in which u grows. Edges (2,0,0) and (0,2,0) with uv
      // steps (1,0) and (0,1) have det 1 and give (2,0,0).
      const Vector3 t = (e1 * d2.y - e2 * d1.y) / det;
      sums[ia] += t;
      sums[ib] += t;
      sums[ic] += t;
    }
  // The fallback for vertices whose sum is zero or runs along the normal; the loop below
  // overwrites the rest.
  _tangents.assign(_positions.size(), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  for (std::size_t i = 0; i < sums.size(); ++i) {
    const Vector3 n = _normals[i];
    // Takes out the part along the normal, so the tangent lies in the surface. This relies on
    // normals of unit length.
    Vector3 t = sums[i] - n * glm::dot(n, sums[i]);
    const float length = glm::length(t);
    if (length > 0.0f) _tangents[i] = Vector4(t / length, 1.0f);
  }
  Touch();
}

// The name and the dynamic flag survive. Unlike EmptyDynamic, this also gives up the submesh lists
// and their storage.
void Mesh::Clear() {
  EmptyChannels();
  _submeshes.clear();
  _bounds = {};
  Touch();
}

}  // namespace platform
