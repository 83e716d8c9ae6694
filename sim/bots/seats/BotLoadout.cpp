/*
 * Draws a seat's class from a mix of seed, seat and generation, and checks loadouts and choices
 * against the known classes and themes. Resolve throws on a bad seat, generation or theme, while
 * TryKnown and Valid answer false. SeedFor is separate so that BotConfiguration can start the same
 * generator again when it breaks a tie.
 */
#include "sim/bots/seats/BotLoadout.h"

#include <string>

#include "sim/core/Errors.h"
#include "sim/core/SimRandom.h"
#include "sim/core/catalogs/ClassCatalog.h"

namespace sim {
namespace {

constexpr bool KnownTheme(std::int32_t theme) noexcept {
  return static_cast<std::uint32_t>(theme) <= static_cast<std::uint32_t>(BotTheme::Support);
}

int ClassCount() noexcept { return static_cast<int>(ClassCatalog::All().size()); }

}  // namespace

bool BotLoadout::TryKnown(std::int32_t cls, std::int32_t theme, BotLoadout& loadout) noexcept {
  loadout = BotLoadout();
  if (cls < 0 || cls >= ClassCount() || !KnownTheme(theme)) return false;
  loadout = BotLoadout(static_cast<ClassId>(cls), static_cast<BotTheme>(theme));
  return true;
}

BotLoadout BotLoadout::Resolve(std::int32_t seed, std::int32_t seatId, std::int32_t generation,
                               std::optional<ClassId> selectedClass, BotTheme selectedTheme) {
  const char* outOfRange = "Specified argument was out of the range of valid values.";
  if (seatId < 1 || seatId > 4)
    throw ArgumentOutOfRangeException("seatId", std::to_string(seatId), outOfRange);
  if (generation <= 0)
    throw ArgumentOutOfRangeException("generation", std::to_string(generation), outOfRange);
  if (selectedClass.has_value()) ClassCatalog::Get(*selectedClass);
  if (!KnownTheme(static_cast<std::int32_t>(selectedTheme)))
    throw ArgumentException("Unknown bot theme.", "selectedTheme");
  SimRandom random(SeedFor(seed, seatId, generation));
  // The number is drawn even for a selected class, which then ignores it. With three classes, 10 %
  // 3 = 1 takes the second catalogue entry.
  const std::uint32_t u = random.NextUInt();
  const auto classes = ClassCatalog::All();
  const ClassId cls = selectedClass.has_value()
                          ? *selectedClass
                          : classes[u % static_cast<std::uint32_t>(classes.size())].Id;
  return BotLoadout(cls, selectedTheme);
}

// The multipliers are odd, so for one seed and seat two different generations never give the same
// seed.
int BotLoadout::SeedFor(std::int32_t seed, std::int32_t seatId, std::int32_t generation) noexcept {
  // The two multipliers of the MurmurHash3 finaliser, in wrapping arithmetic.
  const std::uint32_t mixed = static_cast<std::uint32_t>(seed) ^
                              (static_cast<std::uint32_t>(seatId) * 0x85EBCA6Bu) ^
                              (static_cast<std::uint32_t>(generation) * 0xC2B2AE35u);
  return static_cast<int>(mixed);
}

bool BotChoice::Valid() const noexcept {
  const int count = ClassCount();
  const auto loadoutClass = static_cast<std::int32_t>(Loadout.Class);
  const auto requestedTheme = static_cast<std::int32_t>(RequestedTheme);
  // A request of -1 accepts any known loadout class; otherwise the two must agree, so a request
  // for 2 with a loadout of 1 is invalid. The empty choice fails on its generation of 0.
  return Generation > 0 && RequestedClass >= -1 && RequestedClass < count && loadoutClass >= 0 &&
         loadoutClass < count && (RequestedClass < 0 || RequestedClass == loadoutClass) &&
         KnownTheme(requestedTheme) && RequestedTheme == Loadout.Theme;
}

}  // namespace sim
