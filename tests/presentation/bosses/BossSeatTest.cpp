// Boss seats, the Warden's rift and the boss opening: when seats open, are
// reused, close and vanish; the rift's timing rules and its intro hand-over;
// the opening view's camera values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/staging/WardenRift.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::BossOpeningView;
using presentation::BossSeat;
using presentation::WardenRift;
using sim::EnemyKind;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Simulation positions do not take floats directly, so both coordinates are converted first.
sim::Vec2 P(float x, float y) { return sim::Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

class BossSeatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presentation::RegisterTelegraphTemplate();
    host.Step(1.0 / 60.0);
    object = platform::Assets::Instantiate(presentation::TelegraphTemplateName);
    footprint = object->GetComponent<presentation::TelegraphView>()->FootprintRenderer();
  }
  // The current seat is reached through a static call and would carry over into the next test. It
  // is removed here, while the host member still exists.
  void TearDown() override {
    if (BossSeat* seat = BossSeat::Current()) seat->RemoveNow();
  }
  void Run(double seconds) {
    // Time runs in frames of 0.05 s. Rounding to the nearest count keeps a product such as 0.3 x
    // 20 from losing a frame to floating-point error.
    const int frames = static_cast<int>(std::lround(seconds * 20.0));
    host.Step(0.05, frames);
  }

  platform::Platform host;
  platform::GameObject* object = nullptr;
  platform::MeshRenderer* footprint = nullptr;
};

TEST_F(BossSeatTest, AnIntroNeedsHalfASecondOfSwellAndReusesASeatWithinHalfAMetre) {
  // A swell of 0.49 s is refused and the 0.5 s further down is accepted. A missing footprint is
  // refused however long the swell.
  BossSeat::Intro(footprint, EnemyKind::ForgeBoss, P(2, 2), 0.49f, 0, NaN);
  EXPECT_EQ(BossSeat::Current(), nullptr);
  BossSeat::Intro(nullptr, EnemyKind::ForgeBoss, P(2, 2), 2.0f, 0, NaN);
  EXPECT_EQ(BossSeat::Current(), nullptr);
  BossSeat::Intro(footprint, EnemyKind::ForgeBoss, P(2, 2), 0.5f, 0, 1.0f);
  BossSeat* seat = BossSeat::Current();
  ASSERT_NE(seat, nullptr);
  EXPECT_TRUE(seat->SelfDriven());
  EXPECT_EQ(seat->ArcCount(), 2);
  EXPECT_EQ(seat->Well()->SharedMaterial(), footprint->SharedMaterial());
  EXPECT_EQ(seat->RimRenderer()->SharedMaterial()->Queue(), 3010);
  // 0.3 s into a swell of 0.5 s the seat must be partly open, neither shut nor full.
  Run(0.3);
  const float half = seat->Open();
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 1.0f);
  EXPECT_TRUE(seat->Well()->Enabled());

  // 0.4 m from the first place, so the same seat is kept and its opening must not fall back to
  // zero.
  BossSeat::Intro(footprint, EnemyKind::ForgeBoss, P(2.4f, 2), 1.0f, 0, 1.0f);
  EXPECT_EQ(BossSeat::Current(), seat) << "reused within 0.5 m";
  // A tiny step lets the seat draw once under the new timing without swelling noticeably.
  host.Step(0.001);
  EXPECT_GE(seat->Open(), half - 1e-3f) << "swells on from where it was";

  // More than half a metre away whether measured from x = 2 or from 2.4, so the seat is replaced.
  BossSeat::Intro(footprint, EnemyKind::ForgeBoss, P(3, 2), 1.0f, 0, 1.0f);
  BossSeat* next = BossSeat::Current();
  EXPECT_NE(next, seat) << "a metre away: a new seat";
  // The handle reads as null once the object is destroyed. The plain pointer would be left
  // dangling, so it is not followed after this.
  const platform::Ref<BossSeat> old(seat);
  Run(0.5);
  EXPECT_EQ(old.Get(), nullptr) << "the old one closed over 0.45 s and went";
  // Swell 1 s and hold 1 s: it has shut by the time the boss stands.
  Run(1.5);
  EXPECT_EQ(BossSeat::Current(), nullptr);
}

