#pragma once
// The Forge Colossus's fire made in code: the one-shots its blows play (a
// slam, a stomp, a sweep, a vent blast, an anvil's crush, the big burst of
// its intro, phases and death) and the particle systems its view emits into
// by hand (the vent's inhaled air, crack fire and smoke, the exhaust flame,
// the back vents' smoke, the stuck hammer's drip and the hot head's shimmer).
#include <string>

#include "presentation/bosses/forge/ForgeView.h"

namespace platform {
class Transform;
}

namespace presentation::ForgeBursts {

// The one-shot templates, by the names the view plays them under.
inline constexpr const char* SlamName = "Effects/Forge/Slam";
inline constexpr const char* StompName = "Effects/Forge/Stomp";
inline constexpr const char* SweepName = "Effects/Forge/Sweep";
inline constexpr const char* VentName = "Effects/Forge/Vent";
inline constexpr const char* CrushName = "Effects/Forge/Crush";
inline constexpr const char* BurstName = "Effects/Forge/Burst";

// Registers the six one-shots once and names them in the parts.
void RegisterOneShots(ForgeView::Parts& parts);

// Adds the hand-fed systems: the world-space ones under root, the back vents'
// smoke on the chest bone, the shimmer on the hammer's head.
void AddSystems(ForgeView::Parts& parts, platform::Transform& root, platform::Transform& chest,
                platform::Transform& hammer);

}  // namespace presentation::ForgeBursts
