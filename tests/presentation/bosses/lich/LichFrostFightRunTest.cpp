// The Lich fight of seed 1 with four seats through the game's loop on the
// headless backend in strict mode: over every frame the frost view the world
// view bound keeps the same fields as a full rebuild of the same list (bit
// for bit, or within rounding while a trail grown stretch by stretch is
// shown), its frost field is the shapes' own distance, and on a 5 cm lattice
// its floor decal covers exactly the patches' shapes and its Shatter decal
// exactly the blast capsules, both cut at the arena's edge, farther than a
// cell's diagonal from an edge (the points wrong between one grid step and
// the diagonal are counted).
// Frost patches struck in the fight ring their spikes in the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/Objects.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/lich/LichFrostView.h"
#include "presentation/bosses/lich/LichView.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/presentation/bosses/lich/LichFightRun.h"

namespace {

using presentation::LichFrostView;
using presentation::LichView;
using sim::FrostPatch;

class LichFrostRun : public lich_testing::LichFightRun {};

constexpr double kFrame = 1.0 / 30.0;
constexpr double kLattice = 0.05;
constexpr double kEdge = 0.125;
constexpr float kMissing = -1.0f;

double D(sim::SimScalar v) { return static_cast<double>(sim::ToSingle(v)); }

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, dd = dx * dx + dy * dy;
  const double t = dd > 1e-12 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / dd, 0.0, 1.0) : 0.0;
  return std::hypot(px - ax - dx * t, py - ay - dy * t);
}

// Signed distance to the patch's own shape, worked out here in double.
double FrostDistance(const FrostPatch& p, double x, double y) {
  const double ax = D(p.A.X), ay = D(p.A.Y), bx = D(p.B.X), by = D(p.B.Y), hw = D(p.HalfWidth);
  if (p.Shape == sim::FrostShape::Strip) return SegmentDistance(x, y, ax, ay, bx, by) - hw;
  const double half = std::hypot(bx, by);
  const double ux = half > 0.0 ? bx / half : 1.0, uy = half > 0.0 ? by / half : 0.0;
  const double along = (x - ax) * ux + (y - ay) * uy, across = -(x - ax) * uy + (y - ay) * ux;
  const double qa = std::abs(along) - half, qc = std::abs(across) - hw;
  return std::min(std::max(qa, qc), 0.0) + std::hypot(std::max(qa, 0.0), std::max(qc, 0.0));
}

double BlastDistance(const FrostPatch& p, double x, double y) {
  const sim::Capsule c = sim::LichFrost::Blast(p);
  return SegmentDistance(x, y, D(c.A.X), D(c.A.Y), D(c.B.X), D(c.B.Y)) - D(c.Radius);
}

// How far (x, y) lies beyond the arena's edge round the seat (negative
// inside): the floor every frost and blast distance is cut to.
double BeyondEdge(sim::Vec2 seat, double x, double y) {
  return std::hypot(x - D(seat.X), y - D(seat.Y)) - D(sim::Tuning::BossArenaRadius);
}

// A mesh's per-vertex value laid on the grid points its vertices sit on
// (vertices are root-local; the root sits over the simulation origin).
void OnGrid(const LichFrostView& view, std::span<const platform::Vector3> at,
            const std::function<float(std::size_t)>& value, std::vector<float>& grid) {
  const int n = view.Points();
  grid.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), kMissing);
  const double ox = D(view.Origin().X), oy = D(view.Origin().Y);
  for (std::size_t k = 0; k < at.size(); ++k) {
    const int c = static_cast<int>(std::lround((at[k].x - ox) * 8.0));
    const int r = static_cast<int>(std::lround((at[k].z - oy) * 8.0));
    ASSERT_TRUE(c >= 0 && c < n && r >= 0 && r < n) << "vertex off the grid";
    grid[static_cast<std::size_t>(r * n + c)] = value(k);
  }
}

