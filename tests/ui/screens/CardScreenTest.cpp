// The level-up card screen, headless: what a hand, the ultimates and the
// ultimate facets fill in, the corner and reroll texts, and the selection,
// confirm and lock rules.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/render/Texture.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "ui/screens/CardScreen.h"

namespace {

using sim::AbilityId;
using sim::Card;
using sim::CardKind;
using sim::FacetId;
using ui::CardScreen;

// Sets up icons so that each lookup path can be told apart by its string. Meteor and Inferno have
// separate "art/" and "icons/" paths, so a test can see which of the two a card used. Backdraft is
// the one facet with its own picture; Fork has none here, so a Fork card has to take its picture
// from the ability it belongs to.
ui::AbilityIcons Icons() {
  ui::AbilityIcons icons;
  icons.Configure({{AbilityId::Fireball, "icons/fireball", "art/fireball"},
                   {AbilityId::IceLance, "icons/ice-lance", ""},
                   {AbilityId::Meteor, "icons/meteor", "art/meteor"},
                   {AbilityId::Bolt, "icons/bolt", ""},
                   {AbilityId::Inferno, "icons/inferno", "art/inferno"}},
                  {}, {}, {{FacetId::Backdraft, "facets/backdraft"}});
  return icons;
}

// Builds the starting point for every test that shows a hand: level 4, a hand also drawn at level
// 4, and three filled entries. HandLevel is the 4 that later appears in the PickCard and
// RerollCard actions, so changing it here breaks those expectations. Tests overwrite single
// entries before calling Show.
std::unique_ptr<sim::RunPlayer> Member(sim::ClassId cls = sim::ClassId::Pyromancer) {
  auto member = std::make_unique<sim::RunPlayer>();
  member->PlayerId = 1;
  member->Class = cls;
  member->Level = 4;
  member->HandLevel = 4;
  member->PendingCards = 1;
  member->Hand = {Card(CardKind::NewAbility, AbilityId::Meteor, FacetId::None, 0),
                  Card(CardKind::NewAbility, AbilityId::FlameWall, FacetId::None, 0),
                  Card(CardKind::NewFacet, AbilityId::Bolt, FacetId::Fork, 1)};
  return member;
}

// The member order matters: the screen is given the address of icons, so icons must be constructed
// before it and destroyed after it.
struct Fixture : ::testing::Test {
  ui::AbilityIcons icons = Icons();
  CardScreen screen{&icons, nullptr};
  std::vector<sim::PlayerAction> sent;
  bool accept = true;

