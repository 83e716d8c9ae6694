// The Library view's frame against a hand-made world shown through a loop:
// the body sinking 4.2 m over 18 ticks, a toppled rack held standing until the
// body reaches it or 5 ticks pass (at once in the frenzy), the strike shakes,
// a cancel forgetting the strike, the moving attack of a charge, "HoundTell"
// quads under a wind-up, the storm and charge orbs shown each frame, a
// vanished boss state, and the death timed once, its landing raising the
// shipped slam dust, and the storm step's live lane under its beam.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/hound/HoundAttackEffects.h"
#include "presentation/bosses/hound/HoundModel.h"
#include "presentation/bosses/hound/HoundRig.h"
#include "presentation/bosses/hound/LibraryView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/combat/BossRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace {

using presentation::LibraryView;
using sim::AiStage;
using sim::BossAttack;
using sim::SimEvent;
using sim::SimEventType;
using Tier = presentation::FeedbackRules::ShakeTier;

// Each Frame call advances the host by this one step, however far the tick it is given has jumped.
// Going from tick 100 to 109 is therefore nine ticks for the world but a single thirtieth of a
// second for the platform.
constexpr double kTick = 1.0 / 30.0;

// Other means something different for each event type: a rack index for a topple, the attack's
// number for EnemyAttacked, and 0 for the start or 1 for the landing of a charge. The amount is
// given as a float and converted to the simulation's scalar here.
SimEvent Event(SimEventType type, int subject, int other, float amount = 0.0f) {
  SimEvent e;
  e.Type = type;
  e.Subject = subject;
  e.Other = other;
  e.Amount = sim::FromSingle(amount);
  return e;
}

// The fixture pairs a boss that exists only as data with a real view on a bare object. A test
// writes the boss's state with State, draws it with Frame or sends an event straight to the view,
// then reads the view's accessors. The member order matters: the loop holds the world's address,
// so the world is declared first and outlives it.
class LibraryViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    // Only the id is kept from this reference, because the view, the boss state and the events all
    // name the boss by number.
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::LibraryBoss, sim::Vec2{}, sim::EnemyModifier::None);
    body.Radius = sim::SimScalar(2);
    body.Health = body.MaxHealth = sim::SimScalar(1000);
    id = body.Id;
    // Boss() dereferences this pointer without a check, so the state must exist before the lines
    // below fill it in.
    world.Boss = std::make_unique<sim::BossState>();
    Boss().EnemyId = id;
    Boss().Kind = sim::EnemyKind::LibraryBoss;
    Boss().Encounter = 1;
    Boss().Floor = 1;
    Boss().Aim = sim::Vec2{sim::SimScalar(1), sim::SimScalar(0)};
    world.Tick = 100;
    root = &platform::GameObject::Create("Hound");
    // ModelHeight looks this child up by the name "Model", so renaming it would leave that lookup
    // with nothing to read.
    platform::GameObject& model = platform::GameObject::Create("Model", &root->Transform());
    presentation::HoundModel::Build(model, {});
    model.AddComponent<presentation::HoundRig>();
    view = &root->AddComponent<LibraryView>();
    // Both callbacks record only the tier and drop the position and dust, so the tests compare the
    // order and strength of the calls and nothing else.
    view->Bind(
        &loop, id, &library, [this](sim::Vec2, Tier tier, float) { impacts.push_back(tier); },
        [this](sim::Vec2, Tier tier) { shakes.push_back(tier); });
  }
  // The root goes while the world, loop and host still exist, since gtest runs TearDown before it
  // destroys the fixture's members.
  void TearDown() override { platform::Destroy(*root); }
  sim::BossState& Boss() { return *world.Boss; }
  // The attack's number indexes the table that turns a boss attack into an AI attack.
  // WindUpStartTick is written only for a wind-up, so a later Active state keeps it: a wind-up
  // from 100 to 130 followed by Active from 130 still reports 100.
  void State(BossAttack attack, AiStage stage, int start, int end) {
    Boss().Ai.State = sim::StateId(sim::AiAttacks::FromBoss[static_cast<int>(attack)], stage);
    Boss().Ai.StateStartTick = start;
    Boss().Ai.StateEndTick = end;
    if (stage == AiStage::WindUp) Boss().WindUpStartTick = start;
  }
  // The world's tick and all three presentation clocks are set to the same value before the host
  // steps, so the view draws exactly the tick the test names. The world itself is never simulated
  // here; only the fields a test writes change.
  void Frame(int tick) {
    world.Tick = tick;
    loop.SetGuestPresentationClocks(tick, tick, tick);
    host.Step(kTick);
  }
  // The height is local to the root, so it shows how far the model sank and not where the body
  // stands.
  float ModelHeight() const { return root->Transform().Find("Model")->LocalPosition().y; }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  platform::GameObject* root = nullptr;
  LibraryView* view = nullptr;
  std::vector<Tier> impacts;
  std::vector<Tier> shakes;
};

