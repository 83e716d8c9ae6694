// The lockstep run wire's and the join client's readers on arbitrary frames:
// a host, a member and an observer each take the bytes from a mapped and an
// unmapped sender, and a listening join client takes them from the host.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/lockstep/JoinClient.h"
#include "net/lockstep/RunWire.h"
#include "net/wire/CommandCodec.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Sends and polls do nothing, so a frame arrives only when the target replays it on a wire or
// raises Received itself. Id 0 acts as the host.
class QuietTransport final : public net::IPartyTransport {
 public:
  explicit QuietTransport(int id) : _id(id) {}
  void Dispose() override {}
  int LocalId() const override { return _id; }
  bool IsHost() const override { return _id == 0; }
  int MaxFrameBytes() const override { return 1024; }
  void Send(std::span<const std::uint8_t>, int) override {}
  void Poll() override {}

 private:
  int _id;
};

// One lockstep participant with all that its wire needs. The wire is given plain pointers to the
// loop and the transport, so it is declared last: members are destroyed in reverse order, and it
// goes before what it points to.
struct Machine {
  QuietTransport Transport;
  std::shared_ptr<net::lockstep::Session> Session;
  std::unique_ptr<net::lockstep::NetLoop> Loop;
  std::unique_ptr<net::lockstep::RunWire> Wire;

  Machine(int transportId, int localPlayer, bool observer) : Transport(transportId) {
    // The two lists go together by position: transport ids 0, 1 and 2 belong to players 1, 2 and
    // 3.
    const std::vector<std::int32_t> players{1, 2, 3}, map{0, 1, 2};
    auto barrier = std::make_shared<net::lockstep::TickBarrier>(3);
    if (observer) {
      // An observer joins with player 0, which is not in the list, and the localPlayer argument is
      // not used for it.
      Session = std::make_shared<net::lockstep::Session>(
          net::lockstep::Session::Joining(0, players, map));
      Loop = net::lockstep::NetLoop::Observe(Session, barrier, 60);
    } else {
      // Player 1 is the one that gets the host flag.
      Session = std::make_shared<net::lockstep::Session>(localPlayer, localPlayer == 1);
      for (const int p : players) Session->Add(p);
      Session->MapTransportIds(map);
      Loop = std::make_unique<net::lockstep::NetLoop>(Session, barrier);
    }
    // The clock stands still at zero, so the outcome depends on the input and not on when it runs.
    Wire = std::make_unique<net::lockstep::RunWire>(Loop.get(), Session, &Transport,
                                                    [] { return 0.0f; });
  }
};

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  sim::PlayerCommand command;
  command.PlayerId = 1;
  // The command starts at byte 5, behind the tag and four more bytes.
  Bytes frame(5 + net::CommandCodec::BytesFor(0));
  frame[0] = net::lockstep::RunWire::TagCommand;
  frame[1] = 4;
  net::CommandCodec::Write(command, frame, 5);
  // Here the command starts at byte 10, so the buffer has ten bytes in front of it: the tag, the
  // values set at 1, 5 and 6, and zeros between them.
  Bytes history(6 + 4 + net::CommandCodec::BytesFor(0));
  history[0] = net::lockstep::RunWire::TagHistory;
  history[1] = 7;
  history[5] = 1;
  history[6] = 61;
  net::CommandCodec::Write(command, history, 10);
  return {frame,
          history,
          Bytes{4, 3, 0, 0, 0, 10, 0, 0, 0},
          Bytes{5, 90, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
          Bytes{6, 90, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8},
          Bytes{7, 4, 0, 0, 0, 7, 0, 0, 0, 20, 0, 0, 0, 0, 1},
          Bytes{11, 7, 0, 0, 0, 2, 0, 0, 0},
          Bytes{15, 70, 0, 0, 0}};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  static const std::uint8_t none = 0;
  const std::span<const std::uint8_t> bytes(size == 0 ? &none : data, size == 0 ? 1 : size);
  const int length = static_cast<int>(size);
  // Built anew for each input, so no session state carries over. The host and the member have
  // transport ids from the map, while the observer's 7 is outside it.
  Machine host(0, 1, false), member(1, 2, false), observer(7, 0, true);
  // Senders 0, 1 and 2 are in the transport map and 9 is not, so each machine also has to deal
  // with a stranger. The machines keep their state between senders, so a later replay meets what
  // the earlier ones changed.
  for (const int from : {0, 1, 2, 9}) {
    host.Wire->Replay(from, bytes, length);
    member.Wire->Replay(from, bytes, length);
    observer.Wire->Replay(from, bytes, length);
  }
  QuietTransport joining(7);
  net::lockstep::JoinClient client(&joining, 0, nullptr, sim::Vec2(), 3, "1.0", std::nullopt,
                                   false);
  // The client gets its frames through the transport it was built on, so it must exist before the
  // event is raised. Sender 0 is the host's id.
  joining.Received.Raise(0, bytes, length);
  return 0;
}