  void SetUp() override {
    // The return value plays the part of the command queue's answer. The action is recorded before
    // the answer is given, so a refused action still adds to sent.
    screen.Act = [this](const sim::PlayerAction& action) {
      sent.push_back(action);
      return accept;
    };
  }
  // Counts visible cards over the three fixed positions, wherever the gaps are.
  int Shown() const {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += screen.Card(i).Button->Visible() ? 1 : 0;
    return n;
  }
};

using CardScreenTest = Fixture;

// Checks the tree before any Show call, so these are the construction defaults: no selection (-1),
// a disabled confirm button, a hidden reroll button and Card mode.
TEST_F(CardScreenTest, BuildsTheTreeItsClassesAndFooter) {
  EXPECT_TRUE(screen.HasClass("enlightenment-panel"));
  EXPECT_TRUE(screen.HasClass("pick-panel"));
  EXPECT_EQ(screen.Title().Text(), "Level up");
  EXPECT_EQ(screen.Footer().Text(), CardScreen::Hint);
  EXPECT_TRUE(screen.Footer().Parent()->HasClass("enlightenment-footer"));
  // Two spacers at indices 0 and 4 leave the three places between them for the cards.
  EXPECT_EQ(screen.Row().ChildCount(), 5u);
  EXPECT_TRUE(screen.Row().Child(0).HasClass("pick-spacer"));
  EXPECT_TRUE(screen.Row().Child(4).HasClass("pick-spacer"));
  const auto& card = screen.Card(1);
  EXPECT_TRUE(card.Button->HasClass("pick-card"));
  EXPECT_TRUE(card.Button->HasClass("enlightenment-choice"));
  EXPECT_TRUE(card.Preview->HasClass("enlightenment-preview"));
  EXPECT_TRUE(card.Button->TextLabel().Parent()->HasClass("pick-titles"));
  EXPECT_TRUE(screen.TierBox(1).HasClass("pick-emblem"));
  EXPECT_EQ(screen.TierBox(1).Parent(), card.Preview);
  EXPECT_TRUE(screen.Slot(1, 0).HasClass("pick-slot"));
  EXPECT_TRUE(screen.Slot(1, 0).Child(0).HasClass("pick-slot-shape"));
  EXPECT_FALSE(screen.RerollButton().Visible());
  EXPECT_FALSE(screen.ConfirmButton().EnabledSelf());
  EXPECT_TRUE(screen.ConfirmButton().HasClass("k-button--main"));
  EXPECT_EQ(screen.Selection(), -1);
  EXPECT_EQ(screen.Mode(), sim::PickKind::Card);
}

TEST_F(CardScreenTest, EmptyHandEntriesNarrowTheRow) {
  auto member = Member();
  // An empty entry hides its card, and the row's class follows the number left: two cards give
  // PairClass, one gives SingleClass. The second half also checks that the earlier class is taken
  // off again.
  member->Hand[2] = Card::None;
  screen.Show(member.get(), 1, 1);
  EXPECT_EQ(Shown(), 2);
  EXPECT_TRUE(screen.Row().HasClass(CardScreen::PairClass));
  EXPECT_FALSE(screen.Row().HasClass(CardScreen::SingleClass));

  member->Hand[1] = Card::None;
  // Show keeps its state for a hand it already displays, so the level changes along with the cards
  // to mark this as a different hand.
  member->HandLevel = 6;  // a new hand
  screen.Show(member.get(), 1, 1);
  EXPECT_EQ(Shown(), 1);
  EXPECT_TRUE(screen.Row().HasClass(CardScreen::SingleClass));
  EXPECT_FALSE(screen.Row().HasClass(CardScreen::PairClass));
}

TEST_F(CardScreenTest, CornerTexts) {
  auto member = Member();
  screen.Show(member.get(), 1, 1);
  EXPECT_EQ(screen.Corner().Text(), "Level 4");
  // The second argument is the number of picks left. A count of 1 adds nothing to the level text,
  // while 3 appends "3 picks left".
  screen.Show(member.get(), 3, 1);
  EXPECT_EQ(screen.Corner().Text(), "Level 4 \u00B7 3 picks left");

  // Two ultimate rewards with an ultimate already held switch the screen to the facet choice,
  // where the corner leaves out the level: two picks read "2 picks left" with no "Level 4" before
  // it.
  member->UltimateRewards = 2;
  member->Ultimate = AbilityId::Inferno;
  screen.Show(member.get(), 1, 2);
  EXPECT_EQ(screen.Corner().Text(), "");
  screen.Show(member.get(), 2, 2);
  EXPECT_EQ(screen.Corner().Text(), "2 picks left");
}

TEST_F(CardScreenTest, HandCardTextsTiersAndIcons) {
  // The class is Cryomancer so that the Bolt card can show its frost form, while the Meteor card
  // shows that other abilities keep their own school.
  auto member = Member(sim::ClassId::Cryomancer);
  member->Hand[0] = Card(CardKind::TierUp, AbilityId::FlameWall, FacetId::Backdraft, 3);
  member->Hand[1] = Card(CardKind::NewFacet, AbilityId::Bolt, FacetId::Fork, 1);
  member->Hand[2] = Card(CardKind::NewAbility, AbilityId::Meteor, FacetId::None, 0);
  screen.Show(member.get(), 1, 1);

  // Tier 3: "III", pips 1 and 2 held, pip 3 new.
  EXPECT_EQ(screen.TierChange(0).Text(), "III");
  EXPECT_TRUE(screen.TierBox(0).Visible());
  EXPECT_TRUE(screen.Pip(0, 0).HasClass("pick-pip--held"));
  EXPECT_TRUE(screen.Pip(0, 1).HasClass("pick-pip--held"));
  // Pips count from 0, so tier 3 is pip index 2. It must carry the new mark and not the held one,
  // since the member has not taken that tier yet.
  EXPECT_FALSE(screen.Pip(0, 2).HasClass("pick-pip--held"));
  EXPECT_TRUE(screen.Pip(0, 2).HasClass("pick-pip--new"));
  EXPECT_TRUE(screen.Card(0).Button->HasClass(CardScreen::UpgradeClass));
  // Flame Wall has no entry in Icons(), so this path can only come from the facet. A facet picture
  // serves both as the small icon and as the large art.
  EXPECT_EQ(screen.IconImageOf(0), "facets/backdraft");
  EXPECT_EQ(screen.Art(0), "facets/backdraft");

  // A frost member's Bolt shows the Ice Lance.
  EXPECT_EQ(screen.IconImageOf(1), "icons/ice-lance");
  EXPECT_EQ(screen.Art(1), "icons/ice-lance");
  EXPECT_TRUE(screen.Card(1).Button->HasClass("pick-card--frost"));
  EXPECT_TRUE(screen.Card(1).Button->HasClass(CardScreen::FacetClass));

  // A new ability: no emblem, the large art.
  EXPECT_FALSE(screen.TierBox(2).Visible());
  EXPECT_FALSE(screen.PipRow(2).Visible());
  // Where an ability has its own large art, the preview takes that and the small icon keeps the
  // "icons/" path.
  EXPECT_EQ(screen.Art(2), "art/meteor");
  EXPECT_EQ(screen.PreviewImageOf(2), "art/meteor");
  EXPECT_EQ(screen.IconImageOf(2), "icons/meteor");
  EXPECT_TRUE(screen.Card(2).Button->HasClass(CardScreen::AbilityClass));
  // The colour class follows the ability and not the member: a Cryomancer still sees Meteor as
  // fire.
  EXPECT_TRUE(screen.Card(2).Button->HasClass("pick-card--fire"));
  EXPECT_FALSE(screen.Card(2).Button->Text().empty());
  // Tags are expected in capitals. The range covers ASCII letters only, so bytes of a multi-byte
  // character would not trip it.
  for (char c : screen.Tag(2).Text()) EXPECT_FALSE(c >= 'a' && c <= 'z');
}

TEST_F(CardScreenTest, UltimateAndFacetModes) {
  auto member = Member();
  // One reward and no ultimate held selects the Ultimate mode, even though the member still has a
  // filled hand. The cards now come from the ultimate catalog.
  member->UltimateRewards = 1;
  screen.Show(member.get(), 1, 1);
  EXPECT_EQ(screen.Mode(), sim::PickKind::Ultimate);
  EXPECT_EQ(screen.Title().Text(), "Choose your ultimate");
  EXPECT_EQ(Shown(), 3);
  EXPECT_FALSE(screen.RerollButton().Visible());
  EXPECT_EQ(screen.Tag(0).Text(), "ULTIMATE");
  EXPECT_TRUE(screen.Card(0).Button->HasClass(CardScreen::UltimateClass));
  EXPECT_EQ(screen.Art(0), "art/inferno");
  screen.Select(2);
  screen.Confirm();
  ASSERT_EQ(sent.size(), 1u);
  // The card index is used directly as the catalog index, so the order of UltimateCatalog::All()
  // decides what a click chooses.
  EXPECT_EQ(sent[0], sim::PlayerAction::ChooseUltimate(sim::UltimateCatalog::All()[2]));

  member->UltimateRewards = 2;
  member->Ultimate = AbilityId::Inferno;
  // The screen is still locked from the confirm above. Moving on to the facet choice has to
  // release that lock, or the player could not make the second pick.
  screen.Show(member.get(), 1, 2);
  EXPECT_EQ(screen.Mode(), sim::PickKind::UltimateFacet);
  EXPECT_EQ(screen.Title().Text(), "Choose an ultimate facet");
  EXPECT_FALSE(screen.Locked());
  EXPECT_EQ(Shown(), 2);
  EXPECT_FALSE(screen.Card(2).Button->Visible());
  EXPECT_TRUE(screen.Row().HasClass(CardScreen::PairClass));
  EXPECT_EQ(screen.Tag(1).Text(), "ULTIMATE FACET");
  EXPECT_TRUE(screen.Overline(1).Visible());
  EXPECT_TRUE(screen.Card(1).Button->HasClass(CardScreen::UltimateFacetClass));
  screen.Select(2);  // hidden
  EXPECT_EQ(screen.Selection(), -1);
  screen.Select(1);
  screen.Confirm();
  ASSERT_EQ(sent.size(), 2u);
  // Facets are numbered from 1 in the action, so the card at index 1 sends 2.
  EXPECT_EQ(sent[1], sim::PlayerAction::ChooseUltimateFacet(2));
}

TEST_F(CardScreenTest, ConfirmLocksAndTheSameHandKeepsSelectionAndLock) {
  auto member = Member();
  screen.Show(member.get(), 1, 1);
  screen.Select(1);
  EXPECT_EQ(screen.Selection(), 1);
  EXPECT_TRUE(screen.Card(1).Button->HasClass("enlightenment-selected"));
  EXPECT_TRUE(screen.ConfirmButton().EnabledSelf());
  // Show runs again for an unchanged hand, as it would on a following frame, and must not drop the
  // player's selection.
  screen.Show(member.get(), 1, 1);
  EXPECT_EQ(screen.Selection(), 1);

  screen.Confirm();
  ASSERT_EQ(sent.size(), 1u);
  // The arguments are the hand level (4), the card index (1) and whether the hand was rerolled
  // (false).
  EXPECT_EQ(sent[0], sim::PlayerAction::PickCard(4, 1, false));
  EXPECT_TRUE(screen.Locked());
  EXPECT_TRUE(screen.Card(1).Button->HasClass("pick-card--taken"));
  // The taken card stays enabled while the lock disables the others, so being enabled does not
  // mean that a card can be clicked.
  EXPECT_TRUE(screen.Card(1).Button->EnabledSelf());
  EXPECT_FALSE(screen.Card(0).Button->EnabledSelf());
  EXPECT_FALSE(screen.ConfirmButton().EnabledSelf());

  for (int frame = 0; frame < 5; ++frame) screen.Show(member.get(), 1, 1);
  EXPECT_TRUE(screen.Locked());
  EXPECT_EQ(screen.Selection(), 1);

  // Clicks while locked do nothing.
  screen.Select(0);
  EXPECT_EQ(screen.Selection(), 1);
  screen.Confirm();
  EXPECT_EQ(sent.size(), 1u);

  // A refusal unlocks with no text and clears the selection.
  const std::string footer = screen.Footer().Text();
  // Refused undoes what Confirm did: the lock, the selection and both card classes go, and the
  // other cards are enabled again. The footer is compared with a copy taken before the call.
  screen.Refused();
  EXPECT_FALSE(screen.Locked());
  EXPECT_EQ(screen.Selection(), -1);
  EXPECT_FALSE(screen.Card(1).Button->HasClass("pick-card--taken"));
  EXPECT_FALSE(screen.Card(1).Button->HasClass("enlightenment-selected"));
  EXPECT_TRUE(screen.Card(0).Button->EnabledSelf());
  EXPECT_EQ(screen.Footer().Text(), footer);
}

TEST_F(CardScreenTest, TheButtonsClicksReachSelectConfirmAndClose) {
  auto member = Member();
  // The gap is in the middle on purpose: the cards after it keep their own indices, so the last
  // card still sends index 2.
  member->Hand[1] = Card::None;
  screen.Show(member.get(), 1, 1);
  // Calling the handler directly skips pointer hit testing, so the screen itself must ignore a
  // hidden card.
  screen.Card(1).Button->Clicked();  // hidden
  EXPECT_EQ(screen.Selection(), -1);
  screen.Card(2).Button->Clicked();
  EXPECT_EQ(screen.Selection(), 2);
  screen.ConfirmButton().Clicked();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], sim::PlayerAction::PickCard(4, 2, false));
  int closes = 0;
  screen.CloseRequested = [&closes] { ++closes; };
  auto& actions = *screen.ConfirmButton().Parent();
  // The close button has no accessor here and is found as the first child beside the confirm
  // button. The cast is unchecked, so that child must stay a KitButton.
  static_cast<ui::KitButton&>(actions.Child(0)).Clicked();
  EXPECT_EQ(closes, 1);
}

