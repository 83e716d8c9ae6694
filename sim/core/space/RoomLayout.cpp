#include "sim/core/space/RoomLayout.h"

#include <utility>

namespace sim {

RoomLayout::RoomLayout(int seed, bool fallback, RoomArchetype archetype, RoomSize size, RoomTheme theme,
                       RoomReward reward, std::shared_ptr<const RoomGrid> grid,
                       std::shared_ptr<const RoomShape> shape, Vec2 playerSpawn, std::vector<Vec2> enemySpawns,
                       DoorSlot entry, std::vector<DoorSlot> doors, bool hasService, Box serviceBox,
                       Vec2 servicePoint, Vec2 rewardPoint, std::vector<DressingSlot> dressing,
                       std::vector<PlacedStamp> stamps)
    : Seed(seed),
      Fallback(fallback),
      Archetype(archetype),
      Size(size),
      Theme(theme),
      Reward(reward),
      Grid(std::move(grid)),
      Shape(std::move(shape)),
      PlayerSpawn(playerSpawn),
      EnemySpawns(std::move(enemySpawns)),
      Entry(entry),
      Doors(std::move(doors)),
      HasService(hasService),
      // Without a service its box and point stay zero whatever is passed.
      ServiceBox(hasService ? serviceBox : Box()),
      ServicePoint(hasService ? servicePoint : Vec2::Zero),
      RewardPoint(rewardPoint),
      Dressing(std::move(dressing)),
      Stamps(std::move(stamps)) {}

std::shared_ptr<const RoomPoints> RoomLayout::ToPoints() const {
  return std::make_shared<const RoomPoints>(PlayerSpawn, EnemySpawns, Doors, ServicePoint, RewardPoint);
}

}  // namespace sim
