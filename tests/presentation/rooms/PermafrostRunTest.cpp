// A four-bot run of seed 2, played by the headless tool's seat driver: its
// first Permafrost room gets its frost drawn over the run's frozen cells,
// and the frost fades once the room is cleared.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RoomSpec.h"
#include "tests/presentation/rooms/RoomFixture.h"
#include "tools/common/SeatDriver.h"

namespace {

using rooms_testing::RoomTest;

TEST_F(RoomTest, SeedTwosPermafrostRoomShowsItsFrostAndFadesAfterTheClear) {
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                          sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
  sim::Simulation simulation(nullptr, 2);
  simulation.StartRun(2, classes);
  headless::SeatDriver driver(4);
  const sim::RunState& run = *simulation.World().Run;
  std::optional<int> enteredAt;
  int ticks = 0;
  // The run's own events say when a room starts; the first with frost is it.
  while (!enteredAt && ticks < 20000 && !run.Over) {
    const std::vector<sim::SimEvent> events = simulation.Step(driver.Commands(simulation.World()));
    ++ticks;
    for (const sim::SimEvent& e : events)
      if (e.Type == sim::SimEventType::RoomStarted &&
          run.Current.Has(sim::RoomModifier::Permafrost))
        enteredAt = ticks;
  }
  ASSERT_TRUE(enteredAt.has_value());
  EXPECT_EQ(*enteredAt, 10190);
  EXPECT_EQ(run.Floor, 2);
  EXPECT_EQ(run.Room, 2);
  EXPECT_EQ(run.Current.TierOf(sim::RoomModifier::Permafrost), 1);
  ASSERT_GT(run.FrostCells, 0);

  View->Build(run.Layout, &run.Frost, &simulation.World().Grates);
  ASSERT_TRUE(View->FrostShown());
  const platform::Mesh& frost = *View->FrostSurface();
  EXPECT_GT(frost.Positions().size(), static_cast<std::size_t>(run.FrostCells));
  const auto layers = View->FrostLayers();
  ASSERT_EQ(layers.size(), 2u);
  for (auto* layer : layers) EXPECT_TRUE(layer->Enabled());
  ASSERT_NE(View->FrostRim(), nullptr);
  EXPECT_TRUE(View->FrostRim()->Enabled());

  while (run.Phase != sim::RoomPhase::Cleared && ticks < 40000 && !run.Over) {
    simulation.Step(driver.Commands(simulation.World()));
    ++ticks;
  }
  ASSERT_EQ(run.Phase, sim::RoomPhase::Cleared);
  // Still whole until faded, then gone in 0.65 s of frames.
  for (int frame = 0; frame < 20; ++frame) View->FadeFrost(0.325f / 20.0f);
  EXPECT_TRUE(View->FrostShown());
  EXPECT_NEAR(std::get<platform::Vector4>(*layers[0]->GetPropertyBlock().Get("_Color")).a,
              0.5f * std::get<platform::Vector4>(*layers[0]->SharedMaterial()->Get("_Color")).a,
              1e-4f);
  // 0.65 s of frames, give or take the sum's rounding: one frame more at most.
  int frames = 20;
  while (View->FrostShown() && frames < 60) {
    View->FadeFrost(0.325f / 20.0f);
    ++frames;
  }
  EXPECT_LE(frames, 41);
  EXPECT_FALSE(View->FrostShown());
  for (auto* layer : layers) EXPECT_FALSE(layer->Enabled());
  EXPECT_FALSE(View->FrostRim()->Enabled());
}

}  // namespace
