// CPU skinning: weighted vertices follow their bones from the bind pose,
// baking copies what is drawn, the draw record carries the posed bounds,
// and bad weights are mended or refused.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

using namespace platform;

// Two bones side by side in a figure at (0, 0, 5): "Left" at the origin
// and "Right" one metre up; vertex 0 at (1, 1, 0), 1 at (0, 2, 0), 2 at
// (0, 0, 1), one triangle.
struct TwoBones {
  // These point to objects made in the scene, which the rig does not own. Each test declares its
  // Platform before the rig, so the objects outlive it.
  GameObject* Figure = nullptr;
  Transform* Left = nullptr;
  Transform* Right = nullptr;
  SkinnedMeshRenderer* Skin = nullptr;
  // Shared with the renderer: tests read the unposed bounds from it and later change its vertices.
  MeshPtr Mesh;

  explicit TwoBones(std::vector<BoneWeight> weights) {
    Figure = &GameObject::Create("Figure");
    Figure->Transform().SetPosition({0.0f, 0.0f, 5.0f});
    Left = &GameObject::Create("Left", &Figure->Transform()).Transform();
    Right = &GameObject::Create("Right", &Figure->Transform()).Transform();
    // Placed before the skin gets its bones, because the pose the bones stand in here is the one
    // that leaves the mesh undeformed.
    Right->SetLocalPosition({0.0f, 1.0f, 0.0f});
    GameObject& body = GameObject::Create("Body", &Figure->Transform());
    Mesh = std::make_shared<platform::Mesh>("Body");
    // The body has no offset of its own, so these are also positions in the figure's space, and
    // the figure's z of 5 enters none of the expected values.
    Mesh->SetPositions({{1.0f, 1.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}});
    Mesh->SetNormals({{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}});
    Mesh->SetIndices(0, {0, 1, 2});
    Skin = &body.AddComponent<SkinnedMeshRenderer>();
    Skin->SetMaterial(std::make_shared<Material>("Velmora/Lit", "Skin"));
    // The skin has no bones yet, so bone indices cannot be held against the rig until SetBones
    // runs. The weight count must match the mesh's three vertices already.
    Skin->SetSharedMesh(Mesh, std::move(weights));
    Skin->SetBones({Left, Right});
  }
};

// The weights go in as given and need not sum to one. The two spare slots name bone 0 at weight
// zero, which adds nothing.
BoneWeight Split(float left, float right) {
  return {.Bones = {0, 1, 0, 0}, .Weights = {left, right, 0.0f, 0.0f}};
}

float Gap(Vector3 a, Vector3 b) { return glm::distance(a, b); }

TEST(Skinning, AVertexLandsWhereItsWeightedBonesPutIt) {
  struct Case {
    const char* What;
    BoneWeight Weight;
    Quaternion RightTurn;
    Vector3 RightMove;
    Vector3 Expected;  // vertex 0, in the figure's space
  };
  // Vertex 0 sits at (1, 0, 0) from the right bone. A 90 degree turn about up takes that to (0, 0,
  // -1), so the right bone alone would put it at (0, 1, -1); halfway to the still bone's (1, 1, 0)
  // is (0.5, 1, -0.5). In the last case bone 1 is named twice and its quarters add up to that
  // half, while bone 7 is past the rig but accepted, as its weight is zero.
  const Case cases[] = {
      {"half and half, one bone turned 90 degrees",
       Split(0.5f, 0.5f),
       AngleAxis(90, Axes::Up),
       {},
       {0.5f, 1.0f, -0.5f}},
      {"weights 0.3 and 0.3 count as half and half",
       Split(0.3f, 0.3f),
       AngleAxis(90, Axes::Up),
       {},
       {0.5f, 1.0f, -0.5f}},
      {"all on the still bone", Split(1.0f, 0.0f), AngleAxis(90, Axes::Up), {}, {1, 1, 0}},
      {"a quarter on a bone moved 2 m forward",
       Split(0.75f, 0.25f),
       IdentityRotation,
       {0.0f, 0.0f, 2.0f},
       {1.0f, 1.0f, 0.5f}},
      {"four bones, one slot empty",
       {.Bones = {1, 0, 1, 7}, .Weights = {0.25f, 0.5f, 0.25f, 0.0f}},
       AngleAxis(90, Axes::Up),
       {},
       {0.5f, 1.0f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A new Platform for each case, so no bone pose carries over from the one before.
    Platform host;
    TwoBones rig({c.Weight, Split(0, 1), Split(1, 0)});
    rig.Right->SetLocalRotation(c.RightTurn);
    rig.Right->SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f) + c.RightMove);
    // No step runs before this, so the mesh must be posed from the bones as they stand now.
    const Mesh* posed = rig.Skin->FrameMesh({});
    ASSERT_NE(posed, nullptr);
    EXPECT_LT(Gap(posed->Positions()[0], c.Expected), 1e-5f);
    // Vertex 1 rides the right bone alone: its offset (0, 1, 0) turns with it.
    EXPECT_LT(Gap(posed->Positions()[1], c.RightMove + Vector3(0.0f, 2.0f, 0.0f)), 1e-5f);
    // Halfway between (1, 0, 0) and (0, 0, -1) is a normal only about 0.71 long, so blended
    // normals must be brought back to unit length.
    EXPECT_NEAR(glm::length(posed->Normals()[0]), 1.0f, 1e-6f);
  }
}

