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

// Malformed bytes become U+FFFD, one per byte that cannot start or carry on
// a sequence.
std::u32string DecodeUtf8(std::string_view utf8);

// Runs of one tint and weight in order; `base` tints text outside colour tags.
std::vector<TextRun> ParseRichText(std::string_view utf8, Color base);
// The whole text as one run, tags and all.
std::vector<TextRun> PlainText(std::string_view utf8, Color base);

}  // namespace platform
