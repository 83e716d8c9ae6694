// The kits the game registers hold every piece the room view looks up,
// and rooms of every theme, built from generated layouts, stand their
// ambience at the cluster lights.
#include <cstdio>
#include <map>
#include <string>

#include "presentation/rooms/RoomAmbience.h"
#include "presentation/rooms/RoomComposition.h"
#include "presentation/rooms/RoomView.h"
#include "tests/presentation/rooms/RoomFixture.h"

namespace {

using presentation::ThemeKit;
using presentation::ThemePiece;
using rooms_testing::RoomTest;

TEST_F(RoomTest, EveryThemeKitHoldsEachPieceTheRoomViewLooksUp) {
  const auto& kits = presentation::RoomKits::Build();
  ASSERT_EQ(kits.Themes.size(), 4u);
  for (const auto& kit : kits.Themes) {
    SCOPED_TRACE(kit->Name);
    for (const auto& lookup : presentation::RoomView::KitLookups())
      EXPECT_TRUE(lookup.Held(*kit)) << lookup.Name;
  }
}

// Generated rooms of seeds 1 to 8, floors 1 to 3, rooms 1 to 5, built as
// the run builds them: each theme draws its focal piece and crowns, and
// stands ambience emitters.
TEST_F(RoomTest, GeneratedRoomsOfEveryThemeDrawTheirFocalPieceAndStandAmbience) {
  struct Tally {
    int Rooms = 0, Focal = 0, Crowned = 0, Ambient = 0, Emitters = 0;
  };
  std::map<sim::RoomTheme, Tally> tallies;
  for (int seed = 1; seed <= 8; ++seed)
    for (int floor = 1; floor <= 3; ++floor)
      for (int room = 1; room <= 5; ++room) {
        const auto layout =
            sim::RoomGen::Build(seed, floor, room, sim::RoomSpec(sim::RoomReward::None));
        View->Build(layout, nullptr, nullptr);
        Tally& t = tallies[layout->Theme];
        ++t.Rooms;
        if (View->FocalObstacle() != nullptr) ++t.Focal;
        int crowns = 0;
        for (platform::GameObject* piece : View->Pieces())
          if (piece->Name() == "Door Crown") ++crowns;
        if (crowns > 0) ++t.Crowned;
        const presentation::RoomAmbience* ambience = View->Ambience();
        ASSERT_NE(ambience, nullptr);
        if (ambience->ActiveEmitters() > 0) ++t.Ambient;
        t.Emitters += ambience->ActiveEmitters();
      }
  ASSERT_EQ(tallies.size(), 4u);
  for (const auto& [theme, t] : tallies) {
    std::printf(
        "[ ambience ] theme %d: %d rooms, %d with a focal piece, %d crowned, %d with "
        "ambience (%d emitters)\n",
        static_cast<int>(theme), t.Rooms, t.Focal, t.Crowned, t.Ambient, t.Emitters);
    EXPECT_GT(t.Focal, 0) << static_cast<int>(theme);
    EXPECT_GT(t.Crowned, 0) << static_cast<int>(theme);
    EXPECT_GT(t.Ambient, 0) << static_cast<int>(theme);
  }
}

// A kit with focal pieces but no dais skin stands the focal piece of a
// dais slot on the floor instead of reading a piece that is not there.
TEST_F(RoomTest, AFocalDaisWithoutADaisSkinStandsOnTheFloor) {
  auto kit = std::make_shared<ThemeKit>(*presentation::RoomKits::Build().Themes[0]);
  kit->StampSkins[static_cast<std::size_t>(sim::StampKind::Dais)].Pieces.clear();
  kit->InteriorFoundation = {};
  const auto layout = rooms_testing::Custom(
      10, 10, 5, sim::RoomTheme::Sanctum,
      {rooms_testing::Stamp(sim::StampKind::Dais, sim::Vec2(10, 10), sim::Vec2(0, 1), 0)});
  ASSERT_EQ(presentation::RoomComposition::InteriorSlot(layout.get()), 0);
  View->Draw(*layout, nullptr, nullptr, kit.get());
  ASSERT_NE(View->FocalObstacle(), nullptr);
  const ThemePiece& focal = kit->InteriorFocals[0];
  EXPECT_FLOAT_EQ(View->FocalObstacle()->Transform().LocalPosition().y,
                  -focal.Scale.y * focal.Bottom);

  kit->InteriorFoundation = presentation::RoomKits::Build().Themes[0]->InteriorFoundation;
  View->Draw(*layout, nullptr, nullptr, kit.get());
  ASSERT_NE(View->FocalObstacle(), nullptr);
  EXPECT_FLOAT_EQ(View->FocalObstacle()->Transform().LocalPosition().y,
                  kit->InteriorFoundation.ScaledSize().y - focal.Scale.y * focal.Bottom);
}

}  // namespace
