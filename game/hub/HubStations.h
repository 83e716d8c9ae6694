#pragma once
// The hub's stations in label order, and how each one's label is shown.
#include <span>
#include <string_view>

#include "game/hub/HubTypes.h"
#include "sim/core/ids/ClassId.h"

namespace game {

namespace HubStations {

struct Station {
  HubPromptKind Kind = HubPromptKind::None;
  sim::ClassId Class = sim::ClassId::Pyromancer;
  std::string_view Name;
};

inline constexpr std::string_view RiftName = "Rift";
inline constexpr std::string_view PracticeName = "Practice";

std::span<const Station> All();

// The hub vote zone of a station: the rift 0, practice 1, others -1.
int ZoneOf(const Station& station);

}  // namespace HubStations

namespace HubCallouts {

// The vote stations show their vote card while one is up; the others show
// their prompt while it is the one offered.
Callout For(const HubStations::Station& station, const HubPrompt& prompt, bool voteCard);

}  // namespace HubCallouts

}  // namespace game
