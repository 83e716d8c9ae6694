// A renderer's material list is copied into its kept storage: a list no
// longer than before reuses it, and a list taken from the renderer itself
// comes out as it went in.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"

namespace {

using namespace platform;

TEST(RendererMaterials, AListNoLongerThanBeforeKeepsItsStorageAndItsOwnListIsSafe) {
  Platform host;
  std::vector<MaterialPtr> four;
  for (const char* name : {"Stone", "Seam", "Moss", "Rim"})
    four.push_back(std::make_shared<Material>("Velmora/Unlit", name));
  auto& renderer =
      GameObject::Create("Wall").AddComponent<MeshRenderer>(MeshBuilders::Box(), four[0]);
  renderer.SetMaterials(four);
  EXPECT_EQ(renderer.Materials(), four);
  const MaterialPtr* storage = renderer.Materials().data();

  renderer.SetMaterials({four[2], four[1]});
  EXPECT_EQ(renderer.Materials(), (std::vector<MaterialPtr>{four[2], four[1]}));
  EXPECT_EQ(renderer.Materials().data(), storage);
  renderer.SetMaterials(std::span<const MaterialPtr>(four).first(3));
  EXPECT_EQ(renderer.Materials(), (std::vector<MaterialPtr>{four[0], four[1], four[2]}));
  EXPECT_EQ(renderer.Materials().data(), storage);

  // Its own list, whole or its tail.
  renderer.SetMaterials(renderer.Materials());
  EXPECT_EQ(renderer.Materials(), (std::vector<MaterialPtr>{four[0], four[1], four[2]}));
  renderer.SetMaterials(std::span<const MaterialPtr>(renderer.Materials()).subspan(1));
  EXPECT_EQ(renderer.Materials(), (std::vector<MaterialPtr>{four[1], four[2]}));
  EXPECT_EQ(renderer.Materials().data(), storage);
  EXPECT_EQ(four[0].use_count(), 1) << "the list it dropped holds no material";

  renderer.SetMaterials({});
  EXPECT_TRUE(renderer.Materials().empty());
  EXPECT_EQ(renderer.SharedMaterial(), nullptr);
}

}  // namespace
