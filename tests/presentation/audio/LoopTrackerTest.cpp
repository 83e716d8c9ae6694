// The loop tracker over the audio view's main pool: one loop per lasting
// effect, the Forge's three nearest slag pools and the barrel fuse's rise.
#include "presentation/audio/LoopTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/enemies/hazards/DemolitionView.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/HazardState.h"

namespace presentation {
namespace {

sim::Vec2 At(int x, int y = 0) { return sim::Vec2(sim::SimScalar(x), sim::SimScalar(y)); }

class LoopTrackerTest : public testing::Test {
 protected:
  void SetUp() override {
    Backend.SetStrict(true);
    World.Tick = 100;
    auto& object = platform::GameObject::Create("Audio View");
    View = &object.AddComponent<AudioView>(
        AudioView::Setup{.Bank = StandInSounds::Bank(), .Mixer = StandInSounds::Mixer()});
  }
  LoopTracker& Loops() { return View->Loops(); }
  const VoicePool& Pool() { return *View->Pool(); }
  void Update(bool quiet = false) {
    Loop->ClearFrame(false);
    Loops().Update(*Loop, quiet);
  }
  void Slag(int id, int x, int y = 0) {
    auto hazard = std::make_shared<sim::HazardState>();
    hazard->Id = id;
    hazard->Kind = sim::HazardKind::Embers;
    hazard->Position = At(x, y);
    hazard->LiveTick = 0;
    hazard->EndTick = 10000;
    World.Hazards.push_back(hazard);
  }
  std::vector<int> Sounding() {
    std::vector<int> ids;
    for (const auto& hazard : World.Hazards)
      if (Pool().Owns(Loops().SlagVoice(hazard->Id))) ids.push_back(hazard->Id);
    return ids;
  }

  platform::Platform Backend;
  sim::SimWorld World{nullptr, 1};
  std::unique_ptr<game::GameLoop> Loop = game::GameLoop::Presentation(World);
  AudioView* View = nullptr;
};

TEST_F(LoopTrackerTest, OneVoicePerLastingEffectAndNoneForAFireball) {
  auto wall = std::make_shared<sim::EffectState>();
  wall->Id = 40;
  wall->Source = sim::AbilityId::FlameWall;
  wall->Body = sim::Body::Zone;
  auto ball = std::make_shared<sim::EffectState>();
  ball->Id = 41;
  ball->Source = sim::AbilityId::Fireball;
  World.Effects = {wall, ball};
  Loops().Spawned(*wall);
  Loops().Spawned(*wall);
  Loops().Spawned(*ball);
  EXPECT_EQ(Loops().EffectLoops(), 1);
  EXPECT_EQ(Pool().Allocator()->CountOf("loop.flame_wall"), 1);
  const Voice voice = Loops().EffectVoice(40);
  Update();
  EXPECT_TRUE(Pool().Owns(voice));
  Loops().Ended(40);
  EXPECT_EQ(Loops().EffectLoops(), 0);
  EXPECT_NEAR(Pool().FadeRate(voice), Pool().Source(voice)->Volume() / 0.2f, 1e-4);
  // After a reset the first loud update restarts the loops of live effects.
  Loops().Reset();
  Update(true);
  EXPECT_EQ(Loops().EffectLoops(), 0);
  Update();
  EXPECT_EQ(Loops().EffectLoops(), 1);
  World.Effects.clear();  // gone without an end event
  Update();
  EXPECT_EQ(Loops().EffectLoops(), 0);
}

TEST_F(LoopTrackerTest, TheThreeNearestSlagPoolsSoundAndKeepTheirPlaceWithinTwoMetres) {
  for (int id = 1; id <= 5; ++id) Slag(id, id * 2);
  Update();
  EXPECT_TRUE(Sounding().empty());  // not the Forge fight
  World.Boss = std::make_unique<sim::BossState>();
  World.Boss->Kind = sim::EnemyKind::ForgeBoss;
  Update();
  EXPECT_EQ(Sounding(), (std::vector<int>{1, 2, 3}));
  // Pool 4 comes to exactly 2 m nearer than pool 3: the lower id keeps it.
  World.FindHazard(4)->Position = At(4);
  Update();
  EXPECT_EQ(Sounding(), (std::vector<int>{1, 2, 3}));
  // Just over 2 m nearer: pool 4 displaces pool 3, which fades over 0.5 s.
  const Voice three = Loops().SlagVoice(3);
  World.FindHazard(4)->Position =
      sim::Vec2(sim::SimScalar::FromRaw((4LL << 32) - (1LL << 28)), sim::SimScalar(0));
  Update();
  EXPECT_TRUE(Pool().Owns(Loops().SlagVoice(4)));
  EXPECT_EQ(Loops().SlagVoice(3), Voice::None());
  // Pool 3 fades in its slot, so the key's cap of three voices makes the new
  // voice take the oldest one of the key (pool 1's) until that fade ends.
  EXPECT_NEAR(Pool().FadeRate(three), std::max(Pool().Source(three)->Volume(), 0.01f) / 0.5f, 1e-4);
}

TEST_F(LoopTrackerTest, ABarrelFuseRisesInPitchAndLevelToItsTick) {
  sim::BarrelSpot spot;
  spot.Position = At(3, 4);
  spot.FuseTick = 130;
  World.BarrelSpots = {spot};
  Update();
  const Voice fuse = Loops().FuseVoice(0);
  ASSERT_TRUE(Pool().Owns(fuse));
  const SoundBank::Entry* entry = nullptr;
  ASSERT_TRUE(View->Bank()->TryGet("hazard.barrel_fuse", entry));
  // A second ahead: p = 0, q = 1.
  EXPECT_FLOAT_EQ(Pool().Source(fuse)->Pitch(), 0.91f);
  EXPECT_NEAR(Pool().Source(fuse)->Volume(), SoundRules::ToLinear(entry->VolumeDb - 1.5f), 1e-5);
  World.Tick = 129;
  Loop->ClearFrame(false);
  Loop->SetPresentationTick(129.9999);
  Loops().Update(*Loop, false);
  EXPECT_NEAR(Pool().Source(fuse)->Pitch(), 1.06f, 1e-4);
  EXPECT_NEAR(Pool().Source(fuse)->Volume(), SoundRules::ToLinear(entry->VolumeDb + 1.0f), 1e-3);
  EXPECT_FLOAT_EQ(DemolitionView::FusePulse(1.0f), 1.0f);
  // The fuse fires: the loop fades.
  World.Tick = 130;
  Update();
  EXPECT_EQ(Loops().FuseLoops(), 0);
  EXPECT_GT(Pool().FadeRate(fuse), 0.0f);
}

}  // namespace
}  // namespace presentation
