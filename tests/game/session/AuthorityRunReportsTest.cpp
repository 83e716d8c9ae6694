// The run-report keepers of a party run: the host seals its report when
// the run ends and every guest decodes the same one, a report the host
// cannot send becomes the guests' delivery failure, each received phase is
// decoded once, and the summary follows dismissals.
#include "game/session/AuthorityRunReports.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/recording/RunArchiveRejectedException.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "tests/support/AuthorityLinkDriver.h"

namespace {

using authority_testing::LinkDriver;
using game::AuthorityRunReports;

// A host and three guests in the seed-7 run, the host's report recorded on
// a loop over the host's simulation.
class PartyRun {
 public:
  // Setup order matters: the guests are admitted and the run started first, because the loop, the
  // recorder binding and the guest lookups all work on what those two steps create. Passing
  // another encoder lets a test make the host's sealing fail.
  explicit PartyRun(AuthorityRunReports::Encoder encode = AuthorityRunReports::CompactEncoder())
      : Driver(3, Lane()) {
    EXPECT_TRUE(Driver.Admit());
    EXPECT_TRUE(Driver.StartRun(7));
    Loop = std::make_unique<game::GameLoop>(&Driver.World()->World(), Driver.World());
    // The driver steps the world, not the loop, so each step's events are raised on the loop's
    // AfterStep by hand. The lambda holds this, so a PartyRun must stay where it was built.
    Driver.SteppedEvents = [this](std::span<const sim::SimEvent> events) {
      Loop->AfterStep.Raise(events);
    };
    HostReports().ConfigureCodec(std::move(encode), AuthorityRunReports::CompactDecoder());
    HostReports().Bind(Loop.get(), std::string(32, 'a'), "0.9.0", nullptr);
    // Only the guests' decoders add to Decodes. The host gets a plain decoder, so a count of 3
    // means one decode for each guest and nothing from the host.
    for (int i = 0; i < 3; ++i)
      Guest(i).ConfigureCodec(AuthorityRunReports::CompactEncoder(),
                              [this](std::span<const std::uint8_t> bytes) {
                                ++Decodes;
                                return AuthorityRunReports::CompactDecoder()(bytes);
                              });
  }
  // The body runs before the members are destroyed, so the host's reports let go of the loop while
  // it still exists.
  ~PartyRun() { HostReports().Detach(); }

  // Loses 50 in 1000 packets, or 5 %, and delays the rest, with a fixed seed. Tests must therefore
  // allow many frames for anything that has to cross the link.
  static net::LoopbackImpairment Lane() {
    net::LoopbackImpairment lane;
    lane.Seed = 7;
    lane.LossPerMille = 50;
    lane.DelayMs = 20;
    lane.JitterMs = 20;
    return lane;
  }

  AuthorityRunReports& HostReports() { return AuthorityRunReports::For(Driver.Host()); }
  AuthorityRunReports& Guest(int i) { return AuthorityRunReports::For(*Driver.GuestAt(i).Network); }

  // Sealing comes before the driver's frame so that actions staged for this frame number are in
  // it. Asking every guest for Latest on each frame is deliberate: it would push Decodes up if a
  // report were decoded again on each request.
  void Frames(int count) {
    for (int f = 0; f < count; ++f, ++_frame) {
      Driver.Host().SealActionsBeforeFrame(_frame);
      Driver.Frame(16);
      HostReports().ObserveLocal();
      for (int i = 0; i < 3; ++i) Guest(i).Latest();
    }
  }

  // Plays a while, then the host abandons the run.
  void PlayAndAbandon() {
    // ASSERT_TRUE returns from the function it stands in, so this helper has to be void. A failed
    // assertion ends the helper but not the test that called it.
    Frames(300);
    const sim::RunState& run = *Driver.World()->World().Run;
    for (int f = 0; f < 600 && !run.Over; ++f) {
      // The result is ignored because the action is staged again on each frame until the run is
      // over, for at most 600 tries. It uses the number that the following Frames(1) seals.
      Driver.Host().TryStageAction(sim::PlayerAction::Abandon(), _frame);
      Frames(1);
    }
    ASSERT_TRUE(run.Over);
  }

