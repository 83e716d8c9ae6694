#pragma once
// Which ticks reward: a tick that clears a room, grants, offers, picks, learns
// or buys (a relic, or a relic's next tier) makes what the reward needs as it
// comes, so the counts of a fight's steady allocations leave such ticks apart.
#include <span>

#include "sim/core/SimEvent.h"

namespace velmora_testing {

inline bool Rewards(std::span<const sim::SimEvent> events) {
  using T = sim::SimEventType;
  for (const sim::SimEvent& event : events) switch (event.Type) {
      case T::RoomCleared:
      case T::LevelUp:
      case T::NodeLearned:
      case T::NodeUnlearned:
      case T::ItemBought:
      case T::RelicOffered:
      case T::RelicBought:
      case T::ItemUpgraded:
      case T::DoorsOpened:
      case T::RewardGranted:
      case T::OffersRerolled:
      case T::CardPicked:
      case T::DoorsUnlocked:
        return true;
      default:
        break;
    }
  return false;
}

}  // namespace velmora_testing
