// A burst's explosion shaped for its footprint, the fire wall's eruption
// filling its capsule with delayed particles, and the footprint's flash.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "presentation/effects/BlastFill.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "tests/presentation/effects/EffectRecordFixture.h"

namespace {

using namespace presentation;
using namespace presentation::BlastFill;
using platform::ParticleSystem;
using platform::Vector2;

using effects_testing::kFrame;

// Checks the shaping rules as plain functions, with no view or simulation involved.
TEST(BlastFill, PureRules) {
  // The argument is the footprint's full length and width. A 10 x 2 capsule is an 8 x 2 rectangle
  // plus a circle of radius 1, so its area is 16 + 3.14 = 19.14, and dividing by 12 gives about
  // 1.6. The 2 x 2 circle would come to only 0.26 but is held at 1, and 60 x 4 would come to about
  // 19.7 but is capped at 8.
  EXPECT_EQ(BlastFillMultiplier(Vector2(2.0f, 2.0f)), 1.0f);
  EXPECT_NEAR(BlastFillMultiplier(Vector2(10.0f, 2.0f)), (2.0f * 8.0f + 3.14159265f) / 12.0f,
              1e-5f);
  EXPECT_EQ(BlastFillMultiplier(Vector2(60.0f, 4.0f)), 8.0f);

  // Smoke is thinned, 10 down to 6 and 3 down to 2, but a single puff is kept; tongues keep their
  // full number.
  struct Count {
    EruptionRole role;
    int n, particles;
  };
  for (const Count c : {Count{EruptionRole::Smoke, 1, 1}, Count{EruptionRole::Smoke, 3, 2},
                        Count{EruptionRole::Smoke, 10, 6}, Count{EruptionRole::Tongue, 7, 7}})
    EXPECT_EQ(FillParticles(c.role, c.n), c.particles);
  // Ties go to the even neighbour, so 2.5 gives 2 where ordinary rounding would give 3.
  EXPECT_EQ(RoundHalfEven(2.5f), 2);
  EXPECT_EQ(RoundHalfEven(3.5f), 4);

  // The strength holds at 1 until 0.06 s and falls to 0 at 0.35 s. Halfway down, at 0.205 s, it is
  // 0.25 and not 0.5, so the fall is the square of the time left.
  EXPECT_EQ(BlastFlashStrength(0.0f), 1.0f);
  EXPECT_EQ(BlastFlashStrength(0.06f), 1.0f);
  EXPECT_NEAR(BlastFlashStrength(0.205f), 0.25f, 1e-5f);
  EXPECT_EQ(BlastFlashStrength(0.35f), 0.0f);

  // The result is a range whose low end is half its high end. A second argument of 0 gives ten
  // times the speed found at 0.5 and stays finite, so the rule doesn't divide by zero.
  EXPECT_EQ(ExplosionSpeed(4.0f, 0.5f, 2.0f), Vector2(4.4f, 8.8f));
  EXPECT_EQ(ExplosionSpeed(4.0f, 0.0f, 2.0f), Vector2(44.0f, 88.0f));
  // Half of the 0.035 s random part on top of 0.15 s gives 0.1675 s. With the whole random part it
  // is 0.185 s, the longest delay the view test below waits out.
  EXPECT_NEAR(EruptionDelay(2.0f, 0.5f), 0.15f + 0.0175f, 1e-6f);
  // NaN is the answer for a role without a gravity of its own. It never equals itself, so it has
  // to be tested with isnan.
  EXPECT_TRUE(std::isnan(EruptionGravity(EruptionRole::Flash)));
  EXPECT_EQ(EruptionGravity(EruptionRole::Ember), 0.5f);

  // Points fall inside the capsule: across within the radius, along within
  // the half length plus it.
  for (int i = 0; i < 200; ++i) {
    // Integer division splits i into digits: u and v each take ten values from 0 to 1, and w is
    // 0.01 for the first hundred points and 0.99 for the second, near both ends of its range.
    const float u = (i % 10) / 9.0f, v = (i / 10 % 10) / 9.0f, w = (i / 100) * 0.98f + 0.01f;
    const Vector2 p = PointInCapsule(Vector2(0.0f, 3.0f), 1.0f, u, v, w);
    EXPECT_LE(std::abs(p.x), 1.0f + 1e-5f);
    EXPECT_LE(std::abs(p.y), 4.0f + 1e-5f);
  }
  // A line half of zero length has no direction, and the point must still come out as the centre
  // and not as NaN.
  EXPECT_EQ(PointInCapsule(Vector2(0.0f), 1.0f, 0.0f, 0.0f, 0.5f), Vector2(0.0f));
}

// Adds burst records to a live simulation so that a real view can be shown on them.
class BlastFillViewTest : public effects_testing::EffectRecordTest {
 protected:
  // A zero lineHalf makes a round burst; anything else stretches it into a capsule. The burst
  // starts and fires on the current tick. The returned reference is to the world's record, so
  // ending it changes what the view is showing.
  sim::EffectState& Burst(sim::AbilityId source, sim::Vec2 lineHalf) {
    auto burst = std::make_shared<sim::EffectState>();
    burst->Source = source;
    burst->Body = sim::Body::Burst;
    burst->Element = sim::Element::Fire;
    burst->OwnerId = 1;
    burst->Radius = 1;
    burst->LineHalf = lineHalf;
    burst->StartTick = burst->FireTick = simulation->World().Tick;
    return simulation->World().AddEffect(burst);
  }

