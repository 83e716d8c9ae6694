// The HUD's tips on a headless panel: the inspect key on the desktop, taps
// on touch, the momentum tip's tiers and the room tip's life.
#include <gmock/gmock.h>

#include <algorithm>

#include "game/input/MobileInputMode.h"
#include "platform/core/GameObject.h"
#include "platform/input/Key.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/PlayerState.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/hud/HudModel.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/skilltext/SkillText.h"
#include "ui/skilltext/SkillTooltip.h"

namespace velmora::testing {
namespace {

using platform::ui::Display;
using platform::ui::Element;

bool Hidden(const Element& e) { return e.Resolved().DisplayMode == Display::None; }

// Maps the layout rectangle through the element's panel transform, so rectangles of elements under
// different parents can be compared and pointer events can aim at them.
platform::Rect Bound(const Element& e) { return e.PanelTransform().Bounds(e.Layout()); }

platform::Vector2 Centre(const Element& e) {
  const platform::Rect r = Bound(e);
  return {r.X + r.Width * 0.5f, r.Y + r.Height * 0.5f};
}

class HudTipTest : public HudTest {
 protected:
  // Sim is declared before View, so the world is there before the view's component is created. The
  // body then builds the view and runs one frame, so each test starts from a laid-out HUD.
  explicit HudTipTest(int players = 1)
      : Sim(Players(players)),
        View(platform::GameObject::Create("Hud").AddComponent<ui::HudView>(ui::HudView::Setup{
            .Icons = &ui::KitIcons::Abilities(), .RunIcons = &ui::KitIcons::Run()})) {
    // Touch mode is static state that outlives a test. It is reset here and again in the
    // destructor, so a touch preview cannot reach a desktop test.
    game::MobileInputMode::Reset();
    // The frames that press keys must not refresh it from its (absent) runner.
    View.SetEnabled(false);
    World().Run->Floor = 1;
    World().Run->Room = 2;
    View.Build(Root());
    Frame();
  }
  // The view is torn down while the panel still exists. Several tests end with the key held, so it
  // is released here and the host stepped once, as Alt() does, before the next test begins.
  ~HudTipTest() override {
    View.Teardown();
    game::MobileInputMode::Reset();
    Host.KeyUp(platform::Key::LeftAlt);
    Host.Step(1.0 / 60.0);
  }

  sim::SimWorld& World() { return Sim->World(); }
  // Counts from zero while player ids count from one: Member(1) is player 2. A wrong index throws
  // from at(), a negative one too, since the cast turns it into a huge number.
  sim::RunPlayer& Member(int i = 0) {
    return *World().Run->Players.at(static_cast<std::size_t>(i));
  }

  // One refreshed and laid-out frame at the streak clock `Now`.
  void Frame() {
    // Refreshes twice: the second pass works on the geometry that the first one had laid out, and
    // the last Layout() settles what it wrote. The clocks stay at 10 however many frames run, so a
    // test changes state, not time.
    ui::HudFrame f;
    f.World = &World();
    f.Loop = &World();
    f.LocalId = 1;
    f.FrameSeconds = f.UnscaledSeconds = 1.0f / 60.0f;
    f.Clock = f.Unscaled = 10.0f;
    f.StreakNow = Now;
    f.Touch = game::MobileInputMode::Enabled();
    View.Refresh(f);
    Layout();
    View.Refresh(f);
    Layout();
  }
  // Changes the key state and nothing else: the tip reacts in the next refresh, so a test calls
  // Frame() before it checks one.
  void Alt(bool down) {
    if (down)
      Host.KeyDown(platform::Key::LeftAlt);
    else
      Host.KeyUp(platform::Key::LeftAlt);
    Host.Step(1.0 / 60.0);
  }
  // Press and release carry the same pointer id, so they form one tap. The frame afterwards lets
  // the view act on it before the test looks.
  void Tap(platform::Vector2 at) {
    Ui.PointerDown(7, at);
    Ui.PointerUp(7, at);
    Frame();
  }
  // `kills` kills, the last one now.
  void Streak(int kills) {
    // Ticks run at 30 a second: with Now at 20 the last kill falls on tick 600, the same moment
    // Frame() passes as StreakNow, so the streak has not run out.
    World().Run->MomentumKills = kills;
    World().Run->MomentumLastKillTick = static_cast<int>(Now * 30.0f);
  }