// Presence runs from 1 to 0 over the sink. At tick 109, 9 of the 18 ticks are gone, which gives a
// presence of 0.5 and a depth of half of 4.2, or 2.1.
TEST_F(LibraryViewTest, TheSunkBodyFallsOver18TicksThrough42Metres) {
  State(BossAttack::None, AiStage::Sunk, 100, 200);
  Frame(100);
  EXPECT_EQ(view->Presence(), 1.0f);
  Frame(109);
  EXPECT_FLOAT_EQ(view->Presence(), 0.5f);
  EXPECT_NEAR(ModelHeight(), -2.1f, 1e-5f);
  Frame(118);
  EXPECT_EQ(view->Presence(), 0.0f);
  EXPECT_NEAR(ModelHeight(), -4.2f, 1e-5f);
  // The stage lasts until tick 200, but the sink is over at 118, so presence must hold at 0 and
  // not run negative.
  Frame(130);
  EXPECT_EQ(view->Presence(), 0.0f);
  // Emerging follows the stage's progress.
  State(BossAttack::None, AiStage::Emerging, 130, 150);
  // Five of the stage's twenty ticks have passed, from 130 to 150, so a quarter of the body is
  // back. Unlike the sink, this pace depends on the stage's own length.
  Frame(135);
  EXPECT_FLOAT_EQ(view->Presence(), 0.25f);
  State(BossAttack::None, AiStage::Chase, 150, 300);
  Frame(151);
  EXPECT_EQ(view->Presence(), 1.0f);
  EXPECT_EQ(ModelHeight(), 0.0f);
}

// The simulation marks a rack as down at once, while the view holds its picture upright for a
// while. The event arrives while the world stands at tick 100, so the rack is still up at 104 and
// down at 105.
TEST_F(LibraryViewTest, AToppledRackWaitsForTheBodyOr5TicksButFallsAtOnceInTheFrenzy) {
  // The racks stand around a seat well away from the body.
  Boss().Seat = sim::Vec2{sim::SimScalar(40), sim::SimScalar(0)};
  State(BossAttack::ChainLash, AiStage::Active, 100, 140);
  Boss().StackDownUntilTick[1] = 900;
  view->OnEvent(Event(SimEventType::BossStackToppled, id, 1));
  Frame(101);
  EXPECT_FALSE(view->RackShownDown(1));
  Frame(104);
  EXPECT_FALSE(view->RackShownDown(1));
  Frame(105);
  EXPECT_TRUE(view->RackShownDown(1));

  // The drawn body's path reaching the rack drops it at once.
  Boss().StackDownUntilTick[1] = 0;
  // With the down-until tick cleared, the rack stands again on the next frame, which shows that
  // the view follows the state and not only the event.
  Frame(106);
  EXPECT_FALSE(view->RackShownDown(1));
  Boss().StackDownUntilTick[2] = 900;
  view->OnEvent(Event(SimEventType::BossStackToppled, id, 2));
  const sim::Vec2 rack = sim::BossRules::StackCentre(Boss().Seat, 2);
  // Only the drawn root is moved onto the rack; the simulated body stays at the origin. The next
  // frame is one tick after the event, far short of the 5-tick wait, so the drawn position alone
  // brings the rack down.
  root->Transform().SetPosition({sim::ToSingle(rack.X), 0.0f, sim::ToSingle(rack.Y)});
  Frame(107);
  EXPECT_TRUE(view->RackShownDown(2));

  // The world is still at tick 107 when the next event arrives, and the frame at 111 is only four
  // ticks later. The ordinary wait would keep the rack standing there, so its fall comes from the
  // frenzy's state.
  State(BossAttack::StormCircuit, AiStage::Bursting, 110, 400);
  Boss().StackDownUntilTick[3] = 900;
  view->OnEvent(Event(SimEventType::BossStackToppled, id, 3));
  Frame(111);
  EXPECT_TRUE(view->RackShownDown(3));
  // Indices outside 0..3 are ignored.
  view->OnEvent(Event(SimEventType::BossStackToppled, id, 4));
  view->OnEvent(Event(SimEventType::BossStackToppled, id, -1));
  Frame(112);
  // Rack 0 was never toppled, so it also shows that the out-of-range indices did not spill over
  // onto a valid rack.
  EXPECT_FALSE(view->RackShownDown(0));
}

