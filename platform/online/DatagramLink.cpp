/*
 * Carries relay datagrams over a UDP socket or through a pair of in-memory queues. In memory, both
 * ends share one state: a send parses the relay head, then answers a bind into the sender's own
 * inbox or restamps data for the other seat, and a receive pops what the clock says is due. Delay
 * and reordering come from due times alone, with no thread or timer, so the injected clock decides
 * when a datagram appears.
 */
#include "platform/online/DatagramLink.h"

#include <chrono>

#include "platform/online/wire/RelayHead.h"

namespace platform::online {

MillisecondClock SteadyMilliseconds() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

bool UdpRelayLink::Open(std::string& failure) {
  const bool six = _relay.Address.ss_family == AF_INET6;
  // Port 0 lets the system pick a free local port; the family follows the relay's so that the
  // socket can send to it.
  const auto any = platform::UdpEndpoint::From(six ? "::" : "0.0.0.0", 0);
  if (!any) {
    failure = "no local address";
    return false;
  }
  return _socket.Open(*any, &failure);
}

bool UdpRelayLink::Send(std::span<const std::uint8_t> datagram) {
  return _socket.SendTo(_relay, datagram);
}

int UdpRelayLink::Receive(std::span<std::uint8_t> buffer) {
  platform::UdpEndpoint from;
  for (;;) {
    // A stranger's datagram is overwritten by the next read; the loop ends on one from the relay
    // or on a negative size.
    const int size = _socket.ReceiveFrom(from, buffer);
    if (size < 0 || from == _relay) return size;
  }
}

struct InMemoryLinkPair::Shared {
  struct Held {
    std::int64_t DueMs = 0;
    std::uint64_t Order = 0;
    std::vector<std::uint8_t> Bytes;
    // Used through std::greater, which puts the earliest due datagram on top. Order breaks ties:
    // two datagrams both due at 50 leave in the order they were pushed.
    bool operator>(const Held& other) const noexcept {
      return DueMs != other.DueMs ? DueMs > other.DueMs : Order > other.Order;
    }
  };
  MillisecondClock Clock;
  wire::Impairer Impair;
  bool Reject = false;
  std::uint64_t Order = 0;
  std::uint64_t DataSent[2] = {0, 0};
  std::priority_queue<Held, std::vector<Held>, std::greater<>> Inbox[2];

  Shared(MillisecondClock clock, wire::Impairment impairment)
      : Clock(std::move(clock)), Impair(impairment) {}

  void Deliver(int seat, std::int64_t due, std::span<const std::uint8_t> bytes) {
    Inbox[seat].push({due, Order++, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  }

  void Send(int seat, std::span<const std::uint8_t> datagram) {
    std::span<const std::uint8_t> body;
    const auto head = wire::ReadRelayHead(datagram, body);
    if (!head) return;
    std::array<std::uint8_t, wire::MaxRelayDatagram> out{};
    const std::int64_t now = Clock();
    if (head->Kind == wire::RelayKind::Bind) {
      const std::size_t size =
          Reject
              ? wire::WriteRelayDatagram(
                    out, {wire::RelayKind::Rejected, wire::RejectReason::AllocationInvalid, 0}, {})
              : wire::WriteRelayDatagram(
                    out, {wire::RelayKind::Bound, {}, static_cast<std::uint32_t>(seat)}, {});
      // Bind replies go back to the sender, due at once and untouched by the impairment.
      Deliver(seat, now, std::span(out.data(), size));
      return;
    }
    // Incoming data names its target, which must be the other seat; the copy passed on names the
    // sender instead.
    if (head->Kind != wire::RelayKind::Data || head->Seat != static_cast<std::uint32_t>(1 - seat))
      return;
    // Counted before the impairment decides, so a dropped datagram counts and a duplicated one
    // counts once.
    ++DataSent[seat];
    const std::size_t size = wire::WriteRelayDatagram(
        out, {wire::RelayKind::Data, {}, static_cast<std::uint32_t>(seat)}, body);
    if (!Impair.Settings().Active()) return Deliver(1 - seat, now, std::span(out.data(), size));
    // Zero copies is a drop and two a duplicate. Each copy has its own due time, so a later
    // datagram can overtake an earlier one.
    const auto fate = Impair.Decide(now);
    for (int copy = 0; copy < fate.Copies; ++copy)
      Deliver(1 - seat, fate.DueMs[copy], std::span(out.data(), size));
  }

  int Receive(int seat, std::span<std::uint8_t> buffer) {
    auto& inbox = Inbox[seat];
    if (inbox.empty() || inbox.top().DueMs > Clock()) return -1;
    const auto& bytes = inbox.top().Bytes;
    const std::size_t size = std::min(bytes.size(), buffer.size());
    std::copy_n(bytes.begin(), size, buffer.begin());
    // The full length is returned even when the copy was cut to a smaller buffer. It is taken
    // before the pop, which destroys what bytes refers to.
    const int length = static_cast<int>(bytes.size());
    inbox.pop();
    return length;
  }
};

namespace {
class InMemoryEnd final : public DatagramLink {
 public:
  InMemoryEnd(std::shared_ptr<InMemoryLinkPair::Shared> shared, int seat)
      : _shared(std::move(shared)), _seat(seat) {}
  bool Open(std::string&) override { return true; }
  bool Send(std::span<const std::uint8_t> datagram) override {
    _shared->Send(_seat, datagram);
    return true;
  }
  int Receive(std::span<std::uint8_t> buffer) override { return _shared->Receive(_seat, buffer); }

 private:
  std::shared_ptr<InMemoryLinkPair::Shared> _shared;
  int _seat;
};
}  // namespace

InMemoryLinkPair::InMemoryLinkPair(MillisecondClock clock, wire::Impairment impairment)
    : _shared(std::make_shared<Shared>(std::move(clock), impairment)) {}

void InMemoryLinkPair::RejectBinds(bool reject) { _shared->Reject = reject; }
std::uint64_t InMemoryLinkPair::DataSent(int seat) const { return _shared->DataSent[seat]; }

std::unique_ptr<DatagramLink> InMemoryLinkPair::HostEnd() {
  return std::make_unique<InMemoryEnd>(_shared, 0);
}
std::unique_ptr<DatagramLink> InMemoryLinkPair::GuestEnd() {
  return std::make_unique<InMemoryEnd>(_shared, 1);
}

}  // namespace platform::online
