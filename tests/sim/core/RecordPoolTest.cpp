#include "sim/core/RecordPool.h"

#include <gtest/gtest.h>

#include <memory>

#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/OrbitState.h"
#include "tests/support/RecordFields.h"

namespace sim {
namespace {

using sim_testing::FillFields;
using sim_testing::SameFields;

// A fresh record of the kind, made the way the world made one before pooling.
template <class T>
std::shared_ptr<T> Fresh() {
  return std::make_shared<T>();
}

template <class T>
class RecordPoolKinds : public ::testing::Test {};
using Kinds = ::testing::Types<EffectState, EnemyState, HostileState, HazardState,
                               EnemyDeliveryState, EffigyState>;
TYPED_TEST_SUITE(RecordPoolKinds, Kinds);

TYPED_TEST(RecordPoolKinds, AUsedRecordComesBackEqualToAFreshOne) {
  RecordPool<TypeParam> pool;
  std::shared_ptr<TypeParam> used = pool.Take();
  FillFields(*used);
  const TypeParam* address = used.get();
  pool.Give(std::move(used));
  EXPECT_EQ(used, nullptr);
  EXPECT_EQ(pool.Kept(), 1u);

  std::shared_ptr<TypeParam> again = pool.Take();
  EXPECT_EQ(again.get(), address);
  EXPECT_EQ(pool.Kept(), 0u);
  EXPECT_TRUE(SameFields(*again, *Fresh<TypeParam>()));
}

TYPED_TEST(RecordPoolKinds, ARecordHeldElsewhereIsLeftAsItIs) {
  RecordPool<TypeParam> pool;
  std::shared_ptr<TypeParam> record = pool.Take();
  FillFields(*record);
  std::shared_ptr<const TypeParam> view = record;
  pool.Give(std::move(record));
  EXPECT_EQ(pool.Kept(), 0u);
  TypeParam filled;
  FillFields(filled);
  EXPECT_TRUE(SameFields(*view, filled));
  EXPECT_NE(pool.Take().get(), view.get());

  // Once its last other holder lets go, the next reclaim brings it back
  // fresh; a take before that makes a new record.
  const TypeParam* address = view.get();
  view.reset();
  EXPECT_NE(pool.Take().get(), address);
  pool.Reclaim();
  EXPECT_EQ(pool.Kept(), 1u);
  std::shared_ptr<TypeParam> again = pool.Take();
  EXPECT_EQ(again.get(), address);
  EXPECT_TRUE(SameFields(*again, *Fresh<TypeParam>()));
}

// An effect's lists keep the room of its busiest use, and a record refilled
// after a larger and then a smaller use reads as a fresh one each time.
TEST(RecordPool, AnEffectsListsKeepTheirRoomAndReadFresh) {
  RecordPool<EffectState> pool;
  std::shared_ptr<EffectState> effect = pool.Take();
  for (int id = 1; id <= 40; ++id) {
    effect->HitEnemies.Add(id * 3);
    effect->LabelledPartners.push_back(id);
  }
  const int* partners = effect->LabelledPartners.data();
  pool.Give(std::move(effect));

  effect = pool.Take();
  EXPECT_TRUE(SameFields(*effect, *Fresh<EffectState>()));
  EXPECT_GE(effect->LabelledPartners.capacity(), 40u);
  effect->HitEnemies.Add(9);
  effect->HitEnemies.Add(4);
  effect->LabelledPartners.push_back(5);
  EXPECT_EQ(effect->LabelledPartners.data(), partners);
  EXPECT_EQ(effect->HitEnemies.Count(), 2u);
  EXPECT_TRUE(effect->HitEnemies.Contains(4));
  EXPECT_FALSE(effect->HitEnemies.Contains(3));
  pool.Give(std::move(effect));

  effect = pool.Take();
  EXPECT_TRUE(SameFields(*effect, *Fresh<EffectState>()));
}

// Filling counts the records still waiting, makes fresh ones, and stops at
// the bound; every record made, filled or taken with none kept, is counted.
TEST(RecordPool, FillMakesFreshRecordsUpToTheCountAndTheBound) {
  RecordPool<HazardState> pool;
  std::shared_ptr<HazardState> held = pool.Take();
  std::shared_ptr<const HazardState> view = held;
  pool.Give(std::move(held));
  pool.Fill(5);
  EXPECT_EQ(pool.Kept(), 4u);
  EXPECT_EQ(pool.Made(), 5u);
  pool.Fill(3);
  EXPECT_EQ(pool.Kept(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameFields(*pool.Take(), HazardState{}));
  EXPECT_EQ(pool.Made(), 5u) << "taking a kept record makes none";
  pool.Fill(RecordPool<HazardState>::MaxKept + 10);
  EXPECT_EQ(pool.Kept(), RecordPool<HazardState>::MaxKept - 1);
  EXPECT_EQ(pool.Made(), 4 + RecordPool<HazardState>::MaxKept);
}

TEST(RecordPool, KeepsNoMoreThanItsBound) {
  RecordPool<HostileState> pool;
  for (std::size_t i = 0; i < RecordPool<HostileState>::MaxKept + 3; ++i)
    pool.Give(std::make_shared<HostileState>());
  EXPECT_EQ(pool.Kept(), RecordPool<HostileState>::MaxKept);
  pool.Give(nullptr);
  EXPECT_EQ(pool.Kept(), RecordPool<HostileState>::MaxKept);
}

}  // namespace
}  // namespace sim
