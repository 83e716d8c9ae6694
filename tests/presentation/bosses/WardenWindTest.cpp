// The nova's wind: a disc pre-filled with gust fronts 8.8 m apart, the next
// one due at the upwind edge; particles cut to 0.35 s when it ends; fixed
// capacities; and a guest starting and ending it by the confirmed world.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/bosses/warden/WardenWind.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace {

using presentation::WardenWind;

// Tests the nova's wind first on its own and then through the Warden's view. WindTest calls Begin,
// then repeats Draw and a host step, and reads back the fronts and the particles' remaining lives.
// GuestWind leaves Begin and End to the view: it sets two clocks by hand, passes a confirmed state
// to ReconcileWind and looks at whether the wind blows. The start follows the warning clock and
// the end the presentation clock, so the two have to be set before each call.
constexpr double kTick = 1.0 / 30.0;

// Holds one wind with a glow material, which Begin needs before it will start. TearDown destroys
// the wind by hand while the platform still exists.
class WindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetStrict(true);
    host.Step(kTick);
    glow = std::make_shared<platform::Material>("Velmora/Particle", "Glow");
    wind = std::make_unique<WardenWind>(glow, nullptr);
  }
  void TearDown() override { wind->Destroy(); }
  // One frame: the wind emits, then the systems step.
  void Frame(float dt) {
    // Emitting first means that particles born in this frame are also aged by its step.
    wind->Draw(dt);
    host.Step(dt);
  }
  // Sorts from furthest downwind to nearest the upwind edge, so index 0 is the oldest front and
  // the last entry the newest, whichever slots they use.
  std::vector<float> LiveFronts() const {
    std::vector<float> out;
    for (int i = 0; i < WardenWind::MaxFronts; ++i)
      if (wind->FrontLive(i)) out.push_back(wind->Front(i));
    std::sort(out.begin(), out.end(), std::greater<>());
    return out;
  }
  // Gives 0 for an empty system, which would pass any upper limit, so the test checks the particle
  // counts first.
  static float Longest(const platform::ParticleSystem& s) {
    float longest = 0.0f;
    for (const platform::Particle& p : s.Particles())
      longest = std::max(longest, p.RemainingLifetime);
    return longest;
  }

  platform::Platform host;
  platform::MaterialPtr glow;
  std::unique_ptr<WardenWind> wind;
};

