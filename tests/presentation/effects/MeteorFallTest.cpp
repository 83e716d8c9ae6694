// A meteor's falling rock and shadow on the catalogue's meteor view, its
// landing record and the boulder's hand-over, and a fragment's arc.
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/MeteorFall.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/records/EffectState.h"
#include "tests/presentation/effects/EffectRecordFixture.h"

namespace {

using namespace presentation;
using platform::Vector3;

using effects_testing::kFrame;

class MeteorFallTest : public effects_testing::EffectRecordTest {
 protected:
  // Puts a fire burst of radius 3 into the world, starting at the current tick. The caller gets a
  // reference to the world's record and can end the meteor by setting Dead.
  sim::EffectState& Meteor(sim::Vec2 at) {
    auto meteor = std::make_shared<sim::EffectState>();
    meteor->Source = sim::AbilityId::Meteor;
    meteor->Body = sim::Body::Burst;
    meteor->Element = sim::Element::Fire;
    meteor->OwnerId = 1;
    meteor->Radius = 3;
    meteor->Position = at;
    meteor->StartTick = simulation->World().Tick;
    // The fall length is worked out from the record itself, so the fields above are filled in
    // first.
    meteor->FireTick = simulation->World().Tick + EffectView::BurstFallTicks(*meteor);
    return simulation->World().AddEffect(meteor);
  }

