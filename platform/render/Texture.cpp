/*
 * Checks texture sizes, keeps a Texture2D's pixels as rows of bytes in the texture's format, and
 * converts between 32-bit and 16-bit floats. The pixel writers end in Touch, directly or through
 * SetPixel or Resize. Resize itself changes only the recorded size, so Grow swaps in the larger
 * pixel array before calling it.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/Errors.h"

namespace platform {

namespace {
void CheckSize(const std::string& name, int width, int height) {
  if (width < 1 || height < 1)
    throw ArgumentError("Texture '" + name + "' needs a size of at least 1 x 1.");
}
// The clamp keeps the result within 0 to 255: 0.5 gives 127.5, rounded to 128, and 2.0 gives 255.
std::uint8_t Byte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture::Texture(std::string name, int width, int height, TextureFormat format)
    : _name(std::move(name)), _width(width), _height(height), _format(format) {
  // Reads _name because name has been moved from. This runs before Texture2D's constructor
  // multiplies the sizes, where a negative one would turn huge as size_t.
  CheckSize(_name, width, height);
}

void Texture::Resize(int width, int height) {
  CheckSize(_name, width, height);
  _width = width;
  _height = height;
  Touch();
}

Texture2D::Texture2D(std::string name, int width, int height, TextureFormat format)
    : Texture(std::move(name), width, height, format) {
  _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                     static_cast<std::size_t>(BytesPerPixel()),
                 0);
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height())
    throw ArgumentError("Pixel outside texture '" + Name() + "'.");
  // In a texture 4 wide with 4 bytes a pixel, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) +
                          static_cast<std::size_t>(x)) *
                         static_cast<std::size_t>(BytesPerPixel());
  // R8 stores the alpha channel, not red.
  if (Format() == TextureFormat::R8) {
    _pixels[at] = Byte(color.a);
  } else if (Format() == TextureFormat::RgbaHalf) {
    for (int c = 0; c < 4; ++c) {
      // Not clamped, unlike the byte formats, so values above 1 or below 0 survive.
      const std::uint16_t half = HalfFromFloat(color[c]);
      std::memcpy(&_pixels[at + 2 * static_cast<std::size_t>(c)], &half, sizeof half);
    }
  } else {
    for (int c = 0; c < 4; ++c) _pixels[at + static_cast<std::size_t>(c)] = Byte(color[c]);
  }
  Touch();
}

// The caller's bytes must hold width * height pixels already in this texture's format, rows packed
// without gaps; nothing is converted.
void Texture2D::SetPixels(int x, int y, int width, int height, const std::uint8_t* bytes) {
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > Width() || y + height > Height())
    throw ArgumentError("Block outside texture '" + Name() + "'.");
  const auto bpp = static_cast<std::size_t>(BytesPerPixel());
  for (int row = 0; row < height; ++row)
    std::copy_n(bytes + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * bpp,
                static_cast<std::size_t>(width) * bpp,
                _pixels.begin() +
                    static_cast<std::ptrdiff_t>(
                        (static_cast<std::size_t>(y + row) * static_cast<std::size_t>(Width()) +
                         static_cast<std::size_t>(x)) *
                        bpp));
  Touch();
}

void Texture2D::Fill(Color color) {
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) SetPixel(x, y, color);
}

void Texture2D::Grow(int width, int height) {
  const int oldWidth = Width(), oldHeight = Height();
  if (width < oldWidth || height < oldHeight)
    throw ArgumentError("Texture '" + Name() + "' only grows.");
  const auto bpp = static_cast<std::size_t>(BytesPerPixel());
  std::vector<std::uint8_t> grown(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bpp, 0);
  // Copied row by row since the row length may change: from 2 to 4 wide at 4 bytes a pixel, row 1
  // moves from byte 8 to byte 16. The added space stays 0.
  for (int row = 0; row < oldHeight; ++row)
    std::copy_n(
        _pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) *
                                                      static_cast<std::size_t>(oldWidth) * bpp),
        static_cast<std::size_t>(oldWidth) * bpp,
        grown.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) *
                                                    static_cast<std::size_t>(width) * bpp));
  _pixels = std::move(grown);
  Resize(width, height);
}

std::uint16_t HalfFromFloat(float value) noexcept {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
  const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
  if (magnitude > 0x7F800000u) return static_cast<std::uint16_t>(sign | 0x7E00u);   // NaN
  // The bound is 65520, halfway between 65504, the largest finite half, and 65536; from there up
  // the result is infinity.
  if (magnitude >= 0x477FF000u) return static_cast<std::uint16_t>(sign | 0x7C00u);  // overflow
  if (magnitude < 0x38800000u) {
    // Subnormal or zero: scale into the 10-bit field with the float unit.
    const float scaled = std::bit_cast<float>(magnitude) * 16777216.0f;  // 2^24
    // A value just under 2^-14 can round to 1024, which carries into the exponent and is the
    // smallest normal half.
    return static_cast<std::uint16_t>(sign | static_cast<std::uint16_t>(std::nearbyint(scaled)));
  }
  // Thirteen bits are about to be dropped. Adding 0xFFF plus the last kept bit rounds to nearest,
  // with exact ties going to the even neighbour.
  const std::uint32_t rounded = magnitude + 0xFFFu + ((magnitude >> 13) & 1u);
  // The subtraction moves the exponent bias from 127 to 15: 1.0, or 0x3F800000, becomes 0x3C00.
  return static_cast<std::uint16_t>(sign | ((rounded - 0x38000000u) >> 13));
}

float FloatFromHalf(std::uint16_t half) noexcept {
  const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
  const std::uint32_t exponent = (half >> 10) & 0x1Fu;
  const std::uint32_t mantissa = half & 0x3FFu;
  if (exponent == 0) {
    // Subnormals have no implied leading 1, so the value is mantissa * 2^-24; zero keeps its sign.
    const float value = static_cast<float>(mantissa) / 16777216.0f;
    return sign != 0 ? -value : value;
  }
  if (exponent == 31) return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
  // Adding 112 restores the bias of 127: 0x3C00 has exponent 15, which becomes 127 and gives 1.0.
  return std::bit_cast<float>(sign | ((exponent + 112u) << 23) | (mantissa << 13));
}

RenderTexture::RenderTexture(std::string name, int width, int height, bool hdr, bool depth)
    : Texture(std::move(name), width, height, hdr ? TextureFormat::RgbaHalf : TextureFormat::Rgba8),
      _depth(depth) {}

}  // namespace platform
