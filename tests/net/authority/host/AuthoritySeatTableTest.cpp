/*
 * Checks how a seat table admits, resumes, suspends and releases its occupants, and how simulation
 * actors are attached to seats. A guest is recognised by the 32-byte secret it claims with, not by
 * its wire, so it finds its old seat again over a new connection. Two counters on a seat expose
 * stale references: one rises with a new occupant, the other with a new connection. Actors are
 * assigned per phase epoch, and a guest's seat takes input only once it has one.
 */
#include "net/authority/host/AuthoritySeatTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "sim/core/Errors.h"

namespace {

using net::AuthoritySeatActor;
using net::AuthoritySeatAdmission;
using net::AuthoritySeatBinding;
using net::AuthoritySeatKind;
using net::AuthoritySeatTable;
using net::AuthoritySeatView;
using net::AuthoritySeatWire;
using Claim = std::array<std::uint8_t, 32>;

// The second value is the peer, where 0 is allowed; a first value of 0 makes a wire invalid.
constexpr AuthoritySeatWire HostWire{1, 0};

// The tag tells claims apart. The fixed last byte keeps the claim from being all zeros, even for
// tag 0, since such a claim is refused.
Claim ClaimOf(std::uint8_t tag) {
  Claim c{};
  c[0] = tag;
  c[31] = 0x80;
  return c;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a missing seat is
// recorded as a failure and the test goes on.
AuthoritySeatView SeatOf(const AuthoritySeatTable& table, int seat) {
  AuthoritySeatView view;
  EXPECT_TRUE(table.TryGetSeat(seat, view));
  return view;
}

TEST(AuthorityResumeKey, ReadsEightLittleEndianWordsAndMatchesOnlyValidKeys) {
  Claim c{};
  c[0] = 1;
  c[5] = 2;
  c[31] = 0xFF;
  const auto key = net::AuthorityResumeKey::FromSecret(c);
  // Byte 0 is the low byte of the first word, giving 1. Byte 5 is the second byte of the second
  // word, giving 2 << 8 = 0x200. Byte 31 is the top byte of the eighth word, giving 0xFF000000,
  // which is negative as a signed value.
  EXPECT_EQ(key.A, 1);
  EXPECT_EQ(key.B, 0x200);
  EXPECT_EQ(key.H, static_cast<std::int32_t>(0xFF000000u));
  EXPECT_TRUE(key.Matches(key));
  const net::AuthorityResumeKey zero;
  EXPECT_FALSE(zero.Valid());
  // A default key does not match even itself, so two unset keys never pass for the same guest.
  EXPECT_FALSE(zero.Matches(zero));
  const std::vector<std::uint8_t> short31(31, 1);
  try {
    net::AuthorityResumeKey::FromSecret(short31);
    FAIL();
  } catch (const sim::ArgumentException& e) {
    // The message is compared character by character, spacing included.
    EXPECT_STREQ(e.what(), "A resume key needs32bytes");
    EXPECT_EQ(e.ParamName(), "secret");
  }
  EXPECT_THROW(AuthoritySeatTable(AuthoritySeatWire{0, 0}), sim::ArgumentOutOfRangeException);
}

TEST(AuthoritySeatTable, ANewTableHoldsOnlyTheHost) {
  const AuthoritySeatTable table(HostWire);
  const AuthoritySeatView host = SeatOf(table, 1);
  EXPECT_EQ(host.Kind, AuthoritySeatKind::Human);
  EXPECT_TRUE(host.Bound);
  // The host is seated by the constructor without any claim, and both of its generations start at
  // 1.
  EXPECT_EQ(host.OccupantGeneration, 1);
  EXPECT_EQ(host.ConnectionGeneration, 1);
  EXPECT_EQ(host.Wire, HostWire);
  AuthoritySeatView view;
  EXPECT_FALSE(table.TryGetSeat(2, view));
  EXPECT_EQ(view, AuthoritySeatView{});
}

TEST(AuthoritySeatTable, ClaimsAreRefusedWithTheirReason) {
  AuthoritySeatTable table(HostWire);
  AuthoritySeatBinding binding;
  const Claim zero{};
  EXPECT_EQ(table.TryClaimGuest(zero, {1, 5}, binding), AuthoritySeatAdmission::InvalidClaim);
  EXPECT_FALSE(table.CanResumeGuest(zero));
  const std::vector<std::uint8_t> short31(31, 7);
  EXPECT_EQ(table.TryClaimGuest(short31, {1, 5}, binding), AuthoritySeatAdmission::InvalidClaim);
  EXPECT_EQ(table.TryClaimGuest(ClaimOf(1), {0, 5}, binding), AuthoritySeatAdmission::InvalidWire);
  // This wire differs from the host's in its first value, yet it conflicts because the peer alone
  // is compared with those already seated.
  EXPECT_EQ(table.TryClaimGuest(ClaimOf(1), {2, HostWire.Peer}, binding),
            AuthoritySeatAdmission::PeerConflict);
  // Nothing was seated by any of them.
  AuthoritySeatView view;
  EXPECT_FALSE(table.TryGetSeat(2, view));
}

TEST(AuthoritySeatTable, AGuestResumesItsSeatWithTheNextConnection) {
  AuthoritySeatTable table(HostWire);
  AuthoritySeatBinding b;
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(1), {1, 5}, b), AuthoritySeatAdmission::Claimed);
  EXPECT_EQ(b.Seat.SeatId, 2);
  EXPECT_EQ(b.Seat.OccupantGeneration, 1);
  EXPECT_EQ(b.Seat.ConnectionGeneration, 1);
  EXPECT_FALSE(b.HasRetiredWire);

