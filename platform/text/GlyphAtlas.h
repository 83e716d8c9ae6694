#pragma once
// A single-channel atlas of the glyphs text has asked for, regular and bold,
// packed on shelves from the bottom up. It grows upward when full, so a
// glyph's pixel rectangle never moves; its uv rectangle does, and layout
// reads it at the atlas's current size.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/Texture.h"
#include "platform/text/Font.h"

namespace platform {

// X and Y are the atlas pixel of the glyph's bottom left (rows from the
// bottom, as textures hold them); the metrics are in the face's pixels.
struct Glyph {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  int BearingX = 0;
  int BearingY = 0;
  float Advance = 0.0f;
};

class GlyphAtlas {
 public:
  static constexpr int MaxSize = 4096;

  // Throws ArgumentError unless both faces share one pixel size.
  GlyphAtlas(std::shared_ptr<Font> regular, std::shared_ptr<Font> bold, int initialSize = 256);
  // DejaVu Sans and its bold from the system's fonts.
  static std::shared_ptr<GlyphAtlas> LoadDefault(int pixelSize);

  // The glyph, rendered into the atlas on first use. A code point the face
  // lacks shows as its replacement mark (or '?', or nothing).
  const Glyph& Get(char32_t codePoint, bool bold);
  const Font& FontFor(bool bold) const noexcept { return bold ? *_bold : *_regular; }
  int PixelSize() const noexcept { return _regular->PixelSize(); }
  const std::shared_ptr<Texture2D>& Texture() const noexcept { return _texture; }
  int GlyphCount() const noexcept { return static_cast<int>(_glyphs.size()); }

 private:
  Glyph Add(char32_t codePoint, bool bold);
  // Finds room for a w x h block (with its padding); grows the texture.
  void Place(int width, int height, int& x, int& y);

  std::shared_ptr<Font> _regular;
  std::shared_ptr<Font> _bold;
  std::shared_ptr<Texture2D> _texture;
  std::unordered_map<std::uint64_t, Glyph> _glyphs;
  GlyphBitmap _scratch;
  int _shelfX = 0;
  int _shelfY = 0;
  int _shelfHeight = 0;
};

}  // namespace platform
