// The frost surface: quarter tiles over the frozen cells, whole quads
// inside solid frost, straight or fine lattices at shared corners, the
// decal's layers and rim, and the fade after a clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "tests/presentation/rooms/RoomFixture.h"

namespace {

using rooms_testing::Custom;
using rooms_testing::RoomTest;

std::vector<std::uint8_t> Mask(int columns, int rows, std::vector<std::pair<int, int>> cells) {
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(columns * rows), 0);
  for (const auto& [c, r] : cells) mask[static_cast<std::size_t>(c + r * columns)] = 1;
  return mask;
}

bool Near(float a, float b) { return std::abs(a - b) < 1e-4f; }

// Vertices (x, z) of the frost mesh at that point.
std::vector<int> AlphasAt(const platform::Mesh& mesh, float x, float z) {
  std::vector<int> alphas;
  for (std::size_t i = 0; i < mesh.Positions().size(); ++i)
    if (Near(mesh.Positions()[i].x, x) && Near(mesh.Positions()[i].z, z))
      alphas.push_back(static_cast<int>(std::lround(mesh.Colors()[i].a * 255.0f)));
  return alphas;
}

class FrostTest : public RoomTest {
 protected:
  // A grid of columns x rows with its rock border.
  const platform::Mesh& Draw(int columns, int rows, const std::vector<std::uint8_t>& frost) {
    _frost = frost;
    View->Build(Custom(columns - 2, rows - 2, 7, sim::RoomTheme::Sanctum), &_frost, nullptr);
    EXPECT_TRUE(View->FrostShown());
    return *View->FrostSurface();
  }
  std::vector<std::uint8_t> _frost;
};

TEST_F(FrostTest, ASingleCellLaysFourRoundedQuarterTiles) {
  const platform::Mesh& mesh = Draw(3, 3, Mask(3, 3, {{1, 1}}));
  // The cell spans -1..1: its sides' middles sit on the edge (alpha 0.5,
  // where its two tiles and the two of the open cell beyond meet), its
  // corners are rounded off entirely.
  for (const auto& [x, z] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}})
    EXPECT_EQ(AlphasAt(mesh, x, z), (std::vector<int>{128, 128, 128, 128})) << x << "," << z;
  for (const auto& [x, z] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}})
    EXPECT_TRUE(AlphasAt(mesh, x, z).empty()) << x << "," << z;
  // The centre is shared by the four tiles, fully frozen.
  EXPECT_EQ(AlphasAt(mesh, 0.0f, 0.0f), (std::vector<int>{255, 255, 255, 255}));
  // Mirrored quadrants all face up.
  const auto positions = mesh.Positions();
  const auto indices = mesh.Indices(0);
  ASSERT_EQ(indices.size() % 3, 0u);
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    const platform::Vector3 a = positions[indices[t]];
    const platform::Vector3 ab = positions[indices[t + 1]] - a;
    const platform::Vector3 ac = positions[indices[t + 2]] - a;
    ASSERT_GT(ab.z * ac.x - ab.x * ac.z, 0.0f) << "triangle " << t / 3;
  }
  for (const platform::Vector3& n : mesh.Normals()) EXPECT_EQ(n, platform::Vector3(0, 1, 0));
}

TEST_F(FrostTest, ASolidBlockIsWholeQuadsInside) {
  std::vector<std::pair<int, int>> block;
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) block.emplace_back(c, r);
  const platform::Mesh& mesh = Draw(5, 5, Mask(5, 5, block));
  int inside = 0;
  for (std::size_t i = 0; i < mesh.Positions().size(); ++i) {
    const platform::Vector3 p = mesh.Positions()[i];
    if (std::abs(p.x) > 1.0001f || std::abs(p.z) > 1.0001f) continue;
    ++inside;
    EXPECT_TRUE(Near(p.x, std::round(p.x)) && Near(p.z, std::round(p.z))) << p.x << "," << p.z;
    EXPECT_EQ(mesh.Colors()[i].a, 1.0f);
  }
  EXPECT_GT(inside, 0);
}

// Vertices strictly between the shared corner's own lattice ends come only
// from the corner's fine list.
TEST_F(FrostTest, SharedCornersUseStraightSidesAndFineDiagonals) {
  struct Case {
    const char* Name;
    std::vector<std::pair<int, int>> Cells;
    bool Fine;
  };
  const Case cases[] = {{"side by side", {{1, 1}, {2, 1}}, false},
                        {"diagonal", {{1, 1}, {2, 2}}, true}};
  for (const Case& c : cases) {
    const platform::Mesh& mesh = Draw(4, 4, Mask(4, 4, c.Cells));
    bool between = false;
    for (const platform::Vector3& p : mesh.Positions())
      if (std::abs(p.x) > 0.06f && std::abs(p.x) < 0.99f && std::abs(p.z) < 0.99f) between = true;
    EXPECT_EQ(between, c.Fine) << c.Name;
  }
}

