// The platform's stand-in meshes, rigs and fonts by name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/assets/Assets.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/text/GlyphAtlas.h"

namespace {

using namespace platform;

class StandInAssetsTest : public ::testing::Test {
 protected:
  StandInAssetsTest() {
    Assets::Reset();
    StandInAssets::Register();
    platform.SetStrict(true);
  }
  ~StandInAssetsTest() override { Assets::Reset(); }
  Platform platform;
};

TEST_F(StandInAssetsTest, BuiltInMeshesByName) {
  for (const char* name :
       {"Quad", "Sphere", "Cylinder", "Box", "Capsule", "Cone", "Disc", "Ring", "DomePatch"}) {
    SCOPED_TRACE(name);
    MeshPtr mesh = Assets::Find<Mesh>(name);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Name(), name);
    EXPECT_GT(mesh->VertexCount(), 0);
    EXPECT_EQ(Assets::Find<Mesh>(name), mesh);  // one shared mesh
  }
}

// Checks a rig two ways, as matrices and as built transforms, then disturbs one bone and restores
// it. The cases list a sample of the bones, not full skeletons.
TEST_F(StandInAssetsTest, RigsBuildNamedBonesInTheBindPoseAndReturnToIt) {
  struct Case {
    const char* Name;
    std::vector<const char*> Bones;
  };
  const Case cases[] = {
      {"Rigs/Mage", {"Hips", "Head", "Hand.L", "Hand.R", "Staff", "Foot.L", "Foot.R"}},
      {"Rigs/BipedEnemy", {"Hips", "Chest", "Head", "Forearm.R", "Foot.L"}},
      {"Rigs/QuadrupedEnemy", {"Hips", "Head", "Jaw", "Tail.2", "FrontFoot.L", "HindFoot.R"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Name);
    RigPtr rig = Assets::Find<Rig>(each.Name);
    ASSERT_NE(rig, nullptr);
    for (const char* bone : each.Bones) EXPECT_GE(rig->IndexOf(bone), 0) << bone;

    GameObject& holder = GameObject::Create("Holder");
    Transform& root = rig->Build(&holder.Transform());
    EXPECT_EQ(root.Name(), "Hips");
    int feet = 0;
    for (int i = 0; i < rig->BoneCount(); ++i) {
      // Paths start below the root bone, so the root can't be found from itself and is taken
      // directly.
      Transform* bone = i == 0 ? &root : root.Find(rig->PathOf(i));
      ASSERT_NE(bone, nullptr) << rig->PathOf(i);
      // The built hierarchy matches the bind pose matrices.
      const Vector3 fromRig = Vector3(rig->BindToRig(i) * Vector4(0, 0, 0, 1));
      const Vector3 fromBones = holder.Transform().InverseTransformPoint(bone->Position());
      EXPECT_NEAR(glm::distance(fromRig, fromBones), 0.0f, 1e-5f);
      // A partial match, so 'FrontFoot.L' and 'HindFoot.R' count as well as 'Foot.L'.
      if (rig->Bones()[static_cast<std::size_t>(i)].Name.find("Foot") != std::string::npos) {
        EXPECT_NEAR(fromRig.y, 0.03f, 0.06f);  // on the ground
        ++feet;
      }
    }
    // Guards the ground check, which would pass unnoticed if no bone name contained 'Foot'.
    EXPECT_GE(feet, 2);

    Transform* head = root.Find(rig->PathOf(rig->IndexOf("Head")));
    const Vector3 bind = head->LocalPosition();
    head->SetLocalPosition({9, 9, 9});
    head->SetLocalRotation(Euler(30, 0, 0));
    // The result counts the bones that were set, so a bone not found under the root would lower
    // it. Position and rotation must then return exactly.
    EXPECT_EQ(rig->ApplyBindPose(root), rig->BoneCount());
    EXPECT_EQ(head->LocalPosition(), bind);
    EXPECT_EQ(head->LocalRotation(), IdentityRotation);
  }
  // Four shapes a rig refuses: no bones, a bone that is its own parent (B has index 1), a repeated
  // name, and a second bone without a parent.
  EXPECT_THROW(Rig("Bad", {}), ArgumentError);
  EXPECT_THROW(Rig("Bad", {{.Name = "A"}, {.Name = "B", .Parent = 1}}), ArgumentError);
  EXPECT_THROW(Rig("Bad", {{.Name = "A"}, {.Name = "A", .Parent = 0}}), ArgumentError);
  EXPECT_THROW(Rig("Bad", {{.Name = "A"}, {.Name = "B"}}), ArgumentError);
}

TEST_F(StandInAssetsTest, FontsByNameCarryTheirFacesAndAtlas) {
  auto sans = Assets::Find<GlyphAtlas>("DejaVu Sans");
  auto bold = Assets::Find<GlyphAtlas>("DejaVu Sans Bold");
  ASSERT_NE(sans, nullptr);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(sans->PixelSize(), StandInAssets::FontPixelSize);
  EXPECT_EQ(sans->FontFor(false).Path(), DefaultFontPath(false));
  EXPECT_EQ(sans->FontFor(true).Path(), DefaultFontPath(true));
  // The bold font has no lighter face to offer, so it answers the bold file even when regular is
  // asked for.
  EXPECT_EQ(bold->FontFor(false).Path(), DefaultFontPath(true));
  EXPECT_GT(sans->Get(U'7', false).Width, 0);
}

}  // namespace
