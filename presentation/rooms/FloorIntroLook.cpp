/*
 * Computes a floor intro's camera blend, overview box, title fade and theme colours as pure
 * functions of their arguments. No state is kept, so callers must pass the same elapsed clock to
 * the camera and title functions for them to stay in step.
 */
#include "presentation/rooms/FloorIntroLook.h"

#include <algorithm>

#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/runs/FloorIntroRules.h"

namespace presentation::FloorIntroLook {

float CameraBlend(float elapsed) {
  const float hold = sim::ToSingle(sim::FloorIntroRules::HoldSeconds);
  const float span =
      sim::ToSingle(sim::FloorIntroRules::Seconds - sim::FloorIntroRules::HoldSeconds);
  // Clamping holds the blend at 0 through the hold and at 1 once the intro is over. Speed and
  // acceleration are zero at both ends of the quintic, so the camera neither jerks away nor stops
  // dead; t = 0.5 gives 0.125 * 4 = 0.5.
  const float t = std::clamp((elapsed - hold) / span, 0.0f, 1.0f);
  return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

platform::Bounds OverviewBounds(const sim::RoomLayout& layout) {
  const float cell = sim::ToSingle(sim::RoomGrid::CellSize);
  const float width = static_cast<float>(layout.Grid->Columns) * cell + 8.0f;
  const float depth = static_cast<float>(layout.Grid->Rows) * cell + 8.0f;
  // The box is a centre plus half sizes, placed on the origin wherever the layout's content lies.
  return platform::Bounds{{0.0f, 3.0f, 0.0f}, {width * 0.5f, 6.0f, depth * 0.5f}};
}

float TitleOpacity(float elapsed, float revealedAt) {
  // The smaller ramp wins, so a late title starts fading before it is full: revealed at 2.8 s, it
  // peaks near 0.35.
  return std::clamp(std::min((elapsed - revealedAt) / 0.35f, (3.15f - elapsed) / 0.65f), 0.0f,
                    1.0f);
}

std::string_view ThemeTitle(sim::RoomTheme theme) {
  switch (theme) {
    case sim::RoomTheme::Sanctum:
      return "Radiant Sanctum";
    case sim::RoomTheme::Library:
      return "Stormbound Library";
    case sim::RoomTheme::Forge:
      return "Molten Forge";
    case sim::RoomTheme::Catacomb:
      return "Frosted Catacombs";
  }
  // A value outside the four themes gets an empty title.
  return {};
}

platform::Color TitleColor(sim::RoomTheme theme) {
  switch (theme) {
    case sim::RoomTheme::Sanctum:
      return {1.0f, 0.96f, 0.83f, 1.0f};
    case sim::RoomTheme::Library:
      return {0.88f, 0.84f, 1.0f, 1.0f};
    case sim::RoomTheme::Forge:
      return {1.0f, 0.83f, 0.6f, 1.0f};
    case sim::RoomTheme::Catacomb:
      return {0.88f, 0.97f, 1.0f, 1.0f};
  }
  return {1.0f, 1.0f, 1.0f, 1.0f};
}

platform::Color AccentColor(sim::RoomTheme theme) {
  switch (theme) {
    case sim::RoomTheme::Sanctum:
      return {1.0f, 0.78f, 0.36f, 1.0f};
    case sim::RoomTheme::Library:
      return {0.69f, 0.51f, 1.0f, 1.0f};
    case sim::RoomTheme::Forge:
      return {1.0f, 0.43f, 0.12f, 1.0f};
    case sim::RoomTheme::Catacomb:
      return {0.43f, 0.81f, 1.0f, 1.0f};
  }
  return {1.0f, 1.0f, 1.0f, 1.0f};
}

}  // namespace presentation::FloorIntroLook
