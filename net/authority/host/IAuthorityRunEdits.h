#pragma once
// How the host session changes the roster of a running world. The game
// routes these through its run recording so a replay sees the same edits;
// without one, Plain() edits the world alone.
#include <cstdint>

#include "sim/core/ids/ClassId.h"

namespace sim {
class Simulation;
class SimWorld;
struct PlayerState;
}  // namespace sim

namespace net {

class IAuthorityRunEdits {
 public:
  virtual ~IAuthorityRunEdits() = default;
  // A player arrives in the running run with that class.
  virtual sim::PlayerState& Arrive(sim::Simulation& simulation, std::int32_t actorId,
                                   sim::ClassId cls) = 0;
  // False when nobody was removed.
  virtual bool Remove(sim::SimWorld& world, std::int32_t actorId) = 0;
  // A guest took a seat of a running run again.
  virtual void Seat(const sim::SimWorld& world, std::int32_t seatId, std::int32_t actorId,
                    bool bot) = 0;

  static IAuthorityRunEdits& Plain();
};

}  // namespace net
