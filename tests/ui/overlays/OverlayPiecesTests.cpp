// The overlays' pieces on a headless panel: edge pinning's placement, the
// status frame, the tracker's stun and status starts, blocked pairing, the
// revive dial and marker, and the revive rings' fill, drain and close.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "presentation/players/revive/ReviveViews.h"
#include "sim/core/SimEvent.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/kit/EdgePin.h"
#include "ui/overlays/OverlayTracker.h"
#include "ui/overlays/PlayerBars.h"
#include "ui/overlays/ReviveMarker.h"
#include "ui/overlays/StatusFrame.h"

namespace {

using platform::Rect;
using platform::Vector2;
using presentation::StatusVisual;
using sim::SimEventType;

// Adds one helper to the shared UI fixture: a marker of known size in a layer as large as the safe
// area the tests pass in, so expected positions can be worked out by hand.
class OverlayPieces : public velmora::testing::UiTest {
 protected:
  // Sets styles and leaves the layout to the caller, who must refresh before placing the marker;
  // until then it has no laid-out size to scale or pin.
  platform::ui::Element& Marker() {
    auto& layer = Box(Root(), "layer");
    layer.SetStyle("position", "absolute");
    layer.SetStyle("width", "1280px");
    layer.SetStyle("height", "720px");
    auto& e = Box(layer, "marker");
    e.SetStyle("width", "40px");
    e.SetStyle("height", "20px");
    return e;
  }
};

TEST_F(OverlayPieces, AFirstPlacementOffScreenPinsAtOnceAndTheRightEdgeIsOutside) {
  auto& e = Marker();
  ui::EdgePin pin(e, {0.5f, 0.5f});
  Ui.Refresh();
  const Rect safe{0.0f, 0.0f, 1280.0f, 720.0f};
  // A first placement has no earlier state to ease from, so a single 1/60 s step takes the pin
  // straight to 1.
  pin.Place({2000.0f, 300.0f}, safe, nullptr, false, 1.0f / 60.0f);
  EXPECT_EQ(pin.Pin(), 1.0f);
  EXPECT_EQ(ui::EdgePin::ScaleAt(pin.Pin()), 0.8f);
  // Kept 12 px inside the right edge, less the arrow's gap (an unsized
  // arrow: 4 px at scale 0.8), its box scaled to 32 x 16.
  EXPECT_FLOAT_EQ(pin.Placed().x, 1280.0f - 4.0f * 0.8f - 12.0f - 16.0f);
  // The sum above comes to 1280 - 3.2 - 12 - 16 = 1248.8, the box's centre. The anchor's y of 300
  // is already well inside, so it stays as it was.
  EXPECT_FLOAT_EQ(pin.Placed().y, 300.0f);
  Rect bounds{};
  EXPECT_TRUE(pin.TryGetPinnedBounds(bounds));
  EXPECT_FLOAT_EQ(bounds.Width, 32.0f);

  // Reset makes the next Place count as a first one again. Without it the pin would ease from its
  // former value and the exact 1 and 0 below would not hold after one step.
  pin.Reset();
  // The safe area is half-open: x = 1280 equals its right edge and counts as outside, while 0 on
  // the left and top counts as inside.
  pin.Place({1280.0f, 300.0f}, safe, nullptr, false, 1.0f / 60.0f);
  EXPECT_EQ(pin.Pin(), 1.0f);  // on the right edge: outside
  pin.Reset();
  pin.Place({0.0f, 0.0f}, safe, nullptr, false, 1.0f / 60.0f);
  EXPECT_EQ(pin.Pin(), 0.0f);  // on the left and top edges: inside
  EXPECT_FALSE(pin.TryGetPinnedBounds(bounds));

  // Easing: once placed standing, an anchor that leaves eases toward 1.
  pin.Place({640.0f, 360.0f}, safe, nullptr, false, 1.0f / 60.0f);
  // The pin stood at 0 after the call before, so one 1/60 s step must land strictly between 0 and
  // 1, unlike the jump of a first placement.
  pin.Place({2000.0f, 360.0f}, safe, nullptr, false, 1.0f / 60.0f);
  EXPECT_GT(pin.Pin(), 0.0f);
  EXPECT_LT(pin.Pin(), 1.0f);
}

TEST_F(OverlayPieces, AnElementNotLaidOutIsHiddenAtItsAnchor) {
  auto& layer = Box(Root(), "layer");
  auto& e = Box(layer, "empty");
  ui::EdgePin pin(e, {0.5f, 0.5f});
  // No size is set and no refresh runs before this, so there is no box to fit inside the area; the
  // anchor comes back unchanged and the pin stays 0.
  pin.Place({100.0f, 50.0f}, {0.0f, 0.0f, 1280.0f, 720.0f}, nullptr, false, 0.016f);
  EXPECT_EQ(pin.Placed(), (Vector2{100.0f, 50.0f}));
  EXPECT_EQ(pin.Pin(), 0.0f);
}

TEST_F(OverlayPieces, StatusFrameTonesAndStacks) {
  const std::pair<StatusVisual, const char*> tones[] = {
      {StatusVisual::Burning, "status-frame--fire"},
      {StatusVisual::Branded, "status-frame--fire"},
      {StatusVisual::Bastion, "status-frame--frost"},
      {StatusVisual::Hastened, "status-frame--storm"},
      {StatusVisual::Volatile, "status-frame--plasma"},
      {StatusVisual::Blind, "status-frame--steam"},
      {StatusVisual::Brittle, "status-frame--blizzard"},
      {StatusVisual::Unyielding, "status-frame--buff"},
      {StatusVisual::Marked, "status-frame--neutral"},
      {StatusVisual::Stunned, "status-frame--neutral"}};
  for (const auto& [status, tone] : tones) EXPECT_EQ(ui::StatusFrame::ToneClass(status), tone);

  auto& frame = Root().Make<ui::StatusFrame>();
  frame.SetStatus(StatusVisual::Burning, nullptr);
  // The same frame takes a second status without a Reset between, so SetStatus itself has to
  // remove the old tone class; otherwise fire and frost would both style it.
  frame.SetStatus(StatusVisual::Chilled, nullptr);
  EXPECT_TRUE(frame.HasClass("status-frame--frost"));
  EXPECT_FALSE(frame.HasClass("status-frame--fire"));
  // The first argument is the share of time left, clamped to 1 (1.5 becomes 1). A count of 1 does
  // not create the stack label, so Stacks() must not be read yet.
  frame.Set(1.5f, 1);
  EXPECT_EQ(frame.Left(), 1.0f);
  EXPECT_FALSE(frame.HasStacks());
  frame.Set(0.5f, 3);
  EXPECT_TRUE(frame.HasClass("status-frame--stacked"));
  EXPECT_EQ(frame.Stacks().Text(), "3");
  // Going back to one stack drops the class but keeps the label element, which is why its text has
  // to be emptied.
  frame.Set(0.5f, 1);
  EXPECT_FALSE(frame.HasClass("status-frame--stacked"));
  EXPECT_EQ(frame.Stacks().Text(), "");  // no stale count once down to one
}

TEST_F(OverlayPieces, TrackerStartsStatusesAndStunsFromTheirRealStart) {
  ui::OverlayTracker tracker;
  // The reference is held through the calls below, so Applied and Stunned must write to this same
  // entry for the checks to see their effect.
  auto& entry = tracker.Get(5);
  ui::OverlayTracker::Track(entry, StatusVisual::Burning | StatusVisual::Chilled, 100);
  EXPECT_EQ(entry.StartTick(StatusVisual::Burning), 100);
  // Track takes the whole set of current statuses. Burning was there before and keeps tick 100
  // instead of 110; Chilled is missing now, so its start goes back to -1.
  ui::OverlayTracker::Track(entry, StatusVisual::Burning, 110);
  EXPECT_EQ(entry.StartTick(StatusVisual::Burning), 100);
  EXPECT_EQ(entry.StartTick(StatusVisual::Chilled), -1);
  tracker.Applied(5, StatusVisual::Burning, 120);  // a fresh application restarts it
  EXPECT_EQ(entry.StartTick(StatusVisual::Burning), 120);
  // The arguments are the enemy, the current tick, the stun's end and its duration. The start is
  // worked out as 160 - 45 = 115 and not taken from tick 130, when the stun was seen.
  tracker.Stunned(5, 130, 160, 45);  // end - duration 115 <= 130: from 115
  EXPECT_EQ(entry.StartTick(StatusVisual::Stunned), 115);
  EXPECT_EQ(entry.StunEnd, 160);
  tracker.Stunned(5, 131, 160, 10);  // the same end again records nothing
  EXPECT_EQ(entry.StartTick(StatusVisual::Stunned), 115);
  // Here 200 - 10 = 190 lies after tick 131, so the call is dropped whole and the earlier end of
  // 160 stands.
  tracker.Stunned(5, 131, 200, 10);  // starts in the future: nothing
  EXPECT_EQ(entry.StunEnd, 160);
  tracker.Forget(5);
  // TryGet looks without creating. Get would not do here, since it hands out an entry even from an
  // empty tracker, as at the start of this test.
  ui::OverlayTracker::Entry* none = nullptr;
  EXPECT_FALSE(tracker.TryGet(5, none));
}

// Builds an event with just the fields the pairing cases vary; the rest keep their defaults.
sim::SimEvent Event(SimEventType type, int subject, int amount) {
  sim::SimEvent e;
  e.Type = type;
  e.Subject = subject;
  e.Amount = sim::SimScalar(amount);
  return e;
}

TEST(BlockedPairing, AWardHitPairsOnlyWithItsPlayersZeroHitOfTheSameFrame) {
  struct Case {
    std::vector<sim::SimEvent> Frame;
    bool Blocked;
  };
  // Beside the true pair, the cases break one condition at a time: no ward hit, a ward hit of
  // another player (2 against 1), and a hit that still dealt 7.
  const Case cases[] = {
      {{Event(SimEventType::PlayerWardHit, 1, 0), Event(SimEventType::PlayerHit, 1, 0)}, true},
      {{Event(SimEventType::PlayerHit, 1, 0)}, false},
      {{Event(SimEventType::PlayerWardHit, 2, 0), Event(SimEventType::PlayerHit, 1, 0)}, false},
      {{Event(SimEventType::PlayerWardHit, 1, 0), Event(SimEventType::PlayerHit, 1, 7)}, false},
  };
  for (const Case& c : cases) {
    ui::BlockedPairing pairing;
    bool last = false;
    // Each Take overwrites the answer, so the one compared belongs to the frame's last event,
    // which is the PlayerHit in every case.
    for (const sim::SimEvent& e : c.Frame) last = pairing.Take(e);
    EXPECT_EQ(last, c.Blocked);
  }
  ui::BlockedPairing pairing;
  pairing.Take(Event(SimEventType::PlayerWardHit, 1, 0));
  // The ward hit is still unpaired at this point. If Clear left it in place, a zero hit in the
  // next frame would wrongly read as blocked.
  pairing.Clear();  // the frame ends
  EXPECT_FALSE(pairing.Take(Event(SimEventType::PlayerHit, 1, 0)));
  // A paired hit uses the ward up.
  pairing.Take(Event(SimEventType::PlayerWardHit, 1, 0));
  EXPECT_TRUE(pairing.Take(Event(SimEventType::PlayerHit, 1, 0)));
  EXPECT_FALSE(pairing.Take(Event(SimEventType::PlayerHit, 1, 0)));
}

TEST_F(OverlayPieces, TheDialRepaintsOnlyForRealChangesAndTheMarkerFades) {
  auto& layer = Box(Root(), "layer");
  layer.SetStyle("position", "absolute");
  layer.SetStyle("width", "1280px");
  layer.SetStyle("height", "720px");
  ui::ReviveMarker marker(layer, nullptr);
  ui::ReviveDial& dial = marker.Dial();
  dial.Set(0.5f, false);
  const int repaints = dial.Repaints();
  // The change of 0.0015 is below the dial's repaint threshold of 0.002, so the count stays. The
  // next call keeps the value but flips the flag, and that alone must cause a repaint.
  dial.Set(0.5015f, false);
  EXPECT_EQ(dial.Repaints(), repaints);
  dial.Set(0.5015f, true);
  EXPECT_EQ(dial.Repaints(), repaints + 1);
  dial.Set(2.0f, true);
  EXPECT_EQ(dial.Fill(), 1.0f);

  const std::vector<Rect> none;
  const Rect safe{0.0f, 0.0f, 1280.0f, 720.0f};
  // One call with these 0.125 values brings the fade to 0.5. Idle opacity is multiplied on top, so
  // an unlifted marker is dimmer than its fade alone would make it.
  marker.Show({640.0f, 360.0f}, safe, none, true, 0.2f, false, false, 0.125f, 0.125f);
  EXPECT_FLOAT_EQ(marker.Shown(), 0.5f);
  EXPECT_FLOAT_EQ(marker.Opacity(), 0.5f * ui::ReviveMarker::IdleOpacity);
  marker.Show({640.0f, 360.0f}, safe, none, true, 0.3f, true, false, 0.125f, 0.125f);
  EXPECT_FLOAT_EQ(marker.Opacity(), 1.0f);  // lifted: fully opaque
  EXPECT_TRUE(marker.Root().HasClass("revive-marker--lifting"));
  EXPECT_FLOAT_EQ(dial.Fill(), 0.3f);
  // The calls pass a fill of 0.9 while hiding. The dial must ignore it and stay at 0.3, or it
  // would jump while the marker fades away.
  for (int i = 0; i < 4; ++i)
    marker.Show({640.0f, 360.0f}, safe, none, false, 0.9f, false, false, 0.125f, 0.125f);
  EXPECT_EQ(marker.Shown(), 0.0f);
  EXPECT_FLOAT_EQ(dial.Fill(), 0.3f);  // fading out keeps the last fill
}

TEST(ReviveRing, AResetDrainsOverAQuarterSecondAndNeverJumpsDown) {
  presentation::ReviveRing ring(2.0f);
  ring.Feed(true, {0.0f, 0.0f, 0.0f}, 0.0f);
  ring.Drain(0.6f, 10.0f);
  EXPECT_FLOAT_EQ(ring.DrainValue(10.0f), 0.6f);
  // The drain is linear over 0.25 s: halfway, at 10.125, half of 0.6 is left. The value follows
  // from the time passed in, so later checks may ask about earlier moments.
  EXPECT_FLOAT_EQ(ring.DrainValue(10.125f), 0.3f);
  EXPECT_EQ(ring.DrainValue(10.25f), 0.0f);
  // At 10.1 the drain is 0.4 of the way through, so 0.6 * 0.6 = 0.36 is drawn although the fed
  // fill is 0.
  ring.Step(10.1f, 0.016f);
  EXPECT_TRUE(ring.Draining());
  EXPECT_FLOAT_EQ(ring.Drawn(), ring.DrainValue(10.1f));
  // A second reset during the drain starts from the larger value.
  const float mid = ring.DrainValue(10.05f);
  // At 10.05 the first drain still shows 0.6 * 0.8 = 0.48. Starting again from 0.1 would make the
  // ring jump down, so the new drain begins at 0.48.
  ring.Drain(0.1f, 10.05f);
  EXPECT_FLOAT_EQ(ring.DrainValue(10.05f), mid);
  // A new reviver's fill takes over once it passes the drain.
  ring.Feed(true, {0.0f, 0.0f, 0.0f}, 0.9f);
  ring.Step(10.06f, 0.016f);
  EXPECT_FALSE(ring.Draining());
  EXPECT_FLOAT_EQ(ring.Drawn(), 0.9f);
}

TEST(ReviveRing, AClosingRingShrinksToAQuarterAndEnds) {
  presentation::ReviveRing ring(2.0f);
  ring.Feed(true, {0.0f, 0.0f, 0.0f}, 1.0f);
  // Half a second of steps lets the ring appear completely, so the closing below starts from full
  // visibility.
  for (int i = 0; i < 30; ++i) ring.Step(static_cast<float>(i) / 60.0f, 1.0f / 60.0f);
  EXPECT_EQ(ring.Visibility(), 1.0f);
  ring.Close(1.0f);
  EXPECT_FALSE(ring.Shown());
  // Close ends Shown at once, yet Step goes on returning true while the ring plays out its 0.35 s.
  // Halfway, the fill is still 1 and alpha is 0.75.
  EXPECT_TRUE(ring.Step(1.0f + 0.35f * 0.5f, 0.016f));
  EXPECT_EQ(ring.Drawn(), 1.0f);
  EXPECT_FLOAT_EQ(ring.Alpha(), 0.75f);
  // 1.35 is the end of the 0.35 s, and false tells the caller that the ring is finished.
  EXPECT_FALSE(ring.Step(1.35f, 0.016f));
}

}  // namespace

