// The Warden's ground warnings: the shapes each attack lays down (the rift
// slam's cone, the shard fan, the flame bands, arc lanes cut at the wall,
// the nova's arena with its holes), the wall every shape carries, the quads
// they are painted on, and how a warning ends: a pop, a shatter, a vanish
// while the Warden sinks, a replaced warning's fade; no flash when flashes
// are off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/profile/Preferences.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Properties.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningSpells.h"

namespace {

using presentation::WardenView;
using sim::AiAttack;
using sim::AiStage;
using sim::SimScalar;
using sim::Vec2;
using Desc = WardenView::Desc;

// Checks the Warden's ground warnings at two depths. Describe and the static builders, such as
// Arena and ArcLane, give plain shape records whose numbers are compared, while Draw paints such
// records on quads whose properties, scale and on-off state are read back. The tests steer the
// view by editing one shared state, whose attack stage, start tick and end tick decide what is on
// show. An ending needs two draws, one with the warning up and one after the state has changed,
// and those tests both step the host and pass a later tick.
constexpr double kTick = 1.0 / 30.0;

float F(SimScalar v) { return sim::ToSingle(v); }
Vec2 V(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

// Swaps an empty block into the renderer, reads the value from the block that comes out, and swaps
// it back. A name that was not set gives -99, which no check here expects, so a missing property
// fails its check instead of passing as zero. std::get throws if the property holds another type.
float FloatOf(const platform::MeshRenderer* r, const char* name) {
  platform::PropertyBlock block;
  const_cast<platform::MeshRenderer*>(r)->SwapPropertyBlock(block);
  const auto v = block.Get(name);
  // Without this second swap the renderer would keep the empty block, and later reads in the same
  // test would find nothing.
  const_cast<platform::MeshRenderer*>(r)->SwapPropertyBlock(block);
  return v.has_value() ? std::get<float>(*v) : -99.0f;
}
// Works as FloatOf does, but reads the colour as a Vector4 and gives -99 in each channel when the
// name is missing.
platform::Color ColourOf(const platform::MeshRenderer* r, const char* name) {
  platform::PropertyBlock block;
  const_cast<platform::MeshRenderer*>(r)->SwapPropertyBlock(block);
  const auto v = block.Get(name);
  const_cast<platform::MeshRenderer*>(r)->SwapPropertyBlock(block);
  return v.has_value() ? std::get<platform::Vector4>(*v) : platform::Vector4(-99.0f);
}

// A Warden view bound to a library whose telegraph template is the real
// one, drawn directly against a hand-made world.
class WardenShapes : public ::testing::Test {
 protected:
  // The endings test also calls this by hand, so it has to bear running more than once in a test.
  // Each run makes a new Warden object and points view at it, while the attack stage and the marks
  // in state carry over.
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    body.Id = 7;
    body.Position = V(0.0f, 0.0f);
    body.Radius = SimScalar(2);
    state.EnemyId = 7;
    state.Encounter = 1;
    state.Facing = Vec2(SimScalar(1), SimScalar(0));
    view = &platform::GameObject::Create("Warden").AddComponent<WardenView>();
    // No game loop is bound, so the world, state and body reach the view through the arguments of
    // Describe and Draw. The 7 is the same id as in body and state.
    view->Bind(nullptr, 7, &library, {}, {});
  }
  // The preferences outlive a single test, and the flash test turns flashes off, so the setting is
  // put back for whichever test runs next.
  void TearDown() override { game::Preferences::Current().hitFlash = game::FlashLevel::Full; }

  // Progress runs from 0 at start to 1 at end, so a warning from 100 to 160 is half done at tick
  // 130.
  void Wind(AiAttack attack, int start, int end) {
    state.Ai.State = sim::StateId(attack, AiStage::WindUp);
    state.Ai.StateStartTick = start;
    state.Ai.StateEndTick = end;
  }
  void Draw(int tick, float alpha = 0.0f) { view->DrawTelegraph(world, state, body, tick, alpha); }
  // Counts the quads that are switched on, not the size of the pool, because spare quads stay in
  // the pool switched off.
  int ActiveQuads() const {
    int n = 0;
    for (const WardenView::Quad& q : view->Quads())
      if (q.Root->ActiveSelf()) ++n;
    return n;
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  sim::EnemyState body;
  sim::WardenState state;
  WardenView* view = nullptr;
};

TEST_F(WardenShapes, RiftSlamIsA45DegreeConeToTheWardensReachCutAtTheWall) {
  Wind(AiAttack::RiftSlam, 100, 160);
  std::vector<Desc> into;
  float progress = -1.0f;
  view->Describe(world, state, body, 130, 0.0f, into, progress);
  ASSERT_EQ(into.size(), 1u);
  const Desc& d = into[0];
  EXPECT_EQ(d.Shape, presentation::DangerLook::ShapeSector);
  // Size holds the full extent of the shape, so the reach of 24.9257 m is doubled.
  EXPECT_NEAR(F(d.Size.X), 2.0f * 24.9257f, 1e-3f);
  // The opening is stored as the cosine of its half angle: 45 degrees is 22.5 on each side of the
  // facing. The factor 0.017453292 turns degrees into radians.
  EXPECT_NEAR(d.ArcCos, std::cos(22.5f * 0.017453292f), 1e-6f);
  EXPECT_FLOAT_EQ(d.Yaw, 0.0f);
  EXPECT_FLOAT_EQ(progress, 0.5f);
  // The wall: the rift 5 m ahead of the Warden, the arena's radius.
  const Desc walled = WardenView::Walled(d, V(5.0f, 0.0f), 16.9257f);
  // With the Warden at the origin and no yaw, the rift at (5, 0) keeps its coordinates in the
  // shape's own axes. The third value carries the arena's radius.
  EXPECT_NEAR(walled.Wall.x, 5.0f, 1e-5f);
  EXPECT_NEAR(walled.Wall.y, 0.0f, 1e-5f);
  EXPECT_NEAR(walled.Wall.z, 16.9257f, 1e-4f);
  EXPECT_EQ(walled.Wall.w, 0.0f);
}

TEST_F(WardenShapes, SevenShardLanesFanFromMinus30ToPlus30AndOneFliesStraight) {
  Wind(AiAttack::ShardVolley, 100, 160);
  std::vector<Desc> into;
  float progress = 0.0f;
  view->Describe(world, state, body, 100, 0.0f, into, progress);
  ASSERT_EQ(into.size(), 7u);
  const float range = F(sim::Tuning::WardenShardRange);
  for (int i = 0; i < 7; ++i) {
    // Lane 0 lies at -30 degrees, lane 3 at 0 and lane 6 at +30.
    const float degrees = -30.0f + 10.0f * static_cast<float>(i);
    const Desc& d = into[static_cast<std::size_t>(i)];
    // FootprintYaw turns the other way from the simulation's angle.
    EXPECT_NEAR(d.Yaw, -degrees, 1e-3f) << i;
    // A lane starts at the Warden's rim, 2 m out, and its centre lies half the range beyond that.
    const float along = 2.0f + range * 0.5f;
    EXPECT_NEAR(F(d.Centre.X), along * std::cos(degrees * 0.017453292f), 1e-3f) << i;
    EXPECT_NEAR(F(d.Centre.Y), along * std::sin(degrees * 0.017453292f), 1e-3f) << i;
    // The length is the range plus a rounded end of 0.25 m at each side; the width of 0.5 m is
    // twice that same half width.
    EXPECT_NEAR(F(d.Size.X), range + 0.5f, 1e-3f);
    EXPECT_NEAR(F(d.Size.Y), 0.5f, 1e-5f);
    EXPECT_EQ(d.FillMode, presentation::DangerLook::FillAlong);
  }
  EXPECT_FLOAT_EQ(WardenView::ShardHalfWidth(), 0.25f);
}

TEST_F(WardenShapes, ShapeBuildersTable) {
  struct Case {
    const char* Name;
    Desc D;
    float Shape, SizeX, ArcCos, Corner, FillMode;
  };
  const Vec2 c = V(1.0f, 2.0f);
  // Size is the outer diameter and Corner the thickness inward from it. The ring takes its middle
  // radius 5 and thickness 2, so it ends at 6 and is 12 across. The annulus takes its inner edge
  // 10, so its thickness is 24.9257 - 10 = 14.9257. The band from 4.5 to 7 is 14 across and 2.5
  // thick.
  const Case cases[] = {
      {"circle", WardenView::Circle(c, SimScalar(2)), 0, 4, 0, 0, 0},
      {"ring", WardenView::Ring(c, SimScalar(5), SimScalar(2)), 4, 12, 1, 2, 0},
      {"annulus", WardenView::Annulus(c, SimScalar(10), sim::Tuning::WardenReach, 3), 4,
       2 * 24.9257f, 1, 14.9257f, 3},
      {"glacial path", WardenView::GlacialPath(c, sim::Tuning::GlacialRingTo), 4, 2 * 16.9257f, 1,
       14.9257f, 0},
      {"flame band", WardenView::FlameBand(c, Vec2(SimScalar(0), SimScalar(1)), 4.5f, 7.0f), 6, 14,
       0.5f, 2.5f, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.D.Shape, k.Shape) << k.Name;
    EXPECT_NEAR(F(k.D.Size.X), k.SizeX, 1e-3f) << k.Name;
    EXPECT_NEAR(F(k.D.Size.Y), k.SizeX, 1e-3f) << k.Name;
    EXPECT_NEAR(k.D.ArcCos, k.ArcCos, 1e-5f) << k.Name;
    EXPECT_NEAR(k.D.Corner, k.Corner, 1e-3f) << k.Name;
    EXPECT_EQ(k.D.FillMode, k.FillMode) << k.Name;
    EXPECT_EQ(k.D.Centre, c) << k.Name;
  }
  // The flame band's reach rides in Radii.y, its inner edge in Radii.x.
  const platform::Vector3 band = WardenView::FlameBandDrawn(4.5f, 7.0f);
  EXPECT_FLOAT_EQ(band.x, 4.5f);
  // The second value is the thickness, 7 - 4.5 = 2.5, and not the outer edge.
  EXPECT_FLOAT_EQ(band.y, 2.5f);
  EXPECT_NEAR(band.z, 24.9257f, 1e-4f);
  // The middle radius 5 plus half the thickness of 2 puts the outer edge at 6.
  EXPECT_NEAR(WardenView::GlacialBandDrawn(5.0f, 2.0f).x, 6.0f, 1e-5f);
  // From 2 m to 16.9257 m is the thickness of 14.9257 m that the table expects for the glacial
  // path.
  EXPECT_NEAR(WardenView::GlacialPathDrawn().x, 2.0f, 1e-5f);
  EXPECT_NEAR(WardenView::GlacialPathDrawn().y, 16.9257f, 1e-4f);
  // Six bands 2.5 m thick with 2 m gaps, the last cut at the reach.
  const auto& bands = presentation::WardenLook::FlameBands(SimScalar(2));
  // A band starts every 2.5 + 2 = 4.5 m. The sixth starts at 22.5 and would end at 25, so it stops
  // at 24.9257 instead.
  const float expected[][2] = {{0, 2.5f},   {4.5f, 7},   {9, 11.5f},
                               {13.5f, 16}, {18, 20.5f}, {22.5f, 24.9257f}};
  ASSERT_EQ(bands.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(bands[i].Inner, expected[i][0], 1e-4f) << i;
    EXPECT_NEAR(bands[i].Outer, expected[i][1], 1e-4f) << i;
  }
  // Lists made for other gaps leave the one already handed out where it is.
  for (int gap = 3; gap < 40; ++gap) (void)presentation::WardenLook::FlameBands(SimScalar(gap));
  // Since bands is a reference, these reads hold only if the 37 lists made by the loop neither
  // moved nor changed the first one.
  ASSERT_EQ(bands.size(), 6u);
  EXPECT_NEAR(bands[5].Outer, expected[5][1], 1e-4f);
}

TEST_F(WardenShapes, ArenaHasAHoleForEachOfUpToThreeSafeMarks) {
  // The fourth mark is there to be dropped, as the shape has room for three holes.
  const std::vector<Vec2> safe = {V(3, 0), V(0, -4), V(-2, 2), V(9, 9)};
  const Desc d = WardenView::Arena(V(1, 1), sim::Tuning::BossArenaRadius, safe);
  EXPECT_EQ(d.Shape, presentation::DangerLook::ShapeArena);
  // Each of the first three components is the radius of one hole, and 0 means that there is no
  // such hole.
  EXPECT_EQ(d.Radii, platform::Vector4(4.0f, 4.0f, 4.0f, 0.0f));
  // Holes are stored relative to the arena's centre: (3, 0) - (1, 1) = (2, -1).
  EXPECT_EQ(d.HoleA, platform::Vector4(2, -1, 0, 0));
  EXPECT_EQ(d.HoleB, platform::Vector4(-1, -5, 0, 0));
  EXPECT_EQ(d.HoleC, platform::Vector4(-3, 1, 0, 0));
  const std::vector<Vec2> one = {V(3, 0)};
  const Desc single = WardenView::Arena(V(0, 0), SimScalar(10), one);
  EXPECT_EQ(single.Radii, platform::Vector4(4.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(single.HoleB, platform::Vector4(0.0f));
}

TEST_F(WardenShapes, ArcLanesAreEvenlySpreadFromTheRimAndCutAtTheWall) {
  Wind(AiAttack::ArcLines, 100, 160);
  state.Aim = Vec2(SimScalar(1), SimScalar(0));
  state.Rift = V(0, 0);
  // Seen from the origin this player stands at 90 degrees, while the lanes are counted from the
  // aim at 0 degrees.
  sim::PlayerState& target =
      world.AddPlayer(V(0.0f, 6.0f), sim::AbilityId::Fireball, sim::AbilityId::FrostNova);
  target.Health = SimScalar(100);
  state.TargetId = target.Id;
  std::vector<Desc> into;
  float progress = 0.0f;
  view->Describe(world, state, body, 100, 0.0f, into, progress);
  const int n = sim::WardenRules::ArcLineCount(1);
  ASSERT_EQ(static_cast<int>(into.size()), n);
  const float step = 360.0f / static_cast<float>(n);
  int leads = 0;
  for (int i = 0; i < n; ++i) {
    const Desc& d = into[static_cast<std::size_t>(i)];
    const float degrees = step * static_cast<float>(i);
    // From the rim at 2 m to the wall at 16.9257 m (the lane's edges leave
    // a little later), the wall circle in the lane's own axes.
    EXPECT_EQ(d.Shape, presentation::DangerLook::ShapeLaneClip) << i;
    // Two yaws a full turn apart mean the same direction, such as 90 and -270, so the wrapped
    // difference is compared and not the plain one.
    EXPECT_NEAR(presentation::WardenLook::WrappedDelta(d.Yaw, -degrees), 0.0f, 2e-3f) << i;
    EXPECT_GT(F(d.Size.X), 14.9257f - 1e-3f);
    EXPECT_LT(F(d.Size.X), 15.0f);
    EXPECT_NEAR(d.Radii.x, 16.9257f, 1e-4f);
    if (d.Lead) ++leads;
  }
  // The target stands at 90 degrees: the lane nearest it leads.
  EXPECT_EQ(leads, 1);
  // NearestLane is given the first lane's angle, the number of lanes and the target's angle. Its
  // index has to be the single lead counted above.
  EXPECT_TRUE(
      into[static_cast<std::size_t>(presentation::WardenLook::NearestLane(0.0f, n, 90.0f))].Lead);
  // A lane whose end falls short of the wall keeps its capsule.
  const Desc shortLane = WardenView::ArcLane(V(0, 0), Vec2(SimScalar(1), SimScalar(0)), V(10, 0),
                                             SimScalar(1), V(0, 0), SimScalar(16));
  EXPECT_EQ(shortLane.Shape, presentation::DangerLook::ShapeCapsule);
  // 10 m of lane plus a rounded end of 1 m at each side makes 12 m. The tip at 11 m is still
  // inside the 16 m wall.
  EXPECT_NEAR(F(shortLane.Size.X), 12.0f, 1e-4f);
}

TEST_F(WardenShapes, ThunderDiscsOfLandedBoltsGoAndProgressFollowsTheNextBolt) {
  state.Marks = {V(1, 0), V(2, 0), V(3, 0)};
  state.Ai.State = sim::StateId(AiAttack::ThunderCall, AiStage::Active);
  state.Ai.StateStartTick = 100;
  state.Ai.StateEndTick = 400;
  std::vector<Desc> into;
  float progress = 0.0f;
  // Bolts are counted from 0, so this is the tick on which the second mark, (2, 0), is struck.
  const int land1 = sim::WardenAttacks::ThunderLandTick(state, 1);
  view->Describe(world, state, body, land1 - 1, 0.0f, into, progress);
  const int before = static_cast<int>(into.size());
  // Emptied so that the second count cannot include shapes from the first call.
  into.clear();
  view->Describe(world, state, body, land1, 0.0f, into, progress);
  // The disc goes on the landing tick itself, not one tick later.
  EXPECT_EQ(static_cast<int>(into.size()), before - 1);
  ASSERT_FALSE(into.empty());
  // With the first two bolts down, the third mark heads the list.
  EXPECT_EQ(into[0].Centre, V(3, 0));
  EXPECT_GE(progress, 0.0f);
}

TEST_F(WardenShapes, EmberMarksGrowThePoolAndPaintTheFillAndTheRim) {
  Wind(AiAttack::EmberRain, 100, 160);
  for (int i = 0; i < 6; ++i) state.Marks.push_back(V(static_cast<float>(i), 1.0f));
  Draw(130);
  ASSERT_EQ(view->Quads().size(), 6u);
  EXPECT_EQ(ActiveQuads(), 6);
  const WardenView::Quad& q = view->Quads()[0];
  EXPECT_EQ(q.Root->Name(), "WardenShape");
  EXPECT_EQ(q.Fill->GameObject().Name(), "Fill");
  EXPECT_EQ(q.Rim->GameObject().Name(), "Rim");
  EXPECT_EQ(q.Root->Transform().Parent(), view->Shapes());
  // Fill and rim are two renderers over one shape, told apart by _Part: 1 for the fill and 2 for
  // the rim.
  EXPECT_EQ(FloatOf(q.Fill.Get(), "_Part"), 1.0f);
  EXPECT_EQ(FloatOf(q.Rim.Get(), "_Part"), 2.0f);
  EXPECT_FLOAT_EQ(FloatOf(q.Fill.Get(), "_Fill"), 0.9f);
  EXPECT_FLOAT_EQ(FloatOf(q.Fill.Get(), "_Body"), 0.55f);
  EXPECT_FLOAT_EQ(FloatOf(q.Rim.Get(), "_Ring"), 0.1f);
  EXPECT_FLOAT_EQ(FloatOf(q.Rim.Get(), "_RimLevel"), 1.3f);
  EXPECT_FLOAT_EQ(FloatOf(q.Fill.Get(), "_Progress"), 0.5f);
  EXPECT_EQ(ColourOf(q.Fill.Get(), "_Color"), presentation::EnemyLook::TelegraphColour);
  const platform::Color rim = ColourOf(q.Rim.Get(), "_Color");
  EXPECT_EQ(rim.r, presentation::DangerLook::HostileRim.r);
  EXPECT_EQ(q.Rim->SharedMaterial()->Queue(), 3010);
  // The quad is scaled to the mark's diameter, so 4 stands for a radius of 2 m.
  EXPECT_EQ(q.Fill->Transform().LocalScale(), platform::Vector3(4.0f, 4.0f, 1.0f));
  // Fewer marks: the pool stays, the spare quads switch off.
  state.Marks.resize(2);
  Draw(131);
  EXPECT_EQ(view->Quads().size(), 6u);
  EXPECT_EQ(ActiveQuads(), 2);
}

TEST_F(WardenShapes, EndingsPopShatterOrVanishWhileSinking) {
  struct Case {
    const char* Name;
    bool Cancel;
    AiStage After;  // the stage the wind-up went to
    WardenView::Ending Ending;
  };
  // A change of stage on its own counts as a strike and pops the warning. A cancel before that
  // change shatters it, and a cancelled Warden that goes on to sink shows no ending.
  for (const Case c : {Case{"struck", false, AiStage::Recovery, WardenView::Ending::Pop},
                       {"cancelled", true, AiStage::Recovery, WardenView::Ending::Shatter},
                       {"cancelled sinking", true, AiStage::Sunk, WardenView::Ending::None}}) {
    // A new view for each case keeps the ending of one case from showing up in the next.
    SetUp();
    Wind(AiAttack::RiftSlam, 100, 160);
    Draw(150);
    ASSERT_EQ(ActiveQuads(), 1) << c.Name;
    // The notice has to come before the draw that sees the new stage; without it the same change
    // would read as a strike.
    if (c.Cancel) view->OnTelegraphCancelled();
    state.Ai.State = sim::StateId(AiAttack::RiftSlam, c.After);
    // A sunk Warden has no attack, so the id built in the line above is replaced.
    if (c.After == AiStage::Sunk) state.Ai.State = sim::StateId(AiAttack::None, AiStage::Sunk);
    host.Step(kTick);
    Draw(151);
    EXPECT_EQ(view->CurrentEnding(), c.Ending) << c.Name;
    // With no ending the quad is already off in this draw, while a pop or a shatter keeps it on.
    EXPECT_EQ(ActiveQuads(), c.Ending == WardenView::Ending::None ? 0 : 1) << c.Name;
    if (c.Ending == WardenView::Ending::Shatter) {
      // A third of the way through the shatter the colour has turned.
      host.Step(0.067);
      Draw(153);
      const platform::Color fill = ColourOf(view->Quads()[0].Fill.Get(), "_Color");
      EXPECT_NEAR(fill.b, presentation::EnemyLook::CancelColour.b, 0.05f) << c.Name;
    }
    // Another 0.25 s is enough for either ending to run out.
    host.Step(0.25);
    Draw(160);
    EXPECT_EQ(ActiveQuads(), 0) << c.Name;
  }
}

TEST_F(WardenShapes, AReplacedWarningFadesOnItsOwnPoolAndShattersBeforeTheNova) {
  Wind(AiAttack::RiftSlam, 100, 160);
  Draw(150);
  // The nova follows with no other stage between and no cancel notice, so the next draw has to see
  // by itself that the attack has changed and move the old cone out of the live shapes.
  Wind(AiAttack::VelmoraNova, 160, 250);
  state.Marks = {V(3, 0)};
  host.Step(kTick);
  Draw(161);
  ASSERT_EQ(view->Outgoing().size(), 1u);
  ASSERT_EQ(view->OutQuads().size(), 1u);
  EXPECT_TRUE(view->OutQuads()[0].Root->ActiveSelf());
  EXPECT_EQ(view->Live().size(), 1u);
  EXPECT_EQ(view->Live()[0].Shape, presentation::DangerLook::ShapeArena);
  host.Step(0.25);
  Draw(170);
  EXPECT_TRUE(view->Outgoing().empty());
  // The outgoing list is empty by now, but its quad stays in the pool switched off, which is why
  // index 0 can still be read.
  EXPECT_FALSE(view->OutQuads()[0].Root->ActiveSelf());
}

TEST_F(WardenShapes, NoWarningFlashesWithTheFlashSettingOff) {
  Wind(AiAttack::RiftSlam, 100, 160);
  Draw(159, 0.9f);  // inside the last tenth of a second
  EXPECT_GT(view->TelegraphFlash(), 0.0f);
  game::Preferences::Current().hitFlash = game::FlashLevel::Off;
  // This is slightly later in the same wind-up, with the strike still ahead, so the drop to zero
  // comes from the setting and not from the flash having run out.
  Draw(159, 0.95f);
  EXPECT_EQ(view->TelegraphFlash(), 0.0f);
  EXPECT_EQ(FloatOf(view->Quads()[0].Fill.Get(), "_Flash"), 0.0f);
  // Nor the lead arc lane.
  Wind(AiAttack::ArcLines, 100, 160);
  state.Aim = Vec2(SimScalar(1), SimScalar(0));
  // This player stands along the aim, at 0 degrees, so the first lane is the nearest one.
  sim::PlayerState& target =
      world.AddPlayer(V(6.0f, 0.0f), sim::AbilityId::Fireball, sim::AbilityId::FrostNova);
  target.Health = SimScalar(100);
  state.TargetId = target.Id;
  Draw(120);
  for (const WardenView::Quad& q : view->Quads())
    if (q.Root->ActiveSelf()) {
      // A property that was not set would read as -99, so a match also shows that the zero was
      // written.
      EXPECT_EQ(FloatOf(q.Fill.Get(), "_Flash"), 0.0f);
    }
}

}  // namespace
