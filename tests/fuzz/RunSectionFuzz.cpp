// The run section on arbitrary bytes: a read either fails with one of the
// wire's error kinds or yields a run that writes back to the bytes it took.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/wire/RunSection.h"
#include "sim/core/RunState.h"
#include "sim/core/stats/SkillTree.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (int members = 0; members <= 2; ++members) {
    sim::RunState run(nullptr, sim::SkillTree::Full());
    run.Generated = true;
    run.Offer.push_back(sim::RoomSpec(sim::RoomReward::Gold));
    for (int i = 0; i < members; ++i) {
      auto m = std::make_unique<sim::RunPlayer>();
      m->PlayerId = i + 1;
      m->Level = 4;
      m->OverflowLevels = {2};
      run.Players.push_back(std::move(m));
    }
    if (members == 2) {
      run.Practice = std::make_unique<sim::PracticeState>();
      run.Practice->Dummies.push_back(std::make_unique<sim::DummyMeter>(3));
    }
    Bytes b(static_cast<std::size_t>(net::WorldSnapshot::BytesForRun(run)));
    int at = 0;
    net::WorldSnapshot::WriteRun(b, at, run);
    seeds.push_back(b);
  }
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  net::WorldSnapshot::Cursor cursor(bytes, 0, static_cast<int>(size));
  std::unique_ptr<sim::RunState> run;
  try {
    run = net::WorldSnapshot::ReadRun(cursor, nullptr);
    net::WorldSnapshot::RequireRestorableRun(*run);
  } catch (const sim::ArgumentException&) {
    return 0;
  } catch (const sim::InvalidOperationException&) {
    return 0;
  }
  // The room spec reorders its slots, so compare the second writing with the first.
  fuzz::Bytes once(static_cast<std::size_t>(net::WorldSnapshot::BytesForRun(*run)));
  int at = 0;
  net::WorldSnapshot::WriteRun(once, at, *run);
  if (at != static_cast<int>(once.size())) __builtin_trap();
  net::WorldSnapshot::Cursor again(once, 0, at);
  auto back = net::WorldSnapshot::ReadRun(again, nullptr);
  fuzz::Bytes twice(once.size());
  int at2 = 0;
  net::WorldSnapshot::WriteRun(twice, at2, *back);
  if (twice != once) __builtin_trap();
  return 0;
}
