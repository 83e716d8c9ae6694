// The presentation relay of the network driver: the host's captured events
// reach every guest in order over a lossy lane, a guest that falls out of
// the journal's window restarts with a discontinuity and a sender of the
// next generation, and the driver's own misuse checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/AuthorityGamePresentationWire.h"
#include "net/authority/AuthorityPresentationCodec.h"
#include "net/authority/guest/AuthorityPresentationResolver.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "tests/support/AuthorityLinkDriver.h"

namespace {

using authority_testing::LinkDriver;

// One event as the host captured it or a guest received it, identified by tick and ordinal.
// Equality also covers the content through the codec's SameEvent, so an event with the right
// position but altered fields does not match.
struct Seen {
  std::int32_t Tick = 0;
  std::int32_t Ordinal = 0;
  sim::SimEvent Value{};
  bool operator==(const Seen& other) const {
    return Tick == other.Tick && Ordinal == other.Ordinal &&
           net::AuthorityPresentationCodec::SameEvent(Value, other.Value);
  }
};

// Whether the event world holds an object of that kind and id.
template <class T>
bool Holds(const std::vector<std::shared_ptr<T>>& list, std::int32_t id) {
  for (const auto& object : list)
    if (object->Id == id) return true;
  return false;
}

// Takes every due batch, binding each event after the replay floor in its
// own event world, as a guest's views would.
void Drain(net::AuthorityGameNetwork& n, std::vector<Seen>& seen,
           net::AuthorityPresentationResolver* resolver = nullptr) {
  // An infinite time limit makes no batch wait for its display time, so one call takes whatever
  // the guest can hand out now.
  const net::AuthorityPresentationBatch* batch = nullptr;
  std::int32_t floorTick = 0, floorOrdinal = 0;
  while (n.TryPeekPresentation(batch, floorTick, floorOrdinal,
                               std::numeric_limits<double>::infinity())) {
    for (int i = 0; i < batch->EventCount(); ++i) {
      const net::AuthorityPresentationEvent e = batch->Event(i);
      // The floor is the last position already handed out, and a batch may overlap it. With a
      // floor of (12, 3), event (12, 3) is skipped while (12, 4) and (13, 0) pass. Without this,
      // replayed events would be recorded twice.
      if (std::tie(e.Tick, e.Ordinal) <= std::tie(floorTick, floorOrdinal)) continue;
      seen.push_back({e.Tick, e.Ordinal, e.Value});
      // Without a resolver only the events and their order are recorded.
      if (resolver == nullptr) continue;
      // A failed bind returns from this function before the batch is accepted.
      ASSERT_TRUE(resolver->BindWorld(batch, i, e.PhaseEpoch, e.RoomGeneration, n.World()));
      const sim::SimWorld& world = *resolver->EventWorld();
      EXPECT_EQ(world.Tick, e.Tick);
      for (int r = 0; r < e.ContextCount; ++r) {
        // The event stores positions in its own reference list, which lead to the batch's context
        // table, so finding the object takes two lookups.
        const net::AuthorityPresentationContext& c = batch->Context(batch->EventContext(i, r));
        switch (static_cast<net::GameRecordKind>(c.Kind)) {
          case net::GameRecordKind::Player:
            EXPECT_TRUE(Holds(world.Players, c.Id));
            break;
          case net::GameRecordKind::Enemy:
            EXPECT_TRUE(Holds(world.Enemies, c.Id));
            break;
          case net::GameRecordKind::Effect:
            EXPECT_TRUE(Holds(world.Effects, c.Id));
            break;
          default:
            break;
        }
      }
      // An effect that ended must still be found, since the event world shows the objects the
      // event refers to and not what is left after the tick.
      if (e.Value.Type == sim::SimEventType::EffectEnded) {
        EXPECT_TRUE(Holds(world.Effects, e.Value.Subject)) << "ended effect " << e.Value.Subject;
      }
    }
    // Accepting is what lets the loop move on to the next batch. It comes after the last use of
    // the batch pointer.
    n.AcceptPresentation();
  }
}

// Copies the events out by value, so the list does not depend on the batch after the callback
// returns.
std::vector<Seen> Captured(const net::AuthorityPresentationBatch& batch) {
  std::vector<Seen> out;
  for (int i = 0; i < batch.EventCount(); ++i) {
    const net::AuthorityPresentationEvent e = batch.Event(i);
    out.push_back({e.Tick, e.Ordinal, e.Value});
  }
  return out;
}

TEST(AuthorityPresentationRelay, EveryGuestSeesTheHostsEventsInOrderUnderLoss) {
  net::LoopbackImpairment lossy;
  // The fixed seed goes with 100 per mille, or one packet in ten, lost, and a 30 ms delay with 20
  // ms of jitter.
  lossy.Seed = 23;
  lossy.LossPerMille = 100;
  lossy.DelayMs = 30;
  lossy.JitterMs = 20;
  LinkDriver driver(3, lossy);
  driver.SetHostBot();
  std::vector<Seen> host;
  // Hooked up before the run starts, so the host's list has no gap at its beginning against which
  // a guest would be wrongly measured.
  driver.OnPresentation = [&](const net::AuthorityPresentationBatch& batch) {
    for (const Seen& s : Captured(batch)) host.push_back(s);
  };
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  std::vector<std::vector<Seen>> guests(3);
  // 1500 frames of 16 ms are 24 seconds of link time, with every guest drained in each frame.
  for (int f = 0; f < 1500; ++f) {
    driver.Frame(16);
    for (int i = 0; i < 3; ++i)
      Drain(*driver.GuestAt(i).Network, guests[static_cast<std::size_t>(i)]);
  }
  // Guards against an empty comparison, and the check for each guest below also makes seen.front()
  // valid.
  ASSERT_GT(host.size(), 100u);
  for (int i = 0; i < 3; ++i) {
    const auto& seen = guests[static_cast<std::size_t>(i)];
    ASSERT_GT(seen.size(), host.size() / 2) << i;
    // What the guest saw is one unbroken stretch of what the host captured.
    std::size_t at = 0;
    while (at < host.size() && !(host[at] == seen.front())) ++at;
    // A guest may start later than the host's first event and lag behind at the end, so only the
    // stretch between is compared. If its first event is host[4], then seen[k] must equal host[4 +
    // k]; a lost, doubled or swapped event breaks the match.
    ASSERT_LT(at, host.size()) << i;
    for (std::size_t k = 0; k < seen.size(); ++k)
      ASSERT_TRUE(at + k < host.size() && host[at + k] == seen[k]) << i << " event " << k;
    // Zero resets mean that lost packets were made good within the running stream and not by
    // starting over.
    EXPECT_EQ(driver.GuestAt(i).Network->PresentationResetsReceived, 0) << i;
  }
  EXPECT_EQ(driver.Host().PresentationRecoveries, 0);
  EXPECT_GT(driver.Host().PresentationSentPackets, 0);
  EXPECT_GT(driver.Host().PresentationJournalCount(), 0);
}

TEST(AuthorityPresentationRelay, AGuestPushedOutOfTheJournalRestartsWithTheNextGeneration) {
  LinkDriver driver(1, {});
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  auto& g = driver.GuestAt(0);
  // Remembered so the end of the test can show that the room stayed the same and the restarts were
  // not due to a room change.
  const std::int32_t room = driver.HostSession().RoomGeneration();
  std::vector<Seen> seen;
  for (int f = 0; f < 200; ++f) {
    driver.Frame(16);
    Drain(*g.Network, seen);
  }
  ASSERT_EQ(driver.Host().LinkAt(0).PresentationGeneration, 1);
  for (const std::int32_t generation : {2, 3}) {
    // Presentation parts stop reaching the guest while its state goes on.
    g.Lane->Drop = [](std::span<const std::uint8_t> bytes) {
      // Only presentation fragments are dropped; other packets still reach the guest, which keeps
      // the link itself alive.
      return net::AuthorityGamePresentationWire::IsFragment(bytes, static_cast<int>(bytes.size()));
    };
    const std::int64_t resets = g.Network->PresentationResetsReceived;
    // 900 frames of 16 ms are 14.4 seconds without presentation, meant to outlast the journal. The
    // 120 frames after the lane is opened again, about 1.9 seconds, are the time allowed for
    // recovery.
    for (int f = 0; f < 900; ++f) {
      driver.Frame(16);
      Drain(*g.Network, seen);
    }
    g.Lane->Drop = nullptr;
    for (int f = 0; f < 120; ++f) {
      driver.Frame(16);
      Drain(*g.Network, seen);
    }
    // The host's link and the guest's receiver must agree on the generation, which rises by
    // exactly one in each round: 1 to 2, then 2 to 3.
    EXPECT_EQ(driver.Host().LinkAt(0).PresentationGeneration, generation);
    EXPECT_EQ(g.Network->PresentationResetsReceived, resets + 1);
    EXPECT_EQ(g.Network->PresentationReceiver()->Generation(), generation);
    EXPECT_FALSE(g.Network->PresentationReceiver()->NeedsRecovery());
  }
  ASSERT_EQ(driver.HostSession().RoomGeneration(), room);
  // One recovery for each of the two rounds, so the long gap did not set off repeated restarts.
  EXPECT_EQ(driver.Host().PresentationRecoveries, 2);
}

TEST(AuthorityPresentationRelay, ACaptureFaultRestartsEveryGuestOnceAndNeverStopsTheRun) {
  LinkDriver driver(3, {});
  driver.SetHostBot();
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  std::vector<std::vector<Seen>> guests(3);
  const auto frames = [&](int count) {
    for (int f = 0; f < count; ++f) {
      driver.Frame(16);
      for (int i = 0; i < 3; ++i)
        Drain(*driver.GuestAt(i).Network, guests[static_cast<std::size_t>(i)]);
    }
  };
  frames(200);
  // Both values are read before the fault so that the later checks measure only what it caused.
  const std::int64_t recoveries = driver.Host().PresentationRecoveries;
  const std::int64_t ticks = driver.HostTicks();
  // A fault switches capture off at once; the frames that follow must bring it back without help
  // from the test.
  driver.HostSession().Presentation()->OnFault();
  ASSERT_FALSE(driver.HostSession().Presentation()->Enabled());
  frames(200);
  EXPECT_TRUE(driver.HostSession().Presentation()->Enabled());
  // One recovery for each of the three guests.
  EXPECT_EQ(driver.Host().PresentationRecoveries, recoveries + 3);
  // 200 frames cover 3.2 seconds, so 80 ticks is a loose lower bound that does not depend on exact
  // timing.
  EXPECT_GT(driver.HostTicks(), ticks + 80);  // the simulation went on
  for (int i = 0; i < 3; ++i) {
    auto& n = *driver.GuestAt(i).Network;
    // An absolute count, so it also shows that no guest was reset during the 200 frames before the
    // fault.
    EXPECT_EQ(n.PresentationResetsReceived, 1) << i;
    EXPECT_EQ(driver.Host().LinkAt(i).PresentationGeneration, 2) << i;
    EXPECT_FALSE(n.PresentationReceiver()->NeedsRecovery()) << i;
  }
}

TEST(AuthorityPresentationRelay, MisuseThrowsAndANonNumberPeeksNothing) {
  LinkDriver driver(1, {});
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  // The guest is not drained here, so what it received in these 2.4 seconds is left untaken for
  // the peek below.
  for (int f = 0; f < 150; ++f) driver.Frame(16);
  net::AuthorityPresentationBatch other;
  try {
    // Caught by hand because the message is checked too. If nothing is thrown, ADD_FAILURE reports
    // it.
    driver.Host().RetainPresentation(other);
    ADD_FAILURE() << "retained a batch that is not the capture's";
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Only the bound host capture can enter the journal.");
  }
  auto& n = *driver.GuestAt(0).Network;
  EXPECT_THROW(n.RetainPresentation(other), sim::InvalidOperationException);
  // The outputs start with values a failed peek must not leave behind. Afterwards they have to be
  // null, -1 and -1, so a caller that ignores the result does not go on with an old batch or
  // floor.
  const net::AuthorityPresentationBatch* batch = &other;
  std::int32_t floorTick = 5, floorOrdinal = 5;
  EXPECT_FALSE(n.TryPeekPresentation(batch, floorTick, floorOrdinal, std::nan("")));
  EXPECT_EQ(batch, nullptr);
  EXPECT_EQ(floorTick, -1);
  EXPECT_EQ(floorOrdinal, -1);
  EXPECT_THROW(driver.Host().AcceptPresentation(), sim::InvalidOperationException);
}

}  // namespace