TEST_F(BossSeatTest, SunkSeatsStayUntilClosedOrGiveUpAfterTwoMinutes) {
  BossSeat::Sink(footprint, EnemyKind::ForgeBoss, P(0, 0), 0.6f);
  BossSeat* seat = BossSeat::Current();
  ASSERT_NE(seat, nullptr);
  EXPECT_TRUE(seat->Sunk());
  EXPECT_EQ(seat->Hot(), 0.0f) << "only the Catacomb boss's sunk seat is hot";
  const float closeAt = seat->CloseAt();
  // CloseSunk can bring a closing forward. The second call asks for a later one and must leave the
  // time as it is.
  BossSeat::CloseSunk(0.3f);
  EXPECT_LE(seat->CloseAt(), closeAt);
  const float due = seat->CloseAt();
  BossSeat::CloseSunk(10.0f);
  EXPECT_EQ(seat->CloseAt(), due) << "never delays a closing already due";
  BossSeat::CloseAll();
  Run(0.5);
  EXPECT_EQ(BossSeat::Current(), nullptr);

  BossSeat::Sink(footprint, EnemyKind::CatacombBoss, P(0, 0), 0.6f);
  const platform::Ref<BossSeat> forgotten(BossSeat::Current());
  EXPECT_EQ(forgotten->Hot(), 1.0f);
  // The seat waits 120 s and then closes over 0.45 s. At 120.4 s it still exists, and at 120.5 s
  // it is gone.
  Run(120.4);
  EXPECT_NE(forgotten.Get(), nullptr);
  Run(0.1);
  EXPECT_EQ(forgotten.Get(), nullptr) << "gone after 120.45 s";
}

TEST_F(BossSeatTest, AGuestKeepsItsSunkSeatWhileTheConfirmedBossStillNeedsIt) {
  auto simulation =
      sim_testing::WorldBuilder().Player(P(0, 0)).Enemy(EnemyKind::ForgeBoss, P(3, 0)).Build();
  sim::SimWorld& world = simulation->World();
  auto boss = std::make_unique<sim::BossState>();
  boss->Kind = EnemyKind::ForgeBoss;
  boss->EnemyId = world.Enemies.front()->Id;
  boss->PhaseChanges = 1;
  world.Boss = std::move(boss);
  // Taken after the move, from the object the world now owns; the local pointer is empty by then.
  sim::BossState& b = *world.Boss;
  b.Ai.State = sim::StateId(sim::AiAttack::None, sim::AiStage::RiftClosing);
  // The cases below are set through the AI state, so the boss must be driven by it for them to
  // mean anything.
  ASSERT_TRUE(b.OnAi());
  BossSeat::Sink(footprint, EnemyKind::ForgeBoss, P(3, 0), 0.6f);
  BossSeat::ReconcileSunkSeat(world, world.Tick + 10.0);
  EXPECT_NE(BossSeat::Current(), nullptr) << "rift-closing";
  // The stage began at tick 5, before the sink's end at tick 40, so it belongs to this sink and
  // the seat is still needed.
  b.Ai = {sim::StateId(sim::AiAttack::None, sim::AiStage::Sunk), 5, 50};
  b.SinkEndTick = 40;
  BossSeat::ReconcileSunkSeat(world, world.Tick + 10.0);
  EXPECT_NE(BossSeat::Current(), nullptr) << "sunk, started before its end";
  b.Ai.State = sim::StateId(sim::AiAttack::None, sim::AiStage::Idle);
  // The second argument is the tick being shown. An idle boss no longer needs the seat, but it
  // stays until that tick reaches the world's own. Then it goes within the call, with no frame
  // run.
  BossSeat::ReconcileSunkSeat(world, world.Tick - 1.0);
  EXPECT_NE(BossSeat::Current(), nullptr) << "the presentation has not caught up yet";
  BossSeat::ReconcileSunkSeat(world, world.Tick);
  EXPECT_EQ(BossSeat::Current(), nullptr);
}

