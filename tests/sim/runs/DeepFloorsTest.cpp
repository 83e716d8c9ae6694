// A run that reaches a deep floor keeps playing: nothing the floor scales
// may overflow into an exception, whoever fights there.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/ids/ClassId.h"
#include "tools/common/SeatDriver.h"

namespace sim {
namespace {

// Four bots play from the given floor on; the message of the first throw,
// empty when none.
std::string PlayFrom(int seed, int floor, int ticks) {
  const std::vector<ClassId> classes{ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller,
                                     ClassId::Pyromancer};
  Simulation simulation(nullptr, seed);
  RunState& run = simulation.StartRun(seed, classes);
  run.Floor = floor;
  headless::SeatDriver driver(4);
  try {
    for (int tick = 0; tick < ticks && !simulation.World().Run->Over; ++tick)
      simulation.Step(driver.Commands(simulation.World()));
  } catch (const std::exception& failure) {
    return "floor " + std::to_string(simulation.World().Run->Floor) + " room " +
           std::to_string(simulation.World().Run->Room) + ": " + failure.what();
  }
  return {};
}

TEST(DeepFloors, BotsFightFromFloorHundredToTwoHundredFiftyWithoutAThrow) {
  for (const int floor : {100, 150, 200, 250})
    for (int seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(testing::Message() << "floor " << floor << " seed " << seed);
      EXPECT_EQ(PlayFrom(seed, floor, 20000), "");
    }
}

}  // namespace
}  // namespace sim
