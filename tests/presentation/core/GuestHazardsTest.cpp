// A guest's hazard and effigy views against the confirmed world: strikes and
// ends played once as the playback clock reaches them (late ones without
// their moment), hazard views kept until the clock reaches their loss or the
// room's clear, and effigies made and ended by their confirmed outcomes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/OrbitalDropView.h"
#include "presentation/effects/catalogue/EffigyTemplates.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/enemies/hazards/HazardBindings.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/HazardState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/core/GuestViewFixture.h"
#include "tests/presentation/support/ParticleCopy.h"

namespace {

using presentation::HazardView;
using presentation::WorldView;
using sim::SimEventType;

using presentation_tests::P;

class GuestHazardsTest : public presentation_tests::GuestViewTest {
 protected:
  void Register(presentation::EffectLibrary& effects) override {
    platform::EffectShaders::Register();
    presentation::RegisterOneShotCopyHook();
    presentation_tests::RegisterParticleCopyHook();
    presentation::RegisterEffigyTemplates();
    presentation::ConfigureEffigy(effects);
  }

  // One guest frame: the confirmed world at `confirmed`, played back at
  // `playback`, then the hazard, effigy and orbital drop views with the
  // frame's replayed events.
  void Frame(int confirmed, double playback, std::span<const sim::SimEvent> events = {}) {
    World.Tick = confirmed;
    Loop->SetPresentationTick(playback);
    View->Confirmed().Reconcile(*Loop);
    View->DrawHazards(*Loop, events);
    View->StepEffigies(*Loop);
    View->StepOrbitalDrops(*Loop, events);
  }

  std::shared_ptr<sim::HazardState> AddHazard(int id, sim::HazardKind kind, int liveTick) {
    auto hazard = std::make_shared<sim::HazardState>();
    hazard->Id = id;
    hazard->Kind = kind;
    hazard->Position = P(static_cast<float>(id), 2);
    hazard->Radius = sim::FromSingle(1.5f);
    hazard->LiveTick = liveTick;
    hazard->EndTick = liveTick + 300;
    World.Hazards.push_back(hazard);
    return hazard;
  }

  static sim::SimEvent Event(SimEventType type, int subject, int other) {
    sim::SimEvent e;
    e.Type = type;
    e.Subject = subject;
    e.Other = other;
    e.Position = P(static_cast<float>(subject), 2);
    e.ReactionAmount = sim::FromSingle(2.0f);
    return e;
  }

  void Confirm(SimEventType type, int subject, int tick, int other = 0,
               std::shared_ptr<const sim::EffigyState> retired = nullptr) {
    const sim::SimEvent e = Event(type, subject, other);
    Outcomes.emplace_back(
        static_cast<std::int32_t>(Outcomes.size() + 1),
        sim::RoomOutcome(tick, e, sim::FromSingle(1.5f), std::move(retired), std::nullopt, false));
  }