TEST(Skinning, BakingGivesWhatIsDrawnAndTheDrawRecordCarriesThoseBounds) {
  Platform host;
  TwoBones rig({Split(0.5f, 0.5f), Split(0, 1), Split(1, 0)});
  GameObject::Create("Main Camera").AddComponent<Camera>();
  // Turned by hand before the frame is drawn, as a view does after the
  // animator.
  rig.Right->SetLocalRotation(AngleAxis(90.0f, Axes::Up));
  host.Step(1.0 / 60.0);
  ASSERT_EQ(host.DrawRecords().size(), 1u);
  // A reference into the host's records: it is used only before the next step, after which the
  // record is fetched anew.
  const DrawRecord& record = host.DrawRecords()[0];

  Mesh baked("PhantomBaked");
  rig.Skin->BakeMesh(baked);
  const Mesh* drawn = rig.Skin->FrameMesh({});
  // Asserted, because the loop below indexes three vertices.
  ASSERT_EQ(baked.VertexCount(), 3);
  // Compared exactly, without a tolerance: the bake and the frame's mesh must come from the same
  // arithmetic.
  for (int v = 0; v < 3; ++v) {
    EXPECT_EQ(baked.Positions()[v], drawn->Positions()[v]) << v;
    EXPECT_EQ(baked.Normals()[v], drawn->Normals()[v]) << v;
  }
  EXPECT_EQ(std::vector<std::uint32_t>(baked.Indices(0).begin(), baked.Indices(0).end()),
            (std::vector<std::uint32_t>{0, 1, 2}));
  // Posed: (0.5, 1, -0.5), (0, 2, 0), (0, 0, 1).
  const Bounds posed = Bounds::FromMinMax({0.0f, 0.0f, -0.5f}, {0.5f, 2.0f, 1.0f});
  EXPECT_LT(Gap(baked.Bounds().Center, posed.Center), 1e-6f);
  EXPECT_LT(Gap(baked.Bounds().Extents, posed.Extents), 1e-6f);
  EXPECT_EQ(record.Path, "Figure/Body");
  // Bounds are in the mesh's space, so the figure's place in the world is not in them.
  EXPECT_EQ(record.MeshBounds, baked.Bounds());
  // Unposed, the mesh spans (0, 0, 0) to (1, 2, 1). Posed, x ends at 0.5 and z starts at -0.5, so
  // a record still carrying the unposed bounds fails here.
  EXPECT_NE(record.MeshBounds, rig.Mesh->Bounds());
  EXPECT_EQ(record.VertexCount, 3);

  // A bone turned back moves the next frame's draw with it.
  rig.Right->SetLocalRotation(IdentityRotation);
  host.Step(1.0 / 60.0);
  EXPECT_EQ(host.DrawRecords()[0].MeshBounds, rig.Mesh->Bounds());

  // With its scale, the bake stands in for the renderer at unit scale.
  rig.Figure->Transform().SetLocalScale({2.0f, 2.0f, 2.0f});
  // One mesh takes both bakes, so the second must replace the first: vertex 1 at height 2 comes
  // out at 4 with the figure's scale of 2 and at 2 without it.
  Mesh scaled;
  rig.Skin->BakeMesh(scaled, true);
  EXPECT_LT(Gap(scaled.Positions()[1], {0.0f, 4.0f, 0.0f}), 1e-5f);
  rig.Skin->BakeMesh(scaled);
  EXPECT_LT(Gap(scaled.Positions()[1], {0.0f, 2.0f, 0.0f}), 1e-5f);
}

