#pragma once
// Global post-processing volumes: a profile of colour-grading overrides
// that, while its volume is live, wins over the pipeline's own values. Of
// several live volumes the one of highest priority wins (the later one on a
// tie). The backend draws with Pipeline::Effective().
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Pipeline.h"

namespace platform {

struct AtmosphereProfile {
  std::string Name;
  std::optional<float> Exposure;
  std::optional<float> Contrast;
  std::optional<float> Saturation;
  std::optional<float> Vignette;
  std::optional<float> BloomIntensity;

  // The settings with this profile's overrides.
  PipelineSettings Over(PipelineSettings settings) const;
};

class AtmosphereVolume final : public Component {
 public:
  ~AtmosphereVolume() override;
  const std::shared_ptr<const AtmosphereProfile>& Profile() const noexcept { return _profile; }
  void SetProfile(std::shared_ptr<const AtmosphereProfile> profile) {
    _profile = std::move(profile);
  }
  float Priority() const noexcept { return _priority; }
  void SetPriority(float priority) noexcept { _priority = priority; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const AtmosphereProfile> _profile;
  float _priority = 0.0f;
};

namespace Pipeline {
// Current() under the winning live volume's profile.
PipelineSettings Effective();
// The live volume whose profile wins, or nullptr.
const AtmosphereVolume* WinningVolume();
}  // namespace Pipeline

}  // namespace platform
