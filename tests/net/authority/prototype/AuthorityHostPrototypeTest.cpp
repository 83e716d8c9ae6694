#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/authority/host/AuthorityHost.h"
#include "net/authority/prototype/AuthorityArena.h"
#include "net/authority/prototype/AuthorityHostCapture.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/PlayerState.h"

namespace net {
namespace {

AuthorityInput Walk(std::int32_t player, std::int32_t sequence, std::int32_t tick,
                    std::int32_t pressSequence = 0) {
  AuthorityInput input;
  input.Sequence = sequence;
  input.Tick = tick;
  input.Command.PlayerId = player;
  input.Command.Move = {sim::SimScalar(1), sim::SimScalar(0)};
  if (pressSequence > 0) {
    input.PressSequence = pressSequence;
    input.Pressed = static_cast<std::int32_t>(sim::Buttons::Dash);
    input.PressExpires = tick + 2;
  }
  return input;
}

const AuthorityEntity* Entity(const AuthorityFrame& frame, std::int32_t id) {
  const int i = frame.IndexOf(id);
  return i < 0 ? nullptr : &frame.Entities[static_cast<std::size_t>(i)];
}

// The frame a guest gets carries the intake's own acknowledgements: the
// inputs it executed, the presses it took and which recent ticks ran them.
TEST(AuthorityHostPrototype, FramesCarryTheIntakesSeatStateJournalAndEpoch) {
  auto simulation = AuthorityArena::Create(false);
  sim::SimWorld& world = simulation->World();
  const std::int32_t me = world.Players[0]->Id, other = world.Players[1]->Id;
  AuthorityHost host(simulation.get(), false, 0);
  const std::int32_t t = world.Tick;
  const std::int32_t charges = world.Players[0]->DashCharges;
  ASSERT_TRUE(host.Submit(me, Walk(me, 1, t + 1, 1)));
  ASSERT_TRUE(host.Submit(me, Walk(me, 3, t + 3)));
  ASSERT_TRUE(host.Submit(me, Walk(me, 4, t + 5)));  // waits two more ticks
  for (int i = 0; i < 3; ++i) host.Step();
  EXPECT_EQ(world.Tick, t + 3);
  EXPECT_FALSE(host.Prepared());
  EXPECT_EQ(host.Acknowledged(me), 3);
  EXPECT_EQ(host.Acknowledged(other), 0);
  EXPECT_EQ(host.Acknowledged(99), 0);
  EXPECT_EQ(host.MissingInputs, 4);  // tick + 2 of mine, all three of the other's

  auto frame = std::make_unique<AuthorityFrame>();
  host.Capture(*frame, me, 0, false, 7);
  EXPECT_EQ(frame->Epoch, 1);
  EXPECT_EQ(frame->Tick, t + 3);
  EXPECT_EQ(frame->Ack, 3);
  EXPECT_EQ(frame->PressAck, 1);
  EXPECT_EQ(frame->InputMask, 0b101u);
  EXPECT_EQ(frame->RecoveryToken, 0);
  EXPECT_FALSE(frame->Reset);
  EXPECT_EQ(frame->LatestEvent, host.LatestEvent());
  ASSERT_GT(frame->EventCount, 0);
  EXPECT_EQ(frame->Events[0], host.Journal().At(1));
  const AuthorityEntity* mine = Entity(*frame, me);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->X, AuthorityEntity::Q(world.Players[0]->Position.X));
  EXPECT_EQ(mine->Aux, charges - 1);  // the press dashed once
  EXPECT_FALSE(mine->ImmediateDash());

  // Another seat's frame has its own acknowledgements; one for a player
  // without a seat has none.
  host.Capture(*frame, other, host.LatestEvent(), true, 7);
  EXPECT_EQ(frame->Ack, 0);
  EXPECT_EQ(frame->InputMask, 0u);
  EXPECT_EQ(frame->RecoveryToken, 7);
  EXPECT_TRUE(frame->Reset);
  EXPECT_EQ(frame->EventCount, 0);
  host.Capture(*frame, 99, 0, false, 0);
  EXPECT_EQ(frame->Ack, 0);
  EXPECT_EQ(frame->PressAck, 0);
  EXPECT_NE(Entity(*frame, me), nullptr);

  // A new room shape is a new epoch, for frames and warnings alike.
  simulation->StageRoom(4, 6, sim::RoomSpec(sim::RoomReward::Gold), false);
  host.Step();
  EXPECT_EQ(host.Epoch(), 2);
  host.Capture(*frame, me, 0, false, 0);
  EXPECT_EQ(frame->Epoch, 2);
  frame->Epoch = 0;
  host.CaptureWarnings(*frame);
  EXPECT_EQ(frame->Epoch, 2);
  EXPECT_EQ(frame->Tick, world.Tick);
  for (int i = 0; i < frame->Count; ++i)
    EXPECT_TRUE(frame->Entities[static_cast<std::size_t>(i)].Telegraph());
}

// In immediate-dash mode only the guest's own mage is flagged, so only it
// forecasts its dash to the host's next tick.
TEST(AuthorityHostPrototype, ImmediateDashFlagsOnlyTheGuestsOwnMage) {
  auto simulation = AuthorityArena::Create(false);
  const std::int32_t me = simulation->World().Players[0]->Id;
  const std::int32_t other = simulation->World().Players[1]->Id;
  AuthorityHost host(simulation.get(), true, 0);
  auto frame = std::make_unique<AuthorityFrame>();
  host.Capture(*frame, me, 0, false, 0);
  ASSERT_NE(Entity(*frame, me), nullptr);
  EXPECT_TRUE(Entity(*frame, me)->ImmediateDash());
  EXPECT_FALSE(Entity(*frame, other)->ImmediateDash());
  // The early press is taken at the next tick even though its input is later.
  const std::int32_t t = simulation->World().Tick;
  ASSERT_TRUE(host.Submit(me, Walk(me, 1, t + 4, 1)));
  host.Step();
  EXPECT_EQ(host.EarlyDashAttempts, 1);
  host.Capture(*frame, me, 0, false, 0);
  EXPECT_EQ(frame->PressAck, 1);
  EXPECT_EQ(frame->Ack, 0);
  EXPECT_EQ(frame->InputMask, 0u);
}

}  // namespace
}  // namespace net