TEST(Skinning, WeightsAreNormalisedAndABoneIndexPastTheRigIsRefused) {
  Platform host;
  TwoBones rig({Split(2.0f, 2.0f), Split(0, 3), Split(0.1f, 0.3f)});
  // 2/4 and 3/3 are exact in floating point and can be compared outright; 0.3/0.4 is not, hence
  // the looser check on vertex 2.
  EXPECT_EQ(rig.Skin->Weights()[0].Weights, (std::array<float, 4>{0.5f, 0.5f, 0.0f, 0.0f}));
  EXPECT_EQ(rig.Skin->Weights()[1].Weights, (std::array<float, 4>{0.0f, 1.0f, 0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(rig.Skin->Weights()[2].Weights[1], 0.75f);

  struct Case {
    const char* What;
    std::vector<BoneWeight> Weights;
    const char* Message;
  };
  // The bad index here carries a weight of 0.5, unlike the weightless bone 7 accepted above. The
  // negative pair, -1 and 2, sums to 1, so a look at the sum alone would not catch it.
  const Case cases[] = {
      {"a bone index past the rig",
       {Split(1, 0), {.Bones = {2, 0, 0, 0}, .Weights = {0.5f, 0.5f, 0, 0}}, Split(1, 0)},
       "Skinned mesh on 'Body': vertex 1 names bone 2, past the rig's 2 bones."},
      {"a vertex on no bone",
       {Split(1, 0), Split(1, 0), Split(0, 0)},
       "Skinned mesh on 'Body': vertex 2 follows no bone."},
      {"a negative weight",
       {Split(-1, 2), Split(1, 0), Split(1, 0)},
       "Skinned mesh on 'Body': vertex 0 has a negative or non-finite weight."},
      {"too few weight sets",
       {Split(1, 0)},
       "Skinned mesh on 'Body': 1 weight sets for 3 vertices."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      rig.Skin->SetSharedMesh(rig.Mesh, c.Weights);
      ADD_FAILURE() << "accepted";
    } catch (const ArgumentError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    // Checks must come before anything is stored: the last case brings one weight set, and the
    // three good ones must still be there.
    EXPECT_EQ(rig.Skin->Weights().size(), 3u) << "a refused mesh replaced the good one";
  }
  // Bones set after the weights are checked against them too.
  try {
    // Vertex 0 is split between bones 0 and 1, so a rig of one bone leaves its second index out of
    // range. The refused call must leave both old bones in place.
    rig.Skin->SetBones({rig.Left});
    ADD_FAILURE() << "accepted";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(),
                 "Skinned mesh on 'Body': vertex 0 names bone 1, past the rig's 1 bones.");
  }
  EXPECT_EQ(rig.Skin->BoneCount(), 2);

  // The mesh grew a vertex behind the renderer's back: nothing to pose.
  rig.Mesh->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // Four positions now face three weight sets. That gives a null mesh here and an empty bake
  // below, not an exception, so callers of FrameMesh must check for null.
  EXPECT_EQ(rig.Skin->FrameMesh({}), nullptr);
  Mesh baked;
  rig.Skin->BakeMesh(baked);
  EXPECT_EQ(baked.VertexCount(), 0);
}

}  // namespace
