/*
 * Builds tokens, allocations, relay datagrams and request bodies with the wire helpers, reads them
 * back, then hands the readers input spoiled in a chosen way. Times and keys are passed in as
 * plain values, so no clock is involved and an expiry can be tested to the exact tick. The tests
 * share no state; each one that signs derives its own keys from literal secrets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/online/wire/AccessToken.h"
#include "platform/online/wire/Allocation.h"
#include "platform/online/wire/Bodies.h"
#include "platform/online/wire/RelayHead.h"

namespace wire = platform::online::wire;

TEST(OnlineWire, HmacMatchesTheStandardVector) {
  // A fixed, well-known answer is needed here: the tests below sign and verify with the same
  // library, so they could still pass if both sides computed the same wrong digest.
  const auto mac = wire::HmacSha256(platform::AsBytes("Jefe"),
                                    platform::AsBytes("what do ya want for nothing?"));
  EXPECT_EQ(platform::ToHex(mac),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(OnlineWire, Base64UrlRoundTripsAndRefusesOtherSpellings) {
  // Sizes 0 to 7 cover empty input and each remainder modulo 3, which decides how many characters
  // the last group has.
  for (std::size_t size = 0; size < 8; ++size) {
    std::vector<std::uint8_t> bytes(size);
    // High values reach the characters that differ from ordinary base64: 250, 251, 252 split into
    // the six-bit groups 62, 47, 47, 60, and 62 is one of those. At size 7 the last value, 256,
    // wraps to 0 in the cast.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(250 + i);
    EXPECT_EQ(wire::FromBase64Url(wire::ToBase64Url(bytes)), bytes);
  }
  EXPECT_FALSE(wire::FromBase64Url("ab+/"));
  // One character carries 6 bits, too few for a byte.
  EXPECT_FALSE(wire::FromBase64Url("A"));
  // Two characters carry 12 bits for one byte. B stands for 1, so the four spare bits are 0001;
  // accepting them would give the byte 0 a second spelling beside "AA".
  EXPECT_FALSE(wire::FromBase64Url("AB"));  // leftover bits set
}

TEST(OnlineWire, AccessTokenRefusesForgedExpiredAndMalformed) {
  const auto key = wire::DeriveKey(platform::AsBytes("secret"), wire::TokenPurpose);
  const auto other = wire::DeriveKey(platform::AsBytes("other"), wire::TokenPurpose);
  const std::string token = wire::SignAccessToken(key, "p123", 1000);
  const auto claims = wire::VerifyAccessToken(key, token, 999);
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->PlayerId, "p123");
  // The expiry tick itself is already too late: a token signed with 1000 passes at 999 and fails
  // at 1000.
  EXPECT_FALSE(wire::VerifyAccessToken(key, token, 1000));   // expired
  EXPECT_FALSE(wire::VerifyAccessToken(other, token, 999));  // another key
  std::string tampered = token;
  // The replacement depends on the old character so that the token really changes; writing a fixed
  // 'A' would leave it valid whenever an 'A' stood there.
  tampered[3] = tampered[3] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(wire::VerifyAccessToken(key, tampered, 999));
  for (const char* bad : {"", ".", "abc", "abc.def", "...."})
    EXPECT_FALSE(wire::VerifyAccessToken(key, bad, 0)) << bad;
  EXPECT_EQ(wire::BearerToken("Bearer abc"), "abc");
  // The scheme is matched by exact case, and a wrong scheme gives the same empty result as a
  // missing token, so a caller can't tell the two apart.
  EXPECT_EQ(wire::BearerToken("bearer abc"), "");
  EXPECT_EQ(wire::BearerToken("Bearer "), "");
}

TEST(OnlineWire, AllocationChecks) {
  const auto key = wire::DeriveKey(platform::AsBytes("secret"), wire::AllocationPurpose);
  const wire::Allocation allocation{0x1122334455667788ULL, 3, 42, 5000};
  auto blob = wire::SignAllocation(key, allocation);
  wire::Allocation out;
  ASSERT_EQ(wire::VerifyAllocation(key, blob, 4999, out), wire::AllocationCheck::Valid);
  EXPECT_EQ(out.Session, allocation.Session);
  EXPECT_EQ(out.Seat, 3);
  EXPECT_EQ(out.Nonce, 42u);
  EXPECT_EQ(wire::VerifyAllocation(key, blob, 5000, out), wire::AllocationCheck::Expired);
  blob[2] ^= 1;  // another seat
  // Time 0 lies well before the expiry of 5000, so the flipped bit alone accounts for the result.
  EXPECT_EQ(wire::VerifyAllocation(key, blob, 0, out), wire::AllocationCheck::Forged);
  // The blob still carries the flipped bit, yet cutting it to 10 bytes reports Malformed rather
  // than Forged: the shape is judged ahead of the signature.
  EXPECT_EQ(wire::VerifyAllocation(key, std::span(blob.data(), 10), 0, out),
            wire::AllocationCheck::Malformed);
}

TEST(OnlineWire, RelayHeadTable) {
  std::array<std::uint8_t, wire::MaxRelayDatagram + 8> buffer{};
  const std::vector<std::uint8_t> payload(5, 9);
  const std::size_t size = wire::WriteRelayDatagram(
      buffer, {wire::RelayKind::Data, wire::RejectReason::None, 7}, payload);
  ASSERT_EQ(size, wire::RelayHeadBytes + 5);
  EXPECT_EQ(buffer[0], 0x56);
  EXPECT_EQ(buffer[4], 7);
  std::span<const std::uint8_t> body;
  const auto head = wire::ReadRelayHead(std::span(buffer.data(), size), body);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->Kind, wire::RelayKind::Data);
  EXPECT_EQ(head->Seat, 7u);
  EXPECT_EQ(body.size(), 5u);
  // Too big to write; too short, wrong magic, unknown kind, a body where none belongs.
  const std::vector<std::uint8_t> huge(wire::MaxRelayPayload + 1);
  EXPECT_EQ(wire::WriteRelayDatagram(buffer, {wire::RelayKind::Data, {}, 0}, huge), 0u);
  // In the last two rows the fourth byte is what stands out: 7 beside kind 3, and 1 beside kind 5.
  const std::vector<std::vector<std::uint8_t>> bad = {
      {0x56, 1, 5, 0, 0, 0, 0},       {0x57, 1, 5, 0, 0, 0, 0, 0},
      {0x56, 2, 5, 0, 0, 0, 0, 0},    {0x56, 1, 9, 0, 0, 0, 0, 0},
      {0x56, 1, 4, 0, 0, 0, 0, 0, 1}, {0x56, 1, 1, 0, 0, 0, 0, 0, 1, 2},
      {0x56, 1, 3, 7, 0, 0, 0, 0},    {0x56, 1, 5, 1, 0, 0, 0, 0},
  };
  for (const auto& datagram : bad) EXPECT_FALSE(wire::ReadRelayHead(datagram, body));
  std::vector<std::uint8_t> oversize(wire::MaxRelayDatagram + 1);
  // A real head is written first so that the refusal doesn't rest on a zero magic byte. The reader
  // then gets the whole vector, not the size the writer returned.
  wire::WriteRelayDatagram(oversize, {wire::RelayKind::KeepAlive, {}, 0}, {});
  EXPECT_FALSE(wire::ReadRelayHead(oversize, body));
}

TEST(OnlineWire, BodiesRoundTripAndRefuseOutOfShape) {
  wire::CreateSessionBody create{4, true, {{"velmora_version", "7", wire::Visibility::Member}}};
  std::string reason;
  const auto read = wire::ReadCreateSessionBody(wire::Write(create), reason);
  ASSERT_TRUE(read) << reason;
  EXPECT_EQ(read->MaxPlayers, 4);
  ASSERT_EQ(read->Properties.size(), 1u);
  EXPECT_EQ(read->Properties[0].Value, "7");

  // Several of these would slip through a careless conversion: 4.5 truncates to 4, and
  // 18446744073709551615 is 2^64 - 1, which turns into -1 when narrowed to a signed integer. The
  // last three have a good player count, so their property has to be what fails: a space in the
  // name, a number as value, an unknown visibility.
  for (const char* bad :
       {"", "[]", "{\"max_players\": 1}", "{\"max_players\": 17}", "{\"max_players\": 4.5}",
        "{\"max_players\": \"4\"}", "{\"max_players\": 18446744073709551615}",
        "{\"max_players\": 4, \"properties\": {\"a b\": {\"value\": \"x\", "
        "\"visibility\": \"member\"}}}",
        "{\"max_players\": 4, \"properties\": {\"a\": {\"value\": 1, "
        "\"visibility\": \"member\"}}}",
        "{\"max_players\": 4, \"properties\": {\"a\": {\"value\": \"x\", "
        "\"visibility\": \"secret\"}}}"})
    EXPECT_FALSE(wire::ReadCreateSessionBody(bad, reason)) << bad;
  EXPECT_FALSE(wire::ReadSignInBody("{\"identity\": \"../../etc/passwd\"}", reason));
  EXPECT_TRUE(wire::ReadSignInBody("{\"identity\": \"" + std::string(64, 'a') + "\"}", reason));
  EXPECT_FALSE(wire::ReadJoinBody("{\"code\": 5}", reason));
  EXPECT_FALSE(wire::ReadSignInBody(std::string(wire::MaxBodyBytes + 1, ' '), reason));

  EXPECT_TRUE(wire::IsValidJoinCode("AB12Z9"));
  // One fault each: lower case, five characters, seven characters, then a hyphen and a space
  // inside the right length.
  for (const char* code : {"ab12z9", "AB12Z", "AB12Z9X", "AB-2Z9", "AB 2Z9"})
    EXPECT_FALSE(wire::IsValidJoinCode(code)) << code;
}
