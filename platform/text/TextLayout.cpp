/*
 * Turns a string into placed glyph quads in two passes over its letters. The Liner first measures
 * each paragraph and cuts it into ranges of letters, which has the atlas render every glyph needed
 * and perhaps grow. Only then are the ranges walked again to place quads, with uvs taken from the
 * size the atlas ended at. The working buffers belong to the caller's scratch, so repeated layouts
 * can reuse their memory.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>

#include "platform/text/RichText.h"

namespace platform {

namespace {

using Letter = RichLetter;

// Lines wrap only at these two; a no-break space counts as part of its word.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

class Liner {
 public:
  Liner(GlyphAtlas& atlas, const TextSettings& settings, std::vector<TextLineRange>& lines)
      : Lines(lines),
        _atlas(atlas),
        _settings(settings),
        _scale(settings.Size / static_cast<float>(atlas.PixelSize())) {}

  // With the spacing after it; a line's width leaves out its last letter's.
  float Advance(const Letter& letter) {
    return _atlas.Get(letter.Code, letter.Bold).Advance * _scale + _settings.LetterSpacing;
  }

  // Splits one paragraph (no '\n') into lines, each a range of letters whose
  // width leaves out its trailing spaces. A wrapped line begins at a word.
  void Paragraph(const std::vector<Letter>& letters, std::size_t begin, std::size_t end) {
    // Zero or less turns off both wrapping and the breaking of long words.
    const float limit = _settings.MaxWidth;
    std::size_t lineBegin = begin;
    float width = 0.0f;  // up to the end of the last word placed
    float pen = 0.0f;    // including spaces after it
    std::size_t i = begin;
    while (i < end) {
      if (IsSpace(letters[i].Code)) {
        pen += Advance(letters[i]);
        ++i;
        continue;
      }
      std::size_t wordEnd = i;
      float word = 0.0f;
      while (wordEnd < end && !IsSpace(letters[wordEnd].Code)) word += Advance(letters[wordEnd++]);
      const float spacing = _settings.LetterSpacing;
      // The word's last spacing is not held against the limit. At a limit of 100, a width of 60, a
      // pen of 70 and a word of 40 close the line at 60. Without the width test, leading spaces
      // alone would make an empty line.
      if (limit > 0.0f && pen + word - spacing > limit && width > 0.0f) {
        Line(lineBegin, i, width);
        lineBegin = i;
        pen = width = 0.0f;
      }
      // Only a line with no word on it yet is broken between letters; otherwise the test above has
      // already moved the word to a new line.
      if (limit > 0.0f && word - spacing > limit && width == 0.0f) {
        // A word wider than the box breaks between letters, at least one a line.
        for (std::size_t k = i; k < wordEnd; ++k) {
          const float step = Advance(letters[k]);
          // Letters 30 wide in a limit of 100 break after the third, as the fourth would reach
          // 120. The k test keeps a letter wider than the limit from producing empty lines.
          if (pen + step - spacing > limit && k > lineBegin) {
            Line(lineBegin, k, pen);
            lineBegin = k;
            pen = 0.0f;
          }
          pen += step;
        }
        // The last piece stays open, so the next word may follow it on the same line.
        width = pen;
      } else {
        pen += word;
        width = pen;
      }
      i = wordEnd;
    }
    // Also runs for an empty paragraph, which gives a blank line of width 0.
    Line(lineBegin, end, width);
  }

  std::vector<TextLineRange>& Lines;

 private:
  void Line(std::size_t begin, std::size_t end, float width) {
    if (width > 0.0f) width -= _settings.LetterSpacing;
    Lines.push_back(TextLineRange{begin, end, width});
  }

  GlyphAtlas& _atlas;
  const TextSettings& _settings;
  float _scale;
};

}  // namespace

TextLayout LayOutText(GlyphAtlas& atlas, std::string_view text, const TextSettings& settings) {
  TextLayout layout;
  TextScratch scratch;
  LayOutText(atlas, text, settings, layout, scratch);
  return layout;
}

void LayOutText(GlyphAtlas& atlas, std::string_view text, const TextSettings& settings,
                TextLayout& layout, TextScratch& scratch) {
  layout.Glyphs.clear();
  layout.Size = {};
  layout.Lines = 0;
  // No text means no lines, whereas a lone '\n' gives two empty ones.
  if (text.empty()) return;
  std::vector<Letter>& letters = scratch.Letters;
  DecodeUtf8(text, scratch.Decoded);
  if (settings.Rich) {
    ParseRichLetters(scratch.Decoded, settings.Tint, letters, scratch.Tints);
  } else {
    letters.clear();
    for (char32_t c : scratch.Decoded) letters.push_back(Letter{c, settings.Tint, false});
  }

  // Every visible glyph is a letter's, so the room is made before the first.
  layout.Reserve(letters.size());
  scratch.Lines.clear();
  Liner liner(atlas, settings, scratch.Lines);
  std::size_t begin = 0;
  // The index runs one past the last letter so that the final paragraph, which no '\n' ends, is
  // closed too.
  for (std::size_t i = 0; i <= letters.size(); ++i)
    if (i == letters.size() || letters[i].Code == U'\n') {
      liner.Paragraph(letters, begin, i);
      begin = i + 1;
    }

  const float scale = settings.Size / static_cast<float>(atlas.PixelSize());
  // The regular face sets the line height and baseline for bold letters as well, so mixed lines
  // stay even.
  const FontMetrics& metrics = atlas.FontFor(false).Metrics();
  const float lineHeight = metrics.LineHeight * scale * settings.LineSpacing;
  float widest = 0.0f;
  for (const auto& line : liner.Lines) widest = std::max(widest, line.Width);
  // Without a wrapping width, lines align against the widest: under a line of 80, a centred one of
  // 40 starts at 20.
  const float box = settings.MaxWidth > 0.0f ? settings.MaxWidth : widest;

  const Texture2D& texture = *atlas.Texture();
  // A glyph at X 64 has u 0.25 in an atlas 256 wide but 0.125 once it is 512, so reading the size
  // before the Liner ran could give stale uvs.
  const float atlasWidth = static_cast<float>(texture.Width());
  const float atlasHeight = static_cast<float>(texture.Height());
  for (std::size_t n = 0; n < liner.Lines.size(); ++n) {
    const auto& line = liner.Lines[n];
    float pen = 0.0f;
    if (settings.Alignment == TextAlignment::Center) pen = (box - line.Width) * 0.5f;
    if (settings.Alignment == TextAlignment::Right) pen = box - line.Width;
    // LineSpacing moves the later lines only; the first baseline is always one ascender down.
    const float baseline = static_cast<float>(n) * lineHeight + metrics.Ascender * scale;
    for (std::size_t i = line.Begin; i < line.End; ++i) {
      const Letter& letter = letters[i];
      const Glyph& glyph = atlas.Get(letter.Code, letter.Bold);
      if (glyph.Width > 0 && glyph.Height > 0) {
        PlacedGlyph placed;
        placed.Min = {pen + static_cast<float>(glyph.BearingX) * scale,
                      baseline - static_cast<float>(glyph.BearingY) * scale};
        placed.Max = placed.Min + Vector2{static_cast<float>(glyph.Width) * scale,
                                          static_cast<float>(glyph.Height) * scale};
        // v runs up while layout y runs down, so UvMin.y belongs to the quad's lower edge, Max.y.
        placed.UvMin = {static_cast<float>(glyph.X) / atlasWidth,
                        static_cast<float>(glyph.Y) / atlasHeight};
        placed.UvMax = {static_cast<float>(glyph.X + glyph.Width) / atlasWidth,
                        static_cast<float>(glyph.Y + glyph.Height) / atlasHeight};
        placed.Tint = letter.Tint;
        layout.Glyphs.push_back(placed);
      }
      // Runs for spaces too, which have no quad but still move the pen.
      pen += glyph.Advance * scale + settings.LetterSpacing;
    }
  }
  layout.Lines = static_cast<int>(liner.Lines.size());
  layout.Size = {widest, static_cast<float>(layout.Lines) * lineHeight};
}

Vector2 MeasureText(GlyphAtlas& atlas, std::string_view text, const TextSettings& settings) {
  return LayOutText(atlas, text, settings).Size;
}

}  // namespace platform
