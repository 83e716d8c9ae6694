// The enemy overlay and the player bars over a small world through a
// presentation loop, a camera and a panel: panels at an enemy's first hit,
// zero hits, Self hiding a teammate's hit, the blind's 8 m, blocked and
// dodged hits, a departed player's bar and name going in one frame, an
// ended status's frame passing to the next enemy that shows it, and panels
// and labels built ahead (or kept) showing what new ones would.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "sim/Simulation.h"
#include "sim/combat/Demolition.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "tests/support/WorldBuilder.h"
#include "tests/ui/kit/SameElements.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/overlays/EnemyOverlay.h"
#include "ui/overlays/PlayerBars.h"

namespace {

using sim::SimEventType;
using sim_testing::At;

class OverlayFrame : public ::testing::Test {
 protected:
  // Players 1 to 4, then a runner near them (5), the Warden (6) and a runner
  // 18 m from player 1 (7).
  OverlayFrame() {
    game::Preferences::Use(nullptr);
    auto& eye = platform::GameObject::Create("Main Camera");
    Camera = &eye.AddComponent<platform::Camera>();
    eye.Transform().SetPosition({0.0f, 20.0f, -16.0f});
    eye.Transform().SetRotation(platform::Euler(50.0f, 0.0f, 0.0f));
    sim_testing::WorldBuilder builder;
    for (int i = 0; i < 4; ++i) builder.Player(At(-3 + 2 * i, -4));
    builder.Enemy(sim::EnemyKind::Runner, At(0, 2))
        .Enemy(sim::EnemyKind::Warden, At(5, 3))
        .Enemy(sim::EnemyKind::Runner, At(0, 14));
    Sim = builder.Build();
    Loop = game::GameLoop::Presentation(Sim->World());
    ui::KitIcons::Register();
    auto& host = platform::GameObject::Create("Overlays");
    Enemies = &host.AddComponent<ui::EnemyOverlay>(nullptr, &ui::KitIcons::Statuses());
    Players = &host.AddComponent<ui::PlayerBars>(nullptr, &ui::KitIcons::Statuses());
    Enemies->Build(Ui.Root());
    Players->Build(Ui.Root());
  }
  ~OverlayFrame() override {
    Enemies->Teardown();
    Players->Teardown();
    game::Preferences::Use(nullptr);
  }

  void Frame(const std::vector<sim::SimEvent>& events = {}, float dt = 1.0f / 60.0f) {
    Now += dt;
    Loop->BeginPresentationFrame(1.0f, false);
    Loop->AppendPresentation(events, {}, {}, {});
    Enemies->ReadEvents(*Loop, 1, Now);
    Enemies->Draw(*Loop, 1, *Camera, Now, dt);
    Players->Draw(*Loop, 1, *Camera, nullptr, nullptr, nullptr, Now, dt, dt);
    Ui.Update(dt);
  }

