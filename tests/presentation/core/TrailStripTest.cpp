// The ground ribbon of a trail: smoothing, sides and miters, the disc and
// caps, the feathered band of a thin strip, and the frame it lies in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "presentation/looks/TrailStrip.h"

namespace {

using platform::Vector3;
using presentation::TrailStrip;

// The tests share one mesh, one frame and one scratch path. Each Build call passes all three, and
// afterwards Scratch holds the path the vertices were laid along, so tests read point counts and
// distances from it.
class TrailStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host.Step(1.0 / 60.0);
    Frame = &platform::GameObject::Create("Trail");
  }

  void Build(const std::vector<Vector3>& path, float radius) {
    TrailStrip::Build(Strip, path, radius, Frame->Transform(), Scratch);
  }
  int Triangles() const { return static_cast<int>(Strip.Indices(0).size() / 3); }
  // Opacity scaled to 0..255 and rounded, so the solid and faded edges compare as the integers 255
  // and 0.
  int Alpha(int i) const { return static_cast<int>(std::lround(Strip.Colors()[i].a * 255.0f)); }

  // Declared first, so it is constructed before the mesh and destroyed after it.
  platform::Platform Host;
  platform::GameObject* Frame = nullptr;
  platform::Mesh Strip{"Charged Trail ribbon"};
  std::vector<Vector3> Scratch;
};

TEST_F(TrailStripTest, PointsWithinACentimetreDrawOneFullDisc) {
  // The later points lie 6 mm and 7 mm from the first on the ground. Their heights differ by up to
  // 0.6 m, which must not keep them apart.
  Build({{2.0f, 0.4f, 3.0f}, {2.006f, 1.0f, 3.0f}, {2.0f, 0.0f, 3.007f}}, 0.5f);
  ASSERT_EQ(Scratch.size(), 1u);
  // Centre and 33 inner/outer pairs; a centre triangle and a band quad for
  // each of the 32 segments.
  ASSERT_EQ(Strip.VertexCount(), 1 + 2 * 33);
  EXPECT_EQ(Triangles(), 32 * 3);
  const auto v = Strip.Positions();
  // The disc sits on the first point, not on the mean of the three, whose x would be 2.002.
  EXPECT_NEAR(v[0].x, 2.0f, 1e-6f);
  EXPECT_NEAR(v[0].z, 3.0f, 1e-6f);
  // The ring starts on the right direction's left side and closes on itself.
  EXPECT_NEAR(glm::distance(v[1], v[65]), 0.0f, 1e-5f);
  // Pair k is vertex 1 + 2k on the inner ring and 2 + 2k on the outer. The band reaches 0.05 to
  // either side of the radius, so 0.5 gives 0.45 solid and 0.55 clear.
  for (int k = 0; k <= 32; ++k) {
    EXPECT_NEAR(glm::distance(v[1 + 2 * k], v[0]), 0.45f, 1e-5f);
    EXPECT_NEAR(glm::distance(v[2 + 2 * k], v[0]), 0.55f, 1e-5f);
    EXPECT_EQ(Alpha(1 + 2 * k), 255);
    EXPECT_EQ(Alpha(2 + 2 * k), 0);
  }
}

TEST_F(TrailStripTest, TwoPointsStayUnsmoothedWithTwoHalfCaps) {
  Build({{0.0f, 0.0f, 0.0f}, {4.0f, 2.0f, 0.0f}}, 1.0f);
  ASSERT_EQ(Scratch.size(), 2u);
  // Two sections of five and two caps of a centre and 17 pairs.
  ASSERT_EQ(Strip.VertexCount(), 2 * 5 + 2 * (1 + 2 * 17));
  // Four quads join the two sections, 8 triangles, and each cap adds 16 segments of 3, so 8 + 96 =
  // 104.
  EXPECT_EQ(Triangles(), 4 * 2 + 2 * 16 * 3);
  const auto v = Strip.Positions();
  const float across[] = {-1.05f, -0.95f, 0.0f, 0.95f, 1.05f};
  const int alpha[] = {0, 255, 255, 255, 0};
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 5; ++k) {
      EXPECT_NEAR(v[5 * s + k].x, 4.0f * static_cast<float>(s), 1e-5f);
      EXPECT_NEAR(v[5 * s + k].z, across[k], 1e-5f) << s << " " << k;
      EXPECT_EQ(Alpha(5 * s + k), alpha[k]);
    }
  // The caps' tips point away from the strip.
  const int firstCap = 10, lastCap = 10 + 35;
  // A cap stores its centre and then its pairs, so pair 8 of 0 to 16 is the middle one and the
  // last + 1 picks its outer vertex.
  EXPECT_NEAR(v[firstCap + 1 + 2 * 8 + 1].x, -1.05f, 1e-5f);
  EXPECT_NEAR(v[lastCap + 1 + 2 * 8 + 1].x, 5.05f, 1e-5f);
  for (const Vector3& p : v) EXPECT_EQ(p.y, 0.0f);
  for (const Vector3& n : Strip.Normals()) EXPECT_EQ(n, platform::Axes::Up);
}

TEST_F(TrailStripTest, EveryTriangleWindsTheSameWaySeenFromAbove) {
  Build({{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 3.0f}}, 0.4f);
  const auto v = Strip.Positions();
  const auto t = Strip.Indices(0);
  // An empty mesh would pass the loop below without checking a triangle.
  ASSERT_GT(t.size(), 0u);
  for (std::size_t i = 0; i < t.size(); i += 3) {
    const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    // This is the upward part of the cross product of two edges. Being strictly positive also
    // rules out triangles of no area.
    EXPECT_GT((b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z), 0.0f) << i;
  }
}

