// Action batches VQGA, results VQGR and acknowledgements VGAK on arbitrary
// bytes. A refused packet leaves its destination as it was; an accepted
// batch or results packet writes back to exactly the bytes it came from.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "net/authority/AuthorityActionCodec.h"
#include "net/authority/AuthorityGameActionDelivery.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Seeds the fuzzer with one written batch and one written results packet, then runs the input
// through the batch decoder, the results decoder and a bound delivery in turn. One scope serves
// both the seeds and the readers, so the two cannot drift apart. The destinations are made afresh
// inside the call, so no result depends on an earlier input. A broken rule ends in a trap, which
// the fuzzer reports as a crash.
const net::AuthorityActionScope Scope(3, 2, 1, 4, 1);

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  net::AuthorityActionCodec codec;
  auto batch = std::make_unique<net::AuthorityActionBatch>();
  batch->Scope = Scope;
  batch->Id = {3, 2, 1, 4, 1};
  batch->ContextRevision = 2;
  batch->Count = 3;
  batch->Actions[0] = sim::PlayerAction::Learn(4);
  batch->Actions[1] = sim::PlayerAction::Ping(77);
  batch->Actions[2] = sim::PlayerAction::SetKit(static_cast<sim::AbilityId>(3), 9);
  // One buffer serves both writes. Each packet is copied out as the prefix its writer reports, and
  // the batch has to be copied before WriteResults overwrites the buffer.
  Bytes bytes(net::AuthorityActionCodec::MaxResultsBytes);
  seeds.emplace_back(bytes.begin(), bytes.begin() + codec.WriteBatch(batch.get(), bytes));
  auto results = std::make_unique<net::AuthorityActionResultBatch>();
  results->Scope = Scope;
  results->ContextRevision = 2;
  results->Count = 2;
  results->Results[0] = net::AuthorityActionResult({3, 2, 1, 4, 1}, 0, 9, 2, 1,
                                                   net::AuthorityActionOutcome::Accepted, {});
  results->Results[1] =
      net::AuthorityActionResult({3, 2, 1, 4, 1}, 1, 9, 2, 2, net::AuthorityActionOutcome::Refused,
                                 static_cast<sim::RefuseReason>(4));
  seeds.emplace_back(bytes.begin(), bytes.begin() + codec.WriteResults(results.get(), bytes));
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > net::AuthorityActionCodec::MaxResultsBytes) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const int length = static_cast<int>(size);
  net::AuthorityActionCodec codec;
  std::vector<std::uint8_t> again(net::AuthorityActionCodec::MaxResultsBytes);

  auto batch = std::make_unique<net::AuthorityActionBatch>();
  // A marker that differs from the seeds' counts of 3 and 2, so a refused near-copy of a seed that
  // had already stored its count would show below.
  batch->Count = 5;
  if (codec.TryDecodeBatch(bytes, length, Scope, batch.get())) {
    const int written = codec.WriteBatch(batch.get(), again);
    // The length test comes first: once written equals length, the size cap above keeps memcmp
    // inside the buffer.
    if (written != length || std::memcmp(again.data(), data, size) != 0) __builtin_trap();
  } else if (batch->Count != 5) {
    __builtin_trap();
  }

  auto results = std::make_unique<net::AuthorityActionResultBatch>();
  results->Count = 5;
  if (codec.TryDecodeResults(bytes, length, Scope, results.get())) {
    const int written = codec.WriteResults(results.get(), again);
    if (written != length || std::memcmp(again.data(), data, size) != 0) __builtin_trap();
  } else if (results->Count != 5) {
    __builtin_trap();
  }

  auto delivery = std::make_unique<net::AuthorityGameActionDelivery>();
  delivery->Bind(Scope, 2, 0, 0);
  std::int32_t first = 0;
  const std::vector<sim::PlayerAction> actions(3, sim::PlayerAction::Learn(1));
  delivery->TryQueue(actions, first);
  // Read after TryQueue, so whatever queueing itself does to the count is not blamed on the fuzzed
  // packet.
  const auto queued = delivery->QueuedResults();
  if (!delivery->ReceiveResults(bytes, length) && delivery->QueuedResults() != queued)
    __builtin_trap();
  std::int64_t serial = 0;
  // A refused acknowledgement is not checked further; an accepted one must carry a serial of at
  // least 1.
  if (net::AuthorityGameActionDelivery::TryReadResultAck(Scope, bytes, length, serial) &&
      serial < 1)
    __builtin_trap();
  return 0;
}
