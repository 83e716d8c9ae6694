#pragma once
// What a bot seat chose on its last tick: why it moves and where to.
#include <cstdint>
#include <string_view>

#include "sim/core/Vec2.h"

namespace sim {

// Follow is declared for the wire's sake and never chosen.
enum class BotIntent : std::int32_t {
  Idle = 0,
  Follow = 1,
  Combat = 2,
  Service = 3,
  Door = 4,
  Wait = 5,
  Blocked = 6,
  Evade = 7,
  Rescue = 8,
  Shelter = 9,
};

std::string_view NameOf(BotIntent value) noexcept;

struct BotDecision {
  std::int32_t Actor = 0;
  std::int32_t Tick = 0;
  BotIntent Intent = BotIntent::Idle;
  Vec2 Goal{};

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Actor", self.Actor...);
    v("Tick", self.Tick...);
    v("Intent", self.Intent...);
    v("Goal", self.Goal...);
  }

  friend constexpr bool operator==(const BotDecision&, const BotDecision&) = default;
};
static_assert(sizeof(BotDecision) == 32,
              "a field was added: list it in BotDecision::Fields, then update this size");

}  // namespace sim
