#pragma once
// The small value types of rendering: colours as four floats, blend factor
// codes, render queues, cull modes and axis-aligned bounds.
#include <cstdint>

#include "platform/core/MathTypes.h"

namespace platform {

// Linear RGBA, each 0..1 (HDR colours may go above 1).
using Color = Vector4;

namespace Colors {
inline constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Clear{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace Colors

// The codes stored in the _SrcBlend and _DstBlend properties.
enum class BlendFactor : std::int32_t {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10
};

// The codes stored in the _Cull property.
enum class CullMode : std::int32_t { Off = 0, Front = 1, Back = 2 };

namespace Queues {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
// Queues above this one draw in the transparent pass, back to front.
inline constexpr int LastOpaque = 2500;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
constexpr bool IsTransparent(int queue) noexcept { return queue > LastOpaque; }
}  // namespace Queues

struct Bounds {
  Vector3 Center{0.0f, 0.0f, 0.0f};
  Vector3 Extents{0.0f, 0.0f, 0.0f};

  Vector3 Min() const noexcept { return Center - Extents; }
  Vector3 Max() const noexcept { return Center + Extents; }
  static Bounds FromMinMax(Vector3 min, Vector3 max) noexcept {
    return Bounds{(min + max) * 0.5f, (max - min) * 0.5f};
  }
  // The bounds of the eight corners moved by `matrix`.
  Bounds Transformed(const Matrix4& matrix) const noexcept;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace platform
