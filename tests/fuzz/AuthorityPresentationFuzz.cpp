// The presentation batch reader and the packed event reader on arbitrary
// bytes: a refused batch leaves the target as it was; an accepted one writes
// and reads back; the packed reader only ever throws its argument errors.
#include <cstdint>
#include <vector>

#include "net/authority/AuthorityPresentationCodec.h"
#include "net/wire/MinorRecords.h"
#include "sim/core/Errors.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Runs the same bytes through two independent readers: the batch reader first, then the packed
// event reader, whatever the first one answered. An accepted batch is written out and read into a
// second batch to compare counts. The target outlives the call, so a refusal is judged against
// what the last accepted input left there. Seeds, codec and batches share these limits.
const net::AuthorityPresentationLimits Limits(16, 16, 65536, 4, 4);

// Writes into a roomy buffer and then shrinks it to the length the writer returns, so the record
// carries no trailing bytes.
fuzz::Bytes HazardRecord(int id, int x) {
  sim::HazardState h;
  h.Id = id;
  h.Position = sim::Vec2(x, 1);
  fuzz::Bytes b(4096);
  b.resize(static_cast<std::size_t>(net::AuthorityPresentationRecords::Write(h, b)));
  return b;
}

fuzz::Bytes Written(const net::AuthorityPresentationBatch& batch) {
  fuzz::Bytes b(static_cast<std::size_t>(net::AuthorityPresentationCodec::BytesFor(batch)));
  net::AuthorityPresentationCodec::Write(batch, b, 0);
  return b;
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  net::AuthorityPresentationBatch batch(Limits);
  batch.PhaseEpoch = 1;
  batch.RoomGeneration = 2;
  batch.LastTick = 12;
  std::vector<Bytes> seeds{Written(batch)};
  // Two records of the same hazard, id 3, at x 1 and x 4. The event is tied to the first and the
  // burst to the second, so the seed refers to both contexts by index.
  const int a = batch.AddContext(8, 3, HazardRecord(3, 1));
  const int b = batch.AddContext(8, 3, HazardRecord(3, 4));
  const int e = batch.AddEvent(
      1, 2, 12, 0, sim::SimEvent{.Type = sim::SimEventType::EffectSpawned, .Subject = 3});
  batch.AddEventContext(e, a);
  sim::BurstLabel label;
  label.Tick = 12;
  label.Frost = sim::FrostPatch{};
  batch.TryAddBurst(net::AuthorityPresentationBurst(1, 2, label, b));
  batch.TryAddStrike(net::AuthorityPresentationStrike(1, 1, sim::StrikeLabel{}, -1));
  seeds.push_back(Written(batch));
  // A bare packed event without a batch around it, which gives the second reader a valid starting
  // point.
  Bytes packed(102);
  packed.resize(static_cast<std::size_t>(net::AuthorityPresentationCodec::PackSimEvent(
      packed,
      sim::SimEvent{.Type = sim::SimEventType::EffectSpawned, .Subject = 77, .Crit = true})));
  seeds.push_back(packed);
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  static net::AuthorityPresentationCodec codec(Limits);
  static net::AuthorityPresentationBatch target(Limits);
  const std::span<const std::uint8_t> bytes(data, size);
  // Read before decoding, because the target still holds an earlier input's batch and these values
  // differ from call to call.
  const int revision = target.Revision();
  const int events = target.EventCount();
  net::AuthorityGameFailure failure{};
  if (codec.TryRead(bytes, &target, failure)) {
    if (failure != net::AuthorityGameFailure::None) __builtin_trap();
    const fuzz::Bytes again = Written(target);
    net::AuthorityPresentationBatch back(Limits);
    // The second read goes into a new batch, so nothing left in target can hide a loss. Only the
    // event and context counts are compared, not the contents.
    if (!codec.TryRead(again, &back, failure) || back.EventCount() != target.EventCount() ||
        back.ContextCount() != target.ContextCount())
      __builtin_trap();
  } else if (target.Revision() != revision || target.EventCount() != events ||
             failure == net::AuthorityGameFailure::None) {
    __builtin_trap();
  }
  try {
    int consumed = 0;
    net::AuthorityPresentationCodec::ReadPackedSimEvent(bytes, consumed);
    // The first test also catches a negative count, so the cast to an unsigned type in the second
    // one cannot turn it into a huge value.
    if (consumed < 12 || static_cast<std::size_t>(consumed) > size) __builtin_trap();
  } catch (const sim::ArgumentException&) {
  }
  return 0;
}
