// The guarded decode on arbitrary bytes: it refuses or returns a command
// that encodes back to exactly the bytes it consumed.
#include <cstdint>
#include <vector>

#include "net/wire/CommandCodec.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  // Takes the values 0, 9, 18 and 27, which give seeds with that many actions, from none to one
  // for each kind number 0 to 26. The player id 1 + kinds % 4 then comes out as 1, 2, 3 and 4.
  for (int kinds = 0; kinds <= 27; kinds += 9) {
    std::vector<sim::PlayerAction> actions;
    for (int k = 0; k < kinds && k <= 26; ++k)
      actions.push_back(net::CommandCodec::Reconstruct(static_cast<sim::ActionKind>(k), k * 3 - 5,
                                                       sim::AbilityId::Meteor));
    // A command without actions is built with no list at all, not with an empty one.
    const sim::PlayerCommand command(
        1 + kinds % 4, sim::Vec2(sim::SimScalar(1), 0), sim::Vec2(5, -9), sim::Buttons::Dash,
        actions.empty() ? std::nullopt : std::optional(actions), sim::RecastIntents(0, 3, 0, 9));
    Bytes b(
        static_cast<std::size_t>(net::CommandCodec::BytesFor(static_cast<int>(actions.size()))));
    net::CommandCodec::Write(command, b, 0);
    seeds.push_back(b);
  }
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  // Offset 1 checks that reading works away from the start of the buffer. An empty input stops
  // before it, since the remaining length would be negative; a one-byte input tries it with length
  // 0.
  for (const int offset : {0, 1}) {
    if (static_cast<std::size_t>(offset) > size) break;
    sim::PlayerCommand command;
    int consumed = 0;
    const bool ok = net::CommandCodec::TryRead(bytes, offset, static_cast<int>(size) - offset,
                                               command, consumed);
    if (!ok) {
      // A refusal must leave both outputs as they were initialised: nothing consumed and a default
      // command.
      if (consumed != 0 || !(command == sim::PlayerCommand())) __builtin_trap();
      continue;
    }
    // The buffer is exactly as long as what was consumed, so the second encoding must fill the
    // same number of bytes. Reading it again must give an equal command.
    fuzz::Bytes again(static_cast<std::size_t>(consumed));
    if (net::CommandCodec::Write(command, again, 0) != consumed) __builtin_trap();
    sim::PlayerCommand back;
    int backConsumed = 0;
    if (!net::CommandCodec::TryRead(again, 0, consumed, back, backConsumed) || !(back == command))
      __builtin_trap();
  }
  return 0;
}