  static sim::SimEvent Event(SimEventType type, int subject, int amount, int owner = 1) {
    sim::SimEvent e;
    e.Type = type;
    e.Subject = subject;
    e.Owner = owner;
    e.Amount = sim::SimScalar(amount);
    e.Element = sim::Element::Fire;
    return e;
  }
  sim::SimEvent Hit(int enemy, int amount, int owner = 1) const {
    sim::SimEvent e = Event(SimEventType::EnemyHit, enemy, amount, owner);
    e.Position = Sim->World().FindEnemy(enemy)->Position;
    return e;
  }
  int NumbersOn(int enemy) const {
    const auto live = Enemies->Numbers().Live();
    return static_cast<int>(std::count_if(live.begin(), live.end(),
                                          [&](const auto& n) { return n->EnemyId == enemy; }));
  }
  // The items of `panel`'s paint under the layer named `layer`.
  static platform::OverlayFrame PaintOf(platform::ui::Panel& panel, const std::string& layer) {
    platform::OverlayFrame all;
    panel.PaintOverlay(all, 1280, 720);
    return velmora::testing::ItemsWhere(all, [&](const platform::OverlayItem& item) {
      return item.Path.find(layer) != std::string::npos;
    });
  }
  static void ExpectSameShown(const platform::ui::Element& a, const platform::ui::Element& b,
                              const std::string& where) {
    velmora::testing::ExpectSameElement(a, b, where);
    ASSERT_EQ(a.ChildCount(), b.ChildCount()) << where;
    for (std::size_t i = 0; i < a.ChildCount(); ++i)
      ExpectSameShown(a.Child(i), b.Child(i), where + "/" + std::to_string(i));
  }
  // One frame of `events` through the fixture's overlay and `other`.
  void FrameBoth(ui::EnemyOverlay& other, platform::ui::Panel& otherUi,
                 const std::vector<sim::SimEvent>& events) {
    Now += 1.0f / 60.0f;
    Loop->BeginPresentationFrame(1.0f, false);
    Loop->AppendPresentation(events, {}, {}, {});
    for (ui::EnemyOverlay* overlay : {Enemies, &other}) {
      overlay->ReadEvents(*Loop, 1, Now);
      overlay->Draw(*Loop, 1, *Camera, Now, 1.0f / 60.0f);
    }
    Ui.Update(1.0f / 60.0f);
    otherUi.Update(1.0f / 60.0f);
  }
  void ExpectSamePanels(const ui::EnemyOverlay& other, std::initializer_list<int> enemies) const {
    for (int enemy : enemies) {
      const ui::EnemyOverlay::Panel* a = Enemies->PanelOf(enemy);
      const ui::EnemyOverlay::Panel* b = other.PanelOf(enemy);
      ASSERT_EQ(a == nullptr, b == nullptr) << enemy;
      if (a != nullptr) ExpectSameShown(*a->Anchor, *b->Anchor, "enemy " + std::to_string(enemy));
    }
  }
  bool PanelShown(int enemy) const {
    const ui::EnemyOverlay::Panel* panel = Enemies->PanelOf(enemy);
    return panel != nullptr && panel->RootDisplay == 1;
  }

