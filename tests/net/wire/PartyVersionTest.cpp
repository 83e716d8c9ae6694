/*
 * Checks how a host tells a joining player its version, and how the two compare. A listening frame
 * is the byte 10, a length, the version text with a suffix, and optionally an identity made of a
 * length, an auth id and a class byte. ReadListening and TryReadIdentity each parse the same frame
 * on their own, up to the received length they are given, and a malformed frame gives an empty
 * result and no exception.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/wire/PartyVersion.h"
#include "tests/support/SimMatchers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using net::JoinEnvelope::Identity;
namespace PV = net::PartyVersion;

TEST(PartyVersion, ARefusalNamesBothVersions) {
  EXPECT_EQ(PV::Refusal("1.2", "1.2"), std::nullopt);
  EXPECT_EQ(PV::Refusal(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(PV::Refusal("1.2", "1.2.1"), "Host runs 1.2, you run 1.2.1");
  EXPECT_EQ(PV::Refusal("", "1.2"), "Host runs 0.8.0 or older, you run 1.2");
  EXPECT_EQ(PV::Refusal(std::nullopt, "1.2"), "Host runs 0.8.0 or older, you run 1.2");
}

TEST(PartyVersion, TheListeningFrameCarriesTheAdmissionVersion) {
  const Bytes frame = PV::ListeningFrame("1.4.2");
  // The frame adds "~q32-24" to the version, so 5 + 7 = 12 characters follow the two leading
  // bytes.
  const std::string text = "1.4.2~q32-24";
  ASSERT_EQ(frame.size(), 14u);
  EXPECT_EQ(frame[0], 10);
  EXPECT_EQ(frame[1], 12);
  EXPECT_EQ(std::string(frame.begin() + 2, frame.end()), text);
  EXPECT_EQ(PV::ReadListening(frame, 14), text);
  Identity identity;
  EXPECT_FALSE(PV::TryReadIdentity(frame, 14, identity));
  EXPECT_EQ(identity.AuthId, std::nullopt);

  // The suffix counts towards a limit of 32 bytes: 25 + 7 just fits, and 26 + 7 does not.
  EXPECT_EQ(PV::ListeningFrame(std::string(25, 'v')).size(), 34u);
  EXPECT_THROW(PV::ListeningFrame(std::string(26, 'v')), sim::ArgumentOutOfRangeException);
}

TEST(PartyVersion, AnIdentityFollowsTheVersion) {
  const Bytes frame = PV::ListeningFrame("1.4.2", Identity{"abcde", sim::ClassId::Stormcaller});
  ASSERT_EQ(frame.size(), 21u);
  EXPECT_EQ(frame[14], 5);
  EXPECT_EQ(std::string(frame.begin() + 15, frame.begin() + 20), "abcde");
  EXPECT_EQ(frame[20], 2);
  Identity read;
  ASSERT_TRUE(PV::TryReadIdentity(frame, 21, read));
  EXPECT_EQ(read.AuthId, "abcde");
  EXPECT_EQ(read.Class, sim::ClassId::Stormcaller);
  EXPECT_EQ(PV::ReadListening(frame, 21), "1.4.2~q32-24");

  Bytes badClass = frame;
  badClass[20] = 3;
  // Stormcaller is 2, so 3 names no class. The failed read also clears the id that the earlier one
  // left in read.
  EXPECT_FALSE(PV::TryReadIdentity(badClass, 21, read));
  EXPECT_EQ(read.AuthId, std::nullopt);
  EXPECT_FALSE(PV::TryReadIdentity(frame, 20, read));  // the class byte not received

  EXPECT_THAT(
      [] {
        PV::ListeningFrame("1", Identity{std::string(65, 'x'), {}});
      },
      ThrowsSim<sim::ArgumentException>(
          "an auth player id is at most 64 bytes of UTF-8, and this one is 65", "authId"));
  // The last 66 bytes are the id's length, its 64 characters and the class.
  EXPECT_EQ(PV::ListeningFrame("1", Identity{std::string(64, 'x'), {}}).size(),
            2u + 8 + 66);  // "1~q32-24"
}

TEST(PartyVersion, MalformedFramesReadAsNothing) {
  EXPECT_EQ(PV::ReadListening(Bytes{10, 0}, 2), std::nullopt);
  Bytes overLong(35, 'a');
  overLong[0] = 10;
  overLong[1] = 33;
  EXPECT_EQ(PV::ReadListening(overLong, 35), std::nullopt);
  Identity identity;
  EXPECT_FALSE(PV::TryReadIdentity(overLong, 35, identity));
  const Bytes frame = PV::ListeningFrame("1.4.2");
  EXPECT_EQ(PV::ReadListening(frame, 13), std::nullopt);
  EXPECT_EQ(PV::ReadListening(frame, 1), std::nullopt);
  EXPECT_EQ(PV::ReadListening({}, 0), std::nullopt);
  // A zero-length version still lets the identity be read.
  const Bytes empty = {10, 0, 0, 1};
  ASSERT_TRUE(PV::TryReadIdentity(empty, 4, identity));
  EXPECT_EQ(identity.AuthId, std::nullopt);
  EXPECT_EQ(identity.Class, sim::ClassId::Cryomancer);
}

}  // namespace
