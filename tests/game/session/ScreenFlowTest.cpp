// The screen flow's moves: services open and close their screens, the tree
// key opens the cards while a card pick is owed, the summary holds until it
// is closed, and an owed pick opens its screen only when it is new.
#include <gtest/gtest.h>

#include "game/session/ScreenFlow.h"

namespace {

using game::RunScreen;
using game::ScreenFlow;
using game::ScreenInput;
using game::Service;
using sim::PickKind;

TEST(ScreenFlowTest, ServicesOpenTheirScreensAndInteractClosesThem) {
  const struct {
    Service Prompt;
    RunScreen Opens;
  } cases[] = {{Service::Shop, RunScreen::Shop},
               {Service::Rack, RunScreen::Rack},
               {Service::Spawner, RunScreen::Spawner},
               {Service::Rest, RunScreen::None},
               {Service::None, RunScreen::None}};
  for (const auto& c : cases) {
    ScreenFlow flow;
    flow.Apply(ScreenInput::Interact, c.Prompt);
    EXPECT_EQ(flow.Current(), c.Opens) << static_cast<int>(c.Prompt);
    flow.Apply(ScreenInput::Interact, c.Prompt);
    EXPECT_EQ(flow.Current(), RunScreen::None);
  }
  ScreenFlow flow;
  flow.Apply(ScreenInput::Interact, Service::Shop);
  flow.Apply(ScreenInput::RoomChanged, Service::None);
  EXPECT_EQ(flow.Current(), RunScreen::None);
}

TEST(ScreenFlowTest, ACardOwedWhileTheShopIsOpenSwitchesToCardsAndCancelKeepsItClosed) {
  ScreenFlow flow;
  flow.Apply(ScreenInput::Interact, Service::Shop);
  flow.Owe(PickKind::Card);
  EXPECT_EQ(flow.Current(), RunScreen::Cards);
  flow.Apply(ScreenInput::Interact, Service::Shop);  // the cards ignore it
  EXPECT_EQ(flow.Current(), RunScreen::Cards);
  flow.Apply(ScreenInput::Cancel, Service::None);
  EXPECT_EQ(flow.Current(), RunScreen::None);
  flow.Owe(PickKind::Card);
  EXPECT_EQ(flow.Current(), RunScreen::None);
  flow.Apply(ScreenInput::Tree, Service::None);
  EXPECT_EQ(flow.Current(), RunScreen::Cards);
}

TEST(ScreenFlowTest, TheTreeKeyTogglesTheTreeAndTheSummaryHolds) {
  ScreenFlow flow;
  flow.Owe(PickKind::Point);
  EXPECT_EQ(flow.Current(), RunScreen::Tree);
  flow.Apply(ScreenInput::Tree, Service::None);
  EXPECT_EQ(flow.Current(), RunScreen::None);
  flow.Apply(ScreenInput::Tree, Service::None);
  EXPECT_EQ(flow.Current(), RunScreen::Tree);
  flow.Apply(ScreenInput::Bench, Service::None);
  EXPECT_EQ(flow.Current(), RunScreen::None);
  flow.Apply(ScreenInput::Bench, Service::None);
  EXPECT_EQ(flow.Current(), RunScreen::Bench);

  flow.Apply(ScreenInput::RunOver, Service::None);
  EXPECT_EQ(flow.Current(), RunScreen::Summary);
  flow.Apply(ScreenInput::Cancel, Service::None);
  flow.Owe(PickKind::Card);
  EXPECT_EQ(flow.Current(), RunScreen::Summary);
  flow.Apply(ScreenInput::SummaryClosed, Service::None);
  EXPECT_EQ(flow.Current(), RunScreen::None);
}

}  // namespace
