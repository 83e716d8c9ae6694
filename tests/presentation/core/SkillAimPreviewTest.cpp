// Touch aim footprints on the ground: their shapes and property values, the
// cells a raised floor box cuts them into, slot reuse and rebuild counting.
#include <gtest/gtest.h>

#include <cmath>
#include <variant>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/looks/mage/SkillAimPreview.h"
#include "sim/core/SimScalarFloat.h"

namespace {

using platform::Vector2;
using platform::Vector3;
using presentation::FloorHeights;
using presentation::SkillAimPreview;

// Values pass through float on their way to the simulation's scalar, so 0.3 or 0.4 arrive rounded.
// That is why most positions below are compared with a tolerance.
sim::SimScalar S(double x) { return sim::FromSingle(static_cast<float>(x)); }
sim::Vec2 At(double x, double y) { return {S(x), S(y)}; }

// A property that was not set reads as -1, a value no test expects, so an expected 0 also proves
// that the property was written. A property of another type makes std::get throw.
float Value(const platform::MeshRenderer& r, const char* name) {
  const auto v = r.GetPropertyBlock().Get(name);
  return v ? std::get<float>(*v) : -1.0f;
}

platform::Vector4 Vector(const platform::MeshRenderer& r, const char* name) {
  const auto v = r.GetPropertyBlock().Get(name);
  return v ? std::get<platform::Vector4>(*v) : platform::Vector4(-1.0f);
}

// Members are destroyed in reverse order, so the preview goes before the platform it draws on.
// TearDown disposes it earlier still, with the platform alive.
class SkillAimPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override { Host.Step(1.0 / 60.0); }
  void TearDown() override { Preview.Dispose(); }

  // Each call adds a new floor object and leaves earlier ones in the scene. A box is its low x and
  // z corner, its high corner and the height of its top.
  FloorHeights& Floor(std::vector<FloorHeights::Box> boxes) {
    auto& heights = platform::GameObject::Create("Floor").AddComponent<FloorHeights>();
    heights.Configure(boxes);
    return heights;
  }

  platform::Platform Host;
  SkillAimPreview Preview;
};

// The rectangle is the segment widened by the radius on all sides: 0 to 4 with radius 0.5 gives x
// from -0.5 to 4.5 and z from -0.5 to 0.5. It lies 0.025 above the floor.
TEST_F(SkillAimPreviewTest, ACapsuleOnFlatFloorIsOneQuadOverItsRectangle) {
  Preview.ShowCapsule(At(0, 0), At(4, 0), S(0.5), SkillAimPreview::Colour);
  ASSERT_EQ(Preview.Slots(), 1);
  const platform::MeshRenderer& r = *Preview.Renderers()[0];
  EXPECT_TRUE(r.Enabled());
  EXPECT_EQ(r.GameObject().Name(), "Player ground aim");
  EXPECT_FALSE(r.CastShadows());
  EXPECT_FALSE(r.ReceiveShadows());
  const platform::Mesh& mesh = *Preview.SlotMesh(0);
  EXPECT_EQ(mesh.Name(), "Ground aim footprint");
  ASSERT_EQ(mesh.VertexCount(), 4);
  const std::vector<std::uint32_t> triangles(mesh.Indices(0).begin(), mesh.Indices(0).end());
  // Vertices run along x first, then z. With this order the cross product of each triangle's edges
  // points up, so both halves of the quad face the same way.
  EXPECT_EQ(triangles, (std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3}));
  const std::vector<Vector3> corners{
      {-0.5f, 0.025f, -0.5f}, {4.5f, 0.025f, -0.5f}, {-0.5f, 0.025f, 0.5f}, {4.5f, 0.025f, 0.5f}};
  const std::vector<Vector2> uvs{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(mesh.Positions()[k].x, corners[k].x, 1e-5f) << k;
    EXPECT_NEAR(mesh.Positions()[k].y, corners[k].y, 1e-6f) << k;
    EXPECT_NEAR(mesh.Positions()[k].z, corners[k].z, 1e-5f) << k;
    EXPECT_NEAR(mesh.Uv0()[k].x, uvs[k].x, 1e-5f) << k;
    EXPECT_NEAR(mesh.Uv0()[k].y, uvs[k].y, 1e-5f) << k;
  }
  EXPECT_EQ(Value(r, "_Part"), 0.0f);
  EXPECT_EQ(Value(r, "_Shape"), 0.0f);
  EXPECT_EQ(Value(r, "_Corner"), 0.0f);
  // Full length and width, not half extents: 4 + 2 x 0.5 = 5 and 2 x 0.5 = 1.
  EXPECT_EQ(Vector(r, "_Size"), platform::Vector4(5.0f, 1.0f, 0.0f, 0.0f));
  EXPECT_EQ(Vector(r, "_Color"), SkillAimPreview::Colour);
  const platform::Material& m = *Preview.FootprintMaterial();
  EXPECT_EQ(m.Name(), "Player aim");
  EXPECT_EQ(m.Shader().Name(), "Velmora/GroundFx");
  // These are read from the material, while part, shape, size and colour come from the renderer's
  // own property block and can differ from slot to slot.
  EXPECT_FLOAT_EQ(m.GetFloat("_Pulse"), 0.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Fill"), 0.07f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Ring"), 0.055f);
  EXPECT_FLOAT_EQ(m.GetFloat("_DstBlend"), 10.0f);
}

