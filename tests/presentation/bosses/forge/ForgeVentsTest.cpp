// The furnace's particles: whole particles taken from carried debts under
// each emitter's cap, and an exhaust front that never spawns at the wall.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/forge/ForgeVents.h"
#include "sim/core/SimScalarFloat.h"

namespace {

using presentation::ForgeVents;

TEST(ForgeVents, DebtsCarryFractionsAndCapsHold) {
  struct Case {
    float Debt, Owed;
    int Cap, Taken;
    float Left;
  };
  for (const Case c :
       {Case{0.0f, 0.6f, 30, 0, 0.6f}, Case{0.6f, 0.6f, 30, 1, 0.2f}, Case{0.0f, 3.5f, 30, 3, 0.5f},
        Case{0.0f, 50.25f, 30, 30, 20.25f}, Case{0.5f, -2.0f, 30, 0, 0.5f}}) {
    float debt = c.Debt;
    EXPECT_EQ(ForgeVents::Take(debt, c.Owed, c.Cap), c.Taken) << c.Owed;
    EXPECT_NEAR(debt, c.Left, 1e-5f) << c.Owed;
  }
}

class Pulse : public ::testing::Test {
 protected:
  platform::ParticleSystem& System(const char* name) {
    auto& s = platform::GameObject::Create(name).AddComponent<platform::ParticleSystem>();
    s.SetMaxParticles(5000);
    return s;
  }
  platform::Platform host;
  platform::ParticleSystem& flame = System("Flame");
  platform::ParticleSystem& sparks = System("Sparks");
  platform::ParticleSystem& soot = System("Soot");
  ForgeVents::Systems fx{nullptr, &soot, nullptr, &sparks, &flame};
  ForgeVents vents;
  const float arena = 16.9257f;
};

TEST_F(Pulse, NoParticleStartsWithin04OfTheArenaWall) {
  // A front reaching the wall from a body off the seat.
  const sim::Vec2 seat{sim::FromSingle(1.0f), sim::FromSingle(-2.0f)};
  const sim::Vec2 centre{sim::FromSingle(4.0f), sim::FromSingle(-2.0f)};
  int emitted = 0;
  for (int frame = 0; frame < 10; ++frame)
    emitted += vents.PulseFront(fx, centre, seat, 15.0f, 1.5f, arena, 20.0f, 1.0f / 30.0f);
  ASSERT_GT(emitted, 0);
  int seen = 0;
  for (const platform::ParticleSystem* s : {&flame, &sparks, &soot})
    for (const auto& p : s->Particles()) {
      ++seen;
      EXPECT_LE(std::hypot(p.Position.x - 1.0f, p.Position.z + 2.0f), arena - 0.4f + 1e-4f);
    }
  EXPECT_EQ(seen, emitted);
  // A front wholly past the wall emits nothing.
  EXPECT_EQ(vents.PulseFront(fx, seat, seat, 40.0f, 1.5f, arena, 20.0f, 1.0f / 30.0f), 0);
}

TEST_F(Pulse, AFrameOwingLessThanOneFlameCarriesItToTheNext) {
  // 7 flames a metre of front a second: 0.6 owed a frame.
  const float front = 1.0f;
  const float dt = 0.6f / (7.0f * 6.2831853f * front);
  const sim::Vec2 seat{};
  fx.RimSparks = nullptr;
  fx.CrackSmoke = nullptr;
  EXPECT_EQ(vents.PulseFront(fx, seat, seat, front, 1.5f, arena, 20.0f, dt), 0);
  EXPECT_NEAR(vents.FlameDebt(), 0.6f, 1e-4f);
  EXPECT_EQ(vents.PulseFront(fx, seat, seat, front, 1.5f, arena, 20.0f, dt), 1);
  EXPECT_NEAR(vents.FlameDebt(), 0.2f, 1e-4f);
  EXPECT_EQ(flame.Particles().size(), 1u);
}

TEST_F(Pulse, TheJetsStopGrowing03SecondsAfterVentingEnds) {
  auto& chest = platform::GameObject::Create("Chest");
  chest.Transform().SetPosition({0.0f, 4.0f, 0.0f});
  EXPECT_EQ(vents.Vent(fx, true, 0.8f, 0.0f, 1.0f / 30.0f, &chest.Transform(), {}, 0.1f), 0.8f);
  EXPECT_GT(soot.Particles().size(), 0u);
  EXPECT_NEAR(vents.Vent(fx, false, 1.0f, 3.0f, 1.0f / 30.0f, &chest.Transform(), {}, 0.15f), 0.3f,
              1e-5f);
  EXPECT_EQ(vents.Vent(fx, false, 1.0f, 6.0f, 1.0f / 30.0f, &chest.Transform(), {}, 0.15f), 0.0f);
  const std::size_t before = soot.Particles().size();
  vents.Vent(fx, false, 1.0f, 9.0f, 1.0f / 30.0f, &chest.Transform(), {}, 0.15f);
  EXPECT_EQ(soot.Particles().size(), before);
}

}  // namespace
