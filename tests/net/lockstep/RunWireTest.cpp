/*
 * Checks RunWire from outside, on small parties of LockstepParty ends joined by a loopback
 * network. Sent frames are watched by an Ear, which records lengths once the receiving end is
 * polled, while bad input goes straight into Replay as if a given transport id had sent it. What
 * the wire made of it is read from each member's Refusals and from the loop's barrier. Transport
 * ids count from 0 and players from 1, so id 2 shows up in the messages as player 3.
 */
#include "net/lockstep/RunWire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "net/wire/CommandCodec.h"
#include "sim/core/Errors.h"
#include "tests/net/lockstep/LockstepParty.h"

namespace {

using lockstep_testing::LockstepParty;
using net::lockstep::RunWire;
using testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

sim::PlayerCommand CommandOf(int player, int actions) {
  sim::PlayerCommand command;
  command.PlayerId = player;
  // With no actions the optional stays unset rather than holding an empty list; CommandFrame
  // counts both as 0.
  if (actions > 0)
    command.Actions.emplace(std::vector<sim::PlayerAction>(static_cast<std::size_t>(actions),
                                                           sim::PlayerAction::Learn(1)));
  return command;
}

// Builds by hand the frame a wire would send: tag in byte 0, tick in bytes 1 to 4, codec form from
// byte 5. This lets a test pair a sender with a command that SubmitLocal would not produce.
Bytes CommandFrame(int tick, const sim::PlayerCommand& command) {
  const int actions = command.Actions ? static_cast<int>(command.Actions->size()) : 0;
  Bytes frame(static_cast<std::size_t>(5 + net::CommandCodec::BytesFor(actions)));
  frame[0] = RunWire::TagCommand;
  int at = 1;
  net::CommandCodec::WriteInt32(frame, at, tick);
  net::CommandCodec::Write(command, frame, 5);
  return frame;
}

// What one end hears: the length of every frame.
struct Ear {
  std::vector<int> Lengths;
  // The handler keeps a pointer to this Ear, so an Ear must stay where it was built for as long as
  // its end is polled.
  explicit Ear(net::LoopbackEnd& end) {
    end.Received.Subscribe(
        [this](int, std::span<const std::uint8_t>, int length) { Lengths.push_back(length); });
  }
};

TEST(RunWireTest, ACommandIsSentAsItsCodecFormBehindATickAndATooLargeOneFailsTheWire) {
  LockstepParty party(2);
  Ear ear(party.End(1));
  EXPECT_TRUE(party[0].Wire->SubmitLocal(CommandOf(1, 0)));
  party.End(1).Poll();
  // 1 tag byte, 4 for the tick and 62 for a command without actions make 67.
  EXPECT_THAT(ear.Lengths, ElementsAre(67));
  // Submitted on tick 0, the command is filed for tick 3.
  EXPECT_FALSE(party[1].Loop->Barrier().IsMissing(3, 1));  // read by the guest's wire

  // Each action adds 6 bytes, so 67 + 160 * 6 = 1027, just over the 1024 limit. SubmitLocal still
  // returns true; the failure shows in SendFailed, and the guest hears nothing new.
  EXPECT_TRUE(party[0].Wire->SubmitLocal(CommandOf(1, 160)));
  party.End(1).Poll();
  EXPECT_EQ(ear.Lengths.size(), 1u);
  EXPECT_TRUE(party[0].Wire->SendFailed());
  const std::string why =
      "a command with 160 actions needs 1027 bytes but this transport carries 1024; the command "
      "stream cannot be completed and the run must end";
  EXPECT_EQ(party[0].Wire->SendFailure(), why);
  EXPECT_THAT(party[0].Refusals, ElementsAre(why));
}

TEST(RunWireTest, BadFramesAreRefusedWithTheirReasonAndChangeNothing) {
  LockstepParty party(3);
  auto& guest = party[1];
  // Parentheses give a frame of that many bytes, all equal to the tag, so only its length is
  // wrong. Braces list the bytes themselves: four 0xFF bytes after the 3 read as tick -1.
  const struct {
    Bytes Frame;
    int From;
    std::string Why;
  } cases[] = {
      {Bytes(8, RunWire::TagDrop), 0, "a drop frame from player 1 carried 8 bytes, not 9"},
      {Bytes(10, RunWire::TagDrop), 0, "a drop frame from player 1 carried 10 bytes, not 9"},
      {Bytes(12, RunWire::TagHash), 2, "a hash frame from player 3 carried 12 bytes, not 13"},
      {Bytes(22, RunWire::TagDesync), 0, "a desync frame from player 1 carried 22 bytes, not 21"},
      {Bytes(14, RunWire::TagArrival), 0,
       "an arrival frame from player 1 carried 14 bytes, not 15"},
      {Bytes{3, 1, 0}, 2, "a command frame from player 3 carried 3 bytes, too few for a tick"},
      {Bytes{3, 0xFF, 0xFF, 0xFF, 0xFF}, 2,
       "a command frame from player 3 was for tick -1, and there is no such tick"},
      {Bytes{3, 9, 0, 0, 0, 1}, 2, "a command frame from player 3 for tick 9 could not be decoded"},
  };
  for (const auto& c : cases) {
    guest.Refusals.clear();
    guest.Wire->Replay(c.From, c.Frame, static_cast<int>(c.Frame.size()));
    EXPECT_THAT(guest.Refusals, ElementsAre(c.Why));
  }
  // Player 2 (transport 1) sends a command that says player 3.
  Bytes forged = CommandFrame(9, CommandOf(3, 0));
  party[0].Wire->Replay(1, forged, static_cast<int>(forged.size()));
  EXPECT_THAT(party[0].Refusals,
              ElementsAre("a command frame from player 2 claims to be player 3; who a frame is "
                          "from is the transport's answer, not the payload's"));
  // The refused command was filed for neither sender nor claimed player, so tick 9 still waits on
  // player 3.
  EXPECT_TRUE(party[0].Loop->Barrier().IsMissing(9, 3));
  Bytes longer = CommandFrame(9, CommandOf(3, 0));
  // The counts in the message start behind the 5 bytes of tag and tick: 62 codec bytes and this
  // extra one.
  longer.push_back(0);
  party[0].Refusals.clear();
  party[0].Wire->Replay(2, longer, static_cast<int>(longer.size()));
  EXPECT_THAT(party[0].Refusals,
              ElementsAre("a command frame from player 3 for tick 9 decoded 62 bytes of 63"));
}

TEST(RunWireTest, StrangersAreReportedOnceAndOnlyTheFirstEight) {
  LockstepParty party(2);
  const Bytes hash(13, RunWire::TagHash);
  // Ids 100 to 108 are nine strangers, so the last is past the limit of eight; the repeat of 100
  // below adds nothing either.
  for (int stranger = 100; stranger < 109; ++stranger) party[0].Wire->Replay(stranger, hash, 13);
  party[0].Wire->Replay(100, hash, 13);
  ASSERT_EQ(party[0].Refusals.size(), 8u);
  EXPECT_EQ(party[0].Refusals[0],
            "a run frame arrived from transport id 100, which is in no party");
  // Kinds the wire does not read are no business of it.
  party[0].Wire->Replay(200, Bytes{1, 2, 3}, 3);
  party[0].Wire->Replay(200, Bytes{12}, 1);
  EXPECT_EQ(party[0].Refusals.size(), 8u);
}

TEST(RunWireTest, QueuedFramesLeaveFourAPumpAndThoseOfDepartedRecipientsAreDropped) {
  LockstepParty party(3);
  Ear ear(party.End(1));
  for (int i = 0; i < 10; ++i) party[0].Wire->Queue(1, Bytes{99, static_cast<std::uint8_t>(i)});
  std::vector<int> heard;
  for (int pump = 0; pump < 4; ++pump) {
    party[0].Wire->Pump();
    party.End(1).Poll();
    heard.push_back(static_cast<int>(ear.Lengths.size()));
  }
  EXPECT_THAT(heard, ElementsAre(4, 8, 10, 10));

  // Transport 2 leaves: its frames go without counting.
  party[0].Wire->Queue(2, Bytes{99});
  party[0].Wire->Queue(2, Bytes{99});
  for (int i = 0; i < 5; ++i) party[0].Wire->Queue(1, Bytes{99});
  party.Net().Disconnect(2);
  party[0].Wire->Pump();
  party.End(1).Poll();
  // Ten frames were heard before. The two for transport 2 stood first in the queue yet used none
  // of this pump's four, so 10 + 4 = 14 and one of the five is left.
  EXPECT_EQ(ear.Lengths.size(), 14u);
  EXPECT_EQ(party[0].Wire->PendingChunks(), 1);
}

TEST(RunWireTest, AHashGoesOutFromMembersAndFromTheHostOnlyWhileItServesAnObserver) {
  LockstepParty party(2);
  Ear atGuest(party.End(1));
  Ear atHost(party.End(0));
  // With no observer yet, this call sends nothing. The guest's single frame therefore comes from
  // the host's second call, after AddObserver.
  party[0].Wire->SendHash(30, 1);
  party[1].Wire->SendHash(30, 1);
  party[0].Loop->AddObserver(7);
  party[0].Wire->SendHash(30, 1);
  party.End(0).Poll();
  party.End(1).Poll();
  EXPECT_THAT(atGuest.Lengths, ElementsAre(13));
  EXPECT_THAT(atHost.Lengths, ElementsAre(13));
}

TEST(RunWireTest, AfterDisposeTheWireHearsNothing) {
  LockstepParty party(2);
  party[1].Wire->Dispose();
  party[1].Wire->Dispose();
  // A listening wire would refuse 8 bytes, as a drop frame has 9, so an empty Refusals proves the
  // frame was not heard.
  const Bytes drop(8, RunWire::TagDrop);
  party.End(0).Send(drop, 8);
  party.End(1).Poll();
  EXPECT_TRUE(party[1].Refusals.empty());
  EXPECT_THROW(party[1].Wire->OpenHub(), sim::InvalidOperationException);
}

}  // namespace
