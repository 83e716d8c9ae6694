// The archive rack built from boxes: the face table, nine materials on every
// mesh, 28 loose pieces, the heap only for a rack first seen down, a topple
// in view flying loose pieces, the return warning flying them back with
// rising corner posts, and no piece ever below the floor margin.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/hound/LibraryRackModel.h"

namespace {

using platform::Vector3;
using presentation::LibraryRackModel;

// Checks the rack model by building it without assets, calling Show with a standing flag, a
// warning progress and a time, and then reading the transforms of its standing case, heap and
// loose pieces. A progress of -1 means no warning, while 0 to 1 flies the pieces back. Show
// remembers whether the rack was seen standing and when it broke, so each test's sequence of calls
// decides which of the three is visible. This helper gives the height of a piece's lowest box
// corner in its parent's space, for the floor test.
float LowestCorner(const LibraryRackModel::FallingPart& part) {
  const auto* r = part.Part->GameObject().GetComponent<platform::MeshRenderer>();
  const platform::Bounds& b = r->SharedMesh()->Bounds();
  float lowest = 1e9f;
  // The three bits of the counter choose the sign on each axis, which covers all eight corners: 5
  // is binary 101, so +x, -y, +z.
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 e = b.Extents;
    const Vector3 c = b.Center + Vector3{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                                         corner & 4 ? e.z : -e.z};
    // The corner is turned first and then moved, as the transform does it. Testing only the
    // piece's position would miss a corner that the rotation pushes down.
    lowest = std::min(lowest, (part.Part->LocalRotation() * c).y + part.Part->LocalPosition().y);
  }
  return lowest;
}

class LibraryRackTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Step(1.0 / 60.0); }
  // Runs before the fixture's members are destroyed, so the platform still exists while the
  // objects go.
  void TearDown() override {
    for (platform::GameObject* o : made) platform::Destroy(*o);
  }
  // The rack counts as already seen standing when it is returned, so a later Show with false is a
  // topple in view.
  LibraryRackModel& Made() {
    LibraryRackModel& rack = LibraryRackModel::Create(nullptr, nullptr, nullptr);
    made.push_back(&rack.GameObject());
    return rack;
  }
  // Builds the model but never shows it, so the test's own Show call is the first sight of the
  // rack.
  LibraryRackModel& Unshown() {
    platform::GameObject& o = platform::GameObject::Create("Archive bookcase");
    made.push_back(&o);
    LibraryRackModel& rack = o.AddComponent<LibraryRackModel>();
    rack.Build(nullptr, nullptr);
    return rack;
  }
  platform::Platform host;
  std::vector<platform::GameObject*> made;
};

