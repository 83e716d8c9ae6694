/*
 * Checks the packets that travel beside the authority frames by driving a sender and a receiver
 * object directly on shared byte buffers, with no network in between. Ticks, times and tokens are
 * passed in as plain numbers, so each window can be probed on both sides of its edge. Warnings go
 * from observed frames through a sender's buffer into a guest that observes frames of its own.
 * Inputs are written, read back, then cut short or patched in place to see them refused. The last
 * test covers who may hold a seat and how long a silent peer stays bound.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/authority/AuthorityGameStateWire.h"
#include "net/authority/prototype/AuthorityAdmission.h"
#include "net/authority/prototype/AuthorityInputCodec.h"
#include "net/authority/prototype/AuthorityWarnings.h"
#include "net/wire/CommandCodec.h"
#include "sim/core/Errors.h"

namespace net {
namespace {

// The position is derived from the id, so entities with different ids also differ in content. The
// telegraph flag is OR-ed into the tag beside the kind.
AuthorityEntity Warning(std::int32_t id, std::int32_t start, std::int32_t end) {
  AuthorityEntity e;
  e.Id = id;
  e.Tag = AuthorityEntity::MakeTag(AuthorityKind::Hazard, 2) | AuthorityEntity::TelegraphFlag;
  e.X = 65536 * id;
  e.Radius = 65536;
  e.Start = start;
  e.End = end;
  return e;
}

// Wraps one heap-allocated frame that is reused. At rewrites that frame and returns a reference to
// it, so a later call also changes what an earlier reference shows. Setting Count back to 0 is
// what drops the old entities; slots past Count keep stale data.
struct Frames {
  std::unique_ptr<AuthorityFrame> f = std::make_unique<AuthorityFrame>();
  AuthorityFrame& At(std::int32_t tick, std::initializer_list<AuthorityEntity> entities) {
    f->Epoch = 1;
    f->Tick = tick;
    f->Count = 0;
    for (const AuthorityEntity& e : entities) f->Entities[static_cast<std::size_t>(f->Count++)] = e;
    return *f;
  }
};

// Packets a sender writes this tick, as (id, active) pairs.
std::vector<std::pair<std::int32_t, std::int32_t>> Drain(AuthorityWarnings& sender) {
  // Token 5 addresses the packets, and the tests that read them must pass the same token. A return
  // other than 64 means nothing more is due this tick, which ends the loop. Byte 24 holds the id
  // and byte 20 the active flag.
  std::vector<std::pair<std::int32_t, std::int32_t>> sent;
  std::vector<std::uint8_t> b(64);
  while (sender.WriteNext(5, b) == 64)
    sent.emplace_back(AuthorityGameStateWire::Int(b, 24), AuthorityGameStateWire::Int(b, 20));
  return sent;
}

// The warning is present on ticks 10 to 13 and gone from 14 on. It is sent on 10, 11 and 12, tick
// 13 is silent, the inactive form goes out on 14, 15 and 16, and 17 is silent again.
TEST(AuthorityWarnings, ChangeGoesOutOnThreeTicksAndAVanishedOneThreeMoreAsInactive) {
  AuthorityWarnings sender(true);
  Frames frames;
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> perTick;
  for (int tick = 10; tick <= 17; ++tick) {
    if (tick < 14)
      sender.Observe(frames.At(tick, {Warning(7, 10, 40)}));
    else
      sender.Observe(frames.At(tick, {}));
    perTick.push_back(Drain(sender));
  }
  using P = std::vector<std::pair<std::int32_t, std::int32_t>>;
  const P active{{7, 1}}, inactive{{7, 0}}, none{};
  EXPECT_EQ(perTick,
            (std::vector<P>{active, active, active, none, inactive, inactive, inactive, none}));
}

// Eight packets is the limit for one tick. Since a change is repeated on three ticks, tick 21
// again has nine due: the first packet for id 9 and the repeats of the other eight. The limit is
// therefore reached again, and id 9 must come first or it could keep waiting.
TEST(AuthorityWarnings, NinthChangeOfATickWaitsForTheNext) {
  AuthorityWarnings sender(true);
  Frames frames;
  AuthorityFrame& f = frames.At(20, {});
  for (int i = 1; i <= 9; ++i) f.Entities[static_cast<std::size_t>(f.Count++)] = Warning(i, 20, 50);
  sender.Observe(f);
  const auto first = Drain(sender);
  ASSERT_EQ(first.size(), 8u);
  // Only the tick moves and the entities stay as they were, so what is drained next is left over
  // from tick 20 and holds no new change.
  frames.f->Tick = 21;
  sender.Observe(*frames.f);
  const auto second = Drain(sender);
  ASSERT_EQ(second.size(), 8u);
  EXPECT_EQ(second.front().first, 9);  // the one that waited goes first
}

TEST(AuthorityWarnings, GuestTakesStampsUpToSixtyTicksAheadAndDropsWhatAFrameNoLongerHas) {
  AuthorityWarnings sender(true);
  Frames frames;
  std::vector<std::uint8_t> b(64);
  struct Case {
    std::int32_t stamp;
    bool taken;
  };
  // With the guest at tick 100, the accepted stamps run from 101 to 160. The four cases sit on
  // either side of both limits: the current tick itself is too old and 61 ticks ahead is too far.
  for (const Case c : {Case{100, false}, Case{101, true}, Case{160, true}, Case{161, false}}) {
    AuthorityWarnings sender2(true);
    sender2.Observe(frames.At(c.stamp, {Warning(3, c.stamp, c.stamp + 30)}));
    ASSERT_EQ(sender2.WriteNext(5, b), 64);
    AuthorityWarnings guest(false);
    guest.Observe(frames.At(100, {}));
    std::int32_t stamp = 0;
    EXPECT_EQ(guest.Receive(b, 64, 1, 5, 100, stamp), c.taken) << c.stamp;
    EXPECT_FALSE(guest.Receive(b, 64, 1, 6, 100, stamp));  // another guest's token
  }
  // The sender's frame tick, 110, becomes the packet's stamp, and the checks on dropping the
  // warning below are measured against it.
  sender.Observe(frames.At(110, {Warning(3, 110, 140)}));
  ASSERT_EQ(sender.WriteNext(5, b), 64);
  // Retarget changes the token inside a packet that is already written, so a warning encoded once
  // for token 5 is accepted by the guest that reads with token 9. Token 0 is not a valid target
  // and throws.
  AuthorityWarnings::Retarget(b, 9);
  EXPECT_THROW(AuthorityWarnings::Retarget(b, 0), sim::ArgumentOutOfRangeException);
  AuthorityWarnings guest(false);
  guest.Observe(frames.At(100, {}));
  std::int32_t stamp = 0;
  ASSERT_TRUE(guest.Receive(b, 64, 1, 9, 100, stamp));
  EXPECT_FALSE(guest.Receive(b, 64, 1, 9, 100, stamp));  // not newer than what it holds
  AuthorityEntity seen;
  const int slot = guest.Find(3);
  // The end tick is exclusive: a warning running from 110 to 140 is still sampled at 120 but no
  // longer at 140.
  EXPECT_TRUE(guest.Sample(slot, 120.0, seen));
  EXPECT_FALSE(guest.Sample(slot, 140.0, seen));
  guest.Observe(frames.At(109, {}));  // older than the stamp: kept
  EXPECT_TRUE(guest.Sample(slot, 120.0, seen));
  guest.Observe(frames.At(110, {}));  // at the stamp and without it: gone
  EXPECT_FALSE(guest.Sample(slot, 120.0, seen));
}

// With 0 actions, Command.Actions is left untouched instead of being set to an empty list. The
// press expires at tick 33, three ticks after the input's own tick.
AuthorityInput Input(int actions) {
  AuthorityInput input;
  input.Sequence = 4;
  input.Tick = 30;
  input.PressSequence = 2;
  input.Pressed = 16;
  input.PressExpires = 33;
  input.Command.PlayerId = 2;
  input.Command.Move = {sim::SimScalar(1), sim::SimScalar(0)};
  if (actions > 0)
    input.Command.Actions =
        std::vector<sim::PlayerAction>(static_cast<std::size_t>(actions), sim::PlayerAction{});
  return input;
}

TEST(AuthorityInputCodec, RoundTripsAndRefusesWrongSizes) {
  std::vector<std::uint8_t> b(200);
  // The command starts after 48 bytes, so an input without actions takes 110 bytes, 62 of them for
  // the command.
  const int n = AuthorityInputCodec::Write(Input(0), 3, 17, true, b, 2);
  EXPECT_EQ(n, 110);
  AuthorityInput back;
  std::int32_t epoch = 0, ack = 0, token = 0;
  bool recovery = false;
  ASSERT_TRUE(AuthorityInputCodec::Read(b, n, back, epoch, ack, recovery, token));
  EXPECT_EQ(back.Sequence, 4);
  EXPECT_EQ(back.Command, Input(0).Command);
  EXPECT_EQ(back.PressExpires, 33);
  EXPECT_EQ(epoch, 3);
  EXPECT_EQ(ack, 17);
  EXPECT_TRUE(recovery);
  EXPECT_EQ(token, 2);
  // One byte short is enough for a refusal. A refused read also resets the input it was given, so
  // the Sequence of 4 from the earlier read must not survive.
  EXPECT_FALSE(AuthorityInputCodec::Read(b, 109, back, epoch, ack, recovery));
  EXPECT_EQ(back.Sequence, 0);
  // The command size word disagrees with the length.
  const int four = AuthorityInputCodec::Write(Input(4), 3, 17, false, b, 2);
  EXPECT_EQ(four, 48 + CommandCodec::BytesFor(4));
  ASSERT_TRUE(AuthorityInputCodec::Read(b, four, back, epoch, ack, recovery));
  EXPECT_FALSE(AuthorityInputCodec::Read(b, four - 6, back, epoch, ack, recovery));
  // Byte 28 holds the command's size. Writing the size for three actions there while the length
  // still fits four makes the two disagree, which is reason enough to refuse the packet.
  AuthorityCodec::Writer w{b, 28};
  w.Put(CommandCodec::BytesFor(3));
  EXPECT_FALSE(AuthorityInputCodec::Read(b, four, back, epoch, ack, recovery));
  EXPECT_THROW(AuthorityInputCodec::Write(Input(5), 3, 17, false, b, 2),
               sim::ArgumentOutOfRangeException);
  EXPECT_THROW(AuthorityInputCodec::Write(Input(0), 3, 17, false, b, 0),
               sim::ArgumentOutOfRangeException);
  // A five-action packet that claims its true size is refused on reading too.
  std::vector<std::uint8_t> big(400);
  // Here the size word and the length agree on five actions, so the refusal has to come from the
  // limit of four and not from a mismatch.
  AuthorityInputCodec::Write(Input(4), 3, 17, false, big, 2);
  AuthorityCodec::Writer w2{big, 28};
  w2.Put(CommandCodec::BytesFor(5));
  EXPECT_FALSE(
      AuthorityInputCodec::Read(big, 48 + CommandCodec::BytesFor(5), back, epoch, ack, recovery));
}

TEST(AuthorityAdmission, KeysReservationsAndLeases) {
  const AuthorityResumeKey first(1, 2, 3, 4, 5, 6, 7, 8), second(9, 2, 3, 4, 5, 6, 7, 8), zero{};
  std::vector<std::uint8_t> b(40);
  EXPECT_EQ(AuthorityAdmission::Write(zero, b), 0);
  ASSERT_EQ(AuthorityAdmission::Write(first, b), 40);
  AuthorityResumeKey key{};
  ASSERT_TRUE(AuthorityAdmission::Read(b, 40, key));
  EXPECT_EQ(key, first);
  EXPECT_FALSE(AuthorityAdmission::Read(b, 39, key));
  EXPECT_EQ(key, zero);

  // The first key to claim the seat holds it. The same key may claim again, as a returning guest
  // does, while another key is turned away until Clear.
  AuthorityGuestReservation seat;
  EXPECT_FALSE(seat.Claim(zero));
  EXPECT_TRUE(seat.Claim(first));
  EXPECT_FALSE(seat.Claim(second));
  EXPECT_TRUE(seat.Claim(first));
  seat.Clear();
  EXPECT_TRUE(seat.Claim(second));

  // A host lease binds to a nonzero peer and a guest lease to peer 0, and a bound host lease takes
  // no second peer.
  AuthorityPeerLease host(true), guest(false);
  EXPECT_FALSE(host.Bind(0, 1.0));
  EXPECT_TRUE(host.Bind(2, 1.0));
  EXPECT_FALSE(host.Bind(3, 1.0));
  EXPECT_FALSE(guest.Bind(1, 1.0));
  EXPECT_TRUE(guest.Bind(0, 1.0));
  EXPECT_TRUE(host.Heard(2, 5.0));
  EXPECT_TRUE(host.Heard(2, 3.0));  // an earlier time keeps the later contact
  // The host's limit is 10 after the last contact: heard at 5.0, it expires at 15.0 exactly. The
  // guest was last in contact when bound at 1.0 and has a limit of 20, so it expires at 21.0.
  EXPECT_FALSE(host.Expired(14.9));
  EXPECT_TRUE(host.Expired(15.0));
  EXPECT_FALSE(guest.Expired(20.9));
  EXPECT_TRUE(guest.Expired(21.0));
  // Only the bound peer can be unbound. Afterwards Peer is -1 and the lease no longer expires,
  // however late the time.
  EXPECT_FALSE(host.Unbind(3));
  EXPECT_TRUE(host.Unbind(2));
  EXPECT_EQ(host.Peer, -1);
  EXPECT_FALSE(host.Expired(100.0));
}

}  // namespace
}  // namespace net
