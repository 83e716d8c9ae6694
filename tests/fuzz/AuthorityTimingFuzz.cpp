// Timing probes and replies (GTM1 around VHAT) on arbitrary bytes: the
// host's reply writer and the guest's reply reader. Nothing throws; a
// refused reply changes no estimate.
#include <array>
#include <cstdint>
#include <vector>

#include "net/authority/AuthorityGameTiming.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const net::AuthorityActionScope Scope(5, 2, 1, 1, 3);

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  net::AuthorityGameTiming timing;
  timing.Bind(Scope, 2);
  Bytes probe(44);
  timing.WriteProbe(1.0, probe);
  Bytes reply(52);
  std::array<std::uint8_t, 24> scratch{};
  net::AuthorityGameTiming::WriteReply(Scope, 2, 90, probe, 44, reply, scratch);
  return {probe, reply};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const int length = static_cast<int>(size);
  std::array<std::uint8_t, 52> reply{};
  std::array<std::uint8_t, 24> scratch{};
  const int written =
      net::AuthorityGameTiming::WriteReply(Scope, 2, 90, bytes, length, reply, scratch);
  if (written != 0 && written != 52) __builtin_trap();

  net::AuthorityGameTiming timing;
  timing.Bind(Scope, 2);
  std::array<std::uint8_t, 44> probe{};
  for (int i = 0; i < 8; ++i) timing.WriteProbe(1.0 + i * 0.01, probe);
  const double before = timing.HostTick(1.2);
  if (!timing.Receive(bytes, length, 1.2) && timing.HostTick(1.2) != before) __builtin_trap();

  net::AuthorityTiming bare;
  bare.WriteProbe(0.0, probe);
  if (!bare.Receive(bytes, length, 1, 0.1) && bare.Ready()) __builtin_trap();
  return 0;
}