TEST_F(SkillAimPreviewTest, CrossingARaisedBoxSplitsIntoCellsAtTheirHeights) {
  Floor({{{2.0f, -2.0f}, {6.0f, 2.0f}, 0.5f}});
  Preview.ShowCapsule(At(0, 0), At(4, 0), S(0.5), SkillAimPreview::Colour);
  const platform::Mesh& mesh = *Preview.SlotMesh(0);
  // Two cells of four vertices each. The seam's corners are doubled, because the cells meet there
  // at different heights.
  ASSERT_EQ(mesh.VertexCount(), 8);
  EXPECT_EQ(mesh.Indices(0).size(), 12u);
  // The box's x edge at 2 cuts the rectangle; its other edges lie outside.
  EXPECT_NEAR(mesh.Positions()[0].x, -0.5f, 1e-5f);
  EXPECT_NEAR(mesh.Positions()[1].x, 2.0f, 1e-5f);
  EXPECT_NEAR(mesh.Positions()[4].x, 2.0f, 1e-5f);
  EXPECT_NEAR(mesh.Positions()[5].x, 4.5f, 1e-5f);
  // The first cell lies on the bare floor, the second on the box: 0.5 + 0.025 = 0.525.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(mesh.Positions()[k].y, 0.025f, 1e-6f);
  for (int k = 4; k < 8; ++k) EXPECT_NEAR(mesh.Positions()[k].y, 0.525f, 1e-6f);
  // The seam's texture coordinates match on both cells.
  EXPECT_NEAR(mesh.Uv0()[1].x, 0.5f, 1e-5f);
  // The seam at x = 2 is 2.5 along a length of 5, hence 0.5. Coordinates span the whole footprint,
  // not each cell, so the drawn shape runs on over the step.
  EXPECT_NEAR(mesh.Uv0()[4].x, 0.5f, 1e-5f);
  EXPECT_EQ(Preview.GeometryBuildCount, 1);

  // Again with unchanged inputs, or only a new colour: no rebuild.
  Preview.Clear();
  // Clear hands slot 0 back, so this call meets the geometry it built before. Without the Clear it
  // would take a second slot and build there.
  Preview.ShowCapsule(At(0, 0), At(4, 0), S(0.5), SkillAimPreview::Colour);
  Preview.Clear();
  Preview.ShowCapsule(At(0, 0), At(4, 0), S(0.5), SkillAimPreview::RangeColour);
  EXPECT_EQ(Preview.GeometryBuildCount, 1);
  EXPECT_EQ(Vector(*Preview.Renderers()[0], "_Color"), SkillAimPreview::RangeColour);
  // A box whose top changes rebuilds.
  Floor({{{2.0f, -2.0f}, {6.0f, 2.0f}, 0.75f}});
  // The footprint itself is unchanged here, so the rebuild comes from the floor alone: the cached
  // geometry also depends on the heights under it.
  Preview.Clear();
  Preview.ShowCapsule(At(0, 0), At(4, 0), S(0.5), SkillAimPreview::Colour);
  EXPECT_EQ(Preview.GeometryBuildCount, 2);
  EXPECT_NEAR(Preview.SlotMesh(0)->Positions()[4].y, 0.775f, 1e-6f);
}

