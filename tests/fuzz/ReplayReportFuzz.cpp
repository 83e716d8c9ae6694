// The replay report reader on arbitrary text: a report or a FormatException,
// and a report read back writes text that reads again to the same text.
//
// A report has a fixed count of checkpoint rows (about 265 KB), and every row
// is read alike, so the input is a report with its rows cut short: the
// target puts the real report's remaining rows back before the input's last
// line. The header, the first rows and the footer are mutated at the cost of
// a small input, and the rows that come back still reach the whole reader.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/FormatException.h"
#include "net/recording/ReplayReport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr std::size_t HeaderLines = 7;
// Rows an input keeps before the real ones come back.
constexpr std::size_t KeptRows = 24;

const std::string& Report() {
  static const std::string text = [] {
    std::vector<net::ReplayCheckpoint> points;
    for (const std::string_view scenario : net::ProductionReplay::CheckpointScenarios)
      for (const std::int32_t seed : net::ProductionReplay::CheckpointSeeds)
        for (std::int32_t tick = 1; tick <= net::ProductionReplay::CheckpointTicks; ++tick)
          points.push_back(net::ReplayCheckpoint{std::string(scenario), seed, tick,
                                                 std::uint64_t{0x9E3779B97F4A7C15} * tick});
    return net::ReplayReport("Velmora", std::string(64, 'a'), "fuzz", std::move(points))
        .Serialize();
  }();
  return text;
}

// Where line `n` (from 0) of text starts; its size when there are fewer.
std::size_t LineStart(std::string_view text, std::size_t n) {
  std::size_t at = 0;
  for (; n > 0 && at < text.size(); --n) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return text.size();
    at = end + 1;
  }
  return at;
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  // The real report cut to its header, its first rows and its footer.
  const std::string& text = Report();
  const std::size_t cut = LineStart(text, HeaderLines + KeptRows);
  const std::size_t footer = text.rfind('\n', text.size() - 2) + 1;
  std::string seed = text.substr(0, cut) + text.substr(footer);
  return {FromText(seed)};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 14) return 0;
  const std::string_view input = fuzz::AsText(data, size);
  const std::string& report = Report();
  // Back go the real rows after the ones the input kept, up to its footer.
  std::string text;
  const std::size_t last =
      input.size() < 2 ? std::string_view::npos : input.rfind('\n', input.size() - 2);
  const std::size_t footer = last == std::string_view::npos ? 0 : last + 1;
  std::size_t lines = 0;
  for (std::size_t i = 0; i < footer; ++i) lines += input[i] == '\n';
  const std::size_t from = LineStart(report, lines);
  const std::size_t to = report.rfind('\n', report.size() - 2) + 1;
  text.reserve(report.size() + size);
  text.append(input.substr(0, footer));
  if (from < to) text.append(report, from, to - from);
  text.append(input.substr(footer));
  try {
    const std::string again = net::ReplayReport::Parse(text).Serialize();
    if (net::ReplayReport::Parse(again).Serialize() != again) std::abort();
  } catch (const net::FormatException&) {
  }
  return 0;
}
