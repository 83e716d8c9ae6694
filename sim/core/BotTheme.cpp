/*
 * Gives a theme's enumerator name, or an empty view for a value outside the enumeration, which
 * NameOrNumber prints as a number.
 */
#include "sim/core/BotTheme.h"

namespace sim {

std::string_view NameOf(BotTheme value) noexcept {
  switch (value) {
    case BotTheme::None:
      return "None";
    case BotTheme::SingleTarget:
      return "SingleTarget";
    case BotTheme::AreaClear:
      return "AreaClear";
    case BotTheme::CrowdControl:
      return "CrowdControl";
    case BotTheme::Support:
      return "Support";
  }
  return {};
}

}  // namespace sim
