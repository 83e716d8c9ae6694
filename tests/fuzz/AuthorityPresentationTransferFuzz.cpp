// Presentation parts APF1 and acknowledgements APA1 on arbitrary bytes. A
// receiver fed one real part and then the fuzzed bytes never throws, and a
// refused part leaves its acknowledgement as it was unless the part was a
// contradiction (recovery); a send stream refusing an acknowledgement keeps
// its cumulative sequence.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "net/authority/AuthorityGamePresentationJournal.h"
#include "net/authority/AuthorityGamePresentationReceive.h"
#include "net/authority/AuthorityGamePresentationSend.h"
#include "net/authority/AuthorityGamePresentationWire.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace Wire = net::AuthorityGamePresentationWire;
const net::AuthorityActionScope Scope(3, 2, 1, 4, 1);

std::unique_ptr<net::AuthorityGamePresentationJournal> Journal() {
  auto journal = std::make_unique<net::AuthorityGamePresentationJournal>(true);
  for (int tick = 1; tick <= 3; ++tick) {
    net::AuthorityPresentationBatch batch;
    batch.PhaseEpoch = 4;
    batch.RoomGeneration = 2;
    batch.LastTick = tick;
    for (int i = 0; i < 20 * tick; ++i)
      batch.AddEvent(4, 2, tick, i,
                     sim::SimEvent{.Type = sim::SimEventType::EnemyHit, .Subject = i});
    journal->Store(batch);
  }
  return journal;
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  const auto journal = Journal();
  net::AuthorityGamePresentationSend send(Scope, 1, 2, 1, 0, -1, 1, 1);
  net::AuthorityGamePresentationReceive receive(Scope, 1, 2);
  std::span<const std::uint8_t> packet;
  int length = 0;
  while (send.TryPacket(*journal, 0, packet, length)) {
    seeds.emplace_back(packet.begin(), packet.end());
    receive.Receive(packet, length, 100, 1);
    send.AcceptPacket(0, 0.1);
  }
  std::array<std::uint8_t, Wire::AckBytes> ack{};
  const int n = receive.WriteAck(ack);
  seeds.emplace_back(ack.begin(), ack.begin() + n);
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const int length = static_cast<int>(size);
  static const auto journal = Journal();

  // A receiver's buffers are sized when it is made, which costs more than
  // most inputs; a refusal leaves it as it was, so the next input takes the
  // same receiver, and one that took anything in is made anew.
  static std::unique_ptr<net::AuthorityGamePresentationReceive> receiver;
  if (!receiver) receiver = std::make_unique<net::AuthorityGamePresentationReceive>(Scope, 1, 2);
  net::AuthorityGamePresentationReceive& receive = *receiver;
  std::array<std::uint8_t, Wire::AckBytes> before{}, after{};
  const int was = receive.WriteAck(before);
  const bool took = receive.Receive(bytes, length, 100, 1);
  if (!took && !receive.NeedsRecovery() &&
      (receive.WriteAck(after) != was || std::memcmp(before.data(), after.data(), before.size())))
    __builtin_trap();
  const net::AuthorityPresentationBatch* batch = nullptr;
  if (receive.TryPeek(1000, batch)) receive.Accept();
  if (took || receive.NeedsRecovery() || batch != nullptr) receiver.reset();

  net::AuthorityGamePresentationSend send(Scope, 1, 2, 1, 0, -1, 1, 1);
  std::span<const std::uint8_t> packet;
  int n = 0;
  for (int i = 0; i < 8 && send.TryPacket(*journal, 0, packet, n); ++i) send.AcceptPacket(0, 0.1);
  const std::int32_t acknowledged = send.Acknowledged();
  if (!send.AcceptAck(bytes, length) && send.Acknowledged() != acknowledged) __builtin_trap();
  return 0;
}
