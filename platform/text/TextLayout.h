#pragma once
// Lays text out in lines: wrapped at spaces to a width (a word wider than
// the width breaks between letters), '\n' starting a new line, each line
// aligned in the box. Layout space has x to the right and y down from the
// top of the first line, in pixels of the requested size.
#include <string_view>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/text/GlyphAtlas.h"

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
  std::vector<PlacedGlyph> Glyphs;  // visible glyphs only
  Vector2 Size{};                   // the widest line by the lines' height; zero for no text
  int Lines = 0;
};

// Adds any glyph it meets to the atlas.
TextLayout LayOutText(GlyphAtlas& atlas, std::string_view text, const TextSettings& settings);
Vector2 MeasureText(GlyphAtlas& atlas, std::string_view text, const TextSettings& settings);

}  // namespace platform
