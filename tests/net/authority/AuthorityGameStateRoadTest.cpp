// The host's publisher and its baselines, confirmed outcomes, guest inputs
// and receipts, and the guest's state client.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "net/authority/AuthorityGameFragments.h"
#include "net/authority/AuthorityGameInput.h"
#include "net/authority/AuthorityGamePublisher.h"
#include "net/authority/AuthorityGameStateClient.h"
#include "net/authority/AuthorityGameStateWire.h"
#include "net/wire/GameRecords.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/ids/ClassId.h"
#include "tools/common/SeatDriver.h"

namespace {

using net::AuthorityGameFailure;
using net::AuthorityGamePeerKey;
namespace Wire = net::AuthorityGameStateWire;

constexpr std::int32_t Session = 5;
// The 2 is also the second value of the action scopes below and the PlayerId in Input, so host,
// client and inputs all concern one guest.
const AuthorityGamePeerKey Key(2, 1, 1);

// Reads a 32-bit field straight from the bytes, so the tests check the layout itself and not a
// decoder's view of it.
std::int32_t At(std::span<const std::uint8_t> bytes, int offset) {
  return Wire::Int(bytes, offset);
}

// A four-seat run stepped by the bots; one tick per publish.
class Host {
 public:
  explicit Host(std::int32_t session = Session)
      : _simulation(nullptr, 3), _driver(4), Publisher(session) {
    const std::vector<sim::ClassId> classes = {sim::ClassId(0), sim::ClassId(1), sim::ClassId(2),
                                               sim::ClassId(0)};
    _simulation.StartRun(3, classes);
    // Bound before the first publish, so the key is known when Write and Acknowledge are called
    // with it.
    Publisher.BindPeer(Key);
    Body.resize(static_cast<std::size_t>(Publisher.MaximumPacketBytes()) + 64);
  }

  // One simulation step goes with each publish, so after n calls on a new host the sequence is n.
  // Passing another epoch starts a new phase while the sequence runs on.
  void Publish(std::int32_t epoch = 1, int count = 1) {
    for (int i = 0; i < count; ++i) {
      _simulation.Step(_driver.Commands(_simulation.World()));
      AuthorityGameFailure failure{};
      // A failed assert leaves this helper but not the test that called it, so the test's later
      // checks still run.
      ASSERT_TRUE(Publisher.TryPublish(&_simulation.World(), epoch, 1, 1, failure));
    }
  }

  // The body for the key, whose VHAG baseline sequence is at 36 + 32.
  std::vector<std::uint8_t> Write() {
    // Writing has a lasting effect: the publisher remembers which sequences went to this key and
    // accepts acknowledgements for those. The result is a copy, because the next call reuses Body.
    int length = 0;
    AuthorityGameFailure failure{};
    EXPECT_TRUE(Publisher.TryWrite(Key, Body, length, failure));
    return {Body.begin(), Body.begin() + length};
  }

  // The whole state message: receipt, header, frame.
  std::vector<std::uint8_t> Message(std::int32_t epoch) {
    const auto body = Write();
    // The receipt fills the first 64 bytes, so an offset within the body is 64 higher in the
    // message. The baseline sequence at 36 + 32 in a body is at 64 + 36 + 32 here.
    std::vector<std::uint8_t> message(64 + body.size());
    const net::AuthorityGameInputReceipt receipt(net::AuthorityActionScope(Session, 2, 1, epoch, 1),
                                                 2, Publisher.Sequence(), _simulation.World().Tick,
                                                 0, 0, 0, false, 0);
    EXPECT_EQ(net::AuthorityGameInputReceiptCodec::Write(receipt, message), 64);
    std::copy(body.begin(), body.end(), message.begin() + 64);
    return message;
  }

  // Builds an acknowledgement by hand, so a test can name a sequence that the client would not.
  // The 44 bytes are a 32-byte header, then epoch, revision and sequence.
  std::vector<std::uint8_t> Ack(std::int32_t epoch, std::int32_t sequence,
                                std::int32_t recovery = 1) {
    std::vector<std::uint8_t> ack(44);
    Wire::WriteHeader(ack, Session, Key, 1, recovery, 0);
    // Must come after WriteHeader, as it replaces the magic at the start of the header.
    Wire::Put(ack, 0, Wire::AckMagic);
    Wire::Put(ack, 32, epoch);
    Wire::Put(ack, 36, 1);
    Wire::Put(ack, 40, sequence);
    return ack;
  }

