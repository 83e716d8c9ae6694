// The Warden's strikes: ember meteors with their staggered falls, a wind-up
// wound again with a new end tick dropping the old meteors first, the
// landing on the strike, arc lanes 360/n degrees apart from the body's rim
// and cut at the wall, and the thunder call's late strikes fired only once
// the call is over past its last landing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/BossFights.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace {

using presentation::WardenStrikes;
using sim::AiAttack;
using sim::AiStage;
using sim::SimScalar;
using sim::Vec2;

// One simulation tick in seconds, so tick differences turn into time by division: 21 ticks left
// are 0.7 s.
constexpr double kTick = 1.0 / 30.0;
constexpr const char* kMeteor = "Tests/WardenMeteor";

Vec2 V(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }
float F(SimScalar v) { return sim::ToSingle(v); }

// Holds one Warden at the origin in encounter 1 and hands its record straight to the strikes, with
// no world or AI behind it. Members are built in declaration order: the library must stand before
// strikes, which takes its address, and the host comes first so that it is destroyed last.
class WardenStrikesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    // The rock hangs under the root with its mesh on a child, while the shadow hangs beside it, so
    // the rock can drop without carrying the shadow along.
    platform::Assets::RegisterTemplate(kMeteor, [](platform::GameObject& root) {
      platform::GameObject& rock = platform::GameObject::Create("Rock", &root.Transform());
      platform::GameObject::Create("Stone", &rock.Transform())
          .AddComponent<platform::MeshRenderer>(platform::Assets::Find<platform::Mesh>("Sphere"),
                                                nullptr);
      platform::GameObject::Create("Shadow", &root.Transform())
          .AddComponent<platform::MeshRenderer>(platform::Assets::Find<platform::Mesh>("Quad"),
                                                nullptr);
    });
    host.Step(kTick);
    library.ElementViews.push_back(
        {sim::Element::Fire, presentation::EffectLook::ElementView::Meteor, kMeteor});
    body.Position = V(0, 0);
    body.Radius = SimScalar(2);
    s.Encounter = 1;
    strikes.Shake = [this](Vec2 at, presentation::FeedbackRules::ShakeTier tier) {
      shakes.push_back({at, tier});
    };
  }
  // Sets only the stage and its ticks. Marks are left alone, so a second wind-up reuses the marks
  // of the one before unless the test replaces them.
  void Wind(AiAttack attack, int start, int end) {
    s.Ai.State = sim::StateId(attack, AiStage::WindUp);
    s.Ai.StateStartTick = start;
    s.Ai.StateEndTick = end;
    s.WindUpStartTick = start;
  }

  struct Shook {
    Vec2 At;
    presentation::FeedbackRules::ShakeTier Tier;
  };
  platform::Platform host;
  presentation::EffectLibrary library;
  sim::EnemyState body;
  sim::WardenState s;
  WardenStrikes strikes{&library};
  std::vector<Shook> shakes;
};

TEST_F(WardenStrikesTest, SixEmberMarksFallForTheirOwnTimes) {
  const float falls[] = {0.62f, 0.67f, 0.80f, 0.58f, 0.71f, 0.76f, 0.62f};
  // Index 6 expects 0.62 again, the value of index 0: the six falls repeat for further marks.
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(WardenStrikes::FallFor(i), falls[i], 1e-6f) << i;
  Wind(AiAttack::EmberRain, 100, 130);  // 1 s of wind-up
  for (int i = 0; i < 6; ++i) s.Marks.push_back(V(static_cast<float>(i), 0.0f));
  strikes.Winding(s, body, 100, 0.0f, V(0, 0), 16.9257f);
  ASSERT_EQ(strikes.Meteors().size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const WardenStrikes::Meteor& m = *strikes.Meteors()[static_cast<std::size_t>(i)];
    EXPECT_NEAR(m.Fall, falls[i], 1e-6f);
    ASSERT_NE(m.Root.Get(), nullptr);
    EXPECT_EQ(m.Root->Name(), "WardenMeteor");
    EXPECT_FALSE(m.Shown) << "a second is left, longer than any fall";
  }
  // With 0.7 s left the falls of 0.58 and 0.67 s have not begun, 0.71,
  // 0.76 and 0.80 have.
  strikes.Winding(s, body, 109, 0.0f, V(0, 0), 16.9257f);
  // A meteor shows once the time left is no longer than its fall. Tick 109 is the one tick that
  // gives this pattern: at 108, 0.733 s are left and the 0.71 fall is still hidden, while at 110,
  // 0.667 s are left and the 0.67 fall has begun.
  const bool shown[] = {false, false, true, false, true, true};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(strikes.Meteors()[static_cast<std::size_t>(i)]->Shown, shown[i]) << i;
  // Landed: the rock sits 0.576 over its root and the shadow at 2.0592.
  strikes.Winding(s, body, 130, 0.0f, V(0, 0), 16.9257f);
  const WardenStrikes::Meteor& m = *strikes.Meteors()[0];
  // The rest height is measured from the root's own position, so the check holds wherever the root
  // is placed for its mark.
  const platform::Vector3 rest = m.Root->Transform().Position() + platform::Vector3(0, 0.576f, 0);
  EXPECT_NEAR(m.Rock->Position().y, rest.y, 1e-4f);
  EXPECT_NEAR(m.Rock->Position().x, rest.x, 1e-4f);
  EXPECT_NEAR(m.Shadow->Transform().LocalScale().x, 2.0592f, 1e-4f);
}

