#pragma once
// The hub's interaction points with their reach shapes. Every present point
// has a footprint, and there is one pedestal footprint per pedestal: what the
// layout leaves out becomes a point footprint at the station.
#include <optional>
#include <vector>

#include "game/hub/Footprint.h"
#include "game/hub/HubTypes.h"
#include "sim/core/Vec2.h"

namespace game {

class HubPoints {
 public:
  // What a layout gives; any footprint may be missing.
  struct Given {
    std::vector<sim::Vec2> Pedestals;
    sim::Vec2 Rift{};
    std::optional<sim::Vec2> Waystone;
    std::optional<sim::Vec2> Ledger;
    std::optional<std::vector<Footprint>> PedestalFootprints;
    std::optional<Footprint> RiftFootprint;
    std::optional<Footprint> WaystoneFootprint;
    std::optional<Footprint> LedgerFootprint;
    std::optional<sim::Vec2> Companions;
    std::optional<Footprint> CompanionsFootprint;
    std::optional<sim::Vec2> Wardrobe;
    std::optional<Footprint> WardrobeFootprint;
  };

  explicit HubPoints(Given given);

  // The station offered at the player's position: the nearest within 1.5 m
  // of its footprint (inside the circle for a round rift or waystone), the
  // later one on a tie; HubPrompt::None when none is.
  static HubPrompt PromptFor(sim::Vec2 player, const HubPoints& points);

  std::vector<sim::Vec2> Pedestals;
  sim::Vec2 Rift{};
  std::optional<sim::Vec2> Companions;
  std::optional<Footprint> CompanionsFootprint;
  std::optional<sim::Vec2> Wardrobe;
  std::optional<Footprint> WardrobeFootprint;
  std::optional<sim::Vec2> Waystone;
  std::optional<sim::Vec2> Ledger;
  std::vector<Footprint> PedestalFootprints;
  Footprint RiftFootprint{};
  std::optional<Footprint> WaystoneFootprint;
  std::optional<Footprint> LedgerFootprint;
};

}  // namespace game