TEST(WardenRiftTiming, CloseOpeningAndShutFollowTheRiftCurves) {
  // Written by the calls as a second result. Starting at -1 makes sure that the values checked
  // below were really set.
  float flare = -1.0f;
  const float close = sim::ToSingle(sim::Tuning::BossRiftCloseSeconds);
  // A quarter of the way through closing, the rift swells past full size to 1.08 while the flare
  // peaks. It is shut at 0.9 of the closing time, which is also what ShutSeconds returns.
  EXPECT_NEAR(WardenRift::Close(0.25f * close, flare), 1.08f, 1e-5f);
  EXPECT_NEAR(flare, 1.0f, 1e-5f);
  EXPECT_EQ(WardenRift::Close(0.9f * close, flare), 0.0f);
  EXPECT_EQ(flare, 0.0f);
  EXPECT_EQ(WardenRift::Close(5.0f, flare), 0.0f);
  const float gate = sim::ToSingle(sim::Tuning::BossGateSeconds);
  // The rift stays shut until the gate time has passed within the opening stage. Emerging then
  // starts above full size, at 1.12.
  EXPECT_EQ(WardenRift::Opening(sim::AiStage::RiftOpening, gate - 0.01f, flare), 0.0f);
  EXPECT_GT(WardenRift::Opening(sim::AiStage::RiftOpening, gate + 0.5f, flare), 0.0f);
  EXPECT_NEAR(WardenRift::Opening(sim::AiStage::Emerging, 0.0f, flare), 1.12f, 1e-6f);
  EXPECT_EQ(WardenRift::Opening(sim::AiStage::Intro, 1.0f, flare), 0.0f);
  EXPECT_EQ(flare, 0.0f);
  EXPECT_FLOAT_EQ(WardenRift::ShutSeconds(), 0.9f * close);
}

TEST_F(BossSeatTest, TheIntroRiftIsTakenWithinSixPointTwoMetres) {
  WardenRift::BeginIntro(footprint, P(0, 0), 0.4f);
  EXPECT_EQ(WardenRift::Intro(), nullptr);
  WardenRift::BeginIntro(footprint, P(0, 0), 1.0f);
  WardenRift* first = WardenRift::Intro();
  // A second intro replaces the first. The old pointer is compared by address and not followed.
  WardenRift::BeginIntro(footprint, P(0, 0), 1.0f);
  ASSERT_NE(WardenRift::Intro(), nullptr);
  EXPECT_NE(WardenRift::Intro(), first);
  const float emerge = presentation::WardenLook::EmergeSeconds();
  // 6.3 m is too far, so the hand-over fails, and the waiting rift is still used up. At exactly
  // 6.2 m, further down, it succeeds.
  EXPECT_FALSE(WardenRift::TakeIntro(P(6.3f, 0), emerge));
  EXPECT_EQ(WardenRift::Intro(), nullptr) << "taken out in any case";
  EXPECT_FALSE(WardenRift::TakeIntro(P(0, 0), emerge)) << "none left";
  WardenRift::BeginIntro(footprint, P(0, 0), 1.0f);
  const platform::Ref<WardenRift> rift(WardenRift::Intro());
  EXPECT_TRUE(WardenRift::TakeIntro(P(6.2f, 0), emerge));
  // A rift that is taken is set to close one emerge time from now.
  EXPECT_NEAR(rift->CloseAt(), platform::Time::ScaledTime() + emerge, 1e-4f);
  Run(0.2);
  EXPECT_TRUE(rift->Well()->Enabled());
  Run(emerge + 0.5);
  EXPECT_EQ(rift.Get(), nullptr);

  WardenRift& made = WardenRift::Create(*footprint, nullptr, "Rift");
  EXPECT_FALSE(made.Well()->Enabled()) << "a new rift is hidden";
  // An opening of 0.002 still counts as shut and draws nothing. At 1 the well is 6.2 m wide, the
  // same figure as the hand-over distance.
  made.Draw(P(1, 1), 0.002f, 0.0f, 0.0f);
  EXPECT_FALSE(made.Rim()->Enabled());
  made.Draw(P(1, 1), 1.0f, 0.0f, 0.0f);
  EXPECT_TRUE(made.ArcB()->Enabled());
  EXPECT_NEAR(made.Well()->Transform().LocalScale().x, 6.2f, 1e-4f);
}