TEST_F(WardenStrikesTest, ANewEndTickReleasesTheOldMeteorsFirstAndAStrikeLandsThem) {
  Wind(AiAttack::EmberRain, 100, 130);
  s.Marks = {V(1, 0), V(2, 0)};
  strikes.Winding(s, body, 100, 0.0f, V(0, 0), 16.9257f);
  // The reference is taken before the second wind-up, because afterwards index 0 holds a different
  // meteor.
  platform::Ref<platform::GameObject> first = strikes.Meteors()[0]->Root.Get();
  // The end tick moves from 130 to 160 with the same two marks still in the record, so two new
  // meteors are expected rather than four.
  Wind(AiAttack::EmberRain, 131, 160);
  strikes.Winding(s, body, 131, 0.0f, V(0, 0), 16.9257f);
  ASSERT_EQ(strikes.Meteors().size(), 2u);
  EXPECT_NE(strikes.Meteors()[0]->Root.Get(), first.Get());
  EXPECT_FALSE(first->ActiveSelf()) << "released at once";
  // Destruction is completed by the host's step. Until then the old root still exists but is
  // inactive, which is why it can be read above and is null only below.
  host.Step(kTick);
  EXPECT_EQ(first.Get(), nullptr);
  // Held separately, since the landing empties the list and the object could not be reached
  // through it any more.
  platform::Ref<platform::GameObject> second = strikes.Meteors()[0]->Root.Get();
  strikes.Resolved(Vec2(SimScalar(1), SimScalar(0)), Vec2(SimScalar(1), SimScalar(0)));
  EXPECT_TRUE(strikes.Meteors().empty());
  // Two meteors land together, yet the strike gives a single small shake.
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_EQ(shakes[0].At, V(1, 0));
  EXPECT_EQ(shakes[0].Tier, presentation::FeedbackRules::ShakeTier::Small);
  EXPECT_NE(second.Get(), nullptr) << "a landed meteor stays for its blast";
  // An ember rain with no marks shakes nothing.
  shakes.clear();
  Wind(AiAttack::EmberRain, 170, 200);
  s.Marks.clear();
  strikes.Winding(s, body, 170, 0.0f, V(0, 0), 16.9257f);
  strikes.Resolved(Vec2{}, Vec2{});
  EXPECT_TRUE(shakes.empty());
}

TEST_F(WardenStrikesTest, ArcLanesStartOnTheRimEvenlySpreadAndEndAtTheWall) {
  Wind(AiAttack::ArcLines, 100, 130);
  strikes.Winding(s, body, 100, 0.0f, V(0, 0), 16.9257f);
  // The facing is (0, 1), which is 90 degrees. The first lane follows it, and that is where the 90
  // in the expected angle comes from.
  strikes.Resolved(Vec2{}, Vec2(SimScalar(0), SimScalar(1)));
  const int n = sim::WardenRules::ArcLineCount(1);
  ASSERT_EQ(static_cast<int>(strikes.Lanes().size()), n);
  for (int i = 0; i < n; ++i) {
    const WardenStrikes::LaneSpan& lane = strikes.Lanes()[static_cast<std::size_t>(i)];
    // With four lanes, for instance, the angles would be 90, 180, 270 and 360 degrees. The count
    // comes from the rules, so the spread follows it.
    const float degrees = 90.0f + 360.0f / static_cast<float>(n) * static_cast<float>(i);
    const float r = degrees * 0.017453292f;
    // The 2 is the body's radius from SetUp. The body stands at the origin, so the rim point needs
    // no offset.
    EXPECT_NEAR(F(lane.From.X), 2.0f * std::cos(r), 1e-3f) << i;
    EXPECT_NEAR(F(lane.From.Y), 2.0f * std::sin(r), 1e-3f) << i;
    // For the same reason the lane's end lies exactly the wall radius given to Winding away from
    // the origin.
    EXPECT_NEAR(F(lane.To.Length()), 16.9257f, 1e-3f) << i;
  }
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_EQ(shakes[0].Tier, presentation::FeedbackRules::ShakeTier::Medium);
}

TEST_F(WardenStrikesTest, AThunderCallsUnfiredStrikesFireOnlyPastItsLastLanding) {
  struct Case {
    const char* Name;
    int StopAfterLast;  // ticks after the last landing tick T when the call stops
    bool Fires;
  };
  // The first entry names Case so that the list's type can be deduced; with bare braces
  // throughout, the loop would not compile.
  for (const Case c :
       {Case{"at T + 1", 1, true}, {"later", 5, true}, {"at T", 0, false}, {"early", -10, false}}) {
    // Each case gets fresh strikes with their own counter, so nothing remembered from one call
    // reaches the next.
    WardenStrikes thunder(&library);
    int fired = 0;
    thunder.Shake = [&](Vec2, presentation::FeedbackRules::ShakeTier) { ++fired; };
    s.Marks = {V(1, 0), V(2, 0), V(3, 0), V(4, 0), V(5, 0), V(6, 0)};
    Wind(AiAttack::ThunderCall, 100, 130);
    thunder.Thunder(s, 100);
    const int bolts = sim::WardenRules::ThunderBolts(1);
    // Read while the record still describes the call; the state is overwritten just below.
    const int last = sim::WardenAttacks::ThunderLandTick(s, bolts - 1);
    EXPECT_EQ(fired, 0) << c.Name;
    // The call's active stage is never seen: the attack ends instead.
    s.Ai.State = sim::StateId(AiAttack::None, AiStage::Recovery);
    thunder.Thunder(s, last + c.StopAfterLast);
    // At T + 1 the last landing has passed and the strikes still owed fire, one for each bolt but
    // no more than the six marks. At T itself, or ten ticks before it, the call counts as cut
    // short and none fire.
    EXPECT_EQ(fired, c.Fires ? std::min(bolts, 6) : 0) << c.Name;
    // Both outcomes close the call, so a later frame has no start tick left to fire from.
    EXPECT_EQ(thunder.ThunderStart(), -1) << c.Name;
  }
}

}  // namespace
