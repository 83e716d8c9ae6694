// The action relay of the network driver: a guest's batches reach the
// host's queue once, results come back and are released at the state that
// shows them, and malformed action packets are dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "net/authority/AuthorityActionCodec.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/AuthorityGameStateWire.h"
#include "sim/core/Errors.h"
#include "tests/support/AuthorityLinkDriver.h"

namespace {

using authority_testing::LinkDriver;
using net::AuthorityActionResult;

// Packets too short to hold a magic give 0, so callers need no length check of their own.
std::int32_t MagicOf(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 ? net::AuthorityGameStateWire::Int(bytes, 0) : 0;
}

// Returns void because the ASSERT_ macros return from the function they stand in. The frames give
// each guest time to become ready, and a lossy link may need more than the default.
void Warm(LinkDriver& driver, int frames = 150) {
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  for (int f = 0; f < frames; ++f) driver.Frame(16);
  for (int i = 0; i < driver.Guests(); ++i) ASSERT_TRUE(driver.GuestAt(i).Network->Ready()) << i;
}

// The buffer starts at 256 entries and is cut to the number CopyResults reports, so the size of
// the returned vector is the number of results copied.
std::vector<AuthorityActionResult> HostResults(LinkDriver& driver, int seat) {
  std::vector<AuthorityActionResult> out(256);
  out.resize(static_cast<std::size_t>(driver.HostSession().Actions().CopyResults(seat, 0, out)));
  return out;
}

TEST(AuthorityActionRelay, UnderLossEachGuestActionRunsOnceInOrderAndIsReleasedAtItsState) {
  net::LoopbackImpairment lossy;
  lossy.Seed = 41;
  lossy.LossPerMille = 100;
  lossy.DelayMs = 20;
  lossy.JitterMs = 15;
  LinkDriver driver(3, lossy);
  Warm(driver, 200);
  auto& g = driver.GuestAt(0);
  const std::int32_t seat = g.Network->Admission()->Welcome().Seat;
  const std::vector<sim::PlayerAction> script{
      sim::PlayerAction::Learn(1),
      sim::PlayerAction(sim::ActionKind::PickCard, 8, sim::AbilityId::None),
      sim::PlayerAction::Ready()};
  std::vector<AuthorityActionResult> taken;
  int frame = 0;
  for (const sim::PlayerAction& action : script) {
    bool staged = false;
    // Staging can be turned down for a while, so it is retired each frame up to a bound that turns
    // a stall into a failure. Sealing before frame + 1 covers an action staged in this very frame.
    // The frame counter runs on through both loops and the whole script, never restarting.
    for (int f = 0; f < 600 && !staged; ++f, ++frame) {
      staged = g.Network->TryStageAction(action, frame);
      g.Network->SealActionsBeforeFrame(frame + 1);
      driver.Frame(16);
    }
    ASSERT_TRUE(staged);
    const std::size_t before = taken.size();
    for (int f = 0; f < 900 && taken.size() == before; ++f, ++frame) {
      g.Network->SealActionsBeforeFrame(frame + 1);
      driver.Frame(16);
      AuthorityActionResult result;
      // Drains everything released so far, so a result delivered twice in one frame breaks the
      // count below. A later repeat would be taken as the next action's result and fail the
      // comparison with the host's list.
      while (g.Network->TryTakeActionResult(result)) {
        // Released only once the guest applied the state that shows it.
        EXPECT_LE(result.StateRevision, g.Network->Client()->Sequence());
        taken.push_back(result);
      }
    }
    ASSERT_EQ(taken.size(), before + 1);
  }
  const std::vector<AuthorityActionResult> ran = HostResults(driver, seat);
  ASSERT_EQ(ran.size(), 3u);
  // The host's own list must match what the guest took, entry by entry. Rising batch sequences
  // show that each action travelled in a batch of its own.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ran[i], taken[i]) << i;
    if (i > 0) {
      EXPECT_GT(ran[i].Batch.Sequence, ran[i - 1].Batch.Sequence);
    }
  }
}

