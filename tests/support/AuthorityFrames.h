#pragma once
// A stand-in for the host's world projection in tests and benchmarks: every
// carried object of the world as one record of a state frame, its payload
// the object's game record.
#include <cstdint>
#include <span>
#include <vector>

#include "net/authority/AuthorityGameFrame.h"
#include "net/authority/AuthorityPresentationRecords.h"
#include "sim/core/SimWorld.h"

namespace authority_testing {

class WorldFrames {
 public:
  WorldFrames() : _scratch(262144) {}

  // False when a record did not fit the frame.
  bool Fill(const sim::SimWorld& world, net::AuthorityGameFrame& frame, int sequence) {
    frame.Clear();
    frame.Epoch = 1;
    frame.MetadataRevision = 1;
    frame.Sequence = sequence;
    frame.Tick = world.Tick;
    bool ok = true;
    const auto all = [&](const auto& list) {
      for (const auto& entry : list) ok = ok && Add(frame, *entry);
    };
    all(world.Players);
    all(world.Enemies);
    all(world.Effects);
    all(world.Hostiles);
    all(world.Hazards);
    all(world.Pickups);
    all(world.Effigies);
    all(world.Orbits);
    if (world.Boss) ok = ok && Add(frame, *world.Boss);
    if (world.Warden) ok = ok && Add(frame, *world.Warden);
    if (world.Run) {
      ok = ok && Add(frame, *world.Run);
      all(world.Run->Players);
    }
    return ok;
  }

 private:
  template <class T>
  bool Add(net::AuthorityGameFrame& frame, const T& object) {
    namespace Records = net::AuthorityPresentationRecords;
    const int size = Records::Write(object, _scratch);
    net::AuthorityGameFailure failure{};
    return frame.TryAdd(
        Records::Kind(object), Records::Id(object), 0,
        std::span<const std::uint8_t>(_scratch).first(static_cast<std::size_t>(size)), failure);
  }

  std::vector<std::uint8_t> _scratch;
};

}  // namespace authority_testing
