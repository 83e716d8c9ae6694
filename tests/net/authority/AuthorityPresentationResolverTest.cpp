// The presentation resolver and cursor: contexts decoded once per batch
// revision, the event world holding exactly an event's objects, and the
// refusals of other phases, rooms and capacities.
#include "net/authority/guest/AuthorityPresentationResolver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/authority/AuthorityPresentationRecords.h"
#include "sim/core/SimWorld.h"
#include "sim/core/space/RoomShape.h"

namespace {

using net::AuthorityPresentationBatch;
using net::AuthorityPresentationResolver;

// Phase and room differ, so a call that swapped them would not bind.
constexpr std::int32_t Phase = 3;
constexpr std::int32_t Room = 2;

// Takes kind and id from the object itself, so the key in the table agrees with the encoded
// record. The returned index is what AddEventContext expects.
template <class T>
int Context(AuthorityPresentationBatch& batch, const T& object) {
  std::vector<std::uint8_t> bytes(AuthorityPresentationBatch::MaxContextBytes);
  const int n = net::AuthorityPresentationRecords::Write(object, bytes);
  bytes.resize(static_cast<std::size_t>(n));
  return batch.AddContext(net::AuthorityPresentationRecords::Kind(object),
                          net::AuthorityPresentationRecords::Id(object), bytes);
}

// Two events at tick 12 naming player 1, the second also an effect that ended.
std::unique_ptr<AuthorityPresentationBatch> Sample() {
  // Both events share the one player context, while only the second refers to the effect. A bind
  // to event 1 must therefore yield two objects, and the shared player shows whether contexts are
  // decoded again.
  auto batch = std::make_unique<AuthorityPresentationBatch>();
  batch->PhaseEpoch = Phase;
  batch->RoomGeneration = Room;
  batch->LastTick = 12;
  sim::PlayerState player;
  player.Id = 1;
  sim::EffectState effect;
  effect.Id = 40;
  effect.OwnerId = 1;
  effect.Source = sim::AbilityId::Meteor;
  const int p = Context(*batch, player);
  const int f = Context(*batch, effect);
  const int a = batch->AddEvent(
      Phase, Room, 12, 0, sim::SimEvent{.Type = sim::SimEventType::AbilityCast, .Subject = 1});
  batch->AddEventContext(a, p);
  const int b = batch->AddEvent(
      Phase, Room, 12, 1,
      sim::SimEvent{.Type = sim::SimEventType::EffectEnded, .Subject = 40, .Other = 1});
  batch->AddEventContext(b, p);
  batch->AddEventContext(b, f);
  return batch;
}

TEST(AuthorityPresentationResolver, BindsOnlyItsPhaseAndRoom) {
  const auto batch = Sample();
  AuthorityPresentationResolver resolver;
  sim::SimWorld display(sim::RoomShape::Empty(), 1);
  // A refused bind leaves no event world, and Current then throws instead of returning an event.
  EXPECT_FALSE(resolver.BindWorld(batch.get(), 0, Phase, Room - 1, &display));
  EXPECT_EQ(resolver.EventWorld(), nullptr);
  EXPECT_THROW(resolver.Current(), sim::InvalidOperationException);
  // The batch has events 0 and 1, so 2 is just past the end. A bad index and a null batch are
  // refused with false, not with an exception.
  EXPECT_FALSE(resolver.Bind(batch.get(), 2, Phase, Room));
  EXPECT_FALSE(resolver.Bind(nullptr, 0, Phase, Room));
  ASSERT_TRUE(resolver.BindWorld(batch.get(), 1, Phase, Room, &display));
  const sim::SimWorld* world = resolver.EventWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->Tick, 12);
  // The world is filled from the event's own references, not from the display world, which was
  // created without adding any objects.
  ASSERT_EQ(world->Players.size(), 1u);
  ASSERT_EQ(world->Effects.size(), 1u);  // the effect that ended in that tick
  EXPECT_EQ(world->Effects[0]->Id, 40);
  EXPECT_EQ(world->Run, nullptr);
  EXPECT_EQ(resolver.FindEffect(40), world->Effects[0].get());
  // Lookups go by kind as well as id: 40 is an effect, so no enemy is found under it.
  EXPECT_EQ(resolver.FindEnemy(40), nullptr);
  EXPECT_EQ(resolver.Current().Ordinal, 1);
  const auto copy = resolver.CopyEffect(resolver.FindEffect(40), nullptr);
  ASSERT_NE(copy, nullptr);
  // The copy is a separate object, so changing it does not touch the event world.
  EXPECT_NE(copy.get(), world->Effects[0].get());
  EXPECT_EQ(copy->OwnerId, 1);
}

