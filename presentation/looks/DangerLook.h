#pragma once
// The danger rules every warning on the ground shares: the render-queue
// bands, the ground telegraph shader's codes and levels, the hostile rim red,
// the flash scale, the cached material copies that put one material at
// another queue, the frost outline of a room and the bevelled square of a
// lava grate.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/tuning/TuningSpells.h"

namespace platform {
class GameObject;
class Renderer;
}  // namespace platform

namespace sim {
class RoomGrid;
}  // namespace sim

namespace presentation::DangerLook {

// Lift of ground warnings above the floor, metres.
inline constexpr float WarningHeight = 0.08f;

// Render queues; a higher queue draws later.
inline constexpr int DecalBaseQueue = 2980;
inline constexpr int DecalQueue = 2981;
inline constexpr int PlayerGroundDetailQueue = 2982;
inline constexpr int FrostSheetQueue = 2983;
inline constexpr int FrostRimeQueue = 2984;
inline constexpr int FrostGlossQueue = 2985;
inline constexpr int LavaMoltenQueue = 2986;
inline constexpr int LavaCrustQueue = 2987;
inline constexpr int LavaGlowQueue = 2988;
inline constexpr int PlayerGroundQueue = 2990;
// How far a player's ground effect is moved down, out of the ground band.
inline constexpr int PlayerTierDrop = 10;
inline constexpr int HazardFillQueue = 2993;
inline constexpr int EnemyFillQueue = 2995;
inline constexpr int ParticleQueue = 3000;
// Rims and hostile lines draw over all ground.
inline constexpr int RimQueue = 3010;

// The ground telegraph shader's "_Part".
inline constexpr float PartFill = 1.0f;
inline constexpr float PartRim = 2.0f;
// Its "_FillMode": how progress fills a shape.
inline constexpr float FillOutward = 0.0f;
inline constexpr float FillAlong = 1.0f;
inline constexpr float FillInward = 2.0f;
inline constexpr float FillRim = 3.0f;
// Its "_Shape" kinds.
inline constexpr float ShapeCapsule = 0.0f;
inline constexpr float ShapeBox = 1.0f;
inline constexpr float ShapeBevel = 2.0f;
inline constexpr float ShapeSector = 3.0f;
inline constexpr float ShapeRing = 4.0f;
inline constexpr float ShapeArena = 5.0f;
inline constexpr float ShapeBand = 6.0f;
inline constexpr float ShapeRingHoles = 7.0f;
inline constexpr float ShapeLaneClip = 8.0f;
inline constexpr float ShapeArenaShadows = 9.0f;
inline constexpr float ShapePolyline = 10.0f;
inline constexpr float ShapeSectorClip = 11.0f;
inline constexpr float ShapePolygon = 12.0f;

// Body, body level and fill of enemy warnings and of hazards.
inline constexpr float EnemyBody = 0.55f;
inline constexpr float EnemyBodyLevel = 0.55f;
inline constexpr float EnemyFill = 0.9f;
inline constexpr float HazardBody = 0.4f;
inline constexpr float HazardBodyLevel = 0.6f;
inline constexpr float HazardFill = 0.7f;
inline constexpr float StripeDepth = 0.5f;
// Rim width ("_Ring"), brightness ("_RimLevel") and opacity.
inline constexpr float RimWidth = 0.1f;
inline constexpr float RimLevel = 1.3f;
inline constexpr float RimOpacity = 1.0f;
// Width of the soft edge of EdgeAlpha, metres.
inline constexpr float EdgeFade = 0.1f;
// The last seconds of a wind-up in which the commit flash rises.
inline constexpr float CommitSeconds = 0.1f;
// Fades of a finished and of a cancelled warning.
inline constexpr float PopSeconds = 0.15f;
inline constexpr float FadeSeconds = 0.2f;
// Segments of a rounded frost corner.
inline constexpr int ArcSegments = 8;

// The global shader float that flashing shaders dim by.
inline constexpr std::string_view FlashDimId = "_VelmoraFlashDim";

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

// 1 at 0.05 m inside an edge (negative distance), 0.5 on it, 0 at 0.05 m
// outside.
float EdgeAlpha(float distance) noexcept;
// How deep inside a shape of that half extent a point lies, 0..1; 1 for a
// shape without extent.
float FillDepth(float distance, float halfExtent) noexcept;

// The ground-effect band of render queues: 2983 to 2991.
bool InGroundBand(int queue) noexcept;
// The source at `queue`: the source itself when already there, else one
// cached copy per (source, queue), named "{source} ({queue})".
platform::MaterialPtr Queued(const platform::MaterialPtr& source, int queue);
// The cached hostile-rim copy of a line material at queue 3010.
platform::MaterialPtr HostileLine(const platform::MaterialPtr& line);
// Moves every renderer under root (inactive ones too) whose material lies in
// the ground band PlayerTierDrop queues down. scratch is emptied afterwards.
void DropToPlayerTier(platform::GameObject& root, std::vector<platform::Renderer*>& scratch);

// One straight piece of an outline on the simulation plane (x, y).
struct Segment {
  platform::Vector2 From{0.0f};
  platform::Vector2 To{0.0f};
};
// The outline of a room's frost cells (frost[column + row x Columns]) with
// rounded outer corners. Empties edges; leaves it empty without a grid or a
// whole mask.
void FrostOutline(const sim::RoomGrid* grid, std::span<const std::uint8_t> frost,
                  std::vector<Segment>& edges);

// The 8 points of a square of half size `half` whose corners are cut by
// `bevel`, counter-clockwise from the right side (x, z).
std::array<platform::Vector2, 8> BevelOutline(float half, float bevel);
// The point at fraction `along` (its fractional part) of that outline's
// perimeter.
platform::Vector2 BevelSquarePoint(float half, float bevel, float along);

}  // namespace presentation::DangerLook
