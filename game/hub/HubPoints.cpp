/*
 * Fills in the reach shapes a layout left out and picks the one station a player is offered. The
 * constructor pairs each present station with a footprint, which lets PromptFor measure them all
 * the same way. PromptFor then runs over the stations in a fixed order, keeping the best distance
 * so far and letting a later candidate that is no farther replace it.
 */
#include "game/hub/HubPoints.h"

#include <utility>

#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningCore.h"

namespace game {
namespace {

std::optional<Footprint> FootprintOf(const std::optional<sim::Vec2>& point,
                                     const std::optional<Footprint>& given) {
  // A footprint given without its station is dropped, so the two are present or absent together.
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
    // A short footprint list is topped up with point footprints and surplus entries are ignored:
    // three pedestals with two footprints get a point for the third.
    const bool has = given.PedestalFootprints && i < given.PedestalFootprints->size();
    PedestalFootprints.push_back(has ? (*given.PedestalFootprints)[i]
                                     : Footprint::At(Pedestals[i]));
  }
}

}  // namespace game

namespace game {

HubPrompt HubPoints::PromptFor(sim::Vec2 player, const HubPoints& points) {
  HubPrompt best = HubPrompt::None;
  float bestDistance = sim::ToSingle(sim::Tuning::InteractRange);
  const auto consider = [&](HubPromptKind kind, sim::ClassId cls, sim::Vec2 point,
                            const Footprint& footprint) {
    // A round rift or waystone counts only from inside its circle, without the extra range: with
    // radius 2 a player 2.5 m from the centre is turned away, since 6.25 > 4.
    if ((kind == HubPromptKind::Rift || kind == HubPromptKind::Waystone) && footprint.Round &&
        footprint.Radius > 0.0f) {
      const sim::SimScalar radius = sim::FromSingle(footprint.Radius);
      if ((player - footprint.Centre).LengthSquared() > radius * radius) return;
    }
    const float d = footprint.DistanceTo(player);
    // Equality passes, which admits a player exactly at InteractRange and makes the order of the
    // calls below decide ties.
    if (d > bestDistance) return;
    best = HubPrompt{kind, cls, point};
    bestDistance = d;
  };
  for (std::size_t i = 0; i < points.Pedestals.size() && i < points.PedestalFootprints.size(); ++i)
    consider(HubPromptKind::Pedestal, static_cast<sim::ClassId>(i), points.Pedestals[i],
             points.PedestalFootprints[i]);
  consider(HubPromptKind::Rift, sim::ClassId::Pyromancer, points.Rift, points.RiftFootprint);
  if (points.Waystone && points.WaystoneFootprint)
    consider(HubPromptKind::Waystone, sim::ClassId::Pyromancer, *points.Waystone,
             *points.WaystoneFootprint);
  if (points.Ledger && points.LedgerFootprint)
    consider(HubPromptKind::Ledger, sim::ClassId::Pyromancer, *points.Ledger,
             *points.LedgerFootprint);
  if (points.Companions && points.CompanionsFootprint)
    consider(HubPromptKind::Companions, sim::ClassId::Pyromancer, *points.Companions,
             *points.CompanionsFootprint);
  if (points.Wardrobe && points.WardrobeFootprint)
    consider(HubPromptKind::Wardrobe, sim::ClassId::Pyromancer, *points.Wardrobe,
             *points.WardrobeFootprint);
  return best;
}

}  // namespace game
