/*
 * Checks how a player's actions are batched per frame, sent, answered and released in order.
 * Actions are staged for a frame, and a batch becomes pending once a later frame seals it. The
 * host's results are queued by serial and can be taken when the state revision they name has
 * arrived. Binding again to another occupant or past missed results demands a fresh state. The
 * fixture plays the host by encoding result packets for the delivery under test.
 */
#include "net/authority/AuthorityGameActionDelivery.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/core/Errors.h"

namespace {

using net::AuthorityActionBatch;
using net::AuthorityActionCodec;
using net::AuthorityActionOutcome;
using net::AuthorityActionResult;
using net::AuthorityActionResultBatch;
using net::AuthorityActionScope;
using net::AuthorityGameActionDelivery;
using sim::PlayerAction;

const AuthorityActionScope Scope(7, 2, 1, 1, 1);

// Bound with a last action sequence of 0 and a result floor of 0, so the first batch gets sequence
// 1 and the result cursor starts at 0.
struct Delivery {
  Delivery() : D(std::make_unique<AuthorityGameActionDelivery>()) { D->Bind(Scope, 1, 0, 0); }

  // The pointer refers to a batch the delivery owns, so callers must not free it. Null means that
  // no batch is ready to send.
  const AuthorityActionBatch* Pending() {
    const AuthorityActionBatch* batch = nullptr;
    return D->TryGetPending(batch) ? batch : nullptr;
  }

  // The host's VQGR for the given (sequence, action index, state revision).
  std::vector<std::uint8_t> Results(std::vector<std::array<int, 3>> entries) {
    auto batch = std::make_unique<AuthorityActionResultBatch>();
    batch->Scope = Scope;
    batch->ContextRevision = 1;
    batch->Count = static_cast<int>(entries.size());
    // Serials keep rising across calls, so the order in which packets are built decides their
    // serials, not the order in which they are received.
    for (std::size_t i = 0; i < entries.size(); ++i)
      batch->Results[i] =
          AuthorityActionResult({7, 2, 1, 1, entries[i][0]}, entries[i][1], 5, entries[i][2],
                                ++Serial, AuthorityActionOutcome::Accepted, std::nullopt);
    std::vector<std::uint8_t> bytes(AuthorityActionCodec::MaxResultsBytes);
    // The buffer starts at the codec's maximum and is cut to the written length, because Receive
    // passes the vector's size as the packet length.
    bytes.resize(static_cast<std::size_t>(Codec.WriteResults(batch.get(), bytes)));
    return bytes;
  }
  bool Receive(const std::vector<std::uint8_t>& bytes) {
    return D->ReceiveResults(bytes, static_cast<int>(bytes.size()));
  }

  std::unique_ptr<AuthorityGameActionDelivery> D;
  AuthorityActionCodec Codec;
  std::int64_t Serial = 0;
};

TEST(AuthorityGameActionDelivery, ActionsOfOneFrameTravelTogetherOnceSealed) {
  Delivery d;
  ASSERT_TRUE(d.D->TryStage(PlayerAction::Learn(1), 10));
  ASSERT_TRUE(d.D->TryStage(PlayerAction::Learn(2), 10));
  // Still filling.
  EXPECT_EQ(d.Pending(), nullptr);
  // Sealing before frame 11 closes frame 10. Until then another action of that frame could still
  // join, so the batch is held back.
  d.D->SealBeforeFrame(11);
  const AuthorityActionBatch* batch = d.Pending();
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->Count, 2);
  EXPECT_EQ(batch->Id.Sequence, 1);
  std::vector<std::uint8_t> bytes(AuthorityActionCodec::MaxBatchBytes);
  EXPECT_EQ(d.D->WritePending(bytes), 64);
  // The choice is still pending: a new one is refused, a ping too.
  EXPECT_FALSE(d.D->TryStage(PlayerAction::Learn(3), 11));
  EXPECT_FALSE(d.D->TryStage(PlayerAction::Ping(1), 11));
  // An earlier frame than the last sealed one is refused.
  EXPECT_FALSE(d.D->TryStage(PlayerAction::Ping(1), 9));
}

