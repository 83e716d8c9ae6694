// The vent shield: its dome and rim meshes, the rise and sink, the flash
// only while it stands, and a missing material retried every frame.
#include <gtest/gtest.h>

#include "platform/assets/Assets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/staging/ForgeVentShield.h"
#include "presentation/bosses/warden/WardenBody.h"

namespace {

using platform::Vector3;
using presentation::ForgeVentShield;

// Checks the vent shield in two ways: the mesh builders are called as plain functions, and a live
// shield is stepped through a fixture. A fixture frame advances the headless host first and then
// the shield, by the same time step. The shield's rise sets its height and whether its object is
// active, while an accepted strike sets a flash time from which the gain decays.
TEST(ForgeVentShieldMesh, DomeAndRimCounts) {
  const auto shell = ForgeVentShield::ShellMesh(180.0f);
  EXPECT_EQ(shell->Name(), "ForgeVentShell");
  // 13 rows of 49 columns make 637 vertices, and 12 x 48 quads of two triangles make 1152
  // triangles.
  EXPECT_EQ(shell->VertexCount(), 637);
  EXPECT_EQ(shell->IndexCount(), 1152 * 3);
  // The first and last columns meet at the back.
  for (int row = 0; row <= ForgeVentShield::Rings; ++row) {
    const Vector3 first = shell->Positions()[static_cast<std::size_t>(row * 49)];
    const Vector3 last = shell->Positions()[static_cast<std::size_t>(row * 49 + 48)];
    EXPECT_NEAR(glm::length(first - last), 0.0f, 1e-5f) << row;
  }
  EXPECT_NEAR(glm::length(shell->Normals()[0]), 1.0f, 1e-5f);

  const auto edge = ForgeVentShield::EdgeMesh(120.0f);
  EXPECT_EQ(edge->Name(), "ForgeVentShellEdge");
  EXPECT_EQ(edge->VertexCount(), 150);
  EXPECT_EQ(edge->IndexCount(), 144 * 3);
  // The first band runs up inside the right edge at 117.5 .. 120 degrees.
  const Vector3 p = edge->Positions()[1];
  EXPECT_NEAR(std::atan2(p.x, p.z) * 180.0f / 3.14159265f, 120.0f, 1e-3f);
  EXPECT_EQ(ForgeVentShield::HalfArc(), 120.0f);
  // The dome is one unit across, so the scale of 13 checked below gives it a radius of 6.5.
  EXPECT_EQ(ForgeVentShield::OnDome(0.0f, 90.0f).y, 0.5f);
}

class VentShield : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier test registered; otherwise the shield could find its material in the
    // first frame.
    platform::Assets::Reset();
    host.Step(1.0 / 30.0);
  }
  void TearDown() override { shield.Destroy(); }
  void Frame(float dt, bool up) {
    host.Step(dt);
    shield.Step(up, sim::Vec2{}, sim::Vec2{sim::SimScalar(0), sim::SimScalar(1)}, dt);
  }

  platform::Platform host;
  platform::GameObject& parent = platform::GameObject::Create("ForgeShapes");
  ForgeVentShield shield{&parent.Transform()};
};

TEST_F(VentShield, AMissingMaterialLeavesItUnbuiltUntilOneExists) {
  Frame(0.1f, true);
  // The rise runs on without a material, so the second 0.1 s completes it in the same frame that
  // first builds the renderers.
  EXPECT_GT(shield.Rise(), 0.0f);
  EXPECT_EQ(shield.Shell(), nullptr);
  presentation::WardenBody::RegisterAssets();
  Frame(0.1f, true);
  ASSERT_NE(shield.Shell(), nullptr);
  EXPECT_EQ(shield.Shell()->GameObject().Name(), "ForgeVentShield");
  EXPECT_EQ(shield.EdgeRenderer()->GameObject().Name(), "ForgeVentShieldEdge");
  EXPECT_EQ(shield.Rise(), 1.0f);
  EXPECT_EQ(shield.Shell()->LocalScale(), Vector3(13.0f, 13.0f, 13.0f));
  EXPECT_NEAR(shield.Shell()->Position().y, 0.04f, 1e-6f);
}

TEST_F(VentShield, StrikesFlashOnlyWhileItStandsAndItSinksIn02Seconds) {
  presentation::WardenBody::RegisterAssets();
  shield.Struck();
  EXPECT_LT(shield.FlashAt(), -1.0e20f);
  Frame(0.1f, true);
  EXPECT_NEAR(shield.Shell()->LocalScale().y, 13.0f * 0.5f, 1e-4f);
  Frame(0.1f, true);
  shield.Struck();
  // A zero step refreshes the gain without ageing the flash. From 4 the gain falls by 3 over 0.18
  // s, so 0.09 s later it is 2.5.
  Frame(0.0f, true);
  EXPECT_FLOAT_EQ(shield.Gain(), 4.0f);
  Frame(0.09f, true);
  EXPECT_NEAR(shield.Gain(), 2.5f, 1e-3f);
  Frame(0.09f, true);
  EXPECT_NEAR(shield.Gain(), 1.0f, 1e-4f);

  Frame(0.1f, false);
  EXPECT_TRUE(shield.Shell()->GameObject().ActiveSelf());
  Frame(0.1f, false);
  EXPECT_EQ(shield.Rise(), 0.0f);
  EXPECT_FALSE(shield.Shell()->GameObject().ActiveSelf());
  const float before = shield.FlashAt();
  shield.Struck();
  EXPECT_EQ(shield.FlashAt(), before);
}

}  // namespace