TEST_F(TrailStripTest, SmoothingCutsCornersAndKeepsTheEnds) {
  const std::vector<Vector3> path{{0.0f, 3.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 4.0f}};
  std::vector<Vector3> into;
  TrailStrip::Smooth(path, into);
  // 3 -> 4 -> 6 -> 10 points.
  ASSERT_EQ(into.size(), 10u);
  EXPECT_EQ(into.front(), Vector3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(into.back(), Vector3(4.0f, 0.0f, 4.0f));
  std::vector<Vector3> once;
  TrailStrip::Smooth(std::vector<Vector3>{path[0], path[1]}, once);
  EXPECT_EQ(once.size(), 2u);
  for (const Vector3& p : into) EXPECT_EQ(p.y, 0.0f);
  // The corner itself is cut away.
  for (const Vector3& p : into) EXPECT_GT(glm::distance(p, Vector3(4.0f, 0.0f, 0.0f)), 0.5f);
}

// Each bend runs from the origin to (1, 0, 0) and on to `turnTo`. The miter is one over the cosine
// of half the turn: 1.414 at a right angle, and about 40 for the hairpin, which is held to 2.
// Doubling back leaves no bisector, so the plain side at miter 1 is expected.
struct Bend {
  const char* name;
  Vector3 turnTo;
  float miter;
};

TEST_F(TrailStripTest, BendsWidenByTheirMiterAtMostTwiceAndDoublingBackNotAtAll) {
  const Bend bends[] = {
      {"straight", {2.0f, 0.0f, 0.0f}, 1.0f},
      {"right angle", {1.0f, 0.0f, 1.0f}, std::sqrt(2.0f)},
      {"hairpin", {0.0f, 0.0f, 0.05f}, 2.0f},
      {"doubling back", {0.0f, 0.0f, 0.0f}, 1.0f},
  };
  for (const Bend& b : bends) {
    const std::vector<Vector3> path{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, b.turnTo};
    float miter = 0.0f;
    const Vector3 side = TrailStrip::Side(path, 1, miter);
    EXPECT_NEAR(miter, b.miter, 1e-4f) << b.name;
    EXPECT_NEAR(glm::length(side), 1.0f, 1e-5f) << b.name;
    if (b.turnTo == Vector3(0.0f)) {
      EXPECT_EQ(side, Vector3(0.0f, 0.0f, -1.0f)) << b.name;
    }
  }
  // Built along a hairpin, nothing lies further than twice the outer edge
  // from the smoothed path.
  Build({{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.3f}}, 0.5f);
  float widest = 0.0f;
  for (const Vector3& p : Strip.Positions()) {
    float nearest = 1e9f;
    for (const Vector3& q : Scratch) nearest = std::min(nearest, glm::distance(p, q));
    widest = std::max(widest, nearest);
  }
  // The lower bound shows that the bend did widen the strip, as an unmitered edge would stay at
  // 0.55.
  EXPECT_GT(widest, 0.55f * 1.2f);
  EXPECT_LE(widest, 0.55f * 2.0f + 1e-4f);
}

TEST_F(TrailStripTest, AThinStripKeepsASolidCoreAndFeathersOutside) {
  Build({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, 0.03f);
  const auto v = Strip.Positions();
  EXPECT_NEAR(v[0].z, -0.08f, 1e-6f);
  // A radius of 0.03 less the 0.05 band would put the inner edge at -0.02, across the centre line,
  // so it is held 0.001 out.
  EXPECT_NEAR(v[1].z, -0.001f, 1e-6f);
  EXPECT_NEAR(v[3].z, 0.001f, 1e-6f);
  EXPECT_NEAR(v[4].z, 0.08f, 1e-6f);
}

TEST_F(TrailStripTest, VerticesLieInTheFrameWithWorldTextureCoordinates) {
  Frame->Transform().SetPosition({10.0f, 2.0f, 5.0f});
  Build({{10.0f, 0.0f, 5.0f}, {12.0f, 0.0f, 5.0f}}, 0.5f);
  const auto v = Strip.Positions();
  EXPECT_NEAR(v[2].x, 0.0f, 1e-5f);
  EXPECT_NEAR(v[7].x, 2.0f, 1e-5f);
  // The frame stands 2 m up, yet the local height is 0 and not -2: the ribbon lies at its frame's
  // height.
  EXPECT_EQ(v[2].y, 0.0f);
  // Vertex 7 is the second section's centre. Its position is local, 2, but its texture coordinate
  // is the world's 12.
  EXPECT_NEAR(Strip.Uv0()[7].x, 12.0f, 1e-5f);
  EXPECT_NEAR(Strip.Uv0()[7].y, 5.0f, 1e-5f);
  EXPECT_NEAR(Strip.Bounds().Max().x, 2.55f, 1e-5f);
  EXPECT_NEAR(Strip.Bounds().Min().x, -0.55f, 1e-5f);
  // A rebuild after a shorter path leaves nothing of the longer one.
  Build({{10.0f, 0.0f, 5.0f}}, 0.5f);
  EXPECT_EQ(Strip.VertexCount(), 67);
  EXPECT_EQ(Strip.Normals().size(), 67u);
}

}  // namespace
