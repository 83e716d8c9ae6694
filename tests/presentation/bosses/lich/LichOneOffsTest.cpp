// The Lich's one-off effects through its view: ice erupting along
// shattered frost, struck patches, blinks (none after death), state entries
// (none when first seen late), the opening's beats (none more than 0.25 s
// back) and the spike pool's spares (made with the binding, and a reused
// spike drawn as a fresh one).
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <vector>

#include "platform/core/Random.h"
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

namespace {

// What the renderer is handed for a spike: its place, its shape, its shadow
// and its properties.
struct SpikeLook {
  bool Shown = false;
  platform::Vector3 At{};
  platform::Vector3 Scale{};
  platform::Quaternion Turn{};
  bool Shadows = false;
  bool Plain = false;
  std::optional<platform::PropertyValue> Flash;
  std::optional<platform::PropertyValue> Mid;
  std::optional<platform::PropertyValue> Deep;
  bool operator==(const SpikeLook&) const = default;
};

SpikeLook LookOf(const LichView::Spike& s) {
  const platform::Transform& t = *s.T.Get();
  const platform::MeshRenderer& r = *s.Renderer.Get();
  const platform::PropertyBlock& block = r.GetPropertyBlock();
  return {t.GameObject().ActiveInHierarchy(),
          t.Position(),
          t.LocalScale(),
          t.Rotation(),
          r.CastShadows(),
          block.Empty(),
          block.Get("_Flash"),
          block.Get("_Mid"),
          block.Get("_Deep")};
}

int SpikeObjects(const platform::Transform& holder) {
  int n = 0;
  for (int i = 0; i < holder.ChildCount(); ++i)
    if (holder.Child(i).GameObject().Name() == "GraveSpike") ++n;
  return n;
}

}  // namespace

// The pool's spares are made with the binding, so a fight past the pool's
// bound makes no spike; a spike taken from the spares after another kind
// drew with it (each kind after each) draws what a fresh one draws.
TEST_F(LichOneOffs, TheSpikePoolIsMadeWithTheBindingAndAReusedSpikeDrawsAsAFreshOne) {
  using presentation::LichGraveSpikes;
  const platform::Transform& holder = *view->Shapes();
  ASSERT_EQ(SpikeObjects(holder), LichGraveSpikes::MaxLive);
  struct Kind {
    const char* Name;
    bool Shadows;
    bool Rooted;
    float Rise;
    float Width;
    float Flash;
  };
  const Kind kinds[] = {
      {"plain", true, false, 0.1f, 0.55f, 0.0f},
      {"rooted", false, true, LichGraveSpikes::StrikeRiseSeconds, LichGraveSpikes::StrikeWidth,
       LichGraveSpikes::StrikeFlash},
  };
  const platform::Vector3 lean(0.3f, 1.0f, 0.2f);
  auto add = [&](const Kind& k) {
    platform::Random::Global().Reseed(7);
    view->AddSpike(Vec2(2, 1), 1.4f, lean, 2.0f, k.Shadows, k.Rooted, k.Rise, k.Width, k.Flash);
  };
  // Fresh looks: one of each kind at once, so neither spike was drawn before.
  view->ClearCombatPresentation();
  for (const Kind& k : kinds) add(k);
  Frame(3);
  ASSERT_EQ(view->Spikes().size(), std::size(kinds));
  std::vector<SpikeLook> fresh;
  for (const LichView::Spike& s : view->Spikes()) fresh.push_back(LookOf(s));
  for (std::size_t before = 0; before < std::size(kinds); ++before)
    for (std::size_t after = 0; after < std::size(kinds); ++after) {
      SCOPED_TRACE(testing::Message() << kinds[after].Name << " after " << kinds[before].Name);
      view->ClearCombatPresentation();
      add(kinds[before]);
      Frame(3);
      const platform::Transform* used = view->Spikes().front().T.Get();
      view->ClearCombatPresentation();
      add(kinds[after]);
      Frame(3);
      ASSERT_EQ(view->Spikes().size(), 1u);
      EXPECT_EQ(view->Spikes().front().T.Get(), used);
      EXPECT_TRUE(LookOf(view->Spikes().front()) == fresh[after]);
    }
  for (int i = 0; i < LichGraveSpikes::MaxLive + 20; ++i) add(kinds[i % 2]);
  Frame();
  EXPECT_EQ(static_cast<int>(view->Spikes().size()), LichGraveSpikes::MaxLive);
  EXPECT_EQ(SpikeObjects(holder), LichGraveSpikes::MaxLive);
}