// The value the mesh's triangles interpolate at (x, y); 0 off the mesh.
float Covered(const LichFrostView& view, const std::vector<float>& grid, double x, double y) {
  const int n = view.Points();
  const double gx = (x - D(view.Origin().X)) * 8.0, gy = (y - D(view.Origin().Y)) * 8.0;
  const int c = static_cast<int>(std::floor(gx)), r = static_cast<int>(std::floor(gy));
  if (c < 0 || r < 0 || c >= n - 1 || r >= n - 1) return 0.0f;
  const auto v = [&](int i, int j) { return grid[static_cast<std::size_t>((r + j) * n + c + i)]; };
  const double fx = gx - c, fy = gy - r;
  // The cell's two triangles meet on its (c + 1, r)–(c, r + 1) diagonal.
  const bool low = fx + fy <= 1.0;
  const float a = low ? v(0, 0) : v(1, 1), b = low ? v(1, 0) : v(0, 1), d = low ? v(0, 1) : v(1, 0);
  if (a == kMissing || b == kMissing || d == kMissing) return 0.0f;
  const double s = low ? fx : 1.0 - fy, t = low ? fy : 1.0 - fx;
  return static_cast<float>(a + s * (b - a) + t * (d - a));
}

struct Lattice {
  long Checked = 0;
  // Past one grid step from an edge; the farthest of them from the edge.
  long Wrong = 0;
  double Farthest = 0.0;
  // Past a cell's diagonal, where the triangles' linear blend of the
  // corners can no longer carry a point across the edge.
  long WrongPastDiagonal = 0;
};

constexpr double kDiagonal = 0.125 * 1.4142135623730951;

// Every lattice point over the patches' reach, farther than one grid step
// from an edge: covered (above 0.5) exactly where the distance is negative.
void CheckLattice(const LichFrostView& view, const std::vector<FrostPatch>& patches, sim::Vec2 seat,
                  const std::vector<float>& grid, bool blast, int tick, Lattice& out) {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const FrostPatch& p : patches) {
    const sim::Capsule c = sim::LichFrost::Blast(p);
    const double r = D(c.Radius) + 0.5;
    x0 = std::min({x0, D(c.A.X) - r, D(c.B.X) - r});
    y0 = std::min({y0, D(c.A.Y) - r, D(c.B.Y) - r});
    x1 = std::max({x1, D(c.A.X) + r, D(c.B.X) + r});
    y1 = std::max({y1, D(c.A.Y) + r, D(c.B.Y) + r});
  }
  const int nx = static_cast<int>((x1 - x0) / kLattice) + 1;
  const int ny = static_cast<int>((y1 - y0) / kLattice) + 1;
  std::vector<double> distance(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny),
                               std::numeric_limits<double>::infinity());
  // Each patch over its own reach only: the distance well past it never
  // decides a point.
  for (const FrostPatch& p : patches) {
    const sim::Capsule c = sim::LichFrost::Blast(p);
    const double r = D(c.Radius) + 0.5;
    const int i0 =
        std::max(0, static_cast<int>((std::min(D(c.A.X), D(c.B.X)) - r - x0) / kLattice));
    const int i1 =
        std::min(nx - 1, static_cast<int>((std::max(D(c.A.X), D(c.B.X)) + r - x0) / kLattice));
    const int j0 =
        std::max(0, static_cast<int>((std::min(D(c.A.Y), D(c.B.Y)) - r - y0) / kLattice));
    const int j1 =
        std::min(ny - 1, static_cast<int>((std::max(D(c.A.Y), D(c.B.Y)) + r - y0) / kLattice));
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        const double x = x0 + i * kLattice, y = y0 + j * kLattice;
        double& d = distance[static_cast<std::size_t>(j * nx + i)];
        d = std::min(d, blast ? BlastDistance(p, x, y) : FrostDistance(p, x, y));
      }
  }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double x = x0 + i * kLattice, y = y0 + j * kLattice;
      const double d =
          std::max(distance[static_cast<std::size_t>(j * nx + i)], BeyondEdge(seat, x, y));
      if (std::abs(d) <= kEdge) continue;
      ++out.Checked;
      if ((Covered(view, grid, x, y) > 0.5f) == (d < 0.0)) continue;
      ++out.Wrong;
      out.Farthest = std::max(out.Farthest, std::abs(d));
      if (std::abs(d) > kDiagonal && ++out.WrongPastDiagonal <= 5)
        ADD_FAILURE() << (blast ? "Shatter decal" : "frost decal") << " at (" << x << ", " << y
                      << "), distance " << d << ", tick " << tick;
    }
}

