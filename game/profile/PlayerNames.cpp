/*
 * Cleans and judges typed names, and picks names for players and companions. Problem tests the
 * output of Clean, and IsValid adds the demand that cleaning changed nothing. Roll depends on a
 * generator's state, whereas BotName is plain arithmetic on its arguments: the same seed, seat and
 * avoid list give the same name on every call.
 */
#include "game/profile/PlayerNames.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/core/Random.h"
#include "platform/sys/StrongRandom.h"
#include "sim/core/Errors.h"

namespace game::PlayerNames {
namespace {

// The length in bytes of a white-space character starting at text[i], or 0.
// Covers every Unicode White_Space code point, written as UTF-8.
std::size_t WhiteSpaceAt(std::string_view text, std::size_t i) {
  // Past the end this reads as 0, which matches none of the bytes tested below, so a sequence cut
  // short is not white space.
  const auto byte = [&](std::size_t k) {
    return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
  };
  const unsigned b0 = byte(0);
  if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
  if (b0 == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
  if (b0 == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) return 3;  // U+1680
  if (b0 == 0xE2 && byte(1) == 0x80) {
    const unsigned b2 = byte(2);
    if ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) return 3;
  }
  if (b0 == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) return 3;  // U+205F
  if (b0 == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;  // U+3000
  return 0;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::uint64_t FreshSeed() {
  std::array<std::uint8_t, 8> bytes{};
  platform::RandomBytes(bytes);
  std::uint64_t seed = 0;
  std::memcpy(&seed, bytes.data(), sizeof seed);
  return seed;
}

}  // namespace

const std::string& Fallback(int id) {
  // Names are handed out by reference, so entries never move.
  static std::map<int, std::string> cache;
  auto found = cache.find(id);
  if (found == cache.end()) found = cache.emplace(id, "P" + std::to_string(id)).first;
  return found->second;
}

std::string Clean(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  // A space is owed until the next other byte arrives, so trailing white space is never written;
  // leading white space owes none, as nothing has been kept yet.
  bool pendingSpace = false;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t space = WhiteSpaceAt(text, i)) {
      pendingSpace = !cleaned.empty();
      i += space;
      continue;
    }
    if (pendingSpace) cleaned.push_back(' ');
    pendingSpace = false;
    cleaned.push_back(text[i++]);
  }
  return cleaned;
}

bool Allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '\'' || c == '-';
}

std::optional<std::string_view> Problem(std::string_view text, std::string& cleaned) {
  cleaned = Clean(text);
  // Every byte of a multi-byte character fails Allowed, so past this test the size counts
  // characters. Empty text passes here and is refused for its length.
  if (!std::all_of(cleaned.begin(), cleaned.end(), Allowed)) return GlyphReason;
  if (cleaned.size() < MinLength || cleaned.size() > MaxLength) return LengthReason;
  return std::nullopt;
}

bool IsValid(std::string_view text) {
  std::string cleaned;
  return !Problem(text, cleaned) && cleaned == text;
}

std::string Roll(platform::Random* random) {
  platform::Random fresh(random ? 0 : FreshSeed());
  platform::Random& source = random ? *random : fresh;
  // The longest pairs, such as "Stormborn Falcon", take 9 + 1 + 6 = 16 bytes, exactly MaxLength; a
  // longer word in either list could make a rolled name invalid.
  const int adjective = source.Range(0, static_cast<int>(Adjectives.size()));
  const int noun = source.Range(0, static_cast<int>(Nouns.size()));
  return std::string(Adjectives[static_cast<std::size_t>(adjective)]) + " " +
         std::string(Nouns[static_cast<std::size_t>(noun)]);
}

std::string_view BotName(std::int32_t seed, int seat, std::span<const std::string> avoid) {
  if (seat < 1 || seat > 4)
    throw sim::ArgumentOutOfRangeException("seat", std::to_string(seat),
                                           "A companion seat is 1 to 4.");
  const std::uint32_t h = static_cast<std::uint32_t>(seed) * 2654435761u;
  // An odd step shares no factor with the 32 names, so the walk meets each name once; a pool size
  // that is not a power of two would lose that. Wrapping at 2^32, a multiple of 32, does no harm.
  // Seed 1 starts at 17 and moves by 13 modulo 32: 17, 30, 11, 24.
  const std::uint32_t step = (h >> 5) | 1u;
  int counted = 0;
  for (std::uint32_t i = 0; i < BotNames.size(); ++i) {
    const std::string_view candidate = BotNames[(i * step + h) % BotNames.size()];
    const bool taken = std::any_of(avoid.begin(), avoid.end(), [&](const std::string& name) {
      return EqualIgnoringCase(name, candidate);
    });
    // Only free names count towards the seat, so seats sharing a seed and an avoid list get
    // different names.
    if (!taken && ++counted == seat) return candidate;
  }
  throw sim::InvalidOperationException("No unique companion name available.");
}

std::int32_t SoloBotNameSeed() {
  static const std::int32_t seed =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(FreshSeed()));
  return seed;
}

}  // namespace game::PlayerNames
