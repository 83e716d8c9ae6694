// Arbitrary datagrams into both roles of the authority network driver, on a
// host that has seated one guest and bound a run, and on a guest that holds
// a welcome: nothing throws and nothing crashes. An input carries several
// datagrams, each raised at both ends with a pump after it, so the admission
// that every input pays for (the networks' buffers are sized when they are
// made) serves a run of datagrams.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/LoopbackParty.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* Version = "0.9.0";
constexpr std::array<std::uint8_t, 32> Claim{4, 0, 0, 9};
constexpr int MaxDatagrams = 8;

// The host reads the world and never steps it, so one run serves every
// input; only the host's presentation observer is taken off again.
sim::Simulation& Run() {
  static const auto run = [] {
    auto made = std::make_unique<sim::Simulation>(nullptr, 7);
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
    made->StartRun(7, classes);
    return made;
  }();
  return *run;
}

struct Admitted {
  net::LoopbackParty Party{2};
  std::unique_ptr<net::AuthorityGameNetwork> Host, Guest;
  int GuestId = -1;
  double Now = 0;

  Admitted() {
    Party.Connect(1);
    Party.End(0).Poll();
    Party.End(1).Poll();
    Host = net::AuthorityGameNetwork::Host(&Party.End(0), 3, Version, {});
    Guest = net::AuthorityGameNetwork::Guest(&Party.End(1), 0, Version, Claim, {});
    GuestId = Party.End(1).LocalId();
    for (int i = 0; i < 3; ++i) Exchange(0.5, 500);
    std::vector<net::AuthoritySeatActor> actors;
    for (int seat = 1; seat <= 2; ++seat) {
      net::AuthoritySeatView view;
      if (!Host->HostSession()->Seats().TryGetSeat(seat, view)) __builtin_trap();
      actors.emplace_back(seat, view.OccupantGeneration, seat);
    }
    Host->HostSession()->BindWorld(&Run(), actors);
    Host->Pump(Now += 0.1, 8);
  }
  ~Admitted() {
    Host.reset();
    Run().World().SetPresentationObserver(nullptr);
  }

  void Exchange(double seconds, int ms) {
    Guest->Pump(Now += seconds, 8);
    Party.Advance(ms);
    Party.End(0).Poll();
    Host->Pump(Now, 8);
    Party.End(1).Poll();
  }
};

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  // A hello, then what each end received over a bound run, as captured.
  Bytes hello(80);
  net::AuthorityGameAdmissionCodec(Version).WriteHello(Claim, 1, hello);
  std::vector<Bytes> toHost, toGuest;
  {
    Admitted admitted;
    const auto keep = [](std::vector<Bytes>& into) {
      return [&into](int, std::span<const std::uint8_t> bytes, int length) {
        if (into.size() < MaxDatagrams) into.emplace_back(bytes.begin(), bytes.begin() + length);
      };
    };
    admitted.Party.End(0).AuthorityReceived.Subscribe(keep(toHost));
    admitted.Party.End(1).AuthorityReceived.Subscribe(keep(toGuest));
    for (int i = 0; i < 12; ++i) admitted.Exchange(1.0 / 30, 33);
  }
  std::vector<Bytes> seeds{Join({hello})};
  if (!toHost.empty()) seeds.push_back(Join(toHost));
  if (!toGuest.empty()) seeds.push_back(Join(toGuest));
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8 * 1024) return 0;
  static const std::uint64_t started = net::WorldHash::Of(Run().World());
  {
    Admitted admitted;
    int raised = 0;
    for (const auto bytes : fuzz::Pieces({data, size})) {
      if (++raised > MaxDatagrams) break;
      const int length = static_cast<int>(bytes.size());
      admitted.Party.End(0).AuthorityReceived.Raise(admitted.GuestId, bytes, length);
      admitted.Party.End(1).AuthorityReceived.Raise(0, bytes, length);
      admitted.Host->Pump(admitted.Now += 0.1, 8);
      admitted.Guest->Pump(admitted.Now, 8);
    }
  }
  if (net::WorldHash::Of(Run().World()) != started) std::abort();
  return 0;
}
