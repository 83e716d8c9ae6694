#include "platform/ui/paint/MeshWriter.h"

namespace platform::ui {

void MeshWriter::Clear() noexcept {
  _vertices.clear();
  _indices.clear();
}

std::uint32_t MeshWriter::Vertex(Vector2 position, Color tint) {
  _vertices.push_back({position, tint});
  return static_cast<std::uint32_t>(_vertices.size() - 1);
}

void MeshWriter::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  _indices.push_back(a);
  _indices.push_back(b);
  _indices.push_back(c);
}

void MeshWriter::Bake(Rasteriser& canvas) const {
  _flipped.assign(_vertices.begin(), _vertices.end());
  const auto height = static_cast<float>(canvas.Height());
  for (RasterVertex& v : _flipped) v.Position.y = height - v.Position.y;
  canvas.Draw(_flipped, _indices);
}

}  // namespace platform::ui
