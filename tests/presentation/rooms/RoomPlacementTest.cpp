// The deterministic picks, the pool, walls and torches, and the stamps the
// room view lays, each over a small layout of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Transform.h"
#include "presentation/rooms/RoomPieces.h"
#include "sim/core/Errors.h"
#include "sim/core/SimScalarFloat.h"
#include "tests/presentation/rooms/RoomFixture.h"

namespace {

using presentation::RoomView;
using rooms_testing::Custom;
using rooms_testing::RoomTest;
using rooms_testing::Stamp;
using rooms_testing::YawOf;

TEST(RoomPicks, HashRollAndFloorPicksArePureFunctionsOfPosition) {
  // 2x rounds half to even: 0.5 -> 0 and 1.5 -> 2.
  EXPECT_EQ(RoomView::Hash({0.25f, 0.0f}), RoomView::Hash({0.0f, 0.0f}));
  EXPECT_EQ(RoomView::Hash({0.0f, 0.0f}), 0);
  EXPECT_EQ(RoomView::Hash({0.75f, 0.0f}), RoomView::Hash({1.0f, 0.0f}));
  EXPECT_EQ(RoomView::Hash({1.0f, 0.0f}), (2 * 73856093 ^ ((2 * 73856093) >> 13)) & 0x7FFFFFFF);
  EXPECT_EQ(RoomView::Roll({3.0f, -5.0f}, 77, 2), RoomView::Roll({3.0f, -5.0f}, 77, 2));
  EXPECT_NE(RoomView::Roll({3.0f, -5.0f}, 77, 2), RoomView::Roll({3.0f, -5.0f}, 77, 3));
  // Weights 0, 1 and 5 count 1, 1 and 5: over many points the third wins
  // about five in seven.
  presentation::ThemePiece a, b, c;
  a.Size.x = 1.0f, b.Size.x = 2.0f, c.Size.x = 3.0f;
  const std::vector<presentation::FloorVariant> mix{{a, 0, false}, {b, 1, false}, {c, 5, true}};
  std::map<float, int> picks;
  for (int x = 0; x < 70; ++x)
    for (int y = 0; y < 10; ++y) {
      const auto [piece, yaw] =
          RoomView::PickFloor(mix, a, {static_cast<float>(x), static_cast<float>(y)}, 9);
      ++picks[piece->Size.x];
      if (piece->Size.x != 3.0f) {
        EXPECT_EQ(yaw, 0.0f);
      }
    }
  EXPECT_NEAR(picks[3.0f] / 700.0, 5.0 / 7.0, 0.06);
  EXPECT_NEAR(picks[1.0f] / 700.0, 1.0 / 7.0, 0.04);
  EXPECT_EQ(RoomView::PickFloor({}, a, {0.0f, 0.0f}, 9).first, &a);
}

TEST_F(RoomTest, PaddingAddsAQuarterOfEveryPoolRoundedUp) {
  const auto& kits = presentation::RoomKits::Build();
  auto& root = platform::GameObject::Create("Pool Root");
  presentation::RoomPieces pieces(root.Transform());
  const platform::GameObject* tiles[3] = {kits.Themes[0]->FloorSmall.Template.Get(),
                                          kits.Themes[0]->Torch.Template.Get(),
                                          kits.Themes[0]->Corner.Template.Get()};
  const int sizes[3] = {3, 4, 5};
  for (int p = 0; p < 3; ++p)
    for (int i = 0; i < sizes[p]; ++i) pieces.Take(tiles[p], 0.0f);
  pieces.Take(tiles[0], 90.0f);  // another yaw: another pool
  EXPECT_EQ(pieces.PoolCount(), 4u);
  EXPECT_EQ(pieces.Made(), 13);
  pieces.Pad(0.0f);
  EXPECT_EQ(pieces.Made(), 13);
  pieces.Pad(0.25f);
  EXPECT_EQ(pieces.Made(), 13 + 1 + 1 + 2 + 1);
  EXPECT_EQ(pieces.InUse(), 13);
  pieces.ReleaseAll();
  EXPECT_TRUE(pieces.Active().empty());
  pieces.Take(tiles[0], 0.0f);
  pieces.Take(tiles[0], 0.0f);
  pieces.Take(tiles[1], 0.0f);
  EXPECT_EQ(pieces.Active().size(), 3u);
  EXPECT_EQ(pieces.Made(), 18) << "free holders are taken before new ones are made";
  EXPECT_THROW(pieces.Take(nullptr, 0.0f), sim::ArgumentNullException);
}

// The lengths of the wall pieces a plain span is filled with.
std::vector<float> WallLengths(RoomView& view, float span) {
  const auto before = view.Pieces();
  view.FillWallPlain({{0.0f, 50.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, span}, 0.0f, span, false);
  std::vector<float> lengths;
  for (platform::GameObject* piece : view.Pieces()) {
    if (std::find(before.begin(), before.end(), piece) != before.end()) continue;
    const float native = piece->Name() == "Wall Half" ? 2.0f : 4.0f;
    lengths.push_back(piece->Transform().LocalScale().x * native);
  }
  std::sort(lengths.begin(), lengths.end());
  return lengths;
}

TEST_F(RoomTest, PlainWallsRoundTheirCellsHalfToEvenAndStretchToFit) {
  View->Build(Custom(2, 2, 5, sim::RoomTheme::Sanctum), nullptr, nullptr);
  const auto near = [](std::vector<float> got, std::vector<float> want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f);
  };
  near(WallLengths(*View, 6.0f), {2.0f, 4.0f});  // three cells: a full piece and a half
  near(WallLengths(*View, 5.0f), {5.0f});        // 2.5 rounds to 2 cells: one piece
  near(WallLengths(*View, 7.0f), {3.5f, 3.5f});  // 3.5 rounds to 4 cells: two pieces
}

TEST_F(RoomTest, AStraightWallHangsNoSeventhTorch) {
  // A corridor 80 m long: torch slots at 3, 15, ..., 75 on its north wall.
  View->Build(Custom(40, 1, 3, sim::RoomTheme::Sanctum), nullptr, nullptr);
  EXPECT_EQ(View->Torches(), RoomView::MaxTorches);
  int hung = 0;
  for (platform::GameObject* piece : View->Pieces())
    if (piece->Name() == "Torch") {
      ++hung;
      EXPECT_NEAR(piece->Transform().LocalPosition().y, RoomView::TorchHeight, 1e-4f);
    }
  EXPECT_EQ(hung, 6);
}

TEST_F(RoomTest, ARoundRoomOfRadiusTenHasSixteenSegmentsAndTorchesEveryThird) {
  EXPECT_EQ(RoomView::RoundSegments(10.0f), 16);
  EXPECT_EQ(RoomView::RoundTorchSlots(10.0f), (std::vector<int>{1, 4, 7, 10, 13}));
  View->Build(Custom(12, 12, 4, sim::RoomTheme::Sanctum, {},
                     sim::Circle(sim::Vec2::Zero, sim::SimScalar(10))),
              nullptr, nullptr);
  // Segments 10 and 13 face the viewer and are low: their torches stay off.
  std::vector<int> segments;
  for (platform::GameObject* piece : View->Pieces())
    if (piece->Name() == "Torch") {
      const platform::Vector3 p = piece->Transform().LocalPosition();
      float angle = std::atan2(p.z, p.x);
      if (angle < 0.0f) angle += 2.0f * 3.14159265f;
      segments.push_back(static_cast<int>(std::floor(angle / (2.0f * 3.14159265f / 16.0f))));
    }
  std::sort(segments.begin(), segments.end());
  EXPECT_EQ(segments, (std::vector<int>{1, 4, 7}));
}

TEST_F(RoomTest, PillarPairsRubbleAndLavaFollowTheirVariantsAndTheSeed) {
  using sim::StampKind;
  const sim::Vec2 east(sim::SimScalar(1), sim::SimScalar(0));
  // Without focal pieces, so the one stamp of each room is drawn as a stamp.
  const auto plain = [](sim::RoomTheme theme) {
    auto kit = std::make_shared<presentation::ThemeKit>(
        *presentation::RoomKits::Build().Themes[static_cast<std::size_t>(theme)]);
    kit->InteriorFocals.clear();
    return kit;
  };
  const auto catacomb = plain(sim::RoomTheme::Catacomb);
  const auto forge = plain(sim::RoomTheme::Forge);
  View->Draw(*Custom(12, 12, 5, sim::RoomTheme::Catacomb,
                     {Stamp(StampKind::PillarPair, sim::Vec2(sim::SimScalar(0), sim::SimScalar(4)),
                            east, 1)}),
             nullptr, nullptr, catacomb.get());
  std::map<std::string, float> pillars;
  for (platform::GameObject* piece : View->Pieces())
    if (piece->Name() == "Column" || piece->Name() == "Sarcophagus Pillar")
      pillars[piece->Name()] = piece->Transform().LocalPosition().x;
  // Variant 1: piece 1 at -3 along the direction, piece 0 at +3.
  ASSERT_EQ(pillars.size(), 2u);
  EXPECT_NEAR(pillars["Sarcophagus Pillar"], -3.0f, 0.05f);
  EXPECT_NEAR(pillars["Column"], 3.0f, 0.05f);

  for (const auto& [variant, turns] : std::vector<std::pair<int, std::vector<float>>>{
           {0, {0.0f, 180.0f, 0.0f}}, {-1, {-180.0f, 0.0f, 180.0f}}}) {
    View->Draw(*Custom(12, 12, 5, sim::RoomTheme::Catacomb,
                       {Stamp(StampKind::Rubble, sim::Vec2::Zero, east, variant)}),
               nullptr, nullptr, catacomb.get());
    std::vector<std::pair<float, float>> blocks;  // (x, yaw)
    for (platform::GameObject* piece : View->Pieces())
      if (piece->Name() == "Rubble" || piece->Name() == "Rubble Alt")
        blocks.emplace_back(piece->Transform().LocalPosition().x, YawOf(*piece));
    std::sort(blocks.begin(), blocks.end());
    ASSERT_EQ(blocks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(std::cos(blocks[i].second / 57.29578f), std::cos(turns[i] / 57.29578f), 1e-3f)
          << "variant " << variant << " block " << i;
  }

  // Three cauldrons: every other one holds lava, starting by the seed.
  std::vector<bool> patterns[2];
  for (std::int32_t seed = 1; seed < 40 && (patterns[0].empty() || patterns[1].empty()); ++seed) {
    const int parity = RoomView::Roll({0.0f, 0.0f}, seed, RoomView::LavaSalt) & 1;
    if (!patterns[parity].empty()) continue;
    std::vector<sim::DressingSlot> cauldrons;
    for (int i = 0; i < 3; ++i)
      cauldrons.push_back(Stamp(StampKind::Pillar,
                                sim::Vec2(sim::SimScalar(-6 + 6 * i), sim::SimScalar(0)), east, 0));
    View->Draw(*Custom(12, 12, seed, sim::RoomTheme::Forge, cauldrons), nullptr, nullptr,
               forge.get());
    std::vector<std::pair<float, bool>> lava;
    for (platform::GameObject* piece : View->Pieces())
      if (piece->Name() == "Cauldron")
        lava.emplace_back(piece->Transform().LocalPosition().x,
                          piece->Transform().Find("Cauldron Lava") != nullptr);
    std::sort(lava.begin(), lava.end());
    ASSERT_EQ(lava.size(), 3u);
    for (const auto& [x, on] : lava) patterns[parity].push_back(on);
  }
  EXPECT_EQ(patterns[0], (std::vector<bool>{true, false, true}));
  EXPECT_EQ(patterns[1], (std::vector<bool>{false, true, false}));
}

}  // namespace

namespace {

TEST(ThemeKits, IdentityKitsOfAnotherThemeAndSkinsBeyondTheArrayFallBack) {
  platform::Platform host;
  auto base = std::make_shared<presentation::ThemeKit>();
  base->Theme = sim::RoomTheme::Forge;
  auto same = std::make_shared<presentation::ThemeKit>();
  same->Theme = sim::RoomTheme::Forge;
  auto other = std::make_shared<presentation::ThemeKit>();
  other->Theme = sim::RoomTheme::Library;
  base->IdentityKits = {same, other, nullptr};
  EXPECT_EQ(&base->ForIdentity(0), same.get());
  EXPECT_EQ(&base->ForIdentity(1), base.get());
  EXPECT_EQ(&base->ForIdentity(2), base.get());
  EXPECT_EQ(&base->ForIdentity(3), base.get());
  EXPECT_EQ(&base->ForIdentity(-1), base.get());
  base->StampSkins.resize(3);
  base->StampSkins[2].TurnBlocks = true;
  EXPECT_TRUE(base->Skin(sim::StampKind::LowWall).TurnBlocks);
  EXPECT_TRUE(base->Skin(sim::StampKind::WallShelf).Pieces.empty());
  // Every shipped kit has a skin for each stamp kind and the pieces the
  // room view needs.
  for (const auto& kit : presentation::RoomKits::Build().Themes) {
    EXPECT_EQ(kit->StampSkins.size(), 10u) << kit->Name;
    EXPECT_FALSE(kit->Wall.empty());
    for (const auto* piece :
         {&kit->FloorSmall, &kit->WallHalf, &kit->LowWall, &kit->LowWallHalf, &kit->Corner,
          &kit->Torch, &kit->RiftBay, &kit->Brazier, &kit->MarkerPlate, &kit->Grate})
      EXPECT_TRUE(piece->IsSet()) << kit->Name;
    EXPECT_TRUE(kit->BrazierFlame.Get()->Transform().Find("Embers") != nullptr);
  }
}

}  // namespace
