// The Warden's attack moments and floor rifts against a hand-made world: the
// slam's reach, chunks and scar, the rim lash's cracks and shock rings, the
// camera shakes, the departure and landing rifts, and clearing it all.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/staging/WardenRift.h"
#include "presentation/bosses/warden/WardenSlamCrack.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningSpells.h"

namespace {

namespace FeedbackRules = presentation::FeedbackRules;
using presentation::WardenView;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;
using sim::WardenAttack;
namespace Look = presentation::WardenLook;

constexpr double kTick = 1.0 / 30.0;
constexpr float kPi = 3.14159265f;

Vec2 V(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

float Arena() { return sim::ToSingle(sim::Tuning::BossArenaRadius); }

// Where a ray from `from` at `degrees` leaves the arena around the origin.
float Exit(float fx, float fy, float degrees) {
  // Solves |from + t * direction| = radius for t and takes the positive root, the exit ahead. With
  // a radius of 16.93, a ray from (10, 0) at 0° gives -10 + 16.93 = 6.93, and one at 67.5° gives
  // about 10.36. The start must lie inside the arena.
  const float c = std::cos(degrees * kPi / 180.0f);
  const float s = std::sin(degrees * kPi / 180.0f);
  const float b = fx * c + fy * s;
  return -b + std::sqrt(b * b - (fx * fx + fy * fy - Arena() * Arena()));
}

platform::Vector4 ColourOf(const platform::Renderer& r) {
  // Empty until something has written `_Color` to this renderer; the line below then falls back to
  // a vector built from -1.
  auto v = r.GetPropertyBlock().Get("_Color");
  return v ? std::get<platform::Vector4>(*v) : platform::Vector4(-1.0f);
}

// The root may already be destroyed, so it is checked before it is dereferenced. A quad that is
// gone counts as inactive.
bool Active(const WardenView::Quad& q) { return q.Root.Get() && q.Root->ActiveSelf(); }

// A rift counts as open while its well is drawn. One that was never made counts as shut, so the
// tests first expect it open where they later expect it shut.
bool Open(const presentation::WardenRift* rift) {
  return rift != nullptr && rift->Well() != nullptr && rift->Well()->Enabled();
}

struct Shake {
  Vec2 At;
  FeedbackRules::ShakeTier Tier;
};

// The Warden stands at (10, 0), off the arena's centre, so the distance to the wall depends on the
// direction. Impacts and shakes are recorded separately, because one moment can report to both.
class WardenMoments : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::Warden, V(10.0f, 0.0f), sim::EnemyModifier::None);
    id = body.Id;
    world.Warden = std::make_unique<sim::WardenState>();
    Warden().EnemyId = id;
    Warden().Encounter = 1;
    Warden().Phase = sim::WardenPhase::Attuned;
    Warden().Facing = V(1.0f, 0.0f);
    world.Tick = 100;
    view = &platform::GameObject::Create("Warden").AddComponent<WardenView>();
    // The two callbacks keep the place and the tier of each report. The third argument of the
    // impact callback is dropped.
    view->Bind(
        &loop, id, &library,
        [this](Vec2 at, FeedbackRules::ShakeTier tier, float) {
          impacts.push_back({at, tier});
        },
        [this](Vec2 at, FeedbackRules::ShakeTier tier) {
          shakes.push_back({at, tier});
        });
    State(AiAttack::None, AiStage::Idle, 90, 0);
    // Shows the view an idle Warden first, so the stages that the tests set next arrive as
    // changes.
    Frame(100);
  }
  // The preferences are shared by the whole process. Without this reset the test that turns the
  // flash off would affect those that run after it.
  void TearDown() override { game::Preferences::Current().hitFlash = game::FlashLevel::Full; }

  sim::WardenState& Warden() { return *world.Warden; }
  // Looks the body up by id on each call instead of keeping a reference into the world's storage.
  const sim::EnemyState& Body() { return *world.FindEnemy(id); }
  void State(AiAttack attack, AiStage stage, int start, int end) {
    Warden().Ai.State = sim::StateId(attack, stage);
    Warden().Ai.StateStartTick = start;
    Warden().Ai.StateEndTick = end;
  }
  // Moves the sim to `tick` and the frame clock by `seconds`, independently of each other. What
  // runs on ticks and what runs on frame time can thus be tested apart.
  void Frame(int tick, double seconds = kTick) {
    world.Tick = tick;
    loop.SetGuestPresentationClocks(tick, tick, tick);
    host.Step(seconds);
  }
  // Frames until `seconds` after `from` on the view's frame clock.
  void Until(float from, float seconds) {
    // Steps by just the time still missing and leaves the sim tick alone. A moment already passed
    // does nothing, so calls sharing one start must go in rising order.
    const float left = from + seconds - platform::Time::ScaledTime();
    if (left > 0.0f) Frame(world.Tick, left);
  }
  // The Warden's place on the floor in world space at height 0.04; sim y becomes world z. The
  // distances below are measured from here, not from the arena's centre.
  platform::Vector3 Origin() { return game::SimSpace::ToWorld(Body().Position, 0.04f); }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  WardenView* view = nullptr;
  std::vector<Shake> impacts;
  std::vector<Shake> shakes;
};

