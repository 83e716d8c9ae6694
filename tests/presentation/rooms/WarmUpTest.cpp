// Warming the kits at the room view's creation: which kits are drawn, what
// the pools hold afterwards, and that the first real room needs no holder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/rooms/RoomPieces.h"
#include "tests/presentation/rooms/RoomFixture.h"

namespace {

using presentation::RoomView;
using presentation::ThemeKit;
using rooms_testing::Layout;
using rooms_testing::RoomTest;

TEST_F(RoomTest, EachKitIsWarmedOnceAndOnlyIdentitiesOfItsOwnTheme) {
  const auto& kits = presentation::RoomKits::Build();
  auto a = std::make_shared<ThemeKit>(*kits.Themes[0]);
  auto b = std::make_shared<ThemeKit>(*kits.Themes[1]);
  auto same = std::make_shared<ThemeKit>(*a);
  auto other = std::make_shared<ThemeKit>(*b);
  a->IdentityKits = {nullptr, same, other};
  b->IdentityKits.clear();
  auto& object = platform::GameObject::Create("Listing View");
  auto& view = object.AddComponent<RoomView>(RoomView::Setup{.Runner = nullptr,
                                                             .Themes = {a, a, nullptr, b},
                                                             .PracticeTheme = b,
                                                             .HubTheme = nullptr,
                                                             .Hub = nullptr,
                                                             .WarmKits = false});
  EXPECT_EQ(view.WarmKits(), (std::vector<const ThemeKit*>{b.get(), a.get(), same.get()}));
}

TEST_F(RoomTest, WarmingLeavesFullPoolsNothingShownAndNoRoomBuilt) {
  // The pads: ceil(count x 0.25) copies a pool on top of what the draws made.
  View->Draw(*Layout(1, 1), nullptr, nullptr, nullptr);
  View->Draw(*Layout(1, 2), nullptr, nullptr, nullptr);
  const std::vector<int> sizes = View->Pool()->PoolSizes();
  int expected = View->PiecesMade();
  for (const int size : sizes) expected += static_cast<int>(std::ceil(size * 0.25f));
  View->FinishWarm(RoomView::WarmPadding);
  EXPECT_EQ(View->PiecesMade(), expected);
  EXPECT_TRUE(View->Pieces().empty());

  auto& object = platform::GameObject::Create("Warmed View");
  const auto& kits = presentation::RoomKits::Build();
  auto& warmed = object.AddComponent<RoomView>(RoomView::Setup{.Runner = nullptr,
                                                               .Themes = kits.Themes,
                                                               .PracticeTheme = kits.Practice,
                                                               .HubTheme = nullptr,
                                                               .Hub = kits.Hub});
  EXPECT_FALSE(warmed.Built());
  EXPECT_TRUE(warmed.Pieces().empty());
  EXPECT_FALSE(warmed.FrostShown());
  ASSERT_GT(warmed.AnchorCount(), 0);
  ASSERT_NE(warmed.EntryAnchor(), nullptr);
  EXPECT_FALSE(warmed.EntryAnchor()->GameObject().ActiveSelf());
  for (int i = 0; i + 1 < warmed.AnchorCount(); ++i)
    EXPECT_FALSE(warmed.DoorAnchor(i)->GameObject().ActiveSelf()) << i;
  int made = 0;
  for (const int size : warmed.Pool()->PoolSizes()) made += size;
  EXPECT_EQ(warmed.PiecesMade(), made);

  // The first real room of a warmed theme takes every piece from the pools.
  const int before = warmed.PiecesMade();
  warmed.Build(Layout(1, 1), nullptr, nullptr);
  EXPECT_EQ(warmed.PiecesMade(), before);
  EXPECT_FALSE(warmed.Pieces().empty());
}

}  // namespace
