// Strike labels on the Lich's frost ground.
#include "sim/combat/LichFrost.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/LichState.h"

namespace sim {

// Adds one label for each frost patch that the capsule touches, and returns how many were added.
int StrikeLabel::AddFrost(SimWorld& world, ReactedState reaction, const Capsule& by, bool hasThird,
                          const Capsule& third) {
  if (world.Boss == nullptr) return 0;
  constexpr int MostLabels = 8;
  int added = 0;
  for (const FrostPatch& patch : world.Boss->Lich.Frost) {
    // The limit counts labels, not patches looked at: if ten patches match, the first eight in
    // list order get one.
    if (added >= MostLabels) break;
    Vec2 contact{};
    if (!LichFrost::Touches(patch, by, contact)) continue;
    // With a third capsule, the patch must touch both; touching only one gives no label.
    if (hasThird && !LichFrost::Touches(patch, third, contact)) continue;
    StrikeLabel label;
    label.Tick = world.Tick;
    label.Reaction = reaction;
    label.A = LichFrost::Footprint(patch);
    label.B = by;
    label.HasThird = hasThird;
    label.Third = third;
    label.Frost = patch;
    world.AddStrikeLabel(label);
    ++added;
  }
  return added;
}

bool StrikeLabel::AddFrostTrio(SimWorld& world, const Capsule& by, const Capsule& third) {
  // True as soon as one patch joins both capsules.
  return AddFrost(world, ReactedState::Velmora, by, true, third) > 0;
}

}  // namespace sim
