#include "presentation/rooms/PracticeProps.h"

#include "sim/core/SimWorld.h"
#include "sim/core/records/PracticeRules.h"

namespace presentation {

platform::GameObject* PracticeProps::Pedestal(int index) const noexcept {
  if (index < 0 || index >= static_cast<int>(_pedestals.size())) return nullptr;
  return _pedestals[static_cast<std::size_t>(index)];
}

bool PracticeProps::NoCooldowns(const sim::SimWorld* world) noexcept {
  return world != nullptr && sim::PracticeRules::NoCooldowns(*world);
}

}  // namespace presentation
