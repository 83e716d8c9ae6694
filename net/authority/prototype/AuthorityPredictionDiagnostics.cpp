/*
 * Measures how far a locally predicted pose lands from the host's pose for the same tick. Record
 * files each prediction in a ring of 256 slots indexed by tick, and Observe looks up the slot for
 * an arriving frame, so a prediction has to be recorded before its frame is observed. Matched
 * pairs feed the counters, the histogram and the worst sample, and P95UpperBound reads its answer
 * from the histogram.
 */
#include "net/authority/prototype/AuthorityPredictionDiagnostics.h"

#include <bit>
#include <cmath>

namespace net {

void AuthorityPredictionDiagnostics::Record(std::int32_t epoch, std::int32_t tick,
                                            std::int32_t baselineTick,
                                            const AuthorityEntity& entity,
                                            std::uint64_t expected) noexcept {
  // The unsigned cast keeps the index in range for a negative tick. Ticks 256 apart share a slot,
  // so tick 300 overwrites tick 44.
  Pose& pose = _poses[static_cast<std::size_t>(static_cast<std::uint32_t>(tick) % Poses)];
  pose = Pose{epoch, tick, baselineTick, entity.X, entity.Y, expected};
}

// Forgets the poses only; the counters, the histogram and Worst keep what they have gathered.
void AuthorityPredictionDiagnostics::ClearHistory() noexcept { _poses.fill(Pose{}); }

int AuthorityPredictionDiagnostics::Bits(std::uint64_t value) noexcept {
  return std::popcount(value);
}

void AuthorityPredictionDiagnostics::Observe(const AuthorityFrame& frame,
                                             std::int32_t playerId) noexcept {
  const Pose& pose =
      _poses[static_cast<std::size_t>(static_cast<std::uint32_t>(frame.Tick) % Poses)];
  AuthorityEntity host{};
  // Epoch 0 marks an empty slot, and the tick check rejects a slot that another tick has since
  // taken.
  if (pose.Epoch != frame.Epoch || pose.Epoch == 0 || pose.Tick != frame.Tick ||
      !frame.Find(playerId, host)) {
    ++Unmatched;
    return;
  }
  // Positions are fixed point, 65536 to the unit; widening to double first keeps the subtraction
  // from overflowing.
  const double dx = (static_cast<double>(pose.X) - host.X) / 65536.0;
  const double dy = (static_cast<double>(pose.Y) - host.Y) / 65536.0;
  const float error = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  AuthorityPredictionSample sample{};
  sample.Tick = frame.Tick;
  sample.BaselineTick = pose.Baseline;
  sample.PredictedX = pose.X;
  sample.PredictedY = pose.Y;
  sample.HostX = host.X;
  sample.HostY = host.Y;
  sample.DashEnd = host.End;
  sample.Root = host.Root;
  sample.Health = host.Health;
  sample.Error = error;
  const std::int64_t window = static_cast<std::int64_t>(frame.Tick) - pose.Baseline;
  if (window >= 1 && window <= 64) {
    // Shifting a 64-bit value by 64 is undefined, so the full window has its own mask; a window of
    // 3 gives binary 111.
    const std::uint64_t bits = window == 64 ? ~0ull : (1ull << window) - 1;
    const std::uint64_t expected = pose.Expected & bits, present = frame.InputMask & bits;
    sample.MissingCommands = Bits(expected & ~present);
    sample.UnexpectedCommands = Bits(present & ~expected);
    if (sample.MissingCommands != 0 || sample.UnexpectedCommands != 0) {
      ++InputMismatchSamples;
      MaxMismatchedInputError = std::max(MaxMismatchedInputError, error);
    } else {
      MaxMatchedInputError = std::max(MaxMatchedInputError, error);
    }
  } else {
    ++UnknownInputWindows;
  }
  // Each error counts in the first bound that holds it. The last bound is infinity, so an error of
  // 9 still has a bucket.
  for (std::size_t i = 0; i < Bounds.size(); ++i)
    if (error <= Bounds[i]) {
      ++_histogram[i];
      break;
    }
  if (Samples == 0 || error > MaxError) Worst = sample;
  ++Samples;
  MaxError = std::max(MaxError, error);
}

float AuthorityPredictionDiagnostics::P95UpperBound() const noexcept {
  if (Samples == 0) return 0;
  // Rounds 95% up: 50 samples need 50 - 2 = 48, and the first bound whose running total reaches 48
  // is the answer.
  const std::int64_t needed = Samples - Samples / 20;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < Bounds.size(); ++i) {
    total += _histogram[i];
    if (total >= needed) return Bounds[i];
  }
  return std::numeric_limits<float>::infinity();
}

}  // namespace net
