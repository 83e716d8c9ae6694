// A guest's attack views against the confirmed world: telegraphs only from
// what the confirmed world holds, never from a replayed wind-up event, and an
// attack's moment placed on the host's confirmed strike at its outcome tick.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/world/SimSpace.h"
#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/enemies/templates/AttackTemplates.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "tests/presentation/core/GuestViewFixture.h"
#include "tests/presentation/support/ParticleCopy.h"

namespace {

using presentation::TelegraphView;
using presentation_tests::P;
using sim::SimEvent;
using sim::SimEventType;

class GuestAttacksTest : public presentation_tests::GuestViewTest {
 protected:
  void Register(presentation::EffectLibrary& effects) override {
    platform::EffectShaders::Register();
    presentation::RegisterOneShotCopyHook();
    presentation_tests::RegisterParticleCopyHook();
    presentation::RegisterAttackTemplates();
    presentation::ConfigureAttackTemplates(effects);
    platform::Assets::RegisterTemplate("Test/GuestBody", [](platform::GameObject&) {});
    PlayerTemplate = "Test/GuestBody";
  }
  void SetUp() override {
    GuestViewTest::SetUp();
    View->DispatchFrame();  // starts the view: its telegraph and one-shot pools
    ASSERT_TRUE(View->Ready());
  }

  // One guest frame: the confirmed world at `confirmed`, played back at
  // `playback`, with the frame's replayed events.
  void Frame(int confirmed, double playback, const std::vector<SimEvent>& events = {}) {
    World.Tick = confirmed;
    Loop->ClearFrame(false);
    Loop->AppendPresentation(events, {}, {}, {});
    Loop->SetPresentationTick(playback);  // a new frame clears it
    View->DispatchEvents(*Loop);
    View->Confirmed().Reconcile(*Loop);
  }

  sim::EnemyState& AddEnemy(int id, sim::EnemyKind kind, bool windingUp, int stateStart = 90) {
    auto enemy = std::make_shared<sim::EnemyState>();
    enemy->Id = id;
    enemy->Kind = kind;
    enemy->Attack = sim::AttackKind::Lunge;
    enemy->Position = P(static_cast<float>(id), 10);
    enemy->AttackOrigin = enemy->Position;
    enemy->AttackPoint = P(static_cast<float>(id), 12);
    enemy->AttackDirection = P(0, 1);
    enemy->Radius = sim::FromSingle(0.5f);
    enemy->Health = sim::SimScalar(10);
    enemy->MaxHealth = sim::SimScalar(10);
    enemy->Ai = {sim::StateId(sim::AiAttack::Lunge,
                              windingUp ? sim::AiStage::WindUp : sim::AiStage::Recovery),
                 stateStart, stateStart + 30};
    World.Enemies.push_back(enemy);
    return *enemy;
  }

  static SimEvent Event(SimEventType type, int subject) {
    return {.Type = type, .Subject = subject, .Position = P(static_cast<float>(subject), 10)};
  }

  // The host's lunge from (2, 3) along +x, 5 m long.
  static sim::EnemyStrike Lunge() {
    return sim::EnemyStrike(sim::EnemyKind::Runner, sim::Element::None,
                            sim::Capsule(P(2, 3), P(7, 3), sim::SimScalar::Zero), P(2, 3), P(1, 0),
                            sim::FromSingle(0.5f));
  }

