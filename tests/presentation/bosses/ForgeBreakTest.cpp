// The mesh cutter: clumps joined only by shared indices, grouped by the grid
// cell of their centres, with world-oriented offsets from each piece's centre.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "presentation/bosses/staging/ForgeBreak.h"

namespace {

using platform::Vector3;
using presentation::ForgeBreak;

// Builds indexed triangles by hand, since the cutter's result depends on which indices the
// triangles share and not only on where the vertices lie.
struct Soup {
  std::vector<Vector3> P;
  std::vector<std::uint32_t> I;

  // A closed box of 8 shared vertices and 12 triangles.
  void Box(Vector3 centre, float half) {
    // Taken before the vertices are added, so each box refers to its own eight and two boxes stay
    // unconnected.
    const auto base = static_cast<std::uint32_t>(P.size());
    // The bits of i choose the signs of x, y and z: 5 is (+, -, +), and 0 is the all-negative
    // corner.
    for (int i = 0; i < 8; ++i)
      P.push_back(centre + half * Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    const std::uint32_t faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5},
                                        {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6},
                                        {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    for (const auto& f : faces)
      for (const std::uint32_t v : f) I.push_back(base + v);
  }
  platform::Mesh Make() const {
    platform::Mesh mesh("Source");
    mesh.SetPositions(P);
    mesh.SetIndices(0, I);
    return mesh;
  }
};

const platform::Matrix4 Identity(1.0f);

TEST(ForgeBreak, BoxesSplitByCellAndCentresAreVertexMeans) {
  Soup soup;
  soup.Box({0.5f, 0.5f, 0.5f}, 0.25f);
  soup.Box({3.5f, 0.5f, 0.5f}, 0.25f);
  const platform::Mesh mesh = soup.Make();

  // With 1 m cells the centres at x 0.5 and 3.5 fall in cells 0 and 3; with 10 m cells, further
  // down, both fall in cell 0 and the boxes become one piece.
  const auto apart = ForgeBreak::Cut(mesh, Identity, 1.0f);
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_EQ(apart[0].Centre, Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(apart[1].Centre, Vector3(3.5f, 0.5f, 0.5f));
  for (const auto& part : apart) {
    EXPECT_EQ(part.Mesh->Name(), "ForgePiece");
    EXPECT_EQ(part.Mesh->VertexCount(), 8);
    EXPECT_EQ(part.Mesh->IndexCount(), 36);
    EXPECT_EQ(part.Mesh->Positions()[0], Vector3(-0.25f, -0.25f, -0.25f));
  }
  // Renumbered in order of first appearance.
  EXPECT_EQ(apart[1].Mesh->Indices(0)[0], 0u);
  // The second box's first triangle is 8, 9, 11 in the source, so 0, 1, 2 shows real renumbering
  // and not just a subtracted base.
  EXPECT_EQ(apart[1].Mesh->Indices(0)[1], 1u);
  EXPECT_EQ(apart[1].Mesh->Indices(0)[2], 2u);

  const auto together = ForgeBreak::Cut(mesh, Identity, 10.0f);
  ASSERT_EQ(together.size(), 1u);
  EXPECT_EQ(together[0].Mesh->VertexCount(), 16);
  EXPECT_EQ(together[0].Mesh->IndexCount(), 72);
  // The mean of all 16 vertices: x is (0.5 + 3.5) / 2 = 2.
  EXPECT_EQ(together[0].Centre, Vector3(2.0f, 0.5f, 0.5f));
}

TEST(ForgeBreak, OneConnectedMeshIsOnePieceHoweverLarge) {
  // A strip 60 m long whose quads share their edges.
  Soup soup;
  for (int i = 0; i <= 60; ++i) {
    soup.P.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    soup.P.emplace_back(static_cast<float>(i), 0.0f, 1.0f);
  }
  for (std::uint32_t i = 0; i < 60; ++i) {
    const std::uint32_t a = 2 * i;
    // Each quad uses a to a + 3 and the next begins at a + 2, so neighbours share two indices and
    // the whole strip is one clump, though it crosses many 1 m cells.
    soup.I.insert(soup.I.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  const auto parts = ForgeBreak::Cut(soup.Make(), Identity, 1.0f);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].Mesh->VertexCount(), 122);
}

TEST(ForgeBreak, UnusedVerticesJoinNoPieceAndAMeshWithoutTrianglesGivesNone) {
  Soup soup;
  soup.Box({0.5f, 0.5f, 0.5f}, 0.25f);
  // It sits at the box's centre, where it would not move the mean, so only the vertex count can
  // reveal it.
  soup.P.emplace_back(0.5f, 0.5f, 0.5f);  // referenced by no triangle
  const auto parts = ForgeBreak::Cut(soup.Make(), Identity, 1.0f);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].Mesh->VertexCount(), 8);

