// The record readers on arbitrary bodies: the first byte picks the kind
// (run, run member, statistics, practice), the rest is the body.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/wire/GameRecords.h"
#include "sim/core/stats/SkillTree.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  // Makes one byte more than the record needs, puts the kind in front and hands the writer a span
  // that starts behind it. Offset 0 in the writers is therefore the start of the body, as it is
  // for the readers in the target. The run's 50 bytes become a seed of 51.
  auto seed = [&](std::uint8_t kind, auto&& write, int size) {
    Bytes b(static_cast<std::size_t>(size) + 1);
    b[0] = kind;
    write(std::span<std::uint8_t>(b).subspan(1));
    seeds.push_back(b);
  };
  sim::RunState run(nullptr, nullptr);
  // The run and the statistics are given fixed sizes, 50 and 112. The member and practice records,
  // which hold lists, have theirs computed from the filled object, so the list entries must be
  // added before the size is asked for.
  seed(
      0, [&](std::span<std::uint8_t> s) { net::WorldSnapshot::WriteGameRecord(run, s, 0); }, 50);
  sim::RunPlayer member;
  member.PlayerId = 1;
  // Takes an id from the full skill tree, the same tree that the target gives to the member
  // reader, so the learned skill is one that tree contains.
  member.Learned = {sim::SkillTree::Full()->Nodes()[0].Id};
  seed(
      1, [&](std::span<std::uint8_t> s) { net::WorldSnapshot::WriteGameRecord(member, s, 0); },
      net::WorldSnapshot::GameRecordBytes(&member));
  sim::RunStats stats;
  seed(
      2, [&](std::span<std::uint8_t> s) { net::WorldSnapshot::WriteGameRecord(stats, s, 0); }, 112);
  sim::PracticeState practice;
  practice.Dummies.push_back(std::make_unique<sim::DummyMeter>(4));
  seed(
      3, [&](std::span<std::uint8_t> s) { net::WorldSnapshot::WriteGameRecord(practice, s, 0); },
      net::WorldSnapshot::GameRecordBytes(practice));
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 300000) return 0;
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  const int count = static_cast<int>(size - 1);
  // A malformed body may end in either of the two exceptions caught below; any other exception is
  // left to end the run.
  try {
    // The case numbers match the kinds that Seeds writes. The remainder folds larger bytes onto
    // them, so 6 reads statistics.
    switch (data[0] % 4) {
      case 0: {
        // Each case reads into a new object, so nothing from an earlier input can affect the
        // result and a finding repeats from its input alone.
        sim::RunState run(nullptr, nullptr);
        net::WorldSnapshot::ReadGameRecordInto(&run, body, 0, count);
        break;
      }
      case 1: {
        sim::RunPlayer member;
        net::WorldSnapshot::ReadGameRecordInto(&member, body, 0, count,
                                               sim::SkillTree::Full().get(), false);
        break;
      }
      case 2: {
        sim::RunStats stats;
        net::WorldSnapshot::ReadGameRecordInto(&stats, body, 0, count);
        break;
      }
      default: {
        sim::PracticeState practice;
        net::WorldSnapshot::ReadGameRecordInto(&practice, body, 0, count);
        break;
      }
    }
  } catch (const sim::ArgumentException&) {
  } catch (const sim::InvalidOperationException&) {
  }
  return 0;
}
