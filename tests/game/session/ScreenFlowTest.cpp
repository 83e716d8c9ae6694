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

namespace {

TEST(ScreenFlowTest, InteractOnAServiceScreenClosesItWhateverThePrompt) {
  for (const Service prompt :
       {Service::None, Service::Shop, Service::Rest, Service::Spawner, Service::Rack}) {
    ScreenFlow flow;
    flow.Apply(ScreenInput::Interact, Service::Shop);
    EXPECT_EQ(flow.Apply(ScreenInput::Interact, prompt), RunScreen::None)
        << static_cast<int>(prompt);
  }
}

TEST(ScreenFlowTest, TreeWithAPointOwedOpensTheTreeAndTreeAgainClosesIt) {
  ScreenFlow flow;
  flow.Owe(PickKind::Point);
  flow.Apply(ScreenInput::Cancel, Service::None);
  EXPECT_EQ(flow.Owe(PickKind::Point), RunScreen::None);  // closed stays closed
  EXPECT_EQ(flow.Apply(ScreenInput::Tree, Service::None), RunScreen::Tree);
  EXPECT_EQ(flow.Apply(ScreenInput::Tree, Service::None), RunScreen::None);
}

TEST(ScreenFlowTest, OnlyAPickThatHasJustBecomeOwedSwitchesTheScreen) {
  // A card that follows a point owed while the shop is open waits for the
  // tree key: the pick did not just become owed.
  ScreenFlow shop;
  shop.Owe(PickKind::Point);
  shop.Apply(ScreenInput::Interact, Service::Shop);
  EXPECT_EQ(shop.Owe(PickKind::Card), RunScreen::Shop);
  // On the tree, a card that follows the point takes over.
  ScreenFlow tree;
  tree.Owe(PickKind::Point);
  EXPECT_EQ(tree.Owe(PickKind::Card), RunScreen::Cards);
  // The cards follow the owed pick: a point next turns them into the tree,
  // nothing owed closes them.
  EXPECT_EQ(tree.Owe(PickKind::Point), RunScreen::Tree);
  ScreenFlow cards;
  cards.Owe(PickKind::Ultimate);
  EXPECT_EQ(cards.Current(), RunScreen::Cards);
  EXPECT_EQ(cards.Owe(PickKind::None), RunScreen::None);
  // Nothing owed changes no other screen.
  ScreenFlow bench;
  bench.Apply(ScreenInput::Bench, Service::None);
  EXPECT_EQ(bench.Owe(PickKind::None), RunScreen::Bench);
}

TEST(ScreenFlowTest, OnSummaryOnlyClosingTheSummaryActs) {
  for (const ScreenInput input :
       {ScreenInput::Tree, ScreenInput::Interact, ScreenInput::Cancel, ScreenInput::LeftRange,
        ScreenInput::RoomChanged, ScreenInput::Bench, ScreenInput::RunOver}) {
    ScreenFlow flow;
    flow.Apply(ScreenInput::RunOver, Service::None);
    EXPECT_EQ(flow.Apply(input, Service::Shop), RunScreen::Summary) << static_cast<int>(input);
  }
  ScreenFlow flow;
  flow.Apply(ScreenInput::Interact, Service::Rack);
  EXPECT_EQ(flow.Apply(ScreenInput::RunOver, Service::None), RunScreen::Summary);
  EXPECT_EQ(flow.Apply(ScreenInput::SummaryClosed, Service::None), RunScreen::None);
  EXPECT_EQ(flow.Apply(ScreenInput::SummaryClosed, Service::None), RunScreen::None);
}

TEST(ScreenFlowTest, CardsPickUltimatesAndFacetsButNotPoints) {
  EXPECT_TRUE(ScreenFlow::OnCards(PickKind::Card));
  EXPECT_TRUE(ScreenFlow::OnCards(PickKind::Ultimate));
  EXPECT_TRUE(ScreenFlow::OnCards(PickKind::UltimateFacet));
  EXPECT_FALSE(ScreenFlow::OnCards(PickKind::Point));
  EXPECT_FALSE(ScreenFlow::OnCards(PickKind::None));
}

TEST(ScreenFlowTest, NothingIsOwedWithoutARunOrMemberOrBeforeThePayBeat) {
  EXPECT_EQ(ScreenFlow::OwedPick(nullptr, nullptr, true, false), PickKind::None);
}

}  // namespace