TEST(AuthorityPresentationResolver, DecodesEachContextOncePerRevision) {
  const auto batch = Sample();
  AuthorityPresentationResolver resolver;
  ASSERT_TRUE(resolver.Bind(batch.get(), 0, Phase, Room));
  const sim::PlayerState* first = resolver.FindPlayer(1);
  ASSERT_TRUE(resolver.Bind(batch.get(), 1, Phase, Room));
  // The same address for the second event shows that the player was not decoded again while the
  // batch stayed unchanged.
  EXPECT_EQ(resolver.FindPlayer(1), first);
  const auto more = Sample();
  // Appending changes the batch's revision, which makes the objects decoded so far outdated.
  // Pointers found earlier should not be kept across it.
  ASSERT_TRUE(batch->TryAppend(more.get()));
  ASSERT_TRUE(resolver.Bind(batch.get(), 0, Phase, Room));
  EXPECT_NE(resolver.FindPlayer(1), nullptr);  // decoded again for the new revision
  // The second limit is the number of contexts. One is too few for this batch, which holds at
  // least the player and the effect.
  net::AuthorityPresentationLimits small(512, 1, 1048576, 256, 512);
  AuthorityPresentationResolver narrow(small, nullptr);
  try {
    narrow.Use(*batch);
    ADD_FAILURE() << "used a batch beyond its capacity";
  } catch (const sim::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Resolver context capacity exceeded");
  }
}

TEST(AuthorityPresentationCursor, HandsOutEventsOnceInOrder) {
  auto batch = std::make_unique<AuthorityPresentationBatch>();
  batch->PhaseEpoch = Phase;
  batch->RoomGeneration = Room;
  batch->LastTick = 41;
  batch->AddEvent(Phase, Room, 40, 3, sim::SimEvent{.Type = sim::SimEventType::AbilityCast});
  batch->AddEvent(Phase, Room, 41, 0, sim::SimEvent{.Type = sim::SimEventType::AbilityCast});
  AuthorityPresentationResolver resolver;
  net::AuthorityPresentationCursor cursor;
  EXPECT_THROW(cursor.SetDisplayRoom(0, 1), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(cursor.ResetBaseline(Phase, Room, -1), sim::ArgumentOutOfRangeException);
  // A baseline at tick 40 counts everything up to that tick as already shown. Event (40, 3) is
  // therefore refused and (41, 0) is handed out, but only once.
  cursor.ResetBaseline(Phase, Room, 40);
  EXPECT_FALSE(cursor.TryBind(batch.get(), 0, resolver));
  EXPECT_TRUE(cursor.TryBind(batch.get(), 1, resolver));
  EXPECT_FALSE(cursor.TryBind(batch.get(), 1, resolver));
  // Leaving the room and coming back clears both the baseline and the position reached, so the
  // event at tick 40 that was refused before can now be bound.
  cursor.SetDisplayRoom(Phase, Room + 1);
  cursor.SetDisplayRoom(Phase, Room);
  EXPECT_TRUE(cursor.TryBind(batch.get(), 0, resolver));
}

}  // namespace