TEST_F(CardScreenTest, AnActionTheQueueRefusesLeavesThePanelAsItWas) {
  auto member = Member();
  screen.Show(member.get(), 1, 1);
  // With the queue answering false, Confirm must not lock. The selection stays, so the player can
  // press confirm again.
  accept = false;
  screen.Select(0);
  screen.Confirm();
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_FALSE(screen.Locked());
  EXPECT_EQ(screen.Selection(), 0);
  EXPECT_TRUE(screen.ConfirmButton().EnabledSelf());
}

TEST_F(CardScreenTest, RerollOnceThenUsed) {
  auto member = Member();
  screen.Show(member.get(), 1, 1);
  ASSERT_TRUE(screen.RerollButton().Visible());
  ASSERT_TRUE(screen.RerollButton().EnabledSelf());
  EXPECT_EQ(screen.RerollButton().Text(), "Free reroll");
  screen.Select(0);
  // A reroll locks the panel like a confirm does, but it also clears the selection, since the
  // chosen card may be replaced.
  screen.Reroll();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], sim::PlayerAction::RerollCard(4));
  EXPECT_TRUE(screen.Locked());
  EXPECT_EQ(screen.Selection(), -1);
  EXPECT_FALSE(screen.Card(0).Button->EnabledSelf());

  // The hand level stays at 4, so the rerolled flag and the new first card are what tell Show that
  // the answer has arrived. It then unlocks and retires the button.
  member->HandRerolled = true;
  member->Hand[0] = Card(CardKind::NewAbility, AbilityId::Fireball, FacetId::None, 0);
  screen.Show(member.get(), 1, 1);
  EXPECT_FALSE(screen.Locked());
  EXPECT_EQ(screen.RerollButton().Text(), "Reroll used");
  EXPECT_FALSE(screen.RerollButton().EnabledSelf());
  // A direct call on the used button must send nothing, so the count stays at 1.
  screen.Reroll();
  EXPECT_EQ(sent.size(), 1u);
  screen.Select(2);
  screen.Confirm();
  ASSERT_EQ(sent.size(), 2u);
  // The last argument follows HandRerolled: true here, false for the same level in the tests
  // above.
  EXPECT_EQ(sent[1], sim::PlayerAction::PickCard(4, 2, true));
}

