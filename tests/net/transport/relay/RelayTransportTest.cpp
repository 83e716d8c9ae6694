/*
 * Checks how hosting or joining a party ends in one result that names the failed stage and its
 * reason, and when a stored session is resumed. The transport is given a fake backend whose faults
 * are set beforehand and which calls back at once, so Connect can return the result directly. What
 * the backend was asked to do is kept in a Calls record outside it, because the transport takes
 * ownership of the backend. The resume cases use the platform's asynchronous results instead, so
 * they have to run scheduler frames before they look at the answer.
 */
#include "net/transport/RelayTransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/transport/RelayBackend.h"
#include "platform/core/Scheduler.h"

namespace {

// Sends and polls do nothing here. The tests use the join code, the host flag and the connect
// failure that they set.
class FakeWire final : public net::IPartyWire {
 public:
  void Dispose() override {}
  int LocalId() const override { return Host ? 0 : 1; }
  bool IsHost() const override { return Host; }
  int MaxFrameBytes() const override { return 1024; }
  void Send(std::span<const std::uint8_t>, int) override {}
  void Poll() override {}
  std::optional<std::string> JoinCode() const override { return "ABC123"; }
  std::optional<std::string> ConnectFailure() const override { return Failure; }
  bool SendFailed() const override { return false; }
  std::optional<std::string> SendFailure() const override { return std::nullopt; }
  bool Host = false;
  std::optional<std::string> Failure;
};

// Declared by each test before the backend, so it can still be read after the transport has
// disposed of or destroyed the backend.
struct Calls {
  int SignIns = 0, Disposes = 0;
  std::string Version;
  std::vector<std::string> Joined;
};

class FakeBackend final : public net::IPartyBackend, public net::IVersionedBackend {
 public:
  explicit FakeBackend(Calls& calls) : _calls(calls) {}
  // There is no wire until hosting or joining has begun. The interface asks for a changeable wire
  // from a const method, hence the cast.
  net::IPartyWire* Wire() const override {
    return Started ? const_cast<FakeWire*>(&WireHere) : nullptr;
  }
  // An empty fault means success, and done runs before this call returns.
  void SignInAsync(net::PartyDone done) override {
    ++_calls.SignIns;
    done(SignInFault);
  }
  void HostAsync(int, net::PartyWireDone done) override {
    Started = true;
    WireHere.Host = true;
    done(ConnectFault ? nullptr : &WireHere, ConnectFault);
  }
  void JoinAsync(const std::string& code, net::PartyWireDone done) override {
    // Set even when the connect is going to fail, so that the wire's own failure can still be read
    // through Wire.
    Started = true;
    // Keeps the code exactly as it was passed in, which shows whether the transport altered it.
    _calls.Joined.push_back(code);
    done(ConnectFault ? nullptr : &WireHere, ConnectFault);
  }
  void Dispose() override { ++_calls.Disposes; }
  const std::string& Version() const override { return _calls.Version; }
  void SetVersion(std::string version) override { _calls.Version = std::move(version); }
  std::optional<std::string> HostVersion() const override { return Host; }

  bool Started = false;
  FakeWire WireHere;
  std::optional<std::string> SignInFault, ConnectFault, Host;

