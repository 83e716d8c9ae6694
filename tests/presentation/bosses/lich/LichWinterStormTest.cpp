// Absolute Winter's storm through the Lich view: the gathering warning with
// its shadow holes, the hostile tint through the blast, the pulses and the
// fade, the particles of a long frame, nothing emitted in a shadow, the
// swirl, and a Lich without its mist or glint emitters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/profile/Preferences.h"
#include "game/world/SimSpace.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/looks/DangerLook.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/presentation/bosses/lich/LichStage.h"

namespace {

using platform::Vector3;
using presentation::BossTelegraphs;
using presentation::LichView;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;

Vec2 V(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }
float F(sim::SimScalar v) { return sim::ToSingle(v); }

int Active(const std::vector<BossTelegraphs::Quad>& pool) {
  int n = 0;
  for (const auto& q : pool) n += q.Root.Get() != nullptr && q.Root->ActiveSelf() ? 1 : 0;
  return n;
}

platform::Vector4 ColourOf(const BossTelegraphs::Quad& q) {
  const auto v = q.Fill->GetPropertyBlock().Get("_Color");
  return v ? std::get<platform::Vector4>(*v) : platform::Vector4(-1.0f);
}

float FloatOf(const BossTelegraphs::Quad& q, const char* name) {
  const auto v = q.Fill->GetPropertyBlock().Get(name);
  return v ? std::get<float>(*v) : -100.0f;
}

class LichWinterStorm : public lich_testing::LichStage {
 protected:
  void TearDown() override { game::Preferences::Current().hitFlash = game::FlashLevel::Full; }

  void Enter(AiStage stage, int sinceTicks) {
    world.Boss->Ai.State = sim::StateId(AiAttack::AbsoluteWinter, stage);
    // The frame adds a tick.
    world.Boss->Ai.StateStartTick = world.Tick + 1 - sinceTicks;
    world.Boss->Ai.StateEndTick = world.Tick + 400;
  }
  void Step(double dt) {
    ++world.Tick;
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    host.Step(dt);
  }
  platform::ParticleSystem& Mist() { return *view->TemplateParts().Burst.Get(); }
  platform::ParticleSystem& Snow() { return *view->TemplateParts().Glints.Get(); }
  void Empty() {
    Mist().Clear(false);
    Snow().Clear(false);
  }
  const BossTelegraphs& Painter() const { return *view->WinterPainter(); }
  static bool Sheltered(const sim::BossState& boss, Vector3 p) {
    return sim::CatacombAttacks::InWinterShadow(boss, game::SimSpace::ToSim({p.x, 0.0f, p.z}));
  }
};

TEST_F(LichWinterStorm, GatheringWarnsTheArenaButTheShadowsAndTheBurstPaintsIt) {
  Bind();
  Frame();
  world.Boss->Seat = V(1, -2);
  world.Boss->Pillars = true;
  Lich().WinterSeat = V(3, -4);
  // Floor 1's wind-up is 5 s: 15 ticks in is a tenth.
  Enter(AiStage::Gathering, 15);
  Frame();
  ASSERT_EQ(view->WinterShapes().size(), 1u);
  const BossTelegraphs::Shape& shape = view->WinterShapes()[0];
  EXPECT_EQ(shape.Kind, presentation::DangerLook::ShapeArenaShadows);
  EXPECT_EQ(shape.Centre, V(1, -2));
  EXPECT_FLOAT_EQ(sim::ToSingle(shape.Size.X), 2.0f * F(sim::Tuning::BossArenaRadius));
  EXPECT_NEAR(shape.Radii.x, 2.0f, 1e-5f);
  EXPECT_NEAR(shape.Radii.y, -2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(shape.Radii.z, 6.0f);
  EXPECT_FLOAT_EQ(shape.Radii.w, 1.0f);
  // The first pillar, relative to the seat.
  const std::span<const Vec2> pillars = view->Pillars(world.Boss->Seat);
  EXPECT_NEAR(shape.A.x, F(pillars[0].X) - 1.0f, 1e-5f);
  EXPECT_NEAR(shape.A.y, F(pillars[0].Y) + 2.0f, 1e-5f);
  ASSERT_GE(Active(Painter().LiveQuads()), 1);
  EXPECT_NEAR(FloatOf(Painter().LiveQuads()[0], "_Progress"), 0.1f, 1e-4f);
  EXPECT_EQ(Active(Painter().PaintedQuads()), 0);

  // Without grave pillars every hole is cast far outside the arena.
  world.Boss->Pillars = false;
  Frame();
  EXPECT_GT(std::abs(view->WinterShapes()[0].A.x), 1000.0f);
  world.Boss->Pillars = true;

  // The burst: no warning, the hostile tint instead.
  Enter(AiStage::Bursting, 6);
  Frame();
  EXPECT_TRUE(view->WinterShapes().empty());
  ASSERT_EQ(Active(Painter().PaintedQuads()), 1);
  const BossTelegraphs::Quad& tint = Painter().PaintedQuads()[0];
  EXPECT_EQ(FloatOf(tint, "_Shape"), presentation::DangerLook::ShapeArenaShadows);
  EXPECT_FLOAT_EQ(ColourOf(tint).x, 0.38f);
  EXPECT_FLOAT_EQ(ColourOf(tint).y, 0.67f);
  EXPECT_FLOAT_EQ(ColourOf(tint).z, 1.0f);

  // Past the window nothing of the storm is painted.
  world.Boss->Ai.State = sim::StateId(AiAttack::AbsoluteWinter, AiStage::Recovery);
  Frame();
  EXPECT_EQ(Active(Painter().PaintedQuads()), 0);
}

TEST_F(LichWinterStorm, AGatheringEndsInAPopOrInAShatterWhenCancelled) {
  Bind();
  Frame();
  world.Boss->Pillars = true;
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled);
    Enter(AiStage::Gathering, 30);
    view->OnTelegraphStarted();
    Frame();
    if (cancelled) view->OnTelegraphCancelled();
    world.Boss->Ai.State = sim::StateId(AiAttack::None, AiStage::Idle);
    Frame();
    EXPECT_EQ(Painter().CurrentEnding(),
              cancelled ? BossTelegraphs::Ending::Shatter : BossTelegraphs::Ending::Pop);
    for (int i = 0; i < 12; ++i) Frame();
  }
}

