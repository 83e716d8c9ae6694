/*
 * Supplies the edits that pass straight through to the simulation or world and record nothing.
 */
#include "net/authority/host/IAuthorityRunEdits.h"

#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"

namespace net {

namespace {

class PlainRunEdits final : public IAuthorityRunEdits {
 public:
  sim::PlayerState& Arrive(sim::Simulation& simulation, std::int32_t actorId,
                           sim::ClassId cls) override {
    return simulation.Arrive(actorId, cls);
  }
  bool Remove(sim::SimWorld& world, std::int32_t actorId) override {
    return world.RemovePlayer(actorId);
  }
  // Retaking a seat leaves the world as it is, so there is nothing to do.
  void Seat(const sim::SimWorld&, std::int32_t, std::int32_t, bool) override {}
};

}  // namespace

IAuthorityRunEdits& IAuthorityRunEdits::Plain() {
  // One stateless instance serves all callers.
  static PlainRunEdits edits;
  return edits;
}

}  // namespace net
