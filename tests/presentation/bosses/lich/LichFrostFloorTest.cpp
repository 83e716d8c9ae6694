// The Lich frost floor's meshes: coverage, tile turns, marching squares
// cases (saddles both ways, degenerate crossings), the block meshes against
// their field, packing after a change and a thawed block's piece taken
// again equal to a fresh view's, outlines
// welded closed and cut at the arena's edge, the theme-kit lookup with its
// renderers and missing pieces, and the Shatter decal's colours and life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/sys/Log.h"
#include "presentation/bosses/lich/LichFrostView.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/kit/ThemeKit.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/kits/RoomKits.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/presentation/rooms/RoomFixture.h"

namespace {

using platform::Vector3;
using presentation::LichFrostView;
using sim::FrostPatch;
using sim::FrostShape;
using sim::Vec2;

Vec2 V(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

FrostPatch Strip(Vec2 a, Vec2 b, float half) {
  FrostPatch p;
  p.Shape = FrostShape::Strip;
  p.A = a;
  p.B = b;
  p.HalfWidth = sim::FromSingle(half);
  return p;
}

TEST(FrostFloorRules, CoverUvTurnsAndIds) {
  struct CoverCase {
    float D, Cover;
  };
  for (const CoverCase c : {CoverCase{-1.0f, 1.0f},
                            {-0.0625f, 1.0f},
                            {-0.03125f, 0.75f},
                            {0.0f, 0.5f},
                            {0.03125f, 0.25f},
                            {0.0625f, 0.0f},
                            {3.0f, 0.0f}})
    EXPECT_FLOAT_EQ(LichFrostView::Cover(c.D), c.Cover) << c.D;
  struct UvCase {
    int Turn;
    float U, V;
  };
  for (const UvCase c : {UvCase{0, 0.75f, 0.0f},
                         {1, 1.0f, 0.75f},
                         {2, 0.25f, 1.0f},
                         {3, 0.0f, 0.25f},
                         {4, 0.75f, 0.0f}}) {
    const platform::Vector2 uv = LichFrostView::FrostUv(0.25f, -0.5f, c.Turn);
    EXPECT_FLOAT_EQ(uv.x, c.U) << c.Turn;
    EXPECT_FLOAT_EQ(uv.y, c.V) << c.Turn;
  }
  // (((bi × 29) XOR −bj) >> 3) AND 3, arithmetic shift on negatives.
  struct TurnCase {
    int Column, Row, Turn;
  };
  for (const TurnCase c :
       {TurnCase{0, 0, 0}, {1, 0, 3}, {0, 1, 3}, {4, 0, 2}, {3, 1, 1}, {5, 7, 1}, {2, 3, 0}})
    EXPECT_EQ(LichFrostView::UvTurn(c.Column, c.Row), c.Turn) << c.Column << "," << c.Row;
  EXPECT_EQ(LichFrostView::PointId(10), 43);
  EXPECT_EQ(LichFrostView::EdgeId(11, 10, 353), 40);
  EXPECT_EQ(LichFrostView::EdgeId(10, 363, 353), 41);
  EXPECT_EQ(LichFrostView::EdgeId(364, 10, 353), 42);
}

// Segments of one unit cell's ribbon drawn at half width 0: each is the
// (from, to) pair of its first and third vertex.
std::vector<std::array<float, 4>> Segments(float d00, float d10, float d01, float d11) {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  LichFrostView::March(d00, d10, d01, d11, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                       {0.0f, LichFrostView::FrostHeight, 0.0f}, vertices, triangles);
  std::vector<std::array<float, 4>> segments;
  EXPECT_EQ(triangles.size(), vertices.size() / 4 * 6);
  for (std::size_t k = 0; k + 3 < vertices.size(); k += 4) {
    EXPECT_EQ(vertices[k].y, 0.0f);
    segments.push_back({vertices[k].x, vertices[k].z, vertices[k + 2].x, vertices[k + 2].z});
  }
  return segments;
}

TEST(FrostFloorRules, MarchingSquaresCases) {
  // Edge midpoints for values of ±1.
  constexpr std::array<float, 2> B{0.5f, 0.0f}, R{1.0f, 0.5f}, T{0.5f, 1.0f}, L{0.0f, 0.5f};
  using Seg = std::array<float, 4>;
  const auto seg = [](std::array<float, 2> a, std::array<float, 2> b) {
    return Seg{a[0], a[1], b[0], b[1]};
  };
  struct Case {
    int Bits;
    std::vector<Seg> Expected;
  };
  const std::vector<Case> cases{
      {0, {}},
      {1, {seg(L, B)}},
      {2, {seg(B, R)}},
      {3, {seg(L, R)}},
      {4, {seg(R, T)}},
      {5, {seg(L, B), seg(R, T)}},  // sum 0: not negative, kept apart
      {6, {seg(B, T)}},
      {7, {seg(L, T)}},
      {8, {seg(L, T)}},
      {9, {seg(B, T)}},
      {10, {seg(L, T), seg(B, R)}},
      {11, {seg(R, T)}},
      {12, {seg(L, R)}},
      {13, {seg(B, R)}},
      {14, {seg(L, B)}},
      {15, {}},
  };
  for (const Case& c : cases) {
    const auto v = [&](int bit) { return (c.Bits & bit) != 0 ? -1.0f : 1.0f; };
    const auto got = Segments(v(1), v(2), v(8), v(4));
    ASSERT_EQ(got.size(), c.Expected.size()) << "case " << c.Bits;
    for (std::size_t k = 0; k < got.size(); ++k)
      for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[k][static_cast<std::size_t>(i)], c.Expected[k][static_cast<std::size_t>(i)],
                    1e-6f)
            << "case " << c.Bits << " segment " << k;
  }
  // Saddles with a negative sum join the inside corners through the centre.
  const auto five = Segments(-3.0f, 1.0f, 1.0f, -3.0f);
  ASSERT_EQ(five.size(), 2u);
  EXPECT_NEAR(five[0][0], 0.0f, 1e-6f);  // left → top
  EXPECT_NEAR(five[0][1], 0.75f, 1e-6f);
  EXPECT_NEAR(five[0][2], 0.25f, 1e-6f);
  EXPECT_NEAR(five[0][3], 1.0f, 1e-6f);
  EXPECT_NEAR(five[1][0], 0.75f, 1e-6f);  // bottom → right
  EXPECT_NEAR(five[1][3], 0.25f, 1e-6f);
  const auto ten = Segments(1.0f, -3.0f, -3.0f, 1.0f);
  ASSERT_EQ(ten.size(), 2u);
  EXPECT_NEAR(ten[0][0], 0.0f, 1e-6f);  // left → bottom
  EXPECT_NEAR(ten[0][1], 0.25f, 1e-6f);
  EXPECT_NEAR(ten[0][2], 0.25f, 1e-6f);
  EXPECT_NEAR(ten[1][1], 0.75f, 1e-6f);  // right → top
  // Nearly equal corner values cross at the middle; a segment shorter than
  // 0.00001 m draws nothing.
  const auto close = Segments(-2e-7f, 6e-7f, 1.0f, 1.0f);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_FLOAT_EQ(close[0][2], 0.5f);
  EXPECT_TRUE(Segments(-1e-9f, 1.0f, 1.0f, 1.0f).empty());
}

TEST(FrostFloorRules, ARibbonIsWidenedAndExtendedByItsHalfWidth) {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  // Case 3 on a 2 × 1 cell: left (0, 0.5) → right (2, 0.5), root at (1, 0.012, 1).
  LichFrostView::March(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 2.0f, 1.0f, 0.05f,
                       {1.0f, LichFrostView::FrostHeight, 1.0f}, vertices, triangles);
  ASSERT_EQ(vertices.size(), 4u);
  const std::array<Vector3, 4> expected{Vector3(-1.05f, 0.0f, -0.55f),
                                        Vector3(-1.05f, 0.0f, -0.45f), Vector3(1.05f, 0.0f, -0.45f),
                                        Vector3(1.05f, 0.0f, -0.55f)};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(vertices[k].x, expected[k].x, 1e-6f) << k;
    EXPECT_NEAR(vertices[k].z, expected[k].z, 1e-6f) << k;
  }
  EXPECT_EQ(triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST(FrostFloorRules, TheDecalsColourSweepsItsFrontAndFlashes) {
  const platform::Color red{0.8f, 0.1f, 0.2f, 1.0f};
  struct Case {
    float Inside, Depth, Progress, Flash, Fade;
    bool Solid;
    float Lift, Alpha;  // rgb = red × Lift
  };
  // Reach 1.25 makes the front 0.1 of the depth wide.
  for (const Case c : {
           Case{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, false, 0.55f, 0.55f},  // no front at progress 0
           {0.5f, 0.3f, 0.3f, 0.0f, 1.0f, false, 0.775f, 0.3625f},   // on the front: b 0.5
           {1.0f, 0.1f, 0.5f, 0.0f, 1.0f, false, 1.0f, 0.9f},        // passed: lit
           {1.0f, 0.5f, 0.4f, 0.0f, 1.0f, false, 0.55f, 0.55f},      // ahead by a step: dark
           {1.0f, 0.9f, 0.0f, 0.0f, 0.5f, true, 1.0f, 0.45f},        // solid, half faded
           {0.8f, 0.9f, 0.0f, 0.4f, 1.0f, false, 0.88f, 0.6f},       // flash 0.4
           {1.0f, 0.0f, 1.0f, 1.0f, 1.0f, true, 2.5f, 1.0f},         // alpha clamps at 1
       }) {
    const platform::Color got = LichFrostView::BlastColour(c.Inside, c.Depth, c.Progress, red,
                                                           c.Flash, c.Fade, c.Solid, 1.25f);
    EXPECT_NEAR(got.r, red.r * c.Lift, 1e-5f) << c.Depth << " " << c.Progress;
    EXPECT_NEAR(got.g, red.g * c.Lift, 1e-5f);
    EXPECT_NEAR(got.a, c.Alpha, 1e-5f) << c.Depth << " " << c.Progress;
  }
}

// A headless frame with a Lich at (3, -2); with a room view and its kits
// when a test adds one.
class FrostFloor : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetStrict(true);
    host.Step(1.0 / 30.0);
    world.Boss = std::make_unique<sim::BossState>();
    world.Boss->Kind = sim::EnemyKind::CatacombBoss;
    world.Boss->Seat = V(3.0f, -2.0f);
    world.Boss->Ai.State = sim::StateId(sim::AiAttack::None, sim::AiStage::Idle);
  }
  void Room(std::shared_ptr<const presentation::ThemeKit> kit = nullptr) {
    const auto& kits = presentation::RoomKits::Build();
    std::vector<std::shared_ptr<const presentation::ThemeKit>> themes = kits.Themes;
    if (kit != nullptr)
      for (auto& theme : themes) theme = kit;
    auto& object = platform::GameObject::Create("Room View");
    auto& room = object.AddComponent<presentation::RoomView>(
        presentation::RoomView::Setup{.Runner = nullptr,
                                      .Themes = themes,
                                      .PracticeTheme = kits.Practice,
                                      .HubTheme = nullptr,
                                      .Hub = kits.Hub,
                                      .WarmKits = false});
    room.Build(rooms_testing::Custom(8, 8, 7, sim::RoomTheme::Sanctum), nullptr, nullptr);
  }
  void Show(LichFrostView& view, const std::vector<FrostPatch>& patches, float now = 0.0f) {
    world.Boss->Lich.Frost = patches;
    view.Draw(world, 0.0f, now);
  }
  int Block(const LichFrostView& view, float x, float y) const {
    const int column = static_cast<int>((x - sim::ToSingle(view.Origin().X)) * 8.0f);
    const int row = static_cast<int>((y - sim::ToSingle(view.Origin().Y)) * 8.0f);
    return row / LichFrostView::Block * view.Blocks() + column / LichFrostView::Block;
  }