// 2 s of window, six pulses 10 ticks apart; the strength fades over the
// last 0.45 s; the flash setting keeps 0.35 of each pulse at least.
TEST_F(LichWinterStorm, TheTintBrightensOnEachPulseAndFadesAtTheEnd) {
  Bind();
  Frame();
  world.Boss->Pillars = true;
  struct Case {
    int Elapsed;
    game::FlashLevel Flash;
    float Alpha;
  };
  using L = game::FlashLevel;
  for (const Case c :
       {Case{6, L::Full, 0.14f}, Case{10, L::Full, 0.31f}, Case{13, L::Full, 0.14f + 0.17f * 0.5f},
        Case{10, L::Off, 0.1995f}, Case{10, L::Medium, 0.14f + 0.17f * 0.675f},
        Case{0, L::Full, 0.31f}, Case{46, L::Full, 0.14f}, Case{57, L::Full, 0.14f * 0.1262003f},
        Case{60, L::Full, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.Elapsed << " ticks, flash " << static_cast<int>(c.Flash));
    game::Preferences::Current().hitFlash = c.Flash;
    Enter(AiStage::Bursting, c.Elapsed);
    Frame();
    ASSERT_EQ(Active(Painter().PaintedQuads()), 1);
    EXPECT_NEAR(ColourOf(Painter().PaintedQuads()[0]).w, c.Alpha, 1e-5f);
  }
}

TEST_F(LichWinterStorm, ALongFrameEmitsNoMoreThanATenthOfASecondWithNoShelterLeftOut) {
  Bind();
  Frame();
  // No grave pillars: every particle is emitted.
  world.Boss->Pillars = false;
  world.Boss->Seat = V(2, 1);
  // 7 ticks in: the blast is half way out and no pulse is lit.
  Enter(AiStage::Bursting, 7);
  Empty();
  Step(0.5);
  // 260, 55 and 120 a second for 0.1 s.
  int blast = 0, storm = 0;
  const float tickSeconds = F(sim::Tuning::TickSeconds);
  const float d = 7.0f * tickSeconds / presentation::LichAbsoluteWinter::BlastSeconds;
  const float reach =
      F(sim::Tuning::BossArenaRadius) * (1.0f - (1.0f - d) * (1.0f - d) * (1.0f - d));
  for (const platform::Particle& p : Mist().Particles()) {
    const float x = p.Position.x - 2.0f, z = p.Position.z - 1.0f;
    const float r = std::hypot(x, z);
    if (p.StartLifetime == 0.8f) {
      ++blast;
      EXPECT_GE(r, 0.75f * reach - 1e-3f);
      EXPECT_LE(r, 0.95f * reach + 1e-3f);
      EXPECT_NEAR(p.Velocity.x * z - p.Velocity.z * x, 0.0f, 1e-3f);  // straight out
      EXPECT_FLOAT_EQ(p.Velocity.y, 0.5f);
      EXPECT_EQ(p.StartColor.A, 107);
    } else {
      ++storm;
      EXPECT_FLOAT_EQ(p.StartLifetime, 1.2f);
      EXPECT_LE(r, 0.88f * F(sim::Tuning::BossArenaRadius) + 1e-3f);
      EXPECT_EQ(p.StartColor.A, 61);
      EXPECT_GE(p.StartSize(), 1.6f);
      EXPECT_LE(p.StartSize(), 2.4f);
    }
    EXPECT_GE(p.Position.y, 0.2f);
    EXPECT_LE(p.Position.y, 0.8f);
  }
  EXPECT_EQ(blast, 26);
  EXPECT_EQ(storm, 5);
  EXPECT_EQ(Snow().ParticleCount(), 12);
  for (const platform::Particle& p : Snow().Particles()) {
    EXPECT_GE(p.StartLifetime, 0.5f);
    EXPECT_LE(p.StartLifetime, 0.8f);
    EXPECT_LT(p.Velocity.y, 0.0f);
  }
  EXPECT_NEAR(view->BlastMistCarry(), 0.0f, 1e-4f);
  EXPECT_NEAR(view->StormMistCarry(), 0.5f, 1e-4f);
  EXPECT_NEAR(view->StormSnowCarry(), 0.0f, 1e-4f);
  // Once the blast has swept out its carry is dropped.
  Enter(AiStage::Bursting, 20);
  Frame();
  EXPECT_EQ(view->BlastMistCarry(), 0.0f);
}

TEST_F(LichWinterStorm, NothingOfTheStormIsEmittedInsideAShadow) {
  Bind();
  Frame();
  world.Boss->Pillars = true;
  Lich().WinterSeat = V(-3, 2);
  Enter(AiStage::Bursting, 1);
  const sim::BossState& boss = *world.Boss;
  int emitted = 0, late = 0;
  for (int i = 1; i <= 60; ++i) {
    Empty();
    Frame();
    for (const platform::Particle& p : Mist().Particles())
      EXPECT_FALSE(Sheltered(boss, p.Position));
    for (const platform::Particle& p : Snow().Particles())
      EXPECT_FALSE(Sheltered(boss, p.Position));
    const int n = Mist().ParticleCount() + Snow().ParticleCount();
    emitted += n;
    if (i > 56) late += n;
  }
  EXPECT_GT(emitted, 250);
  // The storm has all but died away in the last frames of the window.
  EXPECT_LT(late, 6);
}

TEST_F(LichWinterStorm, TheSwirlCirclesTheSeatDriftingOutAndIsStillAtIt) {
  struct Case {
    Vector3 Point;
    float Speed;
    Vector3 Velocity;
  };
  const Vector3 seat(1.0f, 0.0f, 2.0f);
  for (const Case c : {Case{{11.0f, 5.0f, 2.0f}, 1.0f, {0.1f, 0.0f, 1.0f}},
                       Case{{1.0f, 0.0f, -1.0f}, 4.5f, {4.5f, 0.0f, -0.45f}},
                       Case{{1.0f, 0.0f, 2.0f}, 1.2f, {0.0f, 0.0f, 0.0f}},
                       Case{{1.009f, 3.0f, 2.0f}, 1.2f, {0.0f, 0.0f, 0.0f}},
                       Case{{1.011f, 0.0f, 2.0f}, 1.0f, {0.1f, 0.0f, 1.0f}}}) {
    const Vector3 v = presentation::LichAbsoluteWinter::Swirl(seat, c.Point, c.Speed);
    EXPECT_NEAR(v.x, c.Velocity.x, 1e-5f) << c.Point.x << ", " << c.Point.z;
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, c.Velocity.z, 1e-5f) << c.Point.x << ", " << c.Point.z;
  }
  // Spots spread evenly over the inner disc: a quarter within half of it.
  sim::BossState boss;
  boss.Seat = V(-4, 3);
  int inner = 0;
  for (int i = 0; i < 4000; ++i) {
    const Vec2 p = presentation::LichAbsoluteWinter::StormSpot(boss, 10.0f);
    const float r = std::hypot(F(p.X) + 4.0f, F(p.Y) - 3.0f);
    ASSERT_LT(r, 8.8f + 1e-4f);
    inner += r < 4.4f ? 1 : 0;
  }
  EXPECT_NEAR(inner / 4000.0f, 0.25f, 0.03f);
}

