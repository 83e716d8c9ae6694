// The run of seed 1 with every seat played by the bots, as velmora-headless
// plays it: every cinder orbit of its first 2400 ticks gets its orbit view
// the frame after it appears, the view ends cleanly when the orbit goes, and
// the world hashes tick for tick as it does without views.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/session/GameScenes.h"
#include "net/wire/WorldHash.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/OrbitState.h"
#include "tests/presentation/support/BotSeat.h"
#include "tests/presentation/support/SoloRun.h"

namespace {

using presentation::OrbitView;
using presentation_testing::kRunFrame;

class CinderOrbitRunTest : public presentation_testing::SoloRunTest {};

struct Seen {
  int FirstTick = -1;
  int GoneTick = -1;
  platform::Ref<OrbitView> View;
  platform::Ref<platform::GameObject> Object;
  int GoneFrame = -1;
};

// A fight keeps an ended orbit's object for the next orbit: once it has
// lingered it is switched off, or already shows another orbit.
bool Done(const Seen& s, int id) {
  const OrbitView* kept = s.View.Get();
  return !s.Object || !s.Object->ActiveSelf() || (kept != nullptr && kept->OrbitId != id);
}

TEST_F(CinderOrbitRunTest, EveryCinderOrbitGetsItsViewAndEndsCleanly) {
  OpenHub(Dressing(presentation::AddWorldPresentation), presentation_testing::BotSeatInput::Make);
  EnterRun(sim::ClassId::Pyromancer, 4);
  const presentation::WorldView& view = SceneView();
  const int linger = static_cast<int>(OrbitView::LingerSeconds * 60.0f) + 2;
  std::map<int, Seen> seen;
  for (int frame = 0; frame < 12000 && World().Tick < 2400; ++frame) {
    Backend->Step(kRunFrame);
    const sim::SimWorld& world = World();
    for (auto& [id, s] : seen) {
      bool present = false;
      for (const auto& o : world.Orbits) present = present || o->Id == id;
      if (s.GoneTick < 0 && !present) {
        s.GoneTick = world.Tick;
        s.GoneFrame = frame;
        EXPECT_FALSE(view.OrbitViews().contains(id)) << "orbit " << id;
        if (OrbitView* shown = s.View.Get()) {
          EXPECT_EQ(shown->OrbsHeld(), 0) << "orbit " << id;
        }
      }
      if (s.GoneFrame >= 0 && frame == s.GoneFrame + linger) {
        EXPECT_TRUE(Done(s, id)) << "orbit " << id << " left its object";
      }
    }
    for (const auto& o : world.Orbits) {
      Seen& s = seen[o->Id];
      if (s.FirstTick >= 0) continue;
      s.FirstTick = world.Tick;
      // Made in the frame's sync, after the dispatch.
      const auto found = view.OrbitViews().find(o->Id);
      ASSERT_NE(found, view.OrbitViews().end()) << "orbit " << o->Id << " at tick " << world.Tick;
      s.View = found->second;
      ASSERT_TRUE(s.View);
      s.Object = s.View->GameObject();
      int onRing = 0;
      for (int k = 0; k < o->OrbCount; ++k) onRing += sim::OrbitSystem::Thrown(*o, k) ? 0 : 1;
      EXPECT_EQ(s.View->OrbsHeld(), onRing) << "orbit " << o->Id;
    }
  }
  ASSERT_FALSE(seen.empty()) << "no cinder orbit by tick " << World().Tick;
  Backend->Step(kRunFrame, linger);
  for (const auto& [id, s] : seen) {
    std::printf("cinder orbit %d: ticks %d to %d\n", id, s.FirstTick, s.GoneTick);
    if (s.GoneTick >= 0) {
      EXPECT_TRUE(Done(s, id)) << "orbit " << id;
    }
  }
}

TEST_F(CinderOrbitRunTest, TheWorldHashesThroughTheOrbitAsWithoutViews) {
  std::vector<std::uint64_t> hashes[2];
  bool orbited = false;
  for (const bool views : {false, true}) {
    OpenHub(views ? Dressing(presentation::AddWorldPresentation) : Dressing(),
            presentation_testing::BotSeatInput::Make);
    EnterRun(sim::ClassId::Pyromancer, 4);
    int lastTick = -1;
    for (int frame = 0; frame < 12000 && World().Tick < 2200; ++frame) {
      Backend->Step(kRunFrame);
      if (World().Tick != lastTick) hashes[views ? 1 : 0].push_back(net::WorldHash::Of(World()));
      lastTick = World().Tick;
      if (views && !World().Orbits.empty()) orbited = true;
    }
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
  }
  EXPECT_TRUE(orbited);
  ASSERT_FALSE(hashes[0].empty());
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
