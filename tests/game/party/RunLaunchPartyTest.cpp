// The party's hand-over between scenes: installing a relay transport builds
// the host's or guest's authority network (a lockstep transport builds none),
// a guest back in the party of the same code keeps its action delivery, and
// the resume claim is kept per profile and code as Base64.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/session/RunLaunch.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/LoopbackParty.h"
#include "net/transport/PartyPreferences.h"
#include "net/transport/RelayTransport.h"
#include "platform/sys/PreferenceStore.h"
#include "sim/core/Errors.h"

namespace {

// Stands in for the platform's party service over one end of an in-memory party. Each done
// callback runs before the call returns, so no test has to wait. The end is held by reference, so
// a transport built on this must go before the party does.
class LoopBackend final : public net::IPartyBackend {
 public:
  explicit LoopBackend(net::LoopbackEnd& end) : _end(end) {}
  net::IPartyWire* Wire() const override { return &_end; }
  void SignInAsync(net::PartyDone done) override { done(std::nullopt); }
  // Hosting and joining ignore their arguments and hand over the same wire, so a party code
  // matters to RunLaunch here but not to the connection.
  void HostAsync(int, net::PartyWireDone done) override { done(&_end, std::nullopt); }
  void JoinAsync(const std::string&, net::PartyWireDone done) override {
    done(&_end, std::nullopt);
  }
  void Dispose() override { _end.Dispose(); }

 private:
  net::LoopbackEnd& _end;
};

// RunLaunch and PartyPreferences keep process-wide state. Each test therefore starts from a reset
// and a store in its own empty folder.
struct RunLaunchParty : ::testing::Test {
  void SetUp() override {
    // The test's name is part of the folder name, so two tests run side by side do not share a
    // preferences file.
    folder = std::filesystem::temp_directory_path() /
             ("velmora-launch-party-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    net::PartyPreferences::Use(
        std::make_unique<platform::PreferenceStore>(folder / "preferences.json"));
    game::RunLaunch::Reset();
    // The ends are joined and polled before any test wraps one of them in a transport.
    party.Connect(1);
    party.End(0).Poll();
    party.End(1).Poll();
  }
  void TearDown() override {
    // The active transport refers to the ends of party, a fixture member, so it is cleared while
    // that member is still alive. The store is let go before its folder is deleted.
    game::RunLaunch::ClearActiveTransport();
    net::PartyPreferences::Use(nullptr);
    std::filesystem::remove_all(folder);
  }
  // Builds a new transport on each call, so what two installs share cannot come from the transport
  // object.
  std::shared_ptr<net::RelayTransport> Over(int end) {
    return std::make_shared<net::RelayTransport>(std::make_unique<LoopBackend>(party.End(end)),
                                                 &party.End(end));
  }
  // A missing key reads as empty text, which fails a length check instead of throwing.
  static std::string Stored(const std::string& key) {
    return net::PartyPreferences::Store().Get(key).value_or("");
  }
  std::filesystem::path folder;
  net::LoopbackParty party{3};
};

constexpr const char* kClaimKey = "Velmora.GameAuthorityResume.default.CODE12";

TEST_F(RunLaunchParty, AHostAndAGuestEachGetTheirAuthorityNetworkAndClearingDropsIt) {
  game::RunLaunch::SetActiveTransport(Over(0), std::nullopt);
  const auto host = game::RunLaunch::AuthorityNetwork();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->IsHost());
  EXPECT_GE(host->HostSession()->SessionId(), 1);
  EXPECT_NE(game::RunLaunch::CurrentParty(), nullptr);
  game::RunLaunch::ClearActiveTransport();
  EXPECT_EQ(game::RunLaunch::AuthorityNetwork(), nullptr);
  EXPECT_EQ(game::RunLaunch::CurrentParty(), nullptr);