  platform::Platform Host;
  platform::ui::Panel Ui{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  platform::Camera* Camera = nullptr;
  std::unique_ptr<sim::Simulation> Sim;
  std::unique_ptr<game::GameLoop> Loop;
  ui::EnemyOverlay* Enemies = nullptr;
  ui::PlayerBars* Players = nullptr;
  float Now = 1.0f;
};

TEST_F(OverlayFrame, APanelAtTheFirstHitAndZeroHitsOnlyOnTheWarden) {
  Frame();
  EXPECT_FALSE(PanelShown(5));
  Frame({Hit(5, 4)});
  EXPECT_TRUE(PanelShown(5));
  EXPECT_EQ(NumbersOn(5), 1);
  Frame({Hit(5, 0), Hit(6, 0)});
  EXPECT_EQ(NumbersOn(5), 1);
  ASSERT_EQ(NumbersOn(6), 1);
  const auto live = Enemies->Numbers().Live();
  const auto warden =
      std::find_if(live.begin(), live.end(), [](const auto& n) { return n->EnemyId == 6; });
  EXPECT_EQ(ui::DamageNumberMerger::EnemyText(**warden), "0");
}

TEST_F(OverlayFrame, SelfHidesATeammatesHitAndTheBlindSeeOnly8Metres) {
  game::Preferences::Current().damageNumberVisibility =
      static_cast<int>(game::FloatingTextVisibility::Self);
  Frame({Hit(5, 4, 2)});
  EXPECT_EQ(NumbersOn(5), 0);
  Frame({Hit(5, 4, 1)});
  EXPECT_EQ(NumbersOn(5), 1);
  game::Preferences::Current().damageNumberVisibility =
      static_cast<int>(game::FloatingTextVisibility::On);
  sim::PlayerState& me = *Sim->World().FindPlayer(1);
  me.BlindEndTick = Sim->World().Tick + 1000;
  // Hits are read before the frame's drawing: blind from the next frame.
  Frame();
  Frame({Hit(7, 4), Hit(5, 3)});
  EXPECT_TRUE(Enemies->Blind());
  EXPECT_EQ(NumbersOn(7), 0);
  EXPECT_FALSE(PanelShown(7));
  EXPECT_EQ(NumbersOn(5), 2);
  // The veil under the panels is rising.
  Frame();
  ASSERT_NE(Enemies->Veil(), nullptr);
  EXPECT_GT(Enemies->Veil()->Shown(), 0.0f);
  // Sight back: the far runner shows again.
  me.BlindEndTick = 0;
  Frame();
  Frame({Hit(7, 4)});
  EXPECT_EQ(NumbersOn(7), 1);
  EXPECT_TRUE(PanelShown(7));
}

TEST_F(OverlayFrame, BlockedNeedsAWardHitInTheSameFrameAndCancelledHitsAreDodged) {
  const auto taken = [&](int player) {
    std::vector<const ui::DamageNumberMerger::Number*> out;
    for (const auto& n : Players->Taken().Live())
      if (n->EnemyId == player) out.push_back(n.get());
    return out;
  };
  Frame({Event(SimEventType::PlayerWardHit, 2, 3), Event(SimEventType::PlayerHit, 2, 0),
         Event(SimEventType::PlayerHit, 3, 0), Event(SimEventType::PlayerWardHit, 4, 3)});
  ASSERT_EQ(taken(2).size(), 1u);
  EXPECT_TRUE(taken(2).front()->Blocked);
  EXPECT_TRUE(taken(3).empty());
  // The ward hit of the last frame pairs with nothing now.
  Frame({Event(SimEventType::PlayerHit, 4, 0), Event(SimEventType::HitCancelled, 3, 5)});
  EXPECT_TRUE(taken(4).empty());
  ASSERT_EQ(taken(3).size(), 1u);
  EXPECT_TRUE(taken(3).front()->Dodged);
  const ui::PlayerBars::TakenView* view = Players->TakenViewOf(*taken(3).front());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Label->Text(), "Dodged");
  // Self shows no damage taken at all.
  game::Preferences::Current().damageNumberVisibility =
      static_cast<int>(game::FloatingTextVisibility::Self);
  Frame({Event(SimEventType::PlayerHit, 1, 7)});
  EXPECT_TRUE(taken(1).empty());
}

TEST_F(OverlayFrame, ADepartedPlayerLosesBarChipsAndNameInTheSameFrame) {
  sim::SimEvent ultimate = Event(SimEventType::UltimateCast, 4, 0);
  ultimate.Ability = sim::AbilityId::Tempest;
  Frame({ultimate});
  const ui::PlayerBars::Bar* bar = Players->BarOf(4);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(Players->NameOf(4), nullptr);
  EXPECT_NE(Players->NameOf(4)->Parent(), nullptr);
  EXPECT_EQ(Players->BarOf(1)->Name->Text(), "YOU");
  const std::size_t layers = Players->Layer()->ChildCount();
  ASSERT_TRUE(Sim->World().RemovePlayer(4));
  Frame();
  EXPECT_EQ(Players->BarOf(4), nullptr);
  EXPECT_EQ(Players->NameOf(4), nullptr);
  EXPECT_LT(Players->Layer()->ChildCount(), layers);
  EXPECT_NE(Players->BarOf(3), nullptr);
}

TEST_F(OverlayFrame, BarrelBarsShowWhileDamagedDrainTheirTrailAndResetForANewBarrel) {
  const float max = sim::ToSingle(sim::Demolition::MaxHealth(1));
  std::vector<sim::BarrelSpot>& spots = Sim->World().BarrelSpots;
  spots.resize(3);
  spots[0].Position = At(2, 0);
  spots[0].Health = sim::Demolition::MaxHealth(1);
  spots[1].Position = At(-2, 0);
  spots[1].Health = sim::SimScalar(10);
  // A barrel farther than the blind see.
  spots[2].Position = At(-2, 12);
  spots[2].Health = sim::SimScalar(10);
  const auto bar = [&](int i) { return Enemies->Barrels().At(i); };
  Frame();
  // Full barrels have no bar.
  EXPECT_EQ(bar(0), nullptr);
  ASSERT_NE(bar(1), nullptr);
  EXPECT_EQ(bar(1)->Panel.RootDisplay, 1);
  EXPECT_FLOAT_EQ(bar(1)->Panel.FillScale, 10.0f / max);
  EXPECT_TRUE(bar(1)->Panel.Bar->HasClass("enemy-bar--barrel"));
  // Under the numbers, so numbers draw above every bar.
  EXPECT_LT(Enemies->Layer()->IndexOf(*bar(1)->Panel.Anchor),
            Enemies->Layer()->IndexOf(*Enemies->Layer()->Children().back()));

  // A hit: the trail holds 0.4 s, then drains 1.5 bar lengths a second.
  spots[0].Health = sim::SimScalar(20);
  Frame();
  ASSERT_NE(bar(0), nullptr);
  EXPECT_FLOAT_EQ(bar(0)->Health, 20.0f / max);
  EXPECT_FLOAT_EQ(bar(0)->Trail, 1.0f);
  Frame({}, 0.3f);
  EXPECT_FLOAT_EQ(bar(0)->Trail, 1.0f);
  Frame({}, 0.2f);
  EXPECT_FLOAT_EQ(bar(0)->Trail, 1.0f - 1.5f * 0.2f);
  Frame({}, 0.2f);
  EXPECT_FLOAT_EQ(bar(0)->Trail, 20.0f / max);
  EXPECT_FLOAT_EQ(bar(0)->Panel.TrailScale, 20.0f / max);

  // Destroyed: hidden and reset; a new barrel elsewhere on the spot starts full.
  spots[0].Health = sim::SimScalar::Zero;
  Frame();
  EXPECT_EQ(bar(0)->Panel.RootDisplay, 0);
  EXPECT_FLOAT_EQ(bar(0)->Trail, 1.0f);
  spots[1].Position = At(-1, 0);
  spots[1].Health = sim::SimScalar(30);
  Frame();
  EXPECT_FLOAT_EQ(bar(1)->Trail, 1.0f);
  EXPECT_FLOAT_EQ(bar(1)->Health, 30.0f / max);

  // Blind: the far barrel's bar goes, the near one's stays.
  EXPECT_EQ(bar(2)->Panel.RootDisplay, 1);
  Sim->World().FindPlayer(1)->BlindEndTick = Sim->World().Tick + 1000;
  Frame();
  EXPECT_EQ(bar(2)->Panel.RootDisplay, 0);
  EXPECT_EQ(bar(1)->Panel.RootDisplay, 1);

  // Spots gone: every bar leaves the layer.
  const std::size_t children = Enemies->Layer()->ChildCount();
  spots.clear();
  Frame();
  EXPECT_EQ(bar(1), nullptr);
  EXPECT_EQ(Enemies->Layer()->ChildCount(), children - 3);
}

TEST_F(OverlayFrame, ADummysPanelShowsAtOnceWithItsMeterUntilTheSessionLapses) {
  sim::SimWorld& world = Sim->World();
  world.FindEnemy(5)->Kind = sim::EnemyKind::Dummy;
  world.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  world.Run->Practice = std::make_unique<sim::PracticeState>();
  world.Run->Practice->Dummies.push_back(std::make_unique<sim::DummyMeter>(5));
  sim::DummyMeter& meter = *world.Run->Practice->Dummies.back();
  world.Tick = 300;
  Frame();
  // Never hit: the bar shows, the meter is not made.
  ASSERT_TRUE(PanelShown(5));
  EXPECT_EQ(Enemies->PanelOf(5)->BarDisplay, 1);
  EXPECT_EQ(Enemies->PanelOf(5)->Meter, nullptr);
  EXPECT_FALSE(PanelShown(6));
  struct Step {
    int Tick;
    int Add;
    const char* Text;
  };
  // Damage a second over at least 1 s and at most the last 3 s.
  const Step steps[] = {{300, 120, "120 \u00B7 120 DPS"},
                        {330, 60, "180 \u00B7 180 DPS"},
                        {345, 0, "180 \u00B7 120 DPS"},
                        {420, 0, ""}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Tick);
    world.Tick = step.Tick;
    if (step.Add > 0) meter.Add(sim::SimScalar(step.Add), step.Tick);
    Frame();
    const ui::EnemyOverlay::Panel* panel = Enemies->PanelOf(5);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->Meter, nullptr);
    EXPECT_EQ(panel->MeterDisplay, *step.Text != 0 ? 1 : 0);
    if (*step.Text != 0) {
      EXPECT_EQ(panel->MeterText->Text(), step.Text);
    }
    // The meter is the panel's first child, above the statuses and bar.
    EXPECT_EQ(panel->Root->IndexOf(*panel->Meter), 0);
  }
}

