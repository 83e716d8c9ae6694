/*
 * Turns UTF-8 into code points and tagged text into letters that each carry a tint and a weight.
 * Decoding comes first, so the tag parser works on whole characters; it keeps a stack of open
 * colours and a count of open bold tags. ParseRichText then joins neighbouring letters of equal
 * look into runs.
 */
#include "platform/text/RichText.h"

#include <optional>

namespace platform {

namespace {

constexpr char32_t Replacement = U'\uFFFD';

int HexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

// "#RRGGBB" in full, or nothing.
std::optional<Color> ParseHexColor(std::u32string_view text) {
  // The length is checked before any digit is read; "#FF8000" gives 1, 128/255 and 0.
  if (text.size() != 7 || text[0] != U'#') return std::nullopt;
  float channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(text[static_cast<std::size_t>(1 + 2 * i)]);
    const int low = HexDigit(text[static_cast<std::size_t>(2 + 2 * i)]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], 1.0f};
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  DecodeUtf8(utf8, out);
  return out;
}

void DecodeUtf8(std::string_view utf8, std::u32string& out) {
  out.clear();
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length = 0;
    char32_t value = 0;
    // The smallest value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is
    // refused.
    char32_t least = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, value = lead & 0x07, least = 0x10000;
    }
    // A byte that cannot lead leaves length at 0 and fails here, as does a sequence cut off by the
    // end of the text, before anything past it is read.
    bool whole = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    // Each further byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
    for (int k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) whole = false;
      value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (!whole || value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      // Only the lead is skipped, so the bytes after it are tried afresh: E2 82 'A' gives two
      // marks and then the A.
      out.push_back(Replacement);
      ++i;
      continue;
    }
    out.push_back(value);
    i += static_cast<std::size_t>(length);
  }
}

void ParseRichLetters(std::u32string_view text, Color base, std::vector<RichLetter>& out,
                      std::vector<Color>& tints) {
  out.clear();
  // The base colour sits at the bottom and is never popped, so tints.back() is valid throughout.
  tints.assign(1, base);
  int bold = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == U'<') {
      // An unknown tag gives up only its '<' as a letter and scanning goes on right after it, so
      // in "<x <b>" the inner <b> still takes effect.
      const std::size_t close = text.find(U'>', i + 1);
      if (close != std::u32string_view::npos) {
        const std::u32string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == U"b") {
          ++bold;
        } else if (tag == U"/b") {
          if (bold > 0) --bold;
        } else if (tag == U"/color") {
          if (tints.size() > 1) tints.pop_back();
        } else if (tag.starts_with(U"color=")) {
          // Tags set red, green and blue only; the alpha stays the base's, so faded text fades its
          // coloured parts too.
          if (const auto tint = ParseHexColor(tag.substr(6)))
            tints.push_back(Color{tint->r, tint->g, tint->b, base.a});
          else
            known = false;
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(RichLetter{text[i], tints.back(), bold > 0});
    ++i;
  }
}

// Empty text still gives one run here, while ParseRichText gives none.
std::vector<TextRun> PlainText(std::string_view utf8, Color base) {
  return {TextRun{DecodeUtf8(utf8), base, false}};
}

std::vector<TextRun> ParseRichText(std::string_view utf8, Color base) {
  const std::u32string text = DecodeUtf8(utf8);
  std::vector<RichLetter> letters;
  std::vector<Color> tints;
  ParseRichLetters(text, base, letters, tints);
  std::vector<TextRun> runs;
  for (const RichLetter& letter : letters) {
    // Letters are compared, not tags, so "a<b></b>c" stays one run.
    if (runs.empty() || runs.back().Tint != letter.Tint || runs.back().Bold != letter.Bold)
      runs.push_back(TextRun{{}, letter.Tint, letter.Bold});
    runs.back().Text.push_back(letter.Code);
  }
  return runs;
}

}  // namespace platform
