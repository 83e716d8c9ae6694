// Explosion volleys within a frame and the seeded storm burst patterns.
#include <gtest/gtest.h>

#include <cmath>

#include "presentation/effects/EffectMoments.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/TuningShop.h"

namespace {

using namespace presentation;

TEST(StormBurstMomentsTest, AVolleyDimsEveryExplosionAfterTheFirstOfItsFrame) {
  // Starts true so that the check after the first call proves the volley also writes the flag back
  // to false.
  bool dim = true;
  EXPECT_FLOAT_EQ(EffectMoments::ExplosiveVolley(500, dim), 1.0f);
  EXPECT_FALSE(dim);
  EXPECT_FLOAT_EQ(EffectMoments::ExplosiveVolley(500, dim), 0.6f);
  EXPECT_TRUE(dim);  // the first drops to 0.6 when the second arrives
  // A third explosion is dimmed as well but no longer asks for the first to drop, since that has
  // already happened. A new frame number then starts a new volley at 1.0.
  EXPECT_FLOAT_EQ(EffectMoments::ExplosiveVolley(500, dim), 0.6f);
  EXPECT_FALSE(dim);
  EXPECT_FLOAT_EQ(EffectMoments::ExplosiveVolley(501, dim), 1.0f);
  EXPECT_FALSE(dim);
}

const sim::EffectState& Burst(int id, sim::SimScalar radius) {
  // One static record is refilled by each call, so a returned reference shows the newest call's
  // values. Take the pattern from it before calling again, as the tests do.
  static sim::EffectState burst;
  burst.Id = id;
  burst.Radius = radius;
  burst.Position = sim::Vec2(sim::SimScalar(2), sim::SimScalar(5));
  return burst;
}

TEST(StormBurstMomentsTest, ADischargeIsTheSameForItsIdAndScalesWithItsRadius) {
  const auto standard = EffectMoments::DischargePattern(Burst(37, sim::Tuning::DischargeRadius));
  const auto again = EffectMoments::DischargePattern(Burst(37, sim::Tuning::DischargeRadius));
  ASSERT_GE(standard.Bolts, 6);
  ASSERT_LE(standard.Bolts, 9);
  ASSERT_EQ(again.Bolts, standard.Bolts);
  for (int i = 0; i < standard.Bolts; ++i) {
    EXPECT_EQ(again.Strikes[i].To, standard.Strikes[i].To);
    EXPECT_EQ(again.Strikes[i].Bend, standard.Strikes[i].Bend);
  }
  EXPECT_FLOAT_EQ(standard.Hub.y - standard.Centre.y, 1.0f);
  EXPECT_FLOAT_EQ(standard.Centre.y, 0.04f);
  EXPECT_EQ(standard.InnerArcs, 4);
  // Twice the radius doubles the hub's height over the centre, from 1 to 2, and each strike's bend
  // with it.
  const auto twice = EffectMoments::DischargePattern(Burst(37, sim::Tuning::DischargeRadius * 2));
  EXPECT_FLOAT_EQ(twice.Hub.y - twice.Centre.y, 2.0f);
  for (int i = 0; i < standard.Bolts; ++i)
    EXPECT_NEAR(twice.Strikes[i].Bend, 2.0f * standard.Strikes[i].Bend, 1e-5f);
  const auto other = EffectMoments::DischargePattern(Burst(38, sim::Tuning::DischargeRadius));
  EXPECT_NE(other.Strikes[0].To, standard.Strikes[0].To);
}

TEST(StormBurstMomentsTest, ADetonationHasElevenBoltsAndNoInnerArcs) {
  const auto p = EffectMoments::DetonationPattern(Burst(5, sim::Tuning::DetonationRadius));
  EXPECT_EQ(p.Bolts, 11);
  EXPECT_EQ(p.InnerArcs, 0);
  EXPECT_FLOAT_EQ(p.Width, 0.338f);
  for (int i = 0; i < p.Bolts; ++i) {
    const float reach = std::hypot(p.Strikes[i].To.x - p.Centre.x, p.Strikes[i].To.z - p.Centre.z);
    // The strikes must land between 3.68 and 4 from the centre, measured on the floor plane; the
    // 1e-4 is room for float rounding.
    EXPECT_GE(reach, 0.92f * 4.0f - 1e-4f);
    EXPECT_LE(reach, 4.0f + 1e-4f);
  }
}

}  // namespace
