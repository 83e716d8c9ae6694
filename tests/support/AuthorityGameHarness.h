/*
 * Plays a simulation and carries its state to the guests inside a single call, Step. Publish hands
 * each guest's packets to the party; polling the ends then raises the callbacks that reassemble
 * and apply them and return acknowledgements to the publisher. Guests whose client asks for
 * recovery are rebuilt last. Published frames are kept in a ring, so that a test can compare what
 * a guest applied with what the host sent.
 */
#pragma once
// A host world played by the bots at every seat, as velmora-headless plays
// it, publishing its state every second tick (1/15 s) to one to three guests
// over the loopback party's authority lane: projection, per-guest encoding
// behind the input receipt, VHG2 parts with parity, reassembly, the state
// client, the read model, and VHGA back to the host's publisher.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "net/authority/AuthorityGameDeltaCodec.h"
#include "net/authority/AuthorityGameFragments.h"
#include "net/authority/AuthorityGameInput.h"
#include "net/authority/AuthorityGamePublisher.h"
#include "net/authority/AuthorityGameStateClient.h"
#include "net/authority/AuthorityGameStateWire.h"
#include "net/transport/LoopbackParty.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/ids/ClassId.h"
#include "tools/common/SeatDriver.h"

namespace authority_testing {

// The subscriptions made in the constructor capture this, so the harness must stay at one address
// while the party can still raise them.
class GameHarness {
 public:
  static constexpr std::int32_t Session = 7;
  static constexpr std::int32_t Epoch = 1;
  static constexpr int TickMs = 33;
  // Ring size. With one publish every second tick, 64 frames reach back about 128 ticks.
  static constexpr int RetainedFrames = 64;

  // Queue is the host's sending half and Parts the guest's receiving half of one stream; they must
  // share scope, recovery generation and size limit, so Rebuild replaces them together.
  struct Guest {
    int Index = 0;
    int TransportId = 0;
    net::AuthorityGamePeerKey Key;
    net::AuthorityActionScope Scope;
    std::int32_t Actor = 0;
    std::int32_t Recovery = 1;
    // Raised before each recovery request, even one the publisher refuses, so no number is used
    // twice.
    std::int32_t Requests = 0;
    std::unique_ptr<net::AuthorityGameSendQueue> Queue;
    std::unique_ptr<net::AuthorityGameFragments> Parts;
    std::unique_ptr<net::AuthorityGameStateClient> Client;
    net::AuthorityGameInputReceipt LastReceipt;
    std::int64_t Applied = 0;
    std::int64_t Refused = 0;
    // Refusals by failure code.
    std::array<std::int64_t, 14> Failures{};
    std::vector<std::int32_t> RefusedSequences;
    std::int64_t Recoveries = 0;
  };

  // Called after each frame a guest applied.
  std::function<void(Guest&)> OnApplied;
  // Called after each publish with the new frame.
  std::function<void(const net::AuthorityGameFrame&)> OnPublished;

  GameHarness(int seed, int seats, int guests, int lossPerMille)
      : _simulation(nullptr, seed),
        _driver(seats),
        _party(guests + 1, Impairment(seed, lossPerMille), 4096),
        _publisher(Session) {
    std::vector<sim::ClassId> classes;
    // Classes cycle through three values: four seats get 0, 1, 2, 0.
    for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
    _simulation.StartRun(seed, classes);
    for (int i = 0; i < guests; ++i) _party.Connect(i + 1);
    for (int i = 0; i <= guests; ++i) {
      _party.End(i).EnableAuthorityDatagrams();
      _party.End(i).Poll();
    }
    // Sized once and not resized later; the callbacks find their guest by index.
    _guests.resize(static_cast<std::size_t>(guests));
    for (int i = 0; i < guests; ++i) {
      Guest& g = _guests[static_cast<std::size_t>(i)];
      g.Index = i;
      g.TransportId = _party.End(i + 1).LocalId();
      // End 0 is the host, so the guest with index 0 sits at end 1 and plays actor 2.
      g.Actor = i + 2;
      g.Key = net::AuthorityGamePeerKey(g.Actor, 1, 1);
      g.Scope = net::AuthorityActionScope(Session, g.Actor, 1, Epoch, 1);
      g.Client = std::make_unique<net::AuthorityGameStateClient>(
          Session, g.Key, net::AuthorityGameLimits::Default(), 32);
      Rebuild(g);
      _publisher.BindPeer(g.Key);
      _party.End(i + 1).AuthorityReceived.Subscribe(
          [this, i](int, std::span<const std::uint8_t> data, int length) {
            GuestReceived(_guests[static_cast<std::size_t>(i)], data, length);
          });
    }
    _party.End(0).AuthorityReceived.Subscribe(
        [this](int from, std::span<const std::uint8_t> data, int length) {
          // An acknowledgement counts for the guest whose transport id sent it; one from an
          // unknown sender is ignored.
          for (Guest& g : _guests)
            if (g.TransportId == from) _publisher.TryAcknowledge(g.Key, data, length);
        });
    // Room for a receipt followed by the largest packet, so Publish can build both in place.
    _body.resize(static_cast<std::size_t>(_publisher.MaximumPacketBytes()) +
                 net::AuthorityGameInputReceiptCodec::Bytes);
  }

