#pragma once
// The hub's portal vote as the views show it: zone 0 is the rift, zone 1
// the practice portal.
#include <string>
#include <string_view>

#include "game/session/DoorVoteLook.h"

namespace sim {
class HubState;
class SimWorld;
struct PlayerState;
}  // namespace sim

namespace game::PortalVoteLook {

inline constexpr std::string_view NoClassText = "Choose a class first";
inline constexpr std::string_view RiftText = "Rift";
inline constexpr std::string_view PracticeText = "Practice";

VoteMarkerState Marker(const sim::PlayerState* player, const sim::HubState* hub, int zone);
bool Counting(const sim::SimWorld* world);
float Fill(const sim::SimWorld* world);
int CardZone(const sim::SimWorld* world, int localPlayerId);
std::string Card(const sim::SimWorld* world, int localPlayerId);
std::string Card(const sim::SimWorld* world, int localPlayerId, int zone);
// The card's text written into `into`, whose room is reused (the hub asks
// every frame).
void CardInto(const sim::SimWorld* world, int localPlayerId, int zone, std::string& into);
std::string_view CountingText(const sim::HubState* hub);

}  // namespace game::PortalVoteLook
