#pragma once
// The callouts' colours and labels shared by the interface, and the wheel's
// radii.
#include <string>

#include "presentation/kit/UiPalette.h"
#include "sim/core/PlayerCommand.h"

namespace ui::CalloutLook {

inline constexpr float WheelRadius = 96.0f;
inline constexpr float CentreRadius = 40.0f;

presentation::Colour PlayerColour(int playerId) noexcept;
presentation::Colour Colour(sim::Callout callout) noexcept;
// "Rally", "Attack", "Careful", "Retreat"; "Ping" for any other value.
std::string Label(sim::Callout callout);

}  // namespace ui::CalloutLook
