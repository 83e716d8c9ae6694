// The merged outline of hostile ground and the outline tracing of a room's
// frost, per frame: a full rebuild of the hostile union over 20 overlapping
// storm and fire surfaces, and one trace of the border segments of a room
// of 24 x 16 frost cells (the Lich's frost floor hands its outline so).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/looks/EffectLibrary.h"

namespace {

using presentation::ElementalGroundSurface;
using presentation::HazardView;

// Times two costs of drawing hostile ground in isolation from game logic. One benchmark puts 20
// surfaces on a grid, joins them to a single union and forces that union to rebuild on each
// iteration. The other generates a room's frost border once as loose segments, then hands the same
// segments to one surface again and again. Setup and disposal stay outside the timed loops, and
// the size of each result is reported as a counter beside the time.
void HostileUnionRebuild20(benchmark::State& state) {
  platform::Platform backend;
  const auto library = presentation::EffectCatalogue();
  auto& holder = platform::GameObject::Create("Union");
  auto& group = holder.AddComponent<presentation::HostileGroundUnion>();
  std::vector<std::unique_ptr<ElementalGroundSurface>> members;
  for (int i = 0; i < 20; ++i) {
    auto& owner = platform::GameObject::Create("Owner");
    // Five columns by four rows, with `i / 5` cutting to the whole row: surface 7 lands in column
    // 2, row 1, at (3.4, 0, 1.9).
    owner.Transform().SetLocalPosition(platform::Vector3(static_cast<float>(i % 5) * 1.7f, 0.0f,
                                                         static_cast<float>(i / 5) * 1.9f));
    const auto element = i % 2 == 0 ? sim::Element::Storm : sim::Element::Fire;
    // Elements alternate by twos and shapes by threes, so both shapes occur in both elements: 0 is
    // a storm capsule, 3 a fire capsule, 1 a fire disc.
    auto mesh = i % 3 == 0 ? HazardView::CapsuleFloor("c", 1.2f, 2.0f, 2.0f)
                           : HazardView::Disc("d", 1.3f, 2.0f);
    auto surface =
        std::make_unique<ElementalGroundSurface>(&owner.Transform(), element, *library, mesh);
    surface->SetHostile(true);
    surface->SetUnion(&group);
    surface->Draw(0.0f, 1.0f, 1.0f);
    members.push_back(std::move(surface));
  }
  for (auto _ : state) {
    // Nothing about the surfaces changes between iterations, so each one has to ask for the
    // rebuild again before flushing.
    group.MarkDirty();
    group.Flush();
  }
  state.counters["lines"] = static_cast<double>(group.Outlines().size());
  for (auto& m : members) m->Dispose();
}
BENCHMARK(HostileUnionRebuild20)->Unit(benchmark::kMicrosecond);

// The border segments of the frost cells, each end named by its grid corner.
void Frost(std::vector<platform::Vector3>& segments, std::vector<int>& ids, int& limit) {
  constexpr int W = 24;
  constexpr int H = 16;
  // Cells outside the grid count as bare, which closes the outline along the room's edge. Inside,
  // cells whose x and y leave the same remainder by 5 are bare, as (6, 1) with 42 + 13 = 55, and
  // so is the block x 9 to 13, y 5 to 9. The diagonal holes touch at corners, so some corners join
  // four segments.
  const auto frost = [](int x, int y) {
    if (x < 0 || y < 0 || x >= W || y >= H) return false;
    return ((x * 7 + y * 13) % 5 != 0) && !(x > 8 && x < 14 && y > 4 && y < 10);
  };
  // A row of 24 cells has 25 corners, hence the stride of W + 1.
  const auto corner = [](int x, int y) { return y * (W + 1) + x; };
  // Pushes two points and two ids in step, so ids[k] names the corner of segments[k].
  const auto add = [&](int x0, int y0, int x1, int y1) {
    segments.emplace_back(2.0f * static_cast<float>(x0), 0.0f, 2.0f * static_cast<float>(y0));
    segments.emplace_back(2.0f * static_cast<float>(x1), 0.0f, 2.0f * static_cast<float>(y1));
    ids.push_back(corner(x0, y0));
    ids.push_back(corner(x1, y1));
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // An edge is emitted only from its frosted side and only towards a bare neighbour, so none
      // appears twice. Cell (1, 0) gives three: the room's edge above, bare (1, 1) below and bare
      // (0, 0) to the left.
      if (!frost(x, y)) continue;
      if (!frost(x, y - 1)) add(x, y, x + 1, y);
      if (!frost(x, y + 1)) add(x, y + 1, x + 1, y + 1);
      if (!frost(x - 1, y)) add(x, y, x, y + 1);
      if (!frost(x + 1, y)) add(x + 1, y, x + 1, y + 1);
    }
  // One past the largest id: the last corner, (24, 16), is 16 * 25 + 24 = 424, and the limit is
  // 425.
  limit = (W + 1) * (H + 1);
}

void RoomFrostOutline(benchmark::State& state) {
  platform::Platform backend;
  const auto library = presentation::EffectCatalogue();
  auto& owner = platform::GameObject::Create("Lich floor");
  ElementalGroundSurface surface(&owner.Transform(), sim::Element::Frost, *library, nullptr);
  surface.SetHostile(true);
  std::vector<platform::Vector3> segments;
  std::vector<int> ids;
  int limit = 0;
  Frost(segments, ids, limit);
  for (auto _ : state) surface.SetOutline(segments, &ids, limit);
  // Two points make one segment.
  state.counters["segments"] = static_cast<double>(segments.size() / 2);
  state.counters["loops"] = static_cast<double>(surface.Outlines().size());
  surface.Dispose();
}
BENCHMARK(RoomFrostOutline)->Unit(benchmark::kMicrosecond);

}  // namespace
