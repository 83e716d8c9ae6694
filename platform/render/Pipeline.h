#pragma once
// The render pipeline's settings, a plain value: copy it, change the copy,
// Apply it; the backend reads the current one each frame, so changes take
// effect on the next frame.
#include <cstdint>

#include "platform/render/RenderTypes.h"

namespace platform {

struct PipelineSettings {
  // Scale of the HDR target against the output, 0.25..2.
  float RenderScale = 1.0f;
  // 1, 2 or 4.
  int MsaaSamples = 4;
  bool Shadows = true;
  // A power of two, 256..4096.
  int ShadowMapSize = 2048;
  int ShadowCascades = 1;
  float ShadowDistance = 40.0f;
  bool SoftShadows = true;
  bool AmbientOcclusion = false;
  bool PostProcessing = true;
  bool Bloom = true;
  float BloomThreshold = 1.0f;
  float BloomIntensity = 0.6f;
  // Colour adjustment after the tonemap.
  float Exposure = 1.0f;
  float Contrast = 1.0f;
  float Saturation = 1.0f;
  float Vignette = 0.25f;
  // The anti-aliasing switch: FXAA after post-processing.
  bool Fxaa = true;
  Color Ambient{0.25f, 0.27f, 0.32f, 1.0f};

  friend bool operator==(const PipelineSettings&, const PipelineSettings&) = default;
};

namespace Pipeline {
const PipelineSettings& Current() noexcept;
// Throws ArgumentError for a value outside the ranges above; nothing changes then.
void Apply(const PipelineSettings& settings);
void Reset() noexcept;
}  // namespace Pipeline

}  // namespace platform
