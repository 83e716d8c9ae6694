#pragma once
// Achievements: the fixed table of what clearing deep floors with a class
// earns, and the profile's view of what this player holds (earned, seen,
// title, worn items). Earning itself is decided by the run archive service;
// the game only predicts a finished run's earns and adopts the fetched list.
// Main thread only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/ProfileData.h"
#include "sim/core/ids/ClassId.h"

namespace net {
struct RunReport;
}

namespace game {

struct AchievementDef {
  std::string_view Id;
  std::string_view Name;
  sim::ClassId Class = sim::ClassId::Pyromancer;
  int Floor = 0;
  std::vector<std::string_view> Items;
};

namespace AchievementCatalog {

// The position in this table is the achievement's wire index.
std::span<const AchievementDef> All();
const AchievementDef* Get(std::string_view id);
int IndexOf(std::string_view id);
const AchievementDef* At(int position);
// "Clear floor 4 as a Pyromancer".
std::string Requirement(const AchievementDef& entry);
// A floor counts only once its sixth room, the boss room, was cleared.
int CompletedFloor(int clearedFloor, int clearedRoom);
std::vector<std::string> EarnedBy(sim::ClassId classId, int clearedFloor, int clearedRoom);

}  // namespace AchievementCatalog

namespace PlayerAchievements {

// Distinct earned ids the catalog knows, in stored order.
const std::vector<std::string>& Earned();
bool Has(std::string_view id);
// The stored title when earned, else "".
std::string Title();
// False (and nothing changes) for an id not earned; "" clears.
bool SetTitle(std::string_view id);
bool Unseen(std::string_view id);
void MarkAllSeen();
// What a finished run would newly earn for the actor.
std::vector<std::string> PendingEarns(const net::RunReport& report, int actorId);
// Adopts the service's list for the owner; answers the newly earned ids.
std::vector<std::string> Apply(std::string_view owner, std::span<const std::string> fetched);

// Worn cosmetics.
std::string Stored(sim::ClassId classId, CosmeticSlot slot);
bool Wearable(sim::ClassId classId, CosmeticSlot slot, std::string_view id);
std::string Equipped(sim::ClassId classId, CosmeticSlot slot);
// False for an item that may not be worn there; "" takes the slot off.
bool Equip(sim::ClassId classId, CosmeticSlot slot, std::string_view id);
void Put(ProfileData& profile, sim::ClassId classId, CosmeticSlot slot, std::string_view id);

}  // namespace PlayerAchievements

}  // namespace game
