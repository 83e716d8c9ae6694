// The Hound's death: the curves of its fall, the pose at the moment of death
// and fallen at landing, cracks capped at full, and the shatter's seeded
// chunks, fixed steps, bounces, flare and arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "presentation/bosses/hound/HoundDeathShatter.h"
#include "presentation/bosses/hound/HoundModel.h"
#include "presentation/bosses/hound/HoundRig.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/mage/CastBursts.h"

namespace {

using platform::Quaternion;
using platform::Vector3;
using presentation::HoundDeathShatter;
using presentation::HoundRig;

constexpr float Pi = 3.14159265358979f;

// The absolute value is needed because q and -q are the same rotation. For unit quaternions 1
// means equal, and the 0.99999 used below allows about half a degree.
float Similar(Quaternion a, Quaternion b) { return std::abs(glm::dot(a, b)); }

// A body shader with the crack and flash properties the death writes.
platform::MaterialPtr CrackMaterial() {
  // The static runs the lambda once, on first use, so the shader is registered a single time and
  // the tests share one material.
  static const platform::MaterialPtr material = [] {
    using platform::PropertyType;
    // Registered before the material is made, because the material refers to the shader by its
    // name only.
    platform::Shaders::Register(std::make_shared<platform::Shader>(
        "Test/HoundHide",
        std::vector<platform::ShaderProperty>{
            {"_Color", PropertyType::Rgba, platform::Vector4{1.0f}},
            {"_CrackColor", PropertyType::Rgba, platform::Vector4{0.0f}},
            {"_Crack", PropertyType::Float, 0.0f},
            {"_FlashColor", PropertyType::Rgba, platform::Vector4{0.0f}},
            {"_FlashAmount", PropertyType::Float, 0.0f}},
        std::vector<std::string>{}, 2000));
    return std::make_shared<platform::Material>("Test/HoundHide", "HoundHide");
  }();
  return material;
}

class HoundDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Step(1.0 / 60.0); }
  void TearDown() override {
    // The list holds each root a test made, including the ones that Hound() adds by itself. A test
    // that creates an object directly must add it here.
    for (platform::GameObject* root : roots) platform::Destroy(*root);
  }
  // Each call makes a new Hound with its bones found, so one test can hold several side by side.
  // The hide, dark and glow parts share one material, which means differences between them have to
  // come from their property blocks.
  HoundRig& Hound(Vector3 at = Vector3{0.0f}, bool materials = true) {
    platform::GameObject& root = platform::GameObject::Create("Hound");
    root.Transform().SetPosition(at);
    presentation::HoundModel::Look look;
    if (materials) look.Hide = look.Dark = look.Glow = CrackMaterial();
    presentation::HoundModel::Build(root, look);
    roots.push_back(&root);
    HoundRig& rig = root.AddComponent<HoundRig>();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(rig.FindBones());
    return rig;
  }
  platform::Platform host;
  std::vector<platform::GameObject*> roots;
};

