#pragma once
// Bot arrays are indexed by actor id, 1 to 4; entry 0 is never a seat.
#include <cstddef>
#include <cstdint>

namespace sim::BotActors {

constexpr bool InRange(std::int32_t actor) noexcept { return actor >= 1 && actor <= 4; }
constexpr std::size_t At(std::int32_t actor) noexcept { return static_cast<std::size_t>(actor); }

}  // namespace sim::BotActors
