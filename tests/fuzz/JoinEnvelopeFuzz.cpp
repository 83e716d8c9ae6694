// The join envelope's reader and the chunk assembler on arbitrary bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/lockstep/JoinEnvelope.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  // A hand-built envelope: 21 bytes that are zero except for the first, then the 36 listed below,
  // 57 in all.
  Bytes envelope(21, 0);
  envelope[0] = 8;
  for (const std::uint8_t b : {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0,  0, 0, 0,
                               0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 2, 0, 0, 40, 0, 0, 0})
    envelope.push_back(b);
  Bytes whole(3000);
  // The values repeat every 256 bytes, so byte 256 is 0 again.
  for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<std::uint8_t>(i);
  auto seeds = net::lockstep::JoinChunks::Split(whole, 3, 1, 1024);
  seeds.push_back(envelope);
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  static const std::uint8_t none = 0;
  // An empty input may come with a null pointer. The span then covers one static byte instead,
  // while length stays 0, so the readers still see an empty message.
  const std::span<const std::uint8_t> bytes(size == 0 ? &none : data, size == 0 ? 1 : size);
  const int length = static_cast<int>(size);
  net::JoinEnvelope::Contents contents;
  std::string why;
  net::JoinEnvelope::TryRead(bytes, length, contents, why);
  net::lockstep::JoinChunks::RecipientOf(bytes, length);
  // The bytes as chunks: whole, then cut in two at a point they choose.
  net::lockstep::ChunkAssembler assembler;
  // Both Add calls use the same assembler and result, so the second runs on whatever state the
  // first left behind.
  std::optional<std::vector<std::uint8_t>> envelope;
  assembler.Add(bytes, length, envelope);
  // The remainder by length + 1 gives a cut from 0 to length inclusive, so first() never goes past
  // the input. With 10 bytes and a first byte of 25 the cut is 25 % 11 = 3.
  const int cut = size > 0 ? data[0] % (length + 1) : 0;
  assembler.Add(bytes.first(static_cast<std::size_t>(cut)), cut, envelope);
  // Only a finished assembly sets the envelope, and its content then goes through the same reader
  // as the raw input.
  if (envelope)
    net::JoinEnvelope::TryRead(*envelope, static_cast<int>(envelope->size()), contents, why);
  return 0;
}