TEST_F(SkillAimPreviewTest, ABoxInsideTheFootprintCutsBothAxes) {
  Floor({{{1.0f, -0.25f}, {2.0f, 0.25f}, 0.3f}});
  Preview.ShowCapsule(At(0, 0), At(4, 0), S(0.5), SkillAimPreview::Colour);
  // xs: -0.5, 1, 2, 4.5; zs: -0.5, -0.25, 0.25, 0.5 -> nine cells.
  const platform::Mesh& mesh = *Preview.SlotMesh(0);
  ASSERT_EQ(mesh.VertexCount(), 36);
  int raised = 0;
  // The first vertex of each group of four stands for its cell, since a cell is flat.
  for (int cell = 0; cell < 9; ++cell)
    if (std::abs(mesh.Positions()[cell * 4].y - 0.325f) < 1e-6f) ++raised;
  // Only the middle cell, x from 1 to 2 and z from -0.25 to 0.25, lies on the box.
  EXPECT_EQ(raised, 1);
}

TEST_F(SkillAimPreviewTest, SlotsAreReusedInOrderAfterClear) {
  Preview.ShowRange(At(1, 1), sim::SimScalar(6));
  Preview.ShowCapsule(At(1, 1), At(4, 5), S(0.4), SkillAimPreview::Colour);
  ASSERT_EQ(Preview.Slots(), 2);
  EXPECT_EQ(Preview.Used(), 2);
  const std::vector<platform::MeshRenderer*> first = Preview.Renderers();
  const platform::MeshRenderer& range = *first[0];
  EXPECT_EQ(Value(range, "_Part"), 2.0f);
  EXPECT_EQ(Value(range, "_Shape"), 0.0f);
  // A range of radius 6 is a square 12 on a side.
  EXPECT_EQ(Vector(range, "_Size"), platform::Vector4(12.0f, 12.0f, 0.0f, 0.0f));
  EXPECT_EQ(Vector(range, "_Color"), SkillAimPreview::RangeColour);
  EXPECT_EQ(Value(*first[1], "_Part"), 0.0f);

  Preview.Clear();
  EXPECT_EQ(Preview.Used(), 0);
  // Clear switches the renderers off but keeps them, so the pointers held here stay good for the
  // second round.
  for (const platform::MeshRenderer* r : first) EXPECT_FALSE(r->Enabled());
  Preview.ShowRange(At(1, 1), sim::SimScalar(6));
  Preview.ShowCapsule(At(1, 1), At(4, 5), S(0.4), SkillAimPreview::Colour);
  EXPECT_EQ(Preview.Renderers(), first);
  // One build for each slot in the first round and none in the second, because the shapes come
  // back in the same order and each meets the slot that already holds it. Callers that swap the
  // order would lose this.
  EXPECT_EQ(Preview.GeometryBuildCount, 2);
  for (const platform::MeshRenderer* r : first) EXPECT_TRUE(r->Enabled());
}