  const presentation::HazardBindings& Hazards() const { return *View->Hazards(); }
  // The view a hazard was shown in, kept past its leaving the bindings.
  HazardView* Shown(int id) const { return Hazards().ViewOf(id); }
};

TEST_F(GuestHazardsTest, AStrikeIsShownOnlyWhenPlayedUnderFiveTicksLateAndALateEndStillEnds) {
  const struct {
    int Id;
    double PlayedAt;  // the strike is confirmed at tick 100
    bool Struck;
  } cases[] = {{1, 103.0, true}, {2, 105.0, false}, {3, 112.0, false}};
  for (const auto& c : cases) {
    View->ResetRoomPresentation();
    World.Hazards.clear();
    Outcomes.clear();
    AddHazard(c.Id, sim::HazardKind::Strike, 100);
    Frame(96, 94.0);
    HazardView* view = Shown(c.Id);
    ASSERT_NE(view, nullptr) << c.Id;
    Confirm(SimEventType::HazardStruck, c.Id, 100, static_cast<int>(sim::HazardKind::Strike));
    Frame(104, 99.0);
    EXPECT_EQ(view->State(), HazardView::Phase::Warning) << "not due yet";
    Frame(static_cast<int>(c.PlayedAt) + 4, c.PlayedAt);
    EXPECT_EQ(View->Confirmed().PlayedRoomOutcome(), 1) << c.Id;
    EXPECT_EQ(view->State() == HazardView::Phase::Striking, c.Struck) << c.Id;
    EXPECT_EQ(Shown(c.Id) == nullptr, c.Struck) << "a struck view leaves the bindings";
  }

  // Ends: in time the view fades; 5 ticks late it is gone at once; a
  // boss's embers with no boss alive end at once even in time.
  const struct {
    int Id;
    double PlayedAt;  // the end is confirmed at tick 200
    sim::HazardKind Kind;
    bool Fades;
  } ends[] = {{4, 201.0, sim::HazardKind::EliteFirePatch, true},
              {5, 205.0, sim::HazardKind::EliteFirePatch, false},
              {6, 201.0, sim::HazardKind::Embers, false}};
  for (const auto& c : ends) {
    View->ResetRoomPresentation();
    World.Hazards.clear();
    Outcomes.clear();
    AddHazard(c.Id, c.Kind, 150);
    Frame(160, 156.0);
    HazardView* view = Shown(c.Id);
    ASSERT_NE(view, nullptr) << c.Id;
    Confirm(SimEventType::HazardEnded, c.Id, 200, static_cast<int>(c.Kind));
    World.Hazards.clear();
    Frame(static_cast<int>(c.PlayedAt) + 4, c.PlayedAt);
    EXPECT_EQ(Shown(c.Id), nullptr) << c.Id;
    EXPECT_EQ(view->State() == HazardView::Phase::Fading, c.Fades) << c.Id;
    EXPECT_EQ(view->GameObject().ActiveSelf(), c.Fades) << c.Id;
  }
}

TEST_F(GuestHazardsTest, AHazardViewStaysUntilThePlaybackClockReachesItsLoss) {
  AddHazard(7, sim::HazardKind::Embers, 380);
  Frame(390, 386.0);
  HazardView* view = Shown(7);
  ASSERT_NE(view, nullptr);
  // Gone from the confirmed world at 400, with no confirmed end.
  World.Hazards.clear();
  Frame(400, 396.0);
  Frame(403, 399.9);
  EXPECT_EQ(Shown(7), view);
  EXPECT_TRUE(view->GameObject().ActiveSelf());
  Frame(404, 400.0);
  EXPECT_EQ(Shown(7), nullptr);
  EXPECT_FALSE(view->GameObject().ActiveSelf());

  // Back before the clock reached its loss: nothing retires.
  AddHazard(8, sim::HazardKind::Embers, 400);
  Frame(410, 406.0);
  World.Hazards.clear();
  Frame(412, 407.0);
  AddHazard(8, sim::HazardKind::Embers, 400);
  Frame(414, 413.0);
  ASSERT_NE(Shown(8), nullptr);
  EXPECT_TRUE(Shown(8)->GameObject().ActiveSelf());
}

TEST_F(GuestHazardsTest, TheRoomsHazardsEndAtItsClearAndNoneIsShownAfter) {
  World.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  AddHazard(9, sim::HazardKind::Embers, 480);
  Frame(490, 486.0);
  HazardView* view = Shown(9);
  ASSERT_NE(view, nullptr);
  // The confirmed world is cleared at 500, its hazard still there; the
  // doors' outcome comes later.
  World.Run->Phase = sim::RoomPhase::Cleared;
  Frame(500, 496.0);
  EXPECT_EQ(Shown(9), view) << "the clock has not reached the clear";
  EXPECT_FALSE(View->Confirmed().HazardsEnded());
  Frame(504, 500.0);
  EXPECT_TRUE(View->Confirmed().HazardsEnded());
  EXPECT_EQ(Hazards().ViewCount(), 0);
  EXPECT_FALSE(view->GameObject().ActiveSelf());
  // A hazard in the cleared confirmed world is no longer shown.
  AddHazard(10, sim::HazardKind::Embers, 500);
  Frame(506, 502.0);
  EXPECT_EQ(Hazards().ViewCount(), 0);

  // A new room starts showing hazards again.
  World.Run->Room = 2;
  World.Run->Phase = sim::RoomPhase::Fighting;
  View->Confirmed().ObserveRoom(*Loop);
  EXPECT_EQ(View->Confirmed().PlayedRoomOutcome(), 0);
  Frame(510, 506.0);
  EXPECT_FALSE(View->Confirmed().HazardsEnded());
  EXPECT_NE(Shown(10), nullptr);
}

TEST_F(GuestHazardsTest, TheDoorsOutcomeEndsTheHazards) {
  AddHazard(11, sim::HazardKind::Embers, 280);
  Frame(290, 286.0);
  ASSERT_NE(Shown(11), nullptr);
  Confirm(SimEventType::DoorsOpened, 0, 300);
  Frame(304, 300.0);
  EXPECT_TRUE(View->Confirmed().HazardsEnded());
  EXPECT_EQ(Hazards().ViewCount(), 0);
}

TEST_F(GuestHazardsTest, AGuestsDropLandsByItsConfirmedStrikeAndEndsWhenItsHazardLeaves) {
  World.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  const sim::RoomMod drop[] = {sim::RoomMod(sim::RoomModifier::OrbitalDrop, 1)};
  World.Run->Current = sim::RoomSpec(sim::RoomReward::None, drop);
  const int dropKind = static_cast<int>(sim::HazardKind::OrbitalDrop);
  AddHazard(30, sim::HazardKind::OrbitalDrop, 620);
  AddHazard(31, sim::HazardKind::OrbitalDrop, 640);
  Frame(614, 610.0);
  ASSERT_NE(View->OrbitalDrops(), nullptr);
  EXPECT_TRUE(View->OrbitalDrops()->Drops().contains(30));
  // The replayed event list's strike lands nothing on a guest.
  const sim::SimEvent replayed[] = {Event(SimEventType::HazardStruck, 30, dropKind)};
  Frame(618, 614.0, replayed);
  EXPECT_TRUE(View->OrbitalDrops()->Drops().contains(30));
  EXPECT_EQ(View->OrbitalDrops()->RingCount(), 0);
  Confirm(SimEventType::HazardStruck, 30, 620, dropKind);
  Frame(623, 620.0);
  EXPECT_FALSE(View->OrbitalDrops()->Drops().contains(30));
  EXPECT_EQ(View->OrbitalDrops()->RingCount(), 1) << "one landing, from its confirmed strike";

  // Hazard 31 leaves the confirmed world at 630 without landing: its body
  // falls on until the clock reaches 630.
  World.Hazards.clear();
  Frame(630, 626.0);
  EXPECT_TRUE(View->OrbitalDrops()->Drops().contains(31));
  Frame(633, 629.9);
  EXPECT_TRUE(View->OrbitalDrops()->Drops().contains(31));
  Frame(634, 630.0);
  EXPECT_FALSE(View->OrbitalDrops()->Drops().contains(31));
  EXPECT_EQ(View->OrbitalDrops()->RingCount(), 0) << "the first ring faded; no landing since";
}

std::shared_ptr<sim::EffigyState> Effigy(int id) {
  auto effigy = std::make_shared<sim::EffigyState>();
  effigy->Id = id;
  effigy->OwnerId = 1;
  effigy->Position = P(3, 3);
  effigy->MaxHealth = sim::FromSingle(100.0f);
  effigy->Health = effigy->MaxHealth;
  return effigy;
}

TEST_F(GuestHazardsTest, AnEffigyIsMadeAndEndedWhenItsConfirmedOutcomesPlay) {
  // Summoned at 600 in the confirmed world, the clock still before it.
  const auto effigy = Effigy(21);
  World.Effigies.push_back(effigy);
  Confirm(SimEventType::EffigySummoned, 21, 600, 1);
  Frame(604, 598.0);
  EXPECT_EQ(View->EffigyViewOf(21), nullptr) << "its summon is not due";
  Frame(605, 600.0);
  EXPECT_NE(View->EffigyViewOf(21), nullptr) << "made by its summon";

  // Ended at 700: gone from the confirmed world, its view stays until then.
  World.Effigies.clear();
  Confirm(SimEventType::EffigyEnded, 21, 700, 0, effigy);
  Frame(703, 698.0);
  presentation::EffigyView* view = View->EffigyViewOf(21);
  ASSERT_NE(view, nullptr) << "its end is not due";
  Frame(704, 700.0);
  EXPECT_EQ(View->EffigyViewOf(21), nullptr);
  EXPECT_EQ(View->Confirmed().PlayedRoomOutcome(), 2);

  // With no outcome pending, an effigy gone from the world vanishes.
  World.Effigies.push_back(Effigy(22));
  Frame(710, 706.0);
  ASSERT_NE(View->EffigyViewOf(22), nullptr);
  World.Effigies.clear();
  Frame(711, 707.0);
  EXPECT_EQ(View->EffigyViewOf(22), nullptr);
}

}  // namespace
