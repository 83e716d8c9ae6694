// The replay report reader on arbitrary text: a report or a FormatException,
// and a report read back writes text that reads again to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/FormatException.h"
#include "net/recording/ReplayReport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<net::ReplayCheckpoint> points;
  for (const std::string_view scenario : net::ProductionReplay::CheckpointScenarios)
    for (const std::int32_t seed : net::ProductionReplay::CheckpointSeeds)
      for (std::int32_t tick = 1; tick <= net::ProductionReplay::CheckpointTicks; ++tick)
        points.push_back(net::ReplayCheckpoint{std::string(scenario), seed, tick,
                                               std::uint64_t{0x9E3779B97F4A7C15} * tick});
  const std::string text =
      net::ReplayReport("Velmora", std::string(64, 'a'), "fuzz", std::move(points)).Serialize();
  return {Bytes(text.begin(), text.end())};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string again = net::ReplayReport::Parse(text).Serialize();
    if (net::ReplayReport::Parse(again).Serialize() != again) std::abort();
  } catch (const net::FormatException&) {
  }
  return 0;
}
