// The Lich frost floor's fields: list signatures, the incremental restamp
// matching a full rebuild bit for bit through a growing trail, a dropped
// front, changed and added boxes, only the extension of a growing strip
// restamped, and the fade and shatter grace after the frost goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "presentation/bosses/lich/LichFrostView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace {

using presentation::LichFrostView;
using sim::FrostPatch;
using sim::FrostShape;
using sim::Vec2;

Vec2 V(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

FrostPatch Strip(Vec2 a, Vec2 b, float half, int source = 1) {
  FrostPatch p;
  p.Shape = FrostShape::Strip;
  p.A = a;
  p.B = b;
  p.HalfWidth = sim::FromSingle(half);
  p.SourceId = source;
  return p;
}

FrostPatch BoxPatch(Vec2 centre, Vec2 halfAxis, float half) {
  FrostPatch p = Strip(centre, halfAxis, half);
  p.Shape = FrostShape::Box;
  return p;
}

class FrostFields : public ::testing::Test {
 protected:
  // The views' objects live in its scene and go with it, not at exit.
  platform::Platform host;
  void SetUp() override {
    world.Boss = std::make_unique<sim::BossState>();
    world.Boss->Kind = sim::EnemyKind::CatacombBoss;
    world.Boss->Seat = V(3.0f, -2.0f);
  }
  void Show(LichFrostView& view, const std::vector<FrostPatch>& patches, float now = 0.0f) {
    world.Boss->Lich.Frost = patches;
    view.Draw(world, 0.0f, now);
  }
  sim::SimWorld world{nullptr, 1};
};

TEST(FrostSignature, EmptyIsOneAndSourceIdsDoNotCount) {
  EXPECT_EQ(LichFrostView::Signature(nullptr), 1u);
  const std::vector<FrostPatch> none;
  EXPECT_EQ(LichFrostView::Signature(&none), 1u);
  const std::vector<FrostPatch> a{Strip(V(0, 0), V(2, 0), 0.5f, 7)};
  const std::vector<FrostPatch> b{Strip(V(0, 0), V(2, 0), 0.5f, 9)};
  const std::vector<FrostPatch> c{Strip(V(0, 0), V(2, 0), 0.6f, 7)};
  EXPECT_EQ(LichFrostView::Signature(&a), LichFrostView::Signature(&b));
  EXPECT_TRUE(LichFrostView::Same(a[0], b[0]));
  EXPECT_NE(LichFrostView::Signature(&a), LichFrostView::Signature(&c));
  // Never 0 or 1 for a list with patches, over many lists.
  for (int i = 0; i < 2000; ++i) {
    const std::vector<FrostPatch> one{Strip(V(0.01f * i, 0), V(1, 0.003f * i), 0.4f)};
    EXPECT_GE(LichFrostView::Signature(&one), 2u);
  }
}

TEST(FrostSignature, GrownOnlyForAStripLongerAlongItsLine) {
  const FrostPatch was = Strip(V(0, 0), V(2, 0), 0.5f);
  FrostPatch extension;
  ASSERT_TRUE(LichFrostView::Grown(was, Strip(V(0, 0), V(3, 0), 0.5f), extension));
  EXPECT_EQ(extension.A, V(2, 0));
  EXPECT_EQ(extension.B, V(3, 0));
  EXPECT_FALSE(LichFrostView::Grown(was, Strip(V(0, 0), V(3, 1), 0.5f), extension));
  EXPECT_FALSE(LichFrostView::Grown(was, Strip(V(0.5f, 0), V(3, 0), 0.5f), extension));
  EXPECT_FALSE(LichFrostView::Grown(was, Strip(V(0, 0), V(3, 0), 0.6f), extension));
  EXPECT_FALSE(LichFrostView::Grown(was, Strip(V(0, 0), V(1, 0), 0.5f), extension));
}

// The largest difference between two fields.
float Apart(std::span<const float> a, std::span<const float> b) {
  float most = a.size() == b.size() ? 0.0f : LichFrostView::Far;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

TEST_F(FrostFields, IncrementalUpdatesMatchAFullRebuild) {
  auto owned = std::make_unique<LichFrostView>();
  std::vector<FrostPatch> list;
  // A trail growing at its end, then new patches, a changed box and a
  // dropped front with a patch added at the end.
  struct Step {
    std::vector<FrostPatch> Patches;
    bool Grew;
  };
  std::vector<Step> steps;
  const Vec2 head = V(-4, -3);
  list.push_back(Strip(head, head + V(0.4f, 0.1f), 0.6f));
  steps.push_back({list, false});
  for (int i = 0; i < 12; ++i) {
    list.back().B = list.back().B + V(0.4f, 0.1f);
    steps.push_back({list, true});
  }
  // A new view sees the grown trail whole; the changes after it compare
  // exactly.
  steps.push_back({list, false});
  list.push_back(BoxPatch(V(5, 2), V(2.0f, 1.0f), 0.8f));
  steps.push_back({list, false});
  list.back().HalfWidth = sim::FromSingle(1.1f);
  steps.push_back({list, false});
  for (int i = 0; i < 6; ++i) list.push_back(Strip(V(-2.0f + i, 4), V(-1.0f + i, 5), 0.5f));
  steps.push_back({list, false});
  list.erase(list.begin(), list.begin() + 3);
  list.push_back(Strip(V(8, -6), V(9, -7), 0.7f));
  steps.push_back({list, false});
  int fullUpdates = 0;
  bool grown = false;
  for (std::size_t s = 0; s < steps.size(); ++s) {
    if (grown && !steps[s].Grew) {
      owned = std::make_unique<LichFrostView>();
      grown = false;
    }
    LichFrostView& incremental = *owned;
    grown = grown || steps[s].Grew;
    Show(incremental, steps[s].Patches);
    if (incremental.LastWasFull()) ++fullUpdates;
    LichFrostView fresh;
    Show(fresh, steps[s].Patches);
    ASSERT_TRUE(fresh.LastWasFull());
    ASSERT_EQ(incremental.Points(), fresh.Points());
    // A strip stamped as its old stretch and its extension rounds a little
    // differently from the whole strip at once; every other change is
    // restamped from the whole list and comes out bit for bit.
    const float within = grown ? 1e-5f : 0.0f;
    EXPECT_LE(Apart(incremental.FrostField(), fresh.FrostField()), within) << "step " << s;
    EXPECT_LE(Apart(incremental.BlastDistance(), fresh.BlastDistance()), within) << "step " << s;
    EXPECT_LE(Apart(incremental.BlastShare(), fresh.BlastShare()), within) << "step " << s;
  }
  EXPECT_EQ(fullUpdates, 2);  // only each view's first list
}

TEST_F(FrostFields, AStripGrowingRestampsOnlyItsExtension) {
  LichFrostView view;
  Show(view, {Strip(V(-10, 0), V(0, 0), 0.5f)});
  Show(view, {Strip(V(-10, 0), V(0.5f, 0), 0.5f)});
  ASSERT_FALSE(view.LastWasFull());
  // The marked blocks all lie within reach of the new stretch only.
  ASSERT_FALSE(view.LastDirtyBlocks().empty());
  const float reach = 1.25f + 0.25f + 0.125f;
  for (const int b : view.LastDirtyBlocks()) {
    const int bc = b % view.Blocks();
    const float x0 = sim::ToSingle(view.Origin().X) + 2.0f * static_cast<float>(bc);
    EXPECT_GE(x0 + 2.0f, 0.0f - reach) << b;
    EXPECT_LE(x0, 0.5f + reach) << b;
  }
  // The field sits where the strip is: inside on its line, outside beyond.
  const auto at = [&](float x, float y) {
    const int c = static_cast<int>(std::lround((x - sim::ToSingle(view.Origin().X)) * 8.0f));
    const int r = static_cast<int>(std::lround((y - sim::ToSingle(view.Origin().Y)) * 8.0f));
    return view.FrostField()[static_cast<std::size_t>(r * view.Points() + c)];
  };
  EXPECT_NEAR(at(0.25f, 0.0f), -0.5f, 1e-4f);
  EXPECT_NEAR(at(0.25f, 0.75f), 0.25f, 1e-4f);
  EXPECT_EQ(at(6.0f, 6.0f), LichFrostView::Far);
}

TEST_F(FrostFields, FrostAndBlastStopAtTheArenasEdge) {
  // A web line's strip from the seat (3, -2) out to the arena's edge: its
  // rounded end and its blast reach past the edge, where both fields read
  // the distance beyond the edge, so neither is drawn over the wall.
  const float edge = sim::ToSingle(sim::Tuning::BossArenaRadius);
  LichFrostView view;
  Show(view, {Strip(V(3, -2), V(3.0f + edge, -2), 1.0f)});
  const auto index = [&](float x, float y) {
    const int c = static_cast<int>(std::lround((x - sim::ToSingle(view.Origin().X)) * 8.0f));
    const int r = static_cast<int>(std::lround((y - sim::ToSingle(view.Origin().Y)) * 8.0f));
    return static_cast<std::size_t>(r * view.Points() + c);
  };
  const auto beyond = [&](float x, float y) { return std::hypot(x - 3.0f, y + 2.0f) - edge; };
  struct Row {
    const char* Name;
    float X, Y;
    float Frost, Blast;
  };
  const Row rows[] = {
      {"on the line, well inside", 13.0f, -2.0f, -1.0f, -1.25f},
      {"on the line by the edge", 19.5f, -2.0f, beyond(19.5f, -2.0f), beyond(19.5f, -2.0f)},
      {"past the edge, in the end cap", 20.375f, -2.0f, beyond(20.375f, -2.0f),
       beyond(20.375f, -2.0f)},
      {"past the edge, in the blast reach", 20.5f, -1.0f, beyond(20.5f, -1.0f),
       beyond(20.5f, -1.0f)},
      {"beside the line inside", 13.0f, -0.5f, 0.5f, 0.25f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::size_t at = index(row.X, row.Y);
    EXPECT_NEAR(view.FrostField()[at], row.Frost, 1e-4f);
    EXPECT_NEAR(view.BlastDistance()[at], row.Blast, 1e-4f);
  }
  EXPECT_GT(beyond(20.375f, -2.0f), 0.0f);
}

TEST_F(FrostFields, ARestampedAreaStampsAgainANeighbourReachingOnlyItsSnappedEdge) {
  // The left strip's reach ends at x 3.52: past the grid column at 3.5 that
  // the right strip's changed area (from 3.55) clears, short of the area.
  const FrostPatch left = Strip(V(0, 0), V(2.02f, 0), 0.5f);
  const std::vector<FrostPatch> after{left, Strip(V(5.05f, 0), V(7, 0), 0.6f)};
  LichFrostView incremental;
  Show(incremental, {left, Strip(V(5.05f, 0), V(7, 0), 0.5f)});
  Show(incremental, after);
  ASSERT_FALSE(incremental.LastWasFull());
  LichFrostView fresh;
  Show(fresh, after);
  const auto same = [](std::span<const float> a, std::span<const float> b) {
    return std::vector<float>(a.begin(), a.end()) == std::vector<float>(b.begin(), b.end());
  };
  EXPECT_TRUE(same(incremental.FrostField(), fresh.FrostField()));
  EXPECT_TRUE(same(incremental.BlastDistance(), fresh.BlastDistance()));
  EXPECT_TRUE(same(incremental.BlastShare(), fresh.BlastShare()));
}

TEST_F(FrostFields, GoneFrostFadesAndStaysShatterableBriefly) {
  LichFrostView view;
  Show(view, {Strip(V(0, 0), V(2, 0), 0.5f)}, 10.0f);
  EXPECT_EQ(view.Strength(), 1.0f);
  Show(view, {}, 11.0f);
  EXPECT_FALSE(view.HasFrost());
  std::vector<FrostPatch> patches;
  EXPECT_TRUE(view.TryShattered(patches, 11.29f));
  EXPECT_EQ(patches.size(), 1u);
  EXPECT_FALSE(view.TryShattered(patches, 11.31f));
  view.Draw(world, 0.0f, 11.2f);
  EXPECT_NEAR(view.Strength(), 0.5f, 1e-4f);
  view.Draw(world, 0.0f, 11.45f);
  EXPECT_EQ(view.Strength(), 0.0f);
}

}  // namespace
