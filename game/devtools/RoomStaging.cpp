/*
 * Both operations reach the simulation through Sim, so its refusals apply to each before anything
 * is staged. Enter stages the room it is given, while Clear stages the run's own floor, room and
 * spec again with the last argument true.
 */
#include "game/devtools/RoomStaging.h"

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"

namespace game {

sim::Simulation& RoomStaging::Sim(SimRunner* r) {
  if (r == nullptr) throw sim::ArgumentNullException("r");
  if (r->Driver() == SceneDriver::LockstepParty) throw sim::InvalidOperationException(PartyText);
  if (r->Loop() == nullptr || r->Loop()->Sim() == nullptr)
    throw sim::InvalidOperationException(NoSimulationText);
  return *r->Loop()->Sim();
}

void RoomStaging::Enter(SimRunner* r, int floor, int room, const sim::RoomSpec& spec) {
  Sim(r).StageRoom(floor, room, spec, false);
}

void RoomStaging::Clear(SimRunner* r) {
  sim::Simulation& simulation = Sim(r);
  const sim::RunState* run = simulation.World().Run.get();
  // A simulation can exist without a run, and the floor, room and spec passed on below are read
  // from that run.
  if (run == nullptr) throw sim::InvalidOperationException(NoRunText);
  simulation.StageRoom(run->Floor, run->Room, run->Current, true);
}

}  // namespace game
