/*
 * Answers lookups by reference with a fallback instead of null, and maps floor offsets onto the
 * frost decal.
 */
#include "presentation/kit/ThemeKit.h"

namespace presentation {

const ThemeKit& ThemeKit::ForIdentity(int index) const noexcept {
  if (index < 0 || index >= static_cast<int>(IdentityKits.size())) return *this;
  const auto& entry = IdentityKits[static_cast<std::size_t>(index)];
  // An empty slot falls back to this kit just as an index out of range does.
  return entry != nullptr && entry->Theme == Theme ? *entry : *this;
}

const StampSkin& ThemeKit::Skin(sim::StampKind kind) const noexcept {
  // Static, so the returned reference stays valid after the call.
  static const StampSkin empty;
  const int at = static_cast<int>(kind);
  return at >= 0 && at < static_cast<int>(StampSkins.size())
             ? StampSkins[static_cast<std::size_t>(at)]
             : empty;
}

platform::Vector2 FrostDecalUv(platform::Vector2 offset, int turn) noexcept {
  const float u = offset.x / 2.0f;
  const float v = offset.y / 2.0f;
  // The mask wraps any turn into 0 to 3, so -1 acts as 3. Offset (1, 0) gives (1, 0.5) unturned
  // and (0.5, 1) after one turn.
  switch (turn & 3) {
    case 1:
      return {0.5f - v, u + 0.5f};
    case 2:
      return {0.5f - u, 0.5f - v};
    case 3:
      return {v + 0.5f, 0.5f - u};
    default:
      return {u + 0.5f, v + 0.5f};
  }
}

}  // namespace presentation
