// The flame sweep's flares: laid band by band 0.08 s apart across the
// sweep's cone, one about every 1.25 m of arc, none beyond the arena wall,
// and one light kept a band.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/render/Light.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningSpells.h"

namespace {

using presentation::WardenStrikes;
using sim::Vec2;

constexpr double kTick = 1.0 / 30.0;
constexpr const char* kFlare = "Tests/WardenFireFlare";

Vec2 V(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

int LitLights() {
  int n = 0;
  for (const platform::Light* light : platform::Objects::FindAll<platform::Light>())
    if (light->Enabled()) ++n;
  return n;
}

class WardenFlameSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    platform::Assets::RegisterTemplate(kFlare, [](platform::GameObject& root) {
      platform::GameObject::Create("Glow", &root.Transform()).AddComponent<platform::Light>();
    });
    host.Step(kTick);
    library.FireFlare = kFlare;
    body.Position = V(0, 0);
    body.Radius = sim::SimScalar(2);
    s.Encounter = 1;
    s.Facing = V(1, 0);
    s.Ai.State = sim::StateId(sim::AiAttack::FlameSweep, sim::AiStage::WindUp);
    s.Ai.StateStartTick = 100;
    s.Ai.StateEndTick = 130;
    strikes.Winding(s, body, 100, 0.0f, Vec2{}, sim::ToSingle(sim::Tuning::BossArenaRadius));
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::EnemyState body;
  sim::WardenState s;
  WardenStrikes strikes{&library};
};

TEST_F(WardenFlameSweep, BandsLightOneAfterAnotherInsideTheWall) {
  const int before = WardenStrikes::FlaresLaid;
  strikes.Resolved(s.Facing, s.Facing);
  host.Step(0.001);
  // The first band (0 to 2.5 m, 1.25 m out) at once: three flares.
  EXPECT_EQ(WardenStrikes::FlaresLaid - before, 3);
  EXPECT_EQ(LitLights(), 1);
  host.Step(0.08);
  EXPECT_EQ(WardenStrikes::FlaresLaid - before, 3 + 10);
  for (int i = 0; i < 12; ++i) host.Step(kTick);
  // Bands at 5.75, 10.25 and 14.75 m add 10, 18 and 26; the two beyond the
  // 16.93 m wall add none. Each lit band keeps one light.
  EXPECT_EQ(WardenStrikes::FlaresLaid - before, 3 + 10 + 18 + 26);
  EXPECT_EQ(LitLights(), 4);
  for (const platform::Light* light : platform::Objects::FindAll<platform::Light>()) {
    const platform::Vector3 p = light->Transform().Position();
    EXPECT_LE(std::hypot(p.x, p.z), sim::ToSingle(sim::Tuning::BossArenaRadius) + 1e-3f);
  }
}

TEST_F(WardenFlameSweep, WithoutTheFlareTemplateNothingIsLaid) {
  library.FireFlare.clear();
  const int before = WardenStrikes::FlaresLaid;
  strikes.Resolved(s.Facing, s.Facing);
  for (int i = 0; i < 15; ++i) host.Step(kTick);
  EXPECT_EQ(WardenStrikes::FlaresLaid, before);
}

}  // namespace