// The warning is a fraction of the last 23 ticks before the return tick. With a return at 223 it
// begins at 223 - 23 = 200 with 0 and reaches 1 at 223.
TEST_F(LibraryViewTest, ARacksReturnTellFillsOverItsLast23Ticks) {
  State(BossAttack::None, AiStage::Chase, 100, 400);
  Frame(100);
  // Minus one means that no warning is shown, which keeps it apart from the 0 of a warning that
  // has just begun.
  EXPECT_EQ(view->RackWarning(0), -1.0f);
  Boss().Hound.RackReturnTick[0] = 223;
  Frame(200);
  EXPECT_EQ(view->RackWarning(0), 0.0f);
  Frame(223);
  EXPECT_EQ(view->RackWarning(0), 1.0f);
}

// StrikeShake is static and decides from the event and the moving attack alone, so the table needs
// no view state. The two calls after it check that OnEvent passes the result on.
TEST_F(LibraryViewTest, StrikeShakesByAttackAndTheFrenzysWindowTicksStayStill) {
  struct Case {
    SimEvent E;
    BossAttack Moving;
    Tier Want;
  };
  const auto attacked = [&](BossAttack a) {
    return Event(SimEventType::EnemyAttacked, id, static_cast<int>(a));
  };
  // A charge shakes only when it lands, with Other at 1, and only for HoundBite; the same landing
  // under ThunderCharge gives None. For window ticks the amount decides: 18 shakes and 21 does
  // not.
  for (const Case& c :
       {Case{attacked(BossAttack::DoubleBack), BossAttack::None, Tier::Medium},
        {attacked(BossAttack::BoltLines), BossAttack::None, Tier::Medium},
        {attacked(BossAttack::ChainLash), BossAttack::None, Tier::Small},
        {attacked(BossAttack::Cutoff), BossAttack::None, Tier::Small},
        {attacked(BossAttack::HoundBite), BossAttack::None, Tier::None},
        {Event(SimEventType::BossCharged, id, 1), BossAttack::HoundBite, Tier::Medium},
        {Event(SimEventType::BossCharged, id, 1), BossAttack::ThunderCharge, Tier::None},
        {Event(SimEventType::BossCharged, id, 0), BossAttack::HoundBite, Tier::None},
        {Event(SimEventType::BossWindowTick, id, 0, 18.0f), BossAttack::None, Tier::Small},
        {Event(SimEventType::BossWindowTick, id, 0, 21.0f), BossAttack::None, Tier::None},
        {Event(SimEventType::BossStormWallImpact, id, 0), BossAttack::None, Tier::Heavy},
        {Event(SimEventType::BossPursuitZap, id, 0), BossAttack::None, Tier::None}})
    EXPECT_EQ(LibraryView::StrikeShake(c.E, c.Moving), c.Want)
        << static_cast<int>(c.E.Type) << " " << c.E.Other;
  view->OnEvent(Event(SimEventType::BossWindowTick, id, 0, 21.0f));
  view->OnEvent(Event(SimEventType::BossWindowTick, id, 0, 18.0f));
  // Comparing the whole list shows that a tier of None never reaches the callback, since the 21
  // tick was sent first and left no entry.
  EXPECT_EQ(shakes, std::vector<Tier>{Tier::Small});
}