  void ConfirmAttack(int subject, int tick) {
    Outcomes.emplace_back(static_cast<std::int32_t>(Outcomes.size() + 1),
                          sim::RoomOutcome(tick, Event(SimEventType::EnemyAttacked, subject),
                                           sim::SimScalar::Zero, nullptr, Lunge(), false));
  }
};

TEST_F(GuestAttacksTest, TelegraphsComeFromTheConfirmedWorldNeverFromTheEventList) {
  AddEnemy(5, sim::EnemyKind::Runner, true);     // winding up, no event
  AddEnemy(6, sim::EnemyKind::Runner, false);    // a wind-up the confirmed world is past
  AddEnemy(7, sim::EnemyKind::ForgeBoss, true);  // a boss winding up
  Frame(100, 96.0,
        {Event(SimEventType::TelegraphStarted, 6), Event(SimEventType::TelegraphStarted, 7)});
  const TelegraphView* seeded = View->TelegraphOf(5);
  ASSERT_NE(seeded, nullptr) << "a winding-up regular enemy gets its telegraph from seeding";
  EXPECT_TRUE(seeded->ShowsWindUp(*World.FindEnemy(5)));
  EXPECT_EQ(View->TelegraphOf(6), nullptr) << "the replayed wind-up is not shown";
  EXPECT_EQ(View->TelegraphOf(7), nullptr) << "a boss gets none from seeding or the event";

  // The wind-up replayed again a frame later changes nothing either.
  Frame(101, 97.0, {Event(SimEventType::TelegraphStarted, 6)});
  EXPECT_EQ(View->TelegraphOf(6), nullptr);
  EXPECT_EQ(View->TelegraphOf(5), seeded) << "seeding keeps the shown wind-up";
}

TEST_F(GuestAttacksTest, AnAttackMomentPlaysOnTheConfirmedStrikeOnlyWhenUnderFiveTicksLate) {
  const platform::Vector3 origin = game::SimSpace::ToWorld(P(2, 3), 0.04f);
  const struct {
    int Id;
    double PlayedAt;  // the attack is confirmed at tick 100
    bool Shown;
  } cases[] = {{11, 103.0, true}, {12, 105.0, false}, {13, 100.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    View->ResetRoomPresentation();
    World.Enemies.clear();
    Outcomes.clear();
    // The read-model enemy has moved on from the strike: elsewhere, recovering.
    AddEnemy(c.Id, sim::EnemyKind::Runner, false);
    Frame(98, 94.0);
    ConfirmAttack(c.Id, 100);
    const std::vector<platform::GameObject*> before = View->LastAttackEffects();
    Frame(static_cast<int>(c.PlayedAt) + 4, c.PlayedAt);
    EXPECT_EQ(View->Confirmed().PlayedRoomOutcome(), 1);
    if (!c.Shown) {
      EXPECT_EQ(View->LastAttackEffects(), before) << "a late moment is not shown";
      continue;
    }
    ASSERT_EQ(View->LastAttackEffects().size(), 1u);
    const platform::Transform& streak = View->LastAttackEffects().front()->Transform();
    EXPECT_NEAR(streak.Position().x, origin.x, 1e-4f);
    EXPECT_NEAR(streak.Position().y, 0.04f, 1e-5f);
    EXPECT_NEAR(streak.Position().z, origin.z, 1e-4f);
    EXPECT_NEAR(streak.LocalScale().z, 2.0f, 1e-4f) << "the confirmed 5 m lunge";
    EXPECT_NEAR(streak.LocalScale().x, 1.0f, 1e-4f);
  }
}

TEST_F(GuestAttacksTest, AStaleAttackOutcomeLeavesTheNextWindUpsTelegraphButStillPlays) {
  // Enemy 21 struck at 100 and winds up again from 102; enemy 22's telegraph
  // is the one that struck at 100.
  AddEnemy(21, sim::EnemyKind::Runner, true, 102);
  sim::EnemyState& other = AddEnemy(22, sim::EnemyKind::Runner, true, 80);
  Frame(104, 99.0);
  TelegraphView* next = View->TelegraphOf(21);
  TelegraphView* struck = View->TelegraphOf(22);
  ASSERT_NE(next, nullptr);
  ASSERT_NE(struck, nullptr);
  other.Ai = {sim::StateId(sim::AiAttack::Lunge, sim::AiStage::Recovery), 100, 120};

  ConfirmAttack(21, 100);
  Frame(105, 101.0);
  EXPECT_EQ(View->Confirmed().PlayedRoomOutcome(), 1);
  EXPECT_EQ(View->TelegraphOf(21), next);
  EXPECT_EQ(next->State(), TelegraphView::Phase::Showing);
  ASSERT_EQ(View->LastAttackEffects().size(), 1u) << "the stale outcome still plays its moment";
  EXPECT_NEAR(View->LastAttackEffects().front()->Transform().Position().x,
              game::SimSpace::ToWorld(P(2, 3), 0.04f).x, 1e-4f);

  ConfirmAttack(22, 100);
  Frame(106, 102.0);
  EXPECT_EQ(View->Confirmed().PlayedRoomOutcome(), 2);
  EXPECT_EQ(View->TelegraphOf(22), nullptr);
  EXPECT_EQ(struck->State(), TelegraphView::Phase::Popping);
}

// A shot the host saw end lands where the host's outcome says, not where
// the guest last drew it; played 5 ticks late it is put away unseen.
TEST_F(GuestAttacksTest, AConfirmedShotEndLandsAtTheHostsPointOnlyWhenInTime) {
  const struct {
    int Id;
    double PlayedAt;  // the end is confirmed at tick 100
    bool Lands;
  } cases[] = {{40, 101.0, true}, {41, 105.0, false}};
  for (const auto& c : cases) {
    auto shot = std::make_shared<sim::HostileState>();
    shot->Id = c.Id;
    shot->Position = P(3, 3);
    shot->Radius = sim::FromSingle(0.3f);
    World.Hostiles.push_back(shot);
    Frame(96, 94.0);
    presentation::HostileView* view = View->ShotOf(c.Id);
    ASSERT_NE(view, nullptr) << c.Id;
    World.Hostiles.clear();
    SimEvent ended = Event(SimEventType::HostileEnded, c.Id);
    ended.Position = P(6, 3);
    Outcomes.emplace_back(
        static_cast<std::int32_t>(Outcomes.size() + 1),
        sim::RoomOutcome(100, ended, sim::SimScalar::Zero, nullptr, std::nullopt, false));
    Frame(static_cast<int>(c.PlayedAt) + 4, c.PlayedAt);
    EXPECT_EQ(View->ShotOf(c.Id), nullptr) << c.Id;
    EXPECT_TRUE(view->Ended()) << c.Id;
    EXPECT_EQ(view->GameObject().ActiveSelf(), c.Lands) << c.Id;
    if (c.Lands) {
      const platform::Vector3 landed = game::SimSpace::ToWorld(P(6, 3), 0.0f);
      EXPECT_NEAR(view->Transform().Position().x, landed.x, 1e-4f) << c.Id;
      EXPECT_NEAR(view->Transform().Position().z, landed.z, 1e-4f) << c.Id;
    }
  }
}

}  // namespace
