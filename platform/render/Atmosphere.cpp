/*
 * Enabled volumes stand in one static list and leave it when disabled or destroyed. Effective()
 * scans that list for a winner and lays its profile over a copy of Current(), so the pipeline's
 * own values stay as they were.
 */
#include "platform/render/Atmosphere.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
std::vector<AtmosphereVolume*>& LiveVolumes() {
  static std::vector<AtmosphereVolume*> volumes;
  return volumes;
}
}  // namespace

PipelineSettings AtmosphereProfile::Over(PipelineSettings s) const {
  // Presence decides, not the value: an Exposure of 0 still overrides.
  if (Exposure) s.Exposure = *Exposure;
  if (Contrast) s.Contrast = *Contrast;
  if (Saturation) s.Saturation = *Saturation;
  if (Vignette) s.Vignette = *Vignette;
  if (BloomIntensity) s.BloomIntensity = *BloomIntensity;
  return s;
}

AtmosphereVolume::~AtmosphereVolume() { std::erase(LiveVolumes(), this); }

void AtmosphereVolume::OnEnable() { LiveVolumes().push_back(this); }

void AtmosphereVolume::OnDisable() { std::erase(LiveVolumes(), this); }

namespace Pipeline {

const AtmosphereVolume* WinningVolume() {
  const AtmosphereVolume* best = nullptr;
  // The list runs in order of enabling and >= lets a later equal win: priorities 1, 5, 5 give the
  // third.
  for (const AtmosphereVolume* volume : LiveVolumes())
    if (volume->Profile() != nullptr && (best == nullptr || volume->Priority() >= best->Priority()))
      best = volume;
  return best;
}

PipelineSettings Effective() {
  const AtmosphereVolume* winner = WinningVolume();
  return winner != nullptr ? winner->Profile()->Over(Current()) : Current();
}

}  // namespace Pipeline

}  // namespace platform
