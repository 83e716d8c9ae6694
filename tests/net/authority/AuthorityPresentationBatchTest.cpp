/*
 * Exercises a bounded store of presentation data: events, the context payloads they refer to by
 * index, and ended, burst and strike records. Contexts share one byte arena and are stored once
 * per kind, id and content. The phase, room and last tick stamped on a batch decide whether
 * TryAppend may merge another into it, and merging rewrites context indexes to those of the
 * receiving batch. The limits are fixed at construction, and exceeding one throws or makes the
 * append return false.
 */
#include "net/authority/AuthorityPresentationBatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace {

using net::AuthorityPresentationBatch;
using net::AuthorityPresentationLimits;
using Bytes = std::vector<std::uint8_t>;

// ThrowsSim is given this whole text, and in most range checks the parameter name as well, so
// rewording the exception breaks these tests.
const char* const Range = "Specified argument was out of the range of valid values.";

// Bytes count up from the seed and wrap at 256, so two seeds that differ by one give payloads of
// equal length that differ in every byte.
Bytes Payload(int length, int seed) {
  Bytes b(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i)
    b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seed + i);
  return b;
}

sim::SimEvent Hit(int subject) {
  return sim::SimEvent{.Type = sim::SimEventType::EffectSpawned, .Subject = subject};
}

// These are the fields TryAppend compares. AddEvent takes its own phase, room and tick, so a test
// has to stamp the batch separately.
void Stamp(AuthorityPresentationBatch& b, int phase, int room, int tick) {
  b.PhaseEpoch = phase;
  b.RoomGeneration = room;
  b.LastTick = tick;
}

