// The key light a room borrows and hands back, and the cluster lights a
// room's anchors compete for.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Light.h"
#include "presentation/kit/ThemeKit.h"
#include "presentation/rooms/RoomClusterLighting.h"
#include "presentation/rooms/RoomKeyLighting.h"

namespace {

using platform::Light;
using presentation::RoomClusterLighting;
using presentation::RoomKeyLighting;
using presentation::ThemeKit;

Light& KeyLight(const char* name = "Key Light") {
  auto& object = platform::GameObject::Create(name);
  object.Transform().SetRotation(platform::Euler(30.0f, -40.0f, 0.0f));
  auto& light = object.AddComponent<Light>(platform::LightType::Directional);
  light.SetColor({0.9f, 0.8f, 0.7f, 1.0f});
  light.SetIntensity(0.7f);
  light.SetShadowStrength(0.3f);
  light.SetShadowBias(0.05f);
  light.SetShadowNormalBias(0.4f);
  return light;
}

std::shared_ptr<ThemeKit> Kit() {
  auto kit = std::make_shared<ThemeKit>();
  kit->OverrideKeyLight = true;
  kit->OverrideKeyDirection = true;
  kit->KeyLightColor = {0.2f, 0.4f, 1.0f, 1.0f};
  kit->KeyLightIntensity = 1.6f;
  kit->KeyShadowStrength = 0.9f;
  kit->AmbientFill = {0.1f, 0.2f, 0.3f, 1.0f};
  auto air = std::make_shared<platform::AtmosphereProfile>();
  air->Name = "Test Air";
  air->Exposure = 0.8f;
  kit->AtmosphereProfile = air;
  kit->ClusterLighting = true;
  return kit;
}

class RoomLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::GlobalProperties::SetVector("_RoomAmbientFill", {0.5f, 0.5f, 0.5f, 1.0f});
  }
  platform::Platform Host;
};

TEST_F(RoomLightingTest, AKitBorrowsTheKeyLightAndReleaseHandsEverythingBack) {
  Light& key = KeyLight();
  const platform::Quaternion rotation = key.Transform().Rotation();
  const auto kit = Kit();
  auto& room = platform::GameObject::Create("Room").AddComponent<RoomKeyLighting>();
  room.Apply(kit.get());
  ASSERT_EQ(room.Key(), &key);
  EXPECT_EQ(key.LightColor(), kit->KeyLightColor);
  EXPECT_FLOAT_EQ(key.Intensity(), 1.6f);
  EXPECT_FLOAT_EQ(key.ShadowStrength(), 0.9f);
  EXPECT_FLOAT_EQ(key.ShadowBias(), 0.8f);
  EXPECT_FLOAT_EQ(key.ShadowNormalBias(), 0.5f);
  EXPECT_EQ(platform::GlobalProperties::GetVector("_RoomAmbientFill"), kit->AmbientFill);
  ASSERT_NE(room.Atmosphere(), nullptr);
  EXPECT_FLOAT_EQ(platform::Pipeline::Effective().Exposure, 0.8f);

  // A second room view waits and takes the light the moment it is free.
  auto& waiting = platform::GameObject::Create("Waiting").AddComponent<RoomKeyLighting>();
  waiting.Apply(kit.get());
  EXPECT_EQ(waiting.Key(), nullptr);
  room.Release();
  EXPECT_EQ(room.Key(), nullptr);
  EXPECT_EQ(waiting.Key(), &key);
  waiting.Release();

  EXPECT_EQ(key.LightColor(), platform::Color(0.9f, 0.8f, 0.7f, 1.0f));
  EXPECT_FLOAT_EQ(key.Intensity(), 0.7f);
  EXPECT_FLOAT_EQ(key.ShadowStrength(), 0.3f);
  EXPECT_FLOAT_EQ(key.ShadowBias(), 0.05f);
  EXPECT_FLOAT_EQ(key.ShadowNormalBias(), 0.4f);
  EXPECT_EQ(key.Transform().Rotation(), rotation);
  EXPECT_EQ(platform::GlobalProperties::GetVector("_RoomAmbientFill"),
            platform::Vector4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_FLOAT_EQ(platform::Pipeline::Effective().Exposure, platform::Pipeline::Current().Exposure);
}

TEST_F(RoomLightingTest, TwoKeyLightsClaimNothing) {
  Light& first = KeyLight();
  KeyLight();
  const auto kit = Kit();
  auto& room = platform::GameObject::Create("Room").AddComponent<RoomKeyLighting>();
  room.Apply(kit.get());
  EXPECT_EQ(room.Key(), nullptr);
  EXPECT_FLOAT_EQ(first.Intensity(), 0.7f);
  EXPECT_EQ(platform::GlobalProperties::GetVector("_RoomAmbientFill"),
            platform::Vector4(0.5f, 0.5f, 0.5f, 1.0f));
  // A kit that does not ask for the key light leaves it alone.
  auto plain = std::make_shared<ThemeKit>();
  room.Apply(plain.get());
  EXPECT_EQ(room.Key(), nullptr);
}

TEST_F(RoomLightingTest, ClusterLightsKeepFourMetresApartAndFollowTheSeed) {
  const auto kit = Kit();
  auto& object = platform::GameObject::Create("Room");
  auto& cluster = object.AddComponent<RoomClusterLighting>();
  std::vector<platform::Vector3> chosen[2];
  for (int run = 0; run < 2; ++run) {
    cluster.Begin(kit.get(), 1234u, {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) cluster.Add({-6.0f + 3.0f * static_cast<float>(i), 1.0f, 2.0f}, 2);
    cluster.Commit(4);
    chosen[run].assign(cluster.SelectedPositions().begin(), cluster.SelectedPositions().end());
    for (std::size_t a = 0; a < chosen[run].size(); ++a)
      for (std::size_t b = a + 1; b < chosen[run].size(); ++b)
        EXPECT_GE(std::abs(chosen[run][a].x - chosen[run][b].x), 4.0f);
  }
  EXPECT_EQ(chosen[0], chosen[1]);
  ASSERT_FALSE(chosen[0].empty());
  // The first light goes to the best score: the one nearest the focus.
  EXPECT_FLOAT_EQ(chosen[0].front().x, 0.0f);
  EXPECT_EQ(chosen[0].size(), 3u);  // 0 and then -6 and 6; -3 and 3 are too near
  EXPECT_EQ(RoomClusterLighting::Jitter(1234u, {1.0f, 5.0f, 2.0f}),
            RoomClusterLighting::Jitter(1234u, {1.0f, -3.0f, 2.0f}))
      << "the jitter ignores height";

  cluster.Begin(kit.get(), 1234u, {0.0f, 0.0f, 0.0f});
  for (int i = 0; i < 8; ++i) cluster.Add({10.0f * static_cast<float>(i), 0.0f, 0.0f}, 1);
  cluster.Commit(0);
  EXPECT_EQ(cluster.Count(), 0);
  cluster.Commit(9);
  EXPECT_EQ(cluster.Count(), 4);
}

}  // namespace
