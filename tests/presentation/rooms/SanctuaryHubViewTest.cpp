// The courtyard's centrepiece: the role look of the waystone inlay, light
// and motes, the countdown arc with its head, and the crystal's charge.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/SanctuaryHubView.h"
#include "presentation/scene/RoomScene.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using platform::Vector3;
using presentation::SanctuaryHubView;

// The smallest scene a SanctuaryHubView can work on, without the rest of the courtyard. The
// members are built in the order they are declared, so Root must come before its children and Arc
// before Head. They are references to objects the platform keeps, so a Platform has to exist
// before a Sanctuary is made.
struct Sanctuary {
  platform::GameObject& Root = platform::GameObject::Create("Sanctuary");
  platform::GameObject& Crystal = platform::GameObject::Create("Crystal", &Root.Transform());
  platform::GameObject& Inlay = platform::GameObject::Create("Inlay", &Root.Transform());
  platform::GameObject& Light = platform::GameObject::Create("Light", &Root.Transform());
  platform::GameObject& Motes = platform::GameObject::Create("Motes", &Root.Transform());
  platform::GameObject& Arc = platform::GameObject::Create("Arc", &Root.Transform());
  // A child of Arc, so its local position is measured from the arc's centre, and it disappears
  // together with the arc.
  platform::GameObject& Head = platform::GameObject::Create("Head", &Arc.Transform());
  SanctuaryHubView& View = Root.AddComponent<SanctuaryHubView>();
  Sanctuary() {
    // The inlay and the arc share one material. The role's glow is therefore read from the
    // renderer's property block, which belongs to one renderer alone.
    auto lava = std::make_shared<platform::Material>("Velmora/Unlit", "Inlay");
    Inlay.AddComponent<platform::MeshRenderer>(nullptr, lava);
    Light.AddComponent<platform::Light>(platform::LightType::Point);
    Motes.AddComponent<platform::ParticleSystem>();
    Arc.AddComponent<platform::MeshRenderer>(nullptr, lava);
    // Banners, lanterns and rift runes are left empty, so the view has to cope without them.
    View.Configure({.Crystal = &Crystal.Transform(),
                    .Banners = {},
                    .Lanterns = {},
                    .Inlay = Inlay.GetComponent<platform::Renderer>(),
                    .WaystoneLight = Light.GetComponent<platform::Light>(),
                    .Motes = Motes.GetComponent<platform::ParticleSystem>(),
                    .Countdown = Arc.GetComponent<platform::MeshRenderer>(),
                    .CountdownHead = &Head.Transform(),
                    .RiftRunes = {}});
  }
};

// Follows the role from solo to guest and back. No frame is stepped, so SetRole must take effect
// at once.
TEST(SanctuaryHubViewTest, OnlyAPartyLightsTheWaystone) {
  platform::Platform host;
  Sanctuary s;
  auto* inlay = s.Inlay.GetComponent<platform::Renderer>();
  auto* light = s.Light.GetComponent<platform::Light>();
  auto* motes = s.Motes.GetComponent<platform::ParticleSystem>();
  // Solo is the role before anyone calls SetRole, and Configure alone must already have put the
  // waystone out.
  ASSERT_EQ(s.View.Role(), game::HubRole::Solo);
  EXPECT_FALSE(inlay->Enabled());
  EXPECT_FALSE(light->Enabled());
  EXPECT_FALSE(motes->IsPlaying());
  EXPECT_EQ(motes->Emission().RateOverTime.ConstantMax, 0.0f);

  s.View.SetRole(game::HubRole::Guest);
  EXPECT_TRUE(inlay->Enabled());
  EXPECT_TRUE(light->Enabled());
  EXPECT_FLOAT_EQ(light->Intensity(), 2.1f);
  EXPECT_EQ(light->LightColor(), platform::Color(0.18f, 0.55f, 1.0f, 1.0f));
  EXPECT_TRUE(motes->IsPlaying());
  EXPECT_EQ(motes->Emission().RateOverTime.ConstantMax, 24.0f);
  const auto glow = inlay->GetPropertyBlock().Get("_Glow");
  ASSERT_TRUE(glow.has_value());
  // The glow carries the same blue as the light in its first three parts; the fourth, 0.55, is its
  // own strength.
  EXPECT_EQ(std::get<platform::Vector4>(*glow), platform::Vector4(0.18f, 0.55f, 1.0f, 0.55f));

  // Going back to solo has to undo what the guest role switched on, not merely leave it as it was.
  s.View.SetRole(game::HubRole::Solo);
  EXPECT_FALSE(inlay->Enabled());
  EXPECT_FALSE(motes->IsPlaying());
}

