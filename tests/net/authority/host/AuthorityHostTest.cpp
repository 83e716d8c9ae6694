/*
 * Runs a real two-seat simulation behind an authority host and checks which inputs are filed,
 * which one drives a tick and what the receipt reports afterwards. Each test builds its own
 * fixture, submits inputs for ticks counted from the world's current tick, then steps. A step asks
 * the host for commands, runs the simulation on a copy of them and hands the resulting events
 * back, in that order. Refusals are read from a running counter, so the expected values add up
 * within a test.
 */
#include "net/authority/host/AuthorityHost.h"

#include "net/authority/prototype/AuthorityEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace {

using net::AuthorityCastPress;
using net::AuthorityHost;
using net::AuthorityInput;
using sim::Buttons;
using sim::PlayerCommand;
using sim::Vec2;

// The default aim lies within the accepted range, so a test that leaves it out is not refused
// because of it.
PlayerCommand Move(int player, Vec2 move, Buttons held = Buttons::None, Vec2 aim = Vec2(0, 5)) {
  return PlayerCommand(player, move, aim, held, std::nullopt, sim::RecastIntents{});
}

// A press sequence of 0 and a default cast mean that nothing was pressed, so tests without a press
// can leave them out.
AuthorityInput Input(int sequence, int tick, PlayerCommand command, int pressSequence = 0,
                     int pressed = 0, int pressExpires = 0, AuthorityCastPress cast = {}) {
  return AuthorityInput(sequence, tick, std::move(command), pressSequence, pressed, pressExpires,
                        std::move(cast));
}

// A two-seat run; actor 2 is a bot when asked.
struct Intake {
  // The run is started before the host is built on it. bots is a bit mask in which bit id - 1
  // marks an actor, so 2 (binary 10) marks actor 2.
  explicit Intake(int bots = 0) : Simulation(nullptr, 7) {
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
    Simulation.StartRun(7, classes);
    Host = std::make_unique<AuthorityHost>(&Simulation, false, bots);
  }

  int Tick() const { return Simulation.World().Tick; }

  // Returns the commands that ran on this tick, with actor 1 at index 0. Tests advance through
  // here because stepping the simulation directly makes the host's next PrepareCommands throw.
  std::vector<PlayerCommand> Step() {
    const auto commands = Host->PrepareCommands();
    std::vector<PlayerCommand> copy(commands.begin(), commands.end());
    const auto events = Simulation.Step(copy);
    Host->ObserveStep(&events);
    return copy;
  }

  // Must stay declared before Host: members are destroyed in reverse order, so the host goes first
  // while the simulation it points to still exists.
  sim::Simulation Simulation;
  std::unique_ptr<AuthorityHost> Host;
};

const Vec2 East(1, 0);