TEST_F(FrostTest, EachDecalRendererGivesALiftedLayerAndTheOutlineIsDrawn) {
  Draw(3, 3, Mask(3, 3, {{1, 1}}));
  const auto layers = View->FrostLayers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->GameObject().Name(), "Frost Layer 0");
  EXPECT_EQ(layers[1]->GameObject().Name(), "Frost Layer 1");
  // The kit's sheet lies at 0 and its rime at 0.004.
  EXPECT_FLOAT_EQ(layers[0]->Transform().LocalPosition().y, 0.012f);
  EXPECT_FLOAT_EQ(layers[1]->Transform().LocalPosition().y, 0.016f);
  for (auto* layer : layers) {
    EXPECT_TRUE(layer->Enabled());
    EXPECT_EQ(layer->SharedMesh(), View->FrostSurface());
    EXPECT_FALSE(layer->CastShadows());
    EXPECT_EQ(&layer->Transform().Parent()->GameObject(), &View->GameObject());
  }
  ASSERT_NE(View->FrostRim(), nullptr);
  EXPECT_TRUE(View->FrostRim()->Enabled());
  EXPECT_EQ(View->FrostRim()->GameObject().Name(), "Frost Rim");
  EXPECT_EQ(View->FrostRim()->SharedMesh()->Positions().size() % 4, 0u);
  EXPECT_GT(View->FrostRim()->SharedMesh()->Positions().size(), 0u);
  for (const platform::Vector3& p : View->FrostRim()->SharedMesh()->Positions())
    EXPECT_FLOAT_EQ(p.y, 0.04f);

  // A second draw reuses the layers; a draw without frost hides them.
  Draw(3, 3, Mask(3, 3, {{0, 0}}));
  EXPECT_EQ(View->FrostLayers(), layers);
  _frost.clear();
  View->Build(Custom(1, 1, 7, sim::RoomTheme::Sanctum), nullptr, nullptr);
  EXPECT_FALSE(View->FrostShown());
  for (auto* layer : layers) EXPECT_FALSE(layer->Enabled());
  EXPECT_FALSE(View->FrostRim()->Enabled());
}

TEST_F(FrostTest, MissingPartsLeaveTheFrostHidden) {
  const auto layout = Custom(1, 1, 7, sim::RoomTheme::Sanctum);
  std::vector<std::uint8_t> shortMask(8, 1);
  View->Build(layout, &shortMask, nullptr);
  EXPECT_FALSE(View->FrostShown());
  std::vector<std::uint8_t> none(9, 0);
  View->Build(layout, &none, nullptr);
  EXPECT_FALSE(View->FrostShown());

  presentation::ThemeKit bare = *View->Kit();
  bare.FrostDecal = {};
  std::vector<std::uint8_t> one = Mask(3, 3, {{1, 1}});
  View->Draw(*layout, &one, nullptr, &bare);
  EXPECT_FALSE(View->FrostShown());
  // Without a rim material the frost is drawn bare.
  View->Build(layout, &one, nullptr);
  ASSERT_TRUE(View->FrostRim()->Enabled());
  presentation::ThemeKit noRim = *View->Kit();
  noRim.FrostRim = nullptr;
  View->Draw(*layout, &one, nullptr, &noRim);
  EXPECT_TRUE(View->FrostShown());
  EXPECT_FALSE(View->FrostRim()->Enabled());
}

TEST_F(FrostTest, AfterTheClearTheFrostFadesOutIn065Seconds) {
  Draw(3, 3, Mask(3, 3, {{1, 1}}));
  const auto layers = View->FrostLayers();
  View->FadeFrost(0.325f);
  EXPECT_TRUE(View->FrostShown());
  for (auto* layer : layers) {
    const float base = std::get<platform::Vector4>(*layer->SharedMaterial()->Get("_Color")).a;
    const auto faded = layer->GetPropertyBlock().Get("_Color");
    ASSERT_TRUE(faded.has_value());
    EXPECT_NEAR(std::get<platform::Vector4>(*faded).a, 0.5f * base, 1e-5f);
    EXPECT_TRUE(layer->Enabled());
  }
  View->FadeFrost(0.325f);
  EXPECT_FALSE(View->FrostShown());
  for (auto* layer : layers) {
    EXPECT_EQ(std::get<platform::Vector4>(*layer->GetPropertyBlock().Get("_Color")).a, 0.0f);
    EXPECT_FALSE(layer->Enabled());
  }
  EXPECT_FALSE(View->FrostRim()->Enabled());
}

}  // namespace
