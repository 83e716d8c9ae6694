// Cooldown and passive readouts in the world: what they show, how long they
// stay opaque, and that they are gone at 1.3 s.
#include <gtest/gtest.h>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "presentation/looks/CooldownReadout.h"
#include "sim/core/SimEvent.h"

namespace {

using presentation::CooldownReadout;

constexpr double kFrame = 1.0 / 60.0;

TEST(CooldownReadoutView, ACooldownCutRisesOpaqueThenGoesAtItsEnd) {
  platform::Platform host;
  host.Step(kFrame);
  CooldownReadout::Prepare();
  EXPECT_EQ(CooldownReadout::Play(platform::Vector3(0.0f), 0.0f, 1.0f), nullptr);
  EXPECT_EQ(CooldownReadout::Play(platform::Vector3(0.0f), -2.0f, 1.0f), nullptr);
  CooldownReadout* readout = CooldownReadout::Play(platform::Vector3(1, 0, 2), 1.26f, 1.0f);
  ASSERT_NE(readout, nullptr);
  const platform::Ref<CooldownReadout> ref(readout);
  ASSERT_NE(readout->Label(), nullptr) << "no default font";
  EXPECT_NE(readout->Label()->Text().find("-1.3s cooldown"), std::string::npos);
  EXPECT_TRUE(readout->HasClock());
  EXPECT_FLOAT_EQ(readout->Transform().LocalScale().x, 0.6f);
  EXPECT_NEAR(readout->Transform().Position().y, CooldownReadout::Height, 1e-5f);
  for (int frame = 0; frame < 50; ++frame) host.Step(kFrame);  // 0.83 s
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_FLOAT_EQ(readout->Drawn().a, 1.0f);
  EXPECT_FLOAT_EQ(readout->Transform().LocalScale().x, 1.0f);
  EXPECT_GT(readout->Transform().Position().y, CooldownReadout::Height + 0.4f);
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
  proc.Amount = sim::SimScalar::FromRaw(sim::SimScalar::Scale / 4);
  CooldownReadout* readout = CooldownReadout::PlayPassive(proc, 0.5f);
  ASSERT_NE(readout, nullptr);
  ASSERT_NE(readout->Label(), nullptr);
  EXPECT_NE(readout->Label()->Text().find("+0.25 dash charge"), std::string::npos);
  EXPECT_FLOAT_EQ(readout->Drawn().a, 0.5f);
  proc.Other = static_cast<int>(sim::RuleId::ScatteringBeam);
  EXPECT_EQ(CooldownReadout::PlayPassive(proc, 1.0f), nullptr);
}

}  // namespace
