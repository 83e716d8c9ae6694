/*
 * Keeps one process-wide settings value in a function-local static; Apply tests each limited field
 * before its single assignment at the end.
 */
#include "platform/render/Pipeline.h"

#include "platform/core/Errors.h"

namespace platform::Pipeline {

namespace {
PipelineSettings& Settings() {
  static PipelineSettings settings;
  return settings;
}
}  // namespace

const PipelineSettings& Current() noexcept { return Settings(); }

void Apply(const PipelineSettings& s) {
  // Negated so that NaN, which fails both comparisons, is refused too.
  if (!(s.RenderScale >= 0.25f && s.RenderScale <= 2.0f))
    throw ArgumentError("Render scale lies in 0.25..2.");
  if (s.MsaaSamples != 1 && s.MsaaSamples != 2 && s.MsaaSamples != 4)
    throw ArgumentError("MSAA takes 1, 2 or 4 samples.");
  // One set bit: 2048 & 2047 is 0, while 3000 & 2999 is 2992.
  if (s.ShadowMapSize < 256 || s.ShadowMapSize > 4096 ||
      (s.ShadowMapSize & (s.ShadowMapSize - 1)) != 0)
    throw ArgumentError("A shadow map size is a power of two in 256..4096.");
  if (s.ShadowCascades < 1 || s.ShadowCascades > 4)
    throw ArgumentError("Shadow cascades lie in 1..4.");
  Settings() = s;
}

void Reset() noexcept { Settings() = PipelineSettings{}; }

}  // namespace platform::Pipeline