TEST_F(LibraryViewTest, AChargeLandingStrikesWithItsMovingAttackAndACancelForgetsIt) {
  State(BossAttack::HoundBite, AiStage::WindUp, 100, 130);
  // This frame lets the view see HoundBite. The state then changes with no frame in between, so
  // the view must use what it last saw when the charge starts.
  Frame(101);
  // The charge starts after the AI moved on: the attack seen last time moves.
  State(BossAttack::ChainLash, AiStage::WindUp, 101, 130);
  view->OnEvent(Event(SimEventType::BossCharged, id, 0));
  EXPECT_EQ(view->MovingAttack(), BossAttack::HoundBite);
  // The tick is moved without drawing, so a strike tick of 102 must come from the world at the
  // moment of the event and not from the last frame, which was 101.
  world.Tick = 102;
  view->OnEvent(Event(SimEventType::BossCharged, id, 1));
  EXPECT_EQ(view->StrikeTick(), 102);
  // One entry for two charge events: the start was silent and only the landing shook.
  EXPECT_EQ(shakes, std::vector<Tier>{Tier::Medium});
  view->OnEvent(Event(SimEventType::TelegraphCancelled, id, 0));
  // This far-past value stands for no strike, so any test of how recent the strike was fails by a
  // wide margin.
  EXPECT_EQ(view->StrikeTick(), -1000000);
  EXPECT_EQ(view->MovingAttack(), BossAttack::None);
  // A start with neither attack moving moves nothing.
  Frame(103);
  // After the frame at 103 both the last seen attack and the current one are ChainLash, which does
  // not move the body, so the start finds nothing to record.
  view->OnEvent(Event(SimEventType::BossCharged, id, 0));
  EXPECT_EQ(view->MovingAttack(), BossAttack::None);
}

TEST_F(LibraryViewTest, AWindUpPaintsHoundTellQuadsUntilItsStrikeAndTheFeetStayPlanted) {
  Boss().Hound.Origin = sim::Vec2{};
  // Origin and MoveTo give the bite an 8 m path along x, and that one path is warned of by one
  // quad.
  Boss().Hound.MoveTo = sim::Vec2{sim::SimScalar(8), sim::SimScalar(0)};
  State(BossAttack::HoundBite, AiStage::WindUp, 100, 130);
  Frame(110);
  const presentation::BossTelegraphs* tell = view->Telegraphs();
  ASSERT_NE(tell, nullptr);
  EXPECT_EQ(tell->DrawnQuads(), 1);
  // This must stop the test when the list is empty, because the next line reads its first element.
  ASSERT_FALSE(tell->LiveQuads().empty());
  EXPECT_EQ(tell->LiveQuads()[0].Root->Name(), "HoundTell");
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(view->Rig()->PawBone(i)->Position().y, 0.0f, 0.01f) << i;
  State(BossAttack::HoundBite, AiStage::Active, 130, 140);
  // The strike ends the warning: its quads pop and are gone.
  for (int t = 131; t < 141; ++t) Frame(t);
  // The ten frames from 131 to 140 leave time for the pop to play out; the quads need not vanish
  // on the strike's first frame.
  EXPECT_EQ(tell->DrawnQuads(), 0);
}

