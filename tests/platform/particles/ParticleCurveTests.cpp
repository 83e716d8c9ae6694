// Key curves and the min-max values as the views scale and copy them, and
// size and colour over lifetime sampled at a particle's age.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "platform/backend/headless/Platform.h"
#include "platform/particles/ParticleGeometry.h"
#include "tests/platform/particles/ParticleTesting.h"

namespace {

using namespace platform;

TEST(ParticleCurves, KeyCurvesFollowTheirKeysAndTangentsAndHoldBeyondThem) {
  // A curve that shoots out steeply from a tenth, reaches 1 at 0.6 and holds.
  const KeyCurve reach(
      {{0.0f, 0.1f, 0.0f, 2.6f}, {0.6f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  // A key lists its time, value, incoming tangent and outgoing tangent, so the first one leaves
  // 0.1 with slope 2.6.
  EXPECT_FLOAT_EQ(reach.Evaluate(0.0f), 0.1f);
  EXPECT_FLOAT_EQ(reach.Evaluate(0.6f), 1.0f);
  EXPECT_FLOAT_EQ(reach.Evaluate(0.8f), 1.0f);
  // Outside the keys the end value is held and the tangent is not followed; following it would
  // give 0.1 - 2.6 = -2.5 here.
  EXPECT_FLOAT_EQ(reach.Evaluate(-1.0f), 0.1f);
  EXPECT_FLOAT_EQ(reach.Evaluate(2.0f), 1.0f);
  // Hermite at t = 0.5 of the first span: h00 0.5 × 0.1 + h10 0.125 × 0.6 × 2.6 + h01 0.5 × 1.
  EXPECT_FLOAT_EQ(reach.Evaluate(0.3f), 0.05f + 0.195f + 0.5f);
  EXPECT_FLOAT_EQ(KeyCurve::Linear(1.0f, 0.0f).Evaluate(0.25f), 0.75f);
  // Scaling has to reach the tangents as well as the values. With the values alone doubled, the
  // result at 0.3 would be 0.1 + 0.195 + 1.0 = 1.295 instead of 1.49.
  EXPECT_FLOAT_EQ(reach.Scaled(2.0f).Evaluate(0.3f), 2.0f * 0.745f);
  // A curve without keys evaluates to 0 rather than failing.
  EXPECT_FLOAT_EQ(KeyCurve().Evaluate(0.5f), 0.0f);
}

TEST(ParticleCurves, MinMaxCurvesEvaluateAndScaleByTheirKind) {
  const MinMaxCurve two(0.2f, 0.6f);
  // The first argument is the time, which constants ignore; the second blends from minimum to
  // maximum, here halfway between 0.2 and 0.6.
  EXPECT_FLOAT_EQ(two.Evaluate(0.0f, 0.5f), 0.4f);
  const MinMaxCurve twice = two.Scaled(2.0f);
  EXPECT_EQ(twice.Mode, CurveMode::TwoConstants);
  EXPECT_FLOAT_EQ(twice.ConstantMin, 0.4f);
  EXPECT_FLOAT_EQ(twice.ConstantMax, 1.2f);
  EXPECT_FLOAT_EQ(MinMaxCurve(3.0f).Scaled(0.5f).Evaluate(0.7f), 1.5f);

  const MinMaxCurve curve(3.0f, KeyCurve::Linear(0.0f, 1.0f));
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.5f);
  // A curve is scaled through its multiplier, 3 × 0.5 = 1.5, while its keys stay untouched. That
  // is why CurveMax still compares equal below.
  const MinMaxCurve halved = curve.Scaled(0.5f);
  EXPECT_EQ(halved.Mode, CurveMode::Curve);
  EXPECT_FLOAT_EQ(halved.Multiplier, 1.5f);
  EXPECT_EQ(halved.CurveMax, curve.CurveMax);
  const MinMaxCurve band(2.0f, KeyCurve::Linear(0.0f, 1.0f), KeyCurve::Linear(1.0f, 1.0f));
  // At time 0 the lower curve gives 0 and the upper one 1; a quarter of the way between them is
  // 0.25, and the multiplier 2 makes it 0.5.
  EXPECT_FLOAT_EQ(band.Evaluate(0.0f, 0.25f), 0.5f);
  EXPECT_FLOAT_EQ(band.Lowest(), 0.0f);
  EXPECT_FLOAT_EQ(band.Highest(), 2.0f);
  // Copies are values: changing one leaves the other.
  MinMaxCurve copy = band;
  copy.Multiplier = 9.0f;
  EXPECT_FLOAT_EQ(band.Multiplier, 2.0f);
}

// The highest value is walked in place: it must be the lowest of the
// negated curve, negated, to the bit, for every kind, with overshooting
// tangents and negative multipliers.
TEST(ParticleCurves, HighestIsTheNegatedCurvesLowestToTheBit) {
  const KeyCurve overshoot(
      {{0.0f, 0.1f, 0.0f, 7.3f}, {0.45f, 0.9f, -5.0f, -5.0f}, {1.0f, -0.3f, 2.0f, 0.0f}});
  // A single key leaves no span between keys to search, so the extreme has to come from the key
  // itself.
  const KeyCurve flat({{0.5f, 0.25f, 0.0f, 0.0f}});
  // Comparing bit patterns is stricter than comparing floats: EXPECT_FLOAT_EQ tolerates a few
  // units in the last place, and == takes 0 and -0 as equal.
  for (const KeyCurve& curve : {overshoot, flat, KeyCurve::Linear(2.0f, -1.0f), KeyCurve()})
    EXPECT_EQ(std::bit_cast<std::uint32_t>(curve.Highest()),
              std::bit_cast<std::uint32_t>(-curve.Scaled(-1.0f).Lowest()));
  // The second entry has its constants in descending order, so its highest value is the one given
  // as minimum. With a negative multiplier the highest value comes from the lowest point of the
  // curve, so the two searches trade places.
  const MinMaxCurve curves[] = {MinMaxCurve(0.7f),
                                MinMaxCurve(0.6f, -0.2f),
                                MinMaxCurve(3.0f, overshoot),
                                MinMaxCurve(-1.5f, overshoot),
                                MinMaxCurve(2.0f, overshoot, KeyCurve::Linear(1.0f, -2.0f)),
                                MinMaxCurve(-0.5f, flat, overshoot)};
  for (const MinMaxCurve& curve : curves)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(curve.Highest()),
              std::bit_cast<std::uint32_t>(-curve.Scaled(-1.0f).Lowest()));
  // The highest key is 0.9, and 3 × 0.9 = 2.7, so looking at the keys alone would fail here.
  // Midway through the first span the curve is already at 0.05 + 0.410625 + 0.45 + 0.28125 =
  // 1.191875, about 3.58 after the multiplier.
  EXPECT_GT(MinMaxCurve(3.0f, overshoot).Highest(), 2.7f);
}

TEST(ParticleCurves, GradientAlphasScaleByKindAndRandomColoursStay) {
  const Color half{1.0f, 0.5f, 0.25f, 0.8f};
  EXPECT_FLOAT_EQ(MinMaxGradient(half).AlphaScaled(0.5f).Evaluate(0.0f).a, 0.4f);
  const MinMaxGradient pair(Color(1.0f, 1.0f, 1.0f, 1.0f), Color(0.0f, 0.0f, 0.0f, 0.5f));
  EXPECT_FLOAT_EQ(pair.AlphaScaled(0.5f).ColorMin.a, 0.5f);
  EXPECT_FLOAT_EQ(pair.AlphaScaled(0.5f).ColorMax.a, 0.25f);
  EXPECT_FLOAT_EQ(pair.Evaluate(0.0f, 0.5f).r, 0.5f);

  Gradient fade;
  fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(0.5f, 0.1f, 0.0f), 1.0f}},
               {{1.0f, 0.0f}, {1.0f, 0.5f}, {0.0f, 1.0f}});
  const MinMaxGradient dimmed = MinMaxGradient(fade).AlphaScaled(0.5f);
  // Scaling a gradient rewrites the alpha of its keys and keeps their number and colours. At 0.25
  // both neighbouring alpha keys were 1, so the dimmed result is 0.5.
  ASSERT_EQ(dimmed.GradientMax.AlphaKeys().size(), 3u);
  EXPECT_FLOAT_EQ(dimmed.GradientMax.AlphaKeys()[1].Alpha, 0.5f);
  EXPECT_EQ(dimmed.GradientMax.ColorKeys()[1].Rgb, Vector3(0.5f, 0.1f, 0.0f));
  EXPECT_FLOAT_EQ(dimmed.Evaluate(0.25f).a, 0.5f);

  const MinMaxGradient random = MinMaxGradient::RandomFrom(fade);
  // A random gradient is sampled at the second argument instead of the time, and AlphaScaled
  // leaves it alone: the alpha at 0.5 is still 1, not 0.5.
  EXPECT_FLOAT_EQ(random.AlphaScaled(0.5f).Evaluate(0.0f, 0.5f).a, 1.0f);
  // Position 1.0 gives red 0.5; sampling at the time 0.9 would give 0.55.
  EXPECT_FLOAT_EQ(random.Evaluate(0.9f, 1.0f).r, 0.5f);
}

