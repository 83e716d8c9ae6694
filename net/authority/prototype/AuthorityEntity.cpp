/*
 * Narrows wide fixed-point values to 32 bits and finds entities by a linear scan of a frame's
 * first Count slots.
 */
#include "net/authority/prototype/AuthorityEntity.h"

#include <algorithm>
#include <limits>

namespace net {

std::int32_t AuthorityEntity::Q(std::int64_t raw) noexcept {
  // The shift rounds down, so 65535 gives 0 and -1 gives -1; the clamp saturates what would
  // otherwise wrap.
  const std::int64_t shifted = raw >> 16;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      shifted, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

int AuthorityFrame::IndexOf(std::int32_t id) const noexcept {
  for (int i = 0; i < Count; ++i)
    if (Entities[static_cast<std::size_t>(i)].Id == id) return i;
  return -1;
}

bool AuthorityFrame::Find(std::int32_t id, AuthorityEntity& entity) const noexcept {
  const int index = IndexOf(id);
  entity = index >= 0 ? Entities[static_cast<std::size_t>(index)] : AuthorityEntity{};
  return index >= 0;
}

}  // namespace net
