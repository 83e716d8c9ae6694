/*
 * Checks the byte form of action batches and their results by writing valid packets, decoding
 * them, and then damaging one property at a time. A batch takes 40 bytes plus 12 per action, and a
 * results packet 36 plus 32 per result; the sizes and patch offsets in the tests all follow from
 * that. Writers report refusal by returning 0 and decoders by returning false. Both directions are
 * tested because a peer's bytes never passed through the local writer.
 */
#include "net/authority/AuthorityActionCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/runs/RunActions.h"

namespace {

using net::AuthorityActionBatch;
using net::AuthorityActionCodec;
using net::AuthorityActionOutcome;
using net::AuthorityActionResult;
using net::AuthorityActionResultBatch;
using net::AuthorityActionScope;
using sim::ActionKind;
using sim::PlayerAction;

const AuthorityActionScope Scope(7, 2, 3, 4, 5);

// The batch id repeats the session, seat, occupant and phase of Scope, so the two agree and only
// the sequence varies. The copy loop does not check the length; callers must fit the batch's own
// array, and the tests go up to 256 actions.
std::unique_ptr<AuthorityActionBatch> BatchOf(std::vector<PlayerAction> actions, int sequence = 1) {
  auto b = std::make_unique<AuthorityActionBatch>();
  b->Scope = Scope;
  b->Id = {Scope.Session, Scope.SeatId, Scope.OccupantGeneration, Scope.PhaseEpoch, sequence};
  b->ContextRevision = 1;
  b->Count = static_cast<int>(actions.size());
  for (std::size_t i = 0; i < actions.size(); ++i) b->Actions[i] = actions[i];
  return b;
}

// The id again comes from Scope. Leaving out the refusal gives a result without a reason, which is
// the form an accepted result needs.
AuthorityActionResult ResultOf(int sequence, std::int64_t serial, AuthorityActionOutcome outcome,
                               std::optional<sim::RefuseReason> refusal = std::nullopt) {
  return AuthorityActionResult(
      {Scope.Session, Scope.SeatId, Scope.OccupantGeneration, Scope.PhaseEpoch, sequence}, 0, 10, 3,
      serial, outcome, refusal);
}

TEST(AuthorityActionCodec, BatchSizesFollowTheActionCount) {
  AuthorityActionCodec codec;
  std::vector<std::uint8_t> bytes(AuthorityActionCodec::MaxBatchBytes);
  EXPECT_EQ(codec.WriteBatch(BatchOf({PlayerAction::Ready()}).get(), bytes), 52);
  // 40 + 80 * 12 = 1000, and the full batch below is 40 + 256 * 12 = 3112.
  EXPECT_EQ(codec.WriteBatch(BatchOf(std::vector(80, PlayerAction::Ping(5))).get(), bytes), 1000);
  const auto full = BatchOf(std::vector(256, PlayerAction::Learn(3)), 9);
  ASSERT_EQ(codec.WriteBatch(full.get(), bytes), 3112);
  auto decoded = std::make_unique<AuthorityActionBatch>();
  ASSERT_TRUE(codec.TryDecodeBatch(bytes, 3112, Scope, decoded.get()));
  EXPECT_EQ(decoded->Count, 256);
  EXPECT_EQ(decoded->Id.Sequence, 9);
  EXPECT_EQ((*decoded)[255], PlayerAction::Learn(3));
  // Indexing is bounded by Count, so 255 is the last readable action here.
  EXPECT_THROW((void)(*decoded)[256], sim::ArgumentOutOfRangeException);
  // Too small a buffer writes nothing.
  EXPECT_EQ(codec.WriteBatch(full.get(), std::span(bytes).first(3111)), 0);
}

TEST(AuthorityActionCodec, ActionsThatMayNotTravelAreNeitherWrittenNorDecoded) {
  // Each entry breaks one rule of its kind, such as a value out of range, a missing ability, or an
  // ability where none belongs. The spawn value packs kind, modifier and count into successive
  // bytes, so 1 | 5 << 8 | 1 << 16 means kind 1, modifier 5, count 1.
  const struct {
    const char* Name;
    PlayerAction Action;
  } refused[] = {
      {"Equip 0", PlayerAction(ActionKind::Equip, 0, sim::AbilityId::None)},
      {"Equip 4", PlayerAction(ActionKind::Equip, 4, sim::AbilityId::None)},
      {"Buy 2", PlayerAction(ActionKind::Buy, 2, sim::AbilityId::None)},
      {"SetItem 116", PlayerAction(ActionKind::SetItem, 116, sim::AbilityId::None)},
      {"PickCard 7", PlayerAction::PickCard(7)},
      {"PickCard 11", PlayerAction::PickCard(11)},
      {"RerollCard 3", PlayerAction::RerollCard(3)},
      {"SetKit ability 0", PlayerAction(ActionKind::SetKit, 4, sim::AbilityId::None)},
      {"Learn with ability",
       PlayerAction(ActionKind::LearnNode, 1, static_cast<sim::AbilityId>(1))},
      {"spawn count 0", PlayerAction::SpawnEnemies(sim::PlayerAction::PackSpawn(
                            static_cast<sim::EnemyKind>(1), sim::EnemyModifier::None, 0))},
      {"spawn modifier 5", PlayerAction::SpawnEnemies(1 | 5 << 8 | 1 << 16)},
      {"kind 27", PlayerAction(static_cast<ActionKind>(27), 0, sim::AbilityId::None)},
  };
  AuthorityActionCodec codec;
  std::vector<std::uint8_t> bytes(AuthorityActionCodec::MaxBatchBytes);
  // A good batch, then one field changed into the refused action.
  const auto good = BatchOf({PlayerAction::Ready(), PlayerAction::Ping(1)});
  ASSERT_EQ(codec.WriteBatch(good.get(), bytes), 64);
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(AuthorityActionCodec::ValidAction(c.Action));
    EXPECT_EQ(codec.WriteBatch(BatchOf({PlayerAction::Ready(), c.Action}).get(), bytes), 0);
    // The copy is taken after the refused write, so it relies on that write leaving the good
    // 64-byte batch in the buffer.
    std::vector<std::uint8_t> patched(bytes.begin(), bytes.begin() + 64);
    const auto put = [&](int offset, std::int32_t v) {
      for (int i = 0; i < 4; ++i) patched[static_cast<std::size_t>(offset + i)] = v >> (8 * i);
    };
    // The second action starts at 40 + 12 = 52 and holds three little-endian 32-bit fields: kind,
    // value, ability. Everything else stays valid, so the action alone causes the refusal.
    put(52, static_cast<std::int32_t>(c.Action.Kind));
    put(56, c.Action.Value);
    put(60, static_cast<std::int32_t>(c.Action.Ability));
    auto into = std::make_unique<AuthorityActionBatch>();
    EXPECT_FALSE(codec.TryDecodeBatch(patched, 64, Scope, into.get()));
    EXPECT_EQ(into->Count, 0);
  }
  EXPECT_TRUE(
      AuthorityActionCodec::ValidAction(PlayerAction::SetKit(static_cast<sim::AbilityId>(2), 203)));
  EXPECT_TRUE(AuthorityActionCodec::ValidAction(PlayerAction::PickCard(10)));
}