  // Again on the same wire: nothing changes.
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(1), {1, 5}, b), AuthoritySeatAdmission::Existing);
  EXPECT_EQ(b.Seat.ConnectionGeneration, 1);
  // Another claim on a wire that holds a seat.
  EXPECT_EQ(table.TryClaimGuest(ClaimOf(2), {1, 5}, b), AuthoritySeatAdmission::PeerConflict);

  // Dropped, then back on a new wire.
  ASSERT_TRUE(table.Unbind({1, 5}));
  EXPECT_TRUE(SeatOf(table, 2).Suspended);
  EXPECT_FALSE(SeatOf(table, 2).Bound);
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(1), {2, 6}, b), AuthoritySeatAdmission::Resumed);
  EXPECT_EQ(b.Seat.SeatId, 2);
  // The occupant generation stays at 1 because the same guest is back; only the connection
  // generation moves on.
  EXPECT_EQ(b.Seat.OccupantGeneration, 1);
  EXPECT_EQ(b.Seat.ConnectionGeneration, 2);
  // The old wire was already unbound, so there is nothing to retire and the field is left at its
  // default.
  EXPECT_FALSE(b.HasRetiredWire);
  EXPECT_EQ(b.RetiredWire, AuthoritySeatWire{});

  // Back while the old wire is still bound: the old wire is retired.
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(1), {3, 7}, b), AuthoritySeatAdmission::Resumed);
  EXPECT_EQ(b.Seat.ConnectionGeneration, 3);
  EXPECT_TRUE(b.HasRetiredWire);
  // Tells the caller which connection has just lost the seat; from here on only the new wire finds
  // it.
  EXPECT_EQ(b.RetiredWire, (AuthoritySeatWire{2, 6}));
  AuthoritySeatView view;
  EXPECT_FALSE(table.TryGetByWire({2, 6}, view));
  EXPECT_TRUE(table.TryGetByWire({3, 7}, view));
}

TEST(AuthoritySeatTable, AFullTableStillResumesAHumanSeat) {
  AuthoritySeatTable table(HostWire);
  AuthoritySeatBinding b;
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(1), {1, 5}, b), AuthoritySeatAdmission::Claimed);
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(2), {1, 6}, b), AuthoritySeatAdmission::Claimed);
  AuthoritySeatView bot;
  ASSERT_TRUE(table.TryReserveBot(4, bot));
  // A bot has no connection, so this generation stays at 0.
  EXPECT_EQ(bot.ConnectionGeneration, 0);
  // The host, two guests and the bot fill all four seats. An unknown claim needs a free seat and
  // gets Full, while claim 2 below only goes back to seat 3, which is still its own.
  EXPECT_EQ(table.TryClaimGuest(ClaimOf(3), {1, 7}, b), AuthoritySeatAdmission::Full);
  ASSERT_TRUE(table.Unbind({1, 6}));
  EXPECT_EQ(table.TryClaimGuest(ClaimOf(2), {1, 8}, b), AuthoritySeatAdmission::Resumed);
  EXPECT_EQ(b.Seat.SeatId, 3);
}

TEST(AuthoritySeatTable, AReleasedSeatGoesToTheNextOccupantGeneration) {
  AuthoritySeatTable table(HostWire);
  AuthoritySeatBinding b;
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(1), {1, 5}, b), AuthoritySeatAdmission::Claimed);
  // A release must name the current occupant generation, here 1, and the right kind of occupant:
  // seat 1 belongs to the host and seat 2 is not a bot's.
  EXPECT_FALSE(table.ReleaseGuest(2, 2));
  EXPECT_FALSE(table.ReleaseGuest(1, 1));
  EXPECT_FALSE(table.ReleaseBot(2, 1));
  ASSERT_TRUE(table.ReleaseGuest(2, 1));
  AuthoritySeatView view;
  EXPECT_FALSE(table.TryGetSeat(2, view));
  // The old claim no longer names a seat: a fresh claim on the freed seat.
  EXPECT_FALSE(table.CanResumeGuest(ClaimOf(1)));
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(9), {1, 6}, b), AuthoritySeatAdmission::Claimed);
  EXPECT_EQ(b.Seat.SeatId, 2);
  // Both generations continue from the previous guest instead of restarting at 1, so a reference
  // kept from before the release does not match the new occupant.
  EXPECT_EQ(b.Seat.OccupantGeneration, 2);
  EXPECT_EQ(b.Seat.ConnectionGeneration, 2);
}

