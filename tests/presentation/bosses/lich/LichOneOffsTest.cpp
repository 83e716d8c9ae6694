// The Lich's one-off effects through its view: ice erupting along
// shattered frost, struck patches, blinks (none after death), state entries
// (none when first seen late) and the opening's beats (none more than
// 0.25 s back).
#include <gtest/gtest.h>

#include <vector>

#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/lich/LichView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/presentation/bosses/lich/LichStage.h"

namespace {

using presentation::LichView;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;

class LichOneOffs : public lich_testing::LichStage {
 protected:
  void SetUp() override {
    LichStage::SetUp();
    Bind();
    Frame();
  }
  platform::ParticleSystem& Mist() { return *view->TemplateParts().Burst.Get(); }
  platform::ParticleSystem& Glints() { return *view->TemplateParts().Glints.Get(); }
  void Empty() {
    Mist().Clear(false);
    Glints().Clear(false);
  }
  // A chain of strips along x, each `length` long.
  void Frost(int strips, int length) {
    Lich().Frost.clear();
    for (int i = 0; i < strips; ++i)
      Lich().Frost.push_back(sim::FrostPatch{sim::FrostShape::Strip, Vec2(i * length, 0),
                                             Vec2((i + 1) * length, 0), sim::SimScalar(1), 0});
  }
  const sim::EnemyState& Body() { return *world.FindEnemy(world.Boss->EnemyId); }
};

// 170 spikes at most, never closer than 0.9; a burst every 3.5 at least, 16
// at most, of 18 glints and 6 puffs each; the pulse adds its 50 glints.
TEST_F(LichOneOffs, ShatteredFrostEruptsAlongTheWholeChain) {
  struct Case {
    int Strips;
    int Length;
    int Spikes;
    int Bursts;
  };
  for (const Case c :
       {Case{5, 10, 56, 14}, Case{2, 25, 56, 14}, Case{8, 50, 170, 16}, Case{1, 3, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << c.Strips << " x " << c.Length);
    view->ClearCombatPresentation();
    Frost(c.Strips, c.Length);
    Frame();
    Empty();
    view->OnMoment(sim::LichMoment::Shattered, Vec2(1, 0));
    EXPECT_EQ(static_cast<int>(view->Spikes().size()), c.Spikes);
    EXPECT_EQ(Glints().ParticleCount(), 18 * c.Bursts + 50);
    EXPECT_EQ(Mist().ParticleCount(), 6 * c.Bursts);
    for (const LichView::Spike& s : view->Spikes()) {
      EXPECT_TRUE(s.Rooted);
      EXPECT_FLOAT_EQ(s.Width, 1.3f);
      const platform::Vector3 at = s.T->Position();
      EXPECT_GE(at.x, -0.01f);
      EXPECT_LE(at.x, static_cast<float>(c.Strips * c.Length) + 0.01f);
      // Within 0.7 of the blast's radius across.
      EXPECT_LE(std::abs(at.z), 0.7f * sim::ToSingle(sim::Tuning::LichShatterReach) + 1e-3f);
    }
  }
  // Without frost nothing erupts.
  view->ClearCombatPresentation();
  Lich().Frost.clear();
  Frame();
  view->OnMoment(sim::LichMoment::Shattered, Vec2(1, 0));
  EXPECT_TRUE(view->Spikes().empty());
}

TEST_F(LichOneOffs, AStruckPatchRingsItsSpikesAndBlinksLeaveAndArriveUntilDeath) {
  struct Case {
    float Radius;
    int Glints;
    int Ring;
  };
  // nearest(10.5) is 10; 3.5 is raised to 5.
  for (const Case c : {Case{3.0f, 72, 10}, Case{1.0f, 24, 5}, Case{5.0f, 120, 14}}) {
    SCOPED_TRACE(c.Radius);
    view->ClearCombatPresentation();
    Empty();
    view->OnPatchShattered(Vec2(2, 2), c.Radius);
    EXPECT_EQ(Glints().ParticleCount(), c.Glints);
    EXPECT_EQ(static_cast<int>(view->Spikes().size()), c.Ring + 1);
  }
  struct Blink {
    int Stage;
    int Glints;
    int Mist;
  };
  for (const Blink b : {Blink{1, 60, 12}, Blink{2, 50, 34}, Blink{3, 0, 0}}) {
    Empty();
    view->OnBlinked(b.Stage, Vec2(3, 1));
    EXPECT_EQ(Glints().ParticleCount(), b.Glints) << b.Stage;
    EXPECT_EQ(Mist().ParticleCount(), b.Mist) << b.Stage;
  }
  view->Die();
  Empty();
  view->OnBlinked(2, Vec2(3, 1));
  view->OnPatchShattered(Vec2(2, 2), 3.0f);
  view->OnMoment(sim::LichMoment::StandStarted, Vec2(0, 0));
  EXPECT_EQ(Glints().ParticleCount(), 0);
  EXPECT_EQ(Mist().ParticleCount(), 0);
}

TEST_F(LichOneOffs, AStateEnteredFiresItsBurstUnlessFirstSeenLate) {
  struct Case {
    sim::StateId State;
    int SinceTicks;
    int Glints;
    int Mist;
  };
  const sim::StateId stagger(AiAttack::None, AiStage::Staggered);
  for (const Case c : {Case{stagger, 0, 90, 40}, Case{{AiAttack::None, AiStage::Idle}, 0, 0, 30},
                       Case{{AiAttack::RimeWall, AiStage::Fuse}, 7, 30, 0},
                       Case{{AiAttack::RimeWall, AiStage::Fuse}, 9, 0, 0},
                       Case{{AiAttack::AbsoluteWinter, AiStage::Gathering}, 0, 0, 40}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.State.Attack) << "."
                                    << static_cast<int>(c.State.Stage) << " " << c.SinceTicks);
    world.Boss->Ai.State = c.State;
    // The frame adds a tick: 7 ticks is 0.233 s, 9 is 0.3 s.
    world.Boss->Ai.StateStartTick = world.Tick + 1 - c.SinceTicks;
    world.Boss->Ai.StateEndTick = world.Tick + 300;
    Empty();
    Frame();
    EXPECT_EQ(Glints().ParticleCount(), c.Glints);
    EXPECT_EQ(Mist().ParticleCount(), c.Mist);
  }
}

TEST_F(LichOneOffs, AViewBoundMidIntroFiresNoBeatMoreThanAQuarterSecondBack) {
  const float emerge = sim::ToSingle(sim::Tuning::BossEmergeSeconds);
  ASSERT_LT(emerge + 0.3f, presentation::LichLook::IntroCastSince);
  Empty();
  view->IntroBeats(Body(), emerge + 0.3f);
  EXPECT_EQ(view->IntroBeat(), 2);
  EXPECT_EQ(Mist().ParticleCount(), 0);
  EXPECT_TRUE(view->Spikes().empty());
  // The cast: its ring of 14 and the middle spike, 90 puffs and 120 glints.
  view->IntroBeats(Body(), presentation::LichLook::IntroCastSince + 0.1f);
  EXPECT_EQ(view->IntroBeat(), 3);
  EXPECT_EQ(static_cast<int>(view->Spikes().size()), 15);
  EXPECT_EQ(Mist().ParticleCount(), 90);
  EXPECT_EQ(Glints().ParticleCount(), 120);
  view->IntroBeats(Body(), presentation::LichLook::IntroCastSince + 0.2f);
  EXPECT_EQ(Mist().ParticleCount(), 90);
}

}  // namespace
