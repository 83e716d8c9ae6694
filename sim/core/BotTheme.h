#pragma once
// The build themes a bot can lean toward; shared by the facet weights and
// the skill tree's areas.
#include <cstdint>
#include <string_view>

namespace sim {

// None leaves the choice to the controller.
enum class BotTheme : std::int32_t {
  None = 0,
  SingleTarget = 1,
  AreaClear = 2,
  CrowdControl = 3,
  Support = 4,
};

std::string_view NameOf(BotTheme value) noexcept;

}  // namespace sim