TEST_F(LibraryViewTest, TheStormStepPaintsItsLiveLaneUnderTheBeamOnlyWhileItSweeps) {
  Boss().Seat = sim::Vec2{};
  Boss().Marks = {sim::Vec2{}, sim::Vec2{sim::SimScalar(1), sim::SimScalar(0)}};
  // An entry can stay in the painter's list while its object is gone or switched off, so both are
  // checked before it counts as shown.
  auto painted = [this] {
    std::vector<const platform::GameObject*> shown;
    for (const auto& quad : view->Telegraphs()->PaintedQuads())
      if (quad.Root.Get() != nullptr && quad.Root->ActiveSelf()) shown.push_back(quad.Root.Get());
    return shown;
  };
  State(BossAttack::DoubleBack, AiStage::WindUp, 100, 130);
  Frame(115);
  ASSERT_NE(view->Telegraphs(), nullptr);
  EXPECT_TRUE(painted().empty()) << "the wind-up warns with its sector, not the lane";
  State(BossAttack::DoubleBack, AiStage::Active, 130, 160);
  // The first active frame ends the wind-up's warning, which clears the painter.
  Frame(130);
  // These ticks lie near the start, at the middle and near the end of the sweep, so the lane has
  // to be repainted with the beam and not merely left behind from the first frame.
  for (const int tick : {131, 145, 159}) {
    SCOPED_TRACE(tick);
    Frame(tick);
    const auto shown = painted();
    ASSERT_EQ(shown.size(), 1u);
    // The expected end comes from the simulation's own sweep rule: tick 145 is 15 ticks into 30.
    // The lane is thus checked against the rule that drives the beam, not against fixed
    // coordinates.
    const sim::SimScalar sweep =
        sim::HoundRules::StormStepSweepProgress(sim::SimScalar(tick - 130), 30);
    const sim::Vec2 end = presentation::HoundAttackEffects::StepEnd(Boss(), sweep, nullptr);
    // The lane runs from the step's origin to the beam's end where it meets
    // the arena's edge: its middle sits halfway along the beam.
    const platform::Vector3 at = shown[0]->Transform().Position();
    // Seat and first mark are both at the origin, so half the end point is the lane's middle. The
    // tolerance is 0.6 m on each axis.
    EXPECT_NEAR(at.x, 0.5f * sim::ToSingle(end.X), 0.6f);
    EXPECT_NEAR(at.z, 0.5f * sim::ToSingle(end.Y), 0.6f);
  }
  State(BossAttack::DoubleBack, AiStage::Dash, 160, 170);
  Frame(162);
  EXPECT_TRUE(painted().empty());
}

TEST_F(LibraryViewTest, AVanishedBossStateDiscardsTheViewWithoutThrowing) {
  State(BossAttack::None, AiStage::Chase, 100, 400);
  Frame(100);
  EXPECT_TRUE(view->Bound());
  // The enemy itself stays in the world and only its boss state goes. From here on the test must
  // not call Boss(), which would dereference null.
  world.Boss.reset();
  Frame(101);
  EXPECT_FALSE(view->Bound());
  EXPECT_FALSE(view->Enabled());
  EXPECT_EQ(view->Presence(), 0.0f);
}

// Redraw is given its time and step directly, so the death can be moved to any moment without
// stepping the host.
TEST_F(LibraryViewTest, DieTwiceStartsOnceAndEachThresholdFiresOnceEvenWhenSkipped) {
  view->Die();
  // The host's clock does not move between the two Die calls, so this is the start of the death
  // whichever of them counts.
  const float start = platform::Time::ScaledTime();
  view->Die();
  EXPECT_TRUE(view->Dying());
  EXPECT_FALSE(view->Bound());
  view->Redraw(start + 0.5f, 0.5f);
  EXPECT_TRUE(impacts.empty());
  // One long frame passes the landing and the break at once: both, in order.
  view->Redraw(start + 3.0f, 2.5f);
  EXPECT_EQ(impacts, (std::vector<Tier>{Tier::Heavy, Tier::Medium}));
  // Three steps have passed but only two impacts were sent, so one of the steps reports nothing
  // through the callback.
  EXPECT_EQ(view->DeathSteps(), 3);
  view->Redraw(start + 4.0f, 1.0f);
  EXPECT_EQ(impacts.size(), 2u);
}

