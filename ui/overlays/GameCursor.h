#pragma once
// The combat cursor: the dart texture "cursor-dart5" given a light and a dark
// outline at run time and installed as the hardware cursor before the first
// scene loads. A missing dart keeps the system cursor, with one error line.
#include <memory>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/render/Texture.h"

namespace ui::GameCursor {

inline constexpr std::string_view ResourceName = "cursor-dart5";
inline constexpr int OutlinePadding = 6;
inline constexpr int LightOutline = 3;
// The dart's tip in the padded texture, from its top left.
inline constexpr platform::Vector2 Hotspot{6.0f, 6.0f};
inline constexpr std::string_view MissingLine =
    "GameCursor: Resources/cursor-dart5 is missing; the system cursor stays.";

// Loads the dart, outlines it and installs it; the load hook calls it once.
void Apply();
// The load hook that runs Apply before the first scene.
void AddStartUpHook();
// (w + 12) × (h + 12): the source where its alpha is at least 0.25, then the
// light outline within 3 pixels of it and the dark one within 6.
std::shared_ptr<platform::Texture2D> CreateHighContrast(const platform::Texture2D& source);
int ShownSize(int textureWidth) noexcept;
// The dart itself, or none when it is not registered (no log line).
std::shared_ptr<const platform::Texture2D> LoadDart();
// Registers the stand-in dart: 30 × 30, its tip on the top-left pixel.
void RegisterCursorAssets();

}  // namespace ui::GameCursor
