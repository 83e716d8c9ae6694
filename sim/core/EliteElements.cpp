/*
 * Assign reads the run's values and stores what For returns. For narrows the case by kind, floor
 * chance and a hashed roll before the room theme picks the element.
 */
#include "sim/core/EliteElements.h"

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EliteElements {

Element For(std::int32_t seed, std::int32_t floor, std::int32_t room, std::int32_t enemyId,
            EnemyKind kind, RoomTheme theme) {
  if (!EnemyCatalog::IsElite(kind)) return Element::None;
  const int percent = Tuning::ElementalElitePercent(floor);
  if (percent <= 0) return Element::None;
  // The remainder runs from 0 to 99, so a chance of 25 lets 0 to 24 through and 100 lets all
  // through.
  if (Mix(seed, floor, room, enemyId, ChanceSalt) % 100u >= static_cast<std::uint32_t>(percent))
    return Element::None;
  switch (theme) {
    case RoomTheme::Library:
      return Element::Storm;
    case RoomTheme::Forge:
      return Element::Fire;
    case RoomTheme::Catacomb:
      return Element::Frost;
    case RoomTheme::Sanctum:
      // A second salt gives this pick its own hash, apart from the chance roll. The remainder, 0
      // to 2, is cast straight to Element, so renumbering that enum changes the outcome.
      return static_cast<Element>(Mix(seed, floor, room, enemyId, ElementSalt) % 3u);
  }
  return Element::None;
}

void Assign(const SimWorld& world, EnemyState& enemy) {
  const RunState* run = world.Run.get();
  if (run == nullptr || run->Layout == nullptr || run->Practice != nullptr) {
    // Written explicitly so that an affinity set earlier does not linger.
    enemy.ElementalAffinity = Element::None;
    return;
  }
  enemy.ElementalAffinity =
      For(run->RunSeed, run->ScalingFloor(), run->Room, enemy.Id, enemy.Kind, run->Layout->Theme);
}

}  // namespace sim::EliteElements
