// Prints every Tuning scalar as "Name 0xRAW", sorted by name, so that two
// builds can be compared value by value at the raw level.
#include <cstdio>

#include "sim/core/tuning/TuningListing.h"
#include "tools/tuning/RawText.h"

int main() {
  for (const sim::Tuning::ListedScalar& scalar : sim::Tuning::SortedScalars())
    std::printf("%s %s\n", scalar.Name.c_str(), tuning_tool::RawText(scalar.Raw).c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}
