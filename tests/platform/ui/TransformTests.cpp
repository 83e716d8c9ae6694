/*
 * Checks that translate, rotate, scale and transform-origin change where an element is painted and
 * where the pointer finds it, while its layout stays as it was. The tests write styles, call
 * Ui.Update to resolve them and lay out, then compare the resolved values, the painted overlay
 * items and the results of Ui.Pick. Painting and picking are probed with the same geometry, so a
 * transform applied to one and not the other fails. Points are in panel units with y down, which
 * here equal screen pixels.
 */
#include <gtest/gtest.h>

#include "platform/render/ScreenOverlay.h"
#include "platform/ui/Controls.h"
#include "tests/platform/ui/UiFixture.h"

using namespace platform;
using namespace platform::ui;
using velmora::testing::UiTest;

namespace {

void ExpectNear(Vector2 got, Vector2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

// Gives the first item painted under the path, or null if there is none, so callers assert before
// reading it. The pointer leads into the frame's items and must not outlive them.
const OverlayItem* ItemOf(const OverlayFrame& frame, std::string_view path) {
  for (const OverlayItem& item : frame.Items())
    if (item.Path == path) return &item;
  return nullptr;
}

}  // namespace

TEST_F(UiTest, TransformPropertiesParseAndRejectWhatTheyCannotTake) {
  auto& e = Box(Root(), "e");
  e.SetStyleText(
      "translate: 10px -4px; rotate: 0.25turn; scale: 2 0.5; transform-origin: right bottom");
  Ui.Update(0.0f);
  const ResolvedStyle& s = e.Resolved();
  EXPECT_EQ(s.Translate, (Vector2{10.0f, -4.0f}));
  // Angles resolve to degrees: a quarter turn is 0.25 * 360 = 90.
  EXPECT_FLOAT_EQ(s.Rotate, 90.0f);
  EXPECT_EQ(s.Scale, (Vector2{2.0f, 0.5f}));
  EXPECT_EQ(s.OriginX, Length::Percent(100.0f));
  EXPECT_EQ(s.OriginY, Length::Percent(100.0f));
  e.SetStyleText("translate: 7px; scale: 3; rotate: -45deg; transform-origin: 20px");
  Ui.Update(0.0f);
  // A single value fills in differently by property: translate leaves y at 0, scale uses the
  // number for both axes, and transform-origin keeps y at the centre, 50%.
  EXPECT_EQ(e.Resolved().Translate, (Vector2{7.0f, 0.0f}));
  EXPECT_EQ(e.Resolved().Scale, (Vector2{3.0f, 3.0f}));
  EXPECT_FLOAT_EQ(e.Resolved().Rotate, -45.0f);
  EXPECT_EQ(e.Resolved().OriginX, Length::Px(20.0f));
  EXPECT_EQ(e.Resolved().OriginY, Length::Percent(50.0f));
  for (const char* bad :
       {".a { translate: 10%; }", ".a { scale: big; }", ".a { rotate: 1m; }",
        ".a { transform-origin: 1px 2px 3px; }", ".a { translate: 1px 2px 3px; }"}) {
    // Names the failing rule, since the expectation below reads the same for each of them.
    SCOPED_TRACE(bad);
    EXPECT_FALSE(StyleSheet::Parse("x.uss", bad)->Diagnostics().empty());
  }
}

TEST_F(UiTest, AScaleAboutTheLowerRightCornerPaintsAndPicksTheShrunkBox) {
  auto& box = Box(Root(), "box");
  box.SetStyleText(
      "position: absolute; left: 100px; top: 100px; width: 200px; height: 100px;"
      " background-color: #ffffff; scale: 0.5; transform-origin: 100% 100%");
  Ui.Update(0.0f);
  EXPECT_EQ(box.Layout(), (Rect{100, 100, 200, 100}));  // layout is untouched
  OverlayFrame frame;
  Ui.PaintOverlay(frame, 1280, 720);
  const OverlayItem* item = ItemOf(frame, "Test/box");
  ASSERT_NE(item, nullptr);
  // The origin is the corner (300, 200), which stays put. The opposite corner moves halfway to it:
  // 300 - 200 * 0.5 = 200 and 200 - 100 * 0.5 = 150.
  ExpectNear(item->Transform.Apply({100.0f, 100.0f}), {200.0f, 150.0f});
  ExpectNear(item->Transform.Apply({300.0f, 200.0f}), {300.0f, 200.0f});
  struct Probe {
    Vector2 At;
    bool Hit;
  };
  // The painted box spans x 200 to 300 and y 150 to 200. The first two probes lie in the laid-out
  // box but outside the painted one, the second by a single pixel.
  for (const Probe& p : {Probe{{120.0f, 120.0f}, false}, Probe{{199.0f, 175.0f}, false},
                         Probe{{201.0f, 151.0f}, true}, Probe{{299.0f, 199.0f}, true}}) {
    EXPECT_EQ(Ui.Pick(p.At) == &box, p.Hit) << p.At.x << ", " << p.At.y;
  }
}

TEST_F(UiTest, ARotatedParentTurnsItsChildrenAndTheirPicking) {
  // A 100 x 20 bar turned a quarter about its centre stands 20 x 100.
  auto& bar = Box(Root(), "bar");
  // The centre is (150, 110), so the turned bar covers x 140 to 160 and y 60 to 160.
  bar.SetStyleText(
      "position: absolute; left: 100px; top: 100px; width: 100px; height: 20px; rotate: 90deg");
  auto& tip = Box(bar, "tip");
  tip.SetStyleText(
      "position: absolute; right: 0px; top: 0px; width: 10px; height: 20px;"
      " background-color: #ff0000; translate: 0px 0px");
  Ui.Update(0.0f);
  EXPECT_EQ(Ui.Pick({150.0f, 70.0f}), &bar);      // above the laid-out box, inside the turn
  EXPECT_EQ(Ui.Pick({190.0f, 110.0f}), &Root());  // in the laid-out box, not the turn
  // The tip at the bar's right end now sits at its bottom.
  EXPECT_EQ(Ui.Pick({150.0f, 155.0f}), &tip);
  OverlayFrame frame;
  Ui.PaintOverlay(frame, 1280, 720);
  const OverlayItem* item = ItemOf(frame, "Test/bar/tip");
  ASSERT_NE(item, nullptr);
  // Laid out at x 190 to 200 and y 100 to 120, the tip turns about the bar's centre, not its own:
  // its x offsets of 40 to 50 become y offsets, giving y 150 to 160.
  const Rect onScreen = item->Transform.Bounds(item->Box.Box);
  EXPECT_NEAR(onScreen.X, 140.0f, 1e-3f);
  EXPECT_NEAR(onScreen.Y, 150.0f, 1e-3f);
  EXPECT_NEAR(onScreen.Width, 20.0f, 1e-3f);
  EXPECT_NEAR(onScreen.Height, 10.0f, 1e-3f);
  // Translate moves the child on top of the parent's turn.
  tip.SetStyle("translate", "-10px 0px");
  // The child's -10 along x runs through the parent's quarter turn and becomes 10 up on the
  // screen, so the tip now covers y 140 to 150 and uncovers the bar below it.
  Ui.Update(0.0f);
  EXPECT_EQ(Ui.Pick({150.0f, 145.0f}), &tip);
  EXPECT_EQ(Ui.Pick({150.0f, 155.0f}), &bar);
}

TEST_F(UiTest, ScaleAndTranslateTransitionLikeOtherValues) {
  Sheet(
      ".knob { width: 10px; height: 10px; transition: scale 1s linear, translate 1s linear; }"
      " .knob.big { scale: 2; translate: 40px 10px; }");
  auto& knob = Box(Root(), "knob", {"knob"});
  // Settles the starting values, scale 1 and no offset, so that the class added next has something
  // to run from.
  Ui.Update(0.0f);
  knob.AddClass("big");
  Ui.Update(0.25f);
  // A quarter of the linear second has passed: 1 + 0.25 * (2 - 1) = 1.25, and a quarter of (40,
  // 10) is (10, 2.5).
  ExpectNear(knob.Resolved().Scale, {1.25f, 1.25f});
  ExpectNear(knob.Resolved().Translate, {10.0f, 2.5f});
  // This runs 0.25 s past the end; the value stops at exactly 2 and does not overshoot.
  Ui.Update(1.0f);
  EXPECT_EQ(knob.Resolved().Scale, (Vector2{2.0f, 2.0f}));
}

TEST_F(UiTest, ASliderInAScaledContainerReadsThePointerInItsOwnFrame) {
  auto& holder = Box(Root(), "holder");
  holder.SetStyleText(
      "position: absolute; left: 0px; top: 0px; width: 200px; height: 20px;"
      " scale: 2; transform-origin: 0px 0px");
  auto& slider = holder.Make<SliderInt>(0, 100, 1, "volume");
  slider.SetStyleText("width: 200px; height: 20px");
  Ui.Update(0.0f);
  // Drawn 400 wide: the screen's x 100 is a quarter of the way along.
  Ui.PointerDown(1, {100.0f, 10.0f});
  // Screen x 100 is 100 / 2 = 50 in the slider's own frame, and 50 of 200 on a range of 0 to 100
  // gives 25. Without the conversion it would read 50.
  EXPECT_EQ(slider.Value(), 25);
  ExpectNear(slider.PanelToLocal({300.0f, 30.0f}), {150.0f, 15.0f});
}

namespace {

// A round button: its circle, not its box's corners.
class Round final : public Element {
 public:
  using Element::Element;
  // The point arrives in the element's own frame with the transform already undone, so only the
  // layout's size is used, not its position. The shorter side sets the radius, and a point exactly
  // on the edge counts as inside.
  bool ContainsPoint(Vector2 local) const noexcept override {
    const Rect r = Layout();
    const Vector2 d = local - Vector2{r.Width * 0.5f, r.Height * 0.5f};
    const float radius = std::min(r.Width, r.Height) * 0.5f;
    return d.x * d.x + d.y * d.y <= radius * radius;
  }
};

}  // namespace

TEST_F(UiTest, AnElementMayNarrowItsOwnHitTestAndATransformStillApplies) {
  auto& under = Box(Root(), "under");
  under.SetStyleText("position: absolute; left: 0px; top: 0px; width: 100px; height: 100px");
  auto& round = Root().Make<Round>("round");
  round.SetStyleText(
      "position: absolute; left: 0px; top: 0px; width: 100px; height: 100px;"
      " translate: 100px 0px");
  Ui.Update(0.0f);
  EXPECT_EQ(Ui.Pick({150.0f, 50.0f}), &round);
  EXPECT_EQ(Ui.Pick({150.0f, 100.0f - 1e-3f}), &round);  // the edge's foot
  // In the element's frame this is (5, 5), 45 from the centre on both axes: 45 * 45 * 2 = 4050 is
  // more than 50 * 50 = 2500.
  EXPECT_EQ(Ui.Pick({105.0f, 5.0f}), &Root());           // the box's corner misses
  EXPECT_EQ(Ui.Pick({5.0f, 5.0f}), &under);              // where it was laid out
}