  platform::Platform host;
  sim::SimWorld world{nullptr, 1};
  presentation::EffectLibrary library;
};

TEST_F(FrostFloor, BlocksMeshTheCellsNearTheFrostAndTheRimsWhereItsEdgeRuns) {
  LichFrostView view;
  const std::vector<FrostPatch> patches{Strip(V(-1.3f, 0.4f), V(4.1f, 2.2f), 0.7f)};
  Show(view, patches);
  const int n = view.Points();
  const auto frost = view.FrostField();
  int pieces = 0, cells = 0;
  for (int b = 0; b < view.Blocks() * view.Blocks(); ++b) {
    const LichFrostView::Piece* piece = view.PieceAt(b);
    const int bi = b % view.Blocks(), bj = b / view.Blocks();
    int near = 0, mixed = 0;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        const auto at = static_cast<std::size_t>((16 * bj + r) * n + 16 * bi + c);
        const auto un = static_cast<std::size_t>(n);
        const float lo = std::min({frost[at], frost[at + 1], frost[at + un], frost[at + un + 1]});
        const float hi = std::max({frost[at], frost[at + 1], frost[at + un], frost[at + un + 1]});
        near += lo <= LichFrostView::Step;
        mixed += lo < 0.0f && hi >= 0.0f;
      }
    if (near == 0) {
      EXPECT_EQ(piece, nullptr) << "block " << b;
      continue;
    }
    ASSERT_NE(piece, nullptr) << "block " << b;
    ++pieces;
    cells += near;
    // Each meshed cell is whole: two triangles, alpha doing the cut.
    EXPECT_EQ(piece->Triangles.size(), static_cast<std::size_t>(6 * near));
    // Rims only where the frost's edge crosses a cell.
    EXPECT_EQ(piece->RimTriangles.empty(), mixed == 0) << "block " << b;
    EXPECT_TRUE(piece->Outline.empty());
    ASSERT_EQ(piece->Grid.size(), piece->Vertices.size());
    const int turn = LichFrostView::UvTurn(bi, bj);
    for (std::size_t k = 0; k < piece->Vertices.size(); ++k) {
      const int g = piece->Grid[k];
      const auto gs = static_cast<std::size_t>(g);
      const Vec2 point = view.Point(g % n, g / n);
      EXPECT_FLOAT_EQ(piece->Vertices[k].x, sim::ToSingle(point.X));
      EXPECT_FLOAT_EQ(piece->Vertices[k].y, 0.0f);
      EXPECT_FLOAT_EQ(piece->Vertices[k].z, sim::ToSingle(point.Y));
      EXPECT_EQ(piece->Colours[k].A,
                static_cast<int>(std::nearbyint(255.0f * LichFrostView::Cover(frost[gs]))));
      // One whole tile a block: offsets from the block centre in cells.
      const float u = (g % n - 16 * bi - 8) / 16.0f, v = (g / n - 16 * bj - 8) / 16.0f;
      const platform::Vector2 uv = LichFrostView::FrostUv(u, v, turn);
      EXPECT_NEAR(piece->Uvs[k].x, uv.x, 1e-6f);
      EXPECT_NEAR(piece->Uvs[k].y, uv.y, 1e-6f);
    }
  }
  EXPECT_GT(pieces, 2);
  // Packed into the frost mesh with the grid's bounds.
  EXPECT_EQ(view.PackedTriangles().size(), static_cast<std::size_t>(6 * cells));
  ASSERT_NE(view.FloorMesh(), nullptr);
  EXPECT_EQ(view.FloorMesh()->VertexCount(), static_cast<int>(view.PackedVertices().size()));
  const platform::Bounds bounds = view.FloorMesh()->Bounds();
  EXPECT_FLOAT_EQ(bounds.Min().x, sim::ToSingle(view.Origin().X));
  EXPECT_FLOAT_EQ(bounds.Max().z, sim::ToSingle(view.Point(n - 1, n - 1).Y));
  EXPECT_FLOAT_EQ(bounds.Extents.y, 0.01f);
  // The frost moving away frees the slots it left.
  const int was = Block(view, 0.0f, 0.8f);
  ASSERT_NE(view.PieceAt(was), nullptr);
  Show(view, {Strip(V(10.0f, -8.0f), V(12.0f, -8.0f), 0.5f)});
  EXPECT_EQ(view.PieceAt(was), nullptr);
  EXPECT_NE(view.PieceAt(Block(view, 11.0f, -8.0f)), nullptr);
}