  // Declared before Loop, so it is built first and destroyed last; the loop points into the
  // driver's world.
  LinkDriver Driver;
  std::unique_ptr<game::GameLoop> Loop;
  int Decodes = 0;

 private:
  // The next frame to seal. It carries on across calls to Frames, so Frames(300) followed by
  // Frames(1) seals 0 to 299 and then 300.
  int _frame = 0;
};

TEST(AuthorityRunReports, EveryGuestDecodesTheHostsSealedReport) {
  PartyRun party;
  party.PlayAndAbandon();
  const std::optional<net::RunReport> sealed = party.HostReports().Latest();
  ASSERT_TRUE(sealed.has_value());
  // The host and its three guests.
  EXPECT_EQ(sealed->Players.size(), 4u);
  EXPECT_FALSE(party.HostReports().DeliveryFailure());
  EXPECT_EQ(party.HostReports().LatestPhase(), party.Driver.HostSession().PhaseEpoch());
  EXPECT_FALSE(party.HostReports().Current().has_value());  // the recorder is gone
  party.Frames(600);
  for (int i = 0; i < 3; ++i) {
    AuthorityRunReports& guest = party.Guest(i);
    const std::optional<net::RunReport> report = guest.Latest();
    ASSERT_TRUE(report.has_value()) << i;
    EXPECT_EQ(*report, *sealed) << i;
    EXPECT_FALSE(guest.DeliveryFailure()) << i;
    EXPECT_EQ(guest.LatestPhase(), party.HostReports().LatestPhase()) << i;
    EXPECT_TRUE(guest.Summary().Pending()) << i;
    EXPECT_EQ(guest.Summary().Actor, party.Driver.GuestAt(i).Network->Admission()->Welcome().Actor);
    // While the summary is pending, the report being read is the delivered one.
    EXPECT_EQ(guest.ReadingReport(), sealed) << i;
  }
  EXPECT_EQ(party.Decodes, 3);  // once per guest, however often Latest is asked

  // The first guest dismisses: its seat counts in hub decisions again.
  auto& network = *party.Driver.GuestAt(0).Network;
  AuthorityRunReports& first = party.Guest(0);
  // A dismissal has two halves: the network call tells the host, and the summary's Dismiss changes
  // the local state. The second local Dismiss returns false because nothing is pending any more.
  ASSERT_TRUE(network.DismissReport(first.Summary().RunPhase));
  ASSERT_TRUE(first.Summary().Dismiss());
  EXPECT_FALSE(first.Summary().Pending());
  EXPECT_FALSE(first.Summary().Dismiss());
  party.Frames(60);
  const std::int32_t seat = network.Admission()->Welcome().Seat;
  // The host's view changes only for the seat that dismissed. The second guest has the same report
  // but has not dismissed it, so it stays out.
  EXPECT_TRUE(party.Driver.Host().CanParticipateInHub(seat));
  EXPECT_FALSE(party.Driver.Host().CanParticipateInHub(
      party.Driver.GuestAt(1).Network->Admission()->Welcome().Seat));
}

TEST(AuthorityRunReports, ARejoiningGuestGetsTheReportAgainAndRepeatsItsLostDismissal) {
  PartyRun party;
  party.PlayAndAbandon();
  party.Frames(600);
  auto& g = party.Driver.GuestAt(1);
  AuthorityRunReports& before = party.Guest(1);
  const std::int32_t phase = before.Summary().RunPhase;
  const std::int32_t seat = g.Network->Admission()->Welcome().Seat;
  const std::int32_t occupant = g.Network->Admission()->Welcome().Occupant;
  ASSERT_EQ(g.Network->ReceivedReportPhase(), phase);
  // The dismissal is made locally, then the link drops before it reaches the host.
  g.Lane->Cut = true;
  // This succeeds although the lane is cut, so true means the dismissal was accepted locally, not
  // that the host has it.
  ASSERT_TRUE(g.Network->DismissReport(phase));
  ASSERT_TRUE(before.Summary().Dismiss());
  party.Frames(30);
  party.Driver.Party().Disconnect(2);
  party.Frames(30);
  // Shows that the dismissal was lost. Without this check, the final one could pass on a dismissal
  // that had arrived before the cut.
  EXPECT_FALSE(party.Driver.Host().CanParticipateInHub(seat));
  // Back under a new transport id, with a new network that adopts the old one's state.
  party.Driver.Party().Connect(2);
  std::vector<std::uint8_t> claim(32, 0);
  claim[0] = 2;
  claim[31] = 0x5a;
  auto rejoined = net::AuthorityGameNetwork::Guest(g.Lane.get(), 0, LinkDriver::Version, claim,
                                                   net::AuthorityGameLimits::Default());
  // Both adoptions read from the old network's side, so they come before the assignment that
  // replaces it. They also come before the lane is restored, since reports can be adopted only
  // before admission. The reference named before is not used after this.
  AuthorityRunReports::For(*rejoined).AdoptGuestState(&before);
  rejoined->AdoptActionDelivery(g.Network->ActionDelivery());
  g.Network = std::move(rejoined);
  g.Lane->Cut = false;
  party.Frames(900);
  AuthorityRunReports& after = party.Guest(1);
  // The same player back in the same seat, so only the repeated dismissal lets it in.
  ASSERT_EQ(g.Network->Admission()->Welcome().Occupant, occupant);
  EXPECT_EQ(g.Network->ReceivedReportPhase(), phase);
  const std::optional<net::RunReport> report = after.Latest();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(*report, *party.HostReports().Latest());
  // Adoption carried the dismissal over, so receiving the report again does not reopen the
  // summary.
  EXPECT_TRUE(after.Summary().Dismissed);
  EXPECT_TRUE(party.Driver.Host().CanParticipateInHub(seat));
}

TEST(AuthorityRunReports, AReportTheWriterRefusesReachesGuestsAsUnavailable) {
  PartyRun party([](const net::RunReport&) -> std::vector<std::uint8_t> {
    throw net::RunArchiveRejectedException("Too many report checkpoints.");
  });
  party.PlayAndAbandon();
  // The host keeps the exception's own text, while the guests below get a fixed sentence, so the
  // detail stays on the host.
  EXPECT_EQ(party.HostReports().DeliveryFailure(), "Too many report checkpoints.");
  party.Frames(300);
  for (int i = 0; i < 3; ++i) {
    AuthorityRunReports& guest = party.Guest(i);
    EXPECT_FALSE(guest.Latest().has_value()) << i;
    EXPECT_EQ(guest.DeliveryFailure(), "The host could not send this expedition report.") << i;
    // A failure still counts as received for its phase, so guests do not go on waiting for a
    // report.
    EXPECT_EQ(party.Driver.GuestAt(i).Network->ReceivedReportPhase(),
              party.HostReports().LatestPhase());
  }
  // No report bytes reached the guests, so no decoder was called.
  EXPECT_EQ(party.Decodes, 0);
}

TEST(AuthorityRunReports, AnUnreadableReportIsDecodedOnceAndKeptAsAFailure) {
  PartyRun party;
  // Replaces the fixture's codec before any report exists. The two guests fail in different ways:
  // an empty result gives the keeper's own message, while a thrown exception gives its text. The
  // encoder is null because guests only decode here.
  party.Guest(0).ConfigureCodec(nullptr, [&](std::span<const std::uint8_t>) {
    ++party.Decodes;
    return std::optional<net::RunReport>();
  });
  party.Guest(1).ConfigureCodec(
      nullptr, [&](std::span<const std::uint8_t>) -> std::optional<net::RunReport> {
        ++party.Decodes;
        throw sim::InvalidOperationException("Broken report.");
      });
  party.PlayAndAbandon();
  party.Frames(600);
  EXPECT_EQ(party.Guest(0).DeliveryFailure(), "The expedition report could not be read.");
  EXPECT_EQ(party.Guest(1).DeliveryFailure(), "Broken report.");
  EXPECT_TRUE(party.Guest(2).Latest().has_value());
  // One call for each guest, failures included. Frames asked for Latest on every frame, so a
  // failed decode is remembered and not tried again.
  EXPECT_EQ(party.Decodes, 3);
}

TEST(AuthorityRunReports, BindingAndAdoptionRefuseWhatTheyCannotKeep) {
  LinkDriver driver(1, {});
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  auto presentation = game::GameLoop::Presentation(driver.World()->World());
  try {
    AuthorityRunReports::For(driver.Host())
        .Bind(presentation.get(), std::string(32, 'b'), "v", nullptr);
    ADD_FAILURE() << "bound a presentation loop";
  } catch (const sim::ArgumentException& e) {
    EXPECT_EQ(e.ParamName(), "loop");
  }
  auto& guest = AuthorityRunReports::For(*driver.GuestAt(0).Network);
  // Asking twice for the same network gives the same keeper, which is why tests can look it up
  // afresh and still find its state.
  EXPECT_EQ(&guest, &AuthorityRunReports::For(*driver.GuestAt(0).Network));
  // An admitted guest network cannot adopt; neither can a host's keeper be adopted.
  EXPECT_THROW(guest.AdoptGuestState(&guest), sim::InvalidOperationException);
  net::LoopbackParty other(2, {}, 4096);
  other.Connect(1);
  other.End(0).Poll();
  other.End(1).Poll();
  // No host network is built on this second party, so this guest stays unadmitted, as adoption
  // requires.
  auto fresh = net::AuthorityGameNetwork::Guest(&other.End(1), 0, LinkDriver::Version,
                                                std::vector<std::uint8_t>(32, 1),
                                                net::AuthorityGameLimits::Default());
  auto& adopted = AuthorityRunReports::For(*fresh);
  try {
    // The adopting side is in order here, so the refusal comes from the source being a host's
    // keeper. The message is the same fixed text about admission.
    adopted.AdoptGuestState(&AuthorityRunReports::For(driver.Host()));
    ADD_FAILURE() << "adopted a host's reports";
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Adopt guest reports before admission.");
  }
  guest.Summary().Begin(1, 2);
  guest.Summary().Ended = true;
  ASSERT_TRUE(guest.Summary().Dismiss());
  // The refused attempt left the keeper usable: adopting from a real guest now brings over both
  // the phase and the dismissal.
  adopted.AdoptGuestState(&guest);
  EXPECT_EQ(adopted.Summary().RunPhase, 1);
  EXPECT_TRUE(adopted.Summary().Dismissed);
}

TEST(AuthoritySummaryState, PendsUntilDismissedAndLetsAGuestIntoANewerHub) {
  game::AuthoritySummaryState state;
  EXPECT_FALSE(state.Pending());
  EXPECT_FALSE(state.Dismiss());
  state.Begin(3, 2);
  state.Observe(3, false);
  EXPECT_FALSE(state.Ended);
  state.Observe(3, true);
  EXPECT_TRUE(state.Pending());
  // Phase 4 is newer than 3 and both flags are true, so only the undismissed summary keeps the
  // guest out.
  EXPECT_FALSE(state.CanEnterHub(4, true, true));
  ASSERT_TRUE(state.Dismiss());
  // After the dismissal each remaining condition is broken in turn: a hub phase that is not newer
  // than the run's 3, then each flag. Entry needs all of them together.
  EXPECT_FALSE(state.CanEnterHub(3, true, true));
  EXPECT_FALSE(state.CanEnterHub(4, false, true));
  EXPECT_FALSE(state.CanEnterHub(4, true, false));
  EXPECT_TRUE(state.CanEnterHub(4, true, true));
  game::AuthoritySummaryState later;
  later.Begin(2, 1);
  later.Observe(3, false);  // a newer phase ends it
  EXPECT_TRUE(later.Pending());
  later.Clear();
  EXPECT_EQ(later.RunPhase, 0);
}

}  // namespace
