/*
 * Lays out the hub courtyard as fixed coordinates, passes them through HubData::Configure and
 * shares the one result.
 */
#include "game/hub/HubCourtyard.h"

namespace game {
namespace {

HubData Build() {
  HubData::Settings courtyard;
  // Four walls a metre thick around the square from -12 to 12.
  courtyard.Walls = {
      {{-13.0f, -13.0f}, {13.0f, -12.0f}},
      {{-13.0f, 12.0f}, {13.0f, 13.0f}},
      {{-13.0f, -12.0f}, {-12.0f, 12.0f}},
      {{12.0f, -12.0f}, {13.0f, 12.0f}},
  };
  courtyard.PlayerSpawn = {0.0f, -6.0f};
  courtyard.Pedestals = {{-4.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 0.0f}};
  // The plinths repeat the pedestal points, so both lists must change together to stay aligned.
  courtyard.PedestalPlinths =
      std::vector<platform::Vector2>{{-4.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 0.0f}};
  courtyard.PedestalRadius = 0.8f;
  courtyard.Rift = {0.0f, 8.0f};
  courtyard.RunGateRadius = 2.5f;
  // Footprints are given as min x, min y, max x, max y. This one reaches 2.5 each way from the
  // rift at (0, 8), and has to be moved along with it.
  courtyard.RiftFootprint = {-2.5f, 5.5f, 2.5f, 10.5f};
  courtyard.PracticePortal = platform::Vector2{8.0f, 8.0f};
  courtyard.PracticeFacing = {0.0f, -1.0f};
  courtyard.Waystone = platform::Vector2{-8.0f, -2.0f};
  courtyard.WaystoneRadius = 1.0f;
  courtyard.WaystoneFootprint = {-9.0f, -3.0f, -7.0f, -1.0f};
  courtyard.Ledger = platform::Vector2{8.0f, -2.0f};
  courtyard.LedgerFootprint = {7.0f, -3.0f, 9.0f, -1.0f};
  courtyard.Companions = platform::Vector2{-8.0f, 6.0f};
  courtyard.CompanionsFootprint = {-9.5f, 5.0f, -6.5f, 7.0f};
  courtyard.Wardrobe = platform::Vector2{8.0f, 3.0f};
  courtyard.WardrobeFootprint = {7.0f, 2.0f, 9.0f, 4.0f};
  HubData data;
  data.Configure(courtyard);
  return data;
}

}  // namespace

const HubData& HubCourtyard() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const HubData courtyard = Build();
  return courtyard;
}

}  // namespace game