TEST_F(FrostFloor, PackingAfterAChangeEqualsAFreshPacking) {
  std::vector<FrostPatch> list{Strip(V(-6.0f, -5.0f), V(-2.0f, -4.0f), 0.6f),
                               Strip(V(6.0f, 4.0f), V(9.0f, 6.0f), 0.8f)};
  LichFrostView changed;
  Show(changed, list);
  // A patch added at the end of the list and a changed one at its front:
  // only blocks from the lowest rebuilt one on are recopied.
  list.push_back(Strip(V(7.0f, -7.0f), V(9.0f, -9.0f), 0.5f));
  Show(changed, list);
  list.front().HalfWidth = sim::FromSingle(0.9f);
  Show(changed, list);
  LichFrostView fresh;
  Show(fresh, list);
  ASSERT_EQ(changed.PackedVertices().size(), fresh.PackedVertices().size());
  ASSERT_EQ(changed.PackedTriangles().size(), fresh.PackedTriangles().size());
  for (std::size_t k = 0; k < fresh.PackedVertices().size(); ++k)
    ASSERT_EQ(changed.PackedVertices()[k], fresh.PackedVertices()[k]) << k;
  for (std::size_t k = 0; k < fresh.PackedTriangles().size(); ++k)
    ASSERT_EQ(changed.PackedTriangles()[k], fresh.PackedTriangles()[k]) << k;
  EXPECT_EQ(changed.FloorMesh()->Indices(0).size(), fresh.PackedTriangles().size());
}

