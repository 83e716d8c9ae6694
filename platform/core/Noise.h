#pragma once
// Smooth two-dimensional gradient noise for presentation (shake, flicker,
// drift): continuous in both coordinates, 0.5 at whole-number points, and
// always within 0..1.

namespace platform::Noise {

float Perlin(float x, float y) noexcept;

}  // namespace platform::Noise