TEST(AuthorityPresentationBatchTest, ContextsAreDeduplicatedByKeyAndBytes) {
  AuthorityPresentationBatch batch;
  const int first = batch.AddContext(2, 1, Payload(40, 1));
  EXPECT_EQ(batch.AddContext(2, 1, Payload(40, 1)), first);
  EXPECT_EQ(batch.ContextCount(), 1);
  EXPECT_EQ(batch.ArenaUsed(), 40);
  const int second = batch.AddContext(2, 1, Payload(40, 2));
  EXPECT_EQ(second, 1);
  // Entries with the same kind and id form a chain, newest first: the second points back to the
  // first, and -1 ends it. A lookup has to compare bytes along the chain, because the key alone
  // does not identify a context.
  EXPECT_EQ(batch.Context(second).Next, first);
  EXPECT_EQ(batch.Context(first).Next, -1);
  EXPECT_EQ(batch.Context(second).Offset, 40);
  EXPECT_EQ(batch.AddContext(3, 1, Payload(40, 1)), 2);  // another kind
  EXPECT_EQ(batch.AddContext(2, 1, Payload(40, 1)), first);
  EXPECT_THAT(Bytes(batch.Payload(second).begin(), batch.Payload(second).end()),
              testing::Eq(Payload(40, 2)));
  // 262144 bytes is the largest payload one context may have; the next check goes one byte over.
  // An id of 0 is accepted, whereas a kind of 0 is not.
  EXPECT_EQ(batch.AddContext(7, 0, Payload(262144, 0)), 3);
  using A = sim::ArgumentException;
  EXPECT_THAT([&] { batch.AddContext(7, 0, Payload(262145, 0)); },
              ThrowsSim<A>("Invalid presentation context"));
  EXPECT_THAT([&] { batch.AddContext(7, 0, {}); }, ThrowsSim<A>("Invalid presentation context"));
  EXPECT_THAT([&] { batch.AddContext(0, 0, Payload(1, 0)); },
              ThrowsSim<A>("Invalid presentation context"));
  EXPECT_THAT([&] { batch.AddContext(1, -1, Payload(1, 0)); },
              ThrowsSim<A>("Invalid presentation context"));
  // Four contexts are held, at indexes 0 to 3, so 4 is the first index out of range.
  EXPECT_THAT([&] { batch.Context(4); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(Range, "index"));

  AuthorityPresentationBatch small(AuthorityPresentationLimits(1, 1, 10, 1, 1));
  small.AddContext(1, 0, Payload(10, 0));
  EXPECT_THAT([&] { small.AddContext(1, 1, Payload(1, 0)); },
              ThrowsSim<sim::InvalidOperationException>("Presentation context budget exceeded"));
  small.AddEvent(1, 1, 0, 0, Hit(1));
  EXPECT_THAT([&] { small.AddEvent(1, 1, 0, 1, Hit(1)); },
              ThrowsSim<sim::InvalidOperationException>("Presentation event budget exceeded"));
}

TEST(AuthorityPresentationBatchTest, AnEventHoldsThirtyTwoDistinctReferences) {
  AuthorityPresentationBatch batch;
  const int e = batch.AddEvent(1, 1, 5, 0, Hit(3));
  // The references are plain numbers, stored as given; this batch holds no contexts at all.
  for (int c = 0; c < 32; ++c) batch.AddEventContext(e, c);
  batch.AddEventContext(e, 7);  // already held: a no-op even when full
  EXPECT_EQ(batch.Event(e).ContextCount, 32);
  EXPECT_EQ(batch.EventContext(e, 31), 31);
  EXPECT_THAT(
      [&] { batch.AddEventContext(e, 32); },
      ThrowsSim<sim::InvalidOperationException>("Presentation event reference budget exceeded"));
  EXPECT_THAT([&] { batch.EventContext(e, 32); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(Range, "reference"));
  EXPECT_EQ(batch.Event(e).Value, Hit(3));
  EXPECT_EQ(batch.Event(e).WithContexts(2).ContextCount, 2);
}

TEST(AuthorityPresentationBatchTest, LimitsAreCheckedUnderOneName) {
  using E = sim::ArgumentOutOfRangeException;
  // Whichever limit is out of range, the exception names "events", including the byte limit and
  // the last one below.
  EXPECT_THAT([] { AuthorityPresentationLimits(0, 1, 1, 1, 1); }, ThrowsSim<E>(Range, "events"));
  EXPECT_THAT([] { AuthorityPresentationLimits(65537, 1, 1, 1, 1); },
              ThrowsSim<E>(Range, "events"));
  EXPECT_THAT([] { AuthorityPresentationLimits(1, 1, 16777217, 1, 1); },
              ThrowsSim<E>(Range, "events"));
  EXPECT_THAT([] { AuthorityPresentationLimits(1, 1, 1, 1, 0); }, ThrowsSim<E>(Range, "events"));
  EXPECT_EQ(AuthorityPresentationLimits::Default(),
            AuthorityPresentationLimits(512, 2048, 1048576, 256, 512));
}

TEST(AuthorityPresentationBatchTest, DiscontinuityKeepsTheStampAndRefusesAppends) {
  AuthorityPresentationBatch a, b;
  Stamp(a, 2, 3, 40);
  a.AddEvent(2, 3, 40, 0, Hit(1));
  const int revision = a.Revision();
  a.Clear(true);
  EXPECT_TRUE(a.Discontinuity());
  EXPECT_EQ(a.EventCount(), 0);
  EXPECT_EQ(a.LastTick, 40);
  EXPECT_EQ(a.Revision(), revision + 1);
  // Phase and room match and the tick is later, so the stamp would allow the append. The
  // discontinuity alone blocks it, and it does so whether that batch is the target or the source.
  Stamp(b, 2, 3, 41);
  EXPECT_FALSE(a.TryAppend(&b));
  EXPECT_FALSE(b.TryAppend(&a));
  EXPECT_FALSE(b.TryAppend(&b));
  EXPECT_FALSE(b.TryAppend(nullptr));
}

TEST(AuthorityPresentationBatchTest, AppendMergesInOrderAndRemapsContexts) {
  AuthorityPresentationBatch into, from;
  Stamp(into, 1, 2, 10);
  const int player = into.AddContext(2, 1, Payload(30, 1));
  const int e = into.AddEvent(1, 2, 10, 0, Hit(1));
  into.AddEventContext(e, player);

  Stamp(from, 1, 2, 9);
  // The source holds the same player context at index 1, with another context before it at 0. In
  // the target the player is already 0 and the other becomes 1, so both indexes swap and a missing
  // remap would show.
  from.AddContext(4, 7, Payload(12, 4));
  from.AddContext(2, 1, Payload(30, 1));
  const int f = from.AddEvent(1, 2, 11, 0, Hit(2));
  from.AddEventContext(f, 1);
  from.AddEventContext(f, 0);
  from.TryAddEnded({1, 2, 11, 0});
  sim::BurstLabel label;
  label.Tick = 11;
  from.TryAddBurst(net::AuthorityPresentationBurst(1, 2, label, 0));
  from.TryAddStrike(net::AuthorityPresentationStrike(1, 2, sim::StrikeLabel{}, -1));
  // The source's LastTick of 9 is behind 10. Its event at tick 11 does not help, because the batch
  // stamp is what counts.
  EXPECT_FALSE(into.TryAppend(&from));  // older last tick into a non-empty batch
  from.LastTick = 11;
  from.RoomGeneration = 3;
  EXPECT_FALSE(into.TryAppend(&from));  // another room
  from.RoomGeneration = 2;
  const int revision = into.Revision();
  ASSERT_TRUE(into.TryAppend(&from));
  EXPECT_EQ(into.Revision(), revision + 1);
  EXPECT_EQ(into.ContextCount(), 2);  // the player collapsed onto the held copy
  EXPECT_EQ(into.EventCount(), 2);
  // The event referred to 1 then 0 in the source and now refers to 0 then 1. The order of
  // references is kept while each number is translated.
  EXPECT_EQ(into.EventContext(1, 0), 0);
  EXPECT_EQ(into.EventContext(1, 1), 1);
  EXPECT_EQ(into.Ended(0).Context, 1);
  EXPECT_EQ(into.Burst(0).HazardContext, 1);
  // A strike without a hazard context carries -1, which must pass through the remap untouched.
  EXPECT_EQ(into.Strike(0).HazardContext, -1);
  EXPECT_EQ(into.LastTick, 11);

  // Exactly the remaining room fits; one context more does not, even when it
  // would collapse onto a held one.
  AuthorityPresentationBatch tight(AuthorityPresentationLimits(4, 3, 100, 1, 1));
  AuthorityPresentationBatch more(AuthorityPresentationLimits(4, 3, 100, 1, 1));
  tight.AddContext(1, 1, Payload(5, 0));
  more.AddContext(1, 1, Payload(5, 0));
  more.AddContext(1, 2, Payload(5, 0));
  // One held context plus two from the source makes three, exactly the limit, although the shared
  // one collapses and only two remain.
  ASSERT_TRUE(tight.TryAppend(&more));
  EXPECT_EQ(tight.ContextCount(), 2);
  more.AddContext(1, 3, Payload(5, 0));
  // Now 2 + 3 = 5 is over the limit of 3. Merged, they would be only three distinct contexts, but
  // room is checked before duplicates are dropped. The refusal adds nothing.
  EXPECT_FALSE(tight.TryAppend(&more));
  EXPECT_EQ(tight.ContextCount(), 2);

  // Into an empty batch holding only contexts: takes the source's stamp.
  AuthorityPresentationBatch fresh;
  Stamp(fresh, 9, 9, 99);
  fresh.AddContext(1, 1, Payload(3, 0));
  // With no events held, the target's later tick of 99 and its other phase and room are no
  // obstacle.
  ASSERT_TRUE(fresh.TryAppend(&from));
  EXPECT_EQ(fresh.PhaseEpoch, 1);
  EXPECT_EQ(fresh.LastTick, 11);
}

TEST(AuthorityPresentationBatchTest, CopyIsExactAndNeedsEqualCapacities) {
  AuthorityPresentationBatch a, b;
  Stamp(a, 1, 1, 3);
  const int c = a.AddContext(5, 2, Payload(9, 9));
  const int e = a.AddEvent(1, 1, 3, 0, Hit(2));
  a.AddEventContext(e, c);
  a.CopyTo(&b);
  EXPECT_EQ(b.EventCount(), 1);
  EXPECT_EQ(b.EventContext(0, 0), c);
  EXPECT_EQ(b.LastTick, 3);
  // Had only the payloads been copied, adding the same context again would have given a new index.
  EXPECT_EQ(b.AddContext(5, 2, Payload(9, 9)), c);  // the key table came along
  a.CopyTo(&a);
  EXPECT_THAT([&] { a.CopyTo(nullptr); },
              ThrowsSim<sim::ArgumentNullException>("Value cannot be null.", "target"));
  // Only the last limit differs, 511 against 512. A larger or smaller target will not do; all
  // capacities must be equal.
  AuthorityPresentationBatch other(AuthorityPresentationLimits(512, 2048, 1048576, 256, 511));
  EXPECT_THAT([&] { a.CopyTo(&other); },
              ThrowsSim<sim::ArgumentException>("Presentation capacities differ"));
}

}  // namespace
