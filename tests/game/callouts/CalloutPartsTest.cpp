/*
 * Drives the parts that turn a press into one sent callout: a wheel gesture that picks it, a
 * throttle that spaces callouts out, and an outbox that holds a ping until a stage function
 * accepts it. The tests pass in every time value themselves, so limits such as 0.35 s or exactly
 * one second can be hit precisely. The parts are tested apart and share no state.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/callouts/CalloutGesture.h"
#include "game/callouts/CalloutThrottle.h"
#include "game/callouts/PingOutbox.h"

namespace game {
namespace {

using sim::Callout;

TEST(CalloutGesture, PickSplitsTheWheelIntoACentreAndFourWedges) {
  struct Case {
    platform::Vector2 Offset;
    Callout Picked;
  };
  // The length of the offset is held against the 40 px rim, not each axis: (-24, -32) is exactly
  // 40 long and stays Ping. Beyond the rim the longer axis decides, and a tie such as (30, 30),
  // 42.4 long, goes to the vertical wedge.
  const Case cases[] = {
      {{0.0f, 0.0f}, Callout::Ping},      {{40.0f, 0.0f}, Callout::Ping},  // on the rim
      {{0.0f, 41.0f}, Callout::Rally},    {{0.0f, -41.0f}, Callout::Retreat},
      {{41.0f, 0.0f}, Callout::Attack},   {{-41.0f, 0.0f}, Callout::Careful},
      {{30.0f, 30.0f}, Callout::Rally},   {{-30.0f, -30.0f}, Callout::Retreat},
      {{50.0f, -49.0f}, Callout::Attack}, {{-50.0f, 49.0f}, Callout::Careful},
      {{-24.0f, -32.0f}, Callout::Ping},  {{40.01f, 0.0f}, Callout::Attack},  // either side of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Offset.x) + "," + std::to_string(c.Offset.y));
    EXPECT_EQ(CalloutGesture::Pick(c.Offset, 40.0f), c.Picked);
  }
}

TEST(CalloutGesture, OpensByTimeOrDistanceAndEndsIdle) {
  // A scale of 2 doubles the 40 px wedge to 80 but leaves the tap limits at 0.35 s and 12 px.
  CalloutGesture gesture(CalloutThresholds::Touch(2.0f));
  EXPECT_EQ(gesture.End({0.0f, 0.0f}, 0.0), std::nullopt);
  gesture.Begin({100.0f, 100.0f}, 1.0);
  gesture.Advance(1.3);
  EXPECT_FALSE(gesture.WheelOpen());
  gesture.Move({111.0f, 100.0f}, 1.3);  // within 12 px
  EXPECT_FALSE(gesture.WheelOpen());
  gesture.Advance(1.35);
  EXPECT_TRUE(gesture.WheelOpen());
  EXPECT_EQ(gesture.Highlighted(), Callout::Ping);  // opening by time keeps the highlight
  gesture.Move({100.0f, 181.0f}, 1.4);              // beyond the 80 px wedge
  EXPECT_EQ(gesture.Highlighted(), Callout::Rally);
  // End picks from the release point, not from the last highlight: 50 px from the start lies
  // inside the 80 px centre, so the highlighted Rally gives way to Ping.
  EXPECT_EQ(gesture.End({100.0f, 150.0f}, 1.5), Callout::Ping);
  EXPECT_FALSE(gesture.Active());
  EXPECT_FALSE(gesture.WheelOpen());
  EXPECT_EQ(gesture.Highlighted(), Callout::Ping);
}

TEST(CalloutThresholds, PointerAndTouchValues) {
  const CalloutThresholds pc = CalloutThresholds::Pc();
  EXPECT_EQ(pc.TapSeconds, 0.2f);
  EXPECT_EQ(pc.TapPixels, 10.0f);
  EXPECT_EQ(pc.WedgePixels, 40.0f);
  const CalloutThresholds touch = CalloutThresholds::Touch(1.5f);
  EXPECT_EQ(touch.TapSeconds, 0.35f);
  EXPECT_EQ(touch.TapPixels, 12.0f);
  EXPECT_EQ(touch.WedgePixels, 60.0f);
}

TEST(CalloutThrottle, IsReadyFirstAndCoolsForItsCooldown) {
  CalloutThrottle throttle(1.0);
  EXPECT_TRUE(throttle.Ready(-1e9));
  EXPECT_EQ(throttle.Remaining01(0.0), 0.0);
  throttle.Consume(5.0);
  EXPECT_FALSE(throttle.Ready(5.5));
  EXPECT_DOUBLE_EQ(throttle.Remaining01(5.25), 0.75);
  EXPECT_TRUE(throttle.Ready(6.0));
  EXPECT_EQ(throttle.Remaining01(7.0), 0.0);
  // Ready lies two cooldowns ahead here, so the unclamped share would be 2.
  EXPECT_EQ(throttle.Remaining01(4.0), 1.0);  // a clock that went back
  // Without a cooldown the share must be 0, not the NaN of 0 / 0.
  EXPECT_EQ(CalloutThrottle(0.0).Remaining01(0.0), 0.0);
}

TEST(PingOutbox, SendsAFreshPingOnceInItsOwnContext) {
  const sim::PlayerAction ping = sim::PlayerAction::Ping(Callout::Attack, {});
  std::vector<sim::PlayerAction> staged;
  bool accept = false;
  // Captures accept by reference, so setting it later turns this same stage from refusing to
  // accepting.
  const PingOutbox::Stage stage = [&](const sim::PlayerAction& action) {
    if (accept) staged.push_back(action);
    return accept;
  };
  PingOutbox outbox;
  EXPECT_FALSE(outbox.TryFlush(stage, 0.0, 7));
  outbox.Offer(ping, 10.0, 7);
  EXPECT_FALSE(outbox.TryFlush(stage, 10.5, 7));  // not staged: still pending
  EXPECT_TRUE(outbox.Pending());
  accept = true;
  EXPECT_TRUE(outbox.TryFlush(stage, 11.0, 7));  // exactly a second old
  EXPECT_FALSE(outbox.Pending());
  EXPECT_EQ(staged, std::vector<sim::PlayerAction>{ping});
}

TEST(PingOutbox, DropsAPingThatIsTooOldOrFromAnotherContext) {
  const PingOutbox::Stage stage = [](const sim::PlayerAction&) { return true; };
  const sim::PlayerAction ping = sim::PlayerAction::Ping(Callout::Rally, {});
  PingOutbox outbox;
  outbox.Offer(ping, 10.0, 7);
  EXPECT_FALSE(outbox.TryFlush(stage, 11.01, 7));
  EXPECT_FALSE(outbox.Pending());
  outbox.Offer(ping, 10.0, 7);
  // At 0.1 s the ping is fresh; the context alone differs, and that discards it instead of keeping
  // it for its own context.
  EXPECT_FALSE(outbox.TryFlush(stage, 10.1, 100007));
  EXPECT_FALSE(outbox.Pending());
  // A later offer replaces the pending one; Clear drops it.
  outbox.Offer(ping, 10.0, 7);
  outbox.Offer(sim::PlayerAction::Ping(Callout::Careful, {}), 10.2, 8);
  // Had the first ping survived, it would be 0.3 s old in its own context and this flush would
  // succeed.
  EXPECT_FALSE(outbox.TryFlush(stage, 10.3, 7));
  outbox.Offer(ping, 10.0, 7);
  outbox.Clear();
  EXPECT_FALSE(outbox.TryFlush(stage, 10.1, 7));
}

}  // namespace
}  // namespace game
