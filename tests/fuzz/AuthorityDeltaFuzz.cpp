// The delta frame decoder on arbitrary bytes against a fixed baseline: a
// refusal leaves the destination as it was; a success rebuilt a frame whose
// digest is the one the header carries.
#include <cstdint>
#include <vector>

#include "net/authority/AuthorityGameDeltaCodec.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Decodes fuzzed bytes against one fixed baseline frame and checks the outcome through digests.
// The seeds are encoded against that same baseline, so they are deltas the decoder can rebuild,
// and one seed is encoded without it. The codec and the destination are kept between inputs, so
// the destination is refilled before its digest is taken. Seeds, baseline and destination share
// these limits.
const net::AuthorityGameLimits Limits(64, 8192, 1024);

// Builds a predictable frame: record i has kind 1 + i % 3 and 10 + i % 30 bytes, so record 4 has
// kind 2 and 14 bytes. The salt touches only byte 3, which even the shortest record includes, so
// two salts give frames that differ by one byte in each record.
void Fill(net::AuthorityGameFrame& f, int sequence, int tick, int records, int salt) {
  f.Clear();
  f.Epoch = 1;
  f.MetadataRevision = 1;
  f.Sequence = sequence;
  f.Tick = tick;
  for (int i = 0; i < records; ++i) {
    std::uint8_t payload[40];
    for (int k = 0; k < 40; ++k)
      payload[k] = static_cast<std::uint8_t>(i * 7 + k + (k == 3 ? salt : 0));
    net::AuthorityGameFailure failure{};
    f.TryAdd(static_cast<std::uint8_t>(1 + i % 3), i, i, std::span(payload, 10 + i % 30), failure);
  }
}

// Built on first use and kept for the life of the process. Its sequence 3 and tick 30 sit just
// before the 4 and 31 of the seed frames.
const net::AuthorityGameFrame& Baseline() {
  static net::AuthorityGameFrame* base = [] {
    auto* f = new net::AuthorityGameFrame(Limits);
    Fill(*f, 3, 30, 12, 0);
    return f;
  }();
  return *base;
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  net::AuthorityGameDeltaCodec codec(Limits);
  net::AuthorityGameFrame next(Limits);
  // Encodes whatever next holds at the moment of the call, so Fill has to run before it. A null
  // baseline goes with sequence 0.
  const auto encode = [&](const net::AuthorityGameFrame* baseline) {
    Bytes out(static_cast<std::size_t>(codec.MaximumWireBytes()));
    int written = 0;
    net::AuthorityGameFailure failure{};
    codec.TryEncode(&next, baseline, baseline ? baseline->Sequence : 0, out, written, failure);
    out.resize(static_cast<std::size_t>(written));
    seeds.push_back(out);
  };
  Fill(next, 4, 31, 12, 0);
  encode(&Baseline());  // unchanged: mask
  Fill(next, 4, 31, 12, 5);
  encode(&Baseline());  // patches
  Fill(next, 4, 31, 9, 0);
  encode(&Baseline());  // removals: references
  Fill(next, 4, 31, 14, 1);
  encode(nullptr);  // full
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  static net::AuthorityGameDeltaCodec codec(Limits);
  static net::AuthorityGameFrame destination(Limits);
  // An earlier input may have left a decoded frame here; refilling gives a known state to compare
  // with after a refusal.
  Fill(destination, 99, 99, 2, 9);
  const std::uint64_t before = net::AuthorityGameDeltaCodec::Digest(destination);
  static const std::uint8_t none = 0;
  const std::span<const std::uint8_t> bytes(size == 0 ? &none : data, size);
  net::AuthorityGameFailure failure{};
  const bool ok =
      codec.TryDecode(bytes, static_cast<int>(size), &Baseline(), &destination, failure);
  if (!ok) {
    if (failure == net::AuthorityGameFailure::None) __builtin_trap();
    if (net::AuthorityGameDeltaCodec::Digest(destination) != before) __builtin_trap();
    return 0;
  }
  // The digest is carried as two 32-bit halves. The mask drops the sign extension of a negative
  // low half: 0x80000000 would otherwise widen to 0xFFFFFFFF80000000 and spoil the high half.
  const std::uint64_t carried =
      static_cast<std::uint64_t>(net::AuthorityGameStateWire::Int(bytes, 44)) & 0xFFFFFFFFULL;
  const std::uint64_t high =
      static_cast<std::uint32_t>(net::AuthorityGameStateWire::Int(bytes, 48));
  if (net::AuthorityGameDeltaCodec::Digest(destination) != (carried | high << 32)) __builtin_trap();
  return 0;
}
