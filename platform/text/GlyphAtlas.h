#pragma once
// A single-channel atlas of the glyphs text has asked for, regular and bold,
// packed on shelves from the bottom up. It grows upward when full, so a
// glyph's pixel rectangle never moves; its uv rectangle does, and layout
// reads it at the atlas's current size. What the game's own texts can show
// is baked when the atlas is made, so a digit or letter first met mid-fight
// (a damage number, a timer) neither renders nor grows anything then.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Whether an atlas starts with the game's characters in it or empty.
enum class AtlasFill : std::uint8_t { GameText, OnDemand };

class GlyphAtlas {
 public:
  static constexpr int MaxSize = 4096;
  // Printable ASCII and the few other characters the game's own strings use
  // (the middle dot of the tree's lines, degrees, the ellipsis of waiting
  // messages, the typographic apostrophe and dash, the breadcrumb's arrow),
  // and the replacement mark a missing character shows as.
  static const std::u32string_view GameCharacters;

  // Throws ArgumentError unless both faces share one pixel size.
  GlyphAtlas(std::shared_ptr<Font> regular, std::shared_ptr<Font> bold, int initialSize = 256,
             AtlasFill fill = AtlasFill::GameText);
  // DejaVu Sans and its bold from the system's fonts.
  static std::shared_ptr<GlyphAtlas> LoadDefault(int pixelSize,
                                                 AtlasFill fill = AtlasFill::GameText);

  // The glyph, rendered into the atlas on first use (baked ones at the making). A code point the
  // face lacks shows as its replacement mark (or '?', or nothing).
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
  std::vector<std::uint8_t> _rows;  // a glyph's rows turned bottom first
  int _shelfX = 0;
  int _shelfY = 0;
  int _shelfHeight = 0;
};

}  // namespace platform
