#pragma once
// Regular expressions over UTF-8 text (PCRE2 behind this header): Perl
// syntax with lookbehind, lookahead and word boundaries. A pattern is
// compiled once per process and kept; main thread only.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A pattern PCRE2 refuses: its message and the offset in the pattern.
class RegexError : public std::invalid_argument {
 public:
  RegexError(const std::string& message, std::size_t offset);
  std::size_t Offset() const noexcept { return _offset; }

 private:
  std::size_t _offset;
};

namespace Regex {

// Whether the pattern matches anywhere in the text. Throws RegexError.
bool Matches(std::string_view pattern, std::string_view text);
// Every match replaced by `replacement` (taken literally). Throws RegexError.
std::string ReplaceAll(std::string_view pattern, std::string_view text,
                       std::string_view replacement);

}  // namespace Regex

}  // namespace platform