TEST(AuthorityGameActionDelivery, TheEightyFirstActionStartsABatchAndThe257thIsRefused) {
  Delivery d;
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(d.D->TryStage(PlayerAction::Ping(i), 3)) << i;
  EXPECT_FALSE(d.D->TryStage(PlayerAction::Ping(256), 3));
  // 256 actions split into 80 + 80 + 80 + 16. Full batches split off while staging, before
  // anything is sealed.
  EXPECT_EQ(d.D->PendingBatches(), 4);
  d.D->SealBeforeFrame(4);
  const AuthorityActionBatch* first = d.Pending();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Count, 80);
  EXPECT_EQ(first->Id.Sequence, 1);
  // Results for the first batch let the second go.
  std::vector<std::array<int, 3>> entries;
  // Thirty results answer only part of the 80 actions, and that is enough for the second batch to
  // be offered.
  for (int i = 0; i < 30; ++i) entries.push_back({1, i, 1});
  ASSERT_TRUE(d.Receive(d.Results(entries)));
  const AuthorityActionBatch* second = d.Pending();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Id.Sequence, 2);
  EXPECT_EQ(second->Count, 80);
}

TEST(AuthorityGameActionDelivery, AResultIsTakenOnlyOnceItsStateHasArrived) {
  Delivery d;
  ASSERT_TRUE(d.D->TryStage(PlayerAction::Learn(1), 0));
  ASSERT_TRUE(d.D->TryStage(PlayerAction::Learn(2), 0));
  d.D->SealBeforeFrame(1);
  // The first result, serial 1, waits for revision 12, while the second, serial 2, needs just 11.
  const auto packet = d.Results({{1, 0, 12}, {1, 1, 11}});
  ASSERT_TRUE(d.Receive(packet));
  // The same packet again queues nothing more and acknowledges the same serial.
  ASSERT_TRUE(d.Receive(packet));
  EXPECT_EQ(d.D->QueuedResults(), 2);
  std::array<std::uint8_t, 32> ack{};
  ASSERT_EQ(d.D->WriteResultAck(ack), 32);
  std::int64_t serial = 0;
  ASSERT_TRUE(AuthorityGameActionDelivery::TryReadResultAck(Scope, ack, 32, serial));
  // The acknowledgement carries the highest serial received, even though neither result has been
  // taken yet.
  EXPECT_EQ(serial, 2);
  EXPECT_FALSE(AuthorityGameActionDelivery::TryReadResultAck(Scope, ack, 33, serial));
  EXPECT_FALSE(AuthorityGameActionDelivery::TryReadResultAck(AuthorityActionScope(7, 2, 1, 2, 1),
                                                             ack, 32, serial));

  AuthorityActionResult r;
  // Revision 11 would satisfy the second result, but results leave in serial order.
  EXPECT_FALSE(d.D->TryTakeResult(11, r));  // the oldest waits and blocks the one behind
  ASSERT_TRUE(d.D->TryTakeResult(12, r));
  EXPECT_EQ(r.Serial, 1);
  ASSERT_TRUE(d.D->TryTakeResult(12, r));
  EXPECT_EQ(r.Serial, 2);
  // Every choice has its results and they were taken: a new choice opens.
  EXPECT_TRUE(d.D->TryStage(PlayerAction::Learn(3), 2));
}

