#pragma once
// What every peer and file must agree on before any state is exchanged.
#include <cstdint>
#include <string>
#include <string_view>

namespace net::SimulationFormat {

// The int32 whose little-endian bytes read "VQXQ".
inline constexpr std::int32_t Magic = 'V' | ('Q' << 8) | ('X' << 16) | ('Q' << 24);
inline constexpr std::int32_t Revision = 24;
inline constexpr int HeaderBytes = 8;
inline constexpr int AimCoordinateLimit = 8192;

// The product version followed by "~q32-" and the revision.
std::string AdmissionVersion(std::string_view productVersion);

}  // namespace net::SimulationFormat
