// A party member's look in its wire form, read from any offset of a state
// message with any end: the default look with the offset unchanged when it
// is cut short, else a look of known items only, read within the message,
// that writes and reads back as itself.
#include <cstdlib>
#include <vector>

#include "game/profile/Cosmetics.h"
#include "game/profile/PlayerLook.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  // Every class wearing the first item that fits each slot, behind an offset.
  game::PlayerLook look("first-run");
  for (int c = 0; c < game::PlayerLook::Classes; ++c)
    for (int s = 0; s < game::PlayerLook::Slots; ++s)
      for (const auto& item : game::CosmeticCatalog::All())
        if (static_cast<int>(item.Slot) == s &&
            game::CosmeticCatalog::Fits(&item, static_cast<sim::ClassId>(c))) {
          look.Set(c, s, item.Id);
          break;
        }
  Bytes worn(3 + game::PlayerLookWire::Bytes, 0);
  worn[0] = 3;
  std::size_t offset = 3;
  game::PlayerLookWire::Write(&look, worn, offset);
  Bytes plain(1 + game::PlayerLookWire::Bytes, 0);
  plain[0] = 1;
  offset = 1;
  game::PlayerLookWire::Write(nullptr, plain, offset);
  return {worn, plain};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  // The first byte is where the look starts, the second how much of the end
  // is cut off.
  const std::span<const std::uint8_t> buffer(data, size);
  const std::size_t start = data[0];
  const std::size_t length = size > data[1] ? size - data[1] : 0;
  std::size_t offset = start;
  const game::PlayerLook look = game::PlayerLookWire::Read(buffer, offset, length);
  // A look too short stays where it was; one read (even of no items) ends
  // within the message.
  if (offset != start && (offset < start + 4 || offset > length)) std::abort();
  if (look.IsDefault()) return 0;
  if (offset == start) std::abort();
  std::vector<std::uint8_t> again(game::PlayerLookWire::Bytes);
  std::size_t at = 0;
  game::PlayerLookWire::Write(&look, again, at);
  at = 0;
  if (!(game::PlayerLookWire::Read(again, at, again.size()) == look)) std::abort();
  return 0;
}
