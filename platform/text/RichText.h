#pragma once
// Rich text: <color=#RRGGBB> ... </color> and <b> ... </b>, nesting. Any
// other '<' is shown as it is; a closing tag with nothing open is dropped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace platform {

struct TextRun {
  std::u32string Text;
  Color Tint = Colors::White;
  bool Bold = false;
  bool operator==(const TextRun&) const = default;
};

struct RichLetter {
  char32_t Code = 0;
  Color Tint = Colors::White;
  bool Bold = false;
};

// Malformed bytes become U+FFFD, one per byte that cannot start or carry on
// a sequence.
std::u32string DecodeUtf8(std::string_view utf8);
// Into `out`, replacing what it held and keeping its room.
void DecodeUtf8(std::string_view utf8, std::u32string& out);

// The letters of decoded rich text with the tint and weight each shows in,
// into `out` (replaced); `tints` is the caller's room for the open colours.
void ParseRichLetters(std::u32string_view text, Color base, std::vector<RichLetter>& out,
                      std::vector<Color>& tints);

// Runs of one tint and weight in order; `base` tints text outside colour tags.
std::vector<TextRun> ParseRichText(std::string_view utf8, Color base);
// The whole text as one run, tags and all.
std::vector<TextRun> PlainText(std::string_view utf8, Color base);

}  // namespace platform
