#pragma once
// Puts a scene's running simulation into a chosen room, or its current room
// already cleared, so a render or a test can show a room without playing up
// to it. Never in a lockstep party.
#include "sim/core/ids/RoomSpec.h"

namespace sim {
class Simulation;
}  // namespace sim

namespace game {

class SimRunner;

struct RoomStaging {
  static constexpr const char* PartyText = "Room staging is for renders and tests, never a party.";
  static constexpr const char* NoSimulationText = "The runner has no simulation yet.";
  static constexpr const char* NoRunText = "No run to clear a room in.";

  // Throws ArgumentNullException ("r") for no runner, InvalidOperationException
  // in a lockstep party or without a simulation.
  static sim::Simulation& Sim(SimRunner* r);
  static void Enter(SimRunner* r, int floor, int room, const sim::RoomSpec& spec);
  static void Clear(SimRunner* r);
};

}  // namespace game
