/*
 * Checks how TouchInputState turns finger gestures into one player command per simulation tick.
 * Begin, Adjust, Advance and End feed it pointers and times in seconds; Read then sends what is
 * held or takes a release from a queue, and picks the aim from the release, a touch, the walking
 * direction or a fallback. Primary can fire while held, whereas the other actions tested here are
 * sent after the finger lifts. TakePressed separately reports new presses and forgets them once
 * read. Reading changes the state, so the order of calls in each test matters.
 */
#include "game/input/touch/TouchInputState.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace game {
namespace {

using sim::Buttons;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;

const SimScalar Half = SimScalar::Decimal("0.5");

class TouchInputStateTest : public ::testing::Test {
 protected:
  // A finger that lands and lifts at once: one release.
  void Tap(int pointer, Buttons action, Vec2 aim, int recastId = 0) {
    // Both calls use the same time, so the touch has lasted zero seconds and even Primary is
    // queued instead of counting as held.
    touch.Begin(pointer, action, now, aim, false, {}, recastId);
    touch.End(pointer, now);
  }

  // Each call is one tick and uses up what it sends, so a test must keep the returned command if
  // it wants to check several fields.
  sim::PlayerCommand Tick() { return touch.Read(PlayerId, Caster, Fallback); }

  std::vector<Buttons> HeldOver(int ticks) {
    std::vector<Buttons> held;
    for (int i = 0; i < ticks; ++i) held.push_back(Tick().Held);
    return held;
  }