TEST(AuthorityActionRelay, FortyFiveResultsGoOutAsThirtyThenFifteen) {
  LinkDriver driver(1, {});
  Warm(driver);
  auto& g = driver.GuestAt(0);
  std::vector<int> counts;
  g.Lane->AuthorityReceived.Subscribe([&](int, std::span<const std::uint8_t> bytes, int length) {
    // Only the first length bytes belong to the packet. Dividing what follows the header by the
    // result size gives the count: 30 results make 36 + 30 * 32 = 996 bytes.
    if (MagicOf(bytes.first(static_cast<std::size_t>(length))) == net::AuthorityMagic("VQGR"))
      counts.push_back((length - net::AuthorityActionCodec::HeaderBytes) /
                       net::AuthorityActionCodec::ResultBytes);
  });
  std::vector<sim::PlayerAction> pings(
      45, sim::PlayerAction(sim::ActionKind::Ping, 0, sim::AbilityId::None));
  std::int32_t first = 0;
  ASSERT_TRUE(g.Network->TryQueueActions(pings, first));
  // Waits until the host holds the actions before cutting the lane; an earlier cut could keep them
  // from arriving. The host then runs all 45 while the guest cannot acknowledge, which builds the
  // backlog to be split.
  for (int f = 0; f < 200 && driver.HostSession().Actions().PendingActions() == 0; ++f)
    driver.Frame(16);
  ASSERT_GT(driver.HostSession().Actions().PendingActions(), 0);
  g.Lane->Cut = true;
  for (int f = 0; f < 150; ++f) driver.Frame(16);
  ASSERT_EQ(HostResults(driver, 2).size(), 45u);
  // Forgets packets seen before the lane reopens, so the first two counts describe the backlog.
  // Later repeats may follow, hence the check for at least two.
  counts.clear();
  g.Lane->Cut = false;
  for (int f = 0; f < 120; ++f) driver.Frame(16);
  ASSERT_GE(counts.size(), 2u);
  EXPECT_EQ(counts[0], 30);
  EXPECT_EQ(counts[1], 15);
}

TEST(AuthorityActionRelay, AnAcknowledgementBeyondWhatWasSentChangesNothing) {
  LinkDriver driver(1, {});
  Warm(driver);
  auto& g = driver.GuestAt(0);
  std::vector<sim::PlayerAction> pings(
      5, sim::PlayerAction(sim::ActionKind::Ping, 0, sim::AbilityId::None));
  std::int32_t first = 0;
  ASSERT_TRUE(g.Network->TryQueueActions(pings, first));
  for (int f = 0; f < 200 && driver.HostSession().Actions().PendingActions() == 0; ++f)
    driver.Frame(16);
  g.Lane->Cut = true;  // results are sent but never acknowledged
  for (int f = 0; f < 40; ++f) driver.Frame(16);
  ASSERT_EQ(HostResults(driver, 2).size(), 5u);
  const auto& link = driver.Host().LinkAt(0);
  // Copied by value because link refers to live state that the frames below change.
  const std::int64_t cursor = link.ResultCursor;
  ASSERT_GE(link.ResultSentHigh, 1);
  const net::AuthorityGameWelcome& w = g.Network->Admission()->Welcome();
  std::vector<std::uint8_t> ack(net::AuthorityGameActionDelivery::AckBytes);
  // Builds an acknowledgement by hand: six 32-bit fields fill bytes 0 to 23, and the 64-bit serial
  // starts at 24. acknowledge rewrites just that serial, so both attempts share the same header.
  net::AuthorityActionCodec::Writer writer{ack, 0};
  for (const std::int32_t v : {net::AuthorityMagic("VGAK"), w.Session, w.Seat, w.Occupant,
                               w.Connection, link.ResultSentPhase})
    writer.Int(v);
  const std::int64_t high = link.ResultSentHigh;
  const auto acknowledge = [&](std::int64_t serial) {
    net::AuthorityActionCodec::Writer at{ack, 24};
    at.Long(serial);
    // Sent straight from the guest's endpoint, since its lane is still cut.
    driver.Party().End(1).TrySendAuthority(driver.Party().End(0).LocalId(), ack,
                                           static_cast<int>(ack.size()));
    for (int f = 0; f < 3; ++f) driver.Frame(16);
  };
  writer.Long(0);
  // If 5 is the highest serial sent, acknowledging 6 must leave the cursor alone. Acknowledging 5
  // then moves it, which shows that the serial was the only thing wrong with the first packet.
  acknowledge(high + 1);
  EXPECT_EQ(link.ResultCursor, cursor);
  EXPECT_LT(cursor, high);
  acknowledge(high);
  EXPECT_EQ(link.ResultCursor, high);
}

