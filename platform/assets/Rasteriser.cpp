/*
 * Draws triangles in two stages over two buffers of premultiplied colour. Cover clips a triangle
 * to each pixel it may touch and adds the tinted area to the batch, and Composite then blends the
 * batch over the canvas and empties it. A bounding box, widened by Cover and reset by Composite,
 * limits the blending to the pixels that may have changed. Draw must finish with Composite, or its
 * coverage would leak into the next call. Reading back divides the alpha out again.
 */
#include "platform/assets/Rasteriser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/Errors.h"

namespace platform {

namespace {

// A polygon clipped against the pixel square has at most 3 + 4 corners.
struct Polygon {
  // Clip writes here without a bounds check, so further cuts per pixel would need the size looked
  // at again.
  std::array<Vector2, 10> Points;
  int Count = 0;
};

// Keeps the part of the polygon where sign * (p[axis] - bound) >= 0.
Polygon Clip(const Polygon& in, int axis, float bound, float sign) {
  Polygon out;
  // Walks the edges from p to q, keeping p when it is inside and adding a point where the edge
  // crosses the bound. An empty polygon skips the loop, so the remainder by Count never divides by
  // zero.
  for (int i = 0; i < in.Count; ++i) {
    const Vector2 p = in.Points[static_cast<std::size_t>(i)];
    const Vector2 q = in.Points[static_cast<std::size_t>((i + 1) % in.Count)];
    const float dp = sign * (p[axis] - bound);
    const float dq = sign * (q[axis] - bound);
    if (dp >= 0.0f) out.Points[static_cast<std::size_t>(out.Count++)] = p;
    if ((dp >= 0.0f) != (dq >= 0.0f)) {
      // The ends lie on different sides, so the divisor is not zero. With dp = 0.25 and dq = -0.75
      // the cut is a quarter of the way along.
      const float t = dp / (dp - dq);
      Vector2 cut = p + (q - p) * t;
      cut[axis] = bound;  // exactly on the pixel edge, so neighbours agree
      out.Points[static_cast<std::size_t>(out.Count++)] = cut;
    }
  }
  return out;
}

// Signed area and centroid of a polygon.
float AreaOf(const Polygon& polygon, Vector2& centroid) {
  // Doubles, because the cross products of far-off corners are large and nearly cancel. The square
  // from (0, 0) to (1, 1) gives twice = 2 and cx = 3, so its area is 1 and its centroid x is 3 /
  // (3 * 2) = 0.5.
  double twice = 0.0, cx = 0.0, cy = 0.0;
  for (int i = 0; i < polygon.Count; ++i) {
    const Vector2 p = polygon.Points[static_cast<std::size_t>(i)];
    const Vector2 q = polygon.Points[static_cast<std::size_t>((i + 1) % polygon.Count)];
    const double cross = static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    twice += cross;
    cx += (static_cast<double>(p.x) + q.x) * cross;
    cy += (static_cast<double>(p.y) + q.y) * cross;
  }
  // With no area the centroid stays as the caller set it.
  if (twice != 0.0)
    centroid =
        Vector2(static_cast<float>(cx / (3.0 * twice)), static_cast<float>(cy / (3.0 * twice)));
  return static_cast<float>(twice * 0.5);
}

std::uint8_t Byte(float channel) {
  // Clamping first keeps the cast in range, so glow values above 1 end at 255. Rounding takes 0.5
  // to 127.5 and then 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Rasteriser::Rasteriser(int width, int height) : _width(width), _height(height) {
  if (width < 1 || height < 1 || width > 4096 || height > 4096)
    throw ArgumentError("A rasteriser is 1 to 4096 pixels a side.");
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  _canvas.assign(size, Colors::Clear);
  _batch.assign(size, Colors::Clear);
  // Together with the initial maxima of -1 this makes an empty box, which the first covered
  // triangle replaces.
  _minX = width;
  _minY = height;
}

void Rasteriser::Clear(Color color) {
  // The canvas holds premultiplied colour, so (1, 0.5, 0, 0.5) is stored as (0.5, 0.25, 0, 0.5).
  const Color premultiplied{color.r * color.a, color.g * color.a, color.b * color.a, color.a};
  std::fill(_canvas.begin(), _canvas.end(), premultiplied);
}

// Each call is a batch of its own. Two opaque triangles meeting in the middle of a pixel reach
// only 0.5 + 0.5 * 0.5 = 0.75 alpha there, so shapes with shared edges belong in one Draw.
void Rasteriser::Triangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
  const RasterVertex vertices[] = {{a, color}, {b, color}, {c, color}};
  const std::uint32_t indices[] = {0, 1, 2};
  Draw(vertices, indices);
}

void Rasteriser::Draw(std::span<const RasterVertex> vertices,
                      std::span<const std::uint32_t> indices) {
  if (indices.size() % 3 != 0) throw ArgumentError("Triangles take their indices in threes.");
  // All indices are checked before anything is covered, so a throw leaves batch and canvas as they
  // were.
  for (std::uint32_t index : indices)
    if (index >= vertices.size()) throw ArgumentError("A triangle index is outside the vertices.");
  for (std::size_t i = 0; i < indices.size(); i += 3)
    Cover(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
  Composite();
}

void Rasteriser::Cover(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  const Vector2 pa = a.Position, pb = b.Position, pc = c.Position;
  const float twiceArea = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
  if (!(std::abs(twiceArea) > 0.0f)) return;  // degenerate, or not a number
  // The box is cut to the canvas. It may take in a row or column the triangle only touches, such
  // as x = 3 for a right edge at 3.0; the coverage test below drops those pixels.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({pa.x, pb.x, pc.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({pa.y, pb.y, pc.y}))));
  const int x1 = std::min(_width - 1, static_cast<int>(std::ceil(std::max({pa.x, pb.x, pc.x}))));
  const int y1 = std::min(_height - 1, static_cast<int>(std::ceil(std::max({pa.y, pb.y, pc.y}))));
  if (x0 > x1 || y0 > y1) return;
  _minX = std::min(_minX, x0);
  _minY = std::min(_minY, y0);
  _maxX = std::max(_maxX, x1);
  _maxY = std::max(_maxY, y1);

  Polygon triangle;
  triangle.Points[0] = pa;
  // Counter-clockwise, so clipped areas come out positive.
  triangle.Points[1] = twiceArea > 0.0f ? pb : pc;
  triangle.Points[2] = twiceArea > 0.0f ? pc : pb;
  triangle.Count = 3;
  // Keeps the sign of the original winding. The weights below use the corners in their original
  // order too, so the signs cancel and either winding gives the same colours.
  const float inverse = 1.0f / twiceArea;
  for (int y = y0; y <= y1; ++y) {
    // Cutting out the row once lets each pixel in it clip a small polygon in x only.
    const Polygon row =
        Clip(Clip(triangle, 1, static_cast<float>(y), 1.0f), 1, static_cast<float>(y + 1), -1.0f);
    if (row.Count < 3) continue;
    for (int x = x0; x <= x1; ++x) {
      const Polygon cell =
          Clip(Clip(row, 0, static_cast<float>(x), 1.0f), 0, static_cast<float>(x + 1), -1.0f);
      if (cell.Count < 3) continue;
      Vector2 centroid(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // A pixel has an area of 1, so the clipped area is directly the covered fraction.
      const float coverage = AreaOf(cell, centroid);
      if (!(coverage > 0.0f)) continue;
      // The colour where the covered part sits: barycentric at its centroid.
      const float wb =
          ((centroid.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (centroid.y - pa.y)) * inverse;
      const float wc =
          ((pb.x - pa.x) * (centroid.y - pa.y) - (centroid.x - pa.x) * (pb.y - pa.y)) * inverse;
      const float wa = 1.0f - wb - wc;
      const Color tint = a.Tint * wa + b.Tint * wb + c.Tint * wc;
      // Rounding may bring the area slightly above 1, which must not raise the alpha.
      const float alpha = tint.a * std::min(coverage, 1.0f);
      Color& at = _batch[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                         static_cast<std::size_t>(x)];
      // Adding instead of blending is what closes seams: two halves of a pixel at 0.5 each sum to
      // full coverage.
      at += Color(tint.r * alpha, tint.g * alpha, tint.b * alpha, alpha);
    }
  }
}

void Rasteriser::Composite() {
  for (int y = _minY; y <= _maxY; ++y)
    for (int x = _minX; x <= _maxX; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                             static_cast<std::size_t>(x);
      Color source = _batch[at];
      // Triangles overlapping within one call can sum past full alpha. Two opaque red ones give
      // (2, 0, 0, 2), which becomes (1, 0, 0, 1); without this the canvas factor below would turn
      // negative.
      if (source.a > 1.0f) source /= source.a;
      _canvas[at] = source + _canvas[at] * (1.0f - source.a);
      // The batch must be clear for the next call, and only pixels inside the box can hold
      // anything.
      _batch[at] = Colors::Clear;
    }
  // Back to the empty box, so a call that covers nothing runs no loop.
  _minX = _width;
  _minY = _height;
  _maxX = -1;
  _maxY = -1;
}

Color Rasteriser::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height)
    throw ArgumentError("Pixel outside the rasteriser.");
  const Color p = _canvas[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                          static_cast<std::size_t>(x)];
  // An empty pixel has no colour to recover, and dividing by its alpha would be a division by
  // zero.
  if (p.a <= 0.0f) return Colors::Clear;
  return Color(p.r / p.a, p.g / p.a, p.b / p.a, std::min(p.a, 1.0f));
}

std::shared_ptr<Texture2D> Rasteriser::ToTexture(std::string name, TextureFormat format) const {
  if (format == TextureFormat::R8) throw ArgumentError("The rasteriser makes RGBA textures only.");
  auto texture = std::make_shared<Texture2D>(std::move(name), _width, _height, format);
  // Four channels of two bytes for half floats, or of one byte each.
  const int bytesPerPixel = format == TextureFormat::RgbaHalf ? 8 : 4;
  std::vector<std::uint8_t> bytes(_canvas.size() * static_cast<std::size_t>(bytesPerPixel));
  for (int y = 0; y < _height; ++y)
    for (int x = 0; x < _width; ++x) {
      const Color p = Pixel(x, y);
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                              static_cast<std::size_t>(x)) *
                             static_cast<std::size_t>(bytesPerPixel);
      for (int c = 0; c < 4; ++c) {
        if (format == TextureFormat::RgbaHalf) {
          const std::uint16_t half = HalfFromFloat(p[c]);
          // Copied as bytes, since the buffer promises no alignment for 16-bit values; the byte
          // order is the machine's own.
          std::memcpy(&bytes[at + 2 * static_cast<std::size_t>(c)], &half, sizeof half);
        } else {
          bytes[at + static_cast<std::size_t>(c)] = Byte(p[c]);
        }
      }
    }
  texture->SetPixels(0, 0, _width, _height, bytes.data());
  return texture;
}

}  // namespace platform
