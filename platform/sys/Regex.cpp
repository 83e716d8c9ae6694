/*
 * Compiles patterns with PCRE2 and keeps them in a process-wide cache, then matches or replaces
 * through the cached code. Matches and ReplaceAll both go through Compile and Match, and a match
 * leaves its offsets in the block stored beside the pattern. That block and the cache are shared
 * without a lock.
 */
#include "platform/sys/Regex.h"

// Must come before pcre2.h, which uses it to map the generic names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <map>
#include <memory>

namespace platform {

RegexError::RegexError(const std::string& message, std::size_t offset)
    : std::invalid_argument(message + " at offset " + std::to_string(offset)), _offset(offset) {}

namespace {

struct CodeFree {
  void operator()(pcre2_code* code) const noexcept { pcre2_code_free(code); }
};
struct MatchFree {
  void operator()(pcre2_match_data* data) const noexcept { pcre2_match_data_free(data); }
};

// The match block is reused by each match of this pattern, so offsets must be read before the next
// one.
struct Compiled {
  std::unique_ptr<pcre2_code, CodeFree> Code;
  std::unique_ptr<pcre2_match_data, MatchFree> Match;
};

// The returned reference stays valid as later patterns are added, since map nodes do not move. A
// refused pattern throws and is not cached.
const Compiled& Compile(std::string_view pattern) {
  static std::map<std::string, Compiled, std::less<>> cache;
  if (auto it = cache.find(pattern); it != cache.end()) return it->second;
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw RegexError(reinterpret_cast<const char*>(message), offset);
  }
  // The JIT is a speed-up only; a machine without it matches the same.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  Compiled compiled;
  compiled.Code.reset(code);
  compiled.Match.reset(pcre2_match_data_create_from_pattern(code, nullptr));
  return cache.emplace(std::string(pattern), std::move(compiled)).first->second;
}

// Takes the whole text plus a start offset, not a cut-off tail, so lookbehind and word boundaries
// still see what precedes start. A negative result means no match or an error.
int Match(const Compiled& c, std::string_view text, std::size_t start) {
  return pcre2_match(c.Code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0,
                     c.Match.get(), nullptr);
}

}  // namespace

namespace Regex {

bool Matches(std::string_view pattern, std::string_view text) {
  return Match(Compile(pattern), text, 0) >= 0;
}

// Cursor marks the text already copied, start the place to search next. Pattern "x*" on "ab" with
// "-" gives "-a-b-".
std::string ReplaceAll(std::string_view pattern, std::string_view text,
                       std::string_view replacement) {
  const Compiled& c = Compile(pattern);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t cursor = 0;
  std::size_t start = 0;
  while (start <= text.size() && Match(c, text, start) >= 0) {
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(c.Match.get());
    const std::size_t from = v[0];
    const std::size_t to = v[1];
    out.append(text.substr(cursor, from - cursor));
    out.append(replacement);
    cursor = to;
    if (to > from) {
      start = to;
    } else {
      // An empty match steps over one whole UTF-8 character.
      if (to >= text.size()) break;
      // Without this step the same empty match would be found forever. Continuation bytes
      // (10xxxxxx) are skipped, because a UTF-8 match must start on a character.
      std::size_t next = to + 1;
      while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
      out.append(text.substr(to, next - to));
      cursor = next;
      start = next;
    }
  }
  if (cursor < text.size()) out.append(text.substr(cursor));
  return out;
}

}  // namespace Regex

}  // namespace platform
