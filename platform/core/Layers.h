#pragma once
// The 32 object layers. Layer 0 is "Default" and layer 1 "UI"; the game names
// the others. Cameras and hit tests select layers with a 32-bit mask.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::Layers {

inline constexpr int Count = 32;

// The layer's name, empty when unnamed; throws ArgumentError outside 0..31.
const std::string& NameOf(int layer);
// Throws ArgumentError outside 0..31, or for a name another layer holds.
void SetName(int layer, std::string name);
// -1 for a name no layer holds (strict mode throws instead).
int Find(std::string_view name);
// The mask of the named layers; an unknown name adds nothing (strict: throws).
std::uint32_t Mask(std::initializer_list<std::string_view> names);

// Back to "Default" and "UI" only.
void Reset();

}  // namespace platform::Layers
