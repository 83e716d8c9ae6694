// The ring curtain: its rows, lean and wrap, and the swell across.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/RingCurtain.h"

namespace {

using platform::Vector3;
using presentation::RingCurtain;

TEST(RingCurtainTest, RowsLeanInTowardTheTopAndTheTextureWraps) {
  const auto mesh = RingCurtain::Build("InfernoCurtain", 5.0f, 1.5f, 0.45f, 96, 3, 2.0f);
  EXPECT_EQ(mesh->Name(), "InfernoCurtain");
  ASSERT_EQ(mesh->VertexCount(), 97 * 3);
  EXPECT_EQ(mesh->IndexCount(), 96 * 2 * 2 * 3);
  const auto p = mesh->Positions();
  const auto uv = mesh->Uv0();
  // The middle row: half the height, leaned in by a quarter of the lean.
  const Vector3 middle = p[97 * 1 + 0];
  EXPECT_NEAR(middle.y, 0.75f, 1e-6f);
  EXPECT_NEAR(std::hypot(middle.x, middle.z), 5.0f - 0.45f / 4.0f, 1e-5f);
  EXPECT_NEAR(std::hypot(p[0].x, p[0].z), 5.0f, 1e-5f);
  EXPECT_NEAR(std::hypot(p[97 * 2 + 10].x, p[97 * 2 + 10].z), 5.0f - 0.45f, 1e-5f);
  // The last column repeats the first; its texture goes on to uvAround.
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(p[97 * j + 96], p[97 * j]);
    EXPECT_NEAR(uv[97 * j + 96].x, 2.0f, 1e-6f);
    EXPECT_NEAR(uv[97 * j].y, 0.5f * static_cast<float>(j), 1e-6f);
  }
}

TEST(RingCurtainTest, TheCurtainShowsOnItsFilterAndSwellsAcross) {
  platform::Platform host;
  host.Step(1.0 / 60.0);
  auto& object = platform::GameObject::Create("Curtain");
  auto& filter = object.AddComponent<platform::MeshRenderer>();
  {
    RingCurtain curtain(filter, "WhiteoutCurtain", 6.0f, 2.0f, 0.3f, 128, 4, 37.7f);
    EXPECT_EQ(filter.SharedMesh(), curtain.Mesh());
    EXPECT_EQ(curtain.Radius, 6.0f);
    curtain.Swell(0.5f);
    EXPECT_EQ(object.Transform().LocalScale(), Vector3(0.5f, 1.0f, 0.5f));
  }
  EXPECT_EQ(filter.SharedMesh(), nullptr);
  platform::Destroy(object);
}

}  // namespace
