#pragma once
// Preparing the mages of a boss test: a class's kit from its text with the
// class's own ultimate, and the three skill slots of a player captured,
// compared and placed (slot 0, the basic attack, is never touched).
#include <array>
#include <optional>
#include <string_view>

#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"
#include "sim/runs/progression/KitSpec.h"

namespace sim {
class RunPlayer;
struct PlayerState;
}  // namespace sim

namespace game {

struct BossTestReplay {
  using SlotArray = std::array<sim::AbilityId, 4>;

  // False, with kit empty, unless the text parses and the kit's ultimate
  // (the class's own, added when the text names none) is the class's.
  static bool ClassKit(std::string_view text, sim::ClassId cls, std::optional<sim::KitSpec>& kit);
  static void Capture(const sim::PlayerState& player, SlotArray& slots);
  static bool Matches(const sim::PlayerState& player, const SlotArray& slots);
  // False, changing nothing, when a slot names an ability the member has not
  // learned; otherwise the slots are set and ready at once.
  static bool Place(const sim::RunPlayer& member, sim::PlayerState& player, const SlotArray& slots);
};

}  // namespace game
