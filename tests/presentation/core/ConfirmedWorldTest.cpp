// A guest's views against the confirmed world: the retirement rule that keeps
// a view until the playback clock reaches the tick its id went missing, and
// which confirmed outcomes are played with their animation.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "game/session/GameLoop.h"
#include "presentation/core/WorldView.h"
#include "sim/core/SimWorld.h"

namespace {

using presentation::WorldView;

struct GuestLoop {
  sim::SimWorld World{nullptr, 1};
  std::unique_ptr<game::GameLoop> Loop = game::GameLoop::Presentation(World);
  // The confirmed world at `confirmed`, played back at `playback`.
  void At(int confirmed, double playback) {
    World.Tick = confirmed;
    Loop->SetPresentationTick(playback);
  }
};

TEST(ConfirmedWorld, AMissingIdRetiresOnceThePlaybackClockReachesTheTickItWentMissing) {
  GuestLoop guest;
  std::map<int, int> missing;
  // A shot that left the confirmed world at tick 400.
  guest.At(400, 396.5);
  EXPECT_FALSE(WorldView::RetirementDue(*guest.Loop, 7, false, missing));
  EXPECT_EQ(missing.at(7), 400);
  guest.At(403, 399.9);
  EXPECT_FALSE(WorldView::RetirementDue(*guest.Loop, 7, false, missing));
  EXPECT_EQ(missing.at(7), 400) << "the first miss keeps its stamp";
  guest.At(404, 400.0);
  EXPECT_TRUE(WorldView::RetirementDue(*guest.Loop, 7, false, missing));

  // An enemy missing at 500 and back at 502 while playback is at 498.
  guest.At(500, 497.0);
  EXPECT_FALSE(WorldView::RetirementDue(*guest.Loop, 9, false, missing));
  guest.At(502, 498.0);
  EXPECT_FALSE(WorldView::RetirementDue(*guest.Loop, 9, true, missing));
  EXPECT_FALSE(missing.contains(9));
  guest.At(503, 500.0);
  EXPECT_FALSE(WorldView::RetirementDue(*guest.Loop, 9, true, missing));
  // Missing again: stamped anew at the tick of this miss.
  guest.At(504, 501.0);
  EXPECT_FALSE(WorldView::RetirementDue(*guest.Loop, 9, false, missing));
  EXPECT_EQ(missing.at(9), 504);
}

TEST(ConfirmedWorld, AnOutcomeIsAnimatedUnlessLateOrAfterANewBaseline) {
  const struct {
    bool SameBaseline;
    double Playback;
    int Tick;
    bool Animated;
  } cases[] = {
      {true, 103.0, 100, true},  {true, 104.9, 100, true},   {true, 105.0, 100, false},
      {true, 110.0, 100, false}, {false, 100.0, 100, false}, {true, 100.0, 100, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WorldView::OutcomeAnimated(c.SameBaseline, c.Playback, c.Tick), c.Animated)
        << c.Playback << " for " << c.Tick << (c.SameBaseline ? "" : " after a baseline");
}

}  // namespace
