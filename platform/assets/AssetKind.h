#pragma once
// The kinds of asset the registry holds, each with its own name space.
#include <cstdint>
#include <string_view>

namespace platform {

enum class AssetKind : std::int32_t {
  Material = 0,
  Texture = 1,
  Mesh = 2,
  Text = 3,
  Font = 4,
  Sound = 5,
  StyleSheet = 6,
  Rig = 7,
  Template = 8,
};

inline constexpr int AssetKindCount = 9;

// "material", "texture", "mesh", "text asset", "font", "sound",
// "style sheet", "rig", "template": the words failures and the log use.
std::string_view NameOf(AssetKind kind) noexcept;

}  // namespace platform
