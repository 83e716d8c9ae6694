/*
 * Fills textures by asking a colour function for each pixel. The public functions differ in the
 * function they pass to Make, which checks the format, creates the texture and runs the loop
 * before it returns.
 */
#include "platform/assets/ProceduralTextures.h"

#include <utility>

#include "platform/core/Errors.h"
#include "platform/core/Noise.h"

namespace platform::ProceduralTextures {

namespace {

template <class PixelColor>
std::shared_ptr<Texture2D> Make(std::string name, int width, int height, TextureFormat format,
                                PixelColor colorAt) {
  // Checked before the name is moved into the texture, since the message needs it.
  if (format == TextureFormat::R8)
    throw ArgumentError("Procedural texture '" + name + "' is RGBA.");
  auto texture = std::make_shared<Texture2D>(std::move(name), width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) texture->SetPixel(x, y, colorAt(x, y));
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> Solid(std::string name, int width, int height, Color color,
                                 TextureFormat format) {
  return Make(std::move(name), width, height, format, [color](int, int) { return color; });
}

std::shared_ptr<Texture2D> Gradient(std::string name, int width, int height,
                                    const platform::Gradient& gradient, GradientAxis axis,
                                    TextureFormat format) {
  // Capturing by reference is enough because Make calls the lambda only while it runs. The half
  // pixel keeps t off both ends: a width of 4 samples at 0.125, 0.375, 0.625 and 0.875.
  return Make(std::move(name), width, height, format, [&](int x, int y) {
    const float t = axis == GradientAxis::Horizontal
                        ? (static_cast<float>(x) + 0.5f) / static_cast<float>(width)
                        : (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    return gradient.Evaluate(t);
  });
}

std::shared_ptr<Texture2D> Checker(std::string name, int width, int height, int cell, Color first,
                                   Color second, TextureFormat format) {
  // The cell size is a divisor below, so zero must be stopped here.
  if (cell < 1) throw ArgumentError("A checker cell is at least 1 pixel.");
  // The parity of column plus row picks the colour: with cells of 8, pixel (9, 3) is in cell (1,
  // 0) and takes the second, while (9, 8) is in (1, 1) and takes the first.
  return Make(std::move(name), width, height, format,
              [=](int x, int y) { return ((x / cell) + (y / cell)) % 2 == 0 ? first : second; });
}

std::shared_ptr<Texture2D> Perlin(std::string name, int width, int height, float scale,
                                  Vector2 offset, Color low, Color high, TextureFormat format) {
  return Make(std::move(name), width, height, format, [=](int x, int y) {
    // The offset is in noise units, not pixels: at scale 0.1, pixel 4 samples at 0.45 plus the
    // offset.
    const float n = Noise::Perlin((static_cast<float>(x) + 0.5f) * scale + offset.x,
                                  (static_cast<float>(y) + 0.5f) * scale + offset.y);
    return low + (high - low) * n;
  });
}

}  // namespace platform::ProceduralTextures
