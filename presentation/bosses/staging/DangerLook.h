#pragma once
// The danger rules every warning on the ground shares: the hostile rim red,
// the flash scale, the ground render band and the cached material copies
// that put one material at another queue, and the bevelled square of a lava
// grate.
#include <array>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "presentation/core/UiPalette.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation::DangerLook {

inline constexpr Colour HostileRim{1.0f, 0.06f, 0.1f, 1.0f};
// The bevel of a lava grate's corners, metres.
inline constexpr float GrateBevel =
    static_cast<float>(static_cast<double>(sim::Tuning::GrateBevel.Raw) / 4294967296.0);

// HostileRim at `alpha`; a cancel above 0 blends its colour toward the
// enemy cancel colour.
Colour HostileRimAt(float alpha, float cancel);
// The player's flash scale applied to a flash of 0..1.
float Flash(float flash, float flashScale);
// Sets the global "_VelmoraFlashDim" that flashing shaders dim by.
void PublishFlash(float flashScale);

// The ground-effect band of render queues.
bool InGroundBand(int queue) noexcept;
// The source at `queue`: the source itself when already there, else one
// cached copy per (source, queue), named "{source} ({queue})".
platform::MaterialPtr Queued(const platform::MaterialPtr& source, int queue);
// The cached hostile-rim copy of a line material at queue 3010.
platform::MaterialPtr HostileLine(const platform::MaterialPtr& line);

// The 8 points of a square of half size `half` whose corners are cut by
// `bevel`, counter-clockwise from the right side (x, z).
std::array<platform::Vector2, 8> BevelOutline(float half, float bevel);
// The point at fraction `along` (its fractional part) of that outline's
// perimeter.
platform::Vector2 BevelSquarePoint(float half, float bevel, float along);

}  // namespace presentation::DangerLook
