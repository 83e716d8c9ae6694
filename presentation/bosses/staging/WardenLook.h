#pragma once
// The Warden view's shared timings and colours.
#include "platform/render/RenderTypes.h"

namespace presentation::WardenLook {

// The rift's amber and its over-bright glow.
inline constexpr platform::Color RiftTone{0.95f, 0.5f, 0.14f, 1.0f};
inline constexpr platform::Color RiftGlow{2.0f, 1.1f, 0.32f, 1.0f};

// The bosses' emerge time in seconds (the staging tuning's, as a float).
float EmergeSeconds() noexcept;

}  // namespace presentation::WardenLook
