#pragma once
// Decals left on the floor (scorch, frost cracks, char) as single emits into
// three long-lived particle systems, capped per frame and by live count.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/FeedbackRules.h"

namespace presentation {

class GroundMarks final : public platform::Component {
 public:
  struct Parts {
    platform::Ref<platform::ParticleSystem> Scorch;
    platform::Ref<platform::ParticleSystem> Frost;
    platform::Ref<platform::ParticleSystem> Char;
  };

  GroundMarks() = default;
  explicit GroundMarks(Parts parts) : _parts(parts) {}
  const Parts& TemplateParts() const noexcept { return _parts; }
  void SetParts(Parts parts) noexcept { _parts = parts; }
  void EachReference(platform::ReferenceWalk& walk) override;

  // False when nothing was placed: the request is dropped, not queued.
  bool Place(platform::Vector3 floor, GroundMarkKind kind, float size, float alpha, float lifetime);
  void Clear();
  platform::ParticleSystem* SystemFor(GroundMarkKind kind) const noexcept;

 private:
  Parts _parts;
  int _frame = -1;
  int _placed = 0;
};

// Sizes a flat unit quad and sets the ground-effects values of a plain ring.
namespace GroundOutline {
void Paint(platform::Renderer& quad, platform::PropertyBlock& block, float radius, float ring,
           Colour colour);
}  // namespace GroundOutline

}  // namespace presentation
