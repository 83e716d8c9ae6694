#include "game/hub/HubPoints.h"

#include <utility>

namespace game {
namespace {

std::optional<Footprint> FootprintOf(const std::optional<sim::Vec2>& point,
                                     const std::optional<Footprint>& given) {
  if (!point) return std::nullopt;
  return given ? *given : Footprint::At(*point);
}

}  // namespace

HubPoints::HubPoints(Given given)
    : Pedestals(std::move(given.Pedestals)),
      Rift(given.Rift),
      Companions(given.Companions),
      CompanionsFootprint(FootprintOf(given.Companions, given.CompanionsFootprint)),
      Wardrobe(given.Wardrobe),
      WardrobeFootprint(FootprintOf(given.Wardrobe, given.WardrobeFootprint)),
      Waystone(given.Waystone),
      Ledger(given.Ledger),
      RiftFootprint(given.RiftFootprint ? *given.RiftFootprint : Footprint::At(given.Rift)),
      WaystoneFootprint(FootprintOf(given.Waystone, given.WaystoneFootprint)),
      LedgerFootprint(FootprintOf(given.Ledger, given.LedgerFootprint)) {
  PedestalFootprints.reserve(Pedestals.size());
  for (std::size_t i = 0; i < Pedestals.size(); ++i) {
    const bool has = given.PedestalFootprints && i < given.PedestalFootprints->size();
    PedestalFootprints.push_back(has ? (*given.PedestalFootprints)[i]
                                     : Footprint::At(Pedestals[i]));
  }
}

}  // namespace game
