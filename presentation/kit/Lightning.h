#pragma once
// The kit every electric arc, bolt, chain and beam is drawn from: jagged
// points between two ends, side forks, a cut to a ground circle, the fade of
// a dying bolt and the hidden line objects that carry bolts. Shapes draw
// from the presentation's random, never the world's, so two clients jag the
// same strike differently. World space is height-up; the ground is x-z.
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTypes.h"

namespace platform {
class LineRenderer;
class Transform;
}  // namespace platform

namespace presentation::Lightning {

inline constexpr platform::Color Core{1.0f, 0.97f, 1.0f, 1.0f};
// The glow of the storm tone.
extern const platform::Color Glow;
inline constexpr platform::Color PlainBeam{0.62f, 0.3f, 1.0f, 1.0f};
inline constexpr platform::Color BlizzardBeam{0.2f, 0.62f, 1.0f, 1.0f};
inline constexpr platform::Color Deep{0.26f, 0.14f, 0.62f, 1.0f};
inline constexpr platform::Color Halo{0.1f, 0.04f, 0.28f, 0.6f};
inline constexpr float RadialFullOut = 0.5f;
inline constexpr float RadialRim = 0.06f;

// The colour at age share t: toward Deep by smoothstep, alpha times 1 - t².
platform::Color Fading(platform::Color live, float t) noexcept;
// Lays `count` points (count - 1 a power of two) from `from` to `to` by
// midpoint displacement, bowed sideways by `bend`.
void Jag(platform::Vector3* points, int count, platform::Vector3 from, platform::Vector3 to,
         float amplitude, float bend, platform::Random& random = platform::Random::Global());
// Grows one drooping side fork from a laid bolt into `into`; answers the
// index of the bolt point it starts from.
int Fork(const platform::Vector3* path, int pathCount, platform::Vector3* into, int count,
         float length, float amplitude, platform::Vector3 inward,
         platform::Random& random = platform::Random::Global());
// Copies the part of the bolt inside a ground circle, ending on the crossing;
// 0 when the bolt starts outside.
int Within(const platform::Vector3* path, int count, platform::Vector3 centre, float radius,
           platform::Vector3* into) noexcept;
float Flat(platform::Vector3 v) noexcept;
float RadialFade(float share) noexcept;
// A hidden camera-facing line under `parent`, in world space, without shadows.
platform::LineRenderer& Line(platform::Transform& parent, const std::string& name,
                             const platform::MaterialPtr& material, int points);

}  // namespace presentation::Lightning
