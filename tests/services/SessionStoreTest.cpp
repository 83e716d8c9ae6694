/*
 * Calls the session store directly, with join codes from a script and a clock the test sets, so
 * that codes, seats and expiry are known beforehand. Creating, joining and reconnecting give
 * either a view of the session or a failure with a status and an error code, while leaving gives
 * an error or nothing. Each test builds its own store and carries its sessions from step to step,
 * so later checks rest on earlier joins and leaves. The last test is apart from these and checks
 * how client addresses are turned into keys.
 */
#include "services/sessions/SessionStore.h"

#include "services/common/ConnectionGuard.h"

#include <gtest/gtest.h>

#include <deque>

namespace wire = platform::online::wire;

namespace {

// Hands out the codes in order and repeats the last one for good, so the queue never runs empty.
// It must start with at least one code, and it must outlive the store, since the hook holds it by
// reference.
services::SessionStore::Hooks Scripted(std::deque<std::string>& codes) {
  auto hooks = services::SessionStore::DefaultHooks();
  hooks.NewCode = [&codes] {
    std::string code = codes.front();
    if (codes.size() > 1) codes.pop_front();
    return code;
  };
  hooks.NowUnixMs = [] { return std::int64_t{1000}; };
  return hooks;
}

// The one property is visible to members, so a guest's view can be checked for it after a join.
wire::CreateSessionBody Body(int maxPlayers) {
  return {maxPlayers, true, {{"velmora_version", "v7", wire::Visibility::Member}}};
}

}  // namespace

TEST(SessionStore, JoinOrderSizeAndCodes) {
  // The second session draws AAAAAA again while the first still lives, so the store has to draw
  // once more and gets BBBBBB.
  std::deque<std::string> codes = {"AAAAAA", "AAAAAA", "BBBBBB"};
  services::SessionStore store(Scripted(codes));
  const auto host = store.Create("host", Body(4));
  ASSERT_TRUE(host.View);
  EXPECT_EQ(host.View->Code, "AAAAAA");
  EXPECT_TRUE(host.View->IsHost);
  EXPECT_EQ(host.View->Allocation.Seat, 0);
  EXPECT_TRUE(wire::IsValidSessionId(host.View->Id));
  // A code is unique while its session lives.
  const auto other = store.Create("other", Body(2));
  ASSERT_TRUE(other.View);
  EXPECT_EQ(other.View->Code, "BBBBBB");

  // With the host at seat 0, three guests fill the session of 4, which the first failure below
  // needs.
  for (int guest = 1; guest <= 3; ++guest) {
    const auto joined = store.Join("g" + std::to_string(guest), "AAAAAA");
    ASSERT_TRUE(joined.View);
    EXPECT_EQ(joined.View->Allocation.Seat, guest);
    EXPECT_EQ(joined.View->Allocation.Session, host.View->Allocation.Session);
    EXPECT_EQ(joined.View->Properties.at(0).Value, "v7");
  }
  // The session is full for g4 and g1 alike, but g1 is already in it and gets the conflict
  // instead. A well-formed code that no session has is a 404; lower case, punctuation or a seventh
  // character is a 400.
  const struct {
    const char* Player;
    const char* Code;
    int Status;
    std::string_view Error;
  } failures[] = {
      {"g4", "AAAAAA", 409, wire::Errors::SessionFull},
      {"g1", "AAAAAA", 409, wire::Errors::SessionConflict},
      {"g4", "ZZZZZZ", 404, wire::Errors::SessionNotFound},
      {"g4", "aaaaaa", 400, wire::Errors::InvalidJoinCode},
      {"g4", "AAAAA!", 400, wire::Errors::InvalidJoinCode},
      {"g4", "AAAAAAA", 400, wire::Errors::InvalidJoinCode},
  };
  for (const auto& failure : failures) {
    const auto joined = store.Join(failure.Player, failure.Code);
    EXPECT_FALSE(joined.View) << failure.Code;
    EXPECT_EQ(joined.Failure.Status, failure.Status) << failure.Code;
    EXPECT_EQ(joined.Failure.Code, failure.Error) << failure.Code;
  }
}

TEST(SessionStore, MembershipsReconnectAndHostLeave) {
  std::deque<std::string> codes = {"CCCCCC"};
  services::SessionStore store(Scripted(codes));
  const auto host = store.Create("host", Body(4));
  ASSERT_TRUE(host.View);
  const std::string id = host.View->Id;
  const auto guest = store.Join("guest", "CCCCCC");
  ASSERT_TRUE(guest.View);
  EXPECT_EQ(store.Memberships("guest"), std::vector<std::string>{id});
  EXPECT_TRUE(store.Memberships("stranger").empty());

  // A reconnect keeps the seat but gives a new nonce, which makes it a different allocation from
  // the one the join gave.
  const auto again = store.Reconnect("guest", id);
  ASSERT_TRUE(again.View);
  EXPECT_EQ(again.View->Allocation.Seat, guest.View->Allocation.Seat);
  EXPECT_NE(again.View->Allocation.Nonce, guest.View->Allocation.Nonce);
  // Someone who was never in the session gets the same answer as for one that does not exist.
  EXPECT_EQ(store.Reconnect("stranger", id).Failure.Code, wire::Errors::SessionNotFound);
  EXPECT_EQ(store.Reconnect("guest", "../../etc").Failure.Status, 400);

  // A guest's leave keeps the session; the host's deletes it.
  EXPECT_FALSE(store.Leave("guest", id));
  EXPECT_TRUE(store.Memberships("guest").empty());
  ASSERT_TRUE(store.Join("guest", "CCCCCC").View);
  EXPECT_FALSE(store.Leave("host", id));
  // The guest had joined again, so the session goes with the host even while a member is left in
  // it.
  EXPECT_EQ(store.LiveCount(), 0u);
  EXPECT_EQ(store.Reconnect("guest", id).Failure.Code, wire::Errors::SessionDeleted);
  EXPECT_EQ(store.Join("guest", "CCCCCC").Failure.Code, wire::Errors::SessionNotFound);
  // The member's own leave still reports the deletion, and it also clears the membership, as the
  // next check shows.
  EXPECT_EQ(store.Leave("guest", id)->Code, wire::Errors::SessionDeleted);
  EXPECT_TRUE(store.Memberships("guest").empty());
}