// An overlay that built its panels, status frames and number labels with
// itself shows a fight exactly as one that builds them as the fight asks:
// every panel's tree and every number's label, frame by frame, and the paint.
TEST_F(OverlayFrame, PanelsFramesAndNumbersBuiltAheadShowWhatOnesBuiltInTheFightWould) {
  platform::ui::Panel freshUi{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  auto& host = platform::GameObject::Create("Fresh overlays");
  auto& fresh = host.AddComponent<ui::EnemyOverlay>(nullptr, &ui::KitIcons::Statuses(), false);
  fresh.Build(freshUi.Root());
  EXPECT_EQ(Enemies->KeptFrames(0), ui::EnemyOverlay::FramesAheadOf[0]);
  EXPECT_EQ(fresh.KeptFrames(0), 0);
  sim::SimWorld& world = Sim->World();
  int framesSeen = 0;
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE(frame);
    std::vector<sim::SimEvent> events;
    world.Tick += 2;
    if (frame == 1) {
      world.FindEnemy(5)->ChillEndTick = world.Tick + 40;
      world.FindEnemy(6)->ShockedEndTick = world.Tick + 20;
    }
    if (frame == 12) world.FindEnemy(5)->FreezeEndTick = world.Tick + 30;
    if (frame % 3 == 0) events.push_back(Hit(5, 7 + frame));
    if (frame % 5 == 1) events.push_back(Hit(6, 3));
    if (frame == 20) events.push_back(Hit(7, 12));
    FrameBoth(fresh, freshUi, events);
    ExpectSamePanels(fresh, {5, 6, 7});
    for (int enemy : {5, 6, 7})
      if (const ui::EnemyOverlay::Panel* a = Enemies->PanelOf(enemy))
        for (const ui::StatusFrame* f : a->Frames) framesSeen += f != nullptr ? 1 : 0;
    const auto a = Enemies->Numbers().Live();
    const auto b = fresh.Numbers().Live();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      ExpectSameShown(*a[i]->View->Parent(), *b[i]->View->Parent(), "number " + std::to_string(i));
    velmora::testing::ExpectSamePaint(PaintOf(Ui, "enemy-overlay"),
                                      PaintOf(freshUi, "enemy-overlay"));
  }
  EXPECT_TRUE(PanelShown(5));
  EXPECT_GT(framesSeen, 0);
  EXPECT_GT(Enemies->Numbers().Live().size(), 0u);
  fresh.Teardown();
  platform::Destroy(host);
}

