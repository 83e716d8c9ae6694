#pragma once
// A small CPU rasteriser of coloured triangles into a texture. Coverage is
// the exact area of each pixel a triangle covers, so edges are anti-aliased
// without samples. The triangles of one Draw call add their coverage before
// the call is blended over the canvas, so triangles that share an edge (a
// tessellated path) leave no seam; separate calls blend one over the other.
// Pixel (x, y) covers [x, x+1] x [y, y+1], rows from the bottom as textures
// hold them. The same calls give the same bytes on every run.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"

namespace platform {

struct RasterVertex {
  Vector2 Position{0.0f, 0.0f};
  Color Tint = Colors::White;
};

class Rasteriser {
 public:
  // Throws ArgumentError for a size below 1 or above 4096.
  Rasteriser(int width, int height);

  int Width() const noexcept { return _width; }
  int Height() const noexcept { return _height; }

  void Clear(Color color = Colors::Clear);
  void Triangle(Vector2 a, Vector2 b, Vector2 c, Color color);
  // Triangles by index triples (a whole tessellated path); colours are
  // interpolated across each triangle. Throws ArgumentError for an index
  // count that is not a multiple of 3 or an index outside the vertices.
  void Draw(std::span<const RasterVertex> vertices, std::span<const std::uint32_t> indices);

  // The canvas with straight (not premultiplied) alpha.
  Color Pixel(int x, int y) const;
  std::shared_ptr<Texture2D> ToTexture(std::string name,
                                       TextureFormat format = TextureFormat::Rgba8) const;

 private:
  void Cover(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
  void Composite();

  int _width;
  int _height;
  // Premultiplied colour.
  std::vector<Color> _canvas;
  std::vector<Color> _batch;
  int _minX = 0, _minY = 0, _maxX = -1, _maxY = -1;
};

}  // namespace platform