// Every block's piece of a view that has frozen, thawed and frozen again
// elsewhere, against a fresh view's over the same frost, with the ground
// surface's outline (a kit's room) and without it (marched rims). A thawed
// block's piece is the one the next freezing block takes.
TEST_F(FrostFloor, AThawedBlocksPieceFreezesAnotherBlockAsAFreshPieceDoes) {
  Room();
  for (const bool surface : {false, true}) {
    SCOPED_TRACE(surface ? "ground surface" : "marched rims");
    const presentation::EffectLibrary* looks = surface ? &library : nullptr;
    const std::vector<FrostPatch> first{Strip(V(-6.0f, -5.0f), V(-2.0f, -4.0f), 0.9f),
                                        Strip(V(6.0f, 4.0f), V(9.0f, 6.0f), 0.8f)};
    const std::vector<FrostPatch> last{Strip(V(1.0f, -8.0f), V(6.0f, -7.0f), 0.7f),
                                       Strip(V(-4.0f, 3.0f), V(-1.0f, 6.0f), 0.5f)};
    LichFrostView reused(nullptr, looks);
    Show(reused, first);
    std::vector<const LichFrostView::Piece*> frozen;
    for (int b = 0; b < reused.Blocks() * reused.Blocks(); ++b)
      if (const LichFrostView::Piece* piece = reused.PieceAt(b)) frozen.push_back(piece);
    Show(reused, {Strip(V(3.0f, -2.0f), V(3.5f, -2.0f), 0.3f)});
    Show(reused, last);
    LichFrostView fresh(nullptr, looks);
    Show(fresh, last);
    ASSERT_EQ(reused.Blocks(), fresh.Blocks());
    int pieces = 0, taken = 0;
    for (int b = 0; b < fresh.Blocks() * fresh.Blocks(); ++b) {
      const LichFrostView::Piece* want = fresh.PieceAt(b);
      const LichFrostView::Piece* got = reused.PieceAt(b);
      ASSERT_EQ(got == nullptr, want == nullptr) << "block " << b;
      if (want == nullptr) continue;
      ++pieces;
      taken += std::find(frozen.begin(), frozen.end(), got) != frozen.end();
      EXPECT_EQ(got->Vertices, want->Vertices) << "block " << b;
      EXPECT_EQ(got->Uvs, want->Uvs) << "block " << b;
      ASSERT_EQ(got->Colours.size(), want->Colours.size()) << "block " << b;
      for (std::size_t k = 0; k < want->Colours.size(); ++k)
        EXPECT_EQ(got->Colours[k].A, want->Colours[k].A) << "block " << b << " vertex " << k;
      EXPECT_EQ(got->Triangles, want->Triangles) << "block " << b;
      EXPECT_EQ(got->RimVertices, want->RimVertices) << "block " << b;
      EXPECT_EQ(got->RimTriangles, want->RimTriangles) << "block " << b;
      EXPECT_EQ(got->Outline, want->Outline) << "block " << b;
      EXPECT_EQ(got->OutlineIds, want->OutlineIds) << "block " << b;
      EXPECT_EQ(got->Grid, want->Grid) << "block " << b;
    }
    EXPECT_GT(pieces, 4);
    EXPECT_EQ(taken, std::min(pieces, static_cast<int>(frozen.size())));
    ASSERT_EQ(reused.PackedVertices().size(), fresh.PackedVertices().size());
    for (std::size_t k = 0; k < fresh.PackedVertices().size(); ++k)
      ASSERT_EQ(reused.PackedVertices()[k], fresh.PackedVertices()[k]) << k;
    ASSERT_EQ(reused.PackedTriangles().size(), fresh.PackedTriangles().size());
    for (std::size_t k = 0; k < fresh.PackedTriangles().size(); ++k)
      ASSERT_EQ(reused.PackedTriangles()[k], fresh.PackedTriangles()[k]) << k;
  }
}

