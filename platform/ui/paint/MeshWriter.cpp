/*
 * Gathers vertices, uvs and triangle indices in flat buffers and divides them into sections by the
 * picture in use as they are written. Vertex and Triangle both go through Current, which opens a
 * section when the picture differs from the last section's. Clear empties the buffers but only
 * resets the section count, so the section objects are used again.
 */
#include "platform/ui/paint/MeshWriter.h"

#include <algorithm>

namespace platform::ui {

void MeshWriter::Clear() noexcept {
  _vertices.clear();
  _uvs.clear();
  _indices.clear();
  _sectionCount = 0;
  _picture.clear();
}

void MeshWriter::Reserve(std::size_t vertices, std::size_t indices, std::size_t sections) {
  _vertices.reserve(vertices);
  _uvs.reserve(vertices);
  _indices.reserve(indices);
  _sections.reserve(sections);
}

// Must run before the caller appends, because a new section records the present buffer sizes as
// its start.
MeshWriter::Section& MeshWriter::Current() {
  if (_sectionCount > 0 && _sections[_sectionCount - 1].Picture == _picture)
    return _sections[_sectionCount - 1];
  if (_sectionCount == _sections.size()) _sections.emplace_back();
  // May be a section left from before a Clear, so each field is set anew.
  Section& s = _sections[_sectionCount++];
  s.Picture.assign(_picture);
  s.FirstVertex = static_cast<std::uint32_t>(_vertices.size());
  s.VertexCount = 0;
  s.FirstIndex = _indices.size();
  s.IndexCount = 0;
  return s;
}

std::uint32_t MeshWriter::Vertex(Vector2 position, Color tint) {
  return Vertex(position, tint, {0.5f, 0.5f});
}

namespace {

// A painted outline's first paint takes room for a few shapes' fringes at
// once, rather than growing through every small size on the way, and a
// later paint with one more edge (a second rim) finds it there.
template <typename T>
void Room(std::vector<T>& items, std::size_t first) {
  if (items.size() == items.capacity()) items.reserve(std::max(first, items.capacity() * 2));
}

}  // namespace

std::uint32_t MeshWriter::Vertex(Vector2 position, Color tint, Vector2 uv) {
  Room(_vertices, FirstVertices);
  Room(_uvs, FirstVertices);
  ++Current().VertexCount;
  _vertices.push_back({position, tint});
  _uvs.push_back(uv);
  return static_cast<std::uint32_t>(_vertices.size() - 1);
}

void MeshWriter::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  Room(_indices, FirstIndices);
  Current().IndexCount += 3;
  _indices.push_back(a);
  _indices.push_back(b);
  _indices.push_back(c);
}

// Takes effect at the next vertex or triangle; a picture named with nothing written leaves no
// section.
void MeshWriter::UsePicture(std::string_view picture) { _picture.assign(picture); }

bool MeshWriter::Textured() const noexcept {
  for (std::size_t i = 0; i < _sectionCount; ++i)
    if (!_sections[i].Picture.empty()) return true;
  return false;
}

void MeshWriter::Bake(Rasteriser& canvas) const {
  _flipped.assign(_vertices.begin(), _vertices.end());
  const auto height = static_cast<float>(canvas.Height());
  for (RasterVertex& v : _flipped) v.Position.y = height - v.Position.y;
  canvas.Draw(_flipped, _indices);
}

}  // namespace platform::ui
