// A guest's deliveries against the confirmed world: a shell drawn from its
// release at the playback clock, a flight the read model lost kept until the
// clock reaches the loss, and releases and arrivals shown only when met in
// time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/effects/EnemyDeliveryView.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::EnemyDeliveryView;

// The tests move two clocks by hand: the confirmed tick the world has reached, and the earlier
// playback tick that the view draws at. Nothing here simulates. Shells and outcomes are put
// straight into the data the view reads, so each expectation depends only on the ticks named in
// the test.
class GuestDeliveryTest : public ::testing::Test {
 protected:
  // The view is disabled and drawn through Frame instead, so a draw happens at the moment a test
  // has set both clocks. The loop is given the address of Outcomes, so arrivals appended later are
  // seen without setting it again.
  void SetUp() override {
    Loop->ConfirmedRoomOutcomes = &Outcomes;
    View = &platform::GameObject::Create("Deliveries").AddComponent<EnemyDeliveryView>();
    View->SetEnabled(false);
    View->Show(*Loop, nullptr, nullptr, nullptr);
  }

  // One guest frame: the confirmed world at `confirmed`, played back at
  // `playback`.
  void Frame(int confirmed, double playback) {
    World.Tick = confirmed;
    Loop->SetPresentationTick(playback);
    View->Show(*Loop, nullptr, nullptr, nullptr);
    View->Draw();
  }

  // The world and the caller share the record. Clearing EnemyDeliveries is how a test makes the
  // read model lose a flight. Ids are not checked for duplicates, so each test picks its own.
  std::shared_ptr<sim::EnemyDeliveryState> Shell(int id, int release, int arrival) {
    auto shell = std::make_shared<sim::EnemyDeliveryState>();
    shell->Id = id;
    shell->Kind = sim::EnemyDeliveryKind::Bombardment;
    shell->Origin = sim_testing::At(-4, 0);
    shell->Point = sim_testing::At(2, 0);
    shell->ReleaseTick = release;
    shell->ArrivalTick = arrival;
    World.EnemyDeliveries.push_back(shell);
    return shell;
  }

  void ConfirmArrival(int id, int tick) {
    sim::SimEvent e{.Type = sim::SimEventType::EnemyDeliveryArrived,
                    .Subject = id,
                    .Position = sim_testing::At(2, 0)};
    // Outcomes are numbered from 1 in the order they are added, so the second arrival confirmed in
    // a test gets 2.
    Outcomes.emplace_back(static_cast<std::int32_t>(Outcomes.size() + 1),
                          sim::RoomOutcome(tick, e, {}, nullptr, std::nullopt, false));
  }

  platform::Platform Host;
  sim::SimWorld World{nullptr, 1};
  // Loop is built from World, so World has to stay declared above it.
  std::unique_ptr<game::GameLoop> Loop = game::GameLoop::Presentation(World);
  std::vector<net::ConfirmedRoomOutcome> Outcomes;
  EnemyDeliveryView* View = nullptr;
};

TEST_F(GuestDeliveryTest, AShellFliesFromItsReleaseAtThePlaybackClockUntilItsLoss) {
  Shell(9, 100, 130);
  // The confirmed world is already two ticks past the release at 100, but playback is two ticks
  // short of it, and playback decides.
  Frame(102, 98.0);
  EXPECT_EQ(View->DeliveryOf(9), nullptr) << "not released at the playback clock";
  Frame(104, 100.0);
  ASSERT_NE(View->DeliveryOf(9), nullptr);
  EXPECT_EQ(View->BurstCount(), 1) << "its muzzle blast, once";
  Frame(105, 101.0);
  EXPECT_EQ(View->BurstCount(), 1);

  // Gone from the read model at 120, ten ticks before its arrival.
  World.EnemyDeliveries.clear();
  // The loss is first met at confirmed tick 120 while playback is at 116, so the flight has four
  // more ticks to be drawn.
  Frame(120, 116.0);
  EXPECT_NE(View->DeliveryOf(9), nullptr) << "drawn from its last state";
  Frame(123, 119.9);
  EXPECT_NE(View->DeliveryOf(9), nullptr);
  // Playback reaches the loss at 120 and the shell goes, although its own arrival was set for 130.
  Frame(124, 120.0);
  EXPECT_EQ(View->DeliveryOf(9), nullptr);
}

TEST_F(GuestDeliveryTest, ALostFlightRetiresAtItsArrivalWhenThatComesFirst) {
  Shell(10, 200, 210);
  Frame(204, 200.0);
  World.EnemyDeliveries.clear();
  // The loss is met at confirmed tick 220, after the arrival at 210. The earlier of the two ends
  // the flight, so it is drawn at 209 and gone at 210.
  Frame(220, 209.0);
  EXPECT_NE(View->DeliveryOf(10), nullptr);
  Frame(221, 210.0);
  EXPECT_EQ(View->DeliveryOf(10), nullptr);
}

TEST_F(GuestDeliveryTest, AReleaseOrArrivalMetFiveTicksLateIsNotShown) {
  // A frame at playback 296, before the shell exists, means the next one at 305 steps over the
  // release at 300.
  Frame(300, 296.0);
  Shell(11, 300, 330);
  Frame(309, 305.0);
  ASSERT_NE(View->DeliveryOf(11), nullptr) << "the flight is drawn";
  EXPECT_EQ(View->BurstCount(), 0) << "but its release is past";

  const struct {
    int Id;
    int Tick;
    double PlayedAt;
    // Both sides of the limit: an arrival at 340 met at 344 is four ticks late and still pulses,
    // while one at 360 met at 365 is five late and does not.
    int Pulses;
  } arrivals[] = {{12, 340, 344.0, 1}, {13, 360, 365.0, 0}};
  for (const auto& c : arrivals) {
    ConfirmArrival(c.Id, c.Tick);
    // The arrival is confirmed but playback is one tick short of it, so no pulse may show yet.
    Frame(c.Tick + 2, c.Tick - 1.0);
    EXPECT_EQ(View->PulseCount(), 0) << c.Id << " not due";
    Frame(static_cast<int>(c.PlayedAt) + 3, c.PlayedAt);
    EXPECT_EQ(View->PulseCount(), c.Pulses) << c.Id;
    // Lets the first case's pulse run out. The second case expects a count of 0 from its first
    // frame and would fail if that pulse were still alive.
    Host.Step(0.3);
  }
}

}  // namespace
