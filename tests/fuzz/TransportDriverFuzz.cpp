// The party's transport driver as a host or a guest, fed the relay's
// datagrams from the input one piece at a time (the first byte of the input
// picks the role): binds, data, reliable frames, acknowledgements, pings and
// closes in any order, with the driver sending reliable frames of its own so
// that acknowledgements meet frames in flight. Nothing throws and nothing
// reads past a datagram.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/online/TransportDriver.h"
#include "platform/online/wire/RelayHead.h"
#include "tests/fuzz/FuzzSupport.h"

namespace online = platform::online;
namespace wire = platform::online::wire;

namespace {

constexpr std::uint8_t KindConnect = 1;
constexpr std::uint8_t KindAccept = 2;

// The kind byte of a relay datagram's transport body, or 0 when it has none.
std::size_t BodyAt(std::span<const std::uint8_t> datagram) {
  std::span<const std::uint8_t> body;
  if (!wire::ReadRelayHead(datagram, body) || body.empty()) return 0;
  return static_cast<std::size_t>(body.data() - datagram.data());
}

// Plays the relay from a list of datagrams. A guest picks a fresh random
// token for each connect; a captured host's Accept carries an old one, so the
// link writes the token the driver last sent into each Accept it hands on, as
// the live host would have echoed it.
class FeedLink final : public online::DatagramLink {
 public:
  bool Open(std::string&) override { return true; }
  bool Send(std::span<const std::uint8_t> datagram) override {
    const std::size_t at = BodyAt(datagram);
    if (at != 0 && datagram[at] == KindConnect && datagram.size() >= at + 5)
      std::memcpy(_token, datagram.data() + at + 1, 4);
    return true;
  }
  int Receive(std::span<std::uint8_t> buffer) override {
    if (Incoming.empty()) return -1;
    const std::vector<std::uint8_t> next = std::move(Incoming.front());
    Incoming.pop_front();
    if (next.size() > buffer.size()) return static_cast<int>(next.size());
    if (next.empty()) return 0;
    std::memcpy(buffer.data(), next.data(), next.size());
    const std::size_t at = BodyAt(next);
    if (at != 0 && next[at] == KindAccept && next.size() >= at + 5)
      std::memcpy(buffer.data() + at + 1, _token, 4);
    return static_cast<int>(next.size());
  }

  std::deque<std::vector<std::uint8_t>> Incoming;

 private:
  std::uint8_t _token[4]{};
};

// Keeps what an end of the in-memory relay received, for the seeds.
class RecordingLink final : public online::DatagramLink {
 public:
  RecordingLink(std::unique_ptr<online::DatagramLink> inner, std::vector<fuzz::Bytes>& into)
      : _inner(std::move(inner)), _into(into) {}
  bool Open(std::string& failure) override { return _inner->Open(failure); }
  bool Send(std::span<const std::uint8_t> datagram) override { return _inner->Send(datagram); }
  int Receive(std::span<std::uint8_t> buffer) override {
    const int size = _inner->Receive(buffer);
    if (size >= 0) _into.emplace_back(buffer.begin(), buffer.begin() + size);
    return size;
  }

 private:
  std::unique_ptr<online::DatagramLink> _inner;
  std::vector<fuzz::Bytes>& _into;
};

online::DriverSettings Settings(bool isHost) {
  online::DriverSettings settings;
  settings.Relay.Allocation.assign(wire::AllocationBytes, 1);
  settings.Relay.IsHost = isHost;
  settings.ReliableWindow = 8;  // a small window fills and wraps within one input
  return settings;
}

// One step of either end: receive, take connections, drain events and keep a
// reliable frame of its own in flight on each connection it knows.
void Step(online::TransportDriver& driver, bool isHost, std::vector<online::Connection>& known,
          bool& started) {
  driver.Update();
  if (!started && driver.GetRelayStatus() == online::RelayStatus::Established) {
    started = true;
    if (isHost) {
      if (driver.Listen() != 0) std::abort();
    } else if (const auto c = driver.Connect(); c.IsCreated()) {
      known.push_back(c);
    }
  }
  if (isHost)
    for (auto c = driver.Accept(); c.IsCreated(); c = driver.Accept()) known.push_back(c);
  online::Connection connection;
  online::Pipeline pipeline;
  online::DataReader reader;
  for (auto event = driver.PopEvent(connection, pipeline, reader);
       event != online::NetworkEvent::Empty;
       event = driver.PopEvent(connection, pipeline, reader)) {
    if (event == online::NetworkEvent::Data) (void)reader.ReadInt();
  }
  for (const auto c : known) {
    if (!driver.IsConnected(c)) continue;
    online::DataWriter writer;
    if (driver.BeginSend(driver.CreateReliableSequencedPipeline(), c, 4, writer) ==
        online::SendReady) {
      writer.WriteInt(c.Id);
      (void)driver.EndSend(writer);
    }
    (void)driver.RoundTripMs(c);
    (void)driver.InFlight(c);
  }
  driver.Flush();
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  // What each end of a live pair received while connecting, trading reliable
  // and unreliable frames, pinging over a quiet spell and closing.
  std::int64_t now = 1000;
  online::InMemoryLinkPair pair([&now] { return now; }, {});
  std::vector<Bytes> hostGot, guestGot;
  online::TransportDriver host(Settings(true),
                               std::make_unique<RecordingLink>(pair.HostEnd(), hostGot),
                               [&now] { return now; });
  online::TransportDriver guest(Settings(false),
                                std::make_unique<RecordingLink>(pair.GuestEnd(), guestGot),
                                [&now] { return now; });
  std::vector<online::Connection> hostKnown, guestKnown;
  bool hostStarted = false, guestStarted = false;
  if (host.Bind() != 0 || guest.Bind() != 0) std::abort();
  for (int i = 0; i < 60; ++i) {
    now += i == 40 ? 3500 : 7;
    Step(host, true, hostKnown, hostStarted);
    Step(guest, false, guestKnown, guestStarted);
    if (i == 30 && !hostKnown.empty()) {
      online::DataWriter writer;
      if (host.BeginSend({0}, hostKnown.front(), 4, writer) == online::SendReady) {
        writer.WriteInt(7);
        (void)host.EndSend(writer);
      }
    }
  }
  if (!guestKnown.empty()) guest.Disconnect(guestKnown.front());
  now += 7;
  Step(host, true, hostKnown, hostStarted);
  if (hostGot.size() < 10 || guestGot.size() < 10) std::abort();
  return {Join(1, hostGot), Join(0, guestGot)};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1 << 15) return 0;
  const bool isHost = (data[0] & 1) != 0;
  std::int64_t now = 1000;
  auto link = std::make_unique<FeedLink>();
  FeedLink& feed = *link;
  online::TransportDriver driver(Settings(isHost), std::move(link), [&now] { return now; });
  if (driver.Bind() != 0) std::abort();
  std::vector<online::Connection> known;
  bool started = false;
  for (const auto piece : fuzz::Pieces({data + 1, size - 1})) {
    feed.Incoming.emplace_back(piece.begin(), piece.end());
    now += 7;
    Step(driver, isHost, known, started);
  }
  // A long quiet spell: resends, keep-alives and time-outs.
  now += 12000;
  Step(driver, isHost, known, started);
  return 0;
}
