#pragma once
// Ids and small values of the hub: station kinds, the label kinds and the
// prompt the local player is offered.
#include <cstdint>

#include "sim/core/Vec2.h"
#include "sim/core/ids/ClassId.h"

namespace game {

enum class HubPromptKind : std::int32_t {
  None = 0,
  Pedestal = 1,
  Rift = 2,
  Beacon = 3,
  Teleporter = 4,
  Ledger = 5,
  Waystone = 6,
  Practice = 7,
  Companions = 8,
  Wardrobe = 9,
};

// How a station's label is shown; distinct from the simulation's ping kinds.
enum class Callout : std::int32_t { Label = 0, Prompt = 1, VoteCard = 2 };

struct HubPrompt {
  HubPromptKind Kind = HubPromptKind::None;
  // The pedestal's class; Pyromancer (0) for every other kind.
  sim::ClassId Class = sim::ClassId::Pyromancer;
  sim::Vec2 Point{};

  static const HubPrompt None;

  friend bool operator==(const HubPrompt&, const HubPrompt&) = default;
};

inline constexpr HubPrompt HubPrompt::None{};

}  // namespace game