  soup.I.clear();
  EXPECT_TRUE(ForgeBreak::Cut(soup.Make(), Identity, 1.0f).empty());
  EXPECT_TRUE(ForgeBreak::Cut(platform::Mesh("Empty"), Identity, 1.0f).empty());
}

TEST(ForgeBreak, ATextureSeamKeepsItsSidesApartUnlessATriangleJoinsThem) {
  // Two triangles over one diagonal, their clump centres in cells (0,0,0)
  // and (1,0,1); the diagonal's vertices doubled (a seam) or shared.
  const std::vector<Vector3> seam{{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 0, 2}, {2, 0, 2}};
  struct Case {
    std::vector<std::uint32_t> Indices;
    std::size_t Pieces;
  };
  // The triangles' means are (2/3, 0, 2/3) and (4/3, 0, 4/3). Indices 3 and 4 repeat the positions
  // of 1 and 2, and equal positions alone do not join clumps.
  const Case cases[] = {{{0, 1, 2, 3, 5, 4}, 2}, {{0, 1, 2, 1, 5, 2}, 1}};
  for (const Case& c : cases) {
    platform::Mesh mesh("Seam");
    mesh.SetPositions(seam);
    mesh.SetIndices(0, c.Indices);
    EXPECT_EQ(ForgeBreak::Cut(mesh, Identity, 1.0f).size(), c.Pieces);
  }
}

TEST(ForgeBreak, ChannelsFollowTheVerticesAndNormalsTurnWithTheInverseTranspose) {
  platform::Mesh mesh("Channels");
  mesh.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
  const float s = 0.70710678f;
  mesh.SetNormals(std::vector<Vector3>(6, Vector3(s, s, 0.0f)));
  mesh.SetTangents(std::vector<platform::Vector4>(6, platform::Vector4(0, 0, 1, -1)));
  mesh.SetUv0({{0, 0}, {1, 0}, {0, 1}, {0.5f, 0}, {1, 0.5f}, {0, 0.5f}});
  mesh.SetIndices(0, {0, 1, 2, 3, 4, 5});
  // The scale applies first, then the move, so x becomes 2x + 10. The second triangle's 5, 6, 5
  // turn into 20, 22, 20, with a mean of 20 + 2/3.
  const platform::Matrix4 toWorld =
      glm::scale(glm::translate(platform::Matrix4(1.0f), Vector3(10, 0, 0)), Vector3(2, 1, 1));
  const auto parts = ForgeBreak::Cut(mesh, toWorld, 4.0f);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_NEAR(parts[0].Centre.x, 10.0f + 2.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(parts[1].Centre.x, 20.0f + 2.0f / 3.0f, 1e-5f);
  const auto& piece = *parts[1].Mesh;
  ASSERT_EQ(piece.Normals().size(), 3u);
  // (0.5, 1, 0) normalised.
  EXPECT_NEAR(piece.Normals()[0].x, 0.4472136f, 1e-5f);
  EXPECT_NEAR(piece.Normals()[0].y, 0.8944272f, 1e-5f);
  ASSERT_EQ(piece.Tangents().size(), 3u);
  // The tangent lies along z, which the scale leaves alone, and its w sign must survive the cut.
  EXPECT_EQ(piece.Tangents()[0], platform::Vector4(0, 0, 1, -1));
  ASSERT_EQ(piece.Uv0().size(), 3u);
  // Vertex 1 of this piece is source vertex 4, so its UV must be that vertex's.
  EXPECT_EQ(piece.Uv0()[1], platform::Vector2(1, 0.5f));
  // Channels the source lacks stay empty and are not filled with defaults.
  EXPECT_TRUE(piece.Colors().empty());
  EXPECT_TRUE(piece.Uv1().empty());
  // Offsets already carry the world scale: 22 less the centre is 1 + 1/3, where the unscaled mesh
  // would give 2/3.
  EXPECT_NEAR(piece.Positions()[1].x, 22.0f - (20.0f + 2.0f / 3.0f), 1e-5f);
}

}  // namespace