// The grid's making makes a piece for every block, each with room for a
// ragged outline: frost then spreading over most of the arena, and thawing
// back, takes those and makes none.
TEST_F(FrostFloor, FrostSpreadingThroughTheFightTakesThePiecesTheGridMade) {
  Room();
  LichFrostView view(nullptr, &library);
  const auto used = [&view] {
    std::size_t pieces = 0;
    for (int b = 0; b < view.Blocks() * view.Blocks(); ++b)
      if (view.PieceAt(b) != nullptr) ++pieces;
    return pieces;
  };
  Show(view, {Strip(V(3.0f, -2.0f), V(3.5f, -2.0f), 0.3f)});
  const auto blocks = static_cast<std::size_t>(view.Blocks() * view.Blocks());
  ASSERT_GT(blocks, 100u);
  const std::size_t first = used();
  EXPECT_GT(first, 0u);
  EXPECT_EQ(first + view.WaitingPieces(), blocks);
  for (int k = 0; k < view.Blocks() * view.Blocks(); ++k) {
    const LichFrostView::Piece* piece = view.PieceAt(k);
    if (piece == nullptr) continue;
    EXPECT_GE(piece->Outline.capacity(), LichFrostView::OutlineRoom);
    EXPECT_GE(piece->OutlineIds.capacity(), LichFrostView::OutlineRoom);
  }
  Show(view, {Strip(V(-12.0f, -10.0f), V(14.0f, 6.0f), 6.0f),
              Strip(V(-10.0f, 8.0f), V(12.0f, -12.0f), 5.0f)});
  const std::size_t spread = used();
  EXPECT_GT(spread, 4 * first);
  EXPECT_EQ(spread + view.WaitingPieces(), blocks) << "frost spreading made a piece";
  Show(view, {Strip(V(3.0f, -2.0f), V(3.5f, -2.0f), 0.3f)});
  EXPECT_EQ(used() + view.WaitingPieces(), blocks);
}

