#pragma once
// The seeded companions of seats 2 to 4. Every peer holding the same seed
// and the same humans' classes derives the same companions.
#include <array>
#include <cstdint>
#include <span>

#include "sim/bots/seats/BotLoadout.h"

namespace sim {

class BotConfiguration {
 public:
  static constexpr int ClassCount = 3;

  explicit BotConfiguration(std::int32_t seed);

  // The empty choice for any seat but 2 to 4.
  BotChoice For(std::int32_t seat) const noexcept;
  // Bit s of excludedSeats: seat s is a person's, neither counted nor re-rolled.
  bool SetHumanClasses(std::span<const std::int32_t> humans, std::int32_t excludedSeats);
  // Whether the request is now in force.
  bool Select(std::int32_t seat, std::int32_t cls, BotTheme theme, std::int32_t excludedSeats);

 private:
  BotChoice Resolve(std::int32_t seat, std::int32_t generation, std::int32_t cls, BotTheme theme,
                    std::int32_t excludedSeats) const;
  std::int32_t ClassUses(std::int32_t cls, std::int32_t seat, std::int32_t excludedSeats) const;
  std::int32_t LeastClassUses(std::int32_t seat, std::int32_t excludedSeats) const;
  bool Satisfies(std::int32_t seat, std::int32_t excludedSeats) const;

  std::int32_t _seed;
  std::array<BotChoice, 5> _choices{};
  std::array<std::int32_t, ClassCount> _humanClasses{};
};

}  // namespace sim