  static constexpr int PlayerId = 3;
  // Caster and Fallback are far apart and differ from the aims used in the tests, so the aim point
  // of a command shows where it came from.
  const Vec2 Caster = At(10, 10);
  const Vec2 Fallback = At(-7, -7);
  double now = 1.0;
  TouchInputState touch;
};

TEST_F(TouchInputStateTest, BasicTapQueuesOnePrimaryReleaseAimedAtTheFinger) {
  touch.Begin(1, Buttons::Primary, 0.0, At(3, 4), false, {}, 0);
  // The touch lasts 0.1 seconds, less than the 0.18 second hold time, so it counts as a tap and is
  // queued.
  touch.End(1, 0.1);
  EXPECT_EQ(touch.PendingCount(), 1);
  EXPECT_EQ(touch.TakePressed(), Buttons::Primary);
  EXPECT_EQ(touch.TakePressed(), Buttons::None);

  const sim::PlayerCommand first = Tick();
  EXPECT_EQ(first.PlayerId, PlayerId);
  EXPECT_EQ(first.Held, Buttons::Primary);
  EXPECT_EQ(first.AimPoint, At(3, 4));
  EXPECT_FALSE(first.Actions.has_value());
  EXPECT_EQ(Tick().Held, Buttons::None);
  EXPECT_EQ(touch.PendingCount(), 0);
}

TEST_F(TouchInputStateTest, BasicHeldForTheHoldTimeIsHeldEveryTickAndQueuesNothingOnLift) {
  touch.Begin(1, Buttons::Primary, 0.0, At(3, 4), false, {}, 0);
  // At 0.125 seconds the finger has not rested long enough: nothing is held and no press is
  // reported.
  touch.Advance(0.125);
  EXPECT_EQ(Tick().Held, Buttons::None);
  EXPECT_EQ(touch.TakePressed(), Buttons::None);

  touch.Advance(0.18);  // exactly the hold time
  EXPECT_EQ(touch.TakePressed(), Buttons::Primary);
  const sim::PlayerCommand held = Tick();
  EXPECT_EQ(held.Held, Buttons::Primary);
  EXPECT_EQ(held.AimPoint, At(3, 4));
  EXPECT_EQ(HeldOver(2), (std::vector<Buttons>{Buttons::Primary, Buttons::Primary}));

  touch.End(1, 0.5);
  // The hold has already been sent on its ticks, so queueing a release as well would fire one
  // attack too many.
  EXPECT_EQ(touch.PendingCount(), 0);
  EXPECT_EQ(touch.TakePressed(), Buttons::None);
  EXPECT_EQ(Tick().Held, Buttons::None);
}

// The whole gesture starts and ends before any Read. The state has to remember that it fired, with
// its last aim and recast id, or the attack would be lost. It does so outside the queue, which is
// why PendingCount stays 0.
TEST_F(TouchInputStateTest, BasicThatFiresAndLiftsBetweenTicksIsStillSentOnce) {
  touch.Begin(1, Buttons::Primary, 0.0, At(3, 4), false, {}, 5);
  touch.Adjust(1, At(6, 8), true, false, false);  // the drag starts it firing
  touch.End(1, 0.05);
  EXPECT_EQ(touch.PendingCount(), 0);

  const sim::PlayerCommand sent = Tick();
  EXPECT_EQ(sent.Held, Buttons::Primary);
  EXPECT_EQ(sent.AimPoint, At(6, 8));
  EXPECT_EQ(sent.Recasts.Primary, 5);
  EXPECT_EQ(Tick().Held, Buttons::None);
}

TEST_F(TouchInputStateTest, BasicOldEnoughAtTheLiftFiresInsteadOfQueueing) {
  touch.Begin(1, Buttons::Primary, 0.0, At(3, 4), false, {}, 0);
  touch.End(1, 0.25);  // no Advance saw it, but it rested long enough
  EXPECT_EQ(touch.PendingCount(), 0);
  // The 0.25 seconds pass the hold time, so the lift itself starts the firing, and it is sent on
  // exactly one tick.
  EXPECT_EQ(HeldOver(2), (std::vector<Buttons>{Buttons::Primary, Buttons::None}));
}

TEST_F(TouchInputStateTest, BasicInTheCancelZoneNeverFires) {
  touch.Begin(1, Buttons::Primary, 0.0, At(3, 4), false, {}, 0);
  touch.Adjust(1, At(3, 4), true, true, false);
  // One second is well past the hold time, so only the cancel zone keeps the attack from firing
  // here.
  touch.Advance(1.0);
  EXPECT_EQ(Tick().Held, Buttons::None);
  touch.End(1, 1.0);
  EXPECT_EQ(touch.PendingCount(), 0);
  EXPECT_EQ(Tick().Held, Buttons::None);
}

TEST_F(TouchInputStateTest, CancellingAFiringBasicSendsNothingAndTakesBackItsPress) {
  touch.Begin(1, Buttons::Primary, 0.0, At(3, 4), false, {}, 0);
  touch.Advance(0.5);
  // Cancel runs before TakePressed, so the press that Advance recorded can still be withdrawn.
  touch.Cancel(1);
  EXPECT_EQ(touch.TakePressed(), Buttons::None);
  EXPECT_EQ(Tick().Held, Buttons::None);
}

// Without an empty tick between them, two releases of the same action would look like one long
// hold. The recast ids travel with their own releases, 4 then 6, and the gap carries none.
TEST_F(TouchInputStateTest, TwoReleasesOfOneActionGiveHeldNoneHeld) {
  Tap(1, Buttons::Secondary, At(1, 1), 4);
  Tap(1, Buttons::Secondary, At(2, 2), 6);
  const sim::PlayerCommand first = Tick();
  const sim::PlayerCommand gap = Tick();
  const sim::PlayerCommand second = Tick();
  EXPECT_EQ(first.Held, Buttons::Secondary);
  EXPECT_EQ(first.Recasts, sim::RecastIntents(0, 4, 0, 0));
  EXPECT_EQ(gap.Held, Buttons::None);
  EXPECT_EQ(gap.Recasts, sim::RecastIntents());
  EXPECT_EQ(second.Held, Buttons::Secondary);
  EXPECT_EQ(second.AimPoint, At(2, 2));
  EXPECT_EQ(second.Recasts, sim::RecastIntents(0, 6, 0, 0));
  EXPECT_EQ(Tick().Held, Buttons::None);
}

TEST_F(TouchInputStateTest, ReleasesGoOnePerTickInQueueOrderWithDashesFirst) {
  Tap(1, Buttons::SlotQ, At(1, 1));
  Tap(2, Buttons::SlotE, At(2, 2), 9);
  Tap(3, Buttons::Dash, At(10, 13));
  Tap(4, Buttons::Ultimate, At(3, 3), 7);
  EXPECT_EQ(touch.TakePressed(),
            Buttons::SlotQ | Buttons::SlotE | Buttons::Dash | Buttons::Ultimate);

  // Dash was tapped third but goes out first; the others keep their order. The actions differ from
  // one tick to the next, so no empty tick is needed between them.
  const sim::PlayerCommand dash = Tick();
  EXPECT_EQ(dash.Held, Buttons::Dash);
  const sim::PlayerCommand q = Tick();
  EXPECT_EQ(q.Held, Buttons::SlotQ);
  EXPECT_EQ(q.AimPoint, At(1, 1));
  const sim::PlayerCommand e = Tick();
  EXPECT_EQ(e.Held, Buttons::SlotE);
  EXPECT_EQ(e.Recasts, sim::RecastIntents(0, 0, 0, 9));
  const sim::PlayerCommand ultimate = Tick();
  EXPECT_EQ(ultimate.Held, Buttons::Ultimate);
  EXPECT_EQ(ultimate.Recasts, sim::RecastIntents());  // no ability slot carries the ultimate
  EXPECT_EQ(touch.PendingCount(), 0);
}

// The dash aim is kept as an offset from the caster. A dragged finger decides the direction
// itself; otherwise the stick does, and the offset only gives the distance. With the stick at
// (-0.5, 0) the unit direction is (-1, 0) and the offset's length is 3, so the aim is (10 - 3, 10)
// = (7, 10).
TEST_F(TouchInputStateTest, DashGoesAlongItsOffsetOrAlongTheStickWhenNotDragged) {
  struct Case {
    const char* name;
    bool dragged;
    Vec2 stick;
    Vec2 move;
    Vec2 aim;
  };
  const Case cases[] = {
      // The offset (0, 3) from the caster at (10, 10), whatever the stick says.
      {"dragged", true, Vec2(-Half, SimScalar(0)), At(0, 1), At(10, 13)},
      // Along the stick's unit direction, as far as the offset reaches.
      {"held still", false, Vec2(-Half, SimScalar(0)), At(-1, 0), At(7, 10)},
      // No stick: the offset again.
      {"held still, no stick", false, Vec2::Zero, At(0, 1), At(10, 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TouchInputState dash;
    // Set before the gesture, since the offset (0, 3) is the aim (10, 13) measured from this
    // position.
    dash.CasterPosition = Caster;
    dash.SetMove(c.stick);
    dash.Begin(1, Buttons::Dash, 0.0, At(10, 13), false, {}, 0);
    dash.Adjust(1, At(10, 13), c.dragged, false, false);
    dash.End(1, 0.1);
    // The caster has not moved since: the offset is read from where it stands.
    const sim::PlayerCommand sent = dash.Read(PlayerId, Caster, Fallback);
    EXPECT_EQ(sent.Held, Buttons::Dash);
    EXPECT_EQ(sent.Move, c.move);
    EXPECT_EQ(sent.AimPoint, c.aim);
  }
}

TEST_F(TouchInputStateTest, DashOffsetFollowsTheCasterToTheTickItIsSent) {
  touch.CasterPosition = At(0, 0);
  touch.Begin(1, Buttons::Dash, 0.0, At(0, 3), false, {}, 0);
  touch.Adjust(1, At(0, 3), true, false, false);
  touch.End(1, 0.1);
  // The offset (0, 3) was taken with the caster at (0, 0). Sent from (5, 5) it lands on (5, 8), so
  // the dash keeps its direction and length.
  const sim::PlayerCommand sent = touch.Read(PlayerId, At(5, 5), Fallback);
  EXPECT_EQ(sent.Move, At(0, 1));
  EXPECT_EQ(sent.AimPoint, At(5, 8));
}

TEST_F(TouchInputStateTest, ANinthReleaseIsDroppedAndCounted) {
  // Fills the queue exactly; no tick runs in between to make room.
  for (int i = 0; i < TouchInputState::QueueCapacity; ++i) Tap(1, Buttons::SlotQ, At(i, 0));
  EXPECT_EQ(touch.PendingCount(), 8);
  EXPECT_EQ(touch.RejectedReleases, 0);
  Tap(2, Buttons::SlotE, At(9, 9));
  EXPECT_EQ(touch.PendingCount(), 8);
  EXPECT_EQ(touch.RejectedReleases, 1);
  EXPECT_EQ(touch.TakePressed(), Buttons::SlotQ);  // the lost press flashes nothing
}

TEST_F(TouchInputStateTest, ASecondFingerOnAHeldActionIsIgnored) {
  touch.Begin(1, Buttons::SlotQ, now, At(1, 1), false, {}, 0);
  touch.Begin(2, Buttons::SlotQ, now, At(2, 2), false, {}, 0);
  EXPECT_EQ(touch.AimPoint(), At(1, 1));
  // The second finger never got a gesture of its own, so its lift must not release the first
  // finger's.
  touch.End(2, now);
  EXPECT_EQ(touch.PendingCount(), 0);
  touch.End(1, now);
  EXPECT_EQ(touch.PendingCount(), 1);
  EXPECT_EQ(Tick().AimPoint, At(1, 1));
}

TEST_F(TouchInputStateTest, APointerThatBeginsAgainLosesItsOldGesture) {
  touch.Begin(1, Buttons::SlotQ, now, At(1, 1), false, {}, 0);
  // The same pointer starts over without a lift. The SlotQ gesture is dropped without a release,
  // and only SlotE is sent.
  touch.Begin(1, Buttons::SlotE, now, At(2, 2), false, {}, 0);
  touch.End(1, now);
  EXPECT_EQ(Tick().Held, Buttons::SlotE);
  EXPECT_EQ(Tick().Held, Buttons::None);
}

// The check passed to Begin is asked when the release is about to be sent, not at the lift. A
// refused release does not use up the tick: SlotE goes out in the same Read, without the refused
// recast id 12. It is not counted in RejectedReleases, which is for a full queue.
TEST_F(TouchInputStateTest, ReleaseThatIsNoLongerAllowedIsDiscardedSilently) {
  bool allowed = true;
  int asked = 0;
  touch.Begin(
      1, Buttons::SlotQ, now, At(1, 1), true,
      [&] {
        ++asked;
        return allowed;
      },
      12);
  touch.End(1, now);
  Tap(2, Buttons::SlotE, At(2, 2));
  allowed = false;  // the recast target changed before the tick
  const sim::PlayerCommand sent = Tick();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(sent.Held, Buttons::SlotE);
  EXPECT_EQ(sent.Recasts, sim::RecastIntents());
  EXPECT_EQ(touch.PendingCount(), 0);
  EXPECT_EQ(touch.RejectedReleases, 0);
}

TEST_F(TouchInputStateTest, AnAllowedRecastKeepsTheAimWhenItPreservesIt) {
  Tap(1, Buttons::SlotQ, At(4, 4));
  EXPECT_EQ(Tick().AimPoint, At(4, 4));
  // The fourth flag asks to preserve the aim, so the finger's own point (9, 9) is ignored and the
  // last aim (4, 4) is sent along with the recast.
  touch.Begin(
      2, Buttons::SlotE, now, At(9, 9), true, [] { return true; }, 12);
  touch.End(2, now);
  const sim::PlayerCommand recast = Tick();
  EXPECT_EQ(recast.Held, Buttons::SlotE);
  EXPECT_EQ(recast.Recasts.SlotE, 12);
  EXPECT_EQ(recast.AimPoint, At(4, 4));
}

// An explicit cancelOnRelease overrides the cancel zone in both directions; without one the zone
// decides. A cancelled lift also takes back its press.
TEST_F(TouchInputStateTest, CancelZoneAndCancelOnReleaseDecideTheLift) {
  struct Case {
    const char* name;
    bool inCancelZone;
    std::optional<bool> cancelOnRelease;
    int queued;
  };
  const Case cases[] = {
      {"outside, no say", false, std::nullopt, 1},
      {"inside, no say", true, std::nullopt, 0},
      {"inside, released anyway", true, false, 1},
      {"outside, cancelled", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TouchInputState lift;
    lift.Begin(1, Buttons::SlotQ, 0.0, At(1, 1), false, {}, 0);
    lift.Adjust(1, At(1, 1), true, c.inCancelZone, false);
    lift.End(1, 0.5, c.cancelOnRelease);
    EXPECT_EQ(lift.PendingCount(), c.queued);
    EXPECT_EQ(lift.TakePressed(), c.queued == 1 ? Buttons::SlotQ : Buttons::None);
  }
}

TEST_F(TouchInputStateTest, WalkingWithoutAimingAimsOneUnitAheadOfTheCaster) {
  Tap(1, Buttons::SlotQ, At(5, 5));
  EXPECT_EQ(Tick().AimPoint, At(5, 5));
  EXPECT_TRUE(touch.HasAim());
  touch.SetMove(At(2, 0));  // clamped to length 1
  EXPECT_EQ(touch.HeldMove(), At(1, 0));
  const sim::PlayerCommand walking = Tick();
  // The tap's aim is dropped in Read, because the caster walks and neither a finger nor a queued
  // release is aiming. The new aim is the caster plus the direction: (10, 10) + (1, 0) = (11, 10).
  EXPECT_FALSE(touch.HasAim());
  EXPECT_EQ(walking.Move, At(1, 0));
  EXPECT_EQ(walking.AimPoint, At(11, 10));
  touch.SetMove(Vec2::Zero);  // the walking direction is kept
  EXPECT_EQ(Tick().AimPoint, At(11, 10));
}

TEST_F(TouchInputStateTest, WithNoAimAndNoWalkingTheFallbackAimIsSent) {
  EXPECT_EQ(Tick().AimPoint, Fallback);
}

TEST_F(TouchInputStateTest, WalkingKeepsTheTouchAimOnlyWhileSomethingAims) {
  struct Case {
    const char* name;
    bool preserveAim;
    bool inCancelZone;
    bool kept;
  };
  const Case cases[] = {
      {"a finger steers", false, false, true},
      {"the finger preserves the aim", true, false, false},
      {"the finger rests in the cancel zone", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TouchInputState walk;
    // Gives the state an aim to lose. Begin with preserveAim set does not supply one, so without
    // this line that case would prove nothing.
    walk.SetAim(At(4, 4), false);
    walk.Begin(1, Buttons::SlotQ, 0.0, At(4, 4), c.preserveAim, {}, 0);
    walk.Adjust(1, At(4, 4), true, c.inCancelZone, false);
    walk.SetMove(At(0, 1));
    const sim::PlayerCommand sent = walk.Read(PlayerId, Caster, Fallback);
    EXPECT_EQ(walk.HasAim(), c.kept);
    EXPECT_EQ(sent.AimPoint, c.kept ? At(4, 4) : At(10, 11));
  }
}

TEST_F(TouchInputStateTest, WalkingKeepsTheAimOfAQueuedRelease) {
  Tap(1, Buttons::SlotQ, At(4, 4));
  touch.SetMove(At(0, 1));
  // The release is still queued when Read weighs walking against aiming, so its aim wins and stays
  // stored afterwards.
  EXPECT_EQ(Tick().AimPoint, At(4, 4));
  EXPECT_TRUE(touch.HasAim());
}

TEST_F(TouchInputStateTest, RelativeAimFollowsTheCaster) {
  touch.CasterPosition = At(0, 0);
  // The true flag stores the point as an offset from CasterPosition, here (0, 2), so a caster at
  // (5, 5) aims at (5, 7). With false the same point stays fixed on the ground.
  touch.SetAim(At(0, 2), true);
  EXPECT_EQ(touch.Read(PlayerId, At(5, 5), Fallback).AimPoint, At(5, 7));
  touch.SetAim(At(0, 2), false);
  EXPECT_EQ(touch.Read(PlayerId, At(5, 5), Fallback).AimPoint, At(0, 2));
}

TEST_F(TouchInputStateTest, ClearDropsEverythingButTheRejectionCount) {
  // Nine taps fill the eight places and have one rejected, so there is a count that Clear must
  // leave alone. CasterPosition survives too, as checked below.
  for (int i = 0; i < 9; ++i) Tap(1, Buttons::SlotQ, At(i, 0));
  touch.Begin(2, Buttons::Primary, 0.0, At(3, 3), false, {}, 4);
  touch.Advance(1.0);
  touch.SetMove(At(0, 1));
  touch.CasterPosition = At(2, 2);
  touch.Clear();

  EXPECT_EQ(touch.PendingCount(), 0);
  EXPECT_EQ(touch.RejectedReleases, 1);
  EXPECT_EQ(touch.CasterPosition, At(2, 2));
  EXPECT_EQ(touch.HeldMove(), Vec2::Zero);
  EXPECT_EQ(touch.AimPoint(), Vec2::Zero);
  EXPECT_FALSE(touch.HasAim());
  EXPECT_EQ(touch.TakePressed(), Buttons::None);
  const sim::PlayerCommand after = Tick();
  EXPECT_EQ(after.Held, Buttons::None);
  EXPECT_EQ(after.Move, Vec2::Zero);
  EXPECT_EQ(after.AimPoint, Fallback);  // no walking direction survives
  EXPECT_EQ(after.Recasts, sim::RecastIntents());
  touch.End(2, 1.0);  // the finger's gesture went with the clear
  EXPECT_EQ(touch.PendingCount(), 0);
}

TEST_F(TouchInputStateTest, BeginRefusesANegativeRecastAndAnythingButOneAction) {
  EXPECT_THAT([&] { touch.Begin(1, Buttons::SlotQ, now, At(1, 1), false, {}, -1); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(
                  "Specified argument was out of the range of valid values.", "recastId"));
  // None names no action and the combination names two; both are refused. The check after the loop
  // shows that a refused Begin leaves no aim behind.
  for (const Buttons action : {Buttons::None, Buttons::SlotQ | Buttons::Dash}) {
    EXPECT_THAT([&] { touch.Begin(1, action, now, At(1, 1), false, {}, 0); },
                ThrowsSim<sim::ArgumentException>("A touch owns exactly one action.", "action"));
  }
  EXPECT_FALSE(touch.HasAim());
}

// Adjust, End and Cancel do nothing for a pointer without a gesture, so late events for a finger
// that was cleared or refused do no harm.
TEST_F(TouchInputStateTest, FingersWithoutAGestureAreIgnored) {
  touch.Adjust(5, At(1, 1), true, false, false);
  touch.End(5, now);
  touch.Cancel(5);
  EXPECT_FALSE(touch.HasAim());
  EXPECT_EQ(touch.PendingCount(), 0);
}

}  // namespace
}  // namespace game