// The frost field at every grid point near the frost against the shapes'
// own distance cut at the arena's edge; the largest gap.
double FieldGap(const LichFrostView& view, const std::vector<FrostPatch>& patches, sim::Vec2 seat) {
  const int n = view.Points();
  const std::span<const float> field = view.FrostField();
  double gap = 0.0;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const float v = field[static_cast<std::size_t>(r * n + c)];
      if (v > 0.5f) continue;
      const sim::Vec2 at = view.Point(c, r);
      double d = std::numeric_limits<double>::infinity();
      for (const FrostPatch& p : patches) d = std::min(d, FrostDistance(p, D(at.X), D(at.Y)));
      d = std::max(d, BeyondEdge(seat, D(at.X), D(at.Y)));
      gap = std::max(gap, std::abs(d - static_cast<double>(v)));
    }
  return gap;
}

float Apart(std::span<const float> a, std::span<const float> b) {
  float most = 0.0f;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

// Whether a strip of now is one of was with only its end moved on.
bool AnyGrown(const std::vector<FrostPatch>& was, const std::vector<FrostPatch>& now) {
  FrostPatch extension{};
  for (const FrostPatch& a : was)
    for (const FrostPatch& b : now)
      if (!LichFrostView::Same(a, b) && LichFrostView::Grown(a, b, extension)) return true;
  return false;
}

bool Bitwise(std::span<const float> a, std::span<const float> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](float x, float y) {
           return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
         });
}

bool FreshNear(const platform::ParticleSystem* system, sim::Vec2 at, float reach) {
  if (system == nullptr) return false;
  for (const platform::Particle& p : system->Particles())
    if (p.StartLifetime - p.RemainingLifetime <= kFrame + 1e-4 &&
        std::hypot(p.Position.x - sim::ToSingle(at.X), p.Position.z - sim::ToSingle(at.Y)) <= reach)
      return true;
  return false;
}

