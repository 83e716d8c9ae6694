// State fragment reassembly on arbitrary datagrams: the input is a run of
// datagrams, each behind a two-byte length. A refused datagram changes
// nothing; a completed frame is never longer than the maximum.
#include <cstdint>
#include <vector>

#include "net/authority/AuthorityGameFragments.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Splits the input into length-prefixed datagrams and feeds them in order to one receiver, so
// state built up by earlier parts is tested against later ones. The seeds come from a writer with
// the same scope, stream and maximum, framed by Append in the layout the loop reads back. The
// receiver lives for one input only.
const net::AuthorityActionScope Scope(3, 2, 1, 4, 1);
constexpr int Maximum = 4096;

// The length goes low byte first: 300 is stored as 44, then 1, and read back as 44 | 1 << 8.
void Append(fuzz::Bytes& out, const std::uint8_t* data, int length) {
  out.push_back(static_cast<std::uint8_t>(length));
  out.push_back(static_cast<std::uint8_t>(length >> 8));
  out.insert(out.end(), data, data + length);
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  net::AuthorityGameFragmentWriter writer(Scope, net::AuthorityGameStream::State, 2, Maximum);
  for (const int length : {1, 972, 973, 3000}) {
    Bytes frame(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
      frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 31);
    Bytes seed;
    std::uint8_t packet[1024];
    const int packets = net::AuthorityGameFragments::Packets(length);
    for (int sequence = 1; sequence <= 2; ++sequence)
      for (int i = 0; i < packets; ++i) {
        // Sequence 1 goes in whole and sequence 2 without its first part, so the seed holds a
        // finished frame followed by one that cannot finish. A frame of a single packet adds
        // nothing for sequence 2.
        if (sequence == 2 && i == 0) continue;  // one part lost
        Append(seed, packet, writer.Write(frame, length, sequence, i, packet));
      }
    seeds.push_back(seed);
  }
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  net::AuthorityGameFragments receiver(Scope, net::AuthorityGameStream::State, 2, Maximum);
  std::size_t at = 0;
  while (at + 2 <= size) {
    const int length = data[at] | data[at + 1] << 8;
    at += 2;
    // The subtraction cannot wrap, because at never passes size. A length that overruns the input
    // ends the run, as does a lone trailing byte.
    if (static_cast<std::size_t>(length) > size - at) break;
    const std::span<const std::uint8_t> packet(data + at, static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length);
    const int before = receiver.Length();
    const auto discarded = receiver.Discarded();
    const bool done = receiver.Receive(true, packet, length);
    if (done && (receiver.Length() < 1 || receiver.Length() > Maximum)) __builtin_trap();
    // False must leave the held length alone, but the discard count may still grow; it may only
    // never fall.
    if (!done && (receiver.Length() != before || receiver.Discarded() < discarded))
      __builtin_trap();
  }
  return 0;
}
