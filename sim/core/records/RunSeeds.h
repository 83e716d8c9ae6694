#pragma once
// Every stream of chance derived from the run seed starts here: a 32-bit
// FNV-1a hash over the little-endian bytes of a salt and its keys seeds a
// private generator. Each stream has its own salt so that no two streams
// share a sequence for the same keys; the salts live together so that the
// check below sees all of them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace sim::RunSeeds {

inline constexpr std::uint32_t OffsetBasis = 2166136261u;  // 0x811C9DC5
inline constexpr std::uint32_t Prime = 16777619u;

// Folds the four bytes of value, least significant first, into hash.
constexpr void Mix(std::uint32_t& hash, std::int32_t value) noexcept {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    hash ^= (bits >> shift) & 0xFFu;
    hash *= Prime;
  }
}

// The hash of the words in order, from the offset basis, as a signed seed.
// A salted stream passes its salt as the first word.
constexpr std::int32_t Seed(std::initializer_list<std::int32_t> words) noexcept {
  std::uint32_t hash = OffsetBasis;
  for (const std::int32_t word : words) Mix(hash, word);
  return static_cast<std::int32_t>(hash);
}

// Spreads every input bit over the whole word; the last step of the
// position and per-enemy hashes.
constexpr std::uint32_t Finalize(std::uint32_t h) noexcept {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Salts, one per stream. Their values are arbitrary but fixed: every peer,
// replay and snapshot must derive the same rooms, offers, hands and rosters.
inline constexpr std::uint32_t OfferSalt = 0x4F464652u;         // door offers
inline constexpr std::uint32_t ThemeSalt = 0x54484D45u;         // floor theme order
inline constexpr std::uint32_t IdentitySalt = 0x49444E54u;      // room look variants
inline constexpr std::uint32_t RosterSalt = 0x524F5354u;        // wave rosters
inline constexpr std::uint32_t GrateSalt = 0x47524154u;         // lava grates
inline constexpr std::uint32_t FrostSalt = 0x46524F53u;         // frozen ground
inline constexpr std::uint32_t EliteChanceSalt = 0x454C4348u;   // whether an elite gets an element
inline constexpr std::uint32_t EliteElementSalt = 0x454C454Du;  // which element
inline constexpr std::uint32_t CardSalt = 0x43415244u;          // level-up card hands

inline constexpr std::array<std::uint32_t, 9> AllSalts{
    OfferSalt, ThemeSalt,       IdentitySalt,     RosterSalt, GrateSalt,
    FrostSalt, EliteChanceSalt, EliteElementSalt, CardSalt};

// A salt as the signed word the hash takes.
constexpr std::int32_t Word(std::uint32_t salt) noexcept { return static_cast<std::int32_t>(salt); }

constexpr bool SaltsDiffer() noexcept {
  for (std::size_t i = 0; i < AllSalts.size(); ++i)
    for (std::size_t j = i + 1; j < AllSalts.size(); ++j)
      if (AllSalts[i] == AllSalts[j]) return false;
  return true;
}
static_assert(SaltsDiffer(), "two seeded streams share a salt");

}  // namespace sim::RunSeeds