// A Lich dressed without one of its emitters still draws the other's part.
TEST_F(LichWinterStorm, WithoutTheMistOrTheGlintEmitterTheOtherStillSnowsOrMists) {
  const LichView::Parts dressed = view->TemplateParts();
  for (const bool mist : {false, true}) {
    SCOPED_TRACE(mist ? "no glints" : "no mist");
    LichView::Parts parts = dressed;
    platform::ParticleSystem* kept = mist ? parts.Burst.Get() : parts.Glints.Get();
    (mist ? parts.Glints : parts.Burst) = nullptr;
    view->SetParts(std::move(parts));
    Bind();
    Frame();
    world.Boss->Pillars = false;
    Enter(AiStage::Bursting, 3);
    kept->Clear(false);
    const float snowBefore = view->StormSnowCarry();
    const float mistBefore = view->StormMistCarry();
    Frame();
    // A 1/30 s frame: 260/30 blast puffs and 55/30 storm puffs, or 4 flakes.
    EXPECT_EQ(kept->ParticleCount(), mist ? 8 + 1 : 4);
    if (mist) {
      EXPECT_NEAR(view->BlastMistCarry(), 0.6667f, 1e-3f);
      EXPECT_NEAR(view->StormMistCarry(), mistBefore + 0.8333f, 1e-3f);
      EXPECT_EQ(view->StormSnowCarry(), snowBefore);
    } else {
      EXPECT_EQ(view->BlastMistCarry(), 0.0f);
      EXPECT_EQ(view->StormMistCarry(), mistBefore);
    }
    view->ClearCombatPresentation();
    world.Boss->Ai.State = sim::StateId(AiAttack::None, AiStage::Idle);
  }
}

}  // namespace
