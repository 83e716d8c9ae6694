// A guest's state intake on arbitrary bytes: as a VHAG frame decoded and
// applied to a read model holding a real frame (a refusal leaves its
// presented world byte for byte as it was and never asks for recovery by
// itself), and as a guest input and an input receipt.
#include <cstdint>
#include <vector>

#include "net/authority/AuthorityGameDeltaCodec.h"
#include "net/authority/AuthorityGameInput.h"
#include "net/authority/AuthorityGameProjection.h"
#include "net/authority/AuthorityGameReadModel.h"
#include "net/wire/FullSnapshot.h"
#include "sim/Simulation.h"
#include "sim/core/ids/ClassId.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/common/SeatDriver.h"

namespace {

// Frames 1 and 2 of a short two-seat run, whole.
const std::vector<fuzz::Bytes>& Frames() {
  // Built once and kept for the life of the process, since running the simulation for every input
  // would be slow. Index 0 holds sequence 1, taken after 90 steps, and index 1 holds sequence 2,
  // after 180 steps of the same run.
  static const std::vector<fuzz::Bytes>* frames = [] {
    auto* out = new std::vector<fuzz::Bytes>();
    sim::Simulation simulation(nullptr, 3);
    const std::vector<sim::ClassId> classes = {sim::ClassId(0), sim::ClassId(1)};
    simulation.StartRun(3, classes);
    headless::SeatDriver driver(2);
    net::AuthorityGameProjection projection;
    net::AuthorityGameDeltaCodec codec;
    net::AuthorityGameFrame frame;
    for (int sequence = 1; sequence <= 2; ++sequence) {
      for (int t = 0; t < 90; ++t) simulation.Step(driver.Commands(simulation.World()));
      net::AuthorityGameFailure failure{};
      projection.TryCapture(&simulation.World(), 1, 1, sequence, &frame, failure);
      fuzz::Bytes bytes(static_cast<std::size_t>(codec.MaximumWireBytes()));
      int written = 0;
      // With no baseline the frame is encoded whole, so it can later be decoded with a null
      // baseline too.
      codec.TryEncode(&frame, nullptr, 0, bytes, written, failure);
      bytes.resize(static_cast<std::size_t>(written));
      out->push_back(std::move(bytes));
    }
    return out;
  }();
  return *frames;
}

// Serialises the world so that two states can be compared byte for byte; the buffer is sized by
// BytesFor before the write.
std::vector<std::uint8_t> Snapshot(const sim::SimWorld& world) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(net::WorldSnapshot::BytesFor(&world)));
  net::WorldSnapshot::Write(&world, bytes, 0);
  return bytes;
}

}  // namespace

namespace fuzz {

// Only the second frame is a seed: the model under test already holds the first, so this is the
// one that follows it.
std::vector<Bytes> Seeds() { return {Frames()[1]}; }

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 17) return 0;
  // Gives the span a real address when the input is empty, as data may then be null.
  static const std::uint8_t none = 0;
  const std::span<const std::uint8_t> bytes(size == 0 ? &none : data, size);
  const net::AuthorityActionScope scope(1, 2, 1, 1, 1);
  net::AuthorityInput input;
  // The check rests on a new input having sequence 0: a refusal that left anything else there has
  // written to its target. The receipt below is tested the same way.
  if (!net::AuthorityGameInputCodec::TryRead(scope, bytes, static_cast<int>(size), input) &&
      input.Sequence != 0)
    __builtin_trap();
  net::AuthorityGameInputReceipt receipt;
  if (!net::AuthorityGameInputReceiptCodec::TryRead(true, scope, bytes, static_cast<int>(size),
                                                    receipt) &&
      receipt.StateSequence != 0)
    __builtin_trap();

  static net::AuthorityGameDeltaCodec codec;
  static net::AuthorityGameFrame frame;
  net::AuthorityGameFailure failure{};
  // Bytes that do not decode end here, so the static frame is applied only after this input has
  // filled it, never with an earlier input's content.
  if (!codec.TryDecode(bytes, static_cast<int>(size), nullptr, &frame, failure)) return 0;
  // The model is new for each input, so a frame accepted earlier cannot affect this one.
  net::AuthorityGameReadModel model;
  net::AuthorityGameFrame first;
  const auto& seed = Frames()[0];
  // Setup rather than the test itself: frame 1 must decode and apply before the fuzzed frame is
  // tried. A failure here still traps, since it would make the checks below meaningless.
  if (!codec.TryDecode(seed, static_cast<int>(seed.size()), nullptr, &first, failure) ||
      !model.TryApply(&first, failure))
    __builtin_trap();
  const auto before = Snapshot(model.World());
  if (!model.TryApply(&frame, failure)) {
    // The bytes have already decoded, so a refusal by the model may give only these two reasons;
    // any other one traps.
    if (failure != net::AuthorityGameFailure::InvalidArgument &&
        failure != net::AuthorityGameFailure::InvalidMetadata)
      __builtin_trap();
    // Sequence 1 is that of the frame applied in setup, so a refusal must keep both the world's
    // bytes and the place in the stream.
    if (Snapshot(model.World()) != before || model.Sequence() != 1) __builtin_trap();
  }
  return 0;
}
