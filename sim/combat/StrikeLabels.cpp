// Strike labels: which reaction an area struck, and on what, for the views.
#include <memory>

#include "sim/combat/Partners.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/Partner.h"

namespace sim {

// Struck frost ground is labelled on the Lich's patches only.
void StrikeLabel::Add(SimWorld& world, ReactedState reaction, const Partner& struck,
                      const Capsule& by, bool hasThird, const Capsule& third) {
  if (struck.IsNone()) return;
  if (struck.Kind == PartnerKind::Frost) {
    StrikeLabel::AddFrost(world, reaction, by, hasThird, third);
    return;
  }
  StrikeLabel label;
  label.Tick = world.Tick;
  label.Reaction = reaction;
  label.A = Partners::ShapeOf(struck, world.Tick);
  if (struck.Kind == PartnerKind::Hazard)
    for (const std::shared_ptr<HazardState>& h : world.Hazards)
      if (h.get() == struck.Hazard) label.Grate = h;
  label.B = by;
  label.HasThird = hasThird;
  label.Third = third;
  world.AddStrikeLabel(label);
}

}  // namespace sim
