// The controls' tree and layout around the safe area, the cut-outs, the
// touch scale and mirroring.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Errors.h"
#include "tests/ui/touch/TouchFixture.h"

namespace velmora::testing {
namespace {

using platform::Rect;
using platform::Vector2;
using ui::MobileControls;

// The centres are in unscaled units inside a cluster 460 wide. Button 0 sits at (320, 320),
// buttons 1 to 4 lie 168 from it and button 5 lies 270 from it. For button 1 the offset is
// (152.26, 71), whose length is 168.
TEST(MobileControlsGeometry, OrbitCentresFollowTheCluster) {
  const std::pair<int, Vector2> cases[] = {{0, {320.0f, 320.0f}},   {1, {167.74f, 249.00f}},
                                           {2, {249.00f, 167.74f}}, {3, {363.48f, 157.72f}},
                                           {4, {157.72f, 363.48f}}, {5, {296.468f, 51.027f}}};
  for (const auto& [index, centre] : cases) {
    const Vector2 at = MobileControls::OrbitCentre(index, false);
    EXPECT_NEAR(at.x, centre.x, 0.01f) << index;
    EXPECT_NEAR(at.y, centre.y, 0.01f) << index;
    // Mirroring reflects x about the middle of the cluster, so x becomes 460 - x. Button 0 goes
    // from 320 to 140.
    EXPECT_NEAR(MobileControls::OrbitCentre(index, true).x, 460.0f - centre.x, 0.01f) << index;
  }
  EXPECT_NEAR(MobileControls::InteractionCentre(false).x, 129.081f, 0.01f);
  EXPECT_NEAR(MobileControls::PingCentre(false).y, 296.468f, 0.01f);
  // The valid indices are 0 to 5. Values on both sides of that range throw instead of being
  // clamped.
  EXPECT_THROW(MobileControls::OrbitCentre(6, false), platform::ArgumentOutOfRangeError);
  EXPECT_THROW(MobileControls::OrbitCentre(-1, false), platform::ArgumentOutOfRangeError);
}

// The safe area comes in screen pixels measured from the bottom, while the panel measures from the
// top. The panel is half the screen's size, so x is 100 / 2 = 50. The area's top edge is at 50 +
// 600 = 650, which is 70 below the top of the screen, or 35 panel units.
TEST(MobileControlsGeometry, SafeAreaTurnsToPanelUnitsWithYDown) {
  const Rect r = MobileControls::SafeAreaBounds({100.0f, 50.0f, 800.0f, 600.0f}, {640.0f, 360.0f},
                                                {1280.0f, 720.0f});
  EXPECT_EQ(r, (Rect{50.0f, 35.0f, 400.0f, 300.0f}));
}

// X is the stick's inset from its side, Y the cluster's from its own side, and Z the inset from
// the bottom. Without gaps they rest at 150 s, which is 180 at scale 1.2.
TEST(MobileControlsGeometry, EdgeInsetsWidenForASideGap) {
  const Vector2 panel{1280.0f, 720.0f};
  const float s = 1.2f;
  const auto flat = MobileControls::ControlEdgeInsets({0.0f, 0.0f, 1280.0f, 720.0f}, panel, s);
  EXPECT_FLOAT_EQ(flat.X, 180.0f);
  EXPECT_FLOAT_EQ(flat.Z, 180.0f);
  // 40 units on the right, none below: max(150 s, 140 s + 40).
  const auto gap = MobileControls::ControlEdgeInsets({0.0f, 0.0f, 1240.0f, 720.0f}, panel, s);
  // This is max(180, 168 + 40) = 208. By this formula a side gap up to 10 s, 12 units here,
  // changes nothing. X and Y both come to 208 although the gap is on the right alone, so the stick
  // and the cluster stay symmetric.
  EXPECT_FLOAT_EQ(gap.X, std::max(150.0f * s, 140.0f * s + 40.0f));
  EXPECT_FLOAT_EQ(gap.Y, 208.0f);
  EXPECT_FLOAT_EQ(gap.Z, 180.0f);
}

TEST(MobileControlsGeometry, ANotchPushesTheClusterUntilEveryButtonClearsIt) {
  const Vector2 panel{1280.0f, 720.0f};
  const Rect safe{0.0f, 0.0f, 1280.0f, 720.0f};
  for (float s : {1.0f, 1.2f}) {
    // A notch on the right edge at the attack button's height.
    const std::vector<Rect> notch{{1150.0f, 500.0f, 130.0f, 100.0f}};
    const auto insets = MobileControls::ControlInsetsWithCutouts(safe, panel, s, notch, false);
    EXPECT_GT(insets.Y, 150.0f * s);
    // The cluster is moved sideways only, so the bottom inset keeps its resting value.
    EXPECT_FLOAT_EQ(insets.Z, 150.0f * s);
    const float baseY = 720.0f - 150.0f * s;
    const float gap = 24.0f * s;
    bool touching = false;
    for (int i = 0; i < 6; ++i) {
      // The insets place the attack button, so every other button is found from its offset to
      // (320, 320), scaled by s.
      const Vector2 d = (MobileControls::OrbitCentre(i, false) - Vector2{320.0f, 320.0f}) * s;
      const float o = MobileControls::HalfSize(i) * s;
      const float cx = panel.x - insets.Y + d.x, cy = baseY + d.y;
      const Rect c = notch[0];
      // Each button is treated as a square of half-size o and tested against the notch grown by
      // the gap on all four sides. The comparisons are strict, so a button resting exactly on the
      // grown edge does not overlap.
      const bool overlaps = cx + o > c.X - gap && cx - o < c.XMax() + gap && cy + o > c.Y - gap &&
                            cy - o < c.YMax() + gap;
      EXPECT_FALSE(overlaps) << "button " << i << " at scale " << s;
      // Some button rests exactly 24 s from the notch.
      touching = touching || std::abs((c.X - gap) - (cx + o)) < 1e-2f;
    }
    // Clearing the notch is not enough, since a cluster pushed much too far would pass that check
    // as well. One button resting against the gap shows that the push is the smallest that works.
    EXPECT_TRUE(touching) << s;
    // Mirrored, the stick is on the right and is pushed clear in the same way.
    const auto mirrored = MobileControls::ControlInsetsWithCutouts(safe, panel, s, notch, true);
    // The stick's centre must be its half width of 61 s plus the gap away from the notch's left
    // edge at 1150. At scale 1 that is 130 + 61 + 24 = 215 from the panel's right edge.
    EXPECT_FLOAT_EQ(mirrored.X, 1280.0f - 1150.0f + 61.0f * s + gap);
  }
  // Cut-outs of no size count for nothing.
  const std::vector<Rect> empty{{1200.0f, 500.0f, 0.0f, 80.0f}};
  // The cut-out has a height of 80 but no width, so one zero side is enough to ignore it. The
  // result then equals the plain edge insets exactly.
  EXPECT_EQ(MobileControls::ControlInsetsWithCutouts(safe, panel, 1.2f, empty, false),
            MobileControls::ControlEdgeInsets(safe, panel, 1.2f));
}

TEST(MobileControlsGeometry, TheNavigationBandAvoidsATopCornerCutout) {
  const Vector2 panel{1280.0f, 720.0f};
  const Rect safe{0.0f, 0.0f, 1240.0f, 720.0f};
  const Rect footprint{680.0f, 24.0f, 576.0f, 224.0f};
  const Rect plain = MobileControls::CornerBounds(safe, panel, footprint, {});
  EXPECT_FLOAT_EQ(panel.x - plain.XMax(), 48.0f);
  const std::vector<Rect> hole{{1150.0f, 0.0f, 60.0f, 40.0f}};
  const Rect avoiding = MobileControls::CornerBounds(safe, panel, footprint, hole);
  // The hole spans x 1150 to 1210 within the footprint's height, so the band has to end at its
  // left edge, and 1280 - 1150 = 130.
  EXPECT_FLOAT_EQ(panel.x - avoiding.XMax(), 130.0f);
  // A phone's camera hole in the left bar leaves the right corner in the
  // safe area, 96 from the edge, and the left one clear of the hole.
  const Rect phone{96.0f, 30.0f, 1088.0f, 660.0f};
  const std::vector<Rect> camera{{0.0f, 300.0f, 80.0f, 120.0f}};
  const Rect right = MobileControls::CornerBounds(phone, panel, footprint, camera);
  EXPECT_FLOAT_EQ(panel.x - right.XMax(), 96.0f);
  const Rect left =
      MobileControls::CornerBounds(phone, panel, {24.0f, 280.0f, 280.0f, 96.0f}, camera);
  // This footprint spans y 280 to 376 and so meets the camera's rows, 300 to 420. The safe area's
  // left edge at 96 is already past the hole's right edge at 80, so no further push is needed.
  EXPECT_FLOAT_EQ(left.X, 96.0f);
}

class MobileControlsLayout : public TouchTest {};

TEST_F(MobileControlsLayout, TheTreeCarriesItsNamesAndThrowsWithoutInput) {
  // Both arguments are checked on construction: a null input and an empty function each throw
  // ArgumentError.
  EXPECT_THROW(MobileControls(nullptr), platform::ArgumentError);
  EXPECT_THROW(MobileControls(Input, std::function<double()>{}), platform::ArgumentError);
  MobileControls& c = Make();
  for (const char* name : {"mobile-attack", "mobile-1", "mobile-2", "mobile-3", "mobile-dash",
                           "mobile-ult", "mobile-ping", "mobile-movement", "mobile-interact",
                           "mobile-nav-skills", "mobile-nav-menu", "mobile-callout-surface"})
    EXPECT_NE(c.Find(name), nullptr) << name;
  EXPECT_EQ(c.SkillsButton->Tooltip(), "Skill tree");
  EXPECT_TRUE(c.Control(3).HasClass("mobile-control-3"));
  EXPECT_EQ(c.PingButton().Tooltip(), "Ping");
}

TEST_F(MobileControlsLayout, AttackCentreSitsOneHundredEightyFromTheCorner) {
  MobileControls& c = Make();
  Frame();
  const Vector2 centre = Centre(c.AttackControl());
  // The inset of 150 is scaled by the fixture's touch scale of 1.2, which gives 180.
  EXPECT_NEAR(PanelWidth() - centre.x, 180.0f, 0.01f);
  EXPECT_NEAR(PanelHeight() - centre.y, 180.0f, 0.01f);
  // The resting stick mirrors it in the other corner.
  const Vector2 stick = Centre(c.Stick());
  EXPECT_NEAR(stick.x, 180.0f, 0.01f);
  EXPECT_NEAR(PanelHeight() - stick.y, 180.0f, 0.01f);
  const Rect box = c.AttackControl().Layout();
  // Layout reports the box before scaling, so the width is 122 here although the button covers
  // 146.4 panel units.
  EXPECT_NEAR(box.Width * 1.2f, 122.0f * 1.2f, 0.01f);
}

TEST_F(MobileControlsLayout, ASafeGapOnTheRightMovesTheCluster) {
  Host.SetSafeArea({0.0f, 0.0f, 1240.0f, 720.0f});
  MobileControls& c = Make();
  Frame();
  const Vector2 centre = Centre(c.AttackControl());
  EXPECT_NEAR(PanelWidth() - centre.x, std::max(150.0f * 1.2f, 140.0f * 1.2f + 40.0f), 0.01f);
  EXPECT_NEAR(PanelHeight() - centre.y, 180.0f, 0.01f);
}

TEST_F(MobileControlsLayout, MirroringMovesTheClusterLeftAndClearsTheTouchState) {
  MobileControls& c = Make();
  Frame();
  // This stands for a finger holding the stick. The layout is about to move under that finger, so
  // the held direction must not survive the change.
  Input->Touch().SetMove({sim::SimScalar(1), sim::SimScalar(0)});
  game::Preferences::Current().touchMirrored = true;
  Frame();
  EXPECT_EQ(Input->Touch().HeldMove(), sim::Vec2::Zero);
  const Vector2 attack = Centre(c.AttackControl());
  EXPECT_NEAR(attack.x, 180.0f, 0.01f);
  EXPECT_NEAR(PanelHeight() - attack.y, 180.0f, 0.01f);
  const Vector2 stick = Centre(c.Stick());
  EXPECT_NEAR(PanelWidth() - stick.x, 180.0f, 0.01f);
  EXPECT_TRUE(c.SafeContent().HasClass("mobile-safe--mirrored"));
}

TEST_F(MobileControlsLayout, SameScreenKeepsTheCutoutArrayAndLaysNothingOutAgain) {
  Host.SetCutouts({{600.0f, 680.0f, 80.0f, 40.0f}});
  MobileControls& c = Make();
  Frame();
  const auto first = MobileControls::PanelCutouts(Ui.Size());
  ASSERT_EQ(first->size(), 1u);
  Input->Touch().SetMove({sim::SimScalar(1), sim::SimScalar(0)});
  Host.Step(1.0 / 60.0);
  Frame();
  // The pointers are compared, not the contents. An unchanged screen must give back the very same
  // array, and an equal copy would fail here.
  EXPECT_EQ(MobileControls::PanelCutouts(Ui.Size()).get(), first.get());
  // Nothing moved, so the finger's stick survives.
  EXPECT_NE(Input->Touch().HeldMove(), sim::Vec2::Zero);
  // A new scale lays out again and clears it.
  game::Preferences::Current().touchScalePercent = 125;
  Frame();
  EXPECT_EQ(Input->Touch().HeldMove(), sim::Vec2::Zero);
  // The preference multiplies the base scale, so 1.2 * 1.25 = 1.5 and the bottom inset becomes
  // 225.
  EXPECT_FLOAT_EQ(c.EdgeInsets().Z, 150.0f * 1.5f);
}

}  // namespace
}  // namespace velmora::testing