TEST_F(LibraryViewTest, TheBodyLandsAt11SecondsInTheShippedSlamDustHalfAgainAsWide) {
  presentation::RegisterEffectAssets();
  library.SlamDust = presentation::EffectCatalogue()->SlamDust;
  ASSERT_TRUE(platform::Assets::Detail::HasTemplate(library.SlamDust));
  // The root is lifted to 0.5 on purpose: the dust must appear at a height of 0.08, near the
  // floor, whatever the body's own height.
  root->Transform().SetPosition(platform::Vector3(3.0f, 0.5f, -2.0f));
  view->Die();
  const float start = platform::Time::ScaledTime();
  // 1.05 s and 1.15 s lie on either side of the landing at 1.1 s.
  view->Redraw(start + 1.05f, 1.05f);
  EXPECT_EQ(view->DeathDust(), nullptr) << "still falling";
  view->Redraw(start + 1.15f, 0.1f);
  const platform::GameObject* dust = view->DeathDust();
  ASSERT_NE(dust, nullptr);
  EXPECT_EQ(dust->Transform().Parent(), &root->Transform());
  EXPECT_NEAR(dust->Transform().Position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(dust->Transform().Position().y, 0.08f, 1e-5f);
  EXPECT_NEAR(dust->Transform().Position().z, -2.0f, 1e-5f);
  const platform::GameObject* authored = platform::Assets::Template(library.SlamDust);
  // The true argument includes inactive children, so the particle system is found even where its
  // object is switched off.
  const auto* was = authored->GetComponentInChildren<platform::ParticleSystem>(true);
  const auto* now = dust->GetComponentInChildren<platform::ParticleSystem>(true);
  ASSERT_NE(was, nullptr);
  ASSERT_NE(now, nullptr);
  // The width is compared with the template's own radius, so the check still holds when the dust
  // is authored anew, and it shows that the scaling was applied to the copy.
  EXPECT_NEAR(now->Settings().Shape.Radius, was->Settings().Shape.Radius * 1.5f, 1e-5f);
  view->Redraw(start + 1.3f, 0.15f);
  EXPECT_EQ(view->DeathDust(), dust) << "raised once";
}

// Two sets of orbs are shown side by side: charge orbs that belong to the wind-up, and storm orbs
// that follow the boss's own orb list. Only the first set may react to a cancel.
TEST_F(LibraryViewTest, TheHowlsChargeOrbsAndTheStormOrbsShowEachFrameAndACancelHidesTheCharge) {
  State(BossAttack::ThunderHowl, AiStage::WindUp, 100, 160);
  for (int m = 0; m < 8; ++m)
    Boss().Marks.push_back(sim::Vec2{sim::SimScalar(m), sim::SimScalar(3)});
  sim::HoundOrb orb;
  // Equal positions now and before keep the orb at rest, and its end tick of 300 lies well beyond
  // the frame drawn at 101.
  orb.Position = orb.PreviousPosition = sim::Vec2{sim::SimScalar(5), sim::SimScalar(0)};
  orb.EndTick = 300;
  Boss().Hound.Orbs.push_back(orb);
  Frame(101);
  const presentation::HoundAttackEffects& attacks = *view->Attacks();
  const auto shown = [](const presentation::HoundOrbVisual& o) {
    return o.Root()->GameObject().ActiveSelf();
  };
  // Six charge orbs exist, but with the howl's eight marks only the first four are lit.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(shown(attacks.ChargeOrbs()[k]), k < 4) << k;
  ASSERT_EQ(attacks.Orbs().size(), 1u);
  EXPECT_TRUE(shown(attacks.Orbs()[0]));
  // No frame follows, so the cancel must hide the charge orbs at once and not at the next draw.
  view->OnEvent(Event(SimEventType::TelegraphCancelled, id, 0));
  for (int k = 0; k < 6; ++k) EXPECT_FALSE(shown(attacks.ChargeOrbs()[k])) << k;
  EXPECT_TRUE(shown(attacks.Orbs()[0]));
}

}  // namespace
