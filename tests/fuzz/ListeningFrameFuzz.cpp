// The lockstep host's readers of a listening frame on arbitrary bytes.
#include <cstdint>
#include <vector>

#include "net/wire/PartyVersion.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

// One frame carries only a version and the other an identity as well, so the corpus starts with
// both forms.
std::vector<Bytes> Seeds() {
  return {net::PartyVersion::ListeningFrame("1.4.2"),
          net::PartyVersion::ListeningFrame("0.9.1", {"player-7", sim::ClassId::Cryomancer})};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  static const std::uint8_t none = 0;
  // For an empty input the span points at a static byte, as data may be null, and length remains
  // 0.
  const std::span<const std::uint8_t> bytes(size == 0 ? &none : data, size == 0 ? 1 : size);
  const int length = static_cast<int>(size);
  net::PartyVersion::ReadListening(bytes, length);
  net::JoinEnvelope::Identity identity;
  // Runs whatever ReadListening made of the bytes. Neither result is checked: the readers only
  // have to return.
  net::PartyVersion::TryReadIdentity(bytes, length, identity);
  return 0;
}