TEST(AuthorityActionCodec, HeadersMustMatchTheExpectedScopeAndRevision) {
  AuthorityActionCodec codec;
  std::vector<std::uint8_t> bytes(AuthorityActionCodec::MaxBatchBytes);
  ASSERT_EQ(codec.WriteBatch(BatchOf({PlayerAction::Ready()}).get(), bytes), 52);
  auto into = std::make_unique<AuthorityActionBatch>();
  ASSERT_TRUE(codec.TryDecodeBatch(bytes, 52, Scope, into.get()));
  EXPECT_FALSE(codec.TryDecodeBatch(bytes, 51, Scope, into.get()));
  // Only the phase differs here, and only the connection in the next check; either is enough to
  // refuse the batch.
  EXPECT_FALSE(codec.TryDecodeBatch(bytes, 52, AuthorityActionScope(7, 2, 3, 5, 5), into.get()));
  EXPECT_FALSE(codec.TryDecodeBatch(bytes, 52, AuthorityActionScope(7, 2, 3, 4, 6), into.get()));
  // This byte follows the four-byte magic. Changing it stops decoding, yet IsBatch still
  // recognises the packet, so IsBatch alone does not show that a packet will decode.
  bytes[4] = 3;
  EXPECT_FALSE(codec.TryDecodeBatch(bytes, 52, Scope, into.get()));
  EXPECT_TRUE(AuthorityActionCodec::IsBatch(bytes, 52));
  EXPECT_FALSE(AuthorityActionCodec::IsResults(bytes, 52));
}