// A status that ends gives its frame back: the same status on another
// enemy next takes that frame, so an overlay that built nothing ahead holds
// one frame of it however often it passes from enemy to enemy.
TEST_F(OverlayFrame, AnEndedStatusesFrameGoesToTheNextEnemyShowingIt) {
  platform::ui::Panel freshUi{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  auto& host = platform::GameObject::Create("Fresh overlays");
  auto& fresh = host.AddComponent<ui::EnemyOverlay>(nullptr, &ui::KitIcons::Statuses(), false);
  fresh.Build(freshUi.Root());
  const int chilled = ui::OverlayTracker::Entry::IndexOf(presentation::StatusVisual::Chilled);
  const auto frames = [&] {
    int n = fresh.KeptFrames(chilled);
    for (int enemy : {5, 6})
      if (const ui::EnemyOverlay::Panel* p = fresh.PanelOf(enemy))
        n += p->Frames[static_cast<std::size_t>(chilled)] != nullptr ? 1 : 0;
    return n;
  };
  sim::SimWorld& world = Sim->World();
  for (int turn = 0; turn < 6; ++turn) {
    SCOPED_TRACE(turn);
    const int enemy = turn % 2 == 0 ? 5 : 6;
    world.FindEnemy(enemy)->ChillEndTick = world.Tick + 10;
    for (int frame = 0; frame < 8; ++frame) {
      world.Tick += 2;
      FrameBoth(fresh, freshUi, {});
      ExpectSamePanels(fresh, {5, 6});
      EXPECT_EQ(frames(), 1) << frame;
      if (frame == 1) {
        const ui::EnemyOverlay::Panel* shown = fresh.PanelOf(enemy);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->FrameDisplay[static_cast<std::size_t>(chilled)], 1);
      }
    }
  }
  fresh.Teardown();
  platform::Destroy(host);
}

