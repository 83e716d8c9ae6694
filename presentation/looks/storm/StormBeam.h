#pragma once
// The storm beam drawn as lightning: a jagged spine from the hand to the
// tip with thinner strands that join as the beam surges, or a fan of forked
// filaments when the scattering facet spreads it. These are the counting and
// heat rules the drawing follows.
#include <optional>

#include "platform/render/Material.h"
#include "sim/core/SimScalar.h"

namespace presentation {

class StormBeam {
 public:
  static constexpr int BaseStrands = 3;
  static constexpr int Strands = 5;
  static constexpr int MaxScatterStrands = 12;
  static constexpr float SurgeWidth = 1.3f;
  static constexpr float SurgeJag = 0.8f;
  static constexpr float SurgeBright = 0.9f;
  static constexpr float BraidIntensity = 0.9f;
  static constexpr float ContactEverySeconds = 0.09f;
  static constexpr float HandOffSeconds = 0.05f;
  static constexpr float MinSpanLength = 0.01f;

  // Heat shader values of one line: intensity and core.
  struct Heat {
    float Intensity = 1.0f;
    float Core = 0.0f;
    friend bool operator==(const Heat&, const Heat&) = default;
  };

  // The length spans are measured over; a beam of length 0 still has one.
  static float SpanLength(float length) noexcept;
  // Whether plain strand i shows at this surge: strands 0 to 2 always, 3
  // from a third, 4 from two thirds.
  static bool ShowsStrand(int strand, float surge) noexcept;
  static int PlainStrands(float surge) noexcept;
  // 1 to 3 by the scattering facet's tier values the spread reaches.
  static int ScatterTier(sim::SimScalar spread);
  // 6 to 12 filaments of a scattering beam.
  static int ScatterFilaments(sim::SimScalar spread, float surge);
  // The heat a line takes, from the core material's own intensity and core;
  // none clears it. A braided beam keeps one fixed heat whatever its surge.
  static std::optional<Heat> HeatFor(bool braided, float surge, Heat material) noexcept;
  // "_Intensity" (1 when missing) and "_Core" (0 when missing) of a material.
  static Heat MaterialHeat(const platform::Material* core);
  // The fade-out after the effect ends.
  static float AfterSeconds(bool handOff, float afterSeconds) noexcept {
    return handOff ? HandOffSeconds : afterSeconds;
  }
};

}  // namespace presentation