TEST(SessionStore, HostedCapNewestAllocationAndIdleExpiry) {
  std::deque<std::string> codes = {"DDDDDD", "EEEEEE", "FFFFFF"};
  auto hooks = Scripted(codes);
  std::int64_t now = 1000;
  // Replaces the fixed clock from Scripted, so that adding to now ages the sessions.
  hooks.NowUnixMs = [&now] { return now; };
  hooks.MaxHostedPerPlayer = 2;
  services::SessionStore store(std::move(hooks));
  const auto first = store.Create("host", Body(4));
  ASSERT_TRUE(first.View);
  ASSERT_TRUE(store.Create("host", Body(4)).View);
  // The cap counts per player: a third session is refused to this host while another player may
  // still create one.
  EXPECT_EQ(store.Create("host", Body(4)).Failure.Status, 429);
  EXPECT_TRUE(store.Create("other", Body(4)).View);

  // Only the member's newest allocation is current, and none once the session is gone.
  const auto joined = store.Join("guest", "DDDDDD");
  ASSERT_TRUE(joined.View);
  const auto again = store.Reconnect("guest", first.View->Id);
  ASSERT_TRUE(again.View);
  // The reconnect replaced the guest's allocation from the join; the host's is untouched by it.
  EXPECT_FALSE(store.Current(joined.View->Allocation));
  EXPECT_TRUE(store.Current(again.View->Allocation));
  EXPECT_TRUE(store.Current(first.View->Allocation));

  // A binding the relay checks keeps its session in use; the others expire.
  now += 200'000;
  // This call matters for more than its result: it marks the first session as used at 201,000.
  EXPECT_TRUE(store.Current(again.View->Allocation));
  now += 200'000;
  // At 401,000 the first session has been idle for 200,000 and stays. The host's second and the
  // other player's have been idle for 400,000 and go.
  EXPECT_EQ(store.Expire(300'000), 2u);
  EXPECT_EQ(store.LiveCount(), 1u);
  // Marks the first session as used once more, at 401,000.
  EXPECT_TRUE(store.Current(again.View->Allocation));
  // The host has room under the cap again, as one of its two sessions has expired.
  EXPECT_TRUE(store.Create("host", Body(4)).View);
  now += 400'000;
  // Both sessions left were last used at 401,000, so at 801,000 they are past the limit together.
  EXPECT_EQ(store.Expire(300'000), 2u);
  EXPECT_FALSE(store.Current(again.View->Allocation));
  EXPECT_EQ(store.Reconnect("guest", first.View->Id).Failure.Code, wire::Errors::SessionDeleted);
}

TEST(SessionStore, SeatsAreReusedWithinTheSessionsSizeAndTheHostsGuestsRemembered) {
  std::deque<std::string> codes = {"CCCCCC"};
  services::SessionStore store(Scripted(codes));
  const auto host = store.Create("host", Body(3));
  ASSERT_TRUE(host.View);
  // Far past a 16-bit count of joins: a leaver's seat is the next joiner's, never the host's.
  for (int round = 0; round < 70'000; ++round) {
    const auto joined = store.Join("guest", "CCCCCC");
    ASSERT_TRUE(joined.View) << round;
    ASSERT_EQ(joined.View->Allocation.Seat, 1) << round;
    ASSERT_FALSE(joined.View->IsHost);
    ASSERT_FALSE(store.Leave("guest", joined.View->Id));
  }
  EXPECT_EQ(store.Join("a", "CCCCCC").View->Allocation.Seat, 1);
  EXPECT_EQ(store.Join("b", "CCCCCC").View->Allocation.Seat, 2);
  EXPECT_EQ(store.Join("c", "CCCCCC").Failure.Code, wire::Errors::SessionFull);
  ASSERT_FALSE(store.Leave("a", host.View->Id));
  // Seat 1 is free again after a's leave while b still holds 2, so c gets the gap and no seat
  // beyond the session's size.
  EXPECT_EQ(store.Join("c", "CCCCCC").View->Allocation.Seat, 1);

  // The host comes first and the player asked about second, and the order counts. The guest has
  // left by now and is still remembered.
  EXPECT_TRUE(store.Seated("host", "guest"));
  EXPECT_TRUE(store.Seated("host", "host"));
  EXPECT_FALSE(store.Seated("guest", "host"));
  EXPECT_FALSE(store.Seated("host", "stranger"));
  // Still known once the session is over.
  ASSERT_FALSE(store.Leave("host", host.View->Id));
  EXPECT_TRUE(store.Seated("host", "c"));
}

// An IPv6 address is cut to its first four groups, so two hosts in 2001:db8:1:2 share a key and
// one in 2001:db8:1:3 does not. An IPv4 address written as IPv6 gives the plain IPv4 key, and text
// that is no address comes back unchanged.
TEST(AddressKey, CountsAnIpv6NetworkAsOneAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"::1", "::/64"},
      {"not an address", "not an address"},
  };
  for (const auto& [address, key] : cases) EXPECT_EQ(services::AddressKey(address), key) << address;
}