// Bars wear the elite class by the enemy's standing whichever panel they
// come from: an elite's panel taken by a plain runner after its death, and a
// second elite's panel, against an overlay that built nothing ahead (whose
// runner takes the dead elite's panel and whose second elite builds one).
TEST_F(OverlayFrame, KeptPanelsOfEitherStandingShowWhatNewOnesWould) {
  platform::ui::Panel freshUi{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  auto& host = platform::GameObject::Create("Fresh overlays");
  auto& fresh = host.AddComponent<ui::EnemyOverlay>(nullptr, &ui::KitIcons::Statuses(), false);
  fresh.Build(freshUi.Root());
  sim::SimWorld& world = Sim->World();
  const int first = world.SpawnEnemy(sim::EnemyKind::Bruiser, At(2, 1), {}).Id;
  int second = -1;
  for (int frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE(frame);
    std::vector<sim::SimEvent> events;
    world.Tick += 2;
    if (frame == 0) events.push_back(Hit(first, 9));
    if (frame == 3) {
      world.FindEnemy(first)->Health = sim::SimScalar::Zero;
      events.push_back(Event(SimEventType::EnemyDied, first, 0));
    }
    if (frame == 4) events.push_back(Hit(5, 4));
    if (frame == 6) {
      second = world.SpawnEnemy(sim::EnemyKind::Shielder, At(-2, 1), {}).Id;
      events.push_back(Hit(second, 6));
    }
    FrameBoth(fresh, freshUi, events);
    ExpectSamePanels(fresh, {first, 5, second});
    velmora::testing::ExpectSamePaint(PaintOf(Ui, "enemy-overlay"),
                                      PaintOf(freshUi, "enemy-overlay"));
  }
  ASSERT_TRUE(PanelShown(5) && PanelShown(second));
  EXPECT_FALSE(Enemies->PanelOf(5)->Bar->HasClass("enemy-bar--elite"));
  EXPECT_TRUE(Enemies->PanelOf(second)->Bar->HasClass("enemy-bar--elite"));
  EXPECT_EQ(Enemies->PanelOf(first), nullptr);
  fresh.Teardown();
  platform::Destroy(host);
}

// Labels for the damage players take, built with the bars for every number
// the merger holds, show what labels built at the hit would; a fight's hits
// then add none to the layer.
TEST_F(OverlayFrame, TakenNumbersBuiltAheadShowWhatOnesBuiltAtTheHitWould) {
  platform::ui::Panel freshUi{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  auto& host = platform::GameObject::Create("Fresh bars");
  auto& fresh = host.AddComponent<ui::PlayerBars>(nullptr, &ui::KitIcons::Statuses(), false);
  fresh.Build(freshUi.Root());
  const auto capacity = static_cast<std::size_t>(ui::DamageNumberMerger::Capacity);
  EXPECT_EQ(Players->TakenLayer()->ChildCount(), capacity);
  EXPECT_EQ(fresh.TakenLayer()->ChildCount(), 0u);
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE(frame);
    std::vector<sim::SimEvent> events;
    if (frame % 4 == 0) events.push_back(Event(SimEventType::PlayerHit, 1 + frame % 3, 5 + frame));
    if (frame == 9) events.push_back(Event(SimEventType::HitCancelled, 4, 3));
    if (frame == 17) {
      events.push_back(Event(SimEventType::PlayerWardHit, 2, 3));
      events.push_back(Event(SimEventType::PlayerHit, 2, 0));
    }
    Now += 1.0f / 30.0f;
    Loop->BeginPresentationFrame(1.0f, false);
    Loop->AppendPresentation(events, {}, {}, {});
    for (ui::PlayerBars* bars : {Players, &fresh})
      bars->Draw(*Loop, 1, *Camera, nullptr, nullptr, nullptr, Now, 1.0f / 30.0f, 1.0f / 30.0f);
    Ui.Update(1.0f / 30.0f);
    freshUi.Update(1.0f / 30.0f);
    const auto a = Players->Taken().Live();
    const auto b = fresh.Taken().Live();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      const ui::PlayerBars::TakenView* x = Players->TakenViewOf(*a[i]);
      const ui::PlayerBars::TakenView* y = fresh.TakenViewOf(*b[i]);
      ASSERT_TRUE(x != nullptr && y != nullptr);
      velmora::testing::ExpectSameElement(*x->Label, *y->Label, "taken " + std::to_string(i));
    }
    velmora::testing::ExpectSamePaint(PaintOf(Ui, "player-bars"), PaintOf(freshUi, "player-bars"));
  }
  EXPECT_GT(fresh.TakenLayer()->ChildCount(), 3u);
  EXPECT_EQ(Players->TakenLayer()->ChildCount(), capacity);
  fresh.Teardown();
  platform::Destroy(host);
}