// How often each weld id ends a segment, over every piece's outline.
std::map<int, int> IdCounts(const LichFrostView& view, int& segments, int& border) {
  std::map<int, int> counts;
  segments = border = 0;
  for (int b = 0; b < view.Blocks() * view.Blocks(); ++b)
    if (const LichFrostView::Piece* piece = view.PieceAt(b)) {
      EXPECT_EQ(piece->Outline.size() % 2, 0u);
      EXPECT_EQ(piece->Outline.size(), piece->OutlineIds.size());
      for (std::size_t k = 0; k + 1 < piece->OutlineIds.size(); k += 2) {
        ++segments;
        ++counts[piece->OutlineIds[k]];
        ++counts[piece->OutlineIds[k + 1]];
        border += piece->OutlineIds[k] % 4 == 3 && piece->OutlineIds[k + 1] % 4 == 3;
      }
    }
  return counts;
}

TEST_F(FrostFloor, WithTheGroundSurfaceTheOutlineClosesAndStopsAtTheArenasEdge) {
  Room();
  LichFrostView view(nullptr, &library);
  const Vec2 origin = V(3.0f, -2.0f);
  Show(view, {Strip(origin, origin + V(2.0f, 1.0f), 0.6f)});
  ASSERT_TRUE(view.KitDone());
  ASSERT_NE(view.GroundSurface(), nullptr);
  EXPECT_TRUE(view.GroundSurface()->Hostile());
  int segments = 0, border = 0;
  for (const auto& [id, count] : IdCounts(view, segments, border))
    EXPECT_EQ(count % 2, 0) << "open end " << id;
  EXPECT_GT(segments, 20);
  EXPECT_EQ(border, 0);
  // Frost running off the grid's low x edge lies 3 m and more past the
  // arena's edge: it is cut there, so the grid's border draws nothing.
  const float x0 = sim::ToSingle(view.Origin().X);
  Show(view, {Strip(V(x0 - 1.0f, -3.0f), V(x0 + 1.5f, -3.0f), 0.5f)});
  IdCounts(view, segments, border);
  EXPECT_EQ(segments, 0);
  EXPECT_EQ(border, 0);
  EXPECT_EQ(view.PieceAt(Block(view, x0 + 0.1f, -3.0f)), nullptr);
  // A strip from the seat out across the edge keeps its outline closed,
  // running along the edge where the cut ends it.
  const float edge = sim::ToSingle(sim::Tuning::BossArenaRadius);
  Show(view, {Strip(V(-2.0f, -2.0f), V(3.0f + edge + 1.0f, -2.0f), 0.6f)});
  for (const auto& [id, count] : IdCounts(view, segments, border))
    EXPECT_EQ(count % 2, 0) << "open end " << id;
  EXPECT_GT(segments, 20);
  EXPECT_EQ(border, 0);
  const float outmost = [&] {
    float most = -1e9f;
    for (int b = 0; b < view.Blocks() * view.Blocks(); ++b)
      if (const LichFrostView::Piece* piece = view.PieceAt(b))
        for (const auto& point : piece->Outline) most = std::max(most, point.x);
    return most;
  }();
  EXPECT_NEAR(outmost, 3.0f + edge, 0.13f) << "the outline ends at the edge";
}