 private:
  Calls& _calls;
};

net::PartyConnectResult Connect(std::unique_ptr<FakeBackend> backend, bool host, int maxPlayers,
                                std::optional<std::string> code,
                                std::optional<std::string> version) {
  net::PartyConnectResult result;
  bool ended = false;
  // The callback writes to locals of this function, so it must run before Connect returns. The
  // fake backend ensures that, and the check on ended confirms it.
  const auto done = [&](net::PartyConnectResult r) {
    result = std::move(r);
    ended = true;
  };
  if (host)
    net::RelayTransport::HostAsync(maxPlayers, std::move(backend), std::move(version), done);
  else
    net::RelayTransport::JoinAsync(code, std::move(backend), std::move(version), done);
  EXPECT_TRUE(ended);
  return result;
}

TEST(ConnectStages, EachFailureNamesItsStageAndReason) {
  {
    Calls calls;
    // A party of one is refused before anyone signs in, yet the backend that was handed over is
    // still disposed.
    const auto result = Connect(std::make_unique<FakeBackend>(calls), true, 1, {}, "v1");
    EXPECT_EQ(result.Text(),
              "party failed at CreateSession: a party needs room for at least 2 players but "
              "maxPlayers was 1");
    EXPECT_EQ(calls.SignIns, 0);
    EXPECT_EQ(calls.Disposes, 1);
  }
  {
    Calls calls;
    // A code of blanks counts as none, and the backend is never asked to join.
    const auto result = Connect(std::make_unique<FakeBackend>(calls), false, 0, "   ", "v1");
    EXPECT_EQ(result.FailedStage, net::PartyStage::JoinSession);
    EXPECT_EQ(result.Reason, "no join code was given");
    EXPECT_TRUE(calls.Joined.empty());
  }
  {
    Calls calls;
    auto backend = std::make_unique<FakeBackend>(calls);
    backend->SignInFault = "ServiceUnavailable: no answer";
    const auto result = Connect(std::move(backend), true, 4, {}, "v1");
    EXPECT_EQ(result.Text(), "party failed at SignIn: ServiceUnavailable: no answer");
  }
  {
    Calls calls;
    auto backend = std::make_unique<FakeBackend>(calls);
    // The wire reports a failure of its own, so the stage is Connect and the reason is the wire's
    // text, without the code in front that the backend's fault carries.
    backend->ConnectFault =
        "NetworkStartFailed: gave up connecting to the host through Relay after 20000 ms";
    backend->WireHere.Failure = "gave up connecting to the host through Relay after 20000 ms";
    const auto result = Connect(std::move(backend), false, 0, "abc123", "v1");
    EXPECT_EQ(result.FailedStage, net::PartyStage::Connect);
    EXPECT_EQ(result.Reason, "gave up connecting to the host through Relay after 20000 ms");
    EXPECT_EQ(calls.Disposes, 1);
  }
  {
    Calls calls;
    auto backend = std::make_unique<FakeBackend>(calls);
    // Here the wire has no failure to report, so the fault belongs to JoinSession and its text is
    // kept whole.
    backend->ConnectFault = "SessionNotFound: no session has that code";
    const auto result = Connect(std::move(backend), false, 0, "ZZZZZZ", "v1");
    EXPECT_EQ(result.Text(),
              "party failed at JoinSession: SessionNotFound: no session has that code");
  }
  {
    Calls calls;
    // A host that gives no version is taken to be 0.8.0 or older. The join was made before that
    // check, with the spaces around the code still in place.
    const auto result =
        Connect(std::make_unique<FakeBackend>(calls), false, 0, " abc123 ", "0.9.0~q32-24~ha8");
    EXPECT_EQ(result.FailedStage, net::PartyStage::Version);
    EXPECT_EQ(result.Reason, "Host runs 0.8.0 or older, you run 0.9.0~q32-24~ha8");
    EXPECT_EQ(calls.Joined, (std::vector<std::string>{" abc123 "}));
    EXPECT_EQ(calls.Version, "0.9.0~q32-24~ha8");
  }
  {
    Calls calls;
    auto backend = std::make_unique<FakeBackend>(calls);
    // The player gives no version, so the host's version is not compared and the join succeeds in
    // spite of it.
    backend->Host = "another";
    const auto result = Connect(std::move(backend), false, 0, "abc123", std::nullopt);
    ASSERT_TRUE(result.Succeeded);
    EXPECT_EQ(result.Text(), "party up");
    EXPECT_EQ(result.JoinCode(), "ABC123");
    EXPECT_TRUE(calls.Version.empty());
    EXPECT_EQ(calls.Disposes, 0);
    // The second Dispose does not reach the backend, which is disposed once.
    result.Transport->Dispose();
    result.Transport->Dispose();
    EXPECT_EQ(calls.Disposes, 1);
    // The list starts with an old entry to show that a disposed transport empties it and does not
    // just leave it alone.
    std::vector<net::LinkRoundTrip> trips{{1, 1}};
    result.Transport->CopyRoundTrips(trips);
    EXPECT_TRUE(trips.empty());
    result.Transport->DisconnectForRecovery();
    EXPECT_EQ(calls.Disposes, 1);
  }
  // An empty reason is replaced, so that a failure always has some text to show.
  EXPECT_EQ(net::PartyConnectResult::Failure(net::PartyStage::Connect, "").Reason,
            "no reason given");
}

TEST(ConnectStages, TheHostsDisconnectForRecoveryDoesNothing) {
  Calls calls;
  auto result = Connect(std::make_unique<FakeBackend>(calls), true, 4, {}, "v1");
  ASSERT_TRUE(result.Succeeded);
  EXPECT_EQ(calls.Version, "v1");
  // For the host this call leaves the transport up.
  result.Transport->DisconnectForRecovery();
  EXPECT_FALSE(result.Transport->Disposed());
}

platform::online::SessionHandle Handle(std::string id) {
  platform::online::SessionHandle handle;
  handle.Id = std::move(id);
  return handle;
}

TEST(RelayBackend, AStoredSessionIsResumedOnlyWhileItIsStillAMembership) {
  using platform::Async;
  using platform::online::SessionHandle;
  struct Case {
    std::optional<std::string> Remembered;
    std::vector<std::string> Memberships;
    std::string Answer;
  };
  // With s1 remembered, memberships s0 and s1 resume it, while s2 alone means that it is gone and
  // a new join is made.
  const std::vector<Case> cases{
      {std::nullopt, {"a"}, "joined"},
      {std::string(), {""}, "joined"},
      {std::string("s1"), {"s0", "s1"}, "reconnected s1"},
      {std::string("s1"), {"s2"}, "joined"},
  };
  for (const Case& c : cases) {
    std::string answer;
    net::RelayBackend::JoinOrReconnectAsync(
        c.Remembered, [&] { return Async<std::vector<std::string>>::Succeeded(c.Memberships); },
        [](const std::string& id) {
          return Async<SessionHandle>::Succeeded(Handle("reconnected " + id));
        },
        [] { return Async<SessionHandle>::Succeeded(Handle("joined")); },
        [&answer](Async<SessionHandle> ended) { answer = ended.Value().Id; });
    // The answer comes through scheduler frames and takes two steps, first the memberships and
    // then the session, so frames are run before it is read.
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
    EXPECT_EQ(answer, c.Answer) << c.Remembered.value_or("(none)");
  }
  // A failed reconnect is not retried as a join.
  std::optional<std::string> failure;
  // The join given here would succeed, so falling back to it would show up as "succeeded" instead
  // of the reconnect's code.
  net::RelayBackend::JoinOrReconnectAsync(
      std::string("s1"), [] { return Async<std::vector<std::string>>::Succeeded({"s1"}); },
      [](const std::string&) {
        return Async<SessionHandle>::Failed({"SessionDeleted", "gone"});
      },
      [] { return Async<SessionHandle>::Succeeded(Handle("joined")); },
      [&failure](Async<SessionHandle> ended) {
        failure = ended.IsFailed() ? ended.Failure().Code : "succeeded";
      });
  for (int i = 0; i < 3; ++i) {
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
  }
  EXPECT_EQ(failure, "SessionDeleted");
}

TEST(RelayBackend, ProfilesAndSessionKeys) {
  const auto profile = [](std::vector<std::string> args) {
    return net::RelayTransport::ProfileFrom(args);
  };
  // A profile needs a value without spaces and of at most 30 characters: 30 pass and 31 do not.
  EXPECT_EQ(profile({"-profile"}), std::nullopt);
  EXPECT_EQ(profile({"-profile", "two words"}), std::nullopt);
  EXPECT_EQ(profile({"-profile", std::string(31, 'a')}), std::nullopt);
  EXPECT_EQ(profile({"-profile", std::string(30, 'a')}), std::string(30, 'a'));
  EXPECT_EQ(profile({"-profile", "p1_x9"}), "p1_x9");
  // The first -profile decides. When its value is refused, a later good one is not used.
  EXPECT_EQ(profile({"-profile", "bad name", "-profile", "good"}), std::nullopt);
  // The code is trimmed and put in capitals, so different spellings of one code share a key, and
  // the player's name keeps the sessions of different players apart.
  EXPECT_EQ(net::RelayBackend::SessionKey("player7", "  ab12cd "),
            "Velmora.ServiceSession.player7.AB12CD");
  EXPECT_EQ(net::RelayTransport::Describe(std::nullopt), "no reason given");
  // A blank message is replaced by the failure's code, which then appears twice.
  EXPECT_EQ(net::RelayTransport::Describe(platform::AsyncFailure{"TimeoutException", "  "}),
            "TimeoutException: TimeoutException");
}

}  // namespace
