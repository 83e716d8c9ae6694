// Meshes baked with their transforms into one: each part takes only the
// vertices its submesh uses, placed and lit as the vertex stage would place
// and light them, with the channels a part lacks filled as the backends fill
// them.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/render/MeshMerge.h"

namespace {

using namespace platform;

// Two submeshes over four vertices: a triangle each, sharing none.
Mesh TwoTriangles(bool withChannels) {
  Mesh mesh("Two");
  mesh.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}, {6, 5, 5}, {5, 5, 6}});
  if (withChannels) {
    mesh.SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    mesh.SetColors(
        {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 0, 1}});
    mesh.SetUv0({{0, 0}, {1, 0}, {0, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
  }
  mesh.SetIndices(0, {0, 2, 1});
  mesh.SetIndices(1, {3, 5, 4});
  return mesh;
}

TEST(MeshMerge, PartsAreMovedByTheirMatricesAndKeepOnlyTheVerticesTheirSubmeshUses) {
  const Mesh source = TwoTriangles(true);
  // A stretched, turned and moved copy of the first submesh, then the
  // second submesh as it stands.
  const Matrix4 moved = glm::scale(
      glm::rotate(glm::translate(Matrix4(1.0f), {10, 0, 0}), glm::radians(90.0f), Vector3(0, 1, 0)),
      {2, 1, 1});
  MeshMerge merge;
  merge.Add(source, 0, moved);
  merge.Add(source, 1, Matrix4(1.0f));
  EXPECT_EQ(merge.VertexCount(), 6);
  Mesh out;
  merge.WriteTo(out);
  EXPECT_EQ(merge.VertexCount(), 0);
  ASSERT_EQ(out.SubmeshCount(), 1);
  const std::vector<std::uint32_t> indices(out.Indices(0).begin(), out.Indices(0).end());
  EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
  for (int i = 0; i < 3; ++i) {
    const int from = static_cast<int>(source.Indices(0)[static_cast<std::size_t>(i)]);
    const Vector3 want = Vector3(moved * Vector4(source.Positions()[from], 1.0f));
    EXPECT_NEAR(glm::length(out.Positions()[i] - want), 0.0f, 1e-5f) << i;
    const Vector3 normal = glm::mat3(glm::transpose(glm::inverse(moved))) * source.Normals()[from];
    EXPECT_NEAR(glm::length(out.Normals()[i] - normal), 0.0f, 1e-5f) << i;
    EXPECT_EQ(out.Colors()[i], source.Colors()[from]);
    EXPECT_EQ(out.Uv0()[i], source.Uv0()[from]);
  }
  EXPECT_EQ(out.Positions()[3], Vector3(5, 5, 5));
  EXPECT_NEAR(glm::length(out.Bounds().Min() - Vector3(5, 0, -2)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(out.Bounds().Max() - Vector3(11, 5, 6)), 0.0f, 1e-5f);
}

TEST(MeshMerge, AMeshWithoutChannelsTakesAnUpwardNormalWhiteAndZeroUvAndNoSubmeshFails) {
  const Mesh bare = TwoTriangles(false);
  MeshMerge merge;
  // Turned upside down: the upward normal the backends would give it turns too.
  merge.Add(bare, 1, glm::rotate(Matrix4(1.0f), glm::radians(180.0f), Vector3(1, 0, 0)));
  Mesh out;
  merge.WriteTo(out);
  ASSERT_EQ(out.VertexCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(out.Normals()[i].y, -1.0f, 1e-5f);
    EXPECT_EQ(out.Colors()[i], Colors::White);
    EXPECT_EQ(out.Uv0()[i], Vector2(0.0f));
  }
  EXPECT_THROW(merge.Add(bare, 2, Matrix4(1.0f)), ArgumentError);
  EXPECT_THROW(merge.Add(bare, -1, Matrix4(1.0f)), ArgumentError);
}

}  // namespace