  bool Acknowledge(std::int32_t epoch, std::int32_t sequence) {
    const auto ack = Ack(epoch, sequence);
    return Publisher.TryAcknowledge(Key, ack, 44);
  }

  sim::Simulation _simulation;
  headless::SeatDriver _driver;
  net::AuthorityGamePublisher Publisher;
  std::vector<std::uint8_t> Body;
};

TEST(AuthorityGamePublisherTest, ABaselineServesThirtyOneSequencesAhead) {
  Host host;
  host.Publish(1, 10);
  // Needed before the acknowledgement, which is refused for a sequence that was not written to
  // this guest.
  host.Write();
  ASSERT_TRUE(host.Acknowledge(1, 10));
  // 41 - 10 = 31, so frame 10 still serves as the baseline. One more publish makes the distance
  // 32, and the body goes out full, with baseline 0.
  host.Publish(1, 31);
  EXPECT_EQ(host.Publisher.Sequence(), 41);
  EXPECT_EQ(At(host.Write(), 36 + 32), 10);
  host.Publish();
  EXPECT_EQ(At(host.Write(), 36 + 32), 0);
}

// The history holds 32 frames. After 40 publishes these are 9 to 40, so 8 has just dropped out and
// 9 is the oldest still found.
TEST(AuthorityGamePublisherTest, PublishedFramesAreFoundWhileTheHistoryHoldsThem) {
  Host host;
  EXPECT_EQ(host.Publisher.Published(1), nullptr);
  host.Publish(1, 40);
  for (const std::int32_t sequence : {0, 1, 8, 42})
    EXPECT_EQ(host.Publisher.Published(sequence), nullptr) << sequence;
  for (const std::int32_t sequence : {9, 20, 40}) {
    const net::AuthorityGameFrame* frame = host.Publisher.Published(sequence);
    ASSERT_NE(frame, nullptr) << sequence;
    EXPECT_EQ(frame->Sequence, sequence);
  }
  EXPECT_EQ(host.Publisher.Published(40), host.Publisher.Current());
}

TEST(AuthorityGamePublisherTest, ANewPhaseEpochMakesTheNextBodyFull) {
  Host host;
  host.Publish(1, 3);
  host.Write();
  ASSERT_TRUE(host.Acknowledge(1, 3));
  host.Publish(1);
  EXPECT_EQ(At(host.Write(), 36 + 32), 3);
  // Sequence 3 was acknowledged and is only two behind, so it is the change of epoch that rules it
  // out as a baseline.
  host.Publish(2);
  EXPECT_EQ(At(host.Write(), 36 + 32), 0);
}

TEST(AuthorityGamePublisherTest, AcknowledgementsOnlyMoveForwardToWrittenFrames) {
  Host host;
  for (int s = 1; s <= 15; ++s) {
    host.Publish();
    // Sequence 13 is published but not written, which leaves a gap to acknowledge wrongly.
    if (s != 13) host.Write();
  }
  EXPECT_FALSE(host.Acknowledge(1, 13));  // never written to this guest
  ASSERT_TRUE(host.Acknowledge(1, 15));
  EXPECT_TRUE(host.Acknowledge(1, 15));  // a repeat changes nothing
  // Sequence 12 was written, but the guest has already confirmed 15, and an acknowledgement cannot
  // go back.
  EXPECT_FALSE(host.Acknowledge(1, 12));
  std::int32_t phase = 0, room = 0, sequence = 0, tick = 0;
  ASSERT_TRUE(host.Publisher.TryGetAcknowledged(Key, phase, room, sequence, tick));
  EXPECT_EQ(sequence, 15);
}

TEST(AuthorityGamePublisherTest, WritingFiveThenNineSkipsThree) {
  Host host;
  host.Publish(1, 5);
  host.Write();
  host.Publish(1, 4);
  host.Write();
  // Sequences 6, 7 and 8 were published between the two writes. The four before the first write
  // are not counted. With no acknowledgement there is no baseline, so both bodies are full.
  EXPECT_EQ(host.Publisher.SkippedStates(), 3);
  EXPECT_EQ(host.Publisher.FullPackets(), 2);
}

// Two lost parts of one state leave the guest on its older baseline, and
// the host's next delta is made against that one.
TEST(AuthorityGamePublisherTest, TwoLostPartsKeepTheOlderBaseline) {
  Host host;
  net::AuthorityGameStateClient client(Session, Key, net::AuthorityGameLimits::Default(), 32);
  const net::AuthorityActionScope scope(Session, 2, 1, 1, 1);
  // The state message is a body behind a 64-byte receipt, so both fragment ends need that much
  // more than the largest packet.
  const int maximum = host.Publisher.MaximumPacketBytes() + 64;
  net::AuthorityGameFragments parts(scope, net::AuthorityGameStream::State, 1, maximum);
  net::AuthorityGameFragmentWriter writer(scope, net::AuthorityGameStream::State, 1, maximum);
  std::vector<std::uint8_t> packet(1024);
  // Sends a message in parts, leaving out the first `dropFirst`, and returns whether the client
  // accepted the state. A message that stays incomplete never reaches the client.
  const auto deliver = [&](const std::vector<std::uint8_t>& message, std::int32_t sequence,
                           int dropFirst) {
    const int count = net::AuthorityGameFragments::Packets(static_cast<int>(message.size()));
    bool completed = false;
    for (int i = dropFirst; i < count; ++i) {
      const int n = writer.Write(message, static_cast<int>(message.size()), sequence, i, packet);
      // Receive stands on the left of the || so that it runs for every part sent, even after the
      // message is complete.
      completed = parts.Receive(true, packet, n) || completed;
    }
    if (!completed) return false;
    net::AuthorityGameInputReceipt receipt;
    AuthorityGameFailure failure{};
    return client.TryReceiveWithReceipt(true, scope, 2, parts.Buffer(), parts.Length(), receipt,
                                        failure);
  };
  host.Publish();
  const auto first = host.Message(1);
  ASSERT_GE(net::AuthorityGameFragments::Packets(static_cast<int>(first.size())), 3);
  ASSERT_TRUE(deliver(first, 1, 0));
  std::vector<std::uint8_t> ack(44);
  ASSERT_EQ(client.WriteAcknowledgement(ack), 44);
  ASSERT_TRUE(host.Publisher.TryAcknowledge(Key, ack, 44));
  host.Publish();
  // Parts 0 and 1 are left out, so the message is not completed and the client stays at sequence
  // 1.
  EXPECT_FALSE(deliver(host.Message(1), 2, 2));
  EXPECT_EQ(client.Sequence(), 1);
  host.Publish();
  const auto third = host.Message(1);
  // Sequence 2 was written but not acknowledged, so the host still builds on 1, the state this
  // client really holds.
  EXPECT_EQ(At(third, 64 + 36 + 32), 1);
  EXPECT_TRUE(deliver(third, 3, 0));
  EXPECT_EQ(client.Sequence(), 3);
}

TEST(AuthorityGameProjectionTest, TheNewestConfirmationsFitTieToTheEffectEnd) {
  // World and room context, then three slots.
  const net::AuthorityGameLimits limits(5, 1048576, 262144);
  net::AuthorityGameProjection projection(limits);
  net::AuthorityGameFrame frame(limits);
  sim::SimWorld world(nullptr, 1);
  world.Tick = 30;
  const auto effect = [](int id) {
    auto state = std::make_shared<sim::EffectState>();
    state->Id = id;
    state->Source = sim::AbilityId::Meteor;
    return state;
  };
  // Four confirmations compete for three slots, with ticks 10 and 20 here and 15 and 20 below. The
  // oldest, effect 41 at tick 10, is left out.
  const std::vector<net::ConfirmedEffectEnd> ends = {{effect(41), 10}, {effect(42), 20}};
  sim::SimEvent event{};
  event.Type = sim::SimEventType::EnemyDied;
  const auto outcome = [&](int id, int tick) {
    return net::ConfirmedRoomOutcome(
        id, sim::RoomOutcome(tick, event, sim::SimScalar::Zero, nullptr, std::nullopt, false));
  };
  const std::vector<net::ConfirmedRoomOutcome> outcomes = {outcome(1, 15), outcome(2, 20)};
  AuthorityGameFailure failure{};
  ASSERT_TRUE(projection.TryCapture(&world, 1, 1, 1, &frame, &ends, &outcomes, failure))
      << static_cast<int>(failure);
  ASSERT_EQ(frame.RecordCount(), 5);
  const auto kind = [&](int i) { return static_cast<int>(frame.Record(i).Kind); };
  // Kind 22 is an effect end and 23 a room outcome. The ends come first in the frame, and an end's
  // order is its tick.
  EXPECT_EQ(kind(2), 22);
  EXPECT_EQ(frame.Record(2).Id, 42);
  EXPECT_EQ(frame.Record(2).Order, 20);
  EXPECT_EQ(kind(3), 23);
  EXPECT_EQ(frame.Record(3).Id, 1);
  EXPECT_EQ(kind(4), 23);
  EXPECT_EQ(frame.Record(4).Id, 2);

  // With two slots the world and the room context take both. The confirmations are dropped and the
  // capture still succeeds.
  const net::AuthorityGameLimits full(2, 1048576, 262144);
  net::AuthorityGameProjection tight(full);
  net::AuthorityGameFrame two(full);
  EXPECT_TRUE(tight.TryCapture(&world, 1, 1, 1, &two, &ends, &outcomes, failure));
  EXPECT_EQ(two.RecordCount(), 2);
}

std::shared_ptr<sim::EffectState> Ended(int id, bool meteor, int startTick) {
  auto e = std::make_shared<sim::EffectState>();
  e->Id = id;
  e->Source = sim::AbilityId::Meteor;
  // Source is Meteor either way and the body alone differs, so a test that passes false shows that
  // the ability is not enough to count as a meteor end.
  e->Body = meteor ? sim::Body::Burst : sim::Body::Projectile;
  e->StartTick = startTick;
  e->End(sim::EndReason::Expired);
  return e;
}

// The end tick counts as the first valid one: 100 + 60 = 160 is the first invalid tick, so 159
// still passes. For a meteor it is 100 + 216 = 316.
TEST(ConfirmedOutcomesTest, EffectEndsStaySixtyTicksAndMeteors216) {
  const net::ConfirmedEffectEnd other(Ended(1, false, 0), 100);
  EXPECT_TRUE(other.ValidAt(159));
  EXPECT_FALSE(other.ValidAt(160));
  const net::ConfirmedEffectEnd meteor(Ended(2, true, 0), 100);
  EXPECT_TRUE(meteor.ValidAt(315));
  EXPECT_FALSE(meteor.ValidAt(316));
}

TEST(ConfirmedOutcomesTest, AThirtyThirdMeteorEndReplacesTheOldestMeteorOnly) {
  sim::SimWorld world(nullptr, 1);
  world.Tick = 10;
  net::AuthorityConfirmedOutcomes outcomes;
  for (int i = 0; i < 32; ++i) world.Ended.push_back(Ended(100 + i, true, 5));
  for (int i = 0; i < 3; ++i) world.Ended.push_back(Ended(200 + i, false, 5));
  outcomes.ObserveEffectEnds(world, 0);
  ASSERT_EQ(outcomes.EffectEnds().size(), 35u);
  // Cleared so that the second observation finds the new end and not the earlier 35 again.
  world.Ended.clear();
  world.Ended.push_back(Ended(300, true, 5));
  world.Tick = 11;
  outcomes.ObserveEffectEnds(world, 0);
  const auto& ends = outcomes.EffectEnds();
  // 35 + 1 - 1: the new meteor pushes out 100, the oldest meteor, so 101 moves to the front. The
  // three others do not count towards the limit of 32 and stay.
  ASSERT_EQ(ends.size(), 35u);
  EXPECT_EQ(ends.front().State->Id, 101);
  EXPECT_EQ(ends.back().State->Id, 300);
  int others = 0;
  for (const auto& e : ends) others += e.State->Id >= 200 && e.State->Id < 300 ? 1 : 0;
  EXPECT_EQ(others, 3);
}

TEST(ConfirmedOutcomesTest, IdsRestartAtOneAfterAClearing) {
  sim::SimWorld world(nullptr, 1);
  world.Tick = 5;
  sim::SimEvent event{};
  event.Type = sim::SimEventType::EnemyDied;
  // Two equal outcomes on one tick are still two events and get the ids 1 and 2.
  world.RoomOutcomes.emplace_back(5, event, sim::SimScalar::Zero, nullptr, std::nullopt, false);
  world.RoomOutcomes.emplace_back(5, event, sim::SimScalar::Zero, nullptr, std::nullopt, false);
  net::AuthorityConfirmedOutcomes outcomes;
  outcomes.ObserveRoomOutcomes(world);
  EXPECT_EQ(outcomes.RoomOutcomes().back().Id, 2);
  outcomes.ClearOutcomes();
  // The world still holds both outcomes, so they are taken in again. Had the numbering run on, the
  // first would now be 3.
  outcomes.ObserveRoomOutcomes(world);
  EXPECT_EQ(outcomes.RoomOutcomes().front().Id, 1);
}

TEST(ConfirmedOutcomesTest, AThirteenBytePayloadIsAnIncompleteRoomOutcome) {
  const std::vector<std::uint8_t> bytes(13);
  try {
    // Read has to throw here. If it returns, the FAIL below it is reached, and the message is
    // compared as well so that another argument error does not pass.
    net::ConfirmedRoomOutcome::Read(1, bytes, 0, 13);
    FAIL();
  } catch (const sim::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Incomplete room outcome");
  }
}

// ---- Inputs ----

const net::AuthorityActionScope Scope(Session, 2, 1, 4, 1);

// A valid input by default, so a test spoils one thing at a time. The value 16 is one of the two
// press bits the codec allows.
net::AuthorityInput Input(std::int32_t pressed = 16) {
  sim::PlayerCommand command;
  command.PlayerId = 2;
  return net::AuthorityInput(1, 10, command, 1, pressed, 12, {});
}

TEST(AuthorityGameInputTest, AnInputWithAnActionIsNeitherWrittenNorRead) {
  std::vector<std::uint8_t> bytes(184);
  auto input = Input();
  input.Command.Actions = std::vector<sim::PlayerAction>{sim::PlayerAction::Ready()};
  EXPECT_EQ(net::AuthorityGameInputCodec::Write(Scope, input, bytes), 0);
  ASSERT_EQ(net::AuthorityGameInputCodec::Write(Scope, Input(), bytes), 110);
  net::AuthorityInput read;
  EXPECT_TRUE(net::AuthorityGameInputCodec::TryRead(Scope, bytes, 110, read));
  // Byte 109 is the last of the 110. The same bytes were read a moment ago, so the changed byte
  // alone causes the refusal.
  bytes[109] = 1;
  EXPECT_FALSE(net::AuthorityGameInputCodec::TryRead(Scope, bytes, 110, read));
  // `read` was filled by the successful call, so a sequence of 0 shows that a refusal clears the
  // output and leaves no old input behind.
  EXPECT_EQ(read.Sequence, 0);
}

TEST(AuthorityGameInputTest, OnlyDashAndUltimateArePresses) {
  std::vector<std::uint8_t> bytes(110);
  net::AuthorityInput read;
  ASSERT_EQ(net::AuthorityGameInputCodec::Write(Scope, Input(16 | 32), bytes), 110);
  EXPECT_TRUE(net::AuthorityGameInputCodec::TryRead(Scope, bytes, 110, read));
  EXPECT_EQ(read.Pressed, 48);
  EXPECT_EQ(net::AuthorityGameInputCodec::Write(Scope, Input(1), bytes), 0);
  // The writer refuses this press value, so it is put into the bytes by hand at offset 40 to show
  // that the reader checks for itself.
  Wire::Put(bytes, 40, 1);
  EXPECT_FALSE(net::AuthorityGameInputCodec::TryRead(Scope, bytes, 110, read));
}

TEST(AuthorityGameInputTest, AnInputOfAnotherPhaseIsRefused) {
  std::vector<std::uint8_t> bytes(110);
  ASSERT_EQ(net::AuthorityGameInputCodec::Write(Scope, Input(), bytes), 110);
  net::AuthorityInput read;
  // Differs from Scope in the epoch alone, 5 against 4.
  const net::AuthorityActionScope next(Session, 2, 1, 5, 1);
  EXPECT_FALSE(net::AuthorityGameInputCodec::TryRead(next, bytes, 110, read));
}

TEST(AuthorityGameInputTest, TheExecutionMaskKeepsBit63) {
  // The mask has bits 0 and 63 set. Passing it through a 32-bit field would lose the upper one,
  // and the comparison below would fail.
  const net::AuthorityGameInputReceipt receipt(Scope, 2, 3, 40, 7, 1, 0x8000000000000001ull, false,
                                               2);
  std::vector<std::uint8_t> bytes(64);
  ASSERT_EQ(net::AuthorityGameInputReceiptCodec::Write(receipt, bytes), 64);
  net::AuthorityGameInputReceipt read;
  ASSERT_TRUE(net::AuthorityGameInputReceiptCodec::TryRead(true, Scope, bytes, 64, read));
  EXPECT_EQ(read, receipt);
  // The same bytes and scope as above; the first argument alone turns the result around.
  EXPECT_FALSE(net::AuthorityGameInputReceiptCodec::TryRead(false, Scope, bytes, 64, read));
}

// ---- State client ----

class AuthorityGameStateClientTest : public testing::Test {
 protected:
  // A negative length stands for the whole message; a given one claims fewer bytes than the vector
  // holds. The scope is built with `epoch`, which has to match the one the message was made with.
  bool Receive(const std::vector<std::uint8_t>& message, std::int32_t epoch,
               AuthorityGameFailure& failure, int length = -1) {
    net::AuthorityGameInputReceipt receipt;
    return _client.TryReceiveWithReceipt(
        true, net::AuthorityActionScope(Session, 2, 1, epoch, 1), 2, message,
        length < 0 ? static_cast<int>(message.size()) : length, receipt, failure);
  }
  bool Receive(const std::vector<std::uint8_t>& message, std::int32_t epoch = 1) {
    AuthorityGameFailure failure{};
    return Receive(message, epoch, failure);
  }

