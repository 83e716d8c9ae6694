// Drives the cursor with a script taken from the input itself: each byte
// picks the next read, so every primitive meets every kind of garbage.
#include <cstdint>
#include <vector>

#include "net/wire/BytePrimitives.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  Bytes b(64, 0);
  int at = 0;
  // Each bare byte written here is a selector for the target's switch, and the writer after it
  // adds the operands that this case reads. The writers advance at themselves, so the next
  // selector lands directly behind the previous record.
  b[at++] = 3;  // id list
  net::WorldSnapshot::WriteIdList(b, at, std::vector<int>{4, 5});
  b[at++] = 6;  // scalar
  net::WorldSnapshot::WriteScalar(b, at, sim::SimScalar::One);
  b[at++] = 8;  // order
  net::WorldSnapshot::WriteOrder(
      b, at, sim::WaveOrder{.Kind = sim::EnemyKind::Runner, .OrbitalDrop = true, .Wave = 2});
  // Cuts off the unused rest of the 64 bytes, whose zeros would otherwise be read as a run of
  // further selectors for case 0.
  b.resize(static_cast<std::size_t>(at));
  seeds.push_back(b);
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  net::WorldSnapshot::Cursor cursor(bytes, 0, static_cast<int>(size));
  // The list and the set live across steps, so a later read also meets a container that an earlier
  // one has filled.
  std::vector<int> list;
  sim::IdSet set;
  try {
    // There is no test for the end of the input: the loop stops when a read throws
    // ArgumentException or when the step limit is reached.
    for (int step = 0; step < 4096; ++step) {
      bool extension = false;
      // The remainder maps every byte value to a case, so 15 selects 3, the id list. The chosen
      // read then goes on from the byte after the selector.
      switch (cursor.Byte() % 12) {
        case 0:
          cursor.Bool();
          break;
        case 1:
          cursor.Int32();
          break;
        case 2:
          cursor.UInt32();
          break;
        case 3:
          net::WorldSnapshot::ReadIdList(cursor, list);
          break;
        case 4:
          net::WorldSnapshot::ReadIdSet(cursor, set, true);
          break;
        case 5:
          net::WorldSnapshot::ReadIdSet(cursor, set, false);
          break;
        case 6:
          cursor.Scalar();
          break;
        case 7:
          cursor.Vec();
          break;
        case 8:
          net::WorldSnapshot::ReadOrder(cursor);
          break;
        case 9:
          cursor.StatusTick(1000);
          break;
        case 10:
          // The argument is read from the input first, as a value from 1 to 64, and the count
          // itself follows it. A byte of 70 gives 1 + 70 % 64 = 7.
          cursor.Count(1 + cursor.Byte() % 64);
          break;
        default:
          cursor.CountWithExtension(1 + cursor.Byte() % 64, extension);
          break;
      }
      // Checked after each read that returns: the cursor must not claim more bytes than the input
      // holds.
      if (cursor.Consumed() > static_cast<int>(size)) __builtin_trap();
    }
  } catch (const sim::ArgumentException&) {
    // The cursor's only failure kind.
  }
  return 0;
}