TEST(SanctuaryHubViewTest, TheCountdownArcIsAFullCircleAtFillOne) {
  platform::Platform host;
  Sanctuary s;
  EXPECT_FALSE(s.Arc.ActiveSelf());
  s.View.SetCountdown(1.0f);
  EXPECT_TRUE(s.Arc.ActiveSelf());
  const platform::Mesh& arc = *s.View.Arc();
  EXPECT_EQ(arc.Name(), "Live sanctuary countdown");
  // A full circle has 96 segments, hence 97 pairs of vertices, 194 in all. Each segment is two
  // triangles of three indices: 96 x 6 = 576.
  ASSERT_EQ(arc.Positions().size(), 194u);
  EXPECT_EQ(arc.Indices(0).size(), 576u);
  const auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-4f; };
  // The vertices alternate between the outer edge at 2.43 and the inner edge at 2.07. The last
  // pair, starting at 192, lies on the first again and closes the ring.
  EXPECT_TRUE(near(arc.Positions().front(), {0.0f, 0.0f, 2.43f}));
  EXPECT_TRUE(near(arc.Positions()[1], {0.0f, 0.0f, 2.07f}));
  EXPECT_TRUE(near(arc.Positions()[192], {0.0f, 0.0f, 2.43f}));
  // A quarter in, clockwise from above: +x.
  EXPECT_TRUE(near(arc.Positions()[48], {2.43f, 0.0f, 0.0f}));
  // The head rides midway between the edges, (2.43 + 2.07) / 2 = 2.25, just above the arc. At fill
  // one its end meets the start; at one half it stands opposite, at -2.25.
  EXPECT_TRUE(near(s.Head.Transform().LocalPosition(), {0.0f, 0.004f, 2.25f}));
  s.View.SetCountdown(0.5f);
  EXPECT_TRUE(near(s.Head.Transform().LocalPosition(), {0.0f, 0.004f, -2.25f}));
  // An empty countdown hides the arc's object altogether instead of drawing a ring of no length.
  s.View.SetCountdown(0.0f);
  EXPECT_FALSE(s.Arc.ActiveSelf());
}

TEST(SanctuaryHubViewTest, AMomentOfTheCountdownChargesAndTurnsTheCrystal) {
  platform::Platform host;
  Sanctuary s;
  const Vector3 rest = s.Crystal.Transform().Position();
  s.View.Sample(0.0f, game::HubRole::Solo, 1.0f, -1.0f);
  EXPECT_FLOAT_EQ(s.View.VisualCharge(), 1.0f);
  // 3 s x (45 + 225) degrees, wrapped.
  EXPECT_NEAR(s.View.SpinAngle(), 90.0f, 1e-3f);
  EXPECT_NEAR(s.Crystal.Transform().Position().y - rest.y, 0.18f, 1e-4f);
  // With the charge gone the crystal is back exactly where it began, so its lift is measured from
  // the resting place and does not add up from one sample to the next.
  s.View.Sample(0.0f, game::HubRole::Solo, 0.0f, -1.0f);
  EXPECT_NEAR(glm::length(s.Crystal.Transform().Position() - rest), 0.0f, 1e-5f);
}

// Calls Wind directly on a bare Cloth, with no platform and no mesh, because the sway depends only
// on the banner, the point and the time.
TEST(SanctuaryHubViewTest, TheWindSwaysABannerFromBelowItsTop) {
  SanctuaryHubView::Cloth banner;
  banner.Origin = {2.0f, 1.0f, 0.0f};
  banner.Phase = 0.4f;
  const float t = 1.3f;
  // 4.45 m or more above the origin: still.
  for (const float y : {5.45f, 6.0f}) {
    const Vector3 p{2.5f, y, 0.3f};
    // Compared exactly, not nearly: above the sway's reach the point must come back untouched, so
    // the cloth stays fixed where it hangs.
    EXPECT_EQ(SanctuaryHubView::Wind(banner, p, t), p);
  }
  // 1.75 m above the origin and below: the full sway.
  for (const float y : {2.75f, 1.5f}) {
    const Vector3 p{2.5f, y, 0.3f};
    const Vector3 moved = SanctuaryHubView::Wind(banner, p, t);
    // The same values are expected at both heights, so below 1.75 m neither the size nor the
    // timing of the sway changes with height. The sideways sway is at most 0.05 and the one in
    // depth 0.15.
    EXPECT_NEAR(moved.x, 2.5f + 0.05f * std::sin(0.8f * t + 0.4f), 1e-6f);
    EXPECT_EQ(moved.y, y);
    EXPECT_NEAR(moved.z, 0.3f + 0.15f * std::sin(0.4f + 2.0f + 1.1f * t + 1.5f), 1e-6f);
  }
  // Halfway down the sway's reach: a quarter of it.
  const Vector3 half = SanctuaryHubView::Wind(banner, {2.0f, 1.0f + 4.45f - 1.35f, 0.0f}, t);
  EXPECT_NEAR(half.x, 2.0f + 0.25f * 0.05f * std::sin(0.8f * t + 0.4f), 1e-6f);
}

