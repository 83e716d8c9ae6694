#pragma once
// The pools the world's effect views come back from, one for each family
// whose views outlive their effects in numbers: fields, discharges, moving
// storm orbs, meteors, and the rest. A view taken is restored to a fresh
// copy; a template's look drawn in the ground band sits under the mages,
// worked out once a template.
#include <map>
#include <string>
#include <vector>

#include "presentation/effects/EffectViewPool.h"

namespace platform {
class Renderer;
class Transform;
}  // namespace platform

namespace sim {
struct EffectState;
class SimWorld;
}  // namespace sim

namespace presentation {

class EffectViewPools {
 public:
  // How many spares of each shown template wait for a room's next peak.
  static constexpr int OthersHeadroom = 2;

  // Where every pool makes its views.
  void SetParent(platform::Transform* parent);
  // The view of the effect from its family's pool; none when the template
  // makes none.
  EffectView* Take(const sim::SimWorld& world, const sim::EffectState& state,
                   const std::string& name);
  // A bound view of a template whose look is ground dropped under the mages.
  void SitUnderMages(EffectView& view, const std::string& name);
  // Hidden discharge views made ahead for a run's first strikes.
  void PrepareDischarges(const std::string& name, int count);
  // Views of the rest's family made ahead for a fight's projectiles.
  void PrepareOthers(const std::string& name, int count);
  // Spares of every template the rest's family has shown, made as a room
  // is built, so a peak up to OthersHeadroom past the last room's copies
  // nothing.
  void PrepareOthersHeadroom();
  void Clear();

  const EffectViewPool& Fields() const noexcept { return _fields; }
  const EffectViewPool& Orbs() const noexcept { return _orbs; }
  const EffectViewPool& Meteors() const noexcept { return _meteors; }
  const EffectViewPool& Discharges() const noexcept { return _discharges; }
  const EffectViewPool& Others() const noexcept { return _others; }

 private:
  bool GroundBandTemplate(const std::string& name);

  EffectViewPool _fields{8};
  EffectViewPool _orbs{24};
  EffectViewPool _meteors{8};
  EffectViewPool _discharges{8};
  // Bolts, bursts, beams and the rest: a crowded fight keeps dozens of one
  // template alive at once.
  EffectViewPool _others{192, nullptr, 32};
  // Whether a template draws in the ground band, by template name.
  std::map<std::string, bool> _groundBandTemplates;
  std::vector<platform::Renderer*> _rendererScratch;
};

}  // namespace presentation
