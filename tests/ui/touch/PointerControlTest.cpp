// One captured finger per control, round hit tests, and taps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/input/MobileInputMode.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/touch/MobilePointerControl.h"
#include "ui/touch/MobileTap.h"

namespace velmora::testing {
namespace {

using platform::Vector2;
using ui::MobilePointerControl;

// One callback as the control reported it. Kind is b for began, m for moved, e for ended and c for
// cancelled.
struct Heard {
  char Kind;
  int Pointer;
  Vector2 At;
};

class PointerControlTest : public UiTest {
 public:
  // Under covers 400 by 400 units, and the control sits on it from 100 to 200 on both axes.
  // Presses that get past the control are counted in UnderDowns. The final update lays the boxes
  // out, so that the first press of a test already finds them.
  PointerControlTest() {
    Host.SetPlatformKind(platform::PlatformKind::IPhone);
    Sheet(
        ".round { position: absolute; left: 100px; top: 100px; width: 100px; height: 100px; }"
        ".under { position: absolute; left: 0; top: 0; width: 400px; height: 400px; }");
    Under = &Box(Root(), "under", {"under"});
    Control = &Root().Make<MobilePointerControl>("button");
    Control->AddClass("round");
    Control->AddClass("mobile-control");
    Control->OnBegan([this](int p, Vector2 at) { Log.push_back({'b', p, at}); });
    Control->OnMoved([this](int p, Vector2 at) { Log.push_back({'m', p, at}); });
    Control->OnEnded([this](int p, Vector2 at) { Log.push_back({'e', p, at}); });
    Control->OnCancelled([this](int p, Vector2 at) { Log.push_back({'c', p, at}); });
    Under->On(platform::ui::EventType::PointerDown, [this](platform::ui::Event&) { ++UnderDowns; });
    Ui.Update(0.0f);
  }
  // The touch mode is shared by the whole process, and one of these tests turns its preview on, so
  // it is reset for the tests that follow.
  ~PointerControlTest() override { game::MobileInputMode::Reset(); }

