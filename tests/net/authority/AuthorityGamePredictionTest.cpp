/*
 * Checks how a guest predicts its own caster ahead of the host and falls back in line when host
 * state arrives. The Caster fixture plays the host with a real simulation: Predict adds inputs on
 * top of the last confirmed state, and Confirm hands over the host world with a receipt naming
 * what was used. Tests change the host world directly and then confirm, since the prediction takes
 * up such a change on Confirm. Sample gives the position to draw, which may trail the predicted
 * one while a correction fades.
 */
#include "net/authority/guest/AuthorityGamePrediction.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"

namespace {

using net::AuthorityGamePrediction;
using net::AuthorityInput;

constexpr net::AuthorityActionScope Scope{3, 2, 1, 1, 1};

// A solo run stepped past the floor intro, its player confirmed as the caster.
struct Caster {
  sim::Simulation Run{nullptr, 7};
  AuthorityGamePrediction Prediction;
  std::int32_t Sequence = 0;
  std::int32_t Room = 1;
  double Now = 10;

  Caster() {
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer};
    Run.StartRun(7, classes);
    const std::vector<sim::PlayerCommand> idle{sim::PlayerCommand{}};
    for (int i = 0; i < 150; ++i) Run.Step(idle);
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(Confirm());
    EXPECT_TRUE(Prediction.Active());
  }
  sim::SimWorld& World() { return Run.World(); }
  sim::PlayerState& Host() { return *World().Players[0]; }
  // Each call raises StateSequence, so confirming twice without stepping the world still counts as
  // a newer state of the same tick. The acknowledged input and the acknowledged press are separate
  // numbers, and a test can move one without the other.
  bool Confirm(std::int32_t acknowledged = 0, std::int32_t press = 0, double frame = 1.0 / 60) {
    net::AuthorityGameInputReceipt receipt;
    receipt.Scope = Scope;
    receipt.ActorId = 1;
    receipt.StateSequence = ++Sequence;
    receipt.Tick = World().Tick;
    receipt.Acknowledged = acknowledged;
    receipt.PressAcknowledged = press;
    return Prediction.Confirm(&World(), receipt, Room, 1, Now, false, frame);
  }
  // The tick is counted from the host world and not from the prediction, so a test that queues
  // inputs one after another has to overwrite it.
  AuthorityInput Input(std::int32_t sequence, std::int32_t ticksAhead, sim::Vec2 move = {}) {
    AuthorityInput input;
    input.Sequence = sequence;
    input.Tick = World().Tick + ticksAhead;
    input.Command.PlayerId = 1;
    input.Command.Move = move;
    input.Command.AimPoint = Host().Position + sim::Vec2(0, 3);
    return input;
  }
};

TEST(AuthorityGamePrediction, InputsTooFarAheadTooManyOrWithActionsAreRefused) {
  Caster c;
  EXPECT_FALSE(c.Prediction.Predict(c.Input(1, 33), c.Now));
  EXPECT_EQ(c.Prediction.RejectedInputs, 1);
  AuthorityInput action = c.Input(1, 1);
  action.Command.Actions = std::vector<sim::PlayerAction>{sim::PlayerAction::Learn(1)};
  EXPECT_FALSE(c.Prediction.Predict(action, c.Now));
  // 32 ticks ahead is the last tick accepted. Sequence 1 was refused twice above and still works,
  // so a refusal does not use up the number.
  EXPECT_TRUE(c.Prediction.Predict(c.Input(1, 32), c.Now));
}

