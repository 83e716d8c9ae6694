#pragma once
// The rooms' own resources, built in code and registered by name: the
// materials "RoomFoundation", "RoomBackdrop" and "FloorTreatments" with
// their shaders' properties, and the backdrop textures under
// "RoomBackdrops/" (a far and a near one per theme, the valley pair of the
// practice room and the hub).
#include <string_view>

#include "platform/render/shaders/RoomShaders.h"

namespace presentation::RoomAssets {

inline constexpr std::string_view FoundationShader = "Velmora/RoomFoundation";
inline constexpr std::string_view BackdropShader = "Velmora/RoomBackdrop";
inline constexpr std::string_view TreatmentShader = "Velmora/FloorTreatments";
inline constexpr std::string_view CrystalShader = "Velmora/SanctuaryCrystal";
inline constexpr std::string_view EngraveShader = "Velmora/PracticeEngrave";
inline constexpr std::string_view CeremonialShader = platform::RoomShaders::CeremonialFloor;
// The service stall's glinting gold and sloshing potions, drawn unlit.
inline constexpr std::string_view ServiceGlowShader = "Velmora/ServiceGlow";

// Registers the shaders and the resources once per platform start.
void Register();

}  // namespace presentation::RoomAssets
