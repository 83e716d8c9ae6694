// The HUD's widgets on the toolkit's records: the vitals, the boss bar and
// its card, the party list and code chip, the room chip and fade, the pips,
// the points badge and the spectate banner.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "game/party/RunLaunch.h"
#include "net/transport/LoopbackParty.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "tests/support/LoopbackBackend.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/hud/BossBar.h"
#include "ui/hud/HudBadges.h"
#include "ui/hud/HudVitals.h"
#include "ui/hud/PartyList.h"
#include "ui/hud/RoomChip.h"

namespace velmora::testing {
namespace {

using sim::EnemyKind;

TEST_F(HudTest, VitalsRoundHealthAndWriteOnce) {
  auto& vitals = Root().Make<ui::HudVitals>();
  // A maximum of 0 must give an empty bar, not the result of a division by zero.
  vitals.ShowValues(0.0f, 0.0f, 1, 0.0f, 0, 0.016f, 0.0f);
  EXPECT_EQ(vitals.HealthText().Text(), "0 / 0");
  EXPECT_EQ(vitals.Health().Fill(), 0.0f);
  // Text put in from outside the widget: if the next call with the same numbers wrote the label
  // again, the probe would be overwritten.
  vitals.HealthText().SetText("probe");
  vitals.ShowValues(0.0f, 0.0f, 1, 0.0f, 0, 0.016f, 0.0f);
  EXPECT_EQ(vitals.HealthText().Text(), "probe");  // unchanged numbers write nothing

  // Both numbers round up, and health below zero reads 0: 12.01 becomes 13 and 120.5 becomes 121.
  // So a player with a sliver of health left is not shown at 0.
  const struct {
    float Health, Max;
    const char* Text;
  } cases[] = {{12.01f, 120.0f, "13 / 120"},
               {-4.0f, 120.0f, "0 / 120"},
               {57.0f, 120.5f, "57 / 121"},
               {57.0f, 121.5f, "57 / 122"},
               // Full health reads full: one rule rounds both numbers up.
               {127.2f, 127.2f, "128 / 128"},
               {127.0f, 127.2f, "127 / 128"}};
  for (const auto& c : cases) {
    vitals.ShowValues(c.Health, c.Max, 3, 0.5f, 12345, 0.016f, 0.0f);
    EXPECT_EQ(vitals.HealthText().Text(), c.Text) << c.Health << " of " << c.Max;
  }
  EXPECT_EQ(vitals.Level().Text(), "Lv 3");
  EXPECT_EQ(vitals.Gold().Text(), "12345");
}

TEST_F(HudTest, VitalsGhostTrailsAHitAndJumpsWithAHeal) {
  auto& vitals = Root().Make<ui::HudVitals>();
  // A frame time of 0 gives the ghost no time to move, so it still stands at the full 100 when the
  // hit to 40 arrives.
  vitals.ShowValues(100.0f, 100.0f, 1, 0.0f, 0, 0.0f, 0.0f);
  vitals.ShowValues(40.0f, 100.0f, 1, 0.0f, 0, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(vitals.GhostShare(), 1.0f);
  // (1 - 0.4) / 0.6 = 1 s of frames at 1/60 s.
  for (int frame = 0; frame < 59; ++frame)
    vitals.ShowValues(40.0f, 100.0f, 1, 0.0f, 0, 1.0f / 60.0f, 0.0f);
  // The ghost falls 0.6 of the bar a second, 0.01 a frame: after 59 frames it stands at 0.41, and
  // the sixtieth brings it to 0.4.
  EXPECT_GT(vitals.GhostShare(), 0.4f);
  vitals.ShowValues(40.0f, 100.0f, 1, 0.0f, 0, 1.0f / 60.0f, 0.0f);
  EXPECT_NEAR(vitals.GhostShare(), 0.4f, 1e-5f);
  // Health now lies above the ghost, which does not trail a rise: it goes to 0.9 within the one
  // frame.
  vitals.ShowValues(90.0f, 100.0f, 1, 0.0f, 0, 1.0f / 60.0f, 0.0f);
  EXPECT_FLOAT_EQ(vitals.GhostShare(), 0.9f);
}

TEST_F(HudTest, VitalsGainTagsFadeAndHide) {
  auto& vitals = Root().Make<ui::HudVitals>();
  vitals.ShowGain(35, 120, sim::RoomReward::Gold, 1.9f, 0.5f);
  Layout();
  EXPECT_EQ(vitals.GoldGain().Text(), "+35");
  EXPECT_EQ(vitals.XpGain().Text(), "+120 XP");
  EXPECT_NEAR(vitals.GoldGain().Resolved().Opacity, 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(vitals.XpGain().Resolved().Opacity, 1.0f);
  EXPECT_TRUE(vitals.GoldGain().HasClass("hud-gain--door"));
  // A negative time hides both tags though the amounts are still passed in.
  vitals.ShowGain(35, 120, sim::RoomReward::Gold, -1.0f, 0.5f);
  Layout();
  EXPECT_EQ(vitals.GoldGain().Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_EQ(vitals.XpGain().Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_FLOAT_EQ(vitals.Sparkle().Resolved().Opacity, 0.0f);
}

class BossBarTest : public HudTest {
 protected:
  // The world holds just the body, with no boss record; a test adds that through AddBoss().
  BossBarTest() : Sim(sim_testing::WorldBuilder().Enemy(EnemyKind::CatacombBoss, {}).Build()) {}
  sim::SimWorld& World() { return Sim->World(); }
  sim::EnemyState& Body() { return *World().Enemies.front(); }
  // Puts a new boss record in place of any earlier one and ties it to the body by enemy id, in
  // phase one. The returned reference is good until World().Boss is reset or replaced.
  sim::BossState& AddBoss(EnemyKind kind) {
    World().Boss = std::make_unique<sim::BossState>();
    World().Boss->Kind = kind;
    World().Boss->EnemyId = Body().Id;
    World().Boss->Phase = sim::BossPhase::One;
    return *World().Boss;
  }
  std::unique_ptr<sim::Simulation> Sim;
};

TEST_F(BossBarTest, TheWardenWinsAndMarksSitAtTheShippedLines) {
  AddBoss(EnemyKind::CatacombBoss);
  ui::BossBarView view;
  ASSERT_TRUE(ui::BossBarModel::TryRead(&World(), view));
  EXPECT_EQ(view.Name, "The Rime Lich");
  ASSERT_EQ(view.Marks.size(), 2u);
  EXPECT_NEAR(view.Marks[0], 0.667f, 1e-3f);
  EXPECT_NEAR(view.Marks[1], 0.333f, 1e-3f);
  // The boss record stays in place, so this shows the warden being read first when both exist. The
  // same view is filled again, which means a read has to overwrite what the last one left.
  World().Warden = std::make_unique<sim::WardenState>();
  ASSERT_TRUE(ui::BossBarModel::TryRead(&World(), view));
  EXPECT_EQ(view.Kind, EnemyKind::Warden);
  EXPECT_EQ(view.Name, "The Rift Warden");
  EXPECT_EQ(view.Health, 1.0f);   // no body yet
  EXPECT_EQ(view.Stagger, 0.0f);  // and so no stagger share
  World().Warden.reset();
  World().Boss.reset();
  EXPECT_FALSE(ui::BossBarModel::TryRead(&World(), view));
  EXPECT_FALSE(ui::BossBarModel::TryRead(nullptr, view));
}

TEST_F(BossBarTest, BarShowsHealthMarksGemAndRiftAlpha) {
  sim::BossState& boss = AddBoss(EnemyKind::CatacombBoss);
  Body().Health = Body().MaxHealth / sim::SimScalar(2);
  auto& bar = Root().Make<ui::BossBar>();
  // The first call starts the ghost at full. One frame of 0.016 s at 0.6 a second takes it to
  // 0.9904, while the bar itself stands at 0.5 at once.
  bar.Show(&World(), true, 0.016f, ui::BossIntro::None());
  Layout();
  EXPECT_EQ(bar.Title().Text(), "The Rime Lich");
  EXPECT_FLOAT_EQ(bar.HealthBar().Fill(), 0.5f);
  EXPECT_FLOAT_EQ(bar.HealthBar().Ghost(), 1.0f - 0.016f * 0.6f);  // the ghost trails
  ASSERT_EQ(bar.Marks().ChildCount(), 2u);
  EXPECT_NE(bar.Gem().Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_FLOAT_EQ(bar.Resolved().Opacity, 1.0f);
  boss.Ai.State = sim::StateId(sim::AiStage::Sunk);
  bar.Show(&World(), true, 0.016f, ui::BossIntro{.Reveal = 1.0f, .Alpha = 0.5f, .Head = true});
  Layout();
  EXPECT_FLOAT_EQ(bar.Resolved().Opacity, 0.175f);  // 35 % of the intro's alpha
  // Hiding also puts the ghost back to full, so the next boss does not begin with a trail from
  // this one.
  bar.Show(&World(), false, 0.016f, ui::BossIntro::None());
  Layout();
  EXPECT_EQ(bar.Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_EQ(bar.GhostShare(), 1.0f);
}

TEST_F(BossBarTest, ForgeStaggerIsClosedExceptWhileVentingOrStaggered) {
  sim::BossState& boss = AddBoss(EnemyKind::ForgeBoss);
  auto& bar = Root().Make<ui::BossBar>();
  bar.Show(&World(), true, 0.016f, ui::BossIntro::None());
  EXPECT_TRUE(bar.StaggerBar().HasClass("boss-stagger--closed"));
  boss.Ai.State = sim::StateId(sim::AiAttack::Overheat, sim::AiStage::Stand);
  bar.Show(&World(), true, 0.016f, ui::BossIntro::None());
  EXPECT_FALSE(bar.StaggerBar().HasClass("boss-stagger--closed"));
  boss.Ai.State = sim::StateId(sim::AiStage::Staggered);
  // The end tick is 45 ticks away and the bar reads 0.5, so a full stun counts as 90 ticks.
  boss.Ai.StateEndTick = World().Tick + 45;
  bar.Show(&World(), true, 0.016f, ui::BossIntro::None());
  EXPECT_FALSE(bar.StaggerBar().HasClass("boss-stagger--closed"));
  EXPECT_TRUE(bar.StaggerBar().HasClass("boss-stagger--stunned"));
  EXPECT_FLOAT_EQ(bar.StaggerBar().Fill(), 0.5f);  // half the stun is left
  boss.Kind = EnemyKind::CatacombBoss;
  boss.Ai.State = sim::StateId::Idle;
  bar.Show(&World(), true, 0.016f, ui::BossIntro::None());
  EXPECT_FALSE(bar.StaggerBar().HasClass("boss-stagger--closed"));  // the Lich's never
  EXPECT_TRUE(ui::BossBarModel::PopsZero(EnemyKind::Warden, 0.0f));
  EXPECT_FALSE(ui::BossBarModel::PopsZero(EnemyKind::ForgeBoss, -1.0f));
  EXPECT_FALSE(ui::BossBarModel::PopsZero(EnemyKind::Runner, 5.0f));
}

TEST_F(BossBarTest, CardSlidesHoldsAndFliesWhileItsTimelineGoesOnHidden) {
  sim::BossState& boss = AddBoss(EnemyKind::CatacombBoss);
  // There is no body yet while the boss is rising: the card has to start from the record alone.
  boss.EnemyId = 0;
  boss.Phase = sim::BossPhase::Rising;
  auto& card = Root().Make<ui::BossNameCard>();
  card.Show(&World(), nullptr, true, 10.0f);
  EXPECT_TRUE(card.Intro().Active);
  EXPECT_EQ(card.Intro().Reveal, 0.0f);
  EXPECT_EQ(card.Title().Text(), "The Rime Lich");
  boss.EnemyId = Body().Id;  // the body rises before the hold is over
  card.Show(&World(), nullptr, false, 10.5f);
  EXPECT_EQ(card.Intro().Reveal, 0.0f);
  // Hidden, the flight still runs: 0.95 s of slide and hold, then 1.2 s.
  card.Show(&World(), nullptr, false, 10.95f + 0.6f);
  // 0.6 s is half of the 1.2 s flight, so the reveal is 1 less 0.5 to the power 2.2, about 0.78.
  EXPECT_NEAR(card.Intro().Reveal, 1.0f - std::pow(0.5f, 2.2f), 1e-4f);
  EXPECT_EQ(card.Intro().Alpha, 1.0f);
  EXPECT_FALSE(card.Intro().Head);
  // 1.21 s is just past the flight's end: the card is done and stays hidden although it is asked
  // to show.
  card.Show(&World(), nullptr, true, 10.95f + 1.21f);
  EXPECT_FALSE(card.Intro().Active);
  Layout();
  EXPECT_EQ(card.Resolved().DisplayMode, platform::ui::Display::None);
  // The slide is complete at 0.35 s, which leaves 0.6 s of the 0.95 s for the hold.
  EXPECT_FLOAT_EQ(ui::BossNameCard::SlideOf(0.35f), 1.0f);
  EXPECT_FLOAT_EQ(ui::BossNameCard::FlightEase(0.5f), 0.5f);
}

TEST_F(HudTest, PartyListsTheOthersOnlyAndFormatsGold) {
  auto solo = Players(1);
  auto& list = Root().Make<ui::PartyList>(nullptr, nullptr);
  list.Show(&solo->World(), solo->World().Run.get(), 1);
  EXPECT_EQ(list.Shown(), 0);
  Layout();
  EXPECT_EQ(list.Resolved().DisplayMode, platform::ui::Display::None);

  auto party = Players(3);
  party->World().Run->Players[1]->Gold = 12345;
  // This is player 3: index 2 in the world, but row 1 of the list, because the local player is
  // left out.
  party->World().Players[2]->Health = sim::SimScalar(-3);
  list.Show(&party->World(), party->World().Run.get(), 1);
  ASSERT_EQ(list.Shown(), 2);
  EXPECT_EQ(list.PlayerIdOf(0), 2);
  EXPECT_EQ(list.PlayerIdOf(1), 3);
  EXPECT_EQ(list.PlayerIdOf(2), -1);
  EXPECT_EQ(list.RowAt(0).Gold->Text(), "12,345");
  EXPECT_EQ(list.RowAt(1).Health->Text(), "0 / 100");
  EXPECT_TRUE(list.RowAt(1).Root->HasClass("party-row--down"));
  EXPECT_TRUE(list.RowAt(0).Root->HasClass("party-row--fire"));

  // The rows are used again from the last call, so gold and the class style have to be taken off,
  // not merely left unset.
  list.Show(&party->World(), nullptr, 1);  // no run: no gold, no class styles
  Layout();
  EXPECT_EQ(list.RowAt(0).GoldRoot->Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_FALSE(list.RowAt(0).Root->HasClass("party-row--fire"));
  list.ShowRow(0, nullptr, {}, 4, false, false, std::nullopt, 1.0f, 0.0f, 10, 0);
  EXPECT_EQ(list.RowAt(0).Health->Text(), "");
}

TEST(PartyRowModel, BucketsKeysAndTheSpentLastBreath) {
  // The share is cut into fortieths: 0.5 × 40 = 20, and 0.52 × 40 = 20.8 is cut to 20, so small
  // changes keep the key. The full share with the flag set gives 41, one past 40.
  EXPECT_EQ(ui::PartyRowModel::UltimateKey(0.5f, false), 20);
  EXPECT_EQ(ui::PartyRowModel::UltimateKey(0.52f, false), 20);
  EXPECT_EQ(ui::PartyRowModel::UltimateKey(1.0f, true), 41);
  sim::RunState run(nullptr, nullptr);
  sim::RunPlayer member;
  // Slot 3 holds the relic with no use left. It counts as spent while the room is being fought and
  // not once it is cleared, so the same member gives both answers as the phase changes.
  member.Equipped[3] = sim::RelicId::LastBreath;
  member.Tiers[3] = 1;
  member.LastBreathLeft = 0;
  run.Phase = sim::RoomPhase::Fighting;
  EXPECT_TRUE(ui::PartyRowModel::Spent(member, 3, &run));
  const int fighting = ui::PartyRowModel::EquipmentKey(member, &run);
  run.Phase = sim::RoomPhase::Cleared;
  EXPECT_FALSE(ui::PartyRowModel::Spent(member, 3, &run));
  EXPECT_NE(ui::PartyRowModel::EquipmentKey(member, &run), fighting);
}

TEST_F(HudTest, CodeChipShowsTheTrimmedUpperCaseCodeWhileHeld) {
  // The first code wins if anything is left after trimming, then the second; with both blank or
  // missing there is no code.
  EXPECT_EQ(ui::PartyCodeChip::Pick("  ab12x ", std::nullopt), "AB12X");
  EXPECT_EQ(ui::PartyCodeChip::Pick(" ", "zz9"), "ZZ9");
  EXPECT_EQ(ui::PartyCodeChip::Pick(std::nullopt, " "), std::nullopt);
  EXPECT_EQ(ui::PartyCodeChip::TextFor(false, false, "AB"), std::nullopt);
  EXPECT_EQ(ui::PartyCodeChip::TextFor(true, true, "AB"), std::nullopt);
  EXPECT_EQ(ui::PartyCodeChip::TextFor(true, false, "AB"), "AB");
  auto& chip = Root().Make<ui::PartyCodeChip>();
  chip.Show(std::string("AB12X"));
  Layout();
  EXPECT_EQ(chip.Code().Text(), "AB12X");
  EXPECT_NE(chip.Resolved().DisplayMode, platform::ui::Display::None);
  chip.Refresh(false, false);  // the inspect key let go
  Layout();
  EXPECT_EQ(chip.Resolved().DisplayMode, platform::ui::Display::None);

  // A host is given no join code: the chip reads its transport's own.
  net::LoopbackParty party(2);
  party.Connect(1);
  game::RunLaunch::SetActiveTransport(test_support::LoopbackTransport(party.End(0)), std::nullopt);
  ASSERT_EQ(game::RunLaunch::JoinCode(), std::nullopt);
  chip.Refresh(false, true);
  Layout();
  EXPECT_EQ(chip.Code().Text(), "LOOPBK");
  EXPECT_NE(chip.Resolved().DisplayMode, platform::ui::Display::None);
  // A guest's given code wins over the transport's.
  game::RunLaunch::SetActiveTransport(test_support::LoopbackTransport(party.End(1)),
                                      std::string(" ab12xy"));
  chip.Refresh(false, true);
  EXPECT_EQ(chip.Code().Text(), "AB12XY");
  // The active transport is static and leans on the local party, so it is cleared before the test
  // ends. With the key held but no code to be found, the chip has to hide.
  game::RunLaunch::ClearActiveTransport();
  chip.Refresh(false, true);
  Layout();
  EXPECT_EQ(chip.Resolved().DisplayMode, platform::ui::Display::None);
}

TEST_F(HudTest, RoomChipCountsEnemiesAndHidesWithoutWhere) {
  auto& chip = Root().Make<ui::RoomChip>(nullptr);
  // -1 means there is no count and hides the line; 0 is a real count and is shown.
  chip.ShowEnemies(-1);
  Layout();
  EXPECT_EQ(chip.Enemies().Resolved().DisplayMode, platform::ui::Display::None);
  chip.ShowEnemies(0);
  Layout();
  EXPECT_EQ(chip.Enemies().Text(), "Enemies: 0");
  EXPECT_NE(chip.Enemies().Resolved().DisplayMode, platform::ui::Display::None);
  // An empty first text hides the whole chip, whereas the empty wave text further down hides that
  // line alone.
  chip.ShowText("", "", std::nullopt, sim::RoomReward::None);
  Layout();
  EXPECT_EQ(chip.Resolved().DisplayMode, platform::ui::Display::None);
  chip.ShowText("Floor 1 \u00B7 Room 2", "", sim::RoomType::Combat, sim::RoomReward::Gold);
  Layout();
  EXPECT_NE(chip.Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_EQ(chip.Wave().Resolved().DisplayMode, platform::ui::Display::None);
  // The longest wave line wraps itself, never the room's title.
  chip.ShowText("Floor 1 \u00B7 Room 5", "Finish leveling up to unlock the doors",
                sim::RoomType::Combat, sim::RoomReward::Gold);
  chip.ShowEnemies(12);
  Layout();
  EXPECT_EQ(chip.Where().TextRun().Lines, 1);
  EXPECT_LE(chip.Where().TextRun().Size.x, chip.Where().ContentRect().Width + 0.5f);

  sim::RunState run(nullptr, nullptr);
  chip.Show(&run, nullptr, true, std::nullopt);
  // The first call may write; counting from there, the second with the same state must add
  // nothing.
  const int writes = chip.Writes();
  chip.Show(&run, nullptr, true, std::nullopt);
  EXPECT_EQ(chip.Writes(), writes);  // an unchanged run state rewrites nothing
}

TEST_F(HudTest, RoomTipRowsBossAndTheServiceAfter) {
  auto& chip = Root().Make<ui::RoomChip>(nullptr);
  ui::RoomTip& tip = chip.Tip();
  tip.Show({});
  Layout();
  EXPECT_TRUE(tip.HasClass("room-tip--bare"));
  EXPECT_EQ(tip.Footer().Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_EQ(tip.Rows().Resolved().DisplayMode, platform::ui::Display::None);
  ui::HudModel::RoomTipData data;
  // Tier 2 lights the pips at index 0 and 1 and leaves index 2 dark. One entry fills row 0 alone,
  // so row 1 has to stay hidden.
  data.Rows.push_back({.Kind = sim::RoomModifier::Brood,
                       .Name = "Brood",
                       .Tier = 2,
                       .Effect = "More enemies hatch."});
  data.After = sim::RoomReward::Shop;
  data.Boss = true;
  tip.Show(data);
  Layout();
  EXPECT_FALSE(tip.HasClass("room-tip--bare"));
  EXPECT_EQ(tip.AfterText().Text(), "Then a Shop");
  EXPECT_NE(tip.BossRow().Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_NE(tip.RowAt(0).Root->Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_EQ(tip.RowAt(1).Root->Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_TRUE(tip.RowAt(0).Pip[1]->HasClass("room-tip-pip--on"));
  EXPECT_FALSE(tip.RowAt(0).Pip[2]->HasClass("room-tip-pip--on"));
  EXPECT_FALSE(tip.RowAt(0).Effect->HasClass("t-num"));
  tip.Hide();
  Layout();
  EXPECT_EQ(tip.Resolved().DisplayMode, platform::ui::Display::None);
}

TEST_F(HudTest, RoomFadeDarkensAtOnceAndClearsOverNineFramesAtMost) {
  auto simulation = Players(1);
  sim::SimWorld& world = simulation->World();
  EXPECT_EQ(ui::RoomFade::Target(&world, false, false), 1.0f);  // next room not yet on screen
  EXPECT_EQ(ui::RoomFade::Target(&world, true, false), 0.0f);
  world.Run->Phase = sim::RoomPhase::Cleared;
  // Together these make a door countdown: a cleared room, a voted door and an end tick. With one
  // tick left the screen goes dark, with nine left it is still clear.
  world.Run->VotedDoor = 0;
  world.Run->DoorCountdownEndTick = world.Tick + 1;
  EXPECT_EQ(ui::RoomFade::Target(&world, true, false), 1.0f);  // the countdown's last tick
  world.Run->DoorCountdownEndTick = world.Tick + 9;
  EXPECT_EQ(ui::RoomFade::Target(&world, true, false), 0.0f);
  auto& fade = Root().Make<ui::RoomFade>();
  fade.Show(1.0f, 0.016f);
  int frames = 0;
  while (fade.AlphaShown() > 0.0f && frames < 100) {
    // Nine frames at 1/30 s cover 0.3 s. If the full 0.1 s counted, three frames would do and a
    // hitch could swallow the fade.
    fade.Show(0.0f, 0.1f);  // a slow frame counts 1/30 s
    ++frames;
  }
  EXPECT_EQ(frames, 9);
}

TEST(PipModel, RowsOfTwenty) {
  EXPECT_EQ(ui::PipModel::Rows(20), 1);
  EXPECT_EQ(ui::PipModel::Rows(21), 2);
  EXPECT_EQ(ui::PipModel::Rows(0), 0);
  std::vector<ui::PipKind> pips;
  // The regular pips come from two of the numbers, 3 + 1 = 4. They stand after one boss and two
  // elites and before the two killed.
  ui::PipModel::Build(pips, 1, 2, 3, 1, 2);
  EXPECT_THAT(
      pips, ::testing::ElementsAre(ui::PipKind::Boss, ui::PipKind::Elite, ui::PipKind::Elite,
                                   ui::PipKind::Regular, ui::PipKind::Regular, ui::PipKind::Regular,
                                   ui::PipKind::Regular, ui::PipKind::Killed, ui::PipKind::Killed));
}

TEST_F(HudTest, BadgePulsesOnlyOnARiseWithinOneWorld) {
  auto& badge = Root().Make<ui::PointsBadge>();
  // Only the addresses matter: they stand for two worlds, so that the badge can tell a change of
  // world from a rise.
  int worldA = 0;
  int worldB = 0;
  badge.Track(5, &worldA, 1.0f);
  EXPECT_EQ(badge.Pulse(), 0.0f);  // the first count seen never pulses
  badge.Track(6, &worldA, 2.0f);
  // The count is the same, so this call does not begin a new pulse. It moves the one begun at 2.0
  // to its 0.2 s mark, where it reads 1.
  badge.Track(6, &worldA, 2.2f);
  EXPECT_FLOAT_EQ(badge.Pulse(), 1.0f);
  // 9 is more than 6, but a count from another world says nothing about a gain in this one.
  badge.Track(9, &worldB, 3.0f);
  EXPECT_EQ(badge.Pulse(), 0.0f);
  badge.Track(8, &worldB, 4.0f);
  badge.Track(9, &worldB, 4.0f);  // fell and rose back: pulses again
  badge.Track(9, &worldB, 4.2f);
  EXPECT_FLOAT_EQ(badge.Pulse(), 1.0f);
}

TEST_F(HudTest, SpectateBannerHeadingsAndTheWatchingLine) {
  auto& banner = Root().Make<ui::SpectateBanner>(nullptr);
  banner.Show(true, std::nullopt, false, false, false, false, false);
  EXPECT_EQ(banner.Watching().Text(), "Waiting for the party");
  EXPECT_EQ(banner.Heading().Text(), ui::SpectateBanner::Title);
  EXPECT_EQ(banner.Body().Picking(), platform::ui::PickingMode::Ignore);
  // With all the flags set the fallen heading wins over the after-boss one, which the third
  // argument alone brings up below.
  banner.Show(true, std::string("Ash"), true, true, true, true, true);
  EXPECT_EQ(banner.Heading().Text(), ui::SpectateBanner::FallenTitle);
  EXPECT_EQ(banner.Watching().Text(), "Watching Ash  \u00B7  Tap to switch");
  banner.Show(true, std::string("Ash"), true, false, false, false, false);
  EXPECT_EQ(banner.Heading().Text(), ui::SpectateBanner::AfterBossTitle);
  EXPECT_EQ(banner.Watching().Text(), "Watching Ash");
}

}  // namespace
}  // namespace velmora::testing
