// Raised floors, moving props, accents and the floor intro's look.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/rooms/FloorIntroLook.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"

namespace presentation {
namespace {

using Box = FloorHeights::Box;
using Disc = FloorHeights::Disc;

class RoomLooksTest : public testing::Test {
 protected:
  void SetUp() override { Backend = std::make_unique<platform::Platform>(); }
  void TearDown() override { Backend.reset(); }

  FloorHeights& Heights(std::vector<Box> boxes, std::vector<Disc> discs = {}) {
    auto& heights = platform::GameObject::Create("Floor").AddComponent<FloorHeights>();
    heights.Configure(boxes);
    heights.ConfigureDiscs(discs);
    return heights;
  }

  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(RoomLooksTest, FloorHeightsCountEdgesInsideAndTakeTheHighestTop) {
  EXPECT_EQ(FloorHeights::At({1.0f, 0.0f, 1.0f}), 0.0f);
  EXPECT_TRUE(FloorHeights::ActiveBoxes().empty());

  Heights({{{0.0f, 0.0f}, {2.0f, 2.0f}, 0.5f},
           {{1.0f, 1.0f}, {3.0f, 3.0f}, 0.8f},
           {{-5.0f, -5.0f}, {5.0f, 5.0f}, -1.0f}},
          {{{10.0f, 0.0f}, 2.0f, 1.0f, 0.3f}});
  EXPECT_EQ(FloorHeights::At({2.0f, 7.0f, 0.0f}), 0.5f);    // on the first box's edge
  EXPECT_EQ(FloorHeights::At({1.5f, 0.0f, 1.5f}), 0.8f);    // both: the higher
  EXPECT_EQ(FloorHeights::At({-4.0f, 0.0f, -4.0f}), 0.0f);  // a negative top lowers nothing
  EXPECT_EQ(FloorHeights::At({12.0f, 0.0f, 0.0f}), 0.3f);   // on the ring's outer radius
  EXPECT_EQ(FloorHeights::At({11.0f, 0.0f, 0.0f}), 0.3f);   // on its inner radius
  EXPECT_EQ(FloorHeights::At({10.5f, 0.0f, 0.0f}), 0.0f);   // inside the inner radius
  EXPECT_EQ(FloorHeights::ActiveBoxes().size(), 3u);
}

TEST_F(RoomLooksTest, TheLastEnabledFloorAnswers) {
  FloorHeights& first = Heights({{{0.0f, 0.0f}, {1.0f, 1.0f}, 1.0f}});
  FloorHeights& second = Heights({{{0.0f, 0.0f}, {1.0f, 1.0f}, 2.0f}});
  EXPECT_EQ(FloorHeights::At({0.5f, 0.0f, 0.5f}), 2.0f);
  first.SetEnabled(false);
  EXPECT_EQ(FloorHeights::Current(), &second);
  second.SetEnabled(false);
  EXPECT_EQ(FloorHeights::At({0.5f, 0.0f, 0.5f}), 0.0f);
}

TEST_F(RoomLooksTest, MotionMovesFromTheAuthoredPoseAndPutsItBack) {
  auto& prop = platform::GameObject::Create("Prop");
  prop.Transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
  auto& motion = prop.AddComponent<EnvironmentMotion>();
  motion.SetEnabled(false);
  motion.Kind = EnvironmentMotion::Motion::Piston;
  motion.Sample(0.0f);  // cos 0: the full stroke
  EXPECT_NEAR(prop.Transform().LocalPosition().y, 2.12f, 1e-5f);
  motion.Kind = EnvironmentMotion::Motion::Float;
  motion.Speed = 1.0f;
  motion.Sample(1.5707964f);
  EXPECT_NEAR(prop.Transform().LocalPosition().y, 2.12f, 1e-5f);
  motion.SetEnabled(true);
  motion.SetEnabled(false);
  EXPECT_EQ(prop.Transform().LocalPosition(), platform::Vector3(1.0f, 2.0f, 3.0f));
}

TEST_F(RoomLooksTest, AnAccentFlashesTwiceAPeriodOfAtLeastOneSecond) {
  auto& lamp = platform::GameObject::Create("Lamp");
  auto& light = lamp.AddComponent<platform::Light>();
  auto& accent = lamp.AddComponent<EnvironmentAccent>();
  accent.Target = &light;
  accent.Period = 0.5f;  // counts as 1 s
  const std::vector<std::pair<float, bool>> cases = {{0.05f, true}, {0.15f, false}, {0.25f, true},
                                                     {0.5f, false}, {1.05f, true},  {1.15f, false}};
  for (const auto& [seconds, on] : cases) {
    accent.Sample(seconds);
    EXPECT_EQ(light.Enabled(), on) << seconds;
  }
  accent.SetEnabled(false);
  EXPECT_TRUE(light.Enabled());
}

TEST(FloorIntroLook, BlendsFromTheOverviewAndFramesTheGrid) {
  EXPECT_EQ(FloorIntroLook::CameraBlend(0.0f), 0.0f);
  EXPECT_EQ(FloorIntroLook::CameraBlend(1.2f), 0.0f);
  EXPECT_NEAR(FloorIntroLook::CameraBlend(2.35f), 0.5f, 1e-5f);
  EXPECT_EQ(FloorIntroLook::CameraBlend(3.5f), 1.0f);
  EXPECT_EQ(FloorIntroLook::CameraBlend(9.0f), 1.0f);

  // 12 x 8 floor cells with the grid's border: 14 x 10 cells.
  const std::vector<std::uint8_t> floor(12 * 8, 1);
  sim::RoomLayout::Parts parts;
  parts.Grid = std::make_shared<const sim::RoomGrid>(12, 8, floor);
  ASSERT_EQ(parts.Grid->Columns, 14);
  ASSERT_EQ(parts.Grid->Rows, 10);
  const sim::RoomLayout layout(std::move(parts));
  const platform::Bounds bounds = FloorIntroLook::OverviewBounds(layout);
  EXPECT_EQ(bounds.Extents * 2.0f, platform::Vector3(36.0f, 12.0f, 28.0f));
  EXPECT_EQ(bounds.Center, platform::Vector3(0.0f, 3.0f, 0.0f));
}

TEST(FloorIntroLook, TitlesFadeAndEachThemeHasItsColours) {
  EXPECT_EQ(FloorIntroLook::TitleOpacity(0.85f, 0.5f), 1.0f);
  EXPECT_EQ(FloorIntroLook::TitleOpacity(2.5f, 0.5f), 1.0f);
  EXPECT_NEAR(FloorIntroLook::TitleOpacity(2.825f, 0.5f), 0.5f, 1e-5f);
  EXPECT_EQ(FloorIntroLook::TitleOpacity(3.15f, 0.5f), 0.0f);
  EXPECT_EQ(FloorIntroLook::TitleOpacity(3.3f, 3.2f), 0.0f);
  EXPECT_EQ(FloorIntroLook::ThemeTitle(sim::RoomTheme::Forge), "Molten Forge");
  EXPECT_EQ(FloorIntroLook::AccentColor(sim::RoomTheme::Catacomb),
            platform::Color(0.43f, 0.81f, 1.0f, 1.0f));
  EXPECT_EQ(FloorIntroLook::ThemeTitle(static_cast<sim::RoomTheme>(4)), "");
  EXPECT_EQ(FloorIntroLook::TitleColor(static_cast<sim::RoomTheme>(-1)),
            platform::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

}  // namespace
}  // namespace presentation
