/*
 * Measures each dummy's damage in a ring of time buckets and copies the practice record. Add
 * stamps a bucket with its number, and Dps skips buckets whose stamp is too old, so nothing has to
 * clear them as time passes.
 */
#include "sim/core/records/PracticeState.h"

#include "sim/core/SimMath.h"
#include "sim/core/records/FieldList.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

constexpr std::int32_t kBucketTicks = Tuning::DummyMeterBucketTicks;
constexpr std::int32_t kBuckets = Tuning::DummyMeterBuckets;
static_assert(kBuckets == DummyMeter::BucketCount);

std::int32_t WindowTicks() { return Tuning::Ticks(Tuning::DummyMeterSeconds); }

}  // namespace

DummyMeter::DummyMeter(std::int32_t enemyId) noexcept : EnemyId(enemyId) { Stamps.fill(NoStamp); }

bool DummyMeter::Live(std::int32_t tick) const noexcept {
  return LastHitTick != 0 && tick - LastHitTick < WindowTicks();
}

SimScalar DummyMeter::Total(std::int32_t tick) const noexcept {
  return Live(tick) ? SessionTotal : SimScalar::Zero;
}

SimScalar DummyMeter::Dps(std::int32_t tick) const {
  if (!Live(tick)) return SimScalar::Zero;
  const std::int32_t now = tick / kBucketTicks;
  SimScalar sum = SimScalar::Zero;
  for (int i = 0; i < kBuckets; ++i) {
    const std::int32_t stamp = Stamps[static_cast<std::size_t>(i)];
    if (stamp != NoStamp && now - stamp < kBuckets) sum += Buckets[static_cast<std::size_t>(i)];
  }
  const SimScalar elapsed = SimScalar(tick - SessionStartTick) * Tuning::TickSeconds;
  // Elapsed time is 0 on the tick of a session's first hit; the lower bound then serves as the
  // divisor.
  return sum / SimMath::Min(Tuning::DummyMeterSeconds,
                            SimMath::Max(Tuning::DummyMeterMinSeconds, elapsed));
}

void DummyMeter::Add(SimScalar amount, std::int32_t tick) {
  if (!Live(tick)) {
    SessionStartTick = tick;
    SessionTotal = SimScalar::Zero;
  }
  SessionTotal += amount;
  const std::int32_t bucket = tick / kBucketTicks;
  const std::size_t i = static_cast<std::size_t>(bucket % kBuckets);
  // Hits at ticks 100 and 190 fall in buckets 33 and 63, which share slot 3; the stamp tells them
  // apart, so the old sum is dropped first.
  if (Stamps[i] != bucket) {
    Stamps[i] = bucket;
    Buckets[i] = SimScalar::Zero;
  }
  Buckets[i] += amount;
  LastHitTick = tick;
}

std::unique_ptr<PracticeState> PracticeState::Clone() const {
  return std::unique_ptr<PracticeState>(new PracticeState(*this));
}

// Dummies holds unique_ptrs, so a defaulted copy constructor would be deleted. A member missing
// from Fields would keep its default in the clone.
PracticeState::PracticeState(const PracticeState& other) { CopyFields(*this, other); }

}  // namespace sim
