#pragma once
// Bursts fired in the last few ticks stay reaction partners, so a second
// burst or a projectile arriving just after still reacts with them.
#include <optional>

#include "sim/combat/Partners.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EffectState.h"

namespace sim {

class SimWorld;

namespace BurstReactions {

// A recent burst stays while world.Tick - FiredTick <= WindowTicks.
inline constexpr int WindowTicks = 3;

void Record(SimWorld& world, const EffectState& burst);
void Prune(SimWorld& world);

// exclude an element not to accept; alsoTouching a capsule the partner must
// touch as well (nullptr for none).
Partner First(const SimWorld& world, const EffectState& burst, const Capsule& shape,
              std::optional<sim::Element> exclude, const Capsule* alsoTouching);

bool IsDue(const EffectState& burst, int tick);

// Lets a projectile react with a recent burst it flies through.
bool MeetProjectile(SimWorld& world, EffectState& projectile);

// Where the projectile's path this tick enters the burst capsule; its
// current position when the path misses.
Vec2 ContactPoint(const EffectState& projectile, const Capsule& burst);

}  // namespace BurstReactions

}  // namespace sim