using game_testing::StillInput;

// Fixture for the check that needs the real hub scene in place of the hand-made Sanctuary.
class SanctuarySceneTest : public platform::test::TempFolderTest {
 protected:
  // Backend is destroyed before the static settings it ran with are cleared, and the base class
  // follows last.
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }
  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(SanctuarySceneTest, ASoloCourtyardShowsNoInlayLightOrMotes) {
  Backend = std::make_unique<platform::Platform>();
  Backend->SetStrict(true);
  game::GameScenes::SetSceneDressing(presentation::AddScenePresentation);
  game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                             [] { return std::make_shared<StillInput>(); });
  game::GameScenes::AddStartUpHooks({});
  Backend->Start(game::SimRunner::HubSceneName);
  // Half a second of frames gives the wind time to move the cloth away from its rest shape, which
  // the banner checks rely on.
  Backend->Step(1.0 / 60.0, 30);
  const presentation::RoomView* view = presentation::RoomView::Find();
  ASSERT_NE(view, nullptr);
  const SanctuaryHubView* sanctuary = view->Sanctuary();
  ASSERT_NE(sanctuary, nullptr);
  // Two banners, each on its own moving copy of the cloth, hung still at
  // the top and swaying below, their trims following the side edges.
  ASSERT_EQ(sanctuary->Banners().size(), 2u);
  for (const SanctuaryHubView::Cloth& banner : sanctuary->Banners()) {
    ASSERT_NE(banner.Mesh, nullptr);
    // The filter must show this banner's own mesh; otherwise the swayed vertices would never be
    // seen.
    EXPECT_EQ(banner.Filter.Get()->SharedMesh(), banner.Mesh);
    // The cloth is a grid of 17 rows by 13 columns, 221 vertices, counted from the top row down.
    ASSERT_EQ(banner.Rest.size(), 221u);
    const auto drawn = banner.Mesh->Positions();
    ASSERT_EQ(drawn.size(), 221u);
    // Index 6 is the middle of the top row and must not have moved. Index 16 x 13 + 6 = 214 is the
    // middle of the bottom row and must have.
    EXPECT_EQ(drawn[6], banner.Rest[6]);
    EXPECT_NE(drawn[16 * 13 + 6], banner.Rest[16 * 13 + 6]);
    const platform::LineRenderer* trim = banner.Trim[1].Get();
    ASSERT_NE(trim, nullptr);
    ASSERT_EQ(trim->PositionCount(), 17);
    // This trim has one point for each row and follows the last column. Its final point meets
    // vertex 16 x 13 + 12 = 220, the cloth's bottom corner, after the sway and not at rest.
    EXPECT_EQ(trim->Positions()[16], drawn[16 * 13 + 12]);
  }
  EXPECT_EQ(sanctuary->Role(), game::HubRole::Solo);
  const platform::GameObject& root = sanctuary->GameObject();
  // Counts the children the loop recognises. The checks inside run only when a name matches, so
  // without the final count of four a renamed child would pass unseen.
  int found = 0;
  for (int i = 0; i < root.Transform().ChildCount(); ++i) {
    const platform::GameObject& child = root.Transform().Child(i).GameObject();
    if (child.Name().starts_with("Waystone") || child.Name() == "Sanctuary Countdown") ++found;
    if (child.Name() == "Waystone Inlay") {
      EXPECT_FALSE(child.GetComponent<platform::Renderer>()->Enabled());
    } else if (child.Name() == "Waystone Light") {
      EXPECT_FALSE(child.GetComponent<platform::Light>()->Enabled());
    } else if (child.Name() == "Waystone Motes") {
      // Asks for living particles and not for a flag, so it also fails if some were let out at the
      // start and then stopped.
      EXPECT_EQ(child.GetComponent<platform::ParticleSystem>()->ParticleCount(), 0);
    } else if (child.Name() == "Sanctuary Countdown") {
      EXPECT_FALSE(child.ActiveSelf());
    }
  }
  EXPECT_EQ(found, 4);
}

}  // namespace