TEST(AuthorityGameActionDelivery, BadResultPacketsChangeNothing) {
  Delivery d;
  for (int i = 0; i < 31; ++i) ASSERT_TRUE(d.D->TryStage(PlayerAction::Ping(i), 0));
  d.D->SealBeforeFrame(1);
  std::vector<std::array<int, 3>> thirtyOne;
  // The batch holds 31 actions, so each entry names a real one, and it is the number of entries
  // that gets the packet refused.
  for (int i = 0; i < 31; ++i) thirtyOne.push_back({1, i, 1});
  EXPECT_FALSE(d.Receive(d.Results(thirtyOne)));
  // Winding the counter back gives the next two packets serials 7 and 8. They are built now and
  // received at the end.
  d.Serial = 6;
  auto repeated = d.Results({{1, 0, 1}});
  const auto again = d.Results({{1, 1, 1}});
  d.Serial = 6;
  // Serials 7 then 7.
  auto twice = d.Results({{1, 0, 1}, {1, 1, 1}});
  // Entries of 32 bytes follow a 36-byte header, with the serial 16 bytes into the entry. This
  // copies bytes 52 to 59 over bytes 84 to 91, so both entries carry serial 7.
  for (int i = 0; i < 8; ++i) twice[36 + 32 + 16 + i] = twice[36 + 16 + i];
  EXPECT_FALSE(d.Receive(twice));
  EXPECT_FALSE(d.Receive(d.Results({{2, 0, 1}})));   // a sequence never handed out
  EXPECT_FALSE(d.Receive(d.Results({{1, 31, 1}})));  // beyond the batch
  EXPECT_EQ(d.D->QueuedResults(), 0);
  // Serials 7 and 8 are still accepted, so the refused packets with higher serials did not move
  // the cursor.
  EXPECT_TRUE(d.Receive(repeated));
  EXPECT_TRUE(d.Receive(again));
}

TEST(AuthorityGameActionDelivery, BindingAnotherOccupantClearsEverything) {
  Delivery d;
  ASSERT_TRUE(d.D->TryStage(PlayerAction::Learn(1), 0));
  d.D->SealBeforeFrame(1);
  ASSERT_TRUE(d.Receive(d.Results({{1, 0, 1}})));
  // The result has arrived but was not taken, so the choice is still open and blocks even a ping.
  EXPECT_FALSE(d.D->TryStage(PlayerAction::Ping(0), 1));
  // The third scope field, the occupant, changes from 1 to 2. The host has seen actions up to 6,
  // so the next batch below gets sequence 7.
  d.D->Bind(AuthorityActionScope(7, 2, 2, 1, 1), 1, 6, 0);
  EXPECT_EQ(d.D->PendingBatches(), 0);
  EXPECT_EQ(d.D->QueuedResults(), 0);
  EXPECT_EQ(d.D->ResultCursor(), 0);
  EXPECT_TRUE(d.D->NeedsStateResync());
  EXPECT_EQ(d.D->Discontinuities(), 1);
  // Nothing goes out until the world was refreshed.
  EXPECT_FALSE(d.D->TryStage(PlayerAction::Learn(1), 2));
  d.D->AcknowledgeStateResync();
  ASSERT_TRUE(d.D->TryStage(PlayerAction::Learn(1), 2));
  d.D->SealBeforeFrame(3);
  ASSERT_NE(d.Pending(), nullptr);
  EXPECT_EQ(d.Pending()->Id.Sequence, 7);
  EXPECT_EQ(d.Pending()->Id.Occupant, 2);
}

TEST(AuthorityGameActionDelivery, AReplayFloorPastTheCursorAsksForAFreshState) {
  Delivery d;
  ASSERT_TRUE(d.D->TryStage(PlayerAction::Learn(1), 0));
  d.D->SealBeforeFrame(1);
  // The occupant stays the same, but the floor of 40 is past the cursor at 0. The results in
  // between can no longer be replayed, so a fresh state has to stand in for them.
  d.D->Bind(AuthorityActionScope(7, 2, 1, 2, 2), 1, 1, 40);
  EXPECT_TRUE(d.D->NeedsStateResync());
  EXPECT_EQ(d.D->ResultCursor(), 40);
  // The batch the host had counts as done.
  EXPECT_EQ(d.D->PendingBatches(), 0);
  EXPECT_EQ(d.Pending(), nullptr);
  EXPECT_THROW(d.D->Bind(AuthorityActionScope{}, 1, 0, 0), sim::ArgumentOutOfRangeException);
}

}  // namespace