  ui::SkillTooltip& Tip() { return *View.SkillTip(); }
  bool TipShown() { return !Hidden(Tip()); }

  std::unique_ptr<sim::Simulation> Sim;
  ui::HudView& View;
  float Now = 20.0f;
};

TEST_F(HudTipTest, TheInspectKeyOpensASkillTipWhileThePointerRestsAndReleasingClosesIt) {
  Element& box = View.Abilities()->Slot(0).Box();
  Ui.PointerMove(Centre(box));
  Frame();
  EXPECT_EQ(View.Hovered(), &box);
  EXPECT_FALSE(View.TipOpen());
  EXPECT_FALSE(TipShown());
  Alt(true);
  Frame();
  EXPECT_TRUE(View.TipOpen());
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(Tip().Name().Text(), "Fireball");
  // Hung from the middle of the slot's top edge, in the container's frame.
  const platform::Rect b = Bound(box);
  const platform::Rect c = Bound(*View.Container());
  EXPECT_NEAR(Tip().Layout().X, b.X + b.Width * 0.5f - c.X, 0.5f);
  EXPECT_NEAR(Tip().Layout().Y, b.Y - c.Y, 0.5f);
  Alt(false);
  Frame();
  EXPECT_FALSE(View.TipOpen());
  EXPECT_FALSE(TipShown());
  // Leaving the slot forgets it; the key alone opens nothing.
  Ui.PointerMove({2.0f, 2.0f});
  Alt(true);
  Frame();
  EXPECT_EQ(View.Hovered(), nullptr);
  EXPECT_FALSE(TipShown());
}

TEST_F(HudTipTest, TheMomentumTipFollowsTheTierAndClosesAtTierZero) {
  Streak(2);  // the meter shows from the first kill; tier 1 needs five
  Frame();
  Ui.PointerMove(Centre(*View.Combo()));
  Alt(true);
  Frame();
  EXPECT_EQ(View.Hovered(), View.Combo());
  EXPECT_FALSE(View.TipOpen());  // tier 0: nothing to show
  EXPECT_FALSE(TipShown());

  // Pointer and key stay as they were. The higher tier alone opens the tip, so the hovered element
  // has to be weighed again on a refresh without new input.
  Streak(10);  // tier 2
  Frame();
  ASSERT_EQ(View.MomentumTier(), 2);
  EXPECT_TRUE(View.TipOpen());
  EXPECT_EQ(Tip().Name().Text(), "Momentum");
  EXPECT_EQ(Tip().Body().Text(), ui::ComboMeter::TipText());
  ASSERT_EQ(Tip().Tags().ChildCount(), 1u);
  EXPECT_EQ(Tip().Tags().Child(0).Text(), ui::ComboMeter::BuffText(2));

  Streak(20);  // tier 3
  Frame();
  EXPECT_TRUE(View.TipOpen());
  EXPECT_EQ(Tip().Tags().Child(0).Text(), ui::ComboMeter::BuffText(3));

  Streak(2);  // back under the first threshold
  Frame();
  EXPECT_EQ(View.MomentumTier(), 0);
  EXPECT_FALSE(View.TipOpen());
  EXPECT_FALSE(TipShown());
}

TEST_F(HudTipTest, OnTouchATappedRelicOpensTappingTheTipKeepsItAndTappingElsewhereCloses) {
  game::MobileInputMode::SetPreview(true);
  Member().Equipped[0] = sim::RelicId::NearLens;
  Member().Tiers[0] = 2;
  Frame();
  ASSERT_GE(View.RelicRow()->ChildCount(), 1u);
  Element* relic = &View.RelicRow()->Child(0).Child(0);  // the first slot's icon
  ASSERT_TRUE(relic->HasClass("relic-icon"));
  Tap(Centre(*relic));
  ASSERT_TRUE(View.TipOpen());
  EXPECT_EQ(Tip().Name().Text(), "Near Lens II");
  EXPECT_TRUE(Tip().HasClass("hud-skill-tip--below"));
  // Hung from the icon's bottom right corner.
  const platform::Rect r = Bound(*relic);
  const platform::Rect c = Bound(*View.Container());
  EXPECT_NEAR(Tip().Layout().X, r.XMax() - c.X, 0.5f);
  EXPECT_NEAR(Tip().Layout().Y, r.YMax() - c.Y, 0.5f);

  Tap(Centre(Tip().Card()));
  EXPECT_TRUE(View.TipOpen());
  EXPECT_TRUE(TipShown());

  Tap({640.0f, 360.0f});
  EXPECT_FALSE(View.TipOpen());
  EXPECT_FALSE(TipShown());
}

TEST_F(HudTipTest, ATappedRelicThatIsRebuiltClosesItsTip) {
  game::MobileInputMode::SetPreview(true);
  Member().Equipped[0] = sim::RelicId::NearLens;
  Member().Tiers[0] = 2;
  Frame();
  Tap(Centre(View.RelicRow()->Child(0).Child(0)));
  ASSERT_TRUE(View.TipOpen());
  // Taken before the rebuild: if the old icon stayed registered next to its replacement, the count
  // afterwards would be higher.
  const std::size_t targets = View.TipTargets().size();
  Member().Tiers[0] = 3;  // the relic row is built again: the tapped icon is gone
  Frame();
  EXPECT_FALSE(View.TipOpen());
  EXPECT_FALSE(TipShown());
  EXPECT_EQ(View.TipTargets().size(), targets);  // the new icons replace the old
}

TEST_F(HudTipTest, ATouchRoomTipClosesWhenTheNextRoomStarts) {
  game::MobileInputMode::SetPreview(true);
  const sim::RoomMod brood[] = {sim::RoomMod(sim::RoomModifier::Brood, 2)};
  World().Run->Current = sim::RoomSpec(sim::RoomReward::Gold, brood);
  Frame();
  Tap(Centre(*View.Room()));
  ui::RoomTip& tip = View.Room()->Tip();
  EXPECT_FALSE(Hidden(tip));
  EXPECT_NE(View.RoomTipKey(), 0u);
  EXPECT_EQ(tip.RowAt(0).Name->Text(), "Brood");
  Frame();
  EXPECT_FALSE(Hidden(tip));  // the same room keeps it

  // The room's spec stays the same, so the room number alone has to end the tip.
  World().Run->Room = 3;
  Frame();
  EXPECT_TRUE(Hidden(tip));
  EXPECT_EQ(View.RoomTipKey(), 0u);
  Frame();
  EXPECT_TRUE(Hidden(tip));  // and it does not come back by itself
}

TEST_F(HudTipTest, TheDesktopRoomTipNeedsTheInspectKey) {
  Ui.PointerMove(Centre(*View.Room()));
  Frame();
  EXPECT_TRUE(Hidden(View.Room()->Tip()));
  Alt(true);
  Frame();
  EXPECT_FALSE(Hidden(View.Room()->Tip()));
  Alt(false);
  Frame();
  EXPECT_TRUE(Hidden(View.Room()->Tip()));
}

TEST_F(HudTipTest, AnEmptyUltimateSlotTellsWhenOneIsOwed) {
  // No Frame() runs between the change and the call, so the text is worked out from the run member
  // when the tip is asked for, not at the last refresh.
  Member().UltimateRewards = 1;
  ASSERT_TRUE(View.ShowSkillTip(ui::HudView::UltimateTip));
  EXPECT_EQ(Tip().Body().Text(), "Ultimate \u00B7 Choose one when this room is cleared.");
  Member().UltimateRewards = 0;
  ASSERT_TRUE(View.ShowSkillTip(ui::HudView::UltimateTip));
  EXPECT_EQ(Tip().Body().Text(), "Ultimate \u00B7 Choose one at the kit bench.");
}

TEST_F(HudTipTest, TheFirstSlotTakesNoMomentumBonusAtAnyTier) {
  sim::PlayerState& player = *World().Players.front();
  // Both slots get the same ability, so their cooldown rows can differ through the slot's own
  // momentum rule and not through the skill.
  player.Slots[0] = player.Slots[1] = sim::AbilityId::Meteor;
  const sim::StatSheet* sheet = nullptr;
  // The row with 0 percent of momentum and no stat sheet, which is the text slot 0 has to keep
  // through all the streaks below.
  const std::string plain =
      ui::SkillText::CooldownRow(sim::AbilityId::Meteor, sheet, 1, 0, sim::Element::Fire);
  for (const int kills : {0, 5, 10, 20, 40, 80}) {
    Streak(kills);
    Frame();
    ASSERT_TRUE(View.ShowSkillTip(0));
    EXPECT_EQ(Tip().Cooldown().Text(), plain) << kills;
  }
  // The second slot does take it (tier 5 at 80 kills: 20 %).
  ASSERT_TRUE(View.ShowSkillTip(1));
  // Shows that 20 percent changes the row at all; without it the equality below could hold for two
  // identical texts.
  EXPECT_NE(Tip().Cooldown().Text(), plain);
  EXPECT_EQ(Tip().Cooldown().Text(),
            ui::SkillText::CooldownRow(sim::AbilityId::Meteor, sheet, 1, 20, sim::Element::Fire));
}

TEST_F(HudTipTest, AnOpenScreenBlocksEveryTip) {
  // A screen opening over an open tip closes it.
  Ui.PointerMove(Centre(View.Abilities()->Slot(0).Box()));
  Alt(true);
  Frame();
  ASSERT_TRUE(View.TipOpen());
  // Filled by hand because Frame() leaves ScreenOpen at its default. Pointer and key are
  // untouched, so it is the open screen that closes the tip.
  ui::HudFrame f;
  f.World = &World();
  f.Loop = &World();
  f.LocalId = 1;
  f.ScreenOpen = true;
  View.Refresh(f);
  EXPECT_FALSE(View.TipOpen());
  EXPECT_FALSE(TipShown());
  EXPECT_TRUE(View.SkillTipBlocked());
  EXPECT_FALSE(View.ShowSkillTip(0));
  EXPECT_FALSE(View.ShowSkillTip(ui::HudView::DashTip));
}

class HudPartyTipTest : public HudTipTest {
 protected:
  HudPartyTipTest() : HudTipTest(2) {}
};

TEST_F(HudPartyTipTest, ATeammatesItemTipHangsBesideThePartyListAndFollowsItsItems) {
  Member(1).Equipped[2] = sim::RelicId::FrostTreads;
  Member(1).Tiers[2] = 1;
  Frame();
  ASSERT_EQ(View.Party()->PlayerIdOf(0), 2);
  Element& icon = *View.Party()->RowAt(0).ItemIcons[2];
  ASSERT_TRUE(ui::HudView::Shown(&icon));
  EXPECT_NE(std::find(View.TipTargets().begin(), View.TipTargets().end(), &icon),
            View.TipTargets().end());
  Ui.PointerMove(Centre(icon));
  Alt(true);
  Frame();
  ASSERT_TRUE(View.TipOpen());
  EXPECT_EQ(Tip().Name().Text(), "Frost Treads I");
  EXPECT_TRUE(Tip().HasClass("hud-skill-tip--party"));
  const platform::Rect party = Bound(*View.Party());
  const platform::Rect c = Bound(*View.Container());
  // Twelve pixels right of the list and level with its top, turned into the container's frame: a
  // list ending at X 200 in a container at X 0 puts the tip at 212.
  EXPECT_NEAR(Tip().Layout().X, party.XMax() + 12.0f - c.X, 0.5f);
  EXPECT_NEAR(Tip().Layout().Y, party.Y - c.Y, 0.5f);

  // The row's items change under the open tip: it closes, and the key
  // still held opens it again on the new tier.
  Member(1).Tiers[2] = 2;
  // Frame() refreshes twice and the test checks the end state, so the short closing in between is
  // not seen here.
  Frame();
  EXPECT_TRUE(View.TipOpen());
  EXPECT_EQ(Tip().Name().Text(), "Frost Treads II");
}

TEST_F(HudPartyTipTest, ATeammatesUltimateIconShowsItsUltimateOnly) {
  EXPECT_FALSE(View.ShowPartyUltimateTip(0));  // none held yet
  Member(1).Ultimate = sim::AbilityId::Whiteout;
  Frame();
  ASSERT_TRUE(View.ShowPartyUltimateTip(0));
  EXPECT_EQ(Tip().Name().Text(), "Whiteout");
  EXPECT_FALSE(View.ShowPartyUltimateTip(1));  // no second teammate
}

}  // namespace
}  // namespace velmora::testing
