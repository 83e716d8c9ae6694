#pragma once
// A headless platform with the game's kits and one room view of its own
// (no runner), and the layouts of seed 1 as velmora-room prints them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/kits/RoomKits.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/space/RoomShape.h"
#include "sim/runs/rooms/RoomGen.h"

namespace rooms_testing {

inline std::shared_ptr<const sim::RoomLayout> Layout(int floor, int room) {
  return sim::RoomGen::Build(1, floor, room, sim::RoomSpec(sim::RoomReward::None));
}

class RoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host.SetStrict(true);
    const auto& kits = presentation::RoomKits::Build();
    auto& object = platform::GameObject::Create("Room View");
    View = &object.AddComponent<presentation::RoomView>(
        presentation::RoomView::Setup{.Runner = nullptr,
                                      .Themes = kits.Themes,
                                      .PracticeTheme = kits.Practice,
                                      .HubTheme = nullptr,
                                      .Hub = kits.Hub,
                                      .WarmKits = false});
  }

  // Pieces in use by holder name.
  std::map<std::string, int> Counts() const {
    std::map<std::string, int> counts;
    for (platform::GameObject* piece : View->Pieces()) ++counts[piece->Name()];
    return counts;
  }

  platform::Platform Host;
  presentation::RoomView* View = nullptr;
};

}  // namespace rooms_testing

namespace rooms_testing {

// A layout drawn from a floor mask (one flag a cell, row 0 south) with
// optional dressing; the entry is a bare slot far outside, so no bay shows.
inline std::shared_ptr<const sim::RoomLayout> Custom(
    int width, int height, std::int32_t seed, sim::RoomTheme theme,
    std::vector<sim::DressingSlot> dressing = {}, std::optional<sim::Circle> bound = std::nullopt) {
  sim::RoomLayout::Parts parts;
  parts.Seed = seed;
  parts.Archetype = bound ? sim::RoomArchetype::Round : sim::RoomArchetype::Arena;
  parts.Theme = theme;
  const std::vector<std::uint8_t> mask(static_cast<std::size_t>(width * height), 1);
  parts.Grid = std::make_shared<const sim::RoomGrid>(width, height, mask);
  parts.Shape = std::make_shared<const sim::RoomShape>(std::vector<sim::Box>{}, bound,
                                                       std::vector<sim::Box>{}, -1);
  parts.Entry =
      sim::DoorSlot(sim::Vec2(0, -100), sim::Vec2(0, 1), sim::WallSide::South, true, true);
  parts.Dressing = std::move(dressing);
  return std::make_shared<const sim::RoomLayout>(std::move(parts));
}

inline sim::DressingSlot Stamp(sim::StampKind kind, sim::Vec2 at, sim::Vec2 direction,
                               int variant) {
  return sim::DressingSlot(sim::DressingKind::Stamp, at, direction, sim::SimScalar(2),
                           sim::WallSide::North, kind, variant);
}

// The yaw a holder faces, in degrees (0 along +z, 90 along +x).
inline float YawOf(const platform::GameObject& holder) {
  const platform::Vector3 f =
      holder.Transform().LocalRotation() * platform::Vector3(0.0f, 0.0f, 1.0f);
  return std::atan2(f.x, f.z) * 57.29578f;
}

}  // namespace rooms_testing
