/*
 * Checks how a guest estimates the host's tick from timed probes, and how far ahead it then runs.
 * Link plays both ends: it writes a probe at a chosen time, has WriteReply answer it with a chosen
 * tick, and hands the answer to Receive at a later time. Time is always an argument, so each
 * expected figure can be worked out by hand. A timing must be bound to a scope and a recovery
 * number before it will probe.
 */
#include "net/authority/AuthorityGameTiming.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sim/core/Errors.h"

namespace {

using net::AuthorityActionScope;
using net::AuthorityGameTiming;
using net::AuthorityTiming;
using Bytes = std::vector<std::uint8_t>;

constexpr AuthorityActionScope Scope{5, 2, 1, 1, 3};
constexpr std::int32_t Recovery = 2;

// One guest timing and a host that answers its probes with a chosen tick.
struct Link {
  AuthorityGameTiming Timing;
  Link() { Timing.Bind(Scope, Recovery); }

  Bytes Probe(double now) {
    Bytes probe(AuthorityGameTiming::ProbeBytes);
    EXPECT_EQ(Timing.WriteProbe(now, probe), 44);
    return probe;
  }
  // The scope is the answering side's own. When it does not match the one in the probe, WriteReply
  // returns 0 and the reply comes back empty.
  static Bytes Answer(const Bytes& probe, std::int32_t tick,
                      const AuthorityActionScope& scope = Scope) {
    Bytes reply(AuthorityGameTiming::ReplyBytes);
    std::array<std::uint8_t, 24> scratch{};
    const int n = AuthorityGameTiming::WriteReply(scope, Recovery, tick, probe, 44, reply, scratch);
    reply.resize(static_cast<std::size_t>(n));
    return reply;
  }
  bool Exchange(double sent, double received, std::int32_t tick) {
    const Bytes reply = Answer(Probe(sent), tick);
    return Timing.Receive(reply, static_cast<int>(reply.size()), received);
  }
};

TEST(AuthorityTiming, TheFirstReplySetsTheRttAndLaterOnesSmoothIt) {
  Link link;
  ASSERT_TRUE(link.Exchange(1.0, 1.1, 300));
  EXPECT_NEAR(link.Timing.RttSeconds(), 0.1, 1e-12);
  EXPECT_EQ(link.Timing.JitterSeconds(), 0);
  // Half the RTT has passed on the host since it answered.
  EXPECT_NEAR(link.Timing.HostTick(1.1), 301.5, 1e-9);
  // Ticks run at 30 a second. On receipt half the RTT is added, 300 + 0.05 * 30 = 301.5, and 0.1 s
  // later another 3 ticks.
  EXPECT_NEAR(link.Timing.HostTick(1.2), 304.5, 1e-9);
  ASSERT_TRUE(link.Exchange(2.0, 2.1, 330));
  EXPECT_NEAR(link.Timing.RttSeconds(), 0.1, 1e-12);
  EXPECT_NEAR(link.Timing.JitterSeconds(), 0, 1e-12);
  ASSERT_TRUE(link.Exchange(3.0, 3.3, 360));
  // The new sample of 0.3 s is 0.2 s off the held RTT of 0.1 s. Jitter takes a quarter of that,
  // 0.05, and the RTT moves by an eighth, 0.1 + 0.025 = 0.125. The difference is taken against the
  // RTT as it was before this reply.
  EXPECT_NEAR(link.Timing.JitterSeconds(), 0.05, 1e-12);
  EXPECT_NEAR(link.Timing.RttSeconds(), 0.125, 1e-12);
}

TEST(AuthorityTiming, StaleDuplicateAndForeignRepliesAreRefused) {
  Link link;
  const Bytes late = Link::Answer(link.Probe(0), 10);
  EXPECT_FALSE(link.Timing.Receive(late, 52, 2.01)) << "more than 2 s after its probe";

  const Bytes first = Link::Answer(link.Probe(3), 10);
  // The reply is only 0.1 s old when it arrives, so its age cannot be what refuses it.
  for (int i = 0; i < 8; ++i) link.Probe(3);
  EXPECT_FALSE(link.Timing.Receive(first, 52, 3.1)) << "overwritten eight probes later";

  const Bytes reply = Link::Answer(link.Probe(4), 100);
  const Bytes older = Link::Answer(link.Probe(4), 90);
  ASSERT_TRUE(link.Timing.Receive(reply, 52, 4.1));
  EXPECT_FALSE(link.Timing.Receive(reply, 52, 4.1)) << "the same probe twice";
  EXPECT_FALSE(link.Timing.Receive(older, 52, 4.1)) << "a lower host tick on a newer probe";

  AuthorityActionScope other = Scope;
  other.PhaseEpoch = 2;
  const Bytes foreign = Link::Answer(link.Probe(5), 130, other);
  EXPECT_EQ(foreign.size(), 0u) << "a probe of another phase gets no answer";
  Bytes wrongRecovery = Link::Answer(link.Probe(5), 130);
  // Nothing else stands against this reply: it is 0.1 s old and its tick of 130 is above the
  // accepted 100. The one changed byte is enough.
  wrongRecovery[24] = 3;
  EXPECT_FALSE(link.Timing.Receive(wrongRecovery, 52, 5.1));
}

// Each row feeds its replies to a new Link, so no samples carry over, and then asks for both leads
// at one moment. The input lead drops below the ordinary lead only in the row with four stable,
// recent replies and short frames.
TEST(AuthorityTiming, LeadsAsTheyFollowFromTheSamples) {
  struct Row {
    const char* name;
    std::vector<double> rtts;  // one reply a 0.1 s apart with each RTT
    double askedAfter;         // seconds after the last reply
    double frame;              // the guest's frame time
    int lead;
    int inputLead;
  };
  const std::vector<Row> rows = {
      {"before any reply", {}, 0, 0.016, 6, 6},
      {"an RTT of 0.1 s", {0.1}, 0, 0.016, 3, 3},
      {"3 s after the last reply", {0.1}, 3, 0.016, 6, 6},
      {"just under 3 s", {0.1}, 2.99, 0.016, 3, 3},
      {"four stable replies, 16 ms frames", {0.02, 0.02, 0.02, 0.02}, 0, 0.016, 2, 1},
      {"four stable replies, 25 ms frames", {0.02, 0.02, 0.02, 0.02}, 0, 0.025, 2, 2},
      {"three stable replies", {0.02, 0.02, 0.02}, 0, 0.016, 2, 2},
      {"stable but 0.4 s since the last", {0.02, 0.02, 0.02, 0.02}, 0.4, 0.016, 2, 2},
      {"a slow reply among them", {0.02, 0.02, 0.05, 0.02}, 0, 0.016, 2, 2},
      {"a long RTT is held at 8", {1.2}, 0, 0.016, 8, 8},
  };
  for (const Row& row : rows) {
    Link link;
    double t = 10;
    std::int32_t tick = 300;
    for (const double rtt : row.rtts) {
      ASSERT_TRUE(link.Exchange(t, t + rtt, tick)) << row.name;
      t += rtt + 0.1;
      tick += 3;
    }
    // The loop leaves t 0.1 s past the last receipt, so taking that off makes askedAfter count
    // from the receipt itself.
    const double at = t - 0.1 + row.askedAfter;
    EXPECT_EQ(link.Timing.LeadTicks(at), row.lead) << row.name;
    EXPECT_EQ(link.Timing.InputLeadTicks(at, row.frame), row.inputLead) << row.name;
  }
}

TEST(AuthorityTiming, AReceiptWithAMissedTickDropsTheStableCount) {
  Link link;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(link.Exchange(1 + 0.1 * i, 1.02 + 0.1 * i, 30 + 3 * i));
  ASSERT_EQ(link.Timing.StableReplies(), 4);
  net::AuthorityGameInputReceipt receipt;
  receipt.Scope = Scope;
  receipt.Tick = 40;
  receipt.ExecutionMask = 0;
  link.Timing.ObserveInputReceipt(receipt);  // the first only sets where receipts stand
  receipt.Tick = 44;
  receipt.ExecutionMask = 0b1111;
  link.Timing.ObserveInputReceipt(receipt);
  EXPECT_EQ(link.Timing.StableReplies(), 4);
  receipt.Tick = 48;
  // Four ticks have passed since the receipt at 44 and one of their four bits is clear. A single
  // missed tick takes the count from 4 to 0, not down by one.
  receipt.ExecutionMask = 0b1011;
  link.Timing.ObserveInputReceipt(receipt);
  EXPECT_EQ(link.Timing.StableReplies(), 0);
}

TEST(AuthorityTiming, TheHostTickHandedOutNeverGoesBack) {
  Link link;
  ASSERT_TRUE(link.Exchange(1.0, 1.1, 300));
  const double a = link.Timing.HostTick(1.2);
  EXPECT_EQ(link.Timing.HostTick(1.2), a);
  // At 1.2 the estimate is 304.5, while 1.15 alone would give 303. The query after this one shows
  // that asking about an earlier time leaves the later answer as it was.
  EXPECT_LE(link.Timing.HostTick(1.15), a) << "an earlier now gets the raw candidate";
  EXPECT_EQ(link.Timing.HostTick(1.2), a);
  // A reply that puts the host behind the estimate does not pull it back.
  ASSERT_TRUE(link.Exchange(1.25, 1.3, 300));
  // Tick 300 at 1.3 with a short RTT puts the host near 301, below the 304.5 already handed out.
  // The reply is accepted, since its tick equals the last one and is not lower, but the estimate
  // holds.
  EXPECT_GE(link.Timing.HostTick(1.3), a);
}

TEST(AuthorityTiming, BindingNeedsAScopeAndResetsOnlyOnAChange) {
  AuthorityGameTiming timing;
  EXPECT_THROW(timing.Bind(Scope, 0), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(timing.Bind({}, 1), sim::ArgumentOutOfRangeException);
  Bytes probe(44);
  EXPECT_EQ(timing.WriteProbe(0, probe), 0) << "nothing to probe for unbound";
  Link link;
  ASSERT_TRUE(link.Exchange(1, 1.05, 30));
  // Binding the same scope and recovery again keeps the samples, so a repeated Bind costs nothing.
  // A new recovery number alone discards them.
  link.Timing.Bind(Scope, Recovery);
  EXPECT_TRUE(link.Timing.Fresh(1.1));
  link.Timing.Bind(Scope, Recovery + 1);
  EXPECT_FALSE(link.Timing.Fresh(1.1));
}

}  // namespace
