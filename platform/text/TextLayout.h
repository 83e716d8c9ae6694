#pragma once
// Lays text out in lines: wrapped at spaces to a width (a word wider than
// the width breaks between letters), '\n' starting a new line, each line
// aligned in the box. Layout space has x to the right and y down from the
// top of the first line, in pixels of the requested size.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/RichText.h"

namespace platform {

enum class TextAlignment : std::int32_t { Left = 0, Center = 1, Right = 2 };

struct TextSettings {
  float Size = 16.0f;     // line pixels; glyphs scale from the atlas's size
  float MaxWidth = 0.0f;  // 0: no wrapping
  TextAlignment Alignment = TextAlignment::Left;
  Color Tint = Colors::White;
  bool Rich = true;
  float LineSpacing = 1.0f;
  // Pixels added after every letter but a line's last (negative tightens).
  float LetterSpacing = 0.0f;
  bool operator==(const TextSettings&) const = default;
};

struct PlacedGlyph {
  Vector2 Min{};  // top left
  Vector2 Max{};  // bottom right
  Vector2 UvMin{};
  Vector2 UvMax{};
  Color Tint = Colors::White;
};

struct TextLayout {
  // The glyph room a layout takes at once when it first needs more, so a
  // kept layout whose text changes length (a count, a timer) grows once
  // rather than at each longer text.
  static constexpr std::size_t GlyphRoom = 32;

  std::vector<PlacedGlyph> Glyphs;  // visible glyphs only
  Vector2 Size{};                   // the widest line by the lines' height; zero for no text
  int Lines = 0;

  // Room for `glyphs`, grown to at least GlyphRoom.
  void Reserve(std::size_t glyphs) {
    if (Glyphs.capacity() < glyphs) Glyphs.reserve(std::max(glyphs, GlyphRoom));
  }
  // A copy of `from` into this layout's kept room.
  void Assign(const TextLayout& from) {
    Reserve(from.Glyphs.size());
    Glyphs.assign(from.Glyphs.begin(), from.Glyphs.end());
    Size = from.Size;
    Lines = from.Lines;
  }
};

// One line of a layout: a range of its letters and the width they fill.
struct TextLineRange {
  std::size_t Begin = 0;
  std::size_t End = 0;
  float Width = 0.0f;
};

// The room a layout works in. A caller that lays text out often keeps one,
// so a text no longer than one laid out before allocates nothing.
struct TextScratch {
  std::u32string Decoded;
  std::vector<RichLetter> Letters;
  std::vector<Color> Tints;
  std::vector<TextLineRange> Lines;
  // Room for texts of up to `letters` letters, so a kept scratch never grows
  // in the frames after.
  void Reserve(std::size_t letters) {
    Decoded.reserve(letters);
    Letters.reserve(letters);
    Tints.reserve(16);
    Lines.reserve(letters / 8 + 1);
  }
};

// Adds any glyph it meets to the atlas.
TextLayout LayOutText(GlyphAtlas& atlas, std::string_view text, const TextSettings& settings);
// The same layout into `out` (replaced, its room kept), working in `scratch`.
void LayOutText(GlyphAtlas& atlas, std::string_view text, const TextSettings& settings,
                TextLayout& out, TextScratch& scratch);
Vector2 MeasureText(GlyphAtlas& atlas, std::string_view text, const TextSettings& settings);

}  // namespace platform
