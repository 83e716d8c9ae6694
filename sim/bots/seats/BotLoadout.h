#pragma once
// A bot seat's fixed loadout (one class, one play theme) and the configured
// choice of one companion seat, five words as the welcome message carries them.
#include <cstdint>
#include <optional>

#include "sim/core/BotTheme.h"
#include "sim/core/ids/ClassId.h"

namespace sim {

struct BotLoadout {
  ClassId Class = ClassId::Pyromancer;
  BotTheme Theme = BotTheme::None;

  constexpr BotLoadout() noexcept = default;
  constexpr BotLoadout(ClassId cls, BotTheme theme) noexcept : Class(cls), Theme(theme) {}

  // Compared unsigned, so negative themes are unknown too.
  static constexpr bool KnownTheme(std::int32_t theme) noexcept {
    return static_cast<std::uint32_t>(theme) <= static_cast<std::uint32_t>(BotTheme::Support);
  }
  // loadout is (0, 0) unless the class is below the class count and the theme known.
  static bool TryKnown(std::int32_t cls, std::int32_t theme, BotLoadout& loadout) noexcept;
  constexpr BotLoadout WithTheme(BotTheme theme) const noexcept { return {Class, theme}; }
  // The seeded loadout of one seat; the theme is never drawn.
  static BotLoadout Resolve(std::int32_t seed, std::int32_t seatId, std::int32_t generation,
                            std::optional<ClassId> selectedClass, BotTheme selectedTheme);

  // The seed of a seat's draw.
  static int SeedFor(std::int32_t seed, std::int32_t seatId, std::int32_t generation) noexcept;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Class", self.Class...);
    v("Theme", self.Theme...);
  }

  friend constexpr bool operator==(const BotLoadout&, const BotLoadout&) = default;
};
static_assert(sizeof(BotLoadout) == 8,
              "a field was added: list it in BotLoadout::Fields, then update this size");

struct BotChoice {
  // Marks a choice that is never re-resolved.
  static constexpr std::int32_t Fixed = INT32_MAX;

  std::int32_t Generation = 0;      // 0: no choice
  std::int32_t RequestedClass = 0;  // -1: any class
  BotTheme RequestedTheme = BotTheme::None;
  BotLoadout Loadout{};

  constexpr BotChoice() noexcept = default;
  constexpr BotChoice(std::int32_t generation, std::int32_t requestedClass, BotTheme requestedTheme,
                      BotLoadout loadout) noexcept
      : Generation(generation),
        RequestedClass(requestedClass),
        RequestedTheme(requestedTheme),
        Loadout(loadout) {}

  constexpr bool Present() const noexcept { return Generation > 0; }
  bool Valid() const noexcept;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Generation", self.Generation...);
    v("RequestedClass", self.RequestedClass...);
    v("RequestedTheme", self.RequestedTheme...);
    v("Loadout", self.Loadout...);
  }

  friend constexpr bool operator==(const BotChoice&, const BotChoice&) = default;
};
static_assert(sizeof(BotChoice) == 20,
              "a field was added: list it in BotChoice::Fields, then update this size");

}  // namespace sim