TEST_F(CardScreenTest, LivePreviewsAndReset) {
  auto member = Member();
  screen.Show(member.get(), 1, 1);
  auto texture = std::make_shared<platform::RenderTexture>("Preview sandbox 0", 512, 288);
  screen.SetPreview(0, texture);
  EXPECT_TRUE(screen.Card(0).Button->HasClass(CardScreen::LiveClass));
  // While a live texture is set, the preview reports the texture's name instead of an image path.
  EXPECT_EQ(screen.PreviewImageOf(0), "Preview sandbox 0");
  // A null texture ends the live preview and brings back the card's still art.
  screen.SetPreview(0, nullptr);
  EXPECT_FALSE(screen.Card(0).Button->HasClass(CardScreen::LiveClass));
  EXPECT_EQ(screen.PreviewImageOf(0), "art/meteor");

  // Leaves a live preview on another card, so that Reset has one to clear.
  screen.SetPreview(1, texture);
  screen.Reset();
  EXPECT_EQ(screen.Level(), 0);
  EXPECT_FALSE(screen.Card(1).Button->HasClass(CardScreen::LiveClass));
  EXPECT_EQ(screen.Art(0), "");
  EXPECT_EQ(screen.IconImageOf(0), "");
  // With the mode forgotten the same hand fills again.
  screen.Show(member.get(), 1, 1);
  EXPECT_EQ(screen.Level(), 4);
  EXPECT_EQ(screen.Art(0), "art/meteor");
}

}  // namespace