TEST(AuthorityActionRelay, MalformedBatchesAreDropped) {
  LinkDriver driver(1, {});
  Warm(driver);
  auto& g = driver.GuestAt(0);
  const net::AuthorityGameWelcome& w = g.Network->Admission()->Welcome();
  const int host = driver.Party().End(0).LocalId();
  net::AuthorityActionCodec codec;
  const auto send = [&](int count, std::int32_t phase, std::int32_t sequence) {
    auto batch = std::make_unique<net::AuthorityActionBatch>();
    // The batch is encoded with a phase of at least 1 and the wanted phase is patched into the
    // header afterwards. That lets the phase 0 case get past the writer and reach the host.
    const std::int32_t written = std::max(phase, 1);
    batch->Scope = net::AuthorityActionScope(w.Session, w.Seat, w.Occupant, written, w.Connection);
    batch->Id = net::AuthorityActionBatchId(w.Session, w.Seat, w.Occupant, written, sequence);
    batch->ContextRevision = driver.HostSession().ContextRevision();
    batch->Count = count;
    for (int i = 0; i < count; ++i)
      batch->Actions[static_cast<std::size_t>(i)] =
          sim::PlayerAction(sim::ActionKind::Ping, 0, sim::AbilityId::None);
    std::vector<std::uint8_t> bytes(net::AuthorityActionCodec::MaxBatchBytes);
    const int n = codec.WriteBatch(batch.get(), bytes);
    ASSERT_GT(n, 0);
    net::AuthorityGameStateWire::Put(bytes, 20, phase);  // the header's phase epoch
    driver.Party().End(1).TrySendAuthority(host, bytes, n);
    for (int f = 0; f < 4; ++f) driver.Frame(16);
  };
  const auto highWater = [&] {
    return driver.HostSession().Actions().AcceptedBatchHighWater(w.Seat);
  };
  const std::int32_t start = highWater();
  const std::int32_t phase = driver.HostSession().PhaseEpoch();
  struct Case {
    const char* Name;
    int Count;
    std::int32_t Phase;
  };
  // The codec itself encodes 81 actions, so that limit is the relay's. Every case reuses start +
  // 1: a dropped batch must not use up its sequence number.
  for (const Case& c : {Case{"81 actions", 81, phase},
                        Case{"phase above the session's", 1, phase + 1}, Case{"phase 0", 1, 0}}) {
    send(c.Count, c.Phase, start + 1);
    EXPECT_EQ(highWater(), start) << c.Name;
  }
  // 80 actions under the same sequence are accepted, so the drops above were not caused by the
  // sequence or by the way send builds packets.
  send(80, phase, start + 1);
  EXPECT_EQ(highWater(), start + 1);
}

TEST(AuthorityActionRelay, ADeliveryIsAdoptedOnlyBeforeTheFirstPump) {
  LinkDriver driver(1, {});
  ASSERT_TRUE(driver.Admit());
  auto& g = driver.GuestAt(0);
  const auto delivery = g.Network->ActionDelivery();
  // Declared before fresh, which is given a pointer to one of its endpoints, so it is destroyed
  // after it.
  net::LoopbackParty other(2, {}, 4096);
  other.Connect(1);
  other.End(0).Poll();
  other.End(1).Poll();
  const std::vector<std::uint8_t> claim(32, 1);
  auto fresh = net::AuthorityGameNetwork::Guest(&other.End(1), 0, LinkDriver::Version, claim,
                                                net::AuthorityGameLimits::Default());
  // A null delivery is refused without spoiling the adoption that follows.
  EXPECT_THROW(fresh->AdoptActionDelivery(nullptr), sim::ArgumentNullException);
  fresh->AdoptActionDelivery(delivery);
  EXPECT_EQ(fresh->ActionDelivery(), delivery);
  fresh->Pump(0, 8);
  // Caught by hand so that the message can be checked as well as the type.
  try {
    fresh->AdoptActionDelivery(delivery);
    ADD_FAILURE() << "adopted after the first pump";
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Guest action ownership must be bound before admission starts.");
  }
  // A host refuses adoption too, whatever delivery it is offered by a guest.
  EXPECT_THROW(driver.Host().AdoptActionDelivery(delivery), sim::InvalidOperationException);
}

}  // namespace