namespace {

// The cast is unchecked: child 0 of a player bar must stay the segment bar. The name label is
// child 1, which the tests below read directly.
const ui::SegmentBar& BarOf(const platform::ui::Element& root) {
  return static_cast<const ui::SegmentBar&>(root.Child(0));
}

TEST(PlayerBarSamples, SegmentsFillGhostAndTheLooksOfNameAndDown) {
  const std::string wren = "Ashen Wren";
  // A null name marks the local player's sample. The ghost sits 0.15 above the fill, so 0.8 gives
  // 0.95, while the mate's 0.9 would give 1.05 and meets the cap.
  const auto you = ui::PlayerBars::Sample(nullptr, 0.8f, 5, false);
  EXPECT_TRUE(you->HasClass("player-bar--local"));
  EXPECT_FALSE(you->HasClass("player-bar--down"));
  EXPECT_EQ(BarOf(*you).Segments(), 5);
  EXPECT_FLOAT_EQ(BarOf(*you).Fill(), 0.8f);
  EXPECT_FLOAT_EQ(BarOf(*you).Ghost(), 0.95f);
  // The local sample carries no name, not even "YOU".
  EXPECT_EQ(you->Child(1).Text(), "");

  const auto mate = ui::PlayerBars::Sample(&wren, 0.9f, 4, true);
  EXPECT_FALSE(mate->HasClass("player-bar--local"));
  EXPECT_TRUE(mate->HasClass("player-bar--down"));
  EXPECT_EQ(mate->Child(1).Text(), "Ashen Wren");
  EXPECT_EQ(BarOf(*mate).Segments(), 4);
  EXPECT_FLOAT_EQ(BarOf(*mate).Ghost(), 1.0f);  // capped at a full bar
}

TEST(PlayerBarSamples, TheWardSampleFeedsHealthAndWardLikeTheGame) {
  ui::SegmentBar expected;
  // The expected values come from a bar fed through SetHealth, so the sample is held to the same
  // arithmetic without repeating it here.
  expected.SetHealth(50.0f, 120.0f, 24.0f, 50.0f, 0.0f);
  const auto sample = ui::PlayerBars::SampleWard(nullptr, 50.0f, 120.0f, 24.0f);
  EXPECT_EQ(BarOf(*sample).Segments(), expected.Segments());
  EXPECT_FLOAT_EQ(BarOf(*sample).Fill(), expected.Fill());
  EXPECT_FLOAT_EQ(BarOf(*sample).Ward(), expected.Ward());
  EXPECT_FLOAT_EQ(BarOf(*sample).Ghost(), expected.Ghost());
  // Without this, a ward of 0 on both bars would satisfy the comparisons above.
  EXPECT_GT(BarOf(*sample).Ward(), 0.0f);
  EXPECT_FLOAT_EQ(BarOf(*ui::PlayerBars::SampleWard(nullptr, 120.0f, 120.0f, 0.0f)).Ward(), 0.0f);
}

}  // namespace