TEST_F(LichFrostRun, Seed1FrostFloorLiesWhereTheSimulationKeepsIt) {
  ASSERT_TRUE(ReachLich()) << "seed 1 reaches the Catacomb Lich";
  const int fightFrom = World().Tick;
  const int bossId = World().Boss->EnemyId;
  // Rebuilt whole from each new list: a missing list between two draws
  // empties what it shows.
  LichFrostView rebuilt;
  const sim::SimWorld none{nullptr, 1};
  std::vector<float> grid;
  Lattice floor, decal;
  int frames = 0, changed = 0, apart = 0, decals = 0, struck = 0, rung = 0, lastTick = fightFrom;
  // A trail stamped as its old stretch and its extensions rounds a little
  // differently from the whole strip at once, until the next full rebuild.
  int grownLists = 0;
  bool grownSinceFull = false;
  float grownApart = 0.0f;
  double gap = 0.0;
  std::vector<FrostPatch> previous;
  int unseen = 0;
  std::uint32_t lastSig = 0;
  int lastDecalStart = -1;
  std::uint32_t lastDecalSig = 0;
  platform::Ref<LichView> ref;
  bool died = false;
  for (int f = 0; f < 6000 && !died; ++f) {
    Backend->Step(kFrame);
    const sim::SimWorld& w = World();
    if (w.Run != nullptr && w.Run->Over) break;
    if (ref.Get() == nullptr) ref = platform::Objects::FindFirst<LichView>();
    const LichView* view = ref.Get();
    for (const sim::SimEvent& e : Loop().FrameEvents()) {
      if (e.Type == sim::SimEventType::EnemyDied && e.Subject == bossId) died = true;
      const auto kind = static_cast<sim::HazardKind>(e.Other);
      if (e.Type != sim::SimEventType::HazardStruck ||
          (kind != sim::HazardKind::FrostCreep && kind != sim::HazardKind::Rime) || view == nullptr)
        continue;
      ++struck;
      if (FreshNear(view->TemplateParts().Glints.Get(), e.Position, 3.5f))
        ++rung;
      else
        ADD_FAILURE() << "struck frost patch not rung at tick " << w.Tick;
    }
    const sim::BossState* boss = w.Boss.get();
    if (view == nullptr || died || boss == nullptr || boss->Kind != sim::EnemyKind::CatacombBoss ||
        view->Frost() == nullptr)
      continue;
    const LichFrostView& frost = *view->Frost();
    lastTick = w.Tick;
    ++frames;
    const std::vector<FrostPatch>& patches = boss->Lich.Frost;
    const std::uint32_t sig = LichFrostView::Signature(&patches);
    // An unchanged list leaves the fields as they were.
    // A frame whose last tick came after the view drew compares next frame.
    if (frost.ListSignature() != sig) {
      ++unseen;
      continue;
    }
    if (sig != lastSig && !patches.empty()) {
      ++changed;
      rebuilt.Draw(none, 0.0f, 0.0f);
      rebuilt.Draw(w, 0.0f, 0.0f);
      ASSERT_TRUE(rebuilt.LastWasFull());
      ASSERT_EQ(frost.Points(), rebuilt.Points());
      grownSinceFull = !frost.LastWasFull() && (grownSinceFull || AnyGrown(previous, patches));
      previous = patches;
      if (grownSinceFull) {
        ++grownLists;
        grownApart = std::max({grownApart, Apart(frost.FrostField(), rebuilt.FrostField()),
                               Apart(frost.BlastDistance(), rebuilt.BlastDistance()),
                               Apart(frost.BlastShare(), rebuilt.BlastShare())});
      } else if (!(Bitwise(frost.FrostField(), rebuilt.FrostField()) &&
                   Bitwise(frost.BlastDistance(), rebuilt.BlastDistance()) &&
                   Bitwise(frost.BlastShare(), rebuilt.BlastShare())) &&
                 ++apart <= 5) {
        ADD_FAILURE() << "fields differ from a full rebuild at tick " << w.Tick << ", "
                      << patches.size() << " patches";
      }
      if (changed % 16 == 1) gap = std::max(gap, FieldGap(rebuilt, patches, boss->Seat));
      const platform::Mesh& mesh = *frost.FloorMesh();
      OnGrid(
          frost, mesh.Positions(), [&](std::size_t k) { return mesh.Colors()[k].a; }, grid);
      CheckLattice(frost, patches, boss->Seat, grid, false, w.Tick, floor);
    }
    lastSig = sig;
    // The Shatter decal, each time it is built for a wind-up's list.
    if (frost.BlastShown() && boss->Ai.State.Attack == sim::AiAttack::Shatter &&
        boss->Ai.State.Stage == sim::AiStage::WindUp &&
        (boss->Ai.StateStartTick != lastDecalStart || sig != lastDecalSig)) {
      lastDecalStart = boss->Ai.StateStartTick;
      lastDecalSig = sig;
      ++decals;
      const platform::Mesh& mesh = *frost.BlastMesh();
      ASSERT_EQ(mesh.VertexCount(), frost.BlastVertexCount());
      const std::span<const float> inside = frost.BlastInside();
      OnGrid(
          frost, mesh.Positions(), [&](std::size_t k) { return inside[k]; }, grid);
      CheckLattice(frost, patches, boss->Seat, grid, true, w.Tick, decal);
    }
  }
  std::printf(
      "Lich frost of seed 1 through the loop: ticks %d to %d, %d frames, %d new lists, %d of "
      "them with a grown trail (fields within %g of a full rebuild), %d others apart; the "
      "frost field within %g of the shapes' distance; floor decal %ld lattice points, %ld "
      "wrong past %g m (the farthest %.4f m from the edge), %ld past %.4f m; Shatter decal %d "
      "builds, %ld points, %ld wrong past %g m (the farthest %.4f m), %ld past %.4f m; %d "
      "struck frost patches, %d rung; %d frames drew an earlier tick's list\n",
      fightFrom, lastTick, frames, changed, grownLists, static_cast<double>(grownApart), apart, gap,
      floor.Checked, floor.Wrong, kEdge, floor.Farthest, floor.WrongPastDiagonal, kDiagonal, decals,
      decal.Checked, decal.Wrong, kEdge, decal.Farthest, decal.WrongPastDiagonal, kDiagonal, struck,
      rung, unseen);
  EXPECT_TRUE(died);
  EXPECT_GT(changed, 0);
  EXPECT_EQ(apart, 0);
  EXPECT_LE(grownApart, 1e-5f);
  EXPECT_LE(gap, 1e-4);
  EXPECT_GT(floor.Checked, 0);
  EXPECT_EQ(floor.WrongPastDiagonal, 0);
  EXPECT_GE(decals, 4);  // the run's four shatters
  EXPECT_GT(decal.Checked, 0);
  EXPECT_EQ(decal.WrongPastDiagonal, 0);
  EXPECT_EQ(rung, struck);
}

}  // namespace