  game::RunLaunch::SetActiveTransport(Over(1), std::string(" code12 "));
  const auto guest = game::RunLaunch::AuthorityNetwork();
  ASSERT_NE(guest, nullptr);
  EXPECT_FALSE(guest->IsHost());
  EXPECT_NE(guest->Admission(), nullptr);
  // The claim went under the trimmed, upper-cased code as 44 Base64 characters.
  const std::string stored = Stored(kClaimKey);
  // 32 bytes make ten groups of three and two bytes over: 40 characters, then three more and one
  // '=' of padding.
  EXPECT_EQ(stored.size(), 44u);
  EXPECT_EQ(stored.back(), '=');
  // Both spellings lead to the same stored claim, and asking again must not rewrite it.
  EXPECT_EQ(game::RunLaunch::AuthorityClaim("CODE12"), game::RunLaunch::AuthorityClaim("code12"));
  EXPECT_EQ(Stored(kClaimKey), stored);
}

TEST_F(RunLaunchParty, AGuestBackInTheSamePartyKeepsItsActionDelivery) {
  struct Case {
    std::string First, Second;
    bool Kept;
  };
  const std::vector<Case> cases{
      {"CODE12", "code12", true}, {"CODE12", "  CODE12 ", true}, {"CODE12", "CODE13", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.First + " then " + c.Second);
    // The second install follows the first with no clear between them, which is the path that may
    // keep the delivery.
    game::RunLaunch::SetActiveTransport(Over(1), c.First);
    const auto first = game::RunLaunch::AuthorityNetwork()->ActionDelivery();
    game::RunLaunch::SetActiveTransport(Over(1), c.Second);
    const auto second = game::RunLaunch::AuthorityNetwork()->ActionDelivery();
    EXPECT_EQ(first == second, c.Kept);
    // Clearing here keeps one case's party from being the starting point of the next.
    game::RunLaunch::ClearActiveTransport();
  }
  // After a host's network a guest starts afresh.
  game::RunLaunch::SetActiveTransport(Over(0), std::nullopt);
  const auto hosted = game::RunLaunch::AuthorityNetwork()->ActionDelivery();
  game::RunLaunch::SetActiveTransport(Over(1), std::string("CODE12"));
  EXPECT_NE(game::RunLaunch::AuthorityNetwork()->ActionDelivery(), hosted);
}

TEST_F(RunLaunchParty, AStoredClaimThatIsNoBase64KeyIsReplaced) {
  const std::string zeros = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  // Length alone cannot sort these out: 31 bytes also take 44 characters, and the 64 letters are
  // valid Base64 but give 48 bytes.
  const std::vector<std::string> unreadable{
      "not a claim",
      std::string(64, 'a'),                            // 32 bytes as hex
      zeros,                                           // a key of zeros matches nothing
      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB=",  // stray bits after the last byte
      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==",  // 31 bytes
  };
  for (const std::string& value : unreadable) {
    SCOPED_TRACE(value);
    net::PartyPreferences::Store().Set(kClaimKey, value);
    const auto claim = game::RunLaunch::AuthorityClaim("CODE12");
    EXPECT_NE(Stored(kClaimKey), value);
    EXPECT_EQ(Stored(kClaimKey).size(), 44u);
    // The replacement has been stored, so a second call returns it again instead of making
    // another.
    EXPECT_EQ(game::RunLaunch::AuthorityClaim("CODE12"), claim);
  }
  // A readable one is taken as it is: bytes 1, 2 ... 32.
  net::PartyPreferences::Store().Set(kClaimKey, "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyA=");
  const auto claim = game::RunLaunch::AuthorityClaim("code12");
  for (int i = 0; i < 32; ++i) EXPECT_EQ(claim[static_cast<std::size_t>(i)], i + 1);
  // The catch checks the message as well as the type. A code that is blank once trimmed is
  // refused.
  try {
    (void)game::RunLaunch::AuthorityClaim("   ");
    ADD_FAILURE() << "a blank code has no claim";
  } catch (const sim::ArgumentException& error) {
    EXPECT_STREQ(error.what(), "A guest needs its party code.");
  }
}

}  // namespace
