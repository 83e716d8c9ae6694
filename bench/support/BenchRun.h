#pragma once
// What the benchmarks that play a seeded run share: the seats' classes, the `--ticks N`
// their command lines take and their figures kept room by room.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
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

// Starts a new entry of `rooms` (a type with Floor and Number first) when the world has moved
// to another room than the last entry's (floor and room 0 outside a run); whether it did.
template <class Room>
bool EnterRoom(std::vector<Room>& rooms, const sim::SimWorld& world) {
  const int floor = world.Run ? world.Run->Floor : 0;
  const int number = world.Run ? world.Run->Room : 0;
  if (!rooms.empty() && rooms.back().Floor == floor && rooms.back().Number == number) return false;
  rooms.push_back(Room{floor, number});
  return true;
}

}  // namespace bench
