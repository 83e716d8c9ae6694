#pragma once
// What the benchmarks that play a seeded run share: the seats' classes and the `--ticks N`
// their command lines take.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/core/ids/ClassId.h"

namespace bench {

// The classes in turn, as velmora-headless seats them.
inline std::vector<sim::ClassId> ClassesFor(int seats) {
  std::vector<sim::ClassId> classes;
  for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  return classes;
}

// The N of a lone `--ticks N`, else `fallback`; below `least`, the usage line goes to stderr
// and the answer is 0, for the caller to exit with 2.
inline int TicksOption(int argc, char** argv, int fallback, int least, const char* program) {
  int ticks = fallback;
  if (argc == 3 && std::strcmp(argv[1], "--ticks") == 0) ticks = std::atoi(argv[2]);
  if (ticks >= least) return ticks;
  std::fprintf(stderr, "usage: %s [--ticks N]\n", program);
  return 0;
}

}  // namespace bench
