#pragma once
// One attempt at a room: plan, grid, doorways, spawn, stamps, walls, seals
// and shapes from a sub-seed, or nothing when the sub-seed gives no usable
// room. Also the doorways of round rooms and the small box and cell helpers
// the attempt shares with the acceptance test.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/space/DoorSlots.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/WallRun.h"

namespace sim::RoomGen {

// Run rooms aim at Tuning::RoomAreaTargetCells floor cells; the practice
// arena draws its area from this range.
inline constexpr int PracticeAreaLowest = 180;
inline constexpr int PracticeAreaHighest = 270;

// What one attempt is asked to build.
struct Attempt {
  int SubSeed = 0;
  RoomArchetype Archetype = RoomArchetype::Arena;
  RoomSize Size = RoomSize::Normal;
  RoomReward Reward = RoomReward::None;
  bool Stamps = false;
  RoomTheme Theme = RoomTheme::Sanctum;
  int ExitCount = 1;
  std::optional<WallSide> ExitWall{};
  std::optional<SimScalar> SpawnFromSouth{};
  bool Service = false;
  bool PracticeArea = false;
  bool RequireKitingCircle = false;
};

// Null when the attempt fails. Throws ArgumentOutOfRangeException
// ("exitCount") for an exit count outside 1 to 3. The layout is the caller's
// to finish (offers, identity) before it is shared.
std::shared_ptr<RoomLayout> Assemble(const Attempt& attempt);

// The doorway of a round room at x on its south or north side: on the circle,
// or farther out where floor near it reaches beyond the circle.
DoorSlot RoundBay(const RoomGrid& grid, SimScalar x, bool south);

// Appends the wall box, cut open at every doorway of the side that stands in
// it and is not flush.
void OpenBays(const Box& wall, WallSide side, std::span<const DoorSlot> slots,
              std::vector<Box>& into);

// Overlap by more than 0.001 m on both axes; touching boxes do not overlap.
bool Overlap(const Box& a, const Box& b) noexcept;

// An open cell becomes Reserved (true); any other cell is left as it is.
bool Reserve(RoomGrid& grid, int c, int r);

}  // namespace sim::RoomGen
