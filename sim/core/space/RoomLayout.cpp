/*
 * Moves the gathered parts of a room into a mostly constant record, and copies its points out for
 * those who need no more.
 */
#include "sim/core/space/RoomLayout.h"

#include <utility>

namespace sim {

// Parts comes by value, so the lists and shared pointers are moved, not copied. IdentityIndex,
// Offers, Seals and SealedShape keep their defaults here.
RoomLayout::RoomLayout(Parts parts)
    : Seed(parts.Seed),
      Fallback(parts.Fallback),
      Archetype(parts.Archetype),
      Size(parts.Size),
      Theme(parts.Theme),
      Reward(parts.Reward),
      Grid(std::move(parts.Grid)),
      Shape(std::move(parts.Shape)),
      PlayerSpawn(parts.PlayerSpawn),
      EnemySpawns(std::move(parts.EnemySpawns)),
      Entry(parts.Entry),
      Doors(std::move(parts.Doors)),
      HasService(parts.HasService),
      // Without a service its box and point stay zero whatever is passed.
      ServiceBox(parts.HasService ? parts.ServiceBox : Box()),
      ServicePoint(parts.HasService ? parts.ServicePoint : Vec2::Zero),
      RewardPoint(parts.RewardPoint),
      Dressing(std::move(parts.Dressing)),
      Stamps(std::move(parts.Stamps)) {}

// Builds a new object on each call. HasService is not passed along, so a room without one shows
// only as a zero point.
std::shared_ptr<const RoomPoints> RoomLayout::ToPoints() const {
  return std::make_shared<const RoomPoints>(PlayerSpawn, EnemySpawns, Doors, ServicePoint,
                                            RewardPoint);
}

}  // namespace sim