TEST_F(FrostFloor, TheKitLookupMakesTheRenderersOnceARoomHasAKit) {
  auto& parent = platform::GameObject::Create("LichShapes");
  LichFrostView view(&parent.Transform(), nullptr);
  const std::vector<FrostPatch> patches{Strip(V(0.0f, 0.0f), V(3.0f, 0.0f), 0.6f)};
  Show(view, patches);
  EXPECT_FALSE(view.KitDone());
  ASSERT_NE(view.Root(), nullptr);
  EXPECT_EQ(view.Root()->GameObject().Name(), "LichFrost");
  EXPECT_FLOAT_EQ(view.Root()->Position().y, LichFrostView::FrostHeight);
  // Blocks are meshed with rims before anything draws them.
  EXPECT_FALSE(view.PackedVertices().empty());
  Room();
  host.Step(1.0 / 30.0, 28);
  Show(view, patches);
  EXPECT_FALSE(view.KitDone()) << "looked again within 30 frames";
  host.Step(1.0 / 30.0, 2);
  Show(view, patches);
  ASSERT_TRUE(view.KitDone());
  EXPECT_EQ(view.GroundSurface(), nullptr);
  const auto layers = view.Layers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->GameObject().Name(), "Frost Layer 0");
  EXPECT_EQ(layers[1]->GameObject().Name(), "Frost Layer 1");
  EXPECT_FLOAT_EQ(layers[1]->Transform().LocalPosition().y, 0.004f);
  EXPECT_EQ(layers[0]->SharedMesh(), view.FloorMesh());
  EXPECT_EQ(view.FloorMesh()->Name(), "LichFrost");
  EXPECT_TRUE(layers[0]->Enabled());  // frost lies
  EXPECT_FALSE(layers[0]->CastShadows());
  struct Made {
    platform::MeshRenderer* Renderer;
    const char* Name;
    const char* Mesh;
    float Lift;
  };
  for (const Made m : {Made{view.FrostRimRenderer(), "Frost Rim", "LichFrostRim", 0.006f},
                       {view.BlastRenderer(), "Blast", "LichBlast", 0.009f},
                       {view.BlastRimRenderer(), "Blast Rim", "LichBlastRim", 0.012f}}) {
    ASSERT_NE(m.Renderer, nullptr) << m.Name;
    EXPECT_EQ(m.Renderer->GameObject().Name(), m.Name);
    EXPECT_EQ(m.Renderer->SharedMesh()->Name(), m.Mesh);
    EXPECT_TRUE(m.Renderer->SharedMesh()->Dynamic());
    EXPECT_FLOAT_EQ(m.Renderer->Transform().LocalPosition().y, m.Lift);
    EXPECT_EQ(&m.Renderer->Transform().Parent()->GameObject(), &view.Root()->GameObject());
  }
  EXPECT_EQ(view.BlastMaterial()->Name(), "LichBlast (run time)");
  EXPECT_EQ(view.BlastMaterial()->Queue(), 2995);
  EXPECT_EQ(view.BlastRimMaterial()->Name(), "LichBlastRim (run time)");
  EXPECT_EQ(view.BlastRimMaterial()->Queue(), 3010);
  // The rebuild the kit forces gives the frost rim its ribbons; the Shatter
  // decal stays off outside a wind-up.
  EXPECT_GT(view.FrostRimMesh()->VertexCount(), 0);
  EXPECT_TRUE(view.FrostRimRenderer()->Enabled());
  EXPECT_FALSE(view.BlastRenderer()->Enabled());
  // Frost gone fades the floor off within 0.4 s.
  Show(view, {}, 1.0f);
  Show(view, {}, 1.41f);
  EXPECT_FALSE(layers[0]->Enabled());
  EXPECT_FALSE(view.FrostRimRenderer()->Enabled());
  view.Destroy();
}

TEST_F(FrostFloor, AKitWithoutFrostPiecesWarnsOnceAndDrawsWhatRemains) {
  const auto& kits = presentation::RoomKits::Build();
  auto bare = std::make_shared<presentation::ThemeKit>(*kits.Themes[0]);
  bare->FrostDecal = {};
  bare->FrostRim = nullptr;
  Room(bare);
  std::vector<std::string> warnings;
  const auto previous = platform::Log::SetSink([&](const platform::LogEntry& e) {
    if (e.Level == platform::LogLevel::Warning) warnings.push_back(e.Message);
  });
  LichFrostView view;
  const std::vector<FrostPatch> patches{Strip(V(0.0f, 0.0f), V(3.0f, 0.0f), 0.6f)};
  for (int frame = 0; frame < 40; ++frame) {
    Show(view, patches);
    host.Step(1.0 / 30.0);
  }
  platform::Log::SetSink(previous);
  EXPECT_EQ(warnings, (std::vector<std::string>{std::string(LichFrostView::NoDecalWarning),
                                                std::string(LichFrostView::NoRimWarning)}));
  EXPECT_TRUE(view.Layers().empty());
  EXPECT_EQ(view.FrostRimRenderer(), nullptr);
  EXPECT_EQ(view.BlastRimRenderer(), nullptr);
  // The decal still comes on its own shader.
  ASSERT_NE(view.BlastRenderer(), nullptr);
  EXPECT_EQ(view.BlastMaterial()->Shader().Name(), "Velmora/ParticleTex");
}

