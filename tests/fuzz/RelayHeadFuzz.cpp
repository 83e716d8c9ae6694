// The relay's datagram head, the allocation it carries, and the relay itself:
// the first input byte picks one of four senders, the rest is the datagram.
// A well-formed head writes back to the same bytes.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/online/wire/AccessToken.h"
#include "platform/online/wire/RelayHead.h"
#include "services/relay/Relay.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace wire = platform::online::wire;

const wire::Digest& Key() {
  static const wire::Digest key =
      wire::DeriveKey(platform::AsBytes("fuzz secret"), wire::AllocationPurpose);
  return key;
}

fuzz::Bytes Datagram(std::uint8_t sender, wire::RelayKind kind, std::uint32_t seat,
                     std::span<const std::uint8_t> body) {
  fuzz::Bytes bytes(wire::MaxRelayDatagram + 1);
  bytes[0] = sender;
  const auto size = wire::WriteRelayDatagram(std::span(bytes).subspan(1), {kind, {}, seat}, body);
  bytes.resize(size + 1);
  return bytes;
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  const auto host = wire::SignAllocation(Key(), {5, 0, 1, 1LL << 50});
  const auto guest = wire::SignAllocation(Key(), {5, 1, 2, 1LL << 50});
  const std::array<std::uint8_t, 4> payload = {5, 1, 0, 7};
  return {Datagram(0, wire::RelayKind::Bind, 0, host), Datagram(1, wire::RelayKind::Bind, 0, guest),
          Datagram(1, wire::RelayKind::Data, 0, payload),
          Datagram(0, wire::RelayKind::Data, 1, payload),
          Datagram(2, wire::RelayKind::KeepAlive, 0, {})};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::span<const std::uint8_t> datagram(data + 1, size - 1);
  std::span<const std::uint8_t> body;
  if (const auto head = wire::ReadRelayHead(datagram, body)) {
    std::array<std::uint8_t, wire::MaxRelayDatagram> out{};
    const auto written = wire::WriteRelayDatagram(out, *head, body);
    if (written != datagram.size() ||
        !std::equal(out.begin(), out.begin() + written, datagram.begin()))
      std::abort();
    wire::Allocation allocation;
    wire::VerifyAllocation(Key(), body, 0, allocation);
  }
  // One relay for the whole run, so bindings made by earlier inputs meet later ones.
  static services::Relay relay(
      Key(), {.IdleLimitMs = 1000, .Impair = {}}, [] { return std::int64_t{0}; },
      [] { return std::int64_t{0}; });
  static const std::array<platform::UdpEndpoint, 4> senders = {
      *platform::UdpEndpoint::From("127.0.0.1", 40001),
      *platform::UdpEndpoint::From("127.0.0.1", 40002),
      *platform::UdpEndpoint::From("127.0.0.2", 40001), *platform::UdpEndpoint::From("::1", 40001)};
  relay.Handle(senders[data[0] % 4], datagram);
  return 0;
}