TEST(AuthorityActionCodec, ResultsRoundTripAndBadOnesAreRefused) {
  AuthorityActionCodec codec;
  std::vector<std::uint8_t> bytes(AuthorityActionCodec::MaxResultsBytes);
  auto batch = std::make_unique<AuthorityActionResultBatch>();
  batch->Scope = Scope;
  batch->ContextRevision = 2;
  batch->Count = 2;
  batch->Results[0] = ResultOf(1, 1, AuthorityActionOutcome::Accepted);
  batch->Results[1] =
      ResultOf(1, 2, AuthorityActionOutcome::Refused, static_cast<sim::RefuseReason>(32));
  ASSERT_EQ(codec.WriteResults(batch.get(), bytes), 100);
  auto into = std::make_unique<AuthorityActionResultBatch>();
  ASSERT_TRUE(codec.TryDecodeResults(bytes, 100, Scope, into.get()));
  EXPECT_EQ(into->Results[1], batch->Results[1]);
  // 35 is one byte short of the header, 99 cuts the second result, and 132 = 36 + 3 * 32 has room
  // for three results while the count says two.
  EXPECT_FALSE(codec.TryDecodeResults(bytes, 35, Scope, into.get()));
  EXPECT_FALSE(codec.TryDecodeResults(bytes, 99, Scope, into.get()));
  EXPECT_FALSE(codec.TryDecodeResults(bytes, 132, Scope, into.get()));

  // Works on a fresh copy, so the cases do not affect each other. Within a 32-byte result the
  // outcome sits at 24 and the refusal at 28; offset 36 selects the first result.
  const auto refusalAt = [&](int offset, std::int32_t outcome, std::int32_t refusal) {
    std::vector<std::uint8_t> patched(bytes.begin(), bytes.begin() + 100);
    for (int i = 0; i < 4; ++i) {
      patched[static_cast<std::size_t>(offset + 24 + i)] = outcome >> (8 * i);
      patched[static_cast<std::size_t>(offset + 28 + i)] = refusal >> (8 * i);
    }
    auto out = std::make_unique<AuthorityActionResultBatch>();
    return codec.TryDecodeResults(patched, 100, Scope, out.get());
  };
  // Reason 0 is a real reason, which is why absence is carried as -1.
  EXPECT_TRUE(refusalAt(36, 1, 0));
  EXPECT_FALSE(refusalAt(36, 1, -1));  // refused without a reason
  EXPECT_FALSE(refusalAt(36, 0, 4));   // accepted with one
  EXPECT_FALSE(refusalAt(36, 1, 33));  // a reason out of range
  EXPECT_FALSE(refusalAt(36, 8, -1));  // an outcome out of range

  // An accepted result with a reason is refused by the writer too, matching the decoder.
  batch->Results[0].Refusal = static_cast<sim::RefuseReason>(1);
  EXPECT_EQ(codec.WriteResults(batch.get(), bytes), 0);
}

}  // namespace