TEST(ParticleOverLifetime, SizeAndColourCurvesAreSampledAtTheParticlesAge) {
  Platform host;
  ParticleSettings s = velmora::testing::QuietSettings();
  s.Main.StartLifetime = 1.0f;
  s.Main.StartSize = 0.8f;
  s.Main.StartColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
  s.SizeOverLifetime = {.Enabled = true, .Size = MinMaxCurve(1.0f, KeyCurve::Linear(1.0f, 0.0f))};
  Gradient fade;
  fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(0.45f, 0.1f, 0.02f), 1.0f}},
               {{1.0f, 0.0f}, {0.0f, 1.0f}});
  s.ColorOverLifetime = {.Enabled = true, .Color = fade};
  ParticleSystem& system = velmora::testing::AddSystem("Burst", s);
  system.Emit(1);
  // The particle is emitted before the steps, so it ages through all fifteen: 15/60 of a second
  // out of a lifetime of 1.
  host.Step(1.0 / 60.0, 15);  // a quarter of its life
  const Particle& p = system.Particles()[0];
  EXPECT_NEAR(p.AgeShare(), 0.25f, 1e-5f);
  // The curve multiplies the start size: 0.8 × (1 - 0.25) = 0.6.
  EXPECT_NEAR(CurrentSize(p, system.Settings()).x, 0.6f, 1e-5f);
  const Color color = CurrentColor(p, system.Settings());
  // The start colour is white, so the product is the gradient itself: red has gone a quarter of
  // the way from 1 to 0.45, which is 0.8625.
  EXPECT_NEAR(color.r, 1.0f - 0.25f * 0.55f, 1e-5f);
  EXPECT_NEAR(color.g, 1.0f - 0.25f * 0.9f, 1e-5f);
  EXPECT_NEAR(color.a, 0.75f, 1e-5f);
  // The start values themselves stay as they were.
  EXPECT_FLOAT_EQ(p.StartSize(), 0.8f);
  EXPECT_EQ(p.StartColor, (Color32{255, 255, 255, 255}));

  // What is drawn is the sampled size and colour.
  const Mesh* mesh = system.FrameMesh({0.0f, 0.0f, -10.0f});
  ASSERT_NE(mesh, nullptr);
  // The first two vertices of a quad span its width, so their distance is the sampled size.
  const Vector3 edge = mesh->Positions()[1] - mesh->Positions()[0];
  EXPECT_NEAR(edge.x, 0.6f, 1e-5f);
  EXPECT_NEAR(mesh->Colors()[0].a, 0.75f, 1e-5f);
}

}  // namespace
