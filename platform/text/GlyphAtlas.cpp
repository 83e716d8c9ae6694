/*
 * Renders glyphs of a regular and a bold face into one single-channel texture and remembers where
 * each landed. Get looks a letter up by code point and weight; on a miss Add renders it into the
 * shared _scratch bitmap, Place finds room on the current shelf, and the flipped rows are
 * uploaded. Room once handed out is not given to another glyph, so stored pixel positions outlive
 * a growth of the texture.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>
#include <iterator>

#include "platform/core/Errors.h"

namespace platform {

namespace {
// Empty pixels around each glyph so bilinear sampling never bleeds.
constexpr int Padding = 1;

// The weight takes the lowest bit, so 'A' (65) is key 130 in regular and 131 in bold.
std::uint64_t KeyOf(char32_t codePoint, bool bold) {
  return (static_cast<std::uint64_t>(codePoint) << 1) | (bold ? 1u : 0u);
}
constexpr char32_t GameCharacterList[] =
    U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    U"abcdefghijklmnopqrstuvwxyz{|}~"
    U"\u00B7\u00B0\u2026\u2019\u2014\u00BB\uFFFD";
}  // namespace

// The array's size counts the closing null, which would otherwise be baked as a character.
const std::u32string_view GlyphAtlas::GameCharacters{GameCharacterList,
                                                     std::size(GameCharacterList) - 1};

GlyphAtlas::GlyphAtlas(std::shared_ptr<Font> regular, std::shared_ptr<Font> bold, int initialSize,
                       AtlasFill fill)
    : _regular(std::move(regular)), _bold(std::move(bold)) {
  // The null check must come first: the next line dereferences both faces.
  if (!_regular || !_bold) throw ArgumentError("glyph atlas needs a regular and a bold face");
  if (_regular->PixelSize() != _bold->PixelSize())
    throw ArgumentError("glyph atlas faces differ in pixel size");
  if (initialSize < 16 || initialSize > MaxSize)
    throw ArgumentError("glyph atlas size must be 16 to " + std::to_string(MaxSize));
  _texture = std::make_shared<Texture2D>("GlyphAtlas", initialSize, initialSize, TextureFormat::R8);
  _texture->SetWrap(WrapMode::Clamp);
  if (fill == AtlasFill::OnDemand) return;
  _glyphs.reserve(2 * GameCharacters.size());
  for (const bool weight : {false, true})
    for (const char32_t c : GameCharacters) Get(c, weight);
}

std::shared_ptr<GlyphAtlas> GlyphAtlas::LoadDefault(int pixelSize, AtlasFill fill) {
  return std::make_shared<GlyphAtlas>(Font::Load(DefaultFontPath(false), pixelSize),
                                      Font::Load(DefaultFontPath(true), pixelSize), 256, fill);
}

const Glyph& GlyphAtlas::Get(char32_t codePoint, bool bold) {
  const std::uint64_t key = KeyOf(codePoint, bold);
  if (auto found = _glyphs.find(key); found != _glyphs.end()) return found->second;
  // A glyph that could not be rendered is stored too, as an empty one, so it is not tried again.
  // References into an unordered_map survive rehashing, so a returned glyph stays valid as others
  // are added.
  return _glyphs.emplace(key, Add(codePoint, bold)).first->second;
}

Glyph GlyphAtlas::Add(char32_t codePoint, bool bold) {
  const Font& font = FontFor(bold);
  if (!font.Render(codePoint, _scratch) && !font.Render(U'\uFFFD', _scratch) &&
      !font.Render(U'?', _scratch))
    return Glyph{};
  Glyph glyph{0,
              0,
              _scratch.Width,
              _scratch.Height,
              _scratch.BearingX,
              _scratch.BearingY,
              _scratch.Advance};
  // A blank such as the space keeps its advance but takes no room in the texture.
  if (glyph.Width == 0 || glyph.Height == 0) return glyph;
  Place(glyph.Width, glyph.Height, glyph.X, glyph.Y);
  // FreeType gives rows top first; the texture holds them bottom first.
  _rows.resize(_scratch.Coverage.size());
  for (int row = 0; row < glyph.Height; ++row)
    std::copy_n(_scratch.Coverage.begin() + row * glyph.Width, glyph.Width,
                _rows.begin() + (glyph.Height - 1 - row) * glyph.Width);
  _texture->SetPixels(glyph.X, glyph.Y, glyph.Width, glyph.Height, _rows.data());
  return glyph;
}

void GlyphAtlas::Place(int width, int height, int& x, int& y) {
  const int paddedWidth = width + 2 * Padding;
  const int paddedHeight = height + 2 * Padding;
  // With a texture 256 wide and _shelfX at 250, a glyph 8 wide needs 10 and starts a new shelf
  // above the tallest block of this one.
  if (_shelfX + paddedWidth > _texture->Width()) {
    _shelfY += _shelfHeight;
    _shelfX = 0;
    _shelfHeight = 0;
  }
  int newWidth = _texture->Width();
  int newHeight = _texture->Height();
  while (paddedWidth > newWidth) newWidth *= 2;
  while (_shelfY + paddedHeight > newHeight) newHeight *= 2;
  // Checked before Grow, so a full atlas throws with its texture unchanged.
  if (newWidth > MaxSize || newHeight > MaxSize) throw Error("glyph atlas is full");
  if (newWidth != _texture->Width() || newHeight != _texture->Height())
    _texture->Grow(newWidth, newHeight);
  x = _shelfX + Padding;
  y = _shelfY + Padding;
  _shelfX += paddedWidth;
  _shelfHeight = std::max(_shelfHeight, paddedHeight);
}

}  // namespace platform