TEST_F(BossSeatTest, TheOpeningViewDrawsTheSeatAndHandsTheCameraTheIntroValues) {
  auto simulation = sim_testing::WorldBuilder().Player(P(0, 0)).Build();
  sim::SimWorld& world = simulation->World();
  BossOpeningView opening;
  // Without a boss the view reports neutral camera values, zoom 1 and focus 0.
  opening.Step(&world, 10.0f, footprint);
  EXPECT_FALSE(opening.Active);
  EXPECT_EQ(opening.Zoom, 1.0f);
  EXPECT_EQ(opening.Focus, 0.0f);

  auto boss = std::make_unique<sim::BossState>();
  boss->Kind = EnemyKind::ForgeBoss;
  boss->Seat = P(4, 2);
  world.Boss = std::move(boss);
  sim::BossState& b = *world.Boss;
  ASSERT_TRUE(b.OpeningIntro());
  const int start = world.Tick;
  b.Ai = {sim::StateId(sim::AiAttack::None, sim::AiStage::RiftOpening), start, start + 60};
  // 30 ticks make one second, as the intro check below shows, so this is 1.5 s into the opening
  // stage. The rift is already visible there, but the camera is still neutral.
  opening.Step(&world, static_cast<float>(start) + 45.0f, footprint);
  EXPECT_TRUE(opening.Active);
  ASSERT_NE(opening.Seat(), nullptr);
  // The view sets this seat's opening itself. The seat is also not the current one, so TearDown
  // does not reach it and the view has to remove it.
  EXPECT_FALSE(opening.Seat()->SelfDriven());
  EXPECT_NE(BossSeat::Current(), opening.Seat()) << "not the current seat";
  EXPECT_TRUE(opening.Seat()->Well()->Enabled());
  EXPECT_NEAR(opening.Point.x, 4.0f, 1e-5f);
  EXPECT_EQ(opening.Zoom, 1.0f);
  EXPECT_EQ(opening.Focus, 0.0f) << "outside the intro stage";

  b.Ai = {sim::StateId(sim::AiAttack::None, sim::AiStage::Intro), start, start + 90};
  opening.Step(&world, static_cast<float>(start) + 30.0f, footprint);
  // 30 ticks into the stage are passed as 1.0 s. The expected values come from the rule itself, so
  // tuning the camera does not break this test.
  const auto want = presentation::FeedbackRules::BossIntroCamera(sim::AiStage::Intro, 1.0f);
  EXPECT_NEAR(opening.Zoom, want.Zoom, 1e-5f);
  EXPECT_NEAR(opening.Focus, want.Focus, 1e-5f);
  EXPECT_FALSE(opening.Seat()->Well()->Enabled()) << "no rift open in the intro stage";

  const platform::Ref<BossSeat> seat(opening.Seat());
  // Destroys the boss state, so the reference b must not be used from here on.
  world.Boss.reset();
  opening.Step(&world, static_cast<float>(start) + 31.0f, footprint);
  EXPECT_FALSE(opening.Active);
  EXPECT_EQ(opening.Zoom, 1.0f);
  EXPECT_EQ(opening.Seat(), nullptr);
  // The view lets go of the seat at once; a further frame is run before checking that the object
  // itself is gone.
  host.Step(0.01);
  EXPECT_EQ(seat.Get(), nullptr);
}

}  // namespace