  // One host tick: step, gather, publish on every second tick, deliver.
  void Step() {
    sim::SimWorld& world = _simulation.World();
    _simulation.Step(_driver.Commands(world));
    // Must come before Publish, so that the first frame of a new room already carries the new
    // generation and no outcomes of the old room.
    FollowRoom(world);
    if (world.Tick % 2 == 0) Publish();
    _party.Advance(TickMs);
    for (int i = 0; i < _party.Ends(); ++i) _party.End(i).Poll();
    // Done after all polling, so Queue and Parts are not replaced while a receive callback is
    // still using them.
    for (Guest& g : _guests)
      if (g.Client->RecoveryRequired()) Recover(g);
  }

  sim::Simulation& Host() noexcept { return _simulation; }
  net::AuthorityGamePublisher& Publisher() noexcept { return _publisher; }
  net::LoopbackParty& Party() noexcept { return _party; }
  std::vector<Guest>& Guests() noexcept { return _guests; }
  const net::AuthorityConfirmedOutcomes& Outcomes() const noexcept { return _outcomes; }
  std::int32_t MetadataRevision() const noexcept { return _metadata; }
  std::int32_t RoomGeneration() const noexcept { return _room; }
  std::int64_t PublishFailures() const noexcept { return _publishFailures; }

  // The frame the host published with that sequence, while it is among the
  // last 64; none otherwise.
  const net::AuthorityGameFrame* Published(std::int32_t sequence) const {
    // Sequences 6 and 70 share slot 6, so the stored sequence is compared: once 70 is published,
    // asking for 6 gives null. The sequence must not be negative. A returned frame is overwritten
    // when its slot comes round again.
    const auto& slot = _retained[static_cast<std::size_t>(sequence % RetainedFrames)];
    return slot && slot->Sequence == sequence ? slot.get() : nullptr;
  }
  std::uint64_t PublishedDigest(std::int32_t sequence) const {
    const auto* frame = Published(sequence);
    // 0 means that the frame is not held.
    return frame != nullptr ? net::AuthorityGameDeltaCodec::Digest(*frame) : 0;
  }

 private:
  static net::LoopbackImpairment Impairment(int seed, int loss) {
    net::LoopbackImpairment impairment;
    impairment.Seed = static_cast<std::uint64_t>(seed);
    impairment.LossPerMille = loss;
    return impairment;
  }

  void Rebuild(Guest& g) {
    // Publish puts a receipt in front of every packet, so the limit must cover both.
    const int maximum =
        _publisher.MaximumPacketBytes() + net::AuthorityGameInputReceiptCodec::Bytes;
    g.Queue = std::make_unique<net::AuthorityGameSendQueue>(g.Scope, g.Recovery, maximum);
    g.Parts = std::make_unique<net::AuthorityGameFragments>(
        g.Scope, net::AuthorityGameStream::State, g.Recovery, maximum);
  }

  // A new room is a new room generation and metadata revision; outcomes
  // are gathered only while the run goes on in one room.
  void FollowRoom(const sim::SimWorld& world) {
    const sim::RunState* run = world.Run.get();
    // Floor 2, room 3 gives 35. Places stay distinct while room numbers are below 16.
    const int place = run != nullptr ? run->Floor * 16 + run->Room : 0;
    if (place != _place) {
      _place = place;
      ++_room;
      ++_metadata;
      _roomStartTick = world.Tick;
      _outcomes.ClearOutcomes();
      // Outcomes of the tick that changed the room are not gathered; observing starts with the
      // next step.
      return;
    }
    if (run != nullptr && run->Over) {
      _outcomes.ClearOutcomes();
      return;
    }
    _outcomes.ObserveEffectEnds(world, _roomStartTick);
    _outcomes.ObserveRoomOutcomes(world);
  }

