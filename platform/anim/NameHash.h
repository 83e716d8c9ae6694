#pragma once
// Animator names (parameters, states, layers) are addressed by a 32-bit
// hash, made once per name by the caller and kept. The hash remembers the
// names it has seen so that a failure can say which name it was.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// FNV-1a of the name's bytes; the same name always gives the same hash.
std::int32_t StringToHash(std::string_view name);

// The name a hash was made from, or "#<hash>" for one never made here.
std::string HashName(std::int32_t hash);

}  // namespace platform
