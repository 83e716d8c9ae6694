// The party services' hot paths: the relay forwarding datagrams on one core,
// and the transport driver's CPU for 1,000 datagrams.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "platform/online/TransportDriver.h"
#include "platform/online/wire/AccessToken.h"
#include "services/relay/Relay.h"

namespace {

namespace wire = platform::online::wire;
namespace online = platform::online;

// A guest's 64-byte datagram through the relay to its host: parse, check the
// binding, stamp the seat and send it on a loopback UDP socket.
void RelayForwarding(benchmark::State& state) {
  const auto key = wire::DeriveKey(platform::AsBytes("bench"), wire::AllocationPurpose);
  services::Relay relay(
      key, {.IdleLimitMs = 60000, .Impair = {}, .Current = {}}, [] { return std::int64_t{0}; },
      [] { return std::int64_t{0}; });
  relay.Open(*platform::UdpEndpoint::From("127.0.0.1", 0));
  platform::UdpSocket host, guest;
  host.Open(*platform::UdpEndpoint::From("127.0.0.1", 0));
  guest.Open(*platform::UdpEndpoint::From("127.0.0.1", 0));
  std::array<std::uint8_t, wire::MaxRelayDatagram> bytes{};
  const auto bind = [&](platform::UdpSocket& socket, std::uint16_t seat) {
    const auto blob = wire::SignAllocation(key, {1, seat, seat + 1u, 1});
    const auto size = wire::WriteRelayDatagram(bytes, {wire::RelayKind::Bind, {}, 0}, blob);
    relay.Handle(socket.LocalEndpoint(), std::span(bytes.data(), size));
  };
  bind(host, 0);
  bind(guest, 1);
  const std::vector<std::uint8_t> payload(56, 7);
  const auto size = wire::WriteRelayDatagram(bytes, {wire::RelayKind::Data, {}, 0}, payload);
  const auto from = guest.LocalEndpoint();
  std::array<std::uint8_t, 2048> drain{};
  platform::UdpEndpoint sender;
  std::int64_t n = 0;
  for (auto _ : state) {
    relay.Handle(from, std::span(bytes.data(), size));
    // The host's socket is emptied now and then so every send lands.
    if ((++n & 63) == 0)
      while (host.ReceiveFrom(sender, drain) >= 0) {
      }
  }
  state.SetItemsProcessed(n);
  if (relay.Counters().Forwarded != static_cast<std::uint64_t>(n))
    state.SkipWithError("a datagram was not forwarded");
}
BENCHMARK(RelayForwarding);

// 1,000 datagrams of 64 bytes from a guest's driver to a host's over the
// in-memory pair (no system calls): both ends' updates, acknowledgements and
// reads included.
void DriverThousandDatagrams(benchmark::State& state) {
  const bool reliable = state.range(0) == 1;
  std::int64_t now = 0;
  online::InMemoryLinkPair pair([&now] { return now; }, {});
  const auto make = [&](bool isHost, std::unique_ptr<online::DatagramLink> end) {
    online::DriverSettings settings;
    settings.Relay.Allocation.assign(wire::AllocationBytes, 1);
    settings.Relay.IsHost = isHost;
    return std::make_unique<online::TransportDriver>(settings, std::move(end),
                                                     [&now] { return now; });
  };
  auto host = make(true, pair.HostEnd());
  auto guest = make(false, pair.GuestEnd());
  host->Bind();
  guest->Bind();
  host->Update();
  guest->Update();
  host->Listen();
  const auto toHost = guest->Connect();
  online::Connection atHost;
  for (int i = 0; i < 10 && !guest->IsConnected(toHost); ++i) {
    ++now;
    host->Update();
    atHost = atHost.IsCreated() ? atHost : host->Accept();
    guest->Update();
  }
  const online::Pipeline pipeline{reliable ? 1 : 0};
  const std::vector<std::uint8_t> payload(64, 3);
  std::int64_t received = 0;
  for (auto _ : state) {
    int sent = 0;
    while (sent < 1000) {
      online::DataWriter writer;
      while (sent < 1000 && guest->BeginSend(pipeline, toHost, 64, writer) == online::SendReady) {
        writer.WriteBytes(payload);
        guest->EndSend(writer);
        ++sent;
      }
      ++now;
      host->Update();
      online::Connection connection;
      online::Pipeline from;
      online::DataReader reader;
      while (host->PopEvent(connection, from, reader) != online::NetworkEvent::Empty) ++received;
      host->Flush();
      guest->Update();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  if (received != state.iterations() * 1000) state.SkipWithError("datagrams went missing");
}
BENCHMARK(DriverThousandDatagrams)->Arg(0)->Arg(1)->ArgName("reliable");

}  // namespace

BENCHMARK_MAIN();