  // Returns -1 when the system has no burst at all, which keeps that case apart from a burst whose
  // count was set to 0.
  static int BurstCount(const ParticleSystem& system) {
    const auto& bursts = system.Settings().Emission.Bursts;
    return bursts.empty() ? -1 : static_cast<int>(bursts.front().Count.ConstantMax);
  }
};

TEST_F(BlastFillViewTest, AFireWallBurstFillsItsCapsuleWithARippleAndFlashesItsFootprint) {
  // Footprint 10 × 2: a line half of 4 and radius 1.
  sim::EffectState& wall = Burst(sim::AbilityId::FlameWall, {4, 0});
  platform::GameObject& object = *platform::Assets::Instantiate("Effects/Fire/Burst");
  EffectView& view = *object.GetComponent<EffectView>();
  view.Show(loop.get(), wall, 1.0f);
  const EffectView::Systems& systems = view.ExplosionSystems();
  // Fatal because the checks below index the systems up to 3.
  ASSERT_EQ(systems.size(), 4u);  // the blast, its shards, smoke and tongues
  const float multiplier = BlastFillMultiplier(Vector2(10.0f, 2.0f));
  int filled = 0;
  for (std::size_t i = 0; i < systems.size(); ++i) {
    const ParticleSystem& system = *systems[i].Get();
    // Every system with a burst above one fills instead of bursting.
    if (view.FillCount(static_cast<int>(i)) > 0) {
      ++filled;
      // The burst entry is still there but emits nothing, so the particles aren't released twice,
      // once by the burst and once by the fill.
      EXPECT_EQ(BurstCount(system), 0);
      EXPECT_EQ(system.Settings().Shape.Type, platform::ShapeType::Box);
      EXPECT_FLOAT_EQ(system.Settings().Shape.Scale.x, 9.0f);
    }
  }
  // The checks in the loop run only for filled systems, so this count makes sure that none was
  // skipped.
  EXPECT_EQ(filled, 4);
  EXPECT_EQ(RoleOf(*systems[0].Get()), EruptionRole::Fireball);
  EXPECT_EQ(RoleOf(*systems[1].Get()), EruptionRole::Ember);
  EXPECT_EQ(RoleOf(*systems[3].Get()), EruptionRole::Tongue);
  EXPECT_EQ(systems[3].Get()->Main().GravityModifier, 0.9f);
  EXPECT_TRUE(systems[3].Get()->Settings().Noise.Enabled);
  // The multiplier is about 1.595, so the authored 10 becomes 15.95 and rounds to 16.
  EXPECT_EQ(view.FillCount(2), RoundHalfEven(multiplier * 10.0f));  // the smoke's 10

  wall.End(sim::EndReason::Fired);
  view.End();
  // Ending the view queues the particles with their delays instead of releasing them all at once,
  // so some are still waiting straight after End.
  EXPECT_GT(view.PendingEruption(), 0);
  EXPECT_TRUE(view.BlastFlashRunning());
  auto& footprint =
      *object.Transform().Find("Footprint")->GameObject().GetComponent<platform::Renderer>();
  EXPECT_TRUE(footprint.Enabled());
  EXPECT_FLOAT_EQ(std::get<float>(*footprint.GetPropertyBlock().Get("_Body")), 0.3f);
  for (int i = 0; i < 12; ++i) host.Step(kFrame);  // 0.2 s: every delay (at most 0.185) passed
  EXPECT_EQ(view.PendingEruption(), 0);
  // At 0.2 s the last particles are out but the flash runs until 0.35 s, so the footprint must
  // stay on. Ten more frames make about 0.37 s.
  EXPECT_TRUE(footprint.Enabled());
  for (int i = 0; i < 10; ++i) host.Step(kFrame);  // past 0.35 s
  EXPECT_FALSE(view.BlastFlashRunning());
  EXPECT_FALSE(footprint.Enabled());
  platform::Destroy(object);
}

// The counterpart of the wall test: the same ability, radius and template, but no line half, so
// the footprint is 2 x 2 and the fill must stay out of it.
TEST_F(BlastFillViewTest, ARoundBurstKeepsItsAuthoredShapeAndCounts) {
  sim::EffectState& round = Burst(sim::AbilityId::FlameWall, {});
  platform::GameObject& object = *platform::Assets::Instantiate("Effects/Fire/Burst");
  EffectView& view = *object.GetComponent<EffectView>();
  view.Show(loop.get(), round, 1.0f);
  for (std::size_t i = 0; i < view.ExplosionSystems().size(); ++i) {
    const ParticleSystem& system = *view.ExplosionSystems()[i].Get();
    EXPECT_EQ(view.FillCount(static_cast<int>(i)), 0);
    EXPECT_NE(system.Settings().Shape.Type, platform::ShapeType::Box);
  }
  // The smoke keeps its burst of 10, the number the wall test multiplies.
  EXPECT_EQ(BurstCount(*view.ExplosionSystems()[2].Get()), 10);
  round.End(sim::EndReason::Fired);
  view.End();
  // This burst also ends as Fired, yet nothing is queued and the footprint doesn't flash: both
  // belong to the stretched shape alone.
  EXPECT_EQ(view.PendingEruption(), 0);
  EXPECT_FALSE(view.BlastFlashRunning());
  platform::Destroy(object);
}

}  // namespace