TEST(AuthorityHost, InputsAreFiledFromTheNextTickUpTo24Ahead) {
  Intake in;
  const int t = in.Tick();
  EXPECT_FALSE(in.Host->Submit(1, Input(1, t, Move(1, East))));
  // The window runs from t + 1 to t + 24, so t is already over and t + 25 is one tick too far.
  EXPECT_FALSE(in.Host->Submit(1, Input(2, t + 25, Move(1, East))));
  EXPECT_TRUE(in.Host->Submit(1, Input(3, t + 24, Move(1, East))));
  EXPECT_TRUE(in.Host->Submit(1, Input(4, t + 1, Move(1, East))));
  EXPECT_EQ(in.Host->RejectedInputs, 2);
  // The same input again is counted as refused.
  EXPECT_FALSE(in.Host->Submit(1, Input(4, t + 1, Move(1, East))));
  EXPECT_EQ(in.Host->RejectedInputs, 3);

  // While tick + 1 is prepared, only later ticks are taken.
  in.Host->PrepareCommands();
  EXPECT_FALSE(in.Host->Submit(1, Input(5, t + 1, Move(1, East))));
  EXPECT_TRUE(in.Host->Submit(1, Input(6, t + 2, Move(1, East))));
  EXPECT_EQ(in.Host->RejectedInputs, 4);

  // Each row targets t + 3, inside the window, so the tick itself is no ground for refusal.
  // Pressed 16 is the Dash bit, which is accepted as a press elsewhere, so in that row only the
  // expiry of t + 31 is at fault.
  const struct {
    const char* Name;
    int Actor;
    AuthorityInput Input;
  } refused[] = {
      {"another actor's command", 1, Input(7, t + 3, Move(2, East))},
      {"move beyond 1", 1, Input(8, t + 3, Move(1, Vec2(2, 0)))},
      {"aim beyond 8192", 1, Input(9, t + 3, Move(1, East, Buttons::None, Vec2(9000, 0)))},
      {"a press of Primary", 1, Input(10, t + 3, Move(1, East), 1, 1, t + 3)},
      {"a press expiring too late", 1, Input(11, t + 3, Move(1, East), 1, 16, t + 31)},
      {"sequence 0", 1, Input(0, t + 3, Move(1, East))},
      {"an actor without a slot", 3, Input(12, t + 3, Move(3, East))},
      {"five actions", 1,
       Input(13, t + 3,
             PlayerCommand(1, East, Vec2{}, Buttons::None,
                           std::vector(5, sim::PlayerAction::Ping(1)), {}))},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    // The counter is compared with its value before the row, so a failing row does not upset the
    // ones after it.
    const auto before = in.Host->RejectedInputs;
    EXPECT_FALSE(in.Host->Submit(c.Actor, c.Input));
    EXPECT_EQ(in.Host->RejectedInputs, before + 1);
  }
}

TEST(AuthorityHost, AnInputSixtyFourBehindTheNewestIsRefused) {
  Intake in;
  const int t = in.Tick();
  // The distance is measured in sequence numbers, not ticks: 70 - 6 = 64 is refused while 70 - 7 =
  // 63 is still taken, although both name the same free tick.
  ASSERT_TRUE(in.Host->Submit(1, Input(70, t + 2, Move(1, East))));
  EXPECT_FALSE(in.Host->Submit(1, Input(6, t + 3, Move(1, East))));
  EXPECT_TRUE(in.Host->Submit(1, Input(7, t + 3, Move(1, East))));
  EXPECT_EQ(in.Host->RejectedInputs, 1);
}

TEST(AuthorityHost, TheHigherSequenceWinsATickWhicheverArrivesFirst) {
  for (const bool higherFirst : {true, false}) {
    SCOPED_TRACE(higherFirst);
    Intake in;
    const int t = in.Tick();
    const AuthorityInput low = Input(1, t + 1, Move(1, Vec2(-1, 0)));
    const AuthorityInput high = Input(2, t + 1, Move(1, East));
    if (higherFirst) {
      EXPECT_TRUE(in.Host->Submit(1, high));
      EXPECT_FALSE(in.Host->Submit(1, low));
    } else {
      EXPECT_TRUE(in.Host->Submit(1, low));
      EXPECT_TRUE(in.Host->Submit(1, high));
    }
    // Losing a tick to a higher sequence makes Submit return false but is not counted as a
    // rejection, unlike a malformed or repeated input.
    EXPECT_EQ(in.Host->RejectedInputs, 0);
    EXPECT_EQ(in.Step()[0].Move, East);
  }
}

TEST(AuthorityHost, AMissingInputIsNeutralAndOnlyAPersonsIsCounted) {
  Intake in(/*bots=*/2);
  const int t = in.Tick();
  ASSERT_TRUE(in.Host->Submit(1, Input(1, t + 1, Move(1, East))));
  // A bot's seat takes no input from outside, even when the input is well formed.
  EXPECT_FALSE(in.Host->Submit(2, Input(1, t + 1, Move(2, East))));
  in.Step();
  const std::vector<PlayerCommand> second = in.Step();
  EXPECT_EQ(second[0].Move, Vec2{});
  // A neutral command keeps the player's current aim instead of turning it to the origin.
  EXPECT_EQ(second[0].AimPoint, in.Simulation.World().FindPlayer(1)->AimPoint);
  EXPECT_EQ(second[0].Held, Buttons::None);
  // Actor 1 missed one tick and actor 2 missed both; only the former counts because actor 2 is a
  // bot.
  EXPECT_EQ(in.Host->MissingInputs, 1);
  const auto receipt = in.Host->CaptureInputReceipt(1, {7, 1, 1, 1, 1}, 3);
  // Bit 0 stands for the newest tick and older ticks sit higher: the second step had no input (0),
  // the first had one (1), which gives binary 10.
  EXPECT_EQ(receipt.ExecutionMask, 0b10u);
  EXPECT_EQ(receipt.Acknowledged, 1);
  EXPECT_EQ(receipt.StateSequence, 3);
}

