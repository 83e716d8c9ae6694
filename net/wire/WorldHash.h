#pragma once
// One 64-bit FNV-1a number for a world's persistent state, compared by
// lockstep peers, stored in recordings and checked by the replay verifier.
// The byte order it folds binds every stored recording: each field, width
// and condition in WorldHash.cpp is fixed once shipped.
#include <cstdint>

namespace sim {
class SimWorld;
}

namespace net::WorldHash {

inline constexpr std::uint64_t Offset = 0xCBF29CE484222325ULL;
inline constexpr std::uint64_t Prime = 0x100000001B3ULL;

// Reads only: allocates nothing and draws nothing from the generator.
std::uint64_t Of(const sim::SimWorld& world);

}  // namespace net::WorldHash