  Host _host;
  net::AuthorityGameStateClient _client{Session, Key, net::AuthorityGameLimits::Default(), 32};
};

TEST_F(AuthorityGameStateClientTest, AShortMessageAndARepeatAreRefused) {
  _host.Publish();
  const auto message = _host.Message(1);
  AuthorityGameFailure failure{};
  // 151 bytes still contain the whole 64-byte receipt, so it is the state behind it that is cut
  // short. The same message is accepted in full afterwards, so the refusal used up nothing.
  EXPECT_FALSE(Receive(message, 1, failure, 151));
  EXPECT_EQ(failure, AuthorityGameFailure::InvalidPacket);
  EXPECT_EQ(_client.Sequence(), 0);
  EXPECT_TRUE(Receive(message));
  EXPECT_TRUE(_client.ResetPresentation);
  EXPECT_FALSE(Receive(message, 1, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::InvalidPacket);
  EXPECT_EQ(_client.Sequence(), 1);
}

TEST_F(AuthorityGameStateClientTest, ANewEpochWithALowerSequenceIsAccepted) {
  _host.Publish(1, 5);
  ASSERT_TRUE(Receive(_host.Message(1)));
  // A second host starts counting at 1 again. Its sequence is below the client's 5, and it is the
  // new epoch that lets it through.
  Host next;
  next.Publish(2);
  EXPECT_TRUE(Receive(next.Message(2), 2));
  EXPECT_EQ(_client.Sequence(), 1);
  EXPECT_EQ(_client.Epoch(), 2);
  EXPECT_TRUE(_client.ResetPresentation);
}

TEST_F(AuthorityGameStateClientTest, AfterARecoveryOnlyAFullFrameOfTheNewGenerationCounts) {
  _host.Publish();
  ASSERT_TRUE(Receive(_host.Message(1)));
  // The request names the generation it wants to leave: 1 leads to 2, and the later request with 2
  // leads to 3.
  ASSERT_TRUE(_host.Publisher.RequestRecovery(Key, 1));
  _host.Publish();
  ASSERT_TRUE(Receive(_host.Message(1)));
  ASSERT_EQ(_client.RecoveryGeneration, 2);
  std::vector<std::uint8_t> ack(44);
  ASSERT_EQ(_client.WriteAcknowledgement(ack), 44);
  // The acknowledgement carries generation 2, which gives the host a baseline again, so the next
  // body is a delta.
  ASSERT_TRUE(_host.Publisher.TryAcknowledge(Key, ack, 44));
  _host.Publish();
  auto delta = _host.Message(1);
  ASSERT_NE(At(delta, 64 + 36 + 32), 0);
  // Offset 28 of the body holds the recovery generation. Marked as 3, the delta claims a
  // generation for which the client has no full frame yet.
  Wire::Put(delta, 64 + 28, 3);
  AuthorityGameFailure failure{};
  EXPECT_FALSE(Receive(delta, 1, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::InvalidPacket);
  ASSERT_TRUE(_host.Publisher.RequestRecovery(Key, 2));
  // Nothing was published in between, so this is the refused delta's sequence once more. The
  // refusal did not advance the client, and the sequence is still new to it.
  const auto full = _host.Message(1);
  ASSERT_EQ(At(full, 64 + 28), 3);
  EXPECT_TRUE(Receive(full));
  EXPECT_TRUE(_client.ResetPresentation);
  EXPECT_EQ(_client.RecoveryGeneration, 3);
  _host.Publish();
  auto older = _host.Message(1);
  // The sequence is newer than the client's, but the generation is set back to 2, and that is
  // enough for a refusal.
  Wire::Put(older, 64 + 28, 2);
  EXPECT_FALSE(Receive(older));
  EXPECT_EQ(_client.RecoveryGeneration, 3);
}

TEST_F(AuthorityGameStateClientTest, TheAcknowledgementNamesEpochAndSequence) {
  std::vector<std::uint8_t> ack(44);
  // Before the first accepted state there is nothing to confirm, and 0 bytes tell the caller to
  // send nothing.
  EXPECT_EQ(_client.WriteAcknowledgement(ack), 0);
  _host.Publish(3, 7);
  ASSERT_TRUE(Receive(_host.Message(3), 3));
  ASSERT_EQ(_client.WriteAcknowledgement(ack), 44);
  EXPECT_EQ(At(ack, 0), Wire::AckMagic);
  EXPECT_EQ(At(ack, 32), 3);
  EXPECT_EQ(At(ack, 40), 7);
}

}  // namespace

namespace {

TEST(AuthorityGameReceiverTest, OnlyTheDecodersBaselineAndIntegrityFailuresAskForRecovery) {
  Host host;
  host.Publish();
  const auto first = host.Write();
  ASSERT_TRUE(host.Acknowledge(1, 1));
  host.Publish();
  const auto delta = host.Write();
  ASSERT_EQ(At(delta, 36 + 32), 1);
  // The receiver takes the bare frame, so the 36-byte header in front of it is cut off.
  const auto frame = [](const std::vector<std::uint8_t>& body) {
    return std::vector<std::uint8_t>(body.begin() + 36, body.end());
  };
  net::AuthorityGameReceiver receiver;
  AuthorityGameFailure failure{};
  auto bytes = frame(delta);
  // The delta builds on sequence 1, which this new receiver has never had. It cannot catch up by
  // itself, so it asks for recovery.
  EXPECT_FALSE(receiver.TryReceive(bytes, static_cast<int>(bytes.size()), failure));
  EXPECT_EQ(failure, AuthorityGameFailure::BaselineMismatch);
  EXPECT_TRUE(receiver.RecoveryRequired);
  bytes = frame(first);
  bytes[44] ^= 1;  // the digest
  EXPECT_FALSE(receiver.TryReceive(bytes, static_cast<int>(bytes.size()), failure));
  EXPECT_EQ(failure, AuthorityGameFailure::IntegrityMismatch);
  EXPECT_EQ(receiver.IntegrityMismatches, 1);
  // The same XOR again restores the digest. The repaired full frame is accepted, and that clears
  // the request for recovery.
  bytes[44] ^= 1;
  EXPECT_TRUE(receiver.TryReceive(bytes, static_cast<int>(bytes.size()), failure));
  EXPECT_FALSE(receiver.RecoveryRequired);
  EXPECT_EQ(receiver.AcknowledgedSequence(), 1);
  // A frame that decodes but the read model refuses: a lone player record.
  net::AuthorityGameFrame lone;
  lone.Epoch = 1;
  lone.MetadataRevision = 1;
  lone.Sequence = 3;
  lone.Tick = 1000;
  const std::vector<std::uint8_t> payload(8, 1);
  // Kind 2 is a player record, here without a world record beside it.
  ASSERT_TRUE(lone.TryAdd(2, 1, 0, payload, failure));
  net::AuthorityGameDeltaCodec codec;
  std::vector<std::uint8_t> wire(static_cast<std::size_t>(codec.MaximumWireBytes()));
  int written = 0;
  // Encoded without a baseline and with a correct digest, so decoding succeeds and the refusal
  // comes from the read model.
  ASSERT_TRUE(codec.TryEncode(&lone, nullptr, 0, wire, written, failure));
  EXPECT_FALSE(receiver.TryReceive(wire, written, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::InvalidArgument);
  // The receiver's baseline is intact, so a frame with bad content does not ask for recovery. It
  // still counts as rejected: the delta, the broken digest and this one make three.
  EXPECT_FALSE(receiver.RecoveryRequired);
  EXPECT_EQ(receiver.RejectedPackets, 3);
  EXPECT_EQ(receiver.AcknowledgedSequence(), 1);
}

}  // namespace
