/*
 * Keeps the hub layout in float metres and converts it to simulation values each time it is read.
 * Configure copies one Settings whole, turning each optional station into a flag and a position.
 * The getters convert single positions, ToShape turns the walls into a room shape, and ToPoints
 * gathers the stations and their reach shapes for HubPoints. Configure has to run first, since
 * until then the lists are empty and the positions zero.
 */
#include "game/hub/HubData.h"

#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomShape.h"

namespace game {
namespace {

sim::Vec2 ToSim(platform::Vector2 point) {
  return {sim::FromSingle(point.x), sim::FromSingle(point.y)};
}

}  // namespace

void HubData::Configure(const Settings& settings) {
  _walls = settings.Walls;
  _pedestals = settings.Pedestals;
  _hasWaystone = settings.Waystone.has_value();
  // An absent station is stored at (0, 0), which is also a legal position, so only the flag tells
  // the two apart; Waystone() itself does not check it.
  _waystone = settings.Waystone.value_or(platform::Vector2{});
  _hasLedger = settings.Ledger.has_value();
  _ledger = settings.Ledger.value_or(platform::Vector2{});
  _hasFootprints = settings.PedestalPlinths.has_value();
  _pedestalPlinths = settings.PedestalPlinths.value_or(std::vector<platform::Vector2>{});
  _playerSpawn = settings.PlayerSpawn;
  _rift = settings.Rift;
  _pedestalRadius = settings.PedestalRadius;
  _riftFootprint = settings.RiftFootprint;
  _waystoneFootprint = settings.WaystoneFootprint;
  _ledgerFootprint = settings.LedgerFootprint;
  _hasPracticePortal = settings.PracticePortal.has_value();
  _practicePortal = settings.PracticePortal.value_or(platform::Vector2{});
  _practiceFacing = settings.PracticeFacing;
  _runGateRadius = settings.RunGateRadius;
  _waystoneRadius = settings.WaystoneRadius;
  _hasCompanions = settings.Companions.has_value();
  _companions = settings.Companions.value_or(platform::Vector2{});
  _companionsFootprint = settings.CompanionsFootprint;
  _hasWardrobe = settings.Wardrobe.has_value();
  _wardrobe = settings.Wardrobe.value_or(platform::Vector2{});
  _wardrobeFootprint = settings.WardrobeFootprint;
}

sim::Vec2 HubData::PlayerSpawn() const { return ToSim(_playerSpawn); }
sim::Vec2 HubData::Portal() const { return ToSim(_rift); }
sim::Vec2 HubData::PracticePortal() const { return ToSim(_practicePortal); }
sim::Vec2 HubData::PracticeFacing() const { return ToSim(_practiceFacing); }
sim::Vec2 HubData::Waystone() const { return ToSim(_waystone); }
sim::Vec2 HubData::Ledger() const { return ToSim(_ledger); }
sim::Vec2 HubData::Companions() const { return ToSim(_companions); }
sim::Vec2 HubData::Wardrobe() const { return ToSim(_wardrobe); }
sim::SimScalar HubData::RunGateRadius() const { return sim::FromSingle(_runGateRadius); }

sim::Vec2 HubData::WaystoneArrival() const {
  const sim::SimScalar offset = sim::FromSingle(WaystoneArrivalOffset);
  const sim::Vec2 waystone = Waystone();
  // The side is chosen by the sign of x: a waystone at x = -5 gives -3.8 and one at x = 5 gives
  // 3.8. At exactly 0 the offset is subtracted, giving -1.2.
  const sim::SimScalar x = _waystone.x < 0.0f ? waystone.X + offset : waystone.X - offset;
  return {x, waystone.Y};
}

std::shared_ptr<const sim::RoomShape> HubData::ToShape() const {
  std::vector<sim::Box> walls;
  walls.reserve(_walls.size());
  for (const Wall& wall : _walls) walls.emplace_back(ToSim(wall.Min), ToSim(wall.Max));
  return std::make_shared<const sim::RoomShape>(std::move(walls), std::nullopt,
                                                std::vector<sim::Box>{}, -1);
}

HubPoints HubData::ToPoints() const {
  HubPoints::Given given;
  given.Pedestals.reserve(_pedestals.size());
  // The order must be kept, because HubPoints::PromptFor reads a pedestal's index as its class id.
  for (const platform::Vector2& pedestal : _pedestals) given.Pedestals.push_back(ToSim(pedestal));
  given.Rift = Portal();
  if (_hasWaystone) given.Waystone = Waystone();
  if (_hasLedger) given.Ledger = Ledger();
  if (_hasCompanions) given.Companions = Companions();
  if (_hasWardrobe) given.Wardrobe = Wardrobe();
  // Without plinths every footprint stays unset and HubPoints falls back to point footprints, even
  // if rectangles or radii were configured.
  if (_hasFootprints) {
    std::vector<Footprint>& plinths = given.PedestalFootprints.emplace();
    plinths.reserve(_pedestalPlinths.size());
    for (const platform::Vector2& plinth : _pedestalPlinths)
      plinths.push_back(Footprint::Circle(ToSim(plinth), _pedestalRadius));
    given.RiftFootprint =
        _runGateRadius > 0.0f ? Footprint::Circle(Portal(), _runGateRadius) : BoxOf(_riftFootprint);
    // Set even when there is no waystone, as is the ledger's below; HubPoints drops a footprint
    // whose station is absent. A radius above zero takes the place of the rectangle.
    given.WaystoneFootprint = _waystoneRadius > 0.0f
                                  ? Footprint::Circle(Waystone(), _waystoneRadius)
                                  : BoxOf(_waystoneFootprint);
    given.LedgerFootprint = BoxOf(_ledgerFootprint);
    if (_hasCompanions) given.CompanionsFootprint = BoxOf(_companionsFootprint);
    if (_hasWardrobe) given.WardrobeFootprint = BoxOf(_wardrobeFootprint);
  }
  return HubPoints(std::move(given));
}

Footprint HubData::BoxOf(HubRect rect) {
  return Footprint::Rect(sim::Box(ToSim({rect.MinX, rect.MinY}), ToSim({rect.MaxX, rect.MaxY})));
}

}  // namespace game