TEST(AuthorityHost, APressAppliesOnceAndAnExpiredOneNever) {
  Intake in;
  const int t = in.Tick();
  // A held Dash bit without a new press does nothing.
  ASSERT_TRUE(in.Host->Submit(1, Input(1, t + 1, Move(1, East, Buttons::Dash))));
  // Press 1 expired at tick t + 1 but arrives for t + 2.
  ASSERT_TRUE(in.Host->Submit(1, Input(2, t + 2, Move(1, East), 1, 16, t + 1)));
  // Press 1 again for t + 3: already taken.
  ASSERT_TRUE(in.Host->Submit(1, Input(3, t + 3, Move(1, East), 1, 16, t + 5)));
  ASSERT_TRUE(in.Host->Submit(1, Input(4, t + 4, Move(1, East), 2, 16, t + 5)));
  EXPECT_EQ(in.Step()[0].Held, Buttons::None);
  EXPECT_EQ(in.Step()[0].Held, Buttons::None);
  // The expired press is acknowledged although it never ran. That is why repeating press 1 with a
  // later expiry for t + 3 has no effect, while press 2 on t + 4 dashes.
  EXPECT_EQ(in.Host->CaptureInputReceipt(1, {7, 1, 1, 1, 1}, 1).PressAcknowledged, 1);
  EXPECT_EQ(in.Step()[0].Held, Buttons::None);
  EXPECT_EQ(in.Step()[0].Held, Buttons::Dash);
}

TEST(AuthorityHost, CastPressesApplyOnlyInTheirRoomAndAfterARelease) {
  Intake in;
  const int t = in.Tick();
  const Vec2 target(3, 4);
  // The cast carries a command of its own with the button and the target, separate from the
  // movement input around it.
  const auto cast = [&](int sequence, int expires, int room) {
    return AuthorityCastPress(sequence, expires, room, Move(1, Vec2{}, Buttons::Primary, target));
  };
  in.Host->CastRoom = 2;
  // Made in room 1: never applied, its button stripped.
  ASSERT_TRUE(in.Host->Submit(
      1, Input(1, t + 1, Move(1, East, Buttons::Primary, target), 0, 0, 0, cast(1, t + 6, 1))));
  const PlayerCommand stripped = in.Step()[0];
  EXPECT_EQ(stripped.Held, Buttons::None);
  // A cast from another room is not acknowledged, in contrast to an expired button press.
  EXPECT_EQ(in.Host->CaptureInputReceipt(1, {7, 1, 1, 1, 1}, 1).CastAcknowledged, 0);

  // Made in this room: applied once.
  ASSERT_TRUE(in.Host->Submit(1, Input(2, t + 2, Move(1, East), 0, 0, 0, cast(2, t + 8, 2))));
  const PlayerCommand applied = in.Step()[0];
  EXPECT_EQ(applied.Held, Buttons::Primary);
  // The surrounding input used the default aim, so the target can only have come from the cast's
  // own command.
  EXPECT_EQ(applied.AimPoint, target);
  EXPECT_EQ(in.Host->CaptureInputReceipt(1, {7, 1, 1, 1, 1}, 1).CastAcknowledged, 2);

  // A new cast while the button was held on the previous tick waits.
  in.Simulation.World().FindPlayer(1)->PreviousHeld = Buttons::Primary;
  ASSERT_TRUE(in.Host->Submit(1, Input(3, t + 3, Move(1, East), 0, 0, 0, cast(3, t + 8, 2))));
  EXPECT_EQ(in.Step()[0].Held, Buttons::None);
  // The acknowledgement stays at 2, showing that cast 3 was held back and not consumed.
  EXPECT_EQ(in.Host->CaptureInputReceipt(1, {7, 1, 1, 1, 1}, 1).CastAcknowledged, 2);
}