TEST(WardenMomentLooks, ShakeTiersOfTheAttacks) {
  using T = FeedbackRules::ShakeTier;
  // The last two entries are cast from 10 and -1, values past either end of the listed attacks.
  // They must give no shake and not read outside a table.
  const std::vector<std::pair<WardenAttack, T>> cases{{WardenAttack::None, T::None},
                                                      {WardenAttack::EmberRain, T::Small},
                                                      {WardenAttack::FlameSweep, T::Medium},
                                                      {WardenAttack::ShardVolley, T::Small},
                                                      {WardenAttack::GlacialRing, T::Small},
                                                      {WardenAttack::ThunderCall, T::Small},
                                                      {WardenAttack::ArcLines, T::Medium},
                                                      {WardenAttack::RiftSlam, T::Medium},
                                                      {WardenAttack::VelmoraNova, T::Heavy},
                                                      {WardenAttack::RimLash, T::Medium},
                                                      {static_cast<WardenAttack>(10), T::None},
                                                      {static_cast<WardenAttack>(-1), T::None}};
  for (const auto& [attack, tier] : cases)
    EXPECT_EQ(Look::ShakeOf(attack), tier) << static_cast<int>(attack);
}

TEST(WardenMomentLooks, RiftOpeningsAtTheirEdges) {
  // The departure rift opens over the first 0.15 of the teleport, is still full at 0.6 and is shut
  // by 0.95.
  EXPECT_FLOAT_EQ(Look::TeleportDepartRift(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Look::TeleportDepartRift(0.15f), 1.0f);
  EXPECT_FLOAT_EQ(Look::TeleportDepartRift(0.6f), 1.0f);
  EXPECT_FLOAT_EQ(Look::TeleportDepartRift(0.95f), 0.0f);
  // The landing rift is still shut at 0.1 and full at the end. Its close is a separate curve,
  // still full at 0.35 of the rise that follows.
  EXPECT_FLOAT_EQ(Look::TeleportLandingRift(0.1f), 0.0f);
  EXPECT_FLOAT_EQ(Look::TeleportLandingRift(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(Look::TeleportLandingClose(0.35f), 1.0f);
  EXPECT_FLOAT_EQ(Look::TeleportLandingClose(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Look::ChangeRift(0.4f), 0.0f);
  // Half open at 0.7, midway between the start at 0.4 and the end at 1.
  EXPECT_FLOAT_EQ(Look::ChangeRift(0.7f), 0.5f);
  EXPECT_NEAR(Look::LashCrackInner(), 11.8f, 1e-5f);
  // The outer cracks keep 1.8 m inside the arena's radius.
  EXPECT_NEAR(Look::LashCrackOuter(), Arena() - 1.8f, 1e-5f);
}

// The nearest of the three wall exits, never beyond the slam's reach.
TEST_F(WardenMoments, SlamReachIsTheNearestOfThreeWallExits) {
  struct Case {
    float X, Y, FacingX, FacingY, Expected;
  };
  // The rays tried are the facing and the two cone edges, 22.5° to either side. From (10, 0)
  // facing 90°, the facing ray runs about 13.66 m, but the edge at 67.5° leans towards the near
  // wall and leaves after 10.36 m. Facing -x, the wall is more than 25 m away and the slam's own
  // reach decides.
  const Case cases[] = {
      {0.0f, 0.0f, 1.0f, 0.0f, Arena()},                    // every ray at the wall
      {10.0f, 0.0f, 1.0f, 0.0f, Exit(10.0f, 0.0f, 0.0f)},   // the facing ray nearest
      {10.0f, 0.0f, 0.0f, 1.0f, Exit(10.0f, 0.0f, 67.5f)},  // a cone edge nearest
      {10.0f, 0.0f, -1.0f, 0.0f, sim::ToSingle(sim::Tuning::RiftSlamReach)},  // capped
  };
  for (const Case& c : cases)
    EXPECT_NEAR(view->SlamReach(V(c.X, c.Y), V(c.FacingX, c.FacingY), 22.5f), c.Expected, 2e-3f)
        << c.X << " " << c.FacingX << "," << c.FacingY;
}

TEST_F(WardenMoments, TheSlamThrowsChunksShortOfTheWallAndScarsUpToIt) {
  Warden().Facing = V(0.0f, 1.0f);
  // Called directly, without a wind-up, so what follows depends only on the body, the facing and
  // the tick.
  view->Slammed(Body(), Warden(), 100);
  const float reach = Exit(10.0f, 0.0f, 67.5f);
  ASSERT_EQ(view->Shards().size(), static_cast<std::size_t>(WardenView::SlamChunks));
  const platform::Vector3 o = Origin();
  // Chunks start near the body's rim, at nine tenths of its radius, and not at its centre.
  const float inner = 0.9f * sim::ToSingle(Body().Radius);
  for (const WardenView::Shard& s : view->Shards()) {
    const platform::Vector3 p = s.T->Position();
    const float d = std::hypot(p.x - o.x, p.z - o.z);
    EXPECT_GE(d, inner - 1e-3f);
    // With a reach of about 10.36 m the chunks stay within 9.36 m. The scar below uses the whole
    // reach, so the two limits differ by 1 m.
    EXPECT_LE(d, reach - 1.0f + 1e-3f);
    // Inside the 45° cone about the facing (world z is the sim's y).
    const float bearing = std::atan2(p.z - o.z, p.x - o.x) * 180.0f / kPi;
    EXPECT_NEAR(bearing, 90.0f, 22.5f + 1e-3f);
    // Slam chunks are plain rock; glowing ones come with the rim lash.
    EXPECT_FALSE(s.Glow);
  }
  ASSERT_EQ(view->SlamScars().size(), 1u);
  const auto* scar = view->SlamScars()[0]->GetComponent<presentation::WardenSlamCrack>();
  ASSERT_NE(scar, nullptr);
  EXPECT_NEAR(scar->Reach(), reach, 2e-3f);
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_EQ(shakes[0].Tier, FeedbackRules::ShakeTier::Medium);
}

TEST_F(WardenMoments, TheSameSlamThrowsTheSameChunks) {
  view->Slammed(Body(), Warden(), 100);
  std::vector<platform::Vector3> first;
  // Copies the positions, since the transforms go when the residue is cleared.
  for (const WardenView::Shard& s : view->Shards()) first.push_back(s.T->Position());
  // Empties the lists at once, so the second slam's chunks start at index 0 again and can be
  // compared one by one.
  view->ClearAttackResidue();
  EXPECT_TRUE(view->Shards().empty());
  EXPECT_TRUE(view->SlamScars().empty());
  // Same body, facing and tick as before. The scatter must come from such inputs and not from a
  // running random state, or the chunks would land elsewhere.
  view->Slammed(Body(), Warden(), 100);
  ASSERT_EQ(view->Shards().size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_FLOAT_EQ(view->Shards()[i].T->Position().x, first[i].x);
    EXPECT_FLOAT_EQ(view->Shards()[i].T->Position().z, first[i].z);
  }
}

TEST_F(WardenMoments, TheRimLashLaysNineCracksOverThreeDistancesAndAngles) {
  view->RimLashed(Body(), Warden(), 100);
  ASSERT_EQ(view->Cracks().size(), 9u);
  const float middle = 0.5f * (Look::LashCrackInner() + Look::LashCrackOuter());
  // Crack i takes distance i % 3, so 0, 3 and 6 lie on the inner ring, 1, 4 and 7 on the middle
  // one and 2, 5 and 8 on the outer one.
  const float distances[] = {Look::LashCrackInner(), middle, Look::LashCrackOuter()};
  const platform::Vector3 o = Origin();
  // The expected bearing of crack i when `laid` cracks already lie on the floor. Within the first
  // lash both numbers agree: crack 1 gives 11 + 40 + 29 = 80, plus 53 times the Warden's id,
  // folded below 360.
  auto angleOf = [&](int i, int laid) {
    return std::fmod(static_cast<float>((i % 2) * 11 + i * 40 + id * 53 + laid * 29), 360.0f);
  };
  for (int i = 0; i < 9; ++i) {
    const platform::Vector3 p = view->Cracks()[static_cast<std::size_t>(i)]->Transform().Position();
    EXPECT_NEAR(std::hypot(p.x - o.x, p.z - o.z), distances[i % 3], 1e-3f) << i;
    // Lifted 0.012 above the origin's height, to a world height of 0.052.
    EXPECT_NEAR(p.y, o.y + 0.012f, 1e-5f);
    float bearing = std::atan2(p.z - o.z, p.x - o.x) * 180.0f / kPi;
    // `atan2` answers from -180 to 180 while `angleOf` counts from 0 to 360, so negative bearings
    // are moved up before comparing.
    if (bearing < 0.0f) bearing += 360.0f;
    EXPECT_NEAR(bearing, angleOf(i, i), 1e-2f) << i;
  }
  // 64 chunks flying in from the rim, every fourth one glowing.
  ASSERT_EQ(view->Shards().size(), 64u);
  for (std::size_t i = 0; i < view->Shards().size(); ++i) {
    const WardenView::Shard& s = view->Shards()[i];
    EXPECT_EQ(s.Glow, i % 4 == 0);
    const platform::Vector3 p = s.T->Position();
    const float d = std::hypot(p.x - o.x, p.z - o.z);
    // With a radius of 16.93 the chunks start between 14.43 and 16.13 m from the Warden.
    EXPECT_GE(d, Arena() - 2.5f - 1e-3f);
    EXPECT_LE(d, Arena() - 0.8f + 1e-3f);
    // The dot product of the velocity and the offset from the Warden is negative when a chunk
    // flies inwards.
    EXPECT_LT(s.Velocity.x * (p.x - o.x) + s.Velocity.z * (p.z - o.z), 0.0f);
  }
  // A second lash starts from other angles: nine cracks already lie.
  view->RimLashed(Body(), Warden(), 200);
  ASSERT_EQ(view->Cracks().size(), 18u);
  // Index 9 is the first crack of the second lash: the new cracks are added behind the old ones,
  // which stay.
  const platform::Vector3 p = view->Cracks()[9]->Transform().Position();
  float bearing = std::atan2(p.z - o.z, p.x - o.x) * 180.0f / kPi;
  if (bearing < 0.0f) bearing += 360.0f;
  EXPECT_NEAR(bearing, angleOf(0, 9), 1e-2f);
  // Nine more cracks laid shift the angle by 9 * 29 = 261°, so the second set doesn't cover the
  // first.
  EXPECT_GT(std::fabs(angleOf(0, 9) - angleOf(0, 0)), 1.0f);
}

TEST_F(WardenMoments, TheEchoRingTrailsBy80MsAndEachRingLasts042Seconds) {
  view->RimLashed(Body(), Warden(), 100);
  // Read once after the lash, so that the times below count from the rings' own start and not from
  // a tick.
  const float start = view->ShockStart();
  const WardenView::Quad& glow = view->ShockQuad(0);
  const WardenView::Quad& shock = view->ShockQuad(1);
  const WardenView::Quad& echo = view->ShockQuad(2);
  struct Case {
    float At;
    bool Glow, Shock, Echo;
  };
  // The glow and the shock end at 0.42 s. The echo runs from 0.08 to 0.50 s, so at 0.45 s it is
  // the only ring left. The times rise, as `Until` can't go back.
  const Case cases[] = {{0.04f, true, true, false},
                        {0.10f, true, true, true},
                        {0.45f, false, false, true},
                        {0.52f, false, false, false}};
  for (const Case& c : cases) {
    Until(start, c.At);
    EXPECT_EQ(Active(glow), c.Glow) << c.At;
    EXPECT_EQ(Active(shock), c.Shock) << c.At;
    EXPECT_EQ(Active(echo), c.Echo) << c.At;
  }
}

TEST_F(WardenMoments, WithTheFlashSettingOffTheLashFlashIsInvisibleButTheRingsAreNot) {
  // Set before the lash, so the setting is in force when its flash begins.
  game::Preferences::Current().hitFlash = game::FlashLevel::Off;
  view->RimLashed(Body(), Warden(), 100);
  Until(view->ShockStart(), 0.05f);
  const WardenView::Quad& flash = view->ShockQuad(3);
  // The flash quad is still switched on; only its alpha is zero. The setting therefore shows in
  // the colour and not in whether the quad is active.
  ASSERT_TRUE(Active(flash));
  EXPECT_EQ(ColourOf(*flash.Fill).w, 0.0f);
  const WardenView::Quad& shock = view->ShockQuad(1);
  ASSERT_TRUE(Active(shock));
  EXPECT_GT(ColourOf(*shock.Fill).w, 0.9f);
}

TEST_F(WardenMoments, StruckWindUpsPlayTheirMomentsWithTheirShakes) {
  using T = FeedbackRules::ShakeTier;
  State(AiAttack::GlacialRing, AiStage::WindUp, 101, 130);
  // The view has to see the wind-up in a frame of its own. The strike then plays when the next
  // frame finds the stage changed to active.
  Frame(101);
  State(AiAttack::GlacialRing, AiStage::Active, 130, 160);
  Frame(130);
  ASSERT_EQ(impacts.size(), 1u);
  // The impact is reported without a tier and the small shake comes through the other callback, so
  // the ring isn't shaken twice.
  EXPECT_EQ(impacts[0].Tier, T::None);
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_EQ(shakes[0].Tier, T::Small);
  // A cancelled slam plays nothing.
  State(AiAttack::RiftSlam, AiStage::WindUp, 161, 190);
  Frame(161);
  // The cancel comes between the wind-up and the next stage. Leaving the wind-up must then not be
  // taken for a strike, so no shake or scar follows.
  view->OnTelegraphCancelled();
  State(AiAttack::None, AiStage::Recovery, 170, 190);
  Frame(170);
  EXPECT_EQ(shakes.size(), 1u);
  EXPECT_TRUE(view->SlamScars().empty());
  // The nova's burst starts its flash; each window tick shakes heavily.
  State(AiAttack::VelmoraNova, AiStage::WindUp, 191, 220);
  Frame(191);
  State(AiAttack::VelmoraNova, AiStage::Active, 220, 280);
  Frame(220);
  // The burst is dated to this very frame, and the screen flash shares its start.
  EXPECT_EQ(view->Nova().Start(), platform::Time::ScaledTime());
  EXPECT_EQ(view->LastFlashStart(), view->Nova().Start());
  // Still the one shake from the ring: the burst itself adds none, and the nova's shakes come from
  // its window ticks.
  ASSERT_EQ(shakes.size(), 1u);
  view->OnWindowTick(V(3.0f, 4.0f));
  ASSERT_EQ(shakes.size(), 2u);
  EXPECT_EQ(shakes[1].Tier, T::Heavy);
  // The shake is centred on the point passed in, not on the Warden at (10, 0).
  EXPECT_EQ(shakes[1].At, V(3.0f, 4.0f));
}

TEST_F(WardenMoments, ATeleportDrawsBothRiftsThenTheyClose) {
  // Set before the stage is shown, because the landing rift is placed from it.
  Warden().TeleportTo = V(-6.0f, 2.0f);
  State(AiAttack::None, AiStage::Teleport, 100, 130);
  // 15 of 30 ticks is 0.5, which lies on the departure rift's full stretch and past the 0.1 where
  // the landing rift starts.
  Frame(115);  // half way: the departure rift wide, the landing one opening
  EXPECT_TRUE(Open(view->Rift()));
  EXPECT_TRUE(Open(view->LandingRift()));
  const platform::Vector3 landing = view->LandingRift()->Transform().Position();
  EXPECT_NEAR(landing.x, -6.0f, 1e-3f);
  EXPECT_NEAR(landing.z, 2.0f, 1e-3f);
  State(AiAttack::None, AiStage::Idle, 130, 0);
  // The teleport is over, but the landing rift must survive the change of stage to play its close.
  Frame(130);
  EXPECT_TRUE(Open(view->LandingRift()));
  Frame(136);  // 0.2 s of the 0.4 s rise: still closing
  EXPECT_TRUE(Open(view->LandingRift()));
  // 12 ticks after the landing make 0.4 s, the end of the rise, where the closing curve reaches 0.
  Frame(142);
  EXPECT_FALSE(Open(view->LandingRift()));
  // The departure rift settles shut over 0.3 s of frames.
  EXPECT_TRUE(Open(view->Rift()));
  // Only one tick passes but 0.3 s of frame time, which shows that this rift settles on the frame
  // clock while the landing rift follows the sim's ticks.
  Frame(143, 0.3);
  EXPECT_FALSE(Open(view->Rift()));
  EXPECT_EQ(view->RiftAmount(), 0.0f);
}

TEST_F(WardenMoments, ClearingCombatReleasesEveryScarAndShutsTheRifts) {
  view->Slammed(Body(), Warden(), 100);
  view->RimLashed(Body(), Warden(), 100);
  State(AiAttack::None, AiStage::ElementTelegraph, 100, 130);
  // 25 of 30 ticks is 0.83 of the telegraph, past the 0.4 where the rift starts to open. The
  // assertions after it make sure there is something to clear.
  Frame(125);
  ASSERT_TRUE(Open(view->Rift()));
  ASSERT_FALSE(view->Cracks().empty());
  // Taken before the clear, because the lists that hold these objects are emptied by it.
  const platform::Ref<presentation::WardenFloorCrack> crack = view->Cracks()[0];
  const platform::Ref<platform::GameObject> scar = view->SlamScars()[0];
  const platform::Ref<platform::Transform> shard = view->Shards()[0].T;
  view->ClearCombatPresentation();
  EXPECT_TRUE(view->Cracks().empty());
  EXPECT_TRUE(view->SlamScars().empty());
  EXPECT_TRUE(view->Shards().empty());
  // Up to here no frame has run since the clear: the lists, the rift and the rings must be reset
  // within the call itself.
  EXPECT_FALSE(Open(view->Rift()));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Active(view->ShockQuad(i)));
  // The objects themselves are gone after one more frame, so their references are checked only
  // then.
  host.Step(kTick);
  EXPECT_EQ(crack.Get(), nullptr);
  EXPECT_EQ(scar.Get(), nullptr);
  EXPECT_EQ(shard.Get(), nullptr);
}

}  // namespace