TEST(AuthoritySeatTable, PhaseActorsFollowTheEpochRules) {
  AuthoritySeatTable table(HostWire);
  AuthoritySeatBinding b;
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(1), {1, 5}, b), AuthoritySeatAdmission::Claimed);
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(2), {1, 6}, b), AuthoritySeatAdmission::Claimed);
  // An entry holds the seat, its occupant generation and the actor, in that order.
  const std::vector<AuthoritySeatActor> hostOnly{{1, 1, 1}};
  EXPECT_FALSE(table.SetPhaseActors(0, hostOnly));
  ASSERT_TRUE(table.SetPhaseActors(1, hostOnly));
  EXPECT_EQ(table.PhaseEpoch(), 1);

  // Same epoch: a seat without an actor may gain one ...
  ASSERT_TRUE(table.SetPhaseActors(1, std::vector<AuthoritySeatActor>{{1, 1, 1}, {2, 1, 2}}));
  EXPECT_EQ(SeatOf(table, 2).ActorId, 2);
  // ... but an existing actor may neither change nor be left out.
  EXPECT_FALSE(table.SetPhaseActors(1, std::vector<AuthoritySeatActor>{{1, 1, 1}, {2, 1, 3}}));
  EXPECT_FALSE(table.SetPhaseActors(1, hostOnly));
  EXPECT_EQ(SeatOf(table, 2).ActorId, 2);

  // Each row is tried with epoch 2, which is high enough to be accepted, so its entries must be
  // what refuses it. A refusal changes nothing: the epoch stays at 1 and seat 2 keeps actor 2.
  const struct {
    const char* Name;
    std::vector<AuthoritySeatActor> Actors;
  } refused[] = {
      {"same seat twice", {{1, 1, 1}, {1, 1, 2}}},
      {"same actor twice", {{1, 1, 1}, {2, 1, 1}}},
      {"stale occupant", {{1, 1, 1}, {2, 2, 2}}},
      {"free seat", {{1, 1, 1}, {4, 1, 2}}},
      {"actor 0", {{1, 1, 0}}},
      {"five entries", {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {1, 1, 4}, {2, 1, 4}}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(table.SetPhaseActors(2, c.Actors));
    EXPECT_EQ(table.PhaseEpoch(), 1);
    EXPECT_EQ(SeatOf(table, 2).ActorId, 2);
  }

  // A higher epoch takes any set; seats left out lose their actor.
  ASSERT_TRUE(table.SetPhaseActors(2, std::vector<AuthoritySeatActor>{{1, 1, 4}, {3, 1, 2}}));
  EXPECT_EQ(SeatOf(table, 1).ActorId, 4);
  EXPECT_EQ(SeatOf(table, 2).ActorId, 0);
  EXPECT_EQ(SeatOf(table, 3).ActorId, 2);
  EXPECT_EQ(SeatOf(table, 3).PhaseEpoch, 2);
  AuthoritySeatView view;
  EXPECT_TRUE(table.TryGetByActor(2, 2, view));
  EXPECT_EQ(view.SeatId, 3);
  // Actor 2 did exist in epoch 1, on seat 2, but a lookup with an epoch that is over finds
  // nothing.
  EXPECT_FALSE(table.TryGetByActor(1, 2, view));
  // A lower epoch is always refused.
  EXPECT_FALSE(table.SetPhaseActors(1, hostOnly));
}

TEST(AuthoritySeatTable, InputIsEnabledOnlyForABoundAwakeHumanWithAnActor) {
  AuthoritySeatTable table(HostWire);
  AuthoritySeatBinding b;
  ASSERT_EQ(table.TryClaimGuest(ClaimOf(1), {1, 5}, b), AuthoritySeatAdmission::Claimed);
  // The guest is bound and awake here; only the actor is missing.
  EXPECT_FALSE(SeatOf(table, 2).InputEnabled());
  ASSERT_TRUE(table.SetPhaseActors(1, std::vector<AuthoritySeatActor>{{1, 1, 1}, {2, 1, 2}}));
  EXPECT_TRUE(SeatOf(table, 2).InputEnabled());
  // Unlike Unbind, this leaves the wire bound, so the same wire can wake the seat again.
  ASSERT_TRUE(table.SetSuspended({1, 5}, true));
  EXPECT_FALSE(SeatOf(table, 2).InputEnabled());
  ASSERT_TRUE(table.SetSuspended({1, 5}, false));
  EXPECT_TRUE(SeatOf(table, 2).InputEnabled());
  EXPECT_TRUE(table.SetSuspended(HostWire, true));
  EXPECT_TRUE(SeatOf(table, 1).Suspended);
}

}  // namespace
