#pragma once
// One live particle, as the system keeps it and as views read and rewrite
// it. Positions and velocities are in the system's simulation space (world,
// or the system object's local space). The start colour is stored in 8-bit
// channels; size, colour and rotation over lifetime apply on top of the
// start values when the particle is drawn.
#include <cstdint>

#include "platform/render/RenderTypes.h"

namespace platform {

struct Color32 {
  std::uint8_t R = 255;
  std::uint8_t G = 255;
  std::uint8_t B = 255;
  std::uint8_t A = 255;

  // Each channel clamped to 0..1, then rounded to the nearest 255th.
  static Color32 From(Color color) noexcept;
  Color ToColor() const noexcept;
  friend bool operator==(const Color32&, const Color32&) = default;
};

struct Particle {
  Vector3 Position{0.0f};
  Vector3 Velocity{0.0f};
  // Per axis; billboards use x and y, meshes all three.
  Vector3 StartSize3D{1.0f};
  // Degrees: billboards turn by z about the view axis, meshes by all three.
  Vector3 Rotation3D{0.0f};
  // Degrees per second.
  Vector3 AngularVelocity3D{0.0f};
  Color32 StartColor;
  float StartLifetime = 1.0f;
  float RemainingLifetime = 1.0f;
  // Picks this particle's share between two constants, curves or gradients
  // of the over-lifetime settings, so it keeps the same pick all its life.
  std::uint32_t RandomSeed = 0;

  float StartSize() const noexcept { return StartSize3D.x; }
  void SetStartSize(float size) noexcept { StartSize3D = Vector3(size); }
  // 0 at birth, 1 at death.
  float AgeShare() const noexcept {
    if (StartLifetime <= 0.0f) return 1.0f;
    const float share = 1.0f - RemainingLifetime / StartLifetime;
    return share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
  }
};

}  // namespace platform
