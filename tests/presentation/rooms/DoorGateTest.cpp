// The door gates' meshes, offsets and clock, and the vote ring meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "presentation/rooms/DoorGate.h"
#include "presentation/rooms/VoteRing.h"
#include "sim/core/space/RoomLayout.h"

namespace {

namespace DoorGate = presentation::DoorGate;
namespace VoteRing = presentation::VoteRing;

TEST(DoorGateShape, OffsetsLiftSinkRiseAndRecoil) {
  EXPECT_NEAR(DoorGate::Offset(0.0f, 3.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(DoorGate::Offset(0.1f, 3.0f), 0.05f, 1e-6f);
  EXPECT_NEAR(DoorGate::Offset(1.0f, 3.0f), -3.05f, 1e-6f);
  EXPECT_NEAR(DoorGate::ShutOffset(1.0f, 3.28f), -3.33f, 1e-5f);
  EXPECT_NEAR(DoorGate::ShutOffset(0.0f, 3.28f), 0.0f, 1e-6f);
  EXPECT_NEAR(DoorGate::ShutOffset(1.0f - 0.32f / 0.36f, 3.28f), -0.04f, 1e-5f);
  EXPECT_FLOAT_EQ(DoorGate::HeightFor(sim::WallSide::South), 1.09f);
  EXPECT_FLOAT_EQ(DoorGate::HeightFor(sim::WallSide::East), 3.28f);
}

TEST(DoorGateShape, AShippedGateHasNineBarsAndItsMeshesAreMadeOnce) {
  EXPECT_NEAR(DoorGate::Width(), 3.6f, 1e-5f);
  const auto bars = DoorGate::BarPositions();
  ASSERT_EQ(bars.size(), 9u);
  for (std::size_t i = 1; i < bars.size(); ++i) EXPECT_NEAR(bars[i] - bars[i - 1], 0.328f, 1e-4f);
  EXPECT_NEAR(bars.front(), -1.312f, 1e-4f);
  EXPECT_EQ(DoorGate::Tall(), DoorGate::Tall());
  EXPECT_EQ(DoorGate::Tall()->Name(), "Door Gate");
  EXPECT_EQ(DoorGate::Low()->Name(), "Door Gate Low");
  // Two posts and nine bars of five faces and four spikes each, and rails.
  EXPECT_EQ(DoorGate::Tall()->VertexCount(), 11 * (5 * 4 + 4 * 3) + 3 * 5 * 4);
  EXPECT_NEAR(DoorGate::Tall()->Bounds().Max().y, 3.28f, 1e-4f);
}

TEST(DoorGateClock, OpensShutsAndJumpsToRestWhenCatchingUp) {
  const auto* room = reinterpret_cast<const sim::RoomLayout*>(0x1000);
  const auto* next = reinterpret_cast<const sim::RoomLayout*>(0x2000);
  DoorGate::GateClock clock;
  EXPECT_FLOAT_EQ(clock.Open(), 1.0f);
  // A new room that arrives sealed: sunk while its start is pending, then standing.
  EXPECT_FLOAT_EQ(clock.Step(room, true, true, false, false, false, false, 0.016f), 1.0f);
  EXPECT_FLOAT_EQ(clock.Step(room, true, false, false, false, false, false, 0.016f), 0.0f);
  // The doors beat: the gate sinks over 0.4 s.
  EXPECT_FLOAT_EQ(clock.Step(room, false, false, false, false, true, false, 0.1f), 0.0f);
  EXPECT_NEAR(clock.Step(room, false, false, false, true, false, false, 0.2f), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(clock.Step(room, false, false, false, true, false, false, 0.2f), 1.0f);
  // The next room starts sealed: the gate rises over 0.36 s.
  EXPECT_FLOAT_EQ(clock.Step(next, true, true, true, false, false, false, 0.016f), 1.0f);
  EXPECT_TRUE(clock.Shutting());
  EXPECT_NEAR(clock.Step(next, true, false, false, false, false, false, 0.18f), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(clock.Step(next, true, false, false, false, false, false, 0.2f), 0.0f);
  EXPECT_FALSE(clock.Shutting());
  // Catching up starts no motion: the doors beat jumps the gate to rest.
  EXPECT_FLOAT_EQ(clock.Step(next, false, false, false, true, true, true, 0.016f), 1.0f);
  EXPECT_FLOAT_EQ(clock.Step(room, true, false, true, false, false, true, 0.016f), 0.0f);
  EXPECT_FALSE(clock.Shutting());
}

TEST(VoteRingMesh, ArcsGrowBySegmentsAndTheLoopIsAlwaysTheSameSize) {
  platform::Mesh mesh;
  VoteRing::Arc(mesh, 1.0f);
  EXPECT_EQ(mesh.VertexCount(), 2 * 73);
  EXPECT_EQ(mesh.IndexCount(), 72 * 6);
  EXPECT_NEAR(mesh.Positions()[0].z, -1.35f, 1e-6f);
  EXPECT_NEAR(mesh.Positions()[1].z, -1.25f, 1e-6f);
  VoteRing::Arc(mesh, 0.0f);
  EXPECT_EQ(mesh.VertexCount(), 4);
  VoteRing::Arc(mesh, 0.5f);
  EXPECT_EQ(mesh.IndexCount(), 36 * 6);
  // Half way round from -z through -x lies +z.
  EXPECT_NEAR(mesh.Positions()[36 * 2].z, 1.35f, 1e-5f);
  EXPECT_NEAR(mesh.Positions()[18 * 2].x, -1.35f, 1e-5f);
  for (const auto& [corner, width] :
       {std::pair{0.2f, 0.05f}, std::pair{5.0f, 0.05f}, std::pair{0.1f, 1.0f}}) {
    VoteRing::Loop(mesh, 1.0f, 0.5f, corner, width);
    EXPECT_EQ(mesh.VertexCount(), 104);
    EXPECT_EQ(mesh.IndexCount(), 312);
  }
  // A width over twice the corner: the inner corners meet at the arc centres.
  EXPECT_NEAR(mesh.Positions()[1].x, 0.9f, 1e-5f);
  EXPECT_NEAR(mesh.Positions()[1].z, 0.4f, 1e-5f);
}

// A ring refilled in its mesh's own storage matches one built fresh, value by
// value, whatever the mesh held before (a fuller arc, the loop), and its
// normals are the ones the mesh works out from its faces.
TEST(VoteRingMesh, ARefilledRingMatchesAFreshOne) {
  const auto same = [](const platform::Mesh& a, const platform::Mesh& b) {
    EXPECT_TRUE(std::ranges::equal(a.Positions(), b.Positions()));
    EXPECT_TRUE(std::ranges::equal(a.Normals(), b.Normals()));
    EXPECT_TRUE(std::ranges::equal(a.Colors(), b.Colors()));
    EXPECT_TRUE(std::ranges::equal(a.Uv0(), b.Uv0()));
    EXPECT_EQ(a.SubmeshCount(), b.SubmeshCount());
    EXPECT_TRUE(std::ranges::equal(a.Indices(0), b.Indices(0)));
    EXPECT_EQ(a.Bounds().Min(), b.Bounds().Min());
    EXPECT_EQ(a.Bounds().Max(), b.Bounds().Max());
  };
  platform::Mesh used;
  VoteRing::Loop(used, 1.0f, 0.5f, 0.2f, 0.05f);
  for (const float fill : {1.0f, 0.25f, 0.0f, 0.5f}) {
    VoteRing::Arc(used, fill);
    platform::Mesh fresh;
    VoteRing::Arc(fresh, fill);
    SCOPED_TRACE(fill);
    same(used, fresh);
    platform::Mesh worked = fresh;
    worked.RecalculateNormals();
    EXPECT_TRUE(std::ranges::equal(worked.Normals(), fresh.Normals()));
  }
  VoteRing::Loop(used, 1.0f, 0.5f, 0.1f, 1.0f);
  platform::Mesh fresh;
  VoteRing::Loop(fresh, 1.0f, 0.5f, 0.1f, 1.0f);
  same(used, fresh);
}

}  // namespace
