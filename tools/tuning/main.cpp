// Prints every Tuning scalar as "Name 0xRAW", sorted by name, so that two
// builds can be compared value by value at the raw level.
#include <cstdio>
#include <cstring>

#include "sim/core/tuning/TuningListing.h"
#include "tools/common/Output.h"
#include "tools/tuning/RawText.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora-tuning [--help]\n"
    "  prints every tuning scalar as \"Name 0xRAW\", sorted by name\n"
    "  --help  this text\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return tool_output::Flushed("velmora-tuning") ? 0 : 1;
  }
  if (argc > 1) {
    const char* first = std::strcmp(argv[1], "--help") == 0 ? argv[2] : argv[1];
    std::fprintf(stderr, "velmora-tuning: unknown argument '%s'\n%s", first, kUsage);
    return 2;
  }
  for (const sim::Tuning::ListedScalar& scalar : sim::Tuning::SortedScalars())
    std::printf("%s %s\n", scalar.Name.c_str(), tuning_tool::RawText(scalar.Raw).c_str());
  return tool_output::Flushed("velmora-tuning") ? 0 : 1;
}