TEST_F(LibraryRackTest, ABoxLaysSixFacesFromTheTable) {
  LibraryRackModel::Batch batch;
  // The last argument is the full size, not the half size: 1 - 0.2 / 2 = 0.9 is the low x expected
  // below.
  batch.Box(4, {1.0f, 2.0f, 3.0f}, {0.2f, 0.4f, 0.6f});
  EXPECT_EQ(batch.VertexCount(), 24);
  const platform::MeshPtr mesh = batch.Finish("Box");
  // Every material has its submesh even when it is empty, so a submesh index always matches the
  // material index.
  ASSERT_EQ(mesh->SubmeshCount(), LibraryRackModel::MaterialCount);
  EXPECT_EQ(mesh->Indices(4).size(), 36u);
  EXPECT_TRUE(mesh->Indices(0).empty());
  // Face 4 faces +z: its first corner is low left, its third high right.
  const auto p = mesh->Positions();
  // Four points per face put face 4 at vertex 4 x 4 = 16, and six indices per face put it at index
  // 4 x 6 = 24.
  EXPECT_EQ(p[16], Vector3(0.9f, 1.8f, 3.3f));
  EXPECT_EQ(p[18], Vector3(1.1f, 2.2f, 3.3f));
  EXPECT_EQ(mesh->Normals()[16], Vector3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(mesh->Uv0()[18], platform::Vector2(1.0f, 1.0f));
  EXPECT_EQ(mesh->Indices(4)[24], 16u);
  EXPECT_NEAR(mesh->Bounds().Extents.z, 0.3f, 1e-6f);
}

TEST_F(LibraryRackTest, TheModelIsNineMaterialsOverOneMeshPerObject) {
  LibraryRackModel& rack = Made();
  ASSERT_EQ(rack.Materials().size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const auto& m = rack.Materials()[i];
    EXPECT_EQ(m->Name(), "Archive rack " + std::to_string(i));
    EXPECT_EQ(m->Shader().Name(), "Velmora/Toon");
    EXPECT_EQ(std::get<platform::Vector4>(*m->Get("_BaseColor")), LibraryRackModel::Colours[i]);
    // Material 2 alone gets the stronger rim.
    EXPECT_FLOAT_EQ(m->GetFloat("_RimStrength"), i == 2 ? 0.2f : 0.035f);
  }
  EXPECT_EQ(rack.Colours[2], platform::Color(0.66f, 0.47f, 0.23f, 1.0f));
  // Standing, heap and 28 loose pieces.
  EXPECT_EQ(rack.Meshes().size(), 30u);
  const auto* standing = rack.Standing()->GameObject().GetComponent<platform::MeshRenderer>();
  EXPECT_EQ(standing->Materials().size(), 9u);
  EXPECT_EQ(standing->SharedMesh()->SubmeshCount(), 9);
  // Seven pieces come first, then three groups of a board and six books: 7 + 3 x 7 = 28. That
  // order fixes the indices used below.
  ASSERT_EQ(rack.Parts().size(), 28u);
  // Each shelf board comes before its six books.
  EXPECT_EQ(rack.Parts()[7].Part->GameObject().Name(), "Falling timber 7");
  EXPECT_EQ(rack.Parts()[8].Part->GameObject().Name(), "Scattering volume 8");
  EXPECT_EQ(rack.Parts()[14].Part->GameObject().Name(), "Falling timber 14");
  EXPECT_EQ(rack.Parts()[27].Part->GameObject().Name(), "Scattering volume 27");
  // Piece 2 is the left foot, a timber.
  const auto& foot = rack.Parts()[2];
  EXPECT_EQ(foot.From, Vector3(-0.63f, 0.075f, 0.0f));
  // Piece 2 starts after 0.025 + 0.036 = 0.061 s and flies for 0.48 + 0.14 = 0.62 s.
  EXPECT_FLOAT_EQ(foot.Delay, 0.025f + 0.018f * 2.0f);
  EXPECT_FLOAT_EQ(foot.Duration, 0.48f + 0.07f * 2.0f);
  EXPECT_FLOAT_EQ(foot.Hop, 0.08f);
  const auto& book = rack.Parts()[11];
  EXPECT_FLOAT_EQ(book.Duration, 0.6f + 0.08f * 2.0f);
  EXPECT_FLOAT_EQ(book.Hop, 0.3f + 0.12f * 2.0f);
  const float r = 0.45f + 0.17f * 1.0f;
  // The angle uses the full index: 137.5 x 11 = 1512.5 degrees, or 72.5 after four turns. With r =
  // 0.62 the piece lands at x of about 0.59.
  EXPECT_NEAR(book.To.x, r * std::sin(137.5f * 11.0f * 3.14159265f / 180.0f), 1e-5f);
}

TEST_F(LibraryRackTest, OnlyARackFirstSeenDownShowsTheHeap) {
  LibraryRackModel& first = Unshown();
  // The rack was never seen standing, so there is no fall to show and the heap appears at once.
  first.Show(false, -1.0f, 5.0f);
  EXPECT_TRUE(first.Rubble()->GameObject().ActiveSelf());
  EXPECT_FALSE(first.Falling()->GameObject().ActiveSelf());
  EXPECT_FALSE(first.Standing()->GameObject().ActiveSelf());

  LibraryRackModel& seen = Made();
  EXPECT_TRUE(seen.Standing()->GameObject().ActiveSelf());
  seen.Show(false, -1.0f, 5.0f);
  // The break time is that of the first Show that finds the rack down, and all later motion is
  // timed from it.
  EXPECT_FLOAT_EQ(seen.BreakAt(), 5.0f);
  // The standing case holds for 0.035 s, then the loose pieces fly.
  EXPECT_TRUE(seen.Standing()->GameObject().ActiveSelf());
  EXPECT_FALSE(seen.Falling()->GameObject().ActiveSelf());
  // 5.04 is just past the hold, which ends at 5.035. At 30 the pieces have long landed, and they
  // must stay rather than be swapped for the heap.
  for (float t : {5.04f, 6.0f, 30.0f}) {
    seen.Show(false, -1.0f, t);
    EXPECT_FALSE(seen.Rubble()->GameObject().ActiveSelf()) << t;
    EXPECT_TRUE(seen.Falling()->GameObject().ActiveSelf()) << t;
    EXPECT_FALSE(seen.Standing()->GameObject().ActiveSelf()) << t;
  }
}

TEST_F(LibraryRackTest, AWarningInTheFirstDownFrameFliesThePiecesBackFromTheirLandings) {
  LibraryRackModel& rack = Unshown();
  // A warning at progress 0 overrides the heap even for a rack first seen down, since the flight
  // back needs the loose pieces.
  rack.Show(false, 0.0f, 1.0f);
  EXPECT_FALSE(rack.Rubble()->GameObject().ActiveSelf());
  EXPECT_TRUE(rack.Falling()->GameObject().ActiveSelf());
  ASSERT_TRUE(rack.Warning()->Enabled());
  for (const auto& part : rack.Parts()) {
    // The landing shifts along the fall by 0.26 of the piece's starting height, so higher pieces
    // end up farther out. With no contact direction given, the fall is along +z.
    const Vector3 landing = part.To + Vector3{0.0f, 0.0f, 0.26f * part.From.y};
    EXPECT_NEAR(part.Part->LocalPosition().x, landing.x, 1e-5f);
    EXPECT_NEAR(part.Part->LocalPosition().z, landing.z, 1e-5f);
    // A rotation and its negated quaternion are the same turn, hence the absolute value.
    EXPECT_GT(std::abs(glm::dot(part.Part->LocalRotation(), part.Turn)), 0.99999f);
  }
  rack.Show(false, 1.0f, 1.75f);
  for (const auto& part : rack.Parts()) {
    EXPECT_NEAR(part.Part->LocalPosition().x, part.From.x, 1e-5f);
    EXPECT_NEAR(part.Part->LocalPosition().z, part.From.z, 1e-5f);
    // The height is only bounded from below, because a piece may be lifted to keep clear of the
    // floor.
    EXPECT_GE(part.Part->LocalPosition().y, part.From.y - 1e-6f);
  }
  // The outline: 25 points around the footprint, corner posts at full height.
  const auto& points = rack.Warning()->Positions();
  // Six points for each of the four sides, plus one that closes the loop. Point 1 is the first
  // corner's post top, point 4 the middle of the first side and point 7 the second corner's post
  // top.
  ASSERT_EQ(points.size(), 25u);
  EXPECT_EQ(points[0], LibraryRackModel::Corners[0]);
  EXPECT_FLOAT_EQ(points[1].y, 2.34f);
  EXPECT_EQ(points[4], 0.5f * (LibraryRackModel::Corners[0] + LibraryRackModel::Corners[1]));
  EXPECT_EQ(points[24], LibraryRackModel::Corners[0]);
  EXPECT_FLOAT_EQ(rack.Warning()->WidthMultiplier(), 0.06f);
  rack.Show(false, 0.5f, 2.0f);
  // The post grows by 2.22 m times the progress from a base of 0.12: 1.11 more at half, and 2.34
  // in all at full.
  EXPECT_FLOAT_EQ(rack.Warning()->Positions()[7].y, 0.12f + 1.11f);
  rack.Show(true, -1.0f, 2.1f);
  EXPECT_FALSE(rack.Warning()->Enabled());
  EXPECT_FALSE(rack.Falling()->GameObject().ActiveSelf());
  EXPECT_TRUE(rack.Standing()->GameObject().ActiveSelf());
}

TEST_F(LibraryRackTest, NoLoosePieceSinksBelowTheFloorMargin) {
  LibraryRackModel& rack = Made();
  // A sideways fall tests the margin in a direction other than the default +z.
  rack.ContactDirection({1.0f, 0.0f, 0.0f});
  float lowest = 1e9f;
  for (int f = 0; f <= 90; ++f) {
    rack.Show(false, -1.0f, 1.0f + static_cast<float>(f) / 60.0f);
    for (const auto& part : rack.Parts()) lowest = std::min(lowest, LowestCorner(part));
  }
  // The flight back is checked too, as the pieces turn again on their way up. Its progress runs
  // from 0 to 1 over 0.75 s.
  for (int f = 0; f <= 45; ++f) {
    rack.Show(false, static_cast<float>(f) / 45.0f, 4.0f + static_cast<float>(f) / 60.0f);
    for (const auto& part : rack.Parts()) lowest = std::min(lowest, LowestCorner(part));
  }
  EXPECT_GE(lowest, LibraryRackModel::LowestLift - 1e-5f);
}

TEST_F(LibraryRackTest, ContactDirectionIsFlattenedIntoTheRack) {
  LibraryRackModel& rack = Made();
  rack.Transform().SetRotation(platform::Euler(0.0f, 90.0f, 0.0f));
  // A vertical and a zero direction both leave nothing to normalise once the height is dropped, so
  // both fall back to the rack's own +z.
  for (const Vector3 d : {Vector3{0.0f, 1.0f, 0.0f}, Vector3{0.0f}}) {
    rack.ContactDirection(d);
    EXPECT_EQ(rack.ImpactDirection(), Vector3(0.0f, 0.0f, 1.0f));
  }
  rack.ContactDirection({2.0f, 3.0f, 0.0f});
  // Dropping the height leaves world +x, which is the rack's local +z after its quarter turn about
  // y.
  EXPECT_NEAR(rack.ImpactDirection().z, 1.0f, 1e-5f);
  EXPECT_NEAR(rack.ImpactDirection().x, 0.0f, 1e-5f);
  // The standing case tips toward the fall for the first frames.
  rack.Show(false, -1.0f, 1.0f);
  // The first call set the break at 1.0. This one comes 0.02 s later, within the 0.035 s hold, so
  // the standing case is still shown and has tipped by 70 x 0.02 = 1.4 degrees.
  rack.Show(false, -1.0f, 1.02f);
  EXPECT_GT(std::abs(glm::dot(rack.Standing()->LocalRotation(),
                              platform::Euler(70.0f * 0.02f, 0.0f, 0.0f))),
            0.99999f);
}

}  // namespace
