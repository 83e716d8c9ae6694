#pragma once
// Textures: pixels held on the CPU (Texture2D) and render targets
// (RenderTexture). Backends upload a texture again when its Version moves.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/render/Revision.h"

namespace platform {

enum class TextureFormat : std::int32_t { Rgba8 = 0, R8 = 1, RgbaHalf = 2 };
enum class FilterMode : std::int32_t { Point = 0, Bilinear = 1 };
enum class WrapMode : std::int32_t { Repeat = 0, Clamp = 1 };

class Texture {
 public:
  virtual ~Texture() = default;
  const std::string& Name() const noexcept { return _name; }
  int Width() const noexcept { return _width; }
  int Height() const noexcept { return _height; }
  TextureFormat Format() const noexcept { return _format; }
  FilterMode Filter() const noexcept { return _filter; }
  void SetFilter(FilterMode filter) noexcept { _filter = filter; }
  WrapMode Wrap() const noexcept { return _wrap; }
  void SetWrap(WrapMode wrap) noexcept { _wrap = wrap; }
  std::uint64_t Version() const noexcept { return _version.Value(); }

 protected:
  // Throws ArgumentError for a size below 1.
  Texture(std::string name, int width, int height, TextureFormat format);
  void Touch() noexcept { _version.Touch(); }
  void Resize(int width, int height);

 private:
  std::string _name;
  int _width;
  int _height;
  TextureFormat _format;
  FilterMode _filter = FilterMode::Bilinear;
  WrapMode _wrap = WrapMode::Repeat;
  Revision _version;
};

// Pixels, rows from the bottom: Rgba8 holds four bytes a pixel, R8 one, and
// RgbaHalf four half floats (eight bytes, in the machine's order).
class Texture2D final : public Texture {
 public:
  Texture2D(std::string name, int width, int height, TextureFormat format = TextureFormat::Rgba8);
  const std::vector<std::uint8_t>& Pixels() const noexcept { return _pixels; }
  // Throws ArgumentError outside the texture.
  void SetPixel(int x, int y, Color color);
  // Copies a block of bytes in the texture's own format.
  void SetPixels(int x, int y, int width, int height, const std::uint8_t* bytes);
  void Fill(Color color);
  // Grows to the new size, keeping what was there at the bottom left.
  void Grow(int width, int height);

 private:
  int BytesPerPixel() const noexcept {
    return Format() == TextureFormat::R8 ? 1 : Format() == TextureFormat::RgbaHalf ? 8 : 4;
  }
  std::vector<std::uint8_t> _pixels;
};

// A target a camera draws into instead of the screen.
class RenderTexture final : public Texture {
 public:
  RenderTexture(std::string name, int width, int height, bool hdr = false, bool depth = true);
  bool HasDepth() const noexcept { return _depth; }
  void SetSize(int width, int height) { Resize(width, height); }

 private:
  bool _depth;
};

using TexturePtr = std::shared_ptr<Texture>;

// IEEE 754 half precision, rounded to nearest even; out of range goes to
// infinity.
std::uint16_t HalfFromFloat(float value) noexcept;
float FloatFromHalf(std::uint16_t half) noexcept;

}  // namespace platform