TEST_F(SkillAimPreviewTest, SweptLinesAreRoundedRectanglesOrACapsuleAcrossTheLine) {
  struct Case {
    // Half runs from the middle of the moving line to one end; Start and End are where that middle
    // begins and stops.
    sim::Vec2 Start, End, Half;
    double Radius;
    Vector2 Size;
    float Yaw;  // of the footprint's x axis, degrees
    float Shape, Corner, Part;
  };
  const Case cases[] = {
      // Moving along x: length 3 + 2 x 0.25, width 2 x (1.5 + 0.25).
      {At(0, 0), At(3, 0), At(0, 1.5), 0.25, {3.5f, 3.5f}, 0.0f, 1.0f, 0.25f, 2.0f},
      {At(0, 0), At(0, 2), At(1, 0), 0.5, {3.0f, 3.0f}, -90.0f, 1.0f, 0.5f, 2.0f},
      // In place: the capsule from start - half to start + half.
      {At(1, 1), At(1, 1), At(0, 2), 0.3, {4.6f, 0.6f}, -90.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Preview.Clear();
    Preview.ShowSweptLine(c.Start, c.End, c.Half, S(c.Radius), SkillAimPreview::Colour);
    const platform::MeshRenderer& r = *Preview.Renderers()[0];
    // Second case: length 2 + 2 x 0.5 = 3, width 2 x (1 + 0.5) = 3. Third case: length 2 x 2 + 2 x
    // 0.3 = 4.6, width 0.6. The first two are square, so size alone cannot tell which way they
    // point; the texture check below does.
    const platform::Vector4 size = Vector(r, "_Size");
    EXPECT_NEAR(size.x, c.Size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.Size.y, 1e-4f);
    EXPECT_EQ(Value(r, "_Shape"), c.Shape);
    EXPECT_NEAR(Value(r, "_Corner"), c.Corner, 1e-6f);
    EXPECT_EQ(Value(r, "_Part"), c.Part);
    // The footprint's far end along its x axis maps to u = 1.
    const float yaw = c.Yaw * 3.14159265f / 180.0f;
    // A yaw of -90 degrees gives the axis (0, 0, 1), so the second and third footprints run along
    // z.
    const Vector3 axis(std::cos(yaw), 0.0f, -std::sin(yaw));
    const platform::Mesh& mesh = *Preview.SlotMesh(0);
    Vector3 centre(0.0f);
    // Dividing by 4 relies on the flat floor of this test, where the mesh is a single quad.
    for (const Vector3& p : mesh.Positions()) centre += p / 4.0f;
    float far = -1e9f, u = 0.0f;
    for (int k = 0; k < mesh.VertexCount(); ++k) {
      const float along = glm::dot(mesh.Positions()[k] - centre, axis);
      // Two corners share the far edge and may tie; either will do, as both carry the same u.
      if (along > far) far = along, u = mesh.Uv0()[k].x;
    }
    EXPECT_NEAR(u, 1.0f, 1e-4f);
  }
}

TEST_F(SkillAimPreviewTest, GroundPointSitsOnTheFloorAndDisposeDestroysTheSlots) {
  Floor({{{-1.0f, -1.0f}, {1.0f, 1.0f}, 0.4f}});
  // The simulation's y becomes the world's z, and the height is the box top plus the lift: 0.4 +
  // 0.025.
  const Vector3 on = SkillAimPreview::GroundPoint(At(0.5, -0.5));
  EXPECT_NEAR(on.y, 0.425f, 1e-6f);
  EXPECT_FLOAT_EQ(on.z, -0.5f);
  // Off the box the floor counts as height 0, which leaves just the lift.
  EXPECT_NEAR(SkillAimPreview::GroundPoint(At(3, 3)).y, 0.025f, 1e-6f);
  Preview.ShowCapsule(At(0, 0), At(1, 0), S(0.5), SkillAimPreview::Colour);
  const platform::Ref<platform::MeshRenderer> slot(Preview.Renderers()[0]);
  // TearDown disposes the preview a second time, so Dispose has to bear being repeated.
  Preview.Dispose();
  EXPECT_EQ(Preview.Slots(), 0);
  EXPECT_EQ(Preview.FootprintMaterial(), nullptr);
  // The slot count drops at once, but the renderer itself is checked after a frame has passed; by
  // then the reference taken before Dispose must read null.
  Host.Step(1.0 / 60.0);
  EXPECT_EQ(slot.Get(), nullptr);
}

}  // namespace
