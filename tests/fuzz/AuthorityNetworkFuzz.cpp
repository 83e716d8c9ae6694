// Arbitrary datagrams into both roles of the authority network driver, on a
// host that has seated one guest and bound a run, and on a guest that holds
// a welcome: nothing throws and nothing crashes.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/LoopbackParty.h"
#include "sim/Simulation.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* Version = "0.9.0";
constexpr std::array<std::uint8_t, 32> Claim{4, 0, 0, 9};

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  Bytes hello(80);
  net::AuthorityGameAdmissionCodec(Version).WriteHello(Claim, 1, hello);
  return {hello};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const int length = static_cast<int>(size);
  net::LoopbackParty party(2);
  party.Connect(1);
  party.End(0).Poll();
  party.End(1).Poll();
  auto host = net::AuthorityGameNetwork::Host(&party.End(0), 3, Version, {});
  auto guest = net::AuthorityGameNetwork::Guest(&party.End(1), 0, Version, Claim, {});
  const int guestId = party.End(1).LocalId();
  double now = 0;
  for (int i = 0; i < 3; ++i) {
    guest->Pump(now += 0.5, 8);
    party.Advance(500);
    party.End(0).Poll();
    host->Pump(now, 8);
    party.End(1).Poll();
  }
  sim::Simulation run(nullptr, 7);
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
  run.StartRun(7, classes);
  std::vector<net::AuthoritySeatActor> actors;
  for (int seat = 1; seat <= 2; ++seat) {
    net::AuthoritySeatView view;
    if (!host->HostSession()->Seats().TryGetSeat(seat, view)) __builtin_trap();
    actors.emplace_back(seat, view.OccupantGeneration, seat);
  }
  host->HostSession()->BindWorld(&run, actors);
  host->Pump(now += 0.1, 8);
  party.End(0).AuthorityReceived.Raise(guestId, bytes, length);
  party.End(1).AuthorityReceived.Raise(0, bytes, length);
  host->Pump(now += 0.1, 8);
  guest->Pump(now, 8);
  return 0;
}
