/*
 * Looks up kits by identity and skins by stamp kind, with a fallback for an index out of range.
 */
#include "presentation/rooms/ThemeKit.h"

namespace presentation {

const ThemeKit& ThemeKit::ForIdentity(int index) const noexcept {
  if (index < 0 || index >= static_cast<int>(IdentityKits.size())) return *this;
  const auto& entry = IdentityKits[static_cast<std::size_t>(index)];
  // An entry of another theme is passed over in favour of this kit.
  return entry != nullptr && entry->Theme == Theme ? *entry : *this;
}

const StampSkin& ThemeKit::Skin(sim::StampKind kind) const noexcept {
  // Static, so the returned reference outlives the call.
  static const StampSkin empty;
  const int at = static_cast<int>(kind);
  return at >= 0 && at < static_cast<int>(StampSkins.size())
             ? StampSkins[static_cast<std::size_t>(at)]
             : empty;
}

}  // namespace presentation