TEST(AuthorityGamePrediction, ASixtyFifthPendingInputIsRefused) {
  Caster c;
  // Let the host world run ahead without confirming, so 64 inputs fit the window.
  const std::vector<sim::PlayerCommand> idle{sim::PlayerCommand{}};
  int sequence = 0;
  for (int round = 0; round < 2; ++round) {
    for (int i = 1; i <= 32; ++i) {
      AuthorityInput input = c.Input(++sequence, 0);
      // Takes the tick after the last predicted one, because the host world stands still within a
      // round.
      input.Tick = c.Prediction.Tick() + 1;
      ASSERT_TRUE(c.Prediction.Predict(input, c.Now)) << sequence;
    }
    for (int i = 0; i < 32; ++i) c.Run.Step(idle);
  }
  EXPECT_EQ(c.Prediction.PendingInputs(), 64);
  // The host has stepped 64 ticks by now, so this input is one tick ahead and well inside the
  // window. Its refusal comes from the count of pending inputs.
  AuthorityInput input = c.Input(++sequence, 0);
  input.Tick = c.Prediction.Tick() + 1;
  EXPECT_FALSE(c.Prediction.Predict(input, c.Now));
}

TEST(AuthorityGamePrediction, ADashPressTheHostAcknowledgedIsNotReplayed) {
  Caster c;
  AuthorityInput dash = c.Input(1, 1, sim::Vec2(1, 0));
  // The press has a number of its own beside the input's sequence, so the host can acknowledge it
  // before it reaches the input.
  dash.PressSequence = 1;
  dash.PressExpires = dash.Tick + 6;
  dash.Pressed = 16;
  ASSERT_TRUE(c.Prediction.Predict(dash, c.Now));
  EXPECT_GT(c.Prediction.Caster().DashEndTick, c.Prediction.Tick());
  EXPECT_EQ(c.Prediction.Caster().DashCharges, c.Host().DashCharges - 1);
  // The host has used the press but not yet the input's tick.
  ASSERT_TRUE(c.Confirm(0, 1));
  EXPECT_EQ(c.Prediction.PendingInputs(), 1);
  // The host world did not dash here, so replaying the pending input with its press would show up
  // as a later end tick and one charge fewer.
  EXPECT_EQ(c.Prediction.Caster().DashEndTick, c.Host().DashEndTick);
  EXPECT_EQ(c.Prediction.Caster().DashCharges, c.Host().DashCharges);
}

TEST(AuthorityGamePrediction, AcknowledgedInputsAreDroppedAndANewRoomDropsThemAll) {
  Caster c;
  for (int s = 1; s <= 4; ++s) ASSERT_TRUE(c.Prediction.Predict(c.Input(s, s), c.Now));
  ASSERT_TRUE(c.Confirm(2));
  EXPECT_EQ(c.Prediction.PendingInputs(), 2);
  const std::int64_t placements = c.Prediction.BaselinePlacements;
  c.Room = 2;
  // The acknowledged number is still 2, so inputs 3 and 4 can be dropped by the room change alone.
  ASSERT_TRUE(c.Confirm(2));
  EXPECT_EQ(c.Prediction.PendingInputs(), 0);
  EXPECT_EQ(c.Prediction.BaselinePlacements, placements + 1);
}

