/*
 * Checks the value types that name a seat's place in a session: which field ranges are valid, when
 * a scope matches a batch, and how both are hashed. A scope and a batch share their first four
 * fields (session, seat, occupant, phase) and differ in the fifth, a connection in one and a
 * sequence in the other, which is why matching leaves the fifth out of the comparison.
 */
#include "net/authority/AuthorityScopes.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using net::AuthorityActionBatchId;
using net::AuthorityActionScope;
using net::AuthorityGamePeerKey;

TEST(AuthorityScopesTest, ValidityNeedsEveryFieldInRange) {
  EXPECT_FALSE(AuthorityActionScope().Valid());
  EXPECT_TRUE(AuthorityActionScope(1, 4, 1, 1, 1).Valid());
  // Each entry spoils one field of a valid scope: a zero in each of the five places, and seat 5,
  // one past the last seat.
  for (const auto& bad : {AuthorityActionScope(0, 2, 1, 1, 1), AuthorityActionScope(1, 5, 1, 1, 1),
                          AuthorityActionScope(1, 0, 1, 1, 1), AuthorityActionScope(1, 2, 0, 1, 1),
                          AuthorityActionScope(1, 2, 1, 0, 1), AuthorityActionScope(1, 2, 1, 1, 0)})
    EXPECT_FALSE(bad.Valid());
  EXPECT_TRUE(AuthorityGamePeerKey(2, 1, 1).Valid());
  EXPECT_FALSE(AuthorityGamePeerKey(1, 1, 1).Valid());  // the host's own seat
  EXPECT_FALSE(AuthorityGamePeerKey(5, 1, 1).Valid());
  EXPECT_FALSE(AuthorityGamePeerKey(3, 0, 1).Valid());
  EXPECT_FALSE(AuthorityGamePeerKey(3, 1, 0).Valid());
}

TEST(AuthorityScopesTest, ABatchSurvivesAReconnectionButNotSequenceZero) {
  const AuthorityActionBatchId id(3, 2, 5, 7, 1);
  EXPECT_EQ(id.SeatId(), 2);
  EXPECT_TRUE(AuthorityActionScope(3, 2, 5, 7, 1).Matches(id));
  EXPECT_TRUE(AuthorityActionScope(3, 2, 5, 7, 9).Matches(id));
  // Sequence 0 marks no real batch, so it fails even though the four shared fields agree.
  EXPECT_FALSE(AuthorityActionScope(3, 2, 5, 7, 1).Matches(AuthorityActionBatchId(3, 2, 5, 7, 0)));
  EXPECT_FALSE(AuthorityActionScope(3, 2, 5, 8, 1).Matches(id));
  EXPECT_FALSE(AuthorityActionScope(3, 3, 5, 7, 1).Matches(id));
  EXPECT_FALSE(AuthorityActionScope(4, 2, 5, 7, 1).Matches(id));
  EXPECT_FALSE(AuthorityActionScope(3, 2, 6, 7, 1).Matches(id));
}

TEST(AuthorityScopesTest, HashesWrapAsThirtyTwoBitArithmetic) {
  // ((((1*397)^2)*397^3)*397^4)*397^5, wrapped.
  const std::uint32_t expected = ((((1u * 397u ^ 2u) * 397u ^ 3u) * 397u ^ 4u) * 397u) ^ 5u;
  // The steps give 399, 158400, 62884804 and, after the wrap, 3490430705. That is above the
  // largest signed 32-bit value, so both sides are compared as unsigned.
  EXPECT_EQ(static_cast<std::uint32_t>(AuthorityActionScope(1, 2, 3, 4, 5).Hash()), expected);
  EXPECT_EQ(static_cast<std::uint32_t>(AuthorityActionBatchId(1, 2, 3, 4, 5).Hash()), expected);
  // Small enough not to wrap: 794 ^ 3 = 793, then 314821 ^ 4 = 314817.
  EXPECT_EQ(AuthorityGamePeerKey(2, 3, 4).Hash(), (2 * 397 ^ 3) * 397 ^ 4);
  const AuthorityActionScope big(2147483647, 4, 2147483647, 2147483647, 2147483647);
  EXPECT_EQ(big.Hash(), big.Hash());
  EXPECT_NE(AuthorityActionScope(1, 2, 3, 4, 5), AuthorityActionScope(1, 2, 3, 4, 6));
  std::unordered_set<AuthorityGamePeerKey> keys{{2, 1, 1}, {2, 1, 1}, {3, 1, 1}};
  EXPECT_EQ(keys.size(), 2u);
}

}  // namespace
