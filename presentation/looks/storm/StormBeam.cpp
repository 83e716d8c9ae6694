#include "presentation/looks/storm/StormBeam.h"

#include <algorithm>
#include <cmath>

#include "sim/core/catalogs/FacetCatalog.h"

namespace presentation {

float StormBeam::SpanLength(float length) noexcept { return std::max(length, MinSpanLength); }

bool StormBeam::ShowsStrand(int strand, float surge) noexcept {
  if (strand < 0 || strand >= Strands) return false;
  if (strand < BaseStrands) return true;
  return surge >= static_cast<float>(strand - 2) / 3.0f;
}

int StormBeam::PlainStrands(float surge) noexcept {
  int shown = 0;
  for (int i = 0; i < Strands; ++i)
    if (ShowsStrand(i, surge)) shown = i + 1;
  return shown;
}

int StormBeam::ScatterTier(sim::SimScalar spread) {
  static const sim::FacetDef& facet = sim::FacetCatalog::Get(sim::FacetId::ScatteringBeam);
  if (spread >= facet.A(3)) return 3;
  if (spread >= facet.A(2)) return 2;
  return 1;
}

int StormBeam::ScatterFilaments(sim::SimScalar spread, float surge) {
  const float twice = 2.0f * std::clamp(surge, 0.0f, 1.0f);
  // Halves go to the even neighbour.
  const float floor = std::floor(twice);
  const float rest = twice - floor;
  int extra = static_cast<int>(floor);
  if (rest > 0.5f || (rest == 0.5f && extra % 2 == 1)) ++extra;
  return 4 + 2 * ScatterTier(spread) + extra;
}

std::optional<StormBeam::Heat> StormBeam::HeatFor(bool braided, float surge,
                                                  Heat material) noexcept {
  if (braided) return Heat{BraidIntensity, 0.0f};
  if (!(surge > 0.0f)) return std::nullopt;
  return Heat{material.Intensity * (1.0f + SurgeBright * surge),
              std::min(1.0f, material.Core * (1.0f + 0.5f * surge))};
}

StormBeam::Heat StormBeam::MaterialHeat(const platform::Material* core) {
  Heat heat;
  if (core == nullptr) return heat;
  if (core->HasProperty("_Intensity")) heat.Intensity = core->GetFloat("_Intensity");
  if (core->HasProperty("_Core")) heat.Core = core->GetFloat("_Core");
  return heat;
}

}  // namespace presentation