  void Publish() {
    const sim::SimWorld& world = _simulation.World();
    net::AuthorityGameFailure failure{};
    if (!_publisher.TryPublish(&world, Epoch, _metadata, _room, &_outcomes.EffectEnds(),
                               &_outcomes.RoomOutcomes(), failure)) {
      ++_publishFailures;
      return;
    }
    // The publisher's current frame is copied, so the retained one does not depend on later
    // publishes. Each slot's frame is allocated once and then reused.
    auto& slot = _retained[static_cast<std::size_t>(_publisher.Sequence() % RetainedFrames)];
    if (!slot) slot = std::make_unique<net::AuthorityGameFrame>();
    Copy(*_publisher.Current(), *slot);
    if (OnPublished) OnPublished(*slot);
    for (Guest& g : _guests) {
      int length = 0;
      const auto body =
          std::span<std::uint8_t>(_body).subspan(net::AuthorityGameInputReceiptCodec::Bytes);
      // The state is written behind a gap that the receipt fills below. A guest whose write fails
      // is skipped, and the others are still served.
      if (!_publisher.TryWrite(g.Key, body, length, failure)) continue;
      const net::AuthorityGameInputReceipt receipt(g.Scope, g.Actor, _publisher.Sequence(),
                                                   world.Tick, 0, 0, 0, false, 0);
      net::AuthorityGameInputReceiptCodec::Write(receipt, _body);
      g.Queue->Offer(_body, length + net::AuthorityGameInputReceiptCodec::Bytes,
                     _publisher.Sequence(), _room);
      std::span<const std::uint8_t> packet;
      int packetLength = 0;
      // A packet is accepted only after the lane took it; a refused send ends this guest's turn
      // with that packet still unaccepted.
      while (g.Queue->TryPeek(packet, packetLength) &&
             _party.End(0).TrySendAuthority(g.TransportId, packet, packetLength))
        g.Queue->AcceptPacket();
    }
  }

  void GuestReceived(Guest& g, std::span<const std::uint8_t> data, int length) {
    // Goes on only when Receive reports a complete body.
    if (!g.Parts->Receive(true, data, length)) return;
    net::AuthorityGameFailure failure{};
    if (!g.Client->TryReceiveWithReceipt(true, g.Scope, g.Actor, g.Parts->Buffer(),
                                         g.Parts->Length(), g.LastReceipt, failure)) {
      ++g.Refused;
      // The failure code is the index, so codes must stay below the array's 14 entries.
      ++g.Failures[static_cast<std::size_t>(failure)];
      // The sequence is read at offset 116, and the length check keeps that read inside the body.
      // A shorter body is counted as refused but leaves no sequence.
      if (g.Parts->Length() >= 120)
        g.RefusedSequences.push_back(net::AuthorityGameStateWire::Int(g.Parts->Buffer(), 116));
      return;
    }
    ++g.Applied;
    // Runs before the acknowledgement is sent, so the publisher has not yet heard of this frame.
    if (OnApplied) OnApplied(g);
    std::array<std::uint8_t, net::AuthorityGameStateWire::AckBytes> ack{};
    const int written = g.Client->WriteAcknowledgement(ack);
    _party.End(g.Index + 1).TrySendAuthority(0, ack, written);
  }

  // What a recovery request does once the host has it.
  void Recover(Guest& g) {
    // The host is asked directly, with no message that could be lost. After a refusal nothing
    // changes, and the next Step asks again if the client still needs it.
    if (!_publisher.RequestRecovery(g.Key, ++g.Requests)) return;
    // Must precede Rebuild, which reads g.Recovery for both new halves.
    _publisher.TryGetRecoveryGeneration(g.Key, g.Recovery);
    ++g.Recoveries;
    Rebuild(g);
  }

  static void Copy(const net::AuthorityGameFrame& from, net::AuthorityGameFrame& into) {
    // The target may hold an older frame from the ring, so its records are removed first.
    into.Clear();
    into.Epoch = from.Epoch;
    into.MetadataRevision = from.MetadataRevision;
    into.Sequence = from.Sequence;
    into.Tick = from.Tick;
    net::AuthorityGameFailure failure{};
    for (int i = 0; i < from.RecordCount(); ++i) {
      const auto& r = from.Record(i);
      into.TryAdd(r.Kind, r.Id, r.Order, from.Payload(i), failure);
    }
  }

  sim::Simulation _simulation;
  headless::SeatDriver _driver;
  net::LoopbackParty _party;
  net::AuthorityGamePublisher _publisher;
  net::AuthorityConfirmedOutcomes _outcomes;
  std::vector<Guest> _guests;
  std::vector<std::uint8_t> _body;
  std::array<std::unique_ptr<net::AuthorityGameFrame>, RetainedFrames> _retained{};
  // Matches no real place, so the first step counts as entering a room and raises the room
  // generation and metadata revision from 0 to 1.
  int _place = -1;
  std::int32_t _room = 0;
  std::int32_t _metadata = 0;
  std::int32_t _roomStartTick = 0;
  std::int64_t _publishFailures = 0;
};

}  // namespace authority_testing
