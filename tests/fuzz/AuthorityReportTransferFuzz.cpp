// Report parts GPR1 and acknowledgements GRA1 on arbitrary bytes: a refused
// part or acknowledgement changes neither side's progress.
#include <array>
#include <cstdint>
#include <vector>

#include "net/authority/AuthorityReportTransfer.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
// Seeds and fuzz inputs share this one scope, so a seed carries the same scope that the target
// passes to both its receiver and its sender.
const net::AuthorityActionScope Scope(3, 2, 1, 4, 1);
}

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  net::AuthorityReportTransfer send;
  send.Publish(2, std::vector<std::uint8_t>(1500, 9));
  net::AuthorityReportTransfer receive;
  std::array<std::uint8_t, net::AuthorityReportTransfer::PacketBytes> packet{};
  // WriteNext returns the packet's length, and zero or less ends the loop. The packet buffer is
  // reused, so only its first n bytes go into the seed. Each part also goes to the receiver, so
  // the acknowledgement written below answers parts that really arrived.
  for (int n; (n = send.WriteNext(Scope, 0, packet)) > 0;) {
    seeds.emplace_back(packet.begin(), packet.begin() + n);
    receive.Receive(Scope, packet, n);
  }
  const int n = receive.WriteAcknowledgement(Scope, packet);
  seeds.emplace_back(packet.begin(), packet.begin() + n);
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const int length = static_cast<int>(size);
  net::AuthorityReportTransfer receive;
  // On a fresh receiver the result must agree with the phase: true only if this single input
  // completed one, false if it did not.
  if (receive.Receive(Scope, bytes, length) != (receive.CompletedPhase() >= 1)) __builtin_trap();
  net::AuthorityReportTransfer send;
  send.Publish(2, std::vector<std::uint8_t>(5000, 1));
  std::array<std::uint8_t, net::AuthorityReportTransfer::PacketBytes> packet{};
  // These sends put parts on the way before the input is read as an acknowledgement. Nothing has
  // been acknowledged yet, so after a refusal the count must still be 0.
  for (int i = 0; i < 3; ++i) send.WriteNext(Scope, 0, packet);
  if (!send.ReceiveAcknowledgement(Scope, bytes, length) && send.AcknowledgedParts() != 0)
    __builtin_trap();
  return 0;
}