// An ended effigy's bar is kept hidden, and the next effigy's bar is that
// one put back: it shows what bars that never saw the first effigy build.
TEST_F(OverlayFrame, AnEndedEffigysKeptBarShowsTheNextOneAsANewBarWould) {
  sim::SimWorld& world = Sim->World();
  const auto raise = [&](int id, sim::Vec2 at, int health) {
    auto effigy = std::make_shared<sim::EffigyState>();
    effigy->Id = id;
    effigy->OwnerId = 2;
    effigy->Position = at;
    effigy->MaxHealth = sim::SimScalar(400);
    effigy->Health = sim::SimScalar(health);
    effigy->EndTick = world.Tick + 900;
    world.Effigies.push_back(effigy);
  };
  raise(100, At(3, 0), 90);
  for (int i = 0; i < 20; ++i) Frame();
  const ui::PlayerBars::Bar* first = Players->EffigyBarOf(100);
  ASSERT_NE(first, nullptr);
  EXPECT_LT(first->Ghost, 1.0f);
  const std::size_t children = Players->Layer()->ChildCount();
  world.Effigies.clear();
  Frame();
  EXPECT_EQ(Players->EffigyBarOf(100), nullptr);
  EXPECT_EQ(first->RootDisplay, 0);
  EXPECT_EQ(Players->Layer()->ChildCount(), children);

  platform::ui::Panel freshUi{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  auto& host = platform::GameObject::Create("Fresh bars");
  auto& fresh = host.AddComponent<ui::PlayerBars>(nullptr, &ui::KitIcons::Statuses(), false);
  fresh.Build(freshUi.Root());
  raise(101, At(-2, 1), 300);
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    if (frame == 4) world.Effigies.front()->Health = sim::SimScalar(150);
    Now += 1.0f / 60.0f;
    Loop->BeginPresentationFrame(1.0f, false);
    Loop->AppendPresentation({}, {}, {}, {});
    for (ui::PlayerBars* bars : {Players, &fresh})
      bars->Draw(*Loop, 1, *Camera, nullptr, nullptr, nullptr, Now, 1.0f / 60.0f, 1.0f / 60.0f);
    Ui.Update(1.0f / 60.0f);
    freshUi.Update(1.0f / 60.0f);
    const ui::PlayerBars::Bar* a = Players->EffigyBarOf(101);
    const ui::PlayerBars::Bar* b = fresh.EffigyBarOf(101);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a, first);
    EXPECT_EQ(a->Segments->Range(), b->Segments->Range());
    EXPECT_EQ(a->Ghost, b->Ghost);
    ExpectSameShown(*a->Root, *b->Root, "effigy bar");
    velmora::testing::ExpectSamePaint(PaintOf(Ui, "player-bars"), PaintOf(freshUi, "player-bars"));
  }
  fresh.Teardown();
  platform::Destroy(host);
}

}  // namespace
