#pragma once
// A headless platform with the effect assets, and a world of one player at
// the origin whose loop has run one frame, for tests that add effect records
// to it and show them.
#include <gtest/gtest.h>

#include <memory>

#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/Simulation.h"
#include "tests/support/WorldBuilder.h"

namespace effects_testing {

inline constexpr double kFrame = 1.0 / 60.0;

class EffectRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presentation::RegisterEffectAssets();
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(kFrame);
  }

  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
};

}  // namespace effects_testing
