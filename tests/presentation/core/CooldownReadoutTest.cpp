// Cooldown, duration and passive readouts in the world: what they show, how
// long they stay opaque, and that they are gone at 1.3 s.
#include <gtest/gtest.h>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/CooldownReadout.h"
#include "sim/core/SimEvent.h"

namespace {

using presentation::CooldownReadout;

// Plays readouts on a headless host and steps it frame by frame, checking text, opacity, scale and
// height at chosen ages. Cooldown readouts are destroyed at their end, while duration readouts
// come from a shared pool and return to it inactive. Weak references tell the two apart: one reads
// null after the end, the other still finds its object. Ages come from counting fixed frames of
// this length, so the frame counts below depend on it.
constexpr double kFrame = 1.0 / 60.0;

TEST(CooldownReadoutView, ACooldownCutRisesOpaqueThenGoesAtItsEnd) {
  platform::Platform host;
  host.Step(kFrame);
  CooldownReadout::Prepare();
  // Zero and negative cuts make no readout at all, so callers must be ready for a null result.
  EXPECT_EQ(CooldownReadout::Play(platform::Vector3(0.0f), 0.0f, 1.0f), nullptr);
  EXPECT_EQ(CooldownReadout::Play(platform::Vector3(0.0f), -2.0f, 1.0f), nullptr);
  CooldownReadout* readout = CooldownReadout::Play(platform::Vector3(1, 0, 2), 1.26f, 1.0f);
  ASSERT_NE(readout, nullptr);
  // The raw pointer dangles once the readout destroys itself, so the reference is checked before
  // each later use of it.
  const platform::Ref<CooldownReadout> ref(readout);
  ASSERT_NE(readout->Label(), nullptr) << "no default font";
  // 1.26 is shown rounded to one decimal, with a minus sign because the cooldown gets shorter.
  EXPECT_NE(readout->Label()->Text().find("-1.3s cooldown"), std::string::npos);
  EXPECT_TRUE(readout->HasClock());
  EXPECT_FLOAT_EQ(readout->Transform().LocalScale().x, 0.6f);
  EXPECT_NEAR(readout->Transform().Position().y, CooldownReadout::Height, 1e-5f);
  for (int frame = 0; frame < 50; ++frame) host.Step(kFrame);  // 0.83 s
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_FLOAT_EQ(readout->Drawn().a, 1.0f);
  EXPECT_FLOAT_EQ(readout->Transform().LocalScale().x, 1.0f);
  EXPECT_GT(readout->Transform().Position().y, CooldownReadout::Height + 0.4f);
  // 76 frames in all, just short of 1.3 s: the object still exists but has almost faded out.
  for (int frame = 0; frame < 26; ++frame) host.Step(kFrame);  // 1.27 s
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_LT(readout->Drawn().a, 0.1f);
  for (int frame = 0; frame < 3; ++frame) host.Step(kFrame);  // 1.32 s
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST(CooldownReadoutView, PassiveProcsShowTheirRulesText) {
  platform::Platform host;
  host.Step(kFrame);
  sim::SimEvent proc{.Type = sim::SimEventType::PassiveProc,
                     .Subject = 1,
                     .Other = static_cast<int>(sim::RuleId::CloseCall)};
  EXPECT_EQ(CooldownReadout::PlayPassive(proc, 1.0f), nullptr);  // amount 0
  // A quarter of the fixed-point scale is 0.25, which the text shows with two decimals.
  proc.Amount = sim::SimScalar::FromRaw(sim::SimScalar::Scale / 4);
  CooldownReadout* readout = CooldownReadout::PlayPassive(proc, 0.5f);
  ASSERT_NE(readout, nullptr);
  ASSERT_NE(readout->Label(), nullptr);
  EXPECT_NE(readout->Label()->Text().find("+0.25 dash charge"), std::string::npos);
  EXPECT_FLOAT_EQ(readout->Drawn().a, 0.5f);
  // The amount is still 0.25 here, so the null result comes from the rule alone.
  proc.Other = static_cast<int>(sim::RuleId::ScatteringBeam);
  EXPECT_EQ(CooldownReadout::PlayPassive(proc, 1.0f), nullptr);
}

TEST(CooldownReadoutView, DurationGainsComeFromThePointsPoolAndGoBackAtTheirEnd) {
  platform::Platform host;
  host.Step(kFrame);
  presentation::ChainEffectPool::ResetStatics();
  const platform::Vector3 at(1.0f, 0.0f, 2.0f);
  EXPECT_EQ(CooldownReadout::PlayDuration(at, 0.0f, 1.0f), nullptr);
  EXPECT_EQ(CooldownReadout::PlayDuration(at, -0.3f, 1.0f), nullptr);
  presentation::ChainEffectPool& pool = presentation::ChainEffectPool::At(at);
  EXPECT_EQ(pool.FreeReadouts(), 0);
  CooldownReadout* readout = CooldownReadout::PlayDuration(at, 0.3f, 0.5f);
  ASSERT_NE(readout, nullptr);
  // Unlike in the cooldown test, this reference must stay valid past the end, since the pool keeps
  // the object.
  const platform::Ref<CooldownReadout> ref(readout);
  EXPECT_EQ(readout->GameObject().Name(), "Duration readout");
  EXPECT_EQ(&readout->Transform().Parent()->GameObject(), &pool.GameObject());
  EXPECT_TRUE(readout->GameObject().ActiveSelf());
  EXPECT_FALSE(readout->HasClock());
  ASSERT_NE(readout->Label(), nullptr) << "no default font";
  EXPECT_EQ(readout->Label()->Text(), "<b>+0.3s duration</b>");
  EXPECT_EQ(readout->Drawn(), platform::Color(1.0f, 0.78f, 0.43f, 0.5f));
  EXPECT_FLOAT_EQ(readout->Transform().LocalScale().x, 0.6f);
  EXPECT_NEAR(readout->Transform().Position().y, CooldownReadout::Height, 1e-5f);
  // 77 frames are 1.283 s and two more make 1.317 s, so the pair brackets the end at 1.3 s.
  for (int frame = 0; frame < 77; ++frame) host.Step(kFrame);  // 1.28 s
  EXPECT_TRUE(readout->GameObject().ActiveSelf());
  for (int frame = 0; frame < 2; ++frame) host.Step(kFrame);  // 1.32 s
  // Gone from the world, idle in its pool.
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_FALSE(readout->GameObject().ActiveSelf());
  EXPECT_EQ(pool.FreeReadouts(), 1);
  // The next gain reuses it with its own text; one beside it takes another.
  EXPECT_EQ(CooldownReadout::PlayDuration(at, 0.5f, 1.0f), readout);
  // Reuse has to restart the age, or the readout would be over as soon as it was shown.
  EXPECT_FLOAT_EQ(readout->Age(), 0.0f);
  EXPECT_EQ(readout->Label()->Text(), "<b>+0.5s duration</b>");
  CooldownReadout* beside = CooldownReadout::PlayDuration(at, 0.4f, 1.0f);
  ASSERT_NE(beside, nullptr);
  // The first readout is still playing, so the second gain must not take it over or change its
  // text.
  EXPECT_NE(beside, readout);
  EXPECT_EQ(readout->Label()->Text(), "<b>+0.5s duration</b>");
  EXPECT_EQ(pool.FreeReadouts(), 0);
}

}  // namespace
