#pragma once
// The look of a floor's opening intro, shared by the camera and the HUD:
// the blend from the whole-room overview down to play, the box the overview
// frames, the title's fade, and each theme's title and colours.
#include <string_view>

#include "platform/render/RenderTypes.h"
#include "sim/core/ids/BossEnums.h"

namespace sim {
class RoomLayout;
}

namespace presentation::FloorIntroLook {

// 0 (overview) to 1 (play) for the seconds since the intro began: still
// until 1.2 s, then a smoother step to 1 at 3.5 s.
float CameraBlend(float elapsed);
// The room's grid with a 4 m margin, 3 m below the floor to 9 m above.
platform::Bounds OverviewBounds(const sim::RoomLayout& layout);
float TitleOpacity(float elapsed, float revealedAt);
std::string_view ThemeTitle(sim::RoomTheme theme);
platform::Color TitleColor(sim::RoomTheme theme);
platform::Color AccentColor(sim::RoomTheme theme);

}  // namespace presentation::FloorIntroLook
