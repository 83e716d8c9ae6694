// A world's pooled records read as fresh ones: a run whose pools start full
// of records dirtied by FillFields plays event for event and record for
// record like one that makes every record new.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PendingSplit.h"
#include "tests/support/RecordFields.h"
#include "tools/common/SeatDriver.h"
#include "tools/headless/EventDigest.h"

namespace sim {
namespace {

using sim_testing::FillFields;
using sim_testing::SameFields;

// Holds every taken record in `made` until all are filled, so Take can't hand the same one out
// twice and `count` separate records go back dirty.
template <class T>
void Dirty(RecordPool<T>& pool, int count) {
  std::vector<std::shared_ptr<T>> made;
  for (int i = 0; i < count; ++i) {
    made.push_back(pool.Take());
    FillFields(*made.back());
  }
  for (std::shared_ptr<T>& record : made) pool.Give(std::move(record));
}

// The ASSERT leaves only this helper, before `b[i]` could run past a shorter list; the caller has
// to ask HasFailure to stop as well.
template <class T>
void ExpectSameList(const EntityList<T>& a, const EntityList<T>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_TRUE(SameFields(*a[i], *b[i])) << what << " " << i;
}

TEST(SimulationSpares, ARunOnDirtiedPoolsPlaysAsOneOnFreshRecords) {
  constexpr int kSeats = 4;
  constexpr int kSeed = 8;
  const std::vector<ClassId> classes = {ClassId(0), ClassId(1), ClassId(2), ClassId(0)};
  Simulation fresh(nullptr, kSeed);
  Simulation pooled(nullptr, kSeed);
  fresh.StartRun(kSeed, classes);
  pooled.StartRun(kSeed, classes);
  // Filled after StartRun, so the dirtied records are first drawn on by the steps below.
  SimWorld::SpareRecords& spares = pooled.World().Spares;
  Dirty(spares.Effects, 64);
  Dirty(spares.Enemies, 32);
  Dirty(spares.Hostiles, 32);
  Dirty(spares.Hazards, 32);
  Dirty(spares.Deliveries, 16);
  Dirty(spares.Splits, 8);

  // Each simulation has its own driver reading its own world, so a leftover value that changes a
  // world can also change the commands it gets next.
  headless::SeatDriver freshDriver(kSeats);
  headless::SeatDriver pooledDriver(kSeats);
  headless::EventDigest freshDigest;
  headless::EventDigest pooledDigest;
  int compared = 0;
  for (int tick = 1; tick <= 20000 && !fresh.World().Run->Over; ++tick) {
    freshDigest.Add(fresh.Step(freshDriver.Commands(fresh.World())));
    pooledDigest.Add(pooled.Step(pooledDriver.Commands(pooled.World())));
    // Comparing on every tick names the first one where the events part, not just the end of the
    // run.
    ASSERT_EQ(pooledDigest.Value(), freshDigest.Value()) << "tick " << tick;
    // The digests cover events only; the records themselves are compared field by field on every
    // 50th tick, such as 50, 100 and 150.
    if (tick % 50 != 0) continue;
    const SimWorld& a = fresh.World();
    const SimWorld& b = pooled.World();
    ExpectSameList(a.Effects, b.Effects, "effect");
    ExpectSameList(a.Enemies, b.Enemies, "enemy");
    ExpectSameList(a.Hostiles, b.Hostiles, "hostile");
    ExpectSameList(a.Hazards, b.Hazards, "hazard");
    ExpectSameList(a.EnemyDeliveries, b.EnemyDeliveries, "delivery");
    ExpectSameList(a.PendingSplits, b.PendingSplits, "split");
    if (::testing::Test::HasFailure()) return;
    compared += static_cast<int>(b.Effects.size() + b.Enemies.size() + b.Hostiles.size());
  }
  // The run fought: records came and went through the pools.
  EXPECT_GT(compared, 1000);
  // Something must be lying in the pools at the end, or the run would say little about reuse.
  EXPECT_GT(spares.Effects.Kept() + spares.Enemies.Kept(), 0u);
}

}  // namespace
}  // namespace sim
