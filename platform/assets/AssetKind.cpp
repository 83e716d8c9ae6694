/*
 * Maps an asset kind to a fixed word, returned as a view of a string literal, so it never expires.
 */
#include "platform/assets/AssetKind.h"

namespace platform {

std::string_view NameOf(AssetKind kind) noexcept {
  switch (kind) {
    case AssetKind::Material:
      return "material";
    case AssetKind::Texture:
      return "texture";
    case AssetKind::Mesh:
      return "mesh";
    case AssetKind::Text:
      return "text asset";
    case AssetKind::Font:
      return "font";
    case AssetKind::Sound:
      return "sound";
    case AssetKind::StyleSheet:
      return "style sheet";
    case AssetKind::Rig:
      return "rig";
    case AssetKind::Template:
      return "template";
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return "asset";
}

}  // namespace platform
