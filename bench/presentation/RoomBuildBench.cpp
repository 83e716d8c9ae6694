// The room view's build time over the 24 rooms of seed 1, floors 1 to 4,
// against its 50 ms budget: once as a run meets them on an unwarmed view
// (pools filling as new pieces are needed) and again with the pools filled. Each build runs inside
// a frame, as in the game.
//   velmora_bench_rooms [--passes N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/kits/RoomKits.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/runs/rooms/RoomGen.h"

namespace {

// Builds the layout it is given during its next frame.
class Builder final : public platform::Component {
 public:
  // Holds a plain reference, so the view has to outlive the builder; main puts both on the same
  // game object.
  explicit Builder(presentation::RoomView& view) : _view(view) {}
  std::shared_ptr<const sim::RoomLayout> Next;

 protected:
  // Takes the request and clears it, so one request gives one build and later frames do nothing.
  // The two nulls stand where a room's frost and grates go: these rooms are built without either.
  void OnFrame() override {
    if (Next != nullptr) _view.Build(std::move(Next), nullptr, nullptr);
    Next = nullptr;
  }

 private:
  presentation::RoomView& _view;
};

struct Summary {
  double Median = 0.0;
  double Worst = 0.0;
  int WorstFloor = 0;
  int WorstRoom = 0;
};

// Needs a time for every room, at the same index, and an even number of them. The times come by
// value because they get sorted here; the worst is looked up before that, while its position still
// names its room. With 24 rooms the median is the mean of sorted entries 11 and 12.
Summary Summarise(std::vector<double> ms, const std::vector<std::pair<int, int>>& rooms) {
  Summary s;
  const auto worst = std::max_element(ms.begin(), ms.end());
  s.Worst = *worst;
  s.WorstFloor = rooms[static_cast<std::size_t>(worst - ms.begin())].first;
  s.WorstRoom = rooms[static_cast<std::size_t>(worst - ms.begin())].second;
  std::sort(ms.begin(), ms.end());
  s.Median = (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2.0;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int passes = 5;
  // Options are read in pairs, so a last option without a value is ignored. A value that is no
  // number reads as 0 and is raised to one pass.
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--passes") == 0) passes = std::max(1, std::atoi(argv[i + 1]));
  std::vector<std::pair<int, int>> rooms;
  std::vector<std::shared_ptr<const sim::RoomLayout>> layouts;
  // Both lists grow together, six rooms to a floor: floor 2 room 3 is index 8 in each.
  for (int floor = 1; floor <= 4; ++floor)
    for (int room = 1; room <= 6; ++room) {
      rooms.emplace_back(floor, room);
      layouts.push_back(sim::RoomGen::Build(1, floor, room, sim::RoomSpec(sim::RoomReward::None)));
    }
  // The first pass of a fresh view meets every piece for the first time.
  std::vector<double> first, warm(layouts.size(), 1e9);
  int made = 0;
  std::vector<int> placed(layouts.size(), 0);
  for (int pass = 0; pass < passes; ++pass) {
    // A new platform and view for each pass, so every pass begins with empty pools and its first
    // sweep is again a first meeting.
    platform::Platform host;
    const auto& kits = presentation::RoomKits::Build();
    auto& object = platform::GameObject::Create("Room View");
    // WarmKits is off because filling the pools beforehand would hide the very cost the first
    // sweep measures.
    auto& view = object.AddComponent<presentation::RoomView>(
        presentation::RoomView::Setup{.Runner = nullptr,
                                      .Themes = kits.Themes,
                                      .PracticeTheme = kits.Practice,
                                      .HubTheme = nullptr,
                                      .Hub = nullptr,
                                      .WarmKits = false});
    auto& builder = object.AddComponent<Builder>(view);
    // The step runs the builder's frame before it returns, so the view's figures read afterwards
    // belong to layout i.
    const auto build = [&](std::size_t i) {
      builder.Next = layouts[i];
      host.Step(1.0 / 60.0);
    };
    // Rooms are built in run order on one view, so a room pays only for pieces the rooms before it
    // did not leave in the pools. Another order would shift the cost between rooms.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      build(i);
      // The first pass appends and so sizes the list; later passes keep the smaller time, which
      // filters out disturbance from the machine.
      if (pass == 0) {
        first.push_back(view.LastBuildMs());
        placed[i] = static_cast<int>(view.Pieces().size());
      } else {
        first[i] = std::min(first[i], static_cast<double>(view.LastBuildMs()));
      }
    }
    // The same view goes through all the rooms again. The warm times start at 1e9, so the first
    // real one always replaces it.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      build(i);
      warm[i] = std::min(warm[i], static_cast<double>(view.LastBuildMs()));
    }
    // Read after both sweeps, so it covers the pieces made in either.
    made = view.PiecesMade();
  }
  std::printf("floor room archetype pieces first_ms pooled_ms\n");
  for (std::size_t i = 0; i < layouts.size(); ++i)
    std::printf("%5d %4d %9d %6d %8.2f %9.2f\n", rooms[i].first, rooms[i].second,
                static_cast<int>(layouts[i]->Archetype), placed[i], first[i], warm[i]);
  // Summarises each room's best time, so the worst is the slowest room at its best and not the
  // slowest single build.
  const Summary a = Summarise(first, rooms), b = Summarise(warm, rooms);
  std::printf("first build:  median %.2f ms, worst %.2f ms (floor %d room %d), budget %.0f ms\n",
              a.Median, a.Worst, a.WorstFloor, a.WorstRoom,
              static_cast<double>(presentation::RoomView::BudgetMs));
  std::printf("pooled build: median %.2f ms, worst %.2f ms (floor %d room %d), budget %.0f ms\n",
              b.Median, b.Worst, b.WorstFloor, b.WorstRoom,
              static_cast<double>(presentation::RoomView::BudgetMs));
  std::printf("holders made over the 24 rooms: %d (best of %d passes)\n", made, passes);
  return 0;
}