  // Makes the catalogue's meteor object and binds its view to the record and the fixture's loop.
  // The test destroys the object when it is done.
  platform::GameObject& Show(sim::EffectState& meteor) {
    platform::GameObject& object = *platform::Assets::Instantiate("Effects/Fire/Meteor");
    object.GetComponent<EffectView>()->Show(loop.get(), meteor, 1.0f);
    return object;
  }
};

TEST_F(MeteorFallTest, AMeteorOfRadiusThreeDrawsItsRockAndAGrowingShadow) {
  EXPECT_FLOAT_EQ(MeteorFall::RockDiameter(Meteor({}), 3.0f), 2.4f);
  sim::EffectState& meteor = Meteor({});
  platform::GameObject& object = Show(meteor);
  MeteorFall& fall = *object.GetComponent<MeteorFall>();
  ASSERT_NE(fall.View.Get(), nullptr);
  host.Step(kFrame);
  const int ticks = EffectView::BurstFallTicks(meteor);
  // The steps below move the world to both ends of the fall, which needs a fall longer than one
  // tick.
  ASSERT_GT(ticks, 1);
  // Progress is read after the step and from the loop's own tick, so the expected values use the
  // same moment as the drawn frame.
  const float p = EffectView::BurstProgress(meteor, loop->FriendlyTick());
  EXPECT_NEAR(fall.Stone.Get()->LocalScale().x, 2.4f, 1e-5f);
  // The full shadow is 2.4 * 1.625 = 3.9 across. It starts at 0.3 of that, 1.17, and gains the
  // remaining 0.7 in proportion to progress.
  EXPECT_NEAR(fall.Shadow.Get()->Transform().LocalScale().x, 2.4f * 1.625f * (0.3f + 0.7f * p),
              1e-4f);
  // Rock above its landing by the eased fall offset plus half its size.
  const Vector3 expected =
      object.Transform().Position() + MeteorFall::RockOffset(p, 1.0f) + Vector3(0.0f, 1.2f, 0.0f);
  EXPECT_NEAR(glm::length(fall.Rock.Get()->Position() - expected), 0.0f, 1e-4f);

  // Across the fall the shadow grows from 1.17 to 3.9 across.
  simulation->World().Tick = meteor.FireTick - ticks;
  host.Step(kFrame);
  // The tolerance is wider here because the stepped frame may already have moved the fall on a
  // little; 0.05 allows for a progress of about 0.018.
  EXPECT_NEAR(fall.Shadow.Get()->Transform().LocalScale().x, 1.17f, 0.05f);
  simulation->World().Tick = meteor.FireTick;
  host.Step(kFrame);
  EXPECT_NEAR(fall.Shadow.Get()->Transform().LocalScale().x, 3.9f, 1e-4f);
  EXPECT_NEAR(std::get<platform::Vector4>(*fall.Shadow.Get()->GetPropertyBlock().Get("_Size")).x,
              3.9f, 1e-4f);
  // Landing-dark: the shadow colour at its full alpha.
  EXPECT_NEAR(std::get<platform::Color>(*fall.Shadow.Get()->GetPropertyBlock().Get("_Color")).a,
              0.85f, 1e-5f);
  // Its owner lacks the polarity facet: no pull streaks are ever made.
  EXPECT_EQ(fall.Pull(), nullptr);
  EXPECT_EQ(MeteorFall::RockOffset(1.0f, 1.0f), Vector3(0.0f));
  // The start offset scales with the second argument, while at progress 1 the offset is exactly
  // zero and the rock meets its landing point.
  EXPECT_EQ(MeteorFall::RockOffset(0.0f, 2.0f), MeteorFall::FallFrom * 2.0f);
  platform::Destroy(object);
}

TEST_F(MeteorFallTest, ALandedRockIsHandedToTheBoulderOnceWithinHalfASecond) {
  sim::EffectState& meteor = Meteor({sim::SimScalar(4), 0});
  platform::GameObject& object = Show(meteor);
  MeteorFall& fall = *object.GetComponent<MeteorFall>();
  host.Step(kFrame);
  // The pose is noted while the rock is still falling, because the landing record must give back
  // the last pose drawn, so that the boulder can take over without a jump.
  const Vector3 centre = fall.Rock.Get()->Position();
  const platform::Quaternion turned = fall.Stone.Get()->Rotation();
  meteor.Dead = true;
  host.Step(kFrame);
  ASSERT_TRUE(fall.Landed());
  EXPECT_FALSE(fall.Shadow.Get()->Enabled());

  MeteorFall::Landing landing;
  // Another loop's boulder (a card preview's) never takes it.
  game::GameLoop other(simulation.get());
  EXPECT_FALSE(MeteorFall::TryTakeLanding(&other, object.Transform().Position(), landing, 0));
  EXPECT_FALSE(MeteorFall::TryTakeLanding(
      loop.get(), object.Transform().Position() + Vector3(0.5f, 0, 0), landing, 0));
  // An offset of 0.5 along the ground was refused, but 0.3 is accepted even 5 units higher:
  // distance is measured on the ground alone. The failed tries before this left the record in
  // place.
  ASSERT_TRUE(MeteorFall::TryTakeLanding(
      loop.get(), object.Transform().Position() + Vector3(0.3f, 5.0f, 0.0f), landing, 0));
  EXPECT_NEAR(glm::length(landing.Centre - centre), 0.0f, 1e-4f);
  // A dot product of 1 between unit quaternions means the same rotation.
  EXPECT_NEAR(glm::dot(landing.Stone, turned), 1.0f, 1e-4f);
  EXPECT_EQ(landing.EffectId, meteor.Id);
  // Asked again with the id of the landing just taken, the same spot yields nothing.
  EXPECT_FALSE(
      MeteorFall::TryTakeLanding(loop.get(), object.Transform().Position(), landing, meteor.Id));
  platform::Destroy(object);
}

TEST_F(MeteorFallTest, TheMoreRecentOfTwoNearbyLandingsIsTakenAndOldOnesAreGone) {
  sim::EffectState& first = Meteor({});
  platform::GameObject& a = Show(first);
  host.Step(kFrame);
  // The two meteors land 0.2 apart and the query at 0.1 lies midway, so distance cannot decide and
  // the later landing has to win.
  sim::EffectState& second = Meteor({sim::SimScalar(1) / 5, 0});
  platform::GameObject& b = Show(second);
  host.Step(kFrame);
  first.Dead = true;
  // Three frames pass before the second meteor ends, which gives the two records clearly different
  // ages.
  for (int i = 0; i < 3; ++i) host.Step(kFrame);
  second.Dead = true;
  host.Step(kFrame);
  MeteorFall::Landing landing;
  ASSERT_TRUE(MeteorFall::TryTakeLanding(loop.get(), Vector3(0.1f, 0.0f, 0.0f), landing, 0));
  EXPECT_EQ(landing.EffectId, second.Id);
  // Past half a second the other record is gone.
  for (int i = 0; i < 31; ++i) host.Step(kFrame);
  EXPECT_FALSE(MeteorFall::TryTakeLanding(loop.get(), Vector3(0.0f), landing, first.Id));
  platform::Destroy(a);
  platform::Destroy(b);
}

TEST(MeteorFall, AFragmentArcsTwiceItsScaleHighAtTheMiddleOfItsFlight) {
  const Vector3 back(4.0f, 0.0f, 0.0f);
  // Halfway along, the fragment has covered half of the 4 units back and stands 2 high, twice its
  // scale of 1. The height is zero at both ends.
  EXPECT_EQ(MeteorFall::FragmentOffset(back, 0.5f, 1.0f), Vector3(2.0f, 2.0f, 0.0f));
  EXPECT_EQ(MeteorFall::FragmentOffset(back, 0.0f, 1.0f), back);
  EXPECT_EQ(MeteorFall::FragmentOffset(back, 1.0f, 1.0f), Vector3(0.0f));
}

}  // namespace