  platform::ui::Element* Under = nullptr;
  MobilePointerControl* Control = nullptr;
  std::vector<Heard> Log;
  int UnderDowns = 0;
};

TEST_F(PointerControlTest, ARoundControlMissesTheCornersOfItsBox) {
  // (105, 105) lies in the box but outside the circle of radius 50.
  Ui.PointerDown(5, {105.0f, 105.0f});
  // The circle's centre is (150, 150). The corner point is 45 away on both axes, about 63.6 in
  // all, which is beyond the radius of 50, so the press falls through to the element below.
  EXPECT_FALSE(Control->Captured());
  EXPECT_EQ(UnderDowns, 1);
  Ui.PointerUp(5, {105.0f, 105.0f});
  // The circle's edge is inside.
  Ui.PointerDown(6, {150.0f, 100.0f});
  EXPECT_TRUE(Control->Captured());
  EXPECT_TRUE(Control->HasClass("mobile-control--pressed"));
  EXPECT_EQ(UnderDowns, 1) << "a taken finger stops at the control";
  // A plain control uses its whole box.
  Control->RemoveClass("mobile-control");
  // ContainsPoint takes coordinates within the control, so (2, 2) is just inside its top left
  // corner. The round test depends on the mobile-control class, and without it the corner counts.
  EXPECT_TRUE(Control->ContainsPoint({2.0f, 2.0f}));
  // A Hit function replaces the control's own shape: even the middle of the box is now refused.
  Control->Hit = [](Vector2) { return false; };
  EXPECT_FALSE(Control->ContainsPoint({50.0f, 50.0f}));
}

TEST_F(PointerControlTest, AFingerThatSlidesOffKeepsTheControlUntilItLifts) {
  Ui.PointerDown(7, {150.0f, 150.0f});
  Ui.PointerMove(7, {380.0f, 20.0f});
  // Captured moves are reported wherever the finger goes, with the real position and not one held
  // to the box. The control is let go when the finger lifts.
  EXPECT_TRUE(Control->Captured());
  Ui.PointerUp(7, {390.0f, 10.0f});
  EXPECT_FALSE(Control->Captured());
  EXPECT_FALSE(Control->HasClass("mobile-control--pressed"));
  ASSERT_EQ(Log.size(), 3u);
  EXPECT_EQ(Log[1].Kind, 'm');
  EXPECT_EQ(Log[1].At, (Vector2{380.0f, 20.0f}));
  EXPECT_EQ(Log[2].Kind, 'e');
  EXPECT_EQ(Log[2].At, (Vector2{390.0f, 10.0f}));
  EXPECT_EQ(Ui.Capturing(7), nullptr);
}

TEST_F(PointerControlTest, ASecondFingerOrADisabledControlTakesNothing) {
  Ui.PointerDown(1, {150.0f, 150.0f});
  Ui.PointerDown(2, {160.0f, 160.0f});
  EXPECT_EQ(Control->Pointer(), 1);
  // The second finger is refused by the control but does not reach the element below either, so it
  // cannot press something hidden under a held button.
  EXPECT_EQ(UnderDowns, 0);
  Ui.PointerMove(2, {170.0f, 170.0f});
  Ui.PointerUp(1, {150.0f, 150.0f});
  Control->SetEnabled(false);
  EXPECT_FALSE(Control->BeginPointer(3, {150.0f, 150.0f}));
  // Neither finger 2's move nor the refused press on the disabled control may add an entry.
  const std::size_t heard = Log.size();
  EXPECT_EQ(heard, 2u);  // began and ended of finger 1 only
}

TEST_F(PointerControlTest, RemovingAHoldingControlCancelsWithTheLastPosition) {
  Ui.PointerDown(4, {150.0f, 150.0f});
  Ui.PointerMove(4, {170.0f, 140.0f});
  // Removal hands over ownership of the element. The result must be kept, because Control still
  // points to it in the checks below.
  std::unique_ptr<platform::ui::Element> removed = Control->RemoveFromParent();
  EXPECT_FALSE(Control->Captured());
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.back().Kind, 'c');
  EXPECT_EQ(Log.back().Pointer, 4);
  // The cancel has no touch event of its own to take a position from, so the control reports the
  // last one it saw, from the move.
  EXPECT_EQ(Log.back().At, (Vector2{170.0f, 140.0f}));
  EXPECT_EQ(std::count_if(Log.begin(), Log.end(), [](const Heard& h) { return h.Kind == 'c'; }), 1);
  // The owner's cancel of a free control does nothing.
  EXPECT_FALSE(static_cast<MobilePointerControl&>(*removed).CancelPointer());
}

// The limit is inclusive: a drift of 12 still opens and 12.01 does not. The presses at (300, 300)
// lie on Under and outside the round control.
TEST_F(PointerControlTest, ATapOpensWithinTwelveUnitsAndOnlyUnderTouch) {
  int opened = 0;
  ui::MobileTap tap([&opened] { ++opened; });
  tap.RegisterCallbacksOnTarget(*Under);
  const struct {
    float Drift;
    int Opens;
  } cases[] = {{0.0f, 1}, {12.0f, 1}, {12.01f, 0}, {30.0f, 0}};
  int id = 20;
  for (const auto& c : cases) {
    opened = 0;
    Ui.PointerDown(id, {300.0f, 300.0f});
    Ui.PointerMove(id, {300.0f + c.Drift, 300.0f});
    Ui.PointerUp(id, {300.0f + c.Drift, 300.0f});
    EXPECT_EQ(opened, c.Opens) << c.Drift;
    ++id;
  }
  // It does not capture: the control's own finger is untouched.
  EXPECT_EQ(Ui.Capturing(id - 1), nullptr);
  // Off touch a tap is nothing.
  Host.SetPlatformKind(platform::PlatformKind::Linux);
  opened = 0;
  Ui.PointerDown(40, {300.0f, 300.0f});
  Ui.PointerUp(40, {300.0f, 300.0f});
  EXPECT_EQ(opened, 0);
  // The preview makes a desktop count as touch, so the same tap that did nothing a moment ago
  // opens again.
  game::MobileInputMode::SetPreview(true);
  Ui.PointerDown(41, {300.0f, 300.0f});
  Ui.PointerUp(41, {300.0f, 300.0f});
  EXPECT_EQ(opened, 1);
  // The tap and its counter are locals of this test, while Under belongs to the fixture and
  // outlives them, so the callbacks are taken off before they go.
  tap.UnregisterCallbacksFromTarget();
}

}  // namespace
}  // namespace velmora::testing