TEST_F(WindTest, A20MetreDiscStartsWithFiveFrontsAndTheNextComesAtTheEdgeAfter105Seconds) {
  wind->Begin(sim::Vec2{}, 20.0f, 0.0f);
  ASSERT_TRUE(wind->Blowing());
  const std::vector<float> start = LiveFronts();
  ASSERT_EQ(start.size(), 5u);
  // Fronts move at 8 m/s and stand 8.8 m apart, so one is due every 1.1 s. The newest, at -19.6,
  // is 0.4 m or 0.05 s past the edge at -20, which leaves 1.05 s until the next.
  const float expected[] = {15.6f, 6.8f, -2.0f, -10.8f, -19.6f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(start[static_cast<std::size_t>(i)], expected[i], 1e-4f);
  EXPECT_NEAR(wind->NextFront(), 1.05f, 1e-5f);

  // The front at 15.6 m has 4.4 m left and is gone after 0.55 s. The next launch is still 0.03 s
  // away, so four remain.
  for (int f = 0; f < 17; ++f) Frame(0.06f);  // 1.02 s: the first front has left
  EXPECT_EQ(LiveFronts().size(), 4u);
  Frame(0.06f);  // 1.08 s: launched at -20 m, then moved on with the frame
  const std::vector<float> later = LiveFronts();
  ASSERT_EQ(later.size(), 5u);
  // The new front moves for the whole frame, 0.48 m, although it fell due halfway through it.
  EXPECT_NEAR(later.back(), -20.0f + 8.0f * 0.06f, 1e-3f);
  EXPECT_NEAR(later[3], -19.6f + 8.0f * 1.08f, 1e-3f);
  // The wait is counted from the moment the front was due, not from the frame that launched it, so
  // lateness does not add up: 2.15 - 1.08 = 1.07 s.
  EXPECT_NEAR(wind->NextFront(), 1.05f + 1.1f - 1.08f, 1e-4f);

  // A disc below 1 m is drawn at 1 m.
  wind->Begin(sim::Vec2{}, 0.2f, 90.0f);
  EXPECT_EQ(wind->Radius(), 1.0f);
}

TEST_F(WindTest, AfterEndNoParticleOutlivesAThirdOfASecondAndShorterOnesKeepTheirLife) {
  wind->Begin(sim::Vec2(sim::SimScalar(3), sim::SimScalar(-2)), 18.0f, 35.0f);
  for (int f = 0; f < 45; ++f) Frame(1.0f / 30.0f);
  platform::ParticleSystem& streaks = *wind->Streaks();
  platform::ParticleSystem& dust = *wind->Dust();
  platform::ParticleSystem& chevrons = *wind->Chevrons();
  ASSERT_GT(streaks.ParticleCount(), 100);
  ASSERT_GT(dust.ParticleCount(), 50);
  ASSERT_GT(chevrons.ParticleCount(), 2);
  EXPECT_GT(Longest(dust), 0.35f);
  // A copy, because End changes the lifetimes in place.
  std::vector<platform::Particle> before(streaks.Particles().begin(), streaks.Particles().end());

  wind->End();
  EXPECT_FALSE(wind->Blowing());
  for (const platform::ParticleSystem* s : {&streaks, &dust, &chevrons})
    EXPECT_LE(Longest(*s), 0.35f + 1e-6f);
  ASSERT_EQ(streaks.ParticleCount(), static_cast<int>(before.size()));
  // Particles are paired by index, which works only if End neither removes nor reorders them.
  for (std::size_t i = 0; i < before.size(); ++i) {
    const platform::Particle& now = streaks.Particles()[i];
    if (before[i].RemainingLifetime <= 0.35f) {
      EXPECT_EQ(now.RemainingLifetime, before[i].RemainingLifetime);
    } else {
      // A particle a quarter through its life with 0.9 s left must still be a quarter through with
      // 0.35 s left, so its whole life shrinks as well, from 1.2 s to about 0.47 s. Cutting only
      // the remaining time would make it jump ahead in its fade.
      EXPECT_NEAR(now.AgeShare(), before[i].AgeShare(), 1e-4f) << "same place in its fade";
    }
  }
  // This frame and the eleven steps after it make 12 / 30 = 0.4 s, more than the 0.35 s that a
  // particle can have left.
  Frame(1.0f / 30.0f);  // nothing more is emitted
  for (int f = 0; f < 11; ++f) host.Step(1.0 / 30.0);
  for (const platform::ParticleSystem* s : {&streaks, &dust, &chevrons})
    EXPECT_EQ(s->ParticleCount(), 0);
}

TEST_F(WindTest, TheSystemsKeepTheirCapacitiesAndAWindStopsAfterEightSeconds) {
  EXPECT_EQ(wind->Streaks()->Main().MaxParticles, 900);
  EXPECT_EQ(wind->Dust()->Main().MaxParticles, 400);
  EXPECT_EQ(wind->Chevrons()->Main().MaxParticles, 64);
  wind->Begin(sim::Vec2{}, 30.0f, 0.0f);
  // 245 frames are about 8.17 s, just over the limit, so a wind that does not stop still leaves
  // the loop and fails the check after it.
  for (int f = 0; f < 245 && wind->Blowing(); ++f) {
    Frame(1.0f / 30.0f);
    ASSERT_LE(wind->Streaks()->ParticleCount(), 900);
  }
  EXPECT_FALSE(wind->Blowing()) << "never longer than 8 s";
  // The tolerance leaves room for one frame of 0.033 s past the limit.
  EXPECT_NEAR(wind->Age(), 8.0f, 0.05f);

  // Without a glow material it never starts.
  WardenWind bare(nullptr, nullptr);
  bare.Begin(sim::Vec2{}, 20.0f, 0.0f);
  EXPECT_FALSE(bare.Blowing());
  // TearDown destroys the fixture's own wind, not this local one.
  bare.Destroy();
}

// Puts a Warden with a built body in a world and binds its view to a real loop, whose clocks the
// test moves by hand. The loop is built from the world's address, so world has to be declared
// before it.
class GuestWind : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::Warden, sim::Vec2{}, sim::EnemyModifier::None);
    world.Warden = std::make_unique<sim::WardenState>();
    world.Warden->EnemyId = body.Id;
    world.Warden->Phase = sim::WardenPhase::Velmorance;
    world.Tick = 100;
    platform::GameObject& object = platform::GameObject::Create("Warden");
    presentation::WardenBody::Build(object);
    view = &object.AddComponent<presentation::WardenView>();
    view->Bind(&loop, body.Id, &library, {}, {});
  }
  // The world's tick is the presentation clock with its fraction dropped, so the two cannot drift
  // apart between calls.
  void Clocks(double presentation, double warning) {
    world.Tick = static_cast<int>(presentation);
    loop.SetGuestPresentationClocks(presentation, warning, static_cast<int>(presentation));
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  presentation::WardenView* view = nullptr;
};

TEST_F(GuestWind, StartsAtTheConfirmedStartTickAndEndsAtTheFirstStillTick) {
  ASSERT_NE(view->Wind(), nullptr);
  sim::WardenState confirmed;
  confirmed.Ai =
      sim::AiState{sim::StateId(sim::AiAttack::VelmoraNova, sim::AiStage::WindUp), 200, 350};
  confirmed.NovaWindAngle = sim::SimScalar(45);
  // The confirmed world already blows, but the warning clock is short of it.
  Clocks(190.0, 199.5);
  // The confirmed tick 205 is past the start at 200, yet the wind waits, because the warning clock
  // stands at 199.5.
  view->ReconcileWind(confirmed, 205, 190.0);
  EXPECT_FALSE(view->Wind()->Blowing());
  Clocks(191.0, 200.0);
  // Reaching 200 exactly is enough, even with the presentation clock only at 191.
  view->ReconcileWind(confirmed, 206, 191.0);
  EXPECT_TRUE(view->Wind()->Blowing());

  confirmed.Ai = sim::AiState{sim::StateId(sim::AiStage::Idle), 420, 0};
  Clocks(410.0, 415.0);
  view->ReconcileWind(confirmed, 420, 410.0);
  EXPECT_TRUE(view->Wind()->Blowing()) << "until the presentation clock reaches 420";
  Clocks(419.0, 424.0);
  // The warning clock is at 424 by now, so the end does not go by it. The later confirmed tick 423
  // must not push the end back from 420 either.
  view->ReconcileWind(confirmed, 423, 419.0);
  EXPECT_TRUE(view->Wind()->Blowing()) << "the first still tick is kept";
  Clocks(420.0, 425.0);
  view->ReconcileWind(confirmed, 424, 420.0);
  EXPECT_FALSE(view->Wind()->Blowing());

  // A simulating peer's event does the same at once.
  view->OnWind(true, 10.0f);
  EXPECT_TRUE(view->Wind()->Blowing());
  view->OnWind(false, 0.0f);
  EXPECT_FALSE(view->Wind()->Blowing());
}

}  // namespace