TEST(AuthorityGamePrediction, ACorrectionShowsNoJumpAndFadesOut) {
  Caster c;
  const sim::Vec2 shown = c.Prediction.Sample(c.Now);
  // Positions have 32 fraction bits, so raw 2^31 is a shift of 0.5.
  c.Host().Position = c.Host().Position + sim::Vec2(sim::SimScalar::FromRaw(1LL << 31), 0);
  ASSERT_TRUE(c.Confirm());
  EXPECT_NEAR(sim::ToDouble(c.Prediction.Sample(c.Now).X), sim::ToDouble(shown.X), 1e-3);
  // After 0.1 s the offset is gone and the drawn position equals the predicted one exactly.
  EXPECT_EQ(c.Prediction.Sample(c.Now + 0.1), c.Prediction.Position());
  EXPECT_EQ(c.Prediction.Corrections, 1);
  EXPECT_NEAR(c.Prediction.MaxCorrection, 0.5f, 1e-3f);
  // The record of that correction: what was shown, what the host said.
  const net::AuthorityGameCorrection& worst = c.Prediction.WorstCorrection;
  EXPECT_EQ(worst.Sequence, c.Sequence);
  EXPECT_EQ(worst.StateTick, c.World().Tick);
  EXPECT_EQ(worst.PredictedTick, c.World().Tick);
  EXPECT_EQ(worst.PendingBefore, 0);
  EXPECT_EQ(worst.PendingAfter, 0);
  EXPECT_NEAR(worst.Metres, 0.5f, 1e-3f);
  // The drawn position did not move at the moment of the correction, though the predicted one
  // moved by 0.5.
  EXPECT_NEAR(worst.RenderedMetres, 0.0f, 1e-3f);
  EXPECT_FALSE(worst.StopsPrediction);
  EXPECT_EQ(worst.Before, shown);
  EXPECT_EQ(worst.Confirmed, c.Host().Position);
  EXPECT_EQ(worst.Corrected, c.Prediction.Position());
  EXPECT_EQ(worst.Bodies, worst.PreviousBodies);
  EXPECT_EQ(worst.PreviousBodyGap, worst.CurrentBodyGap);
  EXPECT_EQ(worst.CurrentBodyGap, c.Prediction.NearestBodyGap(shown));
  // A smaller correction once the first has faded counts but keeps the record.
  c.Now += 0.2;
  // Raw 2^30 is 0.25, less than the 0.5 on record.
  c.Host().Position = c.Host().Position + sim::Vec2(sim::SimScalar::FromRaw(1LL << 30), 0);
  ASSERT_TRUE(c.Confirm());
  EXPECT_EQ(c.Prediction.Corrections, 2);
  // Confirm has raised Sequence once since the first correction, so the record still names the
  // earlier state.
  EXPECT_EQ(c.Prediction.WorstCorrection.Sequence, c.Sequence - 1);
}

TEST(AuthorityGamePrediction, TheNearestBodyGapIsMeasuredFromTheBodiesEdges) {
  Caster c;
  sim::SimWorld& world = c.World();
  world.Enemies.clear();
  // The gap is measured to the bodies of the last confirmed state, so a change in the enemy list
  // needs a Confirm before it counts.
  ASSERT_TRUE(c.Confirm());
  EXPECT_EQ(c.Prediction.NearestBodyGap({}), std::numeric_limits<float>::infinity());
  const sim::EnemyState& enemy =
      world.SpawnEnemy(sim::EnemyKind::Runner, sim::Vec2(sim::SimScalar(3), sim::SimScalar(0)),
                       sim::EnemyModifier::None);
  ASSERT_TRUE(c.Confirm());
  const float radius = sim::ToSingle(enemy.Radius);
  // From the origin to an enemy at (3, 0) the centres are 3 apart, and both radii come off that.
  EXPECT_NEAR(c.Prediction.NearestBodyGap({}),
              3.0f - radius - sim::ToSingle(sim::Tuning::PlayerRadius), 1e-4f);
}

TEST(AuthorityGamePrediction, AKnockedBackCasterFadesItsCorrectionOverTwoLongFrames) {
  struct Row {
    double frame;
    double seconds;
  };
  // The fade lasts two frames but at least 0.1 s: 0.2 gives 0.4, while 0.04 would give 0.08 and is
  // raised to 0.1. A frame as long as 0.6 falls back to 0.1.
  for (const Row row : {Row{0.2, 0.4}, Row{0.1, 0.2}, Row{0.6, 0.1}, Row{0.04, 0.1}}) {
    Caster c;
    c.Host().PushVelocity = sim::Vec2(3, 0);
    ASSERT_TRUE(c.Confirm(0, 0, row.frame));
    EXPECT_NEAR(c.Prediction.CorrectionSeconds(), row.seconds, 1e-9) << row.frame;
  }
}

TEST(AuthorityGamePrediction, ADeadCasterStopsPrediction) {
  Caster c;
  c.Host().Health = sim::SimScalar::Zero;
  ASSERT_TRUE(c.Confirm());
  EXPECT_FALSE(c.Prediction.Active());
  // With prediction stopped, the host's position is shown at once and no fade is applied.
  EXPECT_EQ(c.Prediction.Sample(c.Now), c.Host().Position);
  EXPECT_FALSE(c.Prediction.Predict(c.Input(1, 1), c.Now));
}

}  // namespace