TEST_F(HoundDeathTest, CurvesKeepTheirTimes) {
  EXPECT_FLOAT_EQ(HoundRig::Fall(0.54f, 0.54f, 1.1f), 0.0f);
  // 0.82 is halfway between the start 0.54 and the end 1.1, and the curve raises that fraction to
  // the power 2.4: about 0.19. Before the end it accelerates, and past the end it holds at 1.
  EXPECT_FLOAT_EQ(HoundRig::Fall(0.82f, 0.54f, 1.1f), std::pow(0.5f, 2.4f));
  EXPECT_FLOAT_EQ(HoundRig::Fall(1.1f, 0.54f, 1.1f), 1.0f);
  EXPECT_FLOAT_EQ(HoundRig::Fall(2.0f, 0.54f, 1.1f), 1.0f);
  EXPECT_FLOAT_EQ(HoundRig::Bounce(0.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(HoundRig::Bounce(-0.1f, 1.0f), 0.0f);
  // The first bounce peaks 0.08 s after landing.
  EXPECT_FLOAT_EQ(HoundRig::Bounce(0.08f, 1.3f), std::exp(-0.64f) * 1.3f);
  // The first hop ends here. A tolerance is used because the sine of a rounded pi is not exactly
  // zero.
  EXPECT_NEAR(HoundRig::Bounce(0.16f, 1.0f), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(HoundRig::Bump(1.75f, 1.75f, 0.7f), 0.0f);
  // The arguments are time, start and length: a bump from 1.75 lasting 0.7 has its top at 2.1 and
  // is back at zero at 2.45.
  EXPECT_FLOAT_EQ(HoundRig::Bump(2.1f, 1.75f, 0.7f), 1.0f);
  EXPECT_FLOAT_EQ(HoundRig::Bump(2.45f, 1.75f, 0.7f), 0.0f);
  // Lights flare by 0.6 at the end of the recoil, then die by 1.1 s.
  EXPECT_FLOAT_EQ(HoundRig::DeathLight(0.0f), 1.0f);
  // Read just before 0.12, where the flare ends. The fall afterwards starts from 1 and not from
  // 1.6: 0.61 is halfway between 0.12 and 1.1, and the value there is 0.5.
  EXPECT_NEAR(HoundRig::DeathLight(0.1199f), 1.6f, 1e-3f);
  EXPECT_FLOAT_EQ(HoundRig::DeathLight(0.61f), 0.5f);
  EXPECT_FLOAT_EQ(HoundRig::DeathLight(1.1f), 0.0f);
}

TEST_F(HoundDeathTest, AtZeroThePoseIsThePoseAtDeathAndAtLandingTheSpineHasFallen) {
  HoundRig& rig = Hound();
  platform::Transform* spine = rig.Transform().Find("Spine");
  // Taken before Pose moves the spine, since the fallen pose below is measured from rest and not
  // from the pose at death.
  const Quaternion rest = spine->LocalRotation();
  rig.Pose(3.0f, 2.0f, sim::AiStage::Chase, sim::BossAttack::None, 0.0f, 2.0f, -1.0f,
           sim::BossAttack::None, 1.0f, -1.0f, -1.0f);
  // Stores the pose of the six bones that DeathPosition and DeathRotation return. It has to come
  // after Pose and before PoseDeath, or there would be no mid-chase pose to start from.
  rig.BeginDeath();
  ASSERT_TRUE(rig.DeathBegun());
  rig.PoseDeath(0.0f);
  for (int i = 0; i < 6; ++i) {
    platform::Transform* bone = rig.DeathBone(i);
    ASSERT_NE(bone, nullptr) << i;
    EXPECT_GT(Similar(bone->LocalRotation(), rig.DeathRotation(i)), 0.99999f) << i;
    // Only the floor keeper may lift the body at once.
    const Vector3 moved = bone->LocalPosition() - rig.DeathPosition(i);
    // Sideways movement is ruled out for each bone. Height is checked only from bone 1 on, because
    // the floor keeper works on bone 0 and the others just follow it.
    EXPECT_LT(std::hypot(moved.x, moved.z), 1e-5f) << i;
    if (i > 0) {
      EXPECT_LT(std::abs(moved.y), 1e-5f) << i;
    }
  }

  rig.PoseDeath(1.1f);
  EXPECT_GT(Similar(spine->LocalRotation(), rest * platform::Euler(8.0f, -4.0f, 78.0f)), 0.99999f);
  // Fallen on its side: the body's up now points mostly sideways.
  EXPECT_LT(std::abs((spine->Rotation() * platform::Axes::Up).y), 0.3f);
}

TEST_F(HoundDeathTest, CracksAboveOneActAsOne) {
  HoundRig& rig = Hound();
  const auto* chest =
      rig.Transform().Find("Spine/Chest")->GameObject().GetComponent<platform::MeshRenderer>();
  // The values are read back from the renderer's property block, not the material, which the other
  // body parts share and which must stay unchanged.
  rig.DeathCracks(3.0f);
  const auto crack = chest->GetPropertyBlock().Get("_Crack");
  const auto flash = chest->GetPropertyBlock().Get("_FlashAmount");
  ASSERT_TRUE(crack && flash);
  EXPECT_FLOAT_EQ(std::get<float>(*crack), 1.0f);
  EXPECT_FLOAT_EQ(std::get<float>(*flash), 0.3f);
  rig.DeathCracks(0.5f);
  EXPECT_FLOAT_EQ(std::get<float>(*chest->GetPropertyBlock().Get("_Crack")), 0.5f);
  // The flash grows with the cube of the crack: 0.3 * 0.5 * 0.5 * 0.5 = 0.0375, so it stays faint
  // until the cracks are nearly full.
  EXPECT_FLOAT_EQ(std::get<float>(*chest->GetPropertyBlock().Get("_FlashAmount")), 0.0375f);
}

TEST_F(HoundDeathTest, TheSameDeathGivesTheSameChunks) {
  // Both stand at the same place and are posed at the same moment of death, so the chunks start
  // from equal transforms and only the random numbers could tell them apart.
  HoundRig& a = Hound({4.0f, 0.0f, 2.0f});
  HoundRig& b = Hound({4.0f, 0.0f, 2.0f});
  a.PoseDeath(2.6f);
  b.PoseDeath(2.6f);
  HoundDeathShatter first(a, nullptr, nullptr);
  HoundDeathShatter second(b, nullptr, nullptr);
  ASSERT_GT(first.Pieces(), 8);
  // The counts must agree before the loop indexes both lists with one number.
  ASSERT_EQ(first.Pieces(), second.Pieces());
  for (float since : {0.25f, 1.0f}) {
    first.Draw(since);
    second.Draw(since);
    for (int i = 0; i < first.Pieces(); ++i) {
      const HoundDeathShatter::Chunk& x = first.Chunks()[i];
      const HoundDeathShatter::Chunk& y = second.Chunks()[i];
      EXPECT_EQ(x.Life, y.Life);
      EXPECT_GE(x.Life, HoundDeathShatter::LifeMin);
      EXPECT_LT(x.Life, HoundDeathShatter::LifeMax);
      // Compared exactly, without a tolerance: the same seed and the same fixed steps must repeat
      // bit for bit.
      EXPECT_EQ(x.Velocity, y.Velocity);
      EXPECT_EQ(x.Spin, y.Spin);
      EXPECT_EQ(x.T->Position(), y.T->Position()) << i << " at " << since;
    }
  }
  // The body is drawn by its pieces now.
  EXPECT_FALSE(a.Transform()
                   .Find("Spine/Chest")
                   ->GameObject()
                   .GetComponent<platform::MeshRenderer>()
                   ->Enabled());
}

TEST_F(HoundDeathTest, FixedStepsDoNotDependOnTheFrameRate) {
  HoundRig& rig = Hound();
  HoundDeathShatter thirty(rig, nullptr, nullptr);
  for (int frame = 1; frame <= 30; ++frame) {
    const int before = thirty.Steps();
    thirty.Draw(static_cast<float>(frame) * (1.0f / 30.0f));
    // The steps are 1/120 s long, so a frame of 1/30 s takes 4. If rounding left the time just
    // short of a whole step, this would show as a frame of 3 followed by one of 5.
    ASSERT_EQ(thirty.Steps() - before, 4) << frame;
  }
  EXPECT_EQ(thirty.Steps(), 120);
  // At 120 frames a second and faster, at most one step a frame.
  for (const int rate : {120, 200}) {
    HoundRig& other = Hound();
    HoundDeathShatter fast(other, nullptr, nullptr);
    for (int frame = 1; frame <= rate; ++frame) {
      const int before = fast.Steps();
      fast.Draw(static_cast<float>(frame) * (1.0f / static_cast<float>(rate)));
      ASSERT_LE(fast.Steps() - before, 1) << rate << " frame " << frame;
    }
    EXPECT_EQ(fast.Steps(), 120) << rate;
    for (int i = 0; i < thirty.Pieces(); ++i)
      EXPECT_EQ(thirty.Chunks()[i].T->Position(), fast.Chunks()[i].T->Position()) << rate;
  }
}

TEST_F(HoundDeathTest, ChunksBounceTwiceThenSlideAndShrinkAway) {
  HoundRig& rig = Hound();
  HoundDeathShatter shatter(rig, nullptr, nullptr);
  // One single call covers the whole time, so the shatter has to catch up on its fixed steps
  // inside it.
  shatter.Draw(2.45f);
  for (const HoundDeathShatter::Chunk& chunk : shatter.Chunks()) {
    ASSERT_EQ(chunk.Bounces, 2);
    EXPECT_EQ(chunk.T->Position().y, HoundDeathShatter::Floor);
    EXPECT_EQ(chunk.Velocity.y, 0.0f);
  }
  const HoundDeathShatter::Chunk& one = shatter.Chunks()[0];
  // Kept as a number now, because one refers to the live chunk and its velocity changes with the
  // next Draw.
  const float speed = std::hypot(one.Velocity.x, one.Velocity.z);
  shatter.Draw(2.5f);
  EXPECT_EQ(one.T->Position().y, HoundDeathShatter::Floor);
  // Sliding loses speed on the floor, and the motion goes on being stepped even though the chunk
  // ends up inactive.
  EXPECT_LT(std::hypot(one.Velocity.x, one.Velocity.z), speed);
  EXPECT_FALSE(one.T->GameObject().ActiveSelf());
}

TEST_F(HoundDeathTest, ChunksShrinkOverTheirLastStretch) {
  HoundRig& rig = Hound();
  HoundDeathShatter shatter(rig, nullptr, nullptr);
  const HoundDeathShatter::Chunk& one = shatter.Chunks()[0];
  EXPECT_FLOAT_EQ(one.T->LocalScale().x, 1.0f);
  // Over its last 0.55 s a chunk shrinks by the smooth step; gone at its life.
  shatter.Draw(one.Life - 0.275f);
  EXPECT_NEAR(one.T->LocalScale().x, 0.5f, 1e-5f);
  EXPECT_TRUE(one.T->GameObject().ActiveSelf());
  shatter.Draw(one.Life);
  EXPECT_FALSE(one.T->GameObject().ActiveSelf());
}

TEST_F(HoundDeathTest, FlareLightsWithoutChunksAndArcsStayHidden) {
  EXPECT_FLOAT_EQ(HoundDeathShatter::FlareIntensity(0.0f), 9.0f);
  // The flare falls with the square of the time left: 9 * 0.5 * 0.5 = 2.25 halfway through its
  // 0.55 s.
  EXPECT_FLOAT_EQ(HoundDeathShatter::FlareIntensity(0.275f), 2.25f);
  EXPECT_FLOAT_EQ(HoundDeathShatter::FlareIntensity(0.55f), 0.0f);
  const auto effects = presentation::EffectCatalogue();
  // This object has no model and therefore no meshes to break, but the flare must light all the
  // same. The arcs have an effect library here and stay hidden only for want of chunks to reach.
  platform::GameObject& empty = platform::GameObject::Create("Bare Hound");
  roots.push_back(&empty);
  HoundRig& rig = empty.AddComponent<HoundRig>();
  HoundDeathShatter shatter(rig, nullptr, effects.get());
  EXPECT_EQ(shatter.Pieces(), 0);
  ASSERT_NE(shatter.Flare(), nullptr);
  EXPECT_FLOAT_EQ(shatter.Flare()->Intensity(), 9.0f);
  EXPECT_EQ(shatter.Flare()->LightColor(), HoundDeathShatter::FlareColour);
  EXPECT_EQ(shatter.Flare()->Range(), 11.0f);
  EXPECT_TRUE(shatter.ArcsHidden());
  shatter.Destroy();
  EXPECT_EQ(shatter.Host(), nullptr);
}

TEST_F(HoundDeathTest, ArcsFollowTheirChunksForHalfASecond) {
  const auto effects = presentation::EffectCatalogue();
  // The arcs are drawn with this material, so the test stops here if the library has none.
  ASSERT_NE(effects->ArcMaterial(), nullptr);
  HoundRig& rig = Hound();
  HoundDeathShatter shatter(rig, nullptr, effects.get());
  ASSERT_EQ(shatter.Arcs(), HoundDeathShatter::ArcCount);
  EXPECT_FALSE(shatter.ArcsHidden());
  shatter.Draw(0.02f);
  for (int i = 0; i < shatter.Arcs(); ++i) {
    // The target number can be larger than the number of chunks, so it is wrapped round. The same
    // wrap is needed here to find the chunk the arc really ends on.
    const auto& target = shatter.Chunks()[shatter.ArcTarget(i) % shatter.Pieces()];
    EXPECT_LT(glm::length(shatter.Arc(i)->To() - target.T->Position()), 1e-4f) << i;
    EXPECT_LT(glm::length(shatter.Arc(i)->From() - shatter.Centre()), 1e-4f) << i;
    EXPECT_TRUE(shatter.Arc(i)->Core()->Enabled());
  }
  shatter.Draw(0.5f);
  EXPECT_TRUE(shatter.ArcsHidden());
  (void)Pi;
}

TEST_F(HoundDeathTest, TheShatterLandsAStormOnTheFootAndBurstsAChargeOnTheSharedSparks) {
  const auto effects = presentation::EffectCatalogue();
  platform::GameObject& holder = platform::GameObject::Create("Shared sparks");
  roots.push_back(&holder);
  presentation::CastBursts& casts = presentation::CastBursts::Build(holder.Transform());
  HoundRig& rig = Hound(Vector3{2.0f, 0.0f, -3.0f});
  // The shatter gets plain pointers to the library and the shared sparks. Both outlive it: effects
  // is declared earlier in this test, and the holder of the sparks is destroyed only in TearDown.
  HoundDeathShatter shatter(rig, nullptr, effects.get(), &casts);
  const presentation::HoundStormEffects* storm = shatter.Storm();
  ASSERT_NE(storm, nullptr);
  EXPECT_EQ(storm->Casts(), &casts);
  EXPECT_EQ(casts.FlashSystem()->ParticleCount(), 1) << "one charge burst";
  // Searches the storm's live objects by name. A reference can have lost its object, hence the
  // null check before the name is read; a name that is not found gives null.
  const auto find = [&](std::string_view name) -> const platform::GameObject* {
    for (const auto& ref : storm->Transient())
      if (ref.Get() != nullptr && ref.Get()->Name() == name) return ref.Get();
    return nullptr;
  };
  EXPECT_NE(find("Hound Stormfront sky strike"), nullptr) << "the landing's sky bolt";
  const platform::GameObject* thunder = find("Hound shared Distant Thunder impact");
  ASSERT_NE(thunder, nullptr) << "the landing's thunder";
  // Only x and z are compared with the Hound's position, so the height of the thunder is left
  // open.
  EXPECT_NEAR(thunder->Transform().Position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(thunder->Transform().Position().z, -3.0f, 1e-4f);
  // Without a library there is no storm.
  HoundDeathShatter bare(Hound(), nullptr, nullptr);
  EXPECT_EQ(bare.Storm(), nullptr);
}

}  // namespace