// The Shatter blast's rims are made with the grid, each with room for
// RimRoom vertices: a blast over wide frost, shown and shown again, writes
// its ribbons into that room and moves none of it.
TEST_F(FrostFloor, TheShatterBlastsRimsTakeTheRoomTheGridMade) {
  Room();
  LichFrostView view;
  Show(view, {Strip(V(-12.0f, -10.0f), V(14.0f, 6.0f), 6.0f),
              Strip(V(-10.0f, 8.0f), V(12.0f, -12.0f), 5.0f)});
  ASSERT_NE(view.BlastRimRenderer(), nullptr);
  const int blocks = view.Blocks() * view.Blocks();
  std::vector<const void*> room(static_cast<std::size_t>(2 * blocks));
  for (int b = 0; b < blocks; ++b) {
    const LichFrostView::Rim* rim = view.RimAt(b);
    ASSERT_NE(rim, nullptr) << "block " << b;
    EXPECT_GE(rim->Vertices.capacity(), LichFrostView::RimRoom) << "block " << b;
    EXPECT_GE(rim->Triangles.capacity(), LichFrostView::RimRoom / 4 * 6) << "block " << b;
    room[static_cast<std::size_t>(2 * b)] = rim->Vertices.data();
    room[static_cast<std::size_t>(2 * b + 1)] = rim->Triangles.data();
  }
  world.Boss->Ai.State = sim::StateId(sim::AiAttack::Shatter, sim::AiStage::WindUp);
  world.Boss->Ai.StateStartTick = 0;
  world.Boss->Ai.StateEndTick = 30;
  int ribbons = 0;
  for (const float now : {1.0f, 1.1f}) {
    view.Draw(world, 15.0f, now);
    ASSERT_TRUE(view.BlastShown());
    ribbons = 0;
    for (int b = 0; b < blocks; ++b) {
      const LichFrostView::Rim* rim = view.RimAt(b);
      ribbons += rim->Vertices.empty() ? 0 : 1;
      EXPECT_EQ(rim->Vertices.data(), room[static_cast<std::size_t>(2 * b)]) << "block " << b;
      EXPECT_EQ(rim->Triangles.data(), room[static_cast<std::size_t>(2 * b + 1)]) << "block " << b;
    }
  }
  EXPECT_GT(ribbons, 20) << "the blast's edge runs through many blocks";
  EXPECT_GT(view.BlastRimMesh()->VertexCount(), 0);
}

TEST_F(FrostFloor, TheShatterDecalShowsOverTheWindUpThenFlashesOrPops) {
  Room();
  LichFrostView view;
  const std::vector<FrostPatch> patches{Strip(V(0.0f, 0.0f), V(3.0f, 0.0f), 0.6f)};
  Show(view, patches);
  ASSERT_NE(view.BlastRenderer(), nullptr);
  const auto windUp = [&](float now) {
    world.Boss->Ai.State = sim::StateId(sim::AiAttack::Shatter, sim::AiStage::WindUp);
    world.Boss->Ai.StateStartTick = 0;
    world.Boss->Ai.StateEndTick = 30;
    view.Draw(world, 15.0f, now);
  };
  const auto strike = [&](float now) {
    world.Boss->Ai.State = sim::StateId(sim::AiAttack::Shatter, sim::AiStage::Active);
    view.Draw(world, 31.0f, now);
  };
  windUp(1.0f);
  EXPECT_TRUE(view.BlastShown());
  EXPECT_TRUE(view.BlastRenderer()->Enabled());
  EXPECT_TRUE(view.BlastRimRenderer()->Enabled());
  EXPECT_GT(view.BlastRimMesh()->VertexCount(), 0);
  // One vertex a grid point: every cell near the blast, over the blocks of
  // the patch's reach.
  const int count = view.BlastVertexCount();
  EXPECT_EQ(view.BlastMesh()->VertexCount(), count);
  EXPECT_GT(count, 500);
  // Halfway through, the vertices on the centre line are lit and those near
  // the edge are not yet.
  float lit = 0.0f, dark = 10.0f;
  for (const platform::Color c : view.BlastMesh()->Colors()) {
    lit = std::max(lit, c.r);
    dark = std::min(dark, c.r);
  }
  EXPECT_GT(lit, dark * 1.5f);
  // Ended with no shatter: popped away in 0.15 s.
  strike(2.0f);
  EXPECT_TRUE(view.BlastRenderer()->Enabled());
  strike(2.1f);
  EXPECT_TRUE(view.BlastShown());
  strike(2.16f);
  EXPECT_FALSE(view.BlastShown());
  EXPECT_FALSE(view.BlastRenderer()->Enabled());
  EXPECT_FALSE(view.BlastRimRenderer()->Enabled());
  // Landed: solid and flashing for 0.55 s, the alpha fading.
  windUp(3.0f);
  view.OnShattered(3.05f);
  strike(3.1f);
  ASSERT_TRUE(view.BlastRenderer()->Enabled());
  float early = 0.0f;
  for (const platform::Color c : view.BlastMesh()->Colors()) early = std::max(early, c.a);
  strike(3.5f);
  float late = 0.0f;
  for (const platform::Color c : view.BlastMesh()->Colors()) late = std::max(late, c.a);
  EXPECT_GT(early, late);
  EXPECT_GT(late, 0.0f);
  strike(3.61f);
  EXPECT_FALSE(view.BlastShown());
  EXPECT_FALSE(view.BlastRenderer()->Enabled());
  // Clear hides the decal and the floor.
  windUp(4.0f);
  view.Clear();
  EXPECT_FALSE(view.BlastShown());
  EXPECT_FALSE(view.BlastRenderer()->Enabled());
  EXPECT_FALSE(view.Layers()[0]->Enabled());
}

}  // namespace
