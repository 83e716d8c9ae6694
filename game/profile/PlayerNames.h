#pragma once
// Display names: the rules for a name the player types, random names for new
// players, companion names that never repeat a person's, and the fallback
// "P" + id for anyone without a name.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class Random;
}

namespace game::PlayerNames {

inline constexpr std::size_t MinLength = 3;
inline constexpr std::size_t MaxLength = 16;
inline constexpr std::string_view LengthReason = "Use 3 to 16 characters";
inline constexpr std::string_view GlyphReason = "Use letters, numbers, spaces, - and ' only";

inline constexpr std::array<std::string_view, 20> Adjectives{
    "Ashen",   "Frosted",  "Stormborn", "Ember",    "Glacial",  "Cinder",  "Static",
    "Rime",    "Scorched", "Hoarfrost", "Thunder",  "Kindled",  "Wintry",  "Charged",
    "Blazing", "Frozen",   "Molten",    "Icebound", "Galeborn", "Sparking"};
inline constexpr std::array<std::string_view, 20> Nouns{
    "Wren",  "Fox",  "Moth",  "Heron", "Lynx",  "Owl",    "Viper", "Stag", "Hawk",   "Wolf",
    "Raven", "Hare", "Otter", "Crane", "Adder", "Badger", "Finch", "Newt", "Falcon", "Ibis"};
inline constexpr std::array<std::string_view, 32> BotNames{
    "Alice Bot",  "Arthur Bot",  "Ben Bot",   "Charlotte Bot", "Clara Bot",  "Daniel Bot",
    "Edward Bot", "Eleanor Bot", "Emma Bot",  "Ethan Bot",     "Freya Bot",  "George Bot",
    "Grace Bot",  "Henry Bot",   "Holly Bot", "Isaac Bot",     "Jack Bot",   "James Bot",
    "Jane Bot",   "Leo Bot",     "Lily Bot",  "Lucy Bot",      "Mia Bot",    "Noah Bot",
    "Oliver Bot", "Oscar Bot",   "Rose Bot",  "Ruby Bot",      "Samuel Bot", "Sophie Bot",
    "Thomas Bot", "William Bot"};

// "P" + the id, made once per id.
const std::string& Fallback(int id);

// Trimmed, with every run of white space (of any kind) one plain space.
std::string Clean(std::string_view text);

// The reason a typed name is refused, or none; cleaned is always set. The
// character rule is tested before the length rule.
std::optional<std::string_view> Problem(std::string_view text, std::string& cleaned);

// ASCII letters and digits, the space, '\'' and '-'.
bool Allowed(char c);

// Acceptable and already in its cleaned form.
bool IsValid(std::string_view text);

// An adjective and a noun joined by a space; always valid. Without a
// generator a fresh one is seeded from the strong random source.
std::string Roll(platform::Random* random = nullptr);

// The seat-th of the pool's names in an order fixed by seed, skipping names
// equal (ignoring ASCII case) to one in avoid. A seat outside 1 to 4 throws
// ArgumentOutOfRangeException ("seat"); a pool used up throws
// InvalidOperationException.
std::string_view BotName(std::int32_t seed, int seat, std::span<const std::string> avoid);

// The companion-name seed of solo play, drawn once per process.
std::int32_t SoloBotNameSeed();

}  // namespace game::PlayerNames
