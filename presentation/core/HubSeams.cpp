/*
 * Holds one shared optional class, empty until a caller sets it.
 */
#include "presentation/core/HubSeams.h"

namespace presentation::WardrobeMannequin {

std::optional<sim::ClassId>& Previewing() noexcept {
  static std::optional<sim::ClassId> previewing;
  return previewing;
}

}  // namespace presentation::WardrobeMannequin
