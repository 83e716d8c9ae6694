// Hellos VHGH and welcomes VHGW on arbitrary bytes, read by the host's and
// the guest's admission. A refused welcome leaves its target as it was; an
// accepted one is valid and, from this build, writes back to exactly the
// bytes it came from.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/authority/AuthorityGameAdmission.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* Version = "0.9.0";
constexpr std::array<std::uint8_t, 32> Claim{4, 0, 0, 9};

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  net::AuthorityGameAdmissionCodec codec(Version);
  std::vector<Bytes> seeds;
  Bytes hello(80);
  codec.WriteHello(Claim, 1, hello);
  seeds.push_back(hello);
  net::AuthorityGameWelcome w;
  w.Status = net::AuthorityGameWelcomeStatus::Accepted;
  w.Request = 1;
  w.Session = 9;
  w.Seat = 3;
  w.Occupant = w.Connection = 2;
  w.Phase = 1;
  w.Actor = 3;
  w.Context = w.Metadata = w.Room = w.Recovery = 1;
  w.Kind = net::AuthorityGamePhase::Dungeon;
  w.Roster[0] = {1, 1, 1, 3};
  w.Roster[2] = {2, 2, 3, 3};
  w.Roster[3] = {1, 0, 4, 9};
  w.BotChoices[3] = sim::BotChoice(1, -1, sim::BotTheme::None, sim::BotLoadout{});
  Bytes welcome(256);
  codec.WriteWelcome(w, welcome);
  seeds.push_back(welcome);
  net::AuthorityGameWelcome refusal;
  refusal.Request = 1;
  refusal.Session = 9;
  refusal.Status = net::AuthorityGameWelcomeStatus::Full;
  codec.WriteWelcome(refusal, welcome);
  seeds.push_back(welcome);
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const int length = static_cast<int>(size);
  net::AuthorityGameAdmissionCodec codec(Version);

  std::array<std::uint8_t, 32> claim{};
  std::int32_t request = 0;
  bool compatible = false;
  if (codec.TryReadHello(bytes, length, claim, request, compatible)) {
    if (request < 1 || claim == std::array<std::uint8_t, 32>{}) __builtin_trap();
  } else if (request != 0 || claim != std::array<std::uint8_t, 32>{}) {
    __builtin_trap();
  }

  net::AuthorityGameWelcome welcome;
  welcome.Request = -5;
  if (codec.TryReadWelcome(true, bytes, length, welcome)) {
    std::vector<std::uint8_t> again(256);
    // A refusal from another build is read too; it writes back with this
    // build's version.
    if (!welcome.Valid() || codec.WriteWelcome(welcome, again) != 256 ||
        (welcome.CompatibleBuild && std::memcmp(again.data(), data, 256) != 0))
      __builtin_trap();
  } else if (welcome.Request != -5) {
    __builtin_trap();
  }

  net::AuthorityGameAdmissionClient client(Version, Claim);
  if (client.TryReceive(true, bytes, length) && client.AwaitingReply()) __builtin_trap();
  return 0;
}