TEST(AuthorityHost, AResetSeatTakesSequencesFromOneAgain) {
  Intake in;
  const int t = in.Tick();
  ASSERT_TRUE(in.Host->Submit(1, Input(1, t + 1, Move(1, East))));
  in.Step();
  // Sequence 1 was already used before the step, so it is refused even for a new tick until the
  // seat is reset.
  EXPECT_FALSE(in.Host->Submit(1, Input(1, t + 3, Move(1, East))));
  in.Host->ResetInput(1);
  EXPECT_TRUE(in.Host->Submit(1, Input(1, t + 3, Move(1, East))));
  // Discarding acknowledges what was received without running it.
  ASSERT_TRUE(in.Host->Submit(1, Input(9, t + 4, Move(1, East))));
  in.Host->DiscardPending(1, 0);
  EXPECT_EQ(in.Host->CaptureInputReceipt(1, {7, 1, 1, 1, 1}, 1).Acknowledged, 9);
  EXPECT_EQ(in.Step()[0].Move, Vec2{});
}

TEST(AuthorityHost, TheJournalQuantisesEveryEventOfAStep) {
  Intake in;
  // The limit of 90 steps makes a run without events fail at the assertion below instead of
  // looping forever.
  for (int i = 0; i < 90 && in.Host->LatestEvent() == 0; ++i) in.Step();
  ASSERT_GT(in.Host->LatestEvent(), 0);
  net::AuthorityEvent entry;
  ASSERT_TRUE(in.Host->TryGetJournal(1, entry));
  EXPECT_EQ(entry.Sequence, 1);
  EXPECT_FALSE(in.Host->TryGetJournal(in.Host->LatestEvent() + 1, entry));
  // Q turns 32 fraction bits into 16, so 3 << 32 becomes 3 << 16. The value 1 << 62 would become 1
  // << 46, which does not fit 32 bits, so it is clamped to the largest int, and its negative to
  // the smallest.
  EXPECT_EQ(net::AuthorityEntity::Q(std::int64_t{3} << 32), 3 << 16);
  EXPECT_EQ(net::AuthorityEntity::Q(std::int64_t{1} << 62), 2147483647);
  EXPECT_EQ(net::AuthorityEntity::Q(-(std::int64_t{1} << 62)), -2147483647 - 1);
}

TEST(AuthorityHost, BrokenInvariantsOfTheHostThrow) {
  Intake in;
  in.Step();
  // Moves the world one tick without the host, which the next PrepareCommands must notice.
  in.Simulation.Step(std::vector<PlayerCommand>{});
  try {
    in.Host->PrepareCommands();
    FAIL();
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Simulation advanced without prepared authority commands");
  }
  const std::vector<sim::SimEvent> none;
  EXPECT_THROW(in.Host->ObserveStep(&none), sim::InvalidOperationException);
  EXPECT_THROW(in.Host->ObserveStep(nullptr), sim::ArgumentNullException);
  EXPECT_THROW(AuthorityHost(nullptr, false, 0), sim::ArgumentNullException);
  // 16 sets bit 4, which would be a fifth actor, while the roster holds four.
  EXPECT_THROW(AuthorityHost(&in.Simulation, false, 16), sim::ArgumentOutOfRangeException);

  Intake full;
  // Adding ids 3 to 5 to the two seated players makes five. The host already exists by then, so
  // the limit has to be checked when commands are prepared.
  for (int id = 3; id <= 5; ++id)
    full.Simulation.World().AddPlayer(id, Vec2{}, sim::AbilityId::None, sim::AbilityId::None);
  try {
    full.Host->PrepareCommands();
    FAIL();
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Authority roster exceeds four players");
  }
}

}  // namespace
